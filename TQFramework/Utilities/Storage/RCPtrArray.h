// The modifiable array of reference-counted objects: elements seen through
// RCPtr, and the same storage seen as a ConstRCPtrArray. Each non-null slot
// owns one reference. Owned by value; not locked: one thread at a time.
#pragma once

#include "TQFramework/Utilities/Storage/ConstRCPtrArray.h"

#include <cstddef>

namespace TQ {

template <class T, uint32_t G = 1, uint32_t S = 0>
class RCPtrArray : public IArray<RCPtr<T>>, public ConstRCPtrArray<T, G, S> {
    using Modifiable = IArray<RCPtr<T>>;

public:
    using Const = ConstRCPtrArray<T, G, S>;
    using ElementType = RCPtr<T>;
    using Iterator = typename Modifiable::Iterator;
    using ConstIterator = typename Modifiable::ConstIterator;

    explicit RCPtrArray(uint32_t count = 0, uint32_t reserve = 0) : Const(count, reserve) {}
    // Holds every element of other again (one more reference each).
    RCPtrArray(const RCPtrArray& other) : Modifiable(), Const(other) {}
    RCPtrArray& operator=(const RCPtrArray&) = delete;

    // Both views name these the same way; code holding an RCPtrArray means
    // the modifiable one.
    using Modifiable::Add;
    using Modifiable::Append;
    using Modifiable::AppendContiguous;
    using Modifiable::Assign;
    using Modifiable::Begin;
    using Modifiable::begin;
    using Modifiable::Deref;
    using Modifiable::DerefConst;
    using Modifiable::End;
    using Modifiable::end;
    using Modifiable::GetBeforeFirst;
    using Modifiable::GetDataConst;
    using Modifiable::GetEnd;
    using Modifiable::GetFirst;
    using Modifiable::GetLast;
    using Modifiable::GetMaxCount;
    using Modifiable::IndexOf;
    using Modifiable::RBegin;
    using Modifiable::RemoveAll;
    using Modifiable::REnd;
    using Modifiable::Step;

    uint32_t GetCount() const override { return Const::GetCount(); }
    RCPtr<T>* GetAt(uint32_t index) override { return GetData() + index; }
    const RCPtr<T>* GetAt(uint32_t index) const override { return GetDataConst() + index; }
    HRESULT Swap(uint32_t i, uint32_t j) override { return Const::Swap(i, j); }
    int32_t InsertAt(uint32_t index, const RCPtr<T>& value) override;
    // Moves element index into out. Throws out_of_range at or past the count.
    int32_t RemoveItem(uint32_t index, RCPtr<T>& out) override;
    int32_t RemoveLast(RCPtr<T>& out) override;
    // The read-only view's forms, also reachable here (with the view's texts).
    int32_t InsertAt(uint32_t index, const ConstRCPtr<T>& value) override {
        return Const::InsertAt(index, value);
    }
    int32_t RemoveItem(uint32_t index, ConstRCPtr<T>& out) override { return Const::RemoveItem(index, out); }
    int32_t RemoveLast(ConstRCPtr<T>& out) override { return Const::RemoveLast(out); }
    // Plain pointers and null choose the modifiable form.
    int32_t InsertAt(uint32_t index, T* value) { return InsertAt(index, RCPtr<T>(value)); }
    int32_t InsertAt(uint32_t index, std::nullptr_t) { return InsertAt(index, RCPtr<T>()); }
    int32_t SetCount(uint32_t n) override { return Const::SetCount(n); }
    int32_t InsertEmpty(uint32_t index, uint32_t n) override { return Const::InsertEmpty(index, n); }
    int32_t RemoveRange(uint32_t index, uint32_t n) override { return Const::RemoveRange(index, n); }
    RCPtr<T>* GetData() override { return reinterpret_cast<RCPtr<T>*>(this->Raw()); }

    // The same storage through its read-only interface.
    Const& AsConst() { return *this; }
    const Const& AsConst() const { return *this; }
};

// ---------------------------------------------------------------------------

template <class T, uint32_t G, uint32_t S>
int32_t RCPtrArray<T, G, S>::InsertAt(uint32_t index, const RCPtr<T>& value) {
    ConstRCPtr<T> local(value);
    const int32_t r = Const::InsertEmpty(index, 1);
    if (r < 0)
        return r;
    this->StoreAcquired(index, std::move(local));
    return static_cast<int32_t>(index);
}

template <class T, uint32_t G, uint32_t S>
int32_t RCPtrArray<T, G, S>::RemoveItem(uint32_t index, RCPtr<T>& out) {
    if (index >= GetCount())
        TQ_THROW_AT(std::out_of_range, "",
                    PointerArrayFunctionName("RCPtrArray", typeid(T), G, S, "RemoveItem"));
    return Const::RemoveItem(index, out);
}

template <class T, uint32_t G, uint32_t S>
int32_t RCPtrArray<T, G, S>::RemoveLast(RCPtr<T>& out) {
    return Const::RemoveLast(out);
}

} // namespace TQ
