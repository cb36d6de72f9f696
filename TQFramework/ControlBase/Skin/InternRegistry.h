// The process-wide registries of interned skin items: an ordered set holding
// one reference per item, counted by the item as held on itself, so an item
// leaves its registry when its last outside holder releases it. Asking for a
// value gives the one registered item with that value. The skin model's
// descriptors use the same registry in order of construction (Append only).
// Each item knows its place in the set, so joining and leaving cost the log
// of the count; named items are also found through an index of their names.
// Keyed items (the identifiers) are found by a hash of their values, without
// being made, and a new one waits beside the set until the order is next
// read, so that making and dropping them costs no search of the order.
// Callers read the order through GetAt, an array of the entries built again
// after a change, or GetItems. Each item class owns its registry as a
// function-local static; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/ISkinItemSource.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/ArrayUtils.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <new>
#include <set>
#include <unordered_map>
#include <vector>

namespace TQ {

// Declared with the framework application: throws, in debug builds, when
// called off the user-interface thread.
void AssertUIThread();

template <class T>
class InternRegistry;
template <class T>
class LInterned;

// Items whose registry is sorted by their values; the others are kept in
// order of construction.
template <class T>
concept SortedIntern = requires(const T& item, const T* other) {
    { item.IsLess(other) } -> std::convertible_to<bool>;
};

// Items found by a key of their values without being made: HasKey tells
// whether the item has the key's values, and HashKey of a key equals Hash of
// the item with its values.
template <class T>
concept KeyedIntern = requires(const T& item, const typename T::Key& key) {
    { item.HasKey(key) } -> std::convertible_to<bool>;
    { T::HashKey(key) } -> std::convertible_to<size_t>;
    { item.Hash() } -> std::convertible_to<size_t>;
};
template <class T, class K>
concept InternKeyOf = KeyedIntern<T> && std::same_as<K, typename T::Key>;

// The order of a registry: IsLess, or the order of construction.
template <class T>
struct InternOrder {
    using is_transparent = void;

    static bool Less(const T& a, const T& b) {
        if constexpr (SortedIntern<T>)
            return a.IsLess(&b);
        else
            return a.LInterned<T>::m_registryOrder < b.LInterned<T>::m_registryOrder;
    }
    bool operator()(const RCPtr<T>& a, const RCPtr<T>& b) const { return Less(*a, *b); }
    bool operator()(const RCPtr<T>& a, const T& b) const { return Less(*a, b); }
    bool operator()(const T& a, const RCPtr<T>& b) const { return Less(a, *b); }
};

template <class T>
using InternSet = std::multiset<RCPtr<T>, InternOrder<T>>;

// Base of the items of an InternRegistry<T>. T provides:
//   static InternRegistry<T>& Registry();  its registry
//   bool IsLess(const T* other) const;     the registry order: a strict weak
//                                          order (false for null) in which only
//                                          identical items are equivalent, and
//                                          equal values sort next to each other
//                                          (without it, the registry keeps the
//                                          order of construction)
//   bool HasEqualValues(const T* other) const;  value equality, names ignored
// Named items also declare `static constexpr bool kAutomaticNames = true` and
// provide GetName(), ToString() (the identity text) and a SetName the
// registry can reach: unnamed items are then registered as "*" + identity
// text, and a named create adopts an equal-valued "*" item. Unnamed items may
// be keyed (KeyedIntern), to be found without being made.
template <class T>
class LInterned : public virtual LRefCountedObject {
public:
    LInterned() = default;
    // A copy is not registered.
    LInterned(const LInterned&) : LRefCountedObject() {}
    LInterned& operator=(const LInterned&) { return *this; }

    // Takes the item out of its registry; called by Release when only the
    // registry's reference and the one being released are left.
    HRESULT ReleaseReferences() override;

private:
    friend class InternRegistry<T>;
    friend struct InternOrder<T>;
    void CountRegistryReference() { AddSelfHeldReference(); }
    void UncountRegistryReference() { RemoveSelfHeldReference(); }

    static constexpr uint32_t kPlaced = 0xFFFFFFFFu;

    // The item's entry while it is registered and placed in the order.
    typename InternSet<T>::const_iterator m_registrySlot{};
    bool m_registered = false;
    // While a keyed item waits to be placed: its index among those waiting.
    uint32_t m_pendingIndex = kPlaced;
    // Registries kept in order of construction: the item's number.
    uint64_t m_registryOrder = 0;
};

template <class T>
concept AutomaticallyNamed = T::kAutomaticNames;

template <class T>
class InternRegistry {
public:
    using Items = InternSet<T>;

    InternRegistry() = default;
    InternRegistry(const InternRegistry&) = delete;
    InternRegistry& operator=(const InternRegistry&) = delete;
    // At exit the entries are given back without calling into the registry.
    ~InternRegistry();

    uint32_t GetCount() const { return static_cast<uint32_t>(m_items.size() + m_pending.size()); }
    // Unchecked: index below the count.
    const RCPtr<T>& GetAt(uint32_t index) const { return *View()[index]; }
    // The entries in order.
    const Items& GetItems() const {
        Settle();
        return m_items;
    }
    // The index of this very object, or -1 (linear).
    int32_t IndexOf(const T* item) const;
    // The first index whose item sorts after key: past every item that is
    // less than or identical to key.
    uint32_t FindInsertPosition(const T& key) const;
    // Keyed items: the entry with the key's values; without one, the item
    // make gives (with the key's values), registered; make runs only then.
    // Finding an entry allocates nothing.
    template <class K, class Make>
    RCPtr<T> FindOrCreate(const K& key, Make&& make) requires InternKeyOf<T, K>;
    // The entry named exactly name (the first in order when several are), or
    // null.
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
    using Slot = typename Items::const_iterator;

    // Registers candidate next to hint (where it goes in the order).
    RCPtr<T> Insert(Slot hint, const RCPtr<T>& candidate);
    // Places the keyed items waiting beside the set. Short of memory, some
    // may be left waiting: the order then lacks them for a while.
    void Settle() const;
    // The array GetAt reads, built again when the entries changed.
    const std::vector<const RCPtr<T>*>& View() const;
    void Changed() const { m_viewStale = true; }
    // The name index (named items only) and the hash index (keyed items only).
    void AddName(const T& item);
    void RemoveName(const T& item);
    void AddHash(T& item);
    void RemoveHash(const T& item);
    // Erases item's entry under key from one of the indexes.
    template <class Index, class Key>
    static void EraseFrom(Index& index, const Key& key, const T& item);
    static LInterned<T>& Counted(T& item) { return item; }

    mutable Items m_items;
    // Keyed items registered but not placed in the order yet.
    mutable std::vector<RCPtr<T>> m_pending;
    std::unordered_multimap<WString, const T*> m_names;
    std::unordered_multimap<size_t, T*> m_hashes;
    uint64_t m_appended = 0;
    mutable std::vector<const RCPtr<T>*> m_view;
    mutable bool m_viewStale = false;
};

// ---------------------------------------------------------------------------

template <class T>
HRESULT LInterned<T>::ReleaseReferences() {
    return T::Registry().Leave(static_cast<T&>(*this));
}

template <class T>
InternRegistry<T>::~InternRegistry() {
    m_names.clear();
    m_hashes.clear();
    m_view.clear();
    const auto giveBack = [](const RCPtr<T>& entry) {
        LInterned<T>& item = Counted(*entry);
        item.m_registered = false;
        item.m_pendingIndex = LInterned<T>::kPlaced;
        item.UncountRegistryReference();
    };
    for (const RCPtr<T>& entry : m_items)
        giveBack(entry);
    for (const RCPtr<T>& entry : m_pending)
        giveBack(entry);
    m_items.clear();
    m_pending.clear();
}

template <class T>
void InternRegistry<T>::Settle() const {
    if (m_pending.empty())
        return;
    std::sort(m_pending.begin(), m_pending.end(), InternOrder<T>());
    size_t kept = 0;
    for (RCPtr<T>& entry : m_pending) {
        LInterned<T>& item = Counted(*entry);
        try {
            // The set takes the reference over.
            item.m_registrySlot = m_items.insert(std::move(entry));
            item.m_pendingIndex = LInterned<T>::kPlaced;
        } catch (const std::bad_alloc&) {
            item.m_pendingIndex = static_cast<uint32_t>(kept);
            m_pending[kept++] = std::move(entry);
        }
    }
    m_pending.resize(kept);
    Changed();
}

template <class T>
const std::vector<const RCPtr<T>*>& InternRegistry<T>::View() const {
    Settle();
    if (m_viewStale) {
        m_view.clear();
        m_view.reserve(m_items.size() + m_pending.size());
        for (const RCPtr<T>& entry : m_items)
            m_view.push_back(&entry);
        for (const RCPtr<T>& entry : m_pending)
            m_view.push_back(&entry);
        m_viewStale = false;
    }
    return m_view;
}

template <class T>
template <class Index, class Key>
void InternRegistry<T>::EraseFrom(Index& index, const Key& key, const T& item) {
    for (auto [at, last] = index.equal_range(key); at != last; ++at)
        if (at->second == &item) {
            index.erase(at);
            return;
        }
}

template <class T>
void InternRegistry<T>::AddHash(T& item) {
    if constexpr (KeyedIntern<T>)
        m_hashes.emplace(item.Hash(), &item);
}

template <class T>
void InternRegistry<T>::RemoveHash(const T& item) {
    if constexpr (KeyedIntern<T>)
        EraseFrom(m_hashes, item.Hash(), item);
}

template <class T>
void InternRegistry<T>::AddName(const T& item) {
    if constexpr (AutomaticallyNamed<T>)
        m_names.emplace(item.GetName(), &item);
}

template <class T>
void InternRegistry<T>::RemoveName(const T& item) {
    if constexpr (AutomaticallyNamed<T>)
        EraseFrom(m_names, item.GetName(), item);
}

template <class T>
int32_t InternRegistry<T>::IndexOf(const T* item) const {
    const std::vector<const RCPtr<T>*>& view = View();
    for (size_t i = 0; i < view.size(); ++i)
        if (view[i]->Get() == item)
            return static_cast<int32_t>(i);
    return -1;
}

template <class T>
uint32_t InternRegistry<T>::FindInsertPosition(const T& key) const {
    Settle();
    return static_cast<uint32_t>(std::distance(m_items.begin(), m_items.upper_bound(key)));
}

template <class T>
template <class K, class Make>
RCPtr<T> InternRegistry<T>::FindOrCreate(const K& key, Make&& make) requires InternKeyOf<T, K> {
    static_assert(!AutomaticallyNamed<T>, "a named item is named as it joins");
    AssertUIThread();
    for (auto [at, last] = m_hashes.equal_range(T::HashKey(key)); at != last; ++at)
        if (at->second->HasKey(key))
            return RCPtr<T>(at->second);
    const RCPtr<T> candidate = make();
    if (!candidate)
        return nullptr;
    // It waits beside the set until the order is read. Should there be no
    // room, it lives on unregistered, as long as its holders keep it.
    LInterned<T>& item = Counted(*candidate);
    try {
        m_pending.push_back(candidate);
    } catch (const std::bad_alloc&) {
        return candidate;
    }
    try {
        AddHash(*candidate);
    } catch (const std::bad_alloc&) {
        m_pending.pop_back();
        return candidate;
    }
    item.m_pendingIndex = static_cast<uint32_t>(m_pending.size() - 1);
    item.m_registered = true;
    Changed();
    item.CountRegistryReference();
    return candidate;
}

template <class T>
RCPtr<T> InternRegistry<T>::FindByName(const WString& name) const requires AutomaticallyNamed<T> {
    Settle();
    auto [first, last] = m_names.equal_range(name);
    const T* found = nullptr;
    for (; first != last; ++first)
        if (!found || InternOrder<T>::Less(*first->second, *found))
            found = first->second;
    if (!found)
        return nullptr;
    // Entries the order cannot tell apart (a rename the caller did not
    // check) stand in order of arrival: the first of them with the name wins.
    for (Slot at = Counted(const_cast<T&>(*found)).m_registrySlot; at != m_items.begin();) {
        const RCPtr<T>& before = *--at;
        if (InternOrder<T>::Less(*before, *found))
            break;
        if (before->GetName() == name)
            found = before.Get();
    }
    return RCPtr<T>(const_cast<T*>(found));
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
    Settle();
    const Slot position = m_items.upper_bound(*candidate);
    if (position != m_items.begin() && (*std::prev(position))->HasEqualValues(candidate.Get()))
        return *std::prev(position);
    if (position != m_items.end() && (*position)->HasEqualValues(candidate.Get()))
        return *position;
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
    Settle();
    const Slot position = m_items.upper_bound(*candidate);
    for (const bool before : {true, false}) {
        if (before ? position == m_items.begin() : position == m_items.end())
            continue;
        const RCPtr<T>& neighbour = before ? *std::prev(position) : *position;
        if (IsAutomaticName(neighbour->GetName()) && neighbour->HasEqualValues(candidate.Get())) {
            m_names.emplace(name, neighbour.Get());
            RemoveName(*neighbour);
            neighbour->SetName(name);
            return neighbour;
        }
    }
    return Insert(position, candidate);
}

template <class T>
void InternRegistry<T>::InsertInOrder(const RCPtr<T>& item) {
    AssertUIThread();
    if (!item)
        return;
    Settle();
    Insert(m_items.upper_bound(*item), item);
}

template <class T>
void InternRegistry<T>::Rename(T& item, const WString& name) requires AutomaticallyNamed<T> {
    AssertUIThread();
    LInterned<T>& counted = Counted(item);
    if (!counted.m_registered) {
        item.SetName(name);
        return;
    }
    // The entry keeps the registry's reference (and its count) while it is
    // out of the set.
    Settle();
    m_names.emplace(name, &item);
    RemoveName(item);
    auto node = m_items.extract(counted.m_registrySlot);
    item.SetName(name);
    counted.m_registrySlot = m_items.insert(std::move(node));
    Changed();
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
    Settle();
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
    LInterned<T>& counted = Counted(item);
    if (counted.m_registered) {
        RemoveName(item);
        RemoveHash(item);
        RCPtr<T> registryReference;
        if (const uint32_t index = counted.m_pendingIndex; index != LInterned<T>::kPlaced) {
            registryReference = std::move(m_pending[index]);
            if (index + 1 < m_pending.size()) {
                m_pending[index] = std::move(m_pending.back());
                Counted(*m_pending[index]).m_pendingIndex = index;
            }
            m_pending.pop_back();
            counted.m_pendingIndex = LInterned<T>::kPlaced;
        } else {
            registryReference = std::move(m_items.extract(counted.m_registrySlot).value());
        }
        counted.m_registered = false;
        Changed();
        counted.UncountRegistryReference();
        // The caller's reference keeps the item alive past this release.
    }
    return (item.GetSelfHeldCount() == 0 && item.GetRefCount() == 1) ? S_OK : E_FAIL;
}

template <class T>
void InternRegistry<T>::Append(T* item) {
    static_assert(!SortedIntern<T>, "a sorted registry places its items by their values");
    RCPtr<T> local(item);
    LInterned<T>& counted = Counted(*item);
    counted.m_registryOrder = ++m_appended;
    try {
        counted.m_registrySlot = m_items.emplace_hint(m_items.end(), local);
    } catch (const std::bad_alloc&) {
        // Nothing may release an object still being constructed: its maker
        // gets the failure instead.
        local.Detach();
        TQ_THROW_BAD_ALLOC();
    }
    counted.m_registered = true;
    Changed();
    // Two references now, none self-held: dropping the local one cannot start
    // the release of the registry's.
    local = nullptr;
    counted.CountRegistryReference();
}

template <class T>
RCPtr<T> InternRegistry<T>::Insert(Slot hint, const RCPtr<T>& candidate) {
    // Should there be no room, the item lives on unregistered, as long as its
    // holders keep it.
    try {
        AddName(*candidate);
    } catch (const std::bad_alloc&) {
        return candidate;
    }
    try {
        AddHash(*candidate);
    } catch (const std::bad_alloc&) {
        RemoveName(*candidate);
        return candidate;
    }
    LInterned<T>& counted = Counted(*candidate);
    try {
        counted.m_registrySlot = m_items.insert(hint, candidate);
    } catch (const std::bad_alloc&) {
        RemoveName(*candidate);
        RemoveHash(*candidate);
        return candidate;
    }
    counted.m_registered = true;
    Changed();
    counted.CountRegistryReference();
    return candidate;
}

} // namespace TQ
