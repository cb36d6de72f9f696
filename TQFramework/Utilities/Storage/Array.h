// An array of values of any copyable type in a standard dynamic array, with a
// checked GetAt. Owned by value by its holder; not locked: one thread at a time.
#pragma once

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Utilities/Storage/IArray.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace TQ {

template <class T>
class Array : public IArray<T> {
public:
    Array() = default;
    Array(const Array&) = default;
    Array(Array&&) noexcept = default;
    Array& operator=(const Array&) = default;
    Array& operator=(Array&&) noexcept = default;
    ~Array() override = default;

    uint32_t GetCount() const override { return static_cast<uint32_t>(m_items.size()); }
    // Throws std::out_of_range "invalid vector subscript" at or past the count.
    T* GetAt(uint32_t index) override;
    const T* GetAt(uint32_t index) const override;
    HRESULT Swap(uint32_t i, uint32_t j) override;
    // E_INVALIDARG past the count; index == count appends. Returns index.
    int32_t InsertAt(uint32_t index, const T& value) override;
    // Throws as GetAt when index is at or past the count.
    int32_t RemoveItem(uint32_t index, T& out) override;
    int32_t SetCount(uint32_t n) override;
    int32_t InsertEmpty(uint32_t index, uint32_t n) override;
    // E_INVALIDARG when index is at or past the count or the range passes it.
    int32_t RemoveRange(uint32_t index, uint32_t n) override;
    T* GetData() override { return m_items.empty() ? nullptr : m_items.data(); }

    // The elements as a standard vector, for code that needs one.
    const std::vector<T>& Items() const { return m_items; }

private:
    [[noreturn]] static void ThrowSubscript();

    std::vector<T> m_items;
};

// ---------------------------------------------------------------------------

template <class T>
void Array<T>::ThrowSubscript() {
    // The text that callers and logs have always seen for a bad index.
    ThrowException<std::out_of_range>("invalid vector subscript");
}

template <class T>
T* Array<T>::GetAt(uint32_t index) {
    if (index >= m_items.size())
        ThrowSubscript();
    return &m_items[index];
}

template <class T>
const T* Array<T>::GetAt(uint32_t index) const {
    if (index >= m_items.size())
        ThrowSubscript();
    return &m_items[index];
}

template <class T>
HRESULT Array<T>::Swap(uint32_t i, uint32_t j) {
    if (i >= m_items.size() || j >= m_items.size())
        return E_INVALIDARG;
    T temporary = m_items[i];
    m_items[i] = m_items[j];
    m_items[j] = temporary;
    return S_OK;
}

template <class T>
int32_t Array<T>::InsertAt(uint32_t index, const T& value) {
    if (index > m_items.size())
        return E_INVALIDARG;
    m_items.insert(m_items.begin() + index, value);
    return static_cast<int32_t>(index);
}

template <class T>
int32_t Array<T>::RemoveItem(uint32_t index, T& out) {
    out = *GetAt(index);
    return RemoveRange(index, 1);
}

template <class T>
int32_t Array<T>::SetCount(uint32_t n) {
    m_items.resize(n);
    return static_cast<int32_t>(n);
}

template <class T>
int32_t Array<T>::InsertEmpty(uint32_t index, uint32_t n) {
    if (index > m_items.size())
        return E_INVALIDARG;
    m_items.insert(m_items.begin() + index, n, T());
    return static_cast<int32_t>(m_items.size());
}

template <class T>
int32_t Array<T>::RemoveRange(uint32_t index, uint32_t n) {
    if (index >= m_items.size() || uint64_t(index) + n > m_items.size())
        return E_INVALIDARG;
    m_items.erase(m_items.begin() + index, m_items.begin() + index + n);
    return static_cast<int32_t>(m_items.size());
}

} // namespace TQ
