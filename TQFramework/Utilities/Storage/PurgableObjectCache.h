// A fixed-capacity cache of counted objects T keyed by objects of type
// KeyObject, whose id HandleOf gives. Full caches reuse an empty slot first,
// else the least recently acquired one; a purge empties every slot not
// acquired since the previous purge. Ids should carry a generation (see the
// handle types) so that an object made at a freed address never meets the
// old object's entry. Owned by one renderer; used on its thread only, no lock.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/HashedList.h"
#include "TQFramework/Utilities/Storage/PurgableCacheEntry.h"

#include <cstdint>
#include <memory>

namespace TQ {

// Ids drawn from a counter (GraphicsHandle, font ids) differ in their low
// bits, so by default those choose the bucket.
template <class T, class KeyObject, class Id, Id (*HandleOf)(const KeyObject&), uint32_t Bits = 8,
          class Bucket = GetBits<Bits, 0, Id>>
class PurgableObjectCache {
public:
    using Entry = PurgableCacheEntry<T, Id>;

    // A cache of capacity empty slots (at least one).
    explicit PurgableObjectCache(int32_t capacity);
    PurgableObjectCache(const PurgableObjectCache&) = delete;
    PurgableObjectCache& operator=(const PurgableObjectCache&) = delete;
    virtual ~PurgableObjectCache();

    // The slot of key's object, counted as a use. The caller finds the cached
    // object there or, when it is null, makes the object and stores it. With
    // discard, a cached object is dropped first (the caller builds anew).
    RCPtr<T>& Acquire(const KeyObject& key, bool discard);
    // Empties the slot listed under id: 0, or 1 when no slot is. The slot
    // stays listed and is the first one reused.
    int32_t Discard(const Id& id);
    // Empties every slot not acquired since the previous purge.
    void Purge();

    int32_t GetCapacity() const { return m_capacity; }
    // Slots listed so far (they stay listed for the cache's life).
    int32_t GetListedCount() const { return m_index.GetCount(); }
    uint32_t GetTick() const { return m_tick; }
    // The slot listed under id, or null.
    const Entry* FindEntry(const Id& id) const;
    // Starts the acquisition counter (and the purge mark) at tick: lets a
    // test cross the counter's wrap without four billion acquisitions.
    void StartTickAt(uint32_t tick) {
        m_tick = tick;
        m_purgeMark = tick;
    }

    static Id GetEntryID(Entry* const& entry) { return entry->key; }

private:
    Entry* TakeSlotForNewKey();

    int32_t m_capacity;
    uint32_t m_tick = 0;
    uint32_t m_purgeMark = 0;
    std::unique_ptr<Entry[]> m_slots;
    HashedList<Entry*, Id, &GetEntryID, Bits, Bucket> m_index;
};

// True when more than interval milliseconds have passed from last to now on
// a 32-bit millisecond clock, also across its wrap (renderers purge their
// caches when this says so, every 300,000 ms at the earliest).
constexpr bool IsPurgeDue(uint32_t nowMs, uint32_t lastPurgeMs, uint32_t intervalMs) {
    return nowMs - lastPurgeMs > intervalMs;
}

// ---------------------------------------------------------------------------

template <class T, class KeyObject, class Id, Id (*HandleOf)(const KeyObject&), uint32_t Bits, class Bucket>
PurgableObjectCache<T, KeyObject, Id, HandleOf, Bits, Bucket>::PurgableObjectCache(int32_t capacity)
    : m_capacity(capacity > 0 ? capacity : 1), m_slots(new Entry[static_cast<size_t>(m_capacity)]) {}

template <class T, class KeyObject, class Id, Id (*HandleOf)(const KeyObject&), uint32_t Bits, class Bucket>
PurgableObjectCache<T, KeyObject, Id, HandleOf, Bits, Bucket>::~PurgableObjectCache() {
    m_index.RemoveAll();
}

template <class T, class KeyObject, class Id, Id (*HandleOf)(const KeyObject&), uint32_t Bits, class Bucket>
auto PurgableObjectCache<T, KeyObject, Id, HandleOf, Bits, Bucket>::FindEntry(const Id& id) const
    -> const Entry* {
    Entry* const* found = m_index.Find(id);
    return found ? *found : nullptr;
}

template <class T, class KeyObject, class Id, Id (*HandleOf)(const KeyObject&), uint32_t Bits, class Bucket>
auto PurgableObjectCache<T, KeyObject, Id, HandleOf, Bits, Bucket>::TakeSlotForNewKey() -> Entry* {
    const int32_t listed = m_index.GetCount();
    if (listed < m_capacity) {
        // Slots are listed in array order and never unlisted.
        Entry* slot = &m_slots[static_cast<size_t>(listed)];
        slot->Clear();
        return slot;
    }
    Entry* victim = &m_slots[0];
    uint32_t bestAge = 0;
    uint32_t bestUseCount = UINT32_MAX;
    for (int32_t i = 0; i < m_capacity; ++i) {
        Entry* slot = &m_slots[static_cast<size_t>(i)];
        if (slot->IsEmpty()) {
            victim = slot;
            break;
        }
        const uint32_t age = m_tick - slot->lastUse;
        if (age > bestAge || (age == bestAge && slot->useCount < bestUseCount)) {
            victim = slot;
            bestAge = age;
            bestUseCount = slot->useCount;
        }
    }
    m_index.Remove(victim->key);
    victim->Clear();
    return victim;
}

template <class T, class KeyObject, class Id, Id (*HandleOf)(const KeyObject&), uint32_t Bits, class Bucket>
RCPtr<T>& PurgableObjectCache<T, KeyObject, Id, HandleOf, Bits, Bucket>::Acquire(const KeyObject& key,
                                                                                 bool discard) {
    const Id id = HandleOf(key);
    Entry* slot = nullptr;
    if (Entry** found = m_index.Find(id)) {
        slot = *found;
        if (discard)
            slot->Clear();
    } else {
        slot = TakeSlotForNewKey();
        slot->key = id;
        m_index.Add(slot);
    }
    if (slot->useCount != UINT32_MAX)
        ++slot->useCount;
    slot->lastUse = ++m_tick;
    return slot->object;
}

template <class T, class KeyObject, class Id, Id (*HandleOf)(const KeyObject&), uint32_t Bits, class Bucket>
int32_t PurgableObjectCache<T, KeyObject, Id, HandleOf, Bits, Bucket>::Discard(const Id& id) {
    Entry** found = m_index.Find(id);
    if (!found)
        return 1;
    (*found)->Clear();
    return 0;
}

template <class T, class KeyObject, class Id, Id (*HandleOf)(const KeyObject&), uint32_t Bits, class Bucket>
void PurgableObjectCache<T, KeyObject, Id, HandleOf, Bits, Bucket>::Purge() {
    for (int32_t i = 0; i < m_capacity; ++i) {
        Entry& slot = m_slots[static_cast<size_t>(i)];
        if (static_cast<int32_t>(slot.lastUse - m_purgeMark) < 0)
            slot.Clear();
    }
    m_purgeMark = m_tick;
}

} // namespace TQ
