// The process-wide registries of interned skin items: a sorted array holding
// one reference per item, counted by the item as held on itself, so an item
// leaves its registry when its last outside holder releases it. Asking for a
// value gives the one registered item with that value. The skin model's
// descriptors use the same registry unsorted, in order of construction
// (Append only). Each item class owns its registry as a function-local static;
// user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/ISkinItemSource.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/ArrayUtils.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace TQ {

// Declared with the framework application: throws, in debug builds, when
// called off the user-interface thread.
void AssertUIThread();

template <class T>
class InternRegistry;

// Base of the items of an InternRegistry<T>. T provides:
//   static InternRegistry<T>& Registry();  its registry
//   bool IsLess(const T* other) const;     the registry order: a strict weak
//                                          order (false for null) in which only
//                                          identical items are equivalent, and
//                                          equal values sort next to each other
//   bool HasEqualValues(const T* other) const;  value equality, names ignored
// Named items also declare `static constexpr bool kAutomaticNames = true` and
// provide GetName(), ToString() (the identity text) and a SetName the
// registry can reach: unnamed items are then registered as "*" + identity
// text, and a named create adopts an equal-valued "*" item.
template <class T>
class LInterned : public virtual LRefCountedObject {
public:
    // Takes the item out of its registry; called by Release when only the
    // registry's reference and the one being released are left.
    HRESULT ReleaseReferences() override;

private:
    friend class InternRegistry<T>;
    void CountRegistryReference() { AddSelfHeldReference(); }
    void UncountRegistryReference() { RemoveSelfHeldReference(); }
};

template <class T>
concept AutomaticallyNamed = T::kAutomaticNames;

template <class T>
class InternRegistry {
public:
    InternRegistry() = default;
    InternRegistry(const InternRegistry&) = delete;
    InternRegistry& operator=(const InternRegistry&) = delete;
    // At exit the entries are given back without calling into the registry.
    ~InternRegistry();

    uint32_t GetCount() const { return m_items.GetCount(); }
    // Unchecked: index below the count.
    const RCPtr<T>& GetAt(uint32_t index) const { return *m_items.GetAt(index); }
    const RCPtrArray<T, 1, 0>& GetItems() const { return m_items; }
    // The index of this very object, or -1.
    int32_t IndexOf(const T* item) const;
    // The first index whose item sorts after key: past every item that is
    // less than or identical to key.
    uint32_t FindInsertPosition(const T& key) const;
    // The entry named exactly name (linear), or null.
    RCPtr<T> FindByName(const WString& name) const requires AutomaticallyNamed<T>;
    // The same; without an entry, what load gives for the name from the
    // current skin-item source (null without a source, or with load null).
    RCPtr<T>
    FindByName(const WString& name,
               RCPtr<T> (ISkinItemSource::*load)(const WString&)) const requires AutomaticallyNamed<T>;

    // The registered item whose values equal the candidate's; among several,
    // the one that sorts first. Without one the candidate is registered (named
    // "*" + identity text for named items) and returned. Null for null.
    RCPtr<T> FindOrCreate(const RCPtr<T>& candidate);
    // Registers a candidate under its user name. Null (nothing changed) for an
    // empty name, a name beginning with "*", or a name registered with other
    // values; the registered item for that name and values; an equal-valued
    // "*" neighbour renamed to the name; else the candidate, registered.
    RCPtr<T> CreateNamed(const RCPtr<T>& candidate) requires AutomaticallyNamed<T>;
    // Registers item as it stands, under its own name, at its place in the
    // order: beside an equal-valued entry too, and without checking the name
    // (the caller made sure it is free). For an item built outside the
    // registry and completed before anyone can find it. Null does nothing.
    void InsertInOrder(const RCPtr<T>& item);
    // Gives item the name; a registered item moves to its place in the order
    // for that name, so lookups by values keep finding it. The caller checks
    // the name.
    void Rename(T& item, const WString& name) requires AutomaticallyNamed<T>;
    // Renames the entry named exactly oldName. E_INVALIDARG (nothing
    // changed) for an empty new name, one beginning with "*" or one of
    // namesInUse (exact); E_FAIL when no entry has the old name; else S_OK.
    HRESULT Rename(const WString& oldName, const WString& newName,
                   const StringArray& namesInUse) requires AutomaticallyNamed<T>;
    // Empties names and fills it with the entries' names (the automatic ones
    // only when asked) and the stored names, each once, sorted by code units.
    // Returns the count.
    uint32_t GetAllNames(StringArray& names, bool includeAutomatic,
                         const StringArray& stored) const requires AutomaticallyNamed<T>;
    // The same with the names list gives from the current skin-item source.
    uint32_t GetAllNames(StringArray& names, bool includeAutomatic,
                         StringArray (ISkinItemSource::*list)()) const requires AutomaticallyNamed<T>;
    // Appends item, from its own constructor, for registries kept in order of
    // construction. The registry then holds the item's only reference, counted
    // as self-held, until a holder takes and releases it. Throws bad_alloc
    // (item untouched) when the registry cannot grow.
    void Append(T* item);
    // Takes item out of the registry (by identity). S_OK when then only one
    // outside reference is left and nothing is held, else E_FAIL.
    HRESULT Leave(T& item);

    static bool IsAutomaticName(const WString& name) {
        return !name.IsEmpty() && name.GetString()[0] == L'*';
    }

private:
    RCPtr<T> Insert(uint32_t position, const RCPtr<T>& candidate);
    static LInterned<T>& Counted(T& item) { return item; }

    RCPtrArray<T, 1, 0> m_items;
};

// ---------------------------------------------------------------------------

template <class T>
HRESULT LInterned<T>::ReleaseReferences() {
    return T::Registry().Leave(static_cast<T&>(*this));
}

template <class T>
InternRegistry<T>::~InternRegistry() {
    const uint32_t count = m_items.GetCount();
    for (uint32_t i = 0; i < count; ++i)
        if (T* item = m_items.GetAt(i)->Get())
            Counted(*item).UncountRegistryReference();
    m_items.RemoveAll();
}

template <class T>
int32_t InternRegistry<T>::IndexOf(const T* item) const {
    const uint32_t count = m_items.GetCount();
    for (uint32_t i = 0; i < count; ++i)
        if (m_items.GetAt(i)->Get() == item)
            return static_cast<int32_t>(i);
    return -1;
}

template <class T>
uint32_t InternRegistry<T>::FindInsertPosition(const T& key) const {
    const RCPtr<T>* first = m_items.GetDataConst();
    const RCPtr<T>* last = first + m_items.GetCount();
    if (first == nullptr)
        return 0;
    const RCPtr<T>* at = std::upper_bound(
        first, last, key, [](const T& k, const RCPtr<T>& item) { return k.IsLess(item.Get()); });
    return static_cast<uint32_t>(at - first);
}

template <class T>
RCPtr<T> InternRegistry<T>::FindByName(const WString& name) const requires AutomaticallyNamed<T> {
    for (const RCPtr<T>& item : m_items)
        if (item->GetName().IsEqual(name))
            return item;
    return nullptr;
}

template <class T>
RCPtr<T> InternRegistry<T>::FindByName(const WString& name, RCPtr<T> (ISkinItemSource::*load)(const WString&))
    const requires AutomaticallyNamed<T> {
    AssertUIThread();
    if (RCPtr<T> found = FindByName(name))
        return found;
    ISkinItemSource* source = load ? ISkinItemSource::GetCurrent() : nullptr;
    return source ? (source->*load)(name) : nullptr;
}

template <class T>
RCPtr<T> InternRegistry<T>::FindOrCreate(const RCPtr<T>& candidate) {
    AssertUIThread();
    if (!candidate)
        return nullptr;
    const uint32_t count = m_items.GetCount();
    const uint32_t position = FindInsertPosition(*candidate);
    if (position > 0 && GetAt(position - 1)->HasEqualValues(candidate.Get()))
        return GetAt(position - 1);
    if (position < count && GetAt(position)->HasEqualValues(candidate.Get()))
        return GetAt(position);
    if constexpr (AutomaticallyNamed<T>) {
        // The neighbours have other values, so the name does not move it.
        candidate->SetName(WString(L"*") + candidate->ToString());
    }
    return Insert(position, candidate);
}

template <class T>
RCPtr<T> InternRegistry<T>::CreateNamed(const RCPtr<T>& candidate) requires AutomaticallyNamed<T> {
    AssertUIThread();
    if (!candidate)
        return nullptr;
    const WString name = candidate->GetName();
    if (name.IsEmpty() || IsAutomaticName(name))
        return nullptr;
    if (RCPtr<T> same = FindByName(name))
        return same->HasEqualValues(candidate.Get()) ? same : nullptr;
    // Equal values sort together, ordered by name: the new name falls between
    // the same neighbours as the adopted entry's, so renaming keeps the order.
    const uint32_t count = m_items.GetCount();
    const uint32_t position = FindInsertPosition(*candidate);
    for (uint32_t at : {position - 1, position}) {
        if (at >= count) // also position 0 - 1
            continue;
        const RCPtr<T>& neighbour = GetAt(at);
        if (IsAutomaticName(neighbour->GetName()) && neighbour->HasEqualValues(candidate.Get())) {
            neighbour->SetName(name);
            return neighbour;
        }
    }
    return Insert(position, candidate);
}

template <class T>
void InternRegistry<T>::InsertInOrder(const RCPtr<T>& item) {
    AssertUIThread();
    if (item)
        Insert(FindInsertPosition(*item), item);
}

template <class T>
void InternRegistry<T>::Rename(T& item, const WString& name) requires AutomaticallyNamed<T> {
    AssertUIThread();
    const int32_t index = IndexOf(&item);
    if (index < 0) {
        item.SetName(name);
        return;
    }
    // The entry keeps the registry's reference (and its count) while it is
    // out of the array.
    RCPtr<T> entry;
    m_items.RemoveItem(static_cast<uint32_t>(index), entry);
    entry->SetName(name);
    if (m_items.InsertAt(FindInsertPosition(*entry), entry) < 0)
        Counted(*entry).UncountRegistryReference();
}

template <class T>
HRESULT InternRegistry<T>::Rename(const WString& oldName, const WString& newName,
                                  const StringArray& namesInUse) requires AutomaticallyNamed<T> {
    if (newName.IsEmpty() || IsAutomaticName(newName) || namesInUse.Find(newName, true) >= 0)
        return E_INVALIDARG;
    const RCPtr<T> found = FindByName(oldName);
    if (!found)
        return E_FAIL;
    Rename(*found, newName);
    return S_OK;
}

template <class T>
uint32_t InternRegistry<T>::GetAllNames(StringArray& names, bool includeAutomatic,
                                        const StringArray& stored) const requires AutomaticallyNamed<T> {
    AssertUIThread();
    StringArray all;
    for (const RCPtr<T>& item : m_items)
        if (includeAutomatic || !IsAutomaticName(item->GetName()))
            all.Add(item->GetName());
    all.Append(stored);
    ArrayUtils::Sort(all, all.GetCount(), std::less<WString>());
    names.RemoveAll();
    for (const WString& name : all)
        if (names.GetCount() == 0 || !names.GetAt(names.GetCount() - 1)->IsEqual(name))
            names.Add(name);
    return names.GetCount();
}

template <class T>
uint32_t
InternRegistry<T>::GetAllNames(StringArray& names, bool includeAutomatic,
                               StringArray (ISkinItemSource::*list)()) const requires AutomaticallyNamed<T> {
    ISkinItemSource* source = ISkinItemSource::GetCurrent();
    return GetAllNames(names, includeAutomatic, source ? (source->*list)() : StringArray());
}

template <class T>
HRESULT InternRegistry<T>::Leave(T& item) {
    const int32_t index = IndexOf(&item);
    if (index >= 0) {
        RCPtr<T> registryReference;
        m_items.RemoveItem(static_cast<uint32_t>(index), registryReference);
        Counted(item).UncountRegistryReference();
        // The caller's reference keeps the item alive past this release.
        registryReference = nullptr;
    }
    return (item.GetSelfHeldCount() == 0 && item.GetRefCount() == 1) ? S_OK : E_FAIL;
}

template <class T>
void InternRegistry<T>::Append(T* item) {
    RCPtr<T> local(item);
    if (m_items.Add(local) < 0) {
        // Nothing may release an object still being constructed: its maker
        // gets the failure instead.
        local.Detach();
        TQ_THROW_BAD_ALLOC();
    }
    // Two references now, none self-held: dropping the local one cannot start
    // the release of the registry's.
    local = nullptr;
    Counted(*item).CountRegistryReference();
}

template <class T>
RCPtr<T> InternRegistry<T>::Insert(uint32_t position, const RCPtr<T>& candidate) {
    // Should the slot not open, the item lives on unregistered, as long as
    // its holders keep it.
    if (m_items.InsertAt(position, candidate) >= 0)
        Counted(*candidate).CountRegistryReference();
    return candidate;
}

} // namespace TQ
