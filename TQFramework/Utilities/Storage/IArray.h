// The container interface shared by every indexed collection of the framework:
// counting, iteration both ways, insertion, removal, bulk append and direct
// access to contiguous storage. Containers take no locks: one owner thread.
#pragma once

#include "TQFramework/ObjectBase/Result.h"

#include <cstdint>

namespace TQ {

template <class E>
class IIterable;

// A position in a container with the direction it moves in. V is E for a
// modifying iterator and const E for a read-only one.
template <class E, class V>
struct IteratorT {
    const IIterable<E>* container = nullptr;
    V* position = nullptr;
    int32_t step = 1;

    V& operator*() const { return *position; }
    V* operator->() const { return position; }
    IteratorT& operator++() {
        position = const_cast<V*>(container->Step(position, step));
        return *this;
    }
    friend bool operator==(const IteratorT& a, const IteratorT& b) { return a.position == b.position; }
};

// The framework's names for the two kinds of iterator over elements E.
template <class E>
using Iterator = IteratorT<E, E>;
template <class E>
using ConstIterator = IteratorT<E, const E>;

template <class E>
class IIterable {
public:
    using ConstIterator = IteratorT<E, const E>;
    static constexpr uint32_t kMaxCount = 2147483647u;

    virtual ~IIterable() = default;

    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetMaxCount() const { return kMaxCount; }
    virtual ConstIterator Begin() const { return {this, GetFirst(), +1}; }
    virtual ConstIterator End() const { return {this, GetEnd(), +1}; }
    virtual ConstIterator RBegin() const { return {this, GetLast(), -1}; }
    virtual ConstIterator REnd() const { return {this, GetBeforeFirst(), -1}; }
    virtual const E* DerefConst(const E* position) const { return position; }
    // position + delta elements, held between GetBeforeFirst() and GetEnd().
    virtual const E* Step(const E* position, int32_t delta) const;
    virtual const E* GetFirst() const = 0;
    virtual const E* GetEnd() const = 0;
    virtual const E* GetLast() const = 0;
    virtual const E* GetBeforeFirst() const = 0;

    // Range-for support.
    ConstIterator begin() const { return Begin(); }
    ConstIterator end() const { return End(); }
};

template <class E>
class IIterableModifiable : public IIterable<E> {
public:
    using Iterator = IteratorT<E, E>;
    using IIterable<E>::Begin;
    using IIterable<E>::End;
    using IIterable<E>::RBegin;
    using IIterable<E>::REnd;
    using IIterable<E>::begin;
    using IIterable<E>::end;

    virtual Iterator Begin() { return {this, const_cast<E*>(this->GetFirst()), +1}; }
    virtual Iterator End() { return {this, const_cast<E*>(this->GetEnd()), +1}; }
    virtual Iterator RBegin() { return {this, const_cast<E*>(this->GetLast()), -1}; }
    virtual Iterator REnd() { return {this, const_cast<E*>(this->GetBeforeFirst()), -1}; }
    virtual E* Deref(E* position) { return position; }

    Iterator begin() { return Begin(); }
    Iterator end() { return End(); }
};

// Results that carry a count are the count when not negative, else an
// HRESULT error (E_INVALIDARG for a bad index or range, E_FAIL).
template <class E>
class IArray : public IIterableModifiable<E> {
public:
    using ElementType = E;

    virtual E* GetAt(uint32_t index) = 0;
    virtual const E* GetAt(uint32_t index) const = 0;
    virtual HRESULT Swap(uint32_t i, uint32_t j) = 0;
    const E* GetFirst() const override;
    const E* GetEnd() const override;
    const E* GetLast() const override;
    const E* GetBeforeFirst() const override;
    // SetCount(0); S_OK when the array is then empty, else E_FAIL.
    virtual HRESULT RemoveAll() { return SetCount(0) == 0 ? S_OK : E_FAIL; }
    virtual int32_t InsertAt(uint32_t index, const E& value) = 0;
    // Copies element index into out and removes it.
    virtual int32_t RemoveItem(uint32_t index, E& out) = 0;
    // Appends copies of the other container's elements; the other may be this one.
    virtual int32_t Append(const IIterable<E>& other) { return AppendElements(other, false); }
    virtual int32_t Add(const E& value) { return InsertAt(this->GetCount(), value); }
    virtual int32_t RemoveLast(E& out) { return RemoveItem(this->GetCount() - 1, out); }
    virtual int32_t Assign(const IIterable<E>& other);
    virtual int32_t SetCount(uint32_t n) = 0;
    virtual int32_t InsertEmpty(uint32_t index, uint32_t n) = 0;
    virtual int32_t RemoveRange(uint32_t index, uint32_t n) = 0;
    virtual const E* GetDataConst() const { return const_cast<IArray*>(this)->GetData(); }
    // The contiguous elements; null when the container is empty.
    virtual E* GetData() = 0;
    virtual int32_t AppendContiguous(const IIterable<E>& other) { return AppendElements(other, true); }

    // The first index whose element equals value, or -1.
    int32_t IndexOf(const E& value) const;

private:
    int32_t AppendElements(const IIterable<E>& other, bool contiguous);
};

// ---------------------------------------------------------------------------

template <class E>
const E* IIterable<E>::Step(const E* position, int32_t delta) const {
    const E* low = GetBeforeFirst();
    const E* high = GetEnd();
    if (!low || !high)
        return nullptr;
    // Addresses are compared as integers: the clamp may reach one before the
    // first element, which is no valid pointer to compute with.
    const intptr_t at = reinterpret_cast<intptr_t>(position) + intptr_t(delta) * intptr_t(sizeof(E));
    if (at <= reinterpret_cast<intptr_t>(low))
        return low;
    if (at >= reinterpret_cast<intptr_t>(high))
        return high;
    return reinterpret_cast<const E*>(at);
}

template <class E>
const E* IArray<E>::GetFirst() const {
    return this->GetCount() ? GetDataConst() : nullptr;
}

template <class E>
const E* IArray<E>::GetEnd() const {
    const uint32_t count = this->GetCount();
    return count ? GetDataConst() + count : nullptr;
}

template <class E>
const E* IArray<E>::GetLast() const {
    const uint32_t count = this->GetCount();
    return count ? GetDataConst() + (count - 1) : nullptr;
}

template <class E>
const E* IArray<E>::GetBeforeFirst() const {
    if (!this->GetCount())
        return nullptr;
    return reinterpret_cast<const E*>(reinterpret_cast<intptr_t>(GetDataConst()) - intptr_t(sizeof(E)));
}

template <class E>
int32_t IArray<E>::Assign(const IIterable<E>& other) {
    if (&other == static_cast<const IIterable<E>*>(this))
        return static_cast<int32_t>(this->GetCount());
    SetCount(0);
    return Append(other);
}

template <class E>
int32_t IArray<E>::AppendElements(const IIterable<E>& other, bool contiguous) {
    const uint32_t c = this->GetCount();
    // Read the other count before growing: the other may be this array.
    const uint32_t m = other.GetCount();
    if (m == 0)
        return static_cast<int32_t>(c);
    if (uint64_t(c) + m > this->GetMaxCount())
        return E_FAIL;
    const uint32_t n = c + m;
    if (SetCount(n) != static_cast<int32_t>(n))
        return E_FAIL;
    // Positions are looked up after SetCount, which may have moved the storage.
    const E* from = other.GetFirst();
    if (contiguous) {
        E* to = GetData() + c;
        for (uint32_t k = 0; k < m; ++k, from = other.Step(from, 1))
            to[k] = *other.DerefConst(from);
    } else {
        auto it = this->Begin();
        it.position = this->Deref(GetAt(c));
        for (uint32_t k = 0; k < m; ++k, ++it, from = other.Step(from, 1))
            *it = *other.DerefConst(from);
    }
    return static_cast<int32_t>(n);
}

template <class E>
int32_t IArray<E>::IndexOf(const E& value) const {
    int32_t index = 0;
    for (auto it = this->Begin(); it != this->End(); ++it, ++index) {
        if (*it == value)
            return index;
    }
    return -1;
}

} // namespace TQ
