// At most N plain values inside the object, no heap (short System Exclusive
// messages of the MIDI manager). Owned by value; not locked: one thread at a time.
#pragma once

#include "TQFramework/Utilities/Storage/IArray.h"

#include <cstring>
#include <type_traits>

namespace TQ {

template <class T, uint32_t N>
class SimpleFixedArray : public IArray<T> {
    static_assert(std::is_trivially_copyable_v<T>, "SimpleFixedArray holds plain values only");
    static_assert(N > 0 && N <= IIterable<T>::kMaxCount, "bad capacity");

public:
    SimpleFixedArray() = default;
    SimpleFixedArray(const SimpleFixedArray&) = default;
    SimpleFixedArray& operator=(const SimpleFixedArray&) = default;

    uint32_t GetCount() const override { return m_count; }
    uint32_t GetMaxCount() const override { return N; }
    // Unchecked: callers keep index below the count.
    T* GetAt(uint32_t index) override { return m_store + index; }
    const T* GetAt(uint32_t index) const override { return m_store + index; }
    HRESULT Swap(uint32_t i, uint32_t j) override;
    // Returns the new count (not the index).
    int32_t InsertAt(uint32_t index, const T& value) override;
    int32_t RemoveItem(uint32_t index, T& out) override;
    // A count above N is cut to N. New elements are zero: these bytes go out
    // on the wire, so they never carry what an earlier message left behind.
    int32_t SetCount(uint32_t n) override;
    // E_INVALIDARG when the count would pass N; opened elements are zero.
    int32_t InsertEmpty(uint32_t index, uint32_t n) override;
    int32_t RemoveRange(uint32_t index, uint32_t n) override;
    T* GetData() override { return m_store; }

private:
    uint32_t m_count = 0;
    T m_store[N] = {};
};

// ---------------------------------------------------------------------------

template <class T, uint32_t N>
HRESULT SimpleFixedArray<T, N>::Swap(uint32_t i, uint32_t j) {
    if (i >= m_count || j >= m_count)
        return E_INVALIDARG;
    const T temporary = m_store[i];
    m_store[i] = m_store[j];
    m_store[j] = temporary;
    return S_OK;
}

template <class T, uint32_t N>
int32_t SimpleFixedArray<T, N>::InsertAt(uint32_t index, const T& value) {
    const T copy = value;
    const int32_t r = InsertEmpty(index, 1);
    if (r >= 0)
        m_store[index] = copy;
    return r;
}

template <class T, uint32_t N>
int32_t SimpleFixedArray<T, N>::RemoveItem(uint32_t index, T& out) {
    if (index >= m_count)
        return E_INVALIDARG;
    out = m_store[index];
    return RemoveRange(index, 1);
}

template <class T, uint32_t N>
int32_t SimpleFixedArray<T, N>::SetCount(uint32_t n) {
    if (n > N)
        n = N;
    if (n > m_count)
        std::memset(static_cast<void*>(m_store + m_count), 0, sizeof(T) * (n - m_count));
    m_count = n;
    return static_cast<int32_t>(n);
}

template <class T, uint32_t N>
int32_t SimpleFixedArray<T, N>::InsertEmpty(uint32_t index, uint32_t n) {
    if (n == 0)
        return static_cast<int32_t>(m_count);
    if (index > m_count)
        return E_INVALIDARG;
    if (uint64_t(m_count) + n > N)
        return E_INVALIDARG;
    if (index == m_count)
        return SetCount(m_count + n);
    std::memmove(static_cast<void*>(m_store + index + n), m_store + index, sizeof(T) * (m_count - index));
    std::memset(static_cast<void*>(m_store + index), 0, sizeof(T) * n);
    m_count += n;
    return static_cast<int32_t>(m_count);
}

template <class T, uint32_t N>
int32_t SimpleFixedArray<T, N>::RemoveRange(uint32_t index, uint32_t n) {
    if (n == 0)
        return static_cast<int32_t>(m_count);
    if (uint64_t(index) + n > m_count)
        return E_INVALIDARG;
    std::memmove(static_cast<void*>(m_store + index), m_store + index + n, sizeof(T) * (m_count - index - n));
    m_count -= n;
    return static_cast<int32_t>(m_count);
}

} // namespace TQ
