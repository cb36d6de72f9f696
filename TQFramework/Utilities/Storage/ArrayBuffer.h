// Arrays of plain values (no construction or destruction) in a BufferT whose
// growth follows the element counts G and S; ArrayBufferM keeps up to M
// elements inside the object. Owned by value; not locked: one thread at a time.
#pragma once

#include "TQFramework/ObjectBase/Buffer.h"
#include "TQFramework/Utilities/Storage/IArray.h"

#include <cstring>
#include <type_traits>

namespace TQ {

// T: element; G: growth step and S: shrink slack, both in elements; Z and A
// are kept for the storage layout (Z has no effect, A is the alignment).
template <class T, uint32_t G = 1, uint32_t S = 0, uint32_t Z = 1, uint32_t A = 8,
          AllocatorAccessor Alloc = &GetSystemAllocator>
class ArrayBuffer : public IArray<T>, protected BufferT<G * sizeof(T), S * sizeof(T), A, T*, Alloc> {
    static_assert(std::is_trivially_copyable_v<T>, "ArrayBuffer holds plain values only");

protected:
    using Buffer = BufferT<G * sizeof(T), S * sizeof(T), A, T*, Alloc>;

public:
    // count and reserve in elements; the count elements start at zero.
    explicit ArrayBuffer(uint32_t count = 0, uint32_t reserve = 0);
    ArrayBuffer(const ArrayBuffer&) = delete;
    ArrayBuffer& operator=(const ArrayBuffer&) = delete;

    uint32_t GetCount() const override { return Buffer::GetSize() / sizeof(T); }
    // Unchecked: callers keep index below the count.
    T* GetAt(uint32_t index) override { return GetData() + index; }
    const T* GetAt(uint32_t index) const override { return this->GetDataConst() + index; }
    HRESULT Swap(uint32_t i, uint32_t j) override;
    // Returns the new count (not the index).
    int32_t InsertAt(uint32_t index, const T& value) override;
    // E_INVALIDARG, out untouched, at or past the count.
    int32_t RemoveItem(uint32_t index, T& out) override;
    // New elements are zero.
    int32_t SetCount(uint32_t n) override;
    int32_t InsertEmpty(uint32_t index, uint32_t n) override;
    int32_t RemoveRange(uint32_t index, uint32_t n) override;
    T* GetData() override { return Buffer::GetData(); }

    // Sets the storage to n elements without clearing or moving any; returns n.
    virtual int32_t ResizeStorage(uint32_t n);
    // Storage held, in elements.
    uint32_t GetCapacityCount() const { return Buffer::GetCapacity() / sizeof(T); }

protected:
    static uint32_t Bytes(uint64_t count) {
        const uint64_t bytes = count * sizeof(T);
        if (bytes > 0xFFFFFFFFu)
            TQ_THROW_BAD_ALLOC();
        return static_cast<uint32_t>(bytes);
    }
    // Zeroes elements [from, from + n) through the buffer interface (bytewise,
    // so elements of odd width are cleared completely).
    void ZeroElements(uint32_t from, uint32_t n);
};

// An ArrayBuffer that holds up to M elements inline and uses the heap beyond.
template <class T, uint32_t M, uint32_t G = 1, uint32_t S = 0, uint32_t Z = 1, uint32_t A = 8,
          AllocatorAccessor Alloc = &GetSystemAllocator>
class ArrayBufferM : public ArrayBuffer<T, G, S, Z, A, Alloc> {
    using Base = ArrayBuffer<T, G, S, Z, A, Alloc>;
    using typename Base::Buffer;

public:
    explicit ArrayBufferM(uint32_t count = 0) { this->SetCount(count); }

    uint32_t GetCount() const override { return m_inlineCount ? m_inlineCount : Base::GetCount(); }
    T* GetData() override { return GetCount() <= M ? m_inline : Base::GetData(); }
    int32_t ResizeStorage(uint32_t n) override;
    // True while the elements are held inside the object.
    bool IsInline() const { return GetCount() <= M; }

protected:
    HRESULT Fill(uint32_t value, uint32_t offset, uint32_t length) override;
    HRESULT Fill16(uint32_t value, uint32_t offset, uint32_t count) override;

private:
    T m_inline[M] = {};
    uint32_t m_inlineCount = 0;
};

// ---------------------------------------------------------------------------

template <class T, uint32_t G, uint32_t S, uint32_t Z, uint32_t A, AllocatorAccessor Alloc>
ArrayBuffer<T, G, S, Z, A, Alloc>::ArrayBuffer(uint32_t count, uint32_t reserve)
    : Buffer(Bytes(count), Bytes(reserve)) {
    Buffer::Fill(0, 0, IBuffer::kToEnd);
}

template <class T, uint32_t G, uint32_t S, uint32_t Z, uint32_t A, AllocatorAccessor Alloc>
void ArrayBuffer<T, G, S, Z, A, Alloc>::ZeroElements(uint32_t from, uint32_t n) {
    this->Fill(0, Bytes(from), Bytes(n));
}

template <class T, uint32_t G, uint32_t S, uint32_t Z, uint32_t A, AllocatorAccessor Alloc>
int32_t ArrayBuffer<T, G, S, Z, A, Alloc>::ResizeStorage(uint32_t n) {
    return static_cast<int32_t>(Buffer::SetSize(Bytes(n)) / sizeof(T));
}

template <class T, uint32_t G, uint32_t S, uint32_t Z, uint32_t A, AllocatorAccessor Alloc>
HRESULT ArrayBuffer<T, G, S, Z, A, Alloc>::Swap(uint32_t i, uint32_t j) {
    const uint32_t count = GetCount();
    if (i >= count || j >= count)
        return E_INVALIDARG;
    T* data = GetData();
    const T temporary = data[i];
    data[i] = data[j];
    data[j] = temporary;
    return S_OK;
}

template <class T, uint32_t G, uint32_t S, uint32_t Z, uint32_t A, AllocatorAccessor Alloc>
int32_t ArrayBuffer<T, G, S, Z, A, Alloc>::InsertAt(uint32_t index, const T& value) {
    // value may live in this array: copy it before the storage moves.
    const T copy = value;
    const int32_t r = InsertEmpty(index, 1);
    if (r >= 0)
        GetData()[index] = copy;
    return r;
}

template <class T, uint32_t G, uint32_t S, uint32_t Z, uint32_t A, AllocatorAccessor Alloc>
int32_t ArrayBuffer<T, G, S, Z, A, Alloc>::RemoveItem(uint32_t index, T& out) {
    if (index >= GetCount())
        return E_INVALIDARG;
    out = GetData()[index];
    return RemoveRange(index, 1);
}

template <class T, uint32_t G, uint32_t S, uint32_t Z, uint32_t A, AllocatorAccessor Alloc>
int32_t ArrayBuffer<T, G, S, Z, A, Alloc>::SetCount(uint32_t n) {
    const uint32_t old = GetCount();
    const int32_t r = ResizeStorage(n);
    if (r >= 0 && n > old)
        ZeroElements(old, n - old);
    return r;
}

template <class T, uint32_t G, uint32_t S, uint32_t Z, uint32_t A, AllocatorAccessor Alloc>
int32_t ArrayBuffer<T, G, S, Z, A, Alloc>::InsertEmpty(uint32_t index, uint32_t n) {
    const uint32_t count = GetCount();
    if (n == 0)
        return static_cast<int32_t>(count);
    if (index > count)
        return E_INVALIDARG;
    if (uint64_t(count) + n > this->GetMaxCount())
        return E_INVALIDARG;
    if (index == count)
        return SetCount(count + n);
    const int32_t r = ResizeStorage(count + n);
    if (r < 0)
        return r;
    T* data = GetData();
    std::memmove(data + index + n, data + index, Bytes(count - index));
    ZeroElements(index, n);
    return static_cast<int32_t>(count + n);
}

template <class T, uint32_t G, uint32_t S, uint32_t Z, uint32_t A, AllocatorAccessor Alloc>
int32_t ArrayBuffer<T, G, S, Z, A, Alloc>::RemoveRange(uint32_t index, uint32_t n) {
    const uint32_t count = GetCount();
    if (n == 0)
        return static_cast<int32_t>(count);
    if (uint64_t(index) + n > count)
        return E_INVALIDARG;
    T* data = GetData();
    std::memmove(data + index, data + index + n, Bytes(count - index - n));
    return ResizeStorage(count - n);
}

template <class T, uint32_t M, uint32_t G, uint32_t S, uint32_t Z, uint32_t A, AllocatorAccessor Alloc>
int32_t ArrayBufferM<T, M, G, S, Z, A, Alloc>::ResizeStorage(uint32_t n) {
    if (GetCount() <= M) {
        if (n <= M) {
            m_inlineCount = n;
            return static_cast<int32_t>(n);
        }
        Buffer::Allocate(Base::Bytes(n));
        std::memcpy(Buffer::GetData(), m_inline, sizeof(T) * m_inlineCount);
        m_inlineCount = 0;
        return static_cast<int32_t>(n);
    }
    if (n > M) {
        Buffer::SetSize(Base::Bytes(n));
        return static_cast<int32_t>(n);
    }
    if (n)
        std::memcpy(m_inline, Buffer::GetData(), sizeof(T) * n);
    m_inlineCount = n;
    Buffer::Allocate(0);
    return static_cast<int32_t>(n);
}

template <class T, uint32_t M, uint32_t G, uint32_t S, uint32_t Z, uint32_t A, AllocatorAccessor Alloc>
HRESULT ArrayBufferM<T, M, G, S, Z, A, Alloc>::Fill(uint32_t value, uint32_t offset, uint32_t length) {
    if (GetCount() > M)
        return Buffer::Fill(value, offset, length);
    const uint32_t size = m_inlineCount * sizeof(T);
    if (length == IBuffer::kToEnd) {
        if (offset > size)
            return E_INVALIDARG;
        length = size - offset;
    } else if (uint64_t(offset) + length > size) {
        return E_INVALIDARG;
    }
    if (length)
        std::memset(reinterpret_cast<char*>(m_inline) + offset, static_cast<int>(value & 0xFF), length);
    return S_OK;
}

template <class T, uint32_t M, uint32_t G, uint32_t S, uint32_t Z, uint32_t A, AllocatorAccessor Alloc>
HRESULT ArrayBufferM<T, M, G, S, Z, A, Alloc>::Fill16(uint32_t value, uint32_t offset, uint32_t count) {
    if (GetCount() > M)
        return Buffer::Fill16(value, offset, count);
    const uint32_t size = m_inlineCount * sizeof(T);
    if (count == IBuffer::kToEnd) {
        if (offset > size)
            return E_INVALIDARG;
        count = (size - offset) / 2;
    } else if (uint64_t(offset) + 2 * uint64_t(count) > size) {
        return E_INVALIDARG;
    }
    const uint16_t unit = static_cast<uint16_t>(value);
    char* out = reinterpret_cast<char*>(m_inline) + offset;
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(out + 2 * i, &unit, sizeof unit);
    return S_OK;
}

} // namespace TQ
