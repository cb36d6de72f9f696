// An array of reference-counted objects seen through ConstRCPtr: every
// non-null slot owns one reference (storing acquires, taking out moves,
// removing releases). Owned by value; not locked: one thread at a time.
#pragma once

#include "TQFramework/ObjectBase/Buffer.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/IArray.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

namespace TQ {

// "TQ::<arrayTemplate><class Element,g,s>::<method>", the function named in
// the texts of the pointer arrays' exceptions.
std::string PointerArrayFunctionName(const char* arrayTemplate, const std::type_info& element, uint32_t g,
                                     uint32_t s, const char* method);

// G: growth step and S: shrink slack of the storage, in elements.
template <class T, uint32_t G = 1, uint32_t S = 0>
class ConstRCPtrArray : public IArray<ConstRCPtr<T>>,
                        protected BufferT<G * sizeof(T*), S * sizeof(T*), 8, T**> {
    // The slots are raw T pointers used in place as smart pointers.
    static_assert(sizeof(ConstRCPtr<T>) == sizeof(T*) && sizeof(RCPtr<T>) == sizeof(T*));

protected:
    using Buffer = BufferT<G * sizeof(T*), S * sizeof(T*), 8, T**>;

public:
    // count and reserve in elements; the count slots start null.
    explicit ConstRCPtrArray(uint32_t count = 0, uint32_t reserve = 0);
    // Holds every element of other again (one more reference each).
    ConstRCPtrArray(const ConstRCPtrArray& other);
    ConstRCPtrArray& operator=(const ConstRCPtrArray&) = delete;
    // Releases every element, from the front.
    ~ConstRCPtrArray() override;

    uint32_t GetCount() const override { return Buffer::GetSize() / sizeof(T*); }
    // Unchecked: callers keep index below the count.
    ConstRCPtr<T>* GetAt(uint32_t index) override { return GetData() + index; }
    const ConstRCPtr<T>* GetAt(uint32_t index) const override { return this->GetDataConst() + index; }
    // Exchanges the two stored pointers; no reference changes.
    HRESULT Swap(uint32_t i, uint32_t j) override;
    // Stores value at index (taking a reference); E_INVALIDARG past the count.
    int32_t InsertAt(uint32_t index, const ConstRCPtr<T>& value) override;
    // Moves element index into out. Throws out_of_range at or past the count.
    int32_t RemoveItem(uint32_t index, ConstRCPtr<T>& out) override;
    // Moves the last element into out; E_FAIL (out cleared) when empty.
    int32_t RemoveLast(ConstRCPtr<T>& out) override;
    // Shrinking takes the removed elements out, then releases them in order;
    // growing adds nulls.
    int32_t SetCount(uint32_t n) override;
    // Opens n null slots at index; E_INVALIDARG past the count.
    int32_t InsertEmpty(uint32_t index, uint32_t n) override;
    // Removes and releases n elements from index, one at a time; throws
    // out_of_range when the range passes the count (those before stay removed).
    int32_t RemoveRange(uint32_t index, uint32_t n) override;
    ConstRCPtr<T>* GetData() override { return reinterpret_cast<ConstRCPtr<T>*>(Buffer::GetData()); }

    // Copies up to count element pointers from first into destination, each
    // with a reference the caller then owns; returns how many it copied (0
    // when first is not below the count).
    uint32_t CopyTo(uint32_t first, uint32_t count, T** destination) const;

    // Removes n slots without touching their objects; E_INVALIDARG past the count.
    int32_t RemoveSlots(uint32_t index, uint32_t n);

protected:
    static uint32_t Bytes(uint64_t count) {
        const uint64_t bytes = count * sizeof(T*);
        if (bytes > 0xFFFFFFFFu)
            TQ_THROW_BAD_ALLOC();
        return static_cast<uint32_t>(bytes);
    }
    T** Raw() const { return Buffer::GetData(); }
    // Moves slot index's pointer into out (its reference goes with it).
    static void MoveOut(T*& slot, ConstRCPtr<T>& out) { out.Attach(std::exchange(slot, nullptr)); }
    // Puts value into the (null) slot index; value was already acquired.
    void StoreAcquired(uint32_t index, ConstRCPtr<T>&& value) { Raw()[index] = value.Detach(); }
};

// ---------------------------------------------------------------------------

template <class T, uint32_t G, uint32_t S>
ConstRCPtrArray<T, G, S>::ConstRCPtrArray(uint32_t count, uint32_t reserve)
    : Buffer(Bytes(count), Bytes(reserve)) {
    Buffer::Fill(0, 0, IBuffer::kToEnd);
}

template <class T, uint32_t G, uint32_t S>
ConstRCPtrArray<T, G, S>::ConstRCPtrArray(const ConstRCPtrArray& other)
    : IArray<ConstRCPtr<T>>(), Buffer(Bytes(other.GetCount()), 0) {
    Buffer::Fill(0, 0, IBuffer::kToEnd);
    const uint32_t count = other.GetCount();
    for (uint32_t i = 0; i < count; ++i)
        StoreAcquired(i, ConstRCPtr<T>(other.Raw()[i]));
}

template <class T, uint32_t G, uint32_t S>
uint32_t ConstRCPtrArray<T, G, S>::CopyTo(uint32_t first, uint32_t count, T** destination) const {
    const uint32_t available = GetCount();
    if (first >= available)
        return 0;
    const uint32_t n = std::min(count, available - first);
    for (uint32_t i = 0; i < n; ++i) {
        destination[i] = Raw()[first + i];
        if (destination[i])
            destination[i]->AddRef();
    }
    return n;
}

template <class T, uint32_t G, uint32_t S>
ConstRCPtrArray<T, G, S>::~ConstRCPtrArray() {
    ConstRCPtrArray::SetCount(0);
}

template <class T, uint32_t G, uint32_t S>
HRESULT ConstRCPtrArray<T, G, S>::Swap(uint32_t i, uint32_t j) {
    const uint32_t count = GetCount();
    if (i >= count || j >= count)
        return E_INVALIDARG;
    std::swap(Raw()[i], Raw()[j]);
    return S_OK;
}

template <class T, uint32_t G, uint32_t S>
int32_t ConstRCPtrArray<T, G, S>::InsertAt(uint32_t index, const ConstRCPtr<T>& value) {
    // Take the reference first: value may be a slot of this array, which the
    // insertion moves.
    ConstRCPtr<T> local(value);
    const int32_t r = ConstRCPtrArray::InsertEmpty(index, 1);
    if (r < 0)
        return r;
    StoreAcquired(index, std::move(local));
    return static_cast<int32_t>(index);
}

template <class T, uint32_t G, uint32_t S>
int32_t ConstRCPtrArray<T, G, S>::RemoveItem(uint32_t index, ConstRCPtr<T>& out) {
    if (index >= GetCount())
        TQ_THROW_AT(std::out_of_range, "",
                    PointerArrayFunctionName("ConstRCPtrArray", typeid(T), G, S, "RemoveItem"));
    out = nullptr;
    MoveOut(Raw()[index], out);
    RemoveSlots(index, 1);
    return static_cast<int32_t>(GetCount());
}

template <class T, uint32_t G, uint32_t S>
int32_t ConstRCPtrArray<T, G, S>::RemoveLast(ConstRCPtr<T>& out) {
    out = nullptr;
    const uint32_t count = GetCount();
    if (count == 0)
        return E_FAIL;
    MoveOut(Raw()[count - 1], out);
    return ConstRCPtrArray::SetCount(count - 1);
}

template <class T, uint32_t G, uint32_t S>
int32_t ConstRCPtrArray<T, G, S>::SetCount(uint32_t n) {
    const uint32_t count = GetCount();
    if (n < count) {
        // The tail leaves the array at once and is released after, first to
        // last: the array never holds an element being destroyed, and
        // clearing costs one pass instead of moving the rest per element.
        std::vector<ConstRCPtr<T>> removed(count - n);
        for (uint32_t i = n; i < count; ++i)
            MoveOut(Raw()[i], removed[i - n]);
        Buffer::SetSize(Bytes(n));
        for (ConstRCPtr<T>& element : removed)
            element = nullptr;
        return static_cast<int32_t>(n);
    }
    if (n == count)
        return static_cast<int32_t>(n);
    Buffer::SetSize(Bytes(n));
    Buffer::Fill(0, count * sizeof(T*), IBuffer::kToEnd);
    return static_cast<int32_t>(n);
}

template <class T, uint32_t G, uint32_t S>
int32_t ConstRCPtrArray<T, G, S>::InsertEmpty(uint32_t index, uint32_t n) {
    const uint32_t count = GetCount();
    if (n == 0)
        return static_cast<int32_t>(count);
    if (index > count)
        return E_INVALIDARG;
    if (uint64_t(count) + n > this->GetMaxCount())
        return E_INVALIDARG;
    if (index == count)
        return ConstRCPtrArray::SetCount(count + n);
    Buffer::SetSize(Bytes(uint64_t(count) + n));
    std::memmove(Raw() + index + n, Raw() + index, (count - index) * sizeof(T*));
    Buffer::Fill(0, index * sizeof(T*), n * sizeof(T*));
    return static_cast<int32_t>(count + n);
}

template <class T, uint32_t G, uint32_t S>
int32_t ConstRCPtrArray<T, G, S>::RemoveRange(uint32_t index, uint32_t n) {
    // Each element is released by the next removal (or at the end), so the
    // array is consistent whenever an object's destructor runs.
    ConstRCPtr<T> removed;
    for (uint32_t k = 0; k < n; ++k)
        ConstRCPtrArray::RemoveItem(index, removed);
    const uint32_t count = GetCount();
    removed = nullptr;
    return static_cast<int32_t>(count);
}

template <class T, uint32_t G, uint32_t S>
int32_t ConstRCPtrArray<T, G, S>::RemoveSlots(uint32_t index, uint32_t n) {
    const uint32_t count = GetCount();
    if (n == 0)
        return static_cast<int32_t>(count);
    if (uint64_t(index) + n > count)
        return E_INVALIDARG;
    std::memmove(Raw() + index, Raw() + index + n, (count - index - n) * sizeof(T*));
    Buffer::SetSize((count - n) * sizeof(T*));
    return static_cast<int32_t>(count - n);
}

} // namespace TQ
