/*
 * Exercises an object cache of fixed capacity, the check whether a purge is due, and a hashed list
 * with buckets. Acquire hands out a reference to the slot of a key, which the caller fills when it
 * is empty, and stamps the entry with an advancing tick. Those stamps decide which entry a full
 * cache evicts and which slots Purge empties. The tests read stamps and use counts back through
 * FindEntry, which does not advance the tick.
 */
#include "TQFramework/Utilities/Storage/HashedList.h"
#include "TQFramework/Utilities/Storage/PurgableObjectCache.h"

#include <atomic>
#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace {

using TQ::RCPtr;

struct Cached : TQ::LRefCountedObject {
    explicit Cached(int v) : value(v) {}
    int value;
};

// The cache takes this function as a template argument to turn a key into its handle. Here a key
// is its own handle.
int IdOf(const int& key) {
    return key;
}

using IntCache = TQ::PurgableObjectCache<Cached, int, int, &IdOf, 8, TQ::GetBits<8, 4, int>>;

// Acquires key and, when the slot is empty, stores a new object made for it.
// Answers whether the object was cached already.
bool Use(IntCache& cache, int key) {
    // The slot must be bound as a reference: the assignment below then stores into the cache,
    // while a copy would leave the cached slot empty.
    RCPtr<Cached>& slot = cache.Acquire(key, false);
    if (slot)
        return true;
    slot = RCPtr<Cached>(new Cached(key));
    return false;
}

TEST(PurgableObjectCache, FullCacheEvictsTheLeastRecentlyAcquiredKey) {
    IntCache cache(16);
    for (int key = 0; key < 16; ++key)
        EXPECT_FALSE(Use(cache, key * 16));
    // Acquiring every key but 0 again leaves key 0 the oldest and, since this loop starts at 16,
    // makes key 16 the next oldest.
    for (int key = 1; key < 16; ++key)
        EXPECT_TRUE(Use(cache, key * 16)) << key;

    EXPECT_FALSE(Use(cache, 1000)); // evicts key 0, the oldest
    EXPECT_EQ(cache.FindEntry(0), nullptr);
    EXPECT_EQ(cache.GetListedCount(), 16);

    EXPECT_FALSE(Use(cache, 0)); // comes back, evicting key 16
    EXPECT_EQ(cache.FindEntry(16), nullptr);
    EXPECT_NE(cache.FindEntry(32), nullptr);
}

TEST(PurgableObjectCache, EveryAcquisitionAdvancesTheTickSoRecencyBeatsUseCount) {
    IntCache cache(3);
    for (int i = 0; i < 10; ++i)
        Use(cache, 1); // many uses, but all early
    Use(cache, 2);
    Use(cache, 3);
    std::vector<uint32_t> stamps;
    for (int key : {1, 2, 3})
        stamps.push_back(cache.FindEntry(key)->lastUse);
    // The ten uses of key 1 leave its stamp at 10, and keys 2 and 3 get 11 and 12.
    EXPECT_LT(stamps[0], stamps[1]);
    EXPECT_LT(stamps[1], stamps[2]);
    EXPECT_EQ(cache.FindEntry(1)->useCount, 10u);
    EXPECT_EQ(cache.GetTick(), 12u);

    // The cache is full, so one key must go. Choosing by use count would drop key 2 with its
    // single use, but the older stamp of key 1 decides.
    Use(cache, 4);
    EXPECT_EQ(cache.FindEntry(1), nullptr);
    EXPECT_NE(cache.FindEntry(2), nullptr);
}

TEST(PurgableObjectCache, AcquireWithDiscardGivesTheSameSlotEmpty) {
    IntCache cache(4);
    Use(cache, 7);
    // A second owner keeps the object alive after the discard, so that its reference count can
    // still be read.
    RCPtr<Cached> held = cache.Acquire(7, false);
    ASSERT_TRUE(held);
    RCPtr<Cached>& slot = cache.Acquire(7, true);
    EXPECT_FALSE(slot);
    EXPECT_EQ(held->GetRefCount(), 1); // the cache let go of its reference
    EXPECT_EQ(&slot, &cache.Acquire(7, false));
}

TEST(PurgableObjectCache, DiscardAnswersWhetherTheKeyWasListed) {
    IntCache cache(4);
    Use(cache, 7);
    // Zero means that the key was listed and one that it was not, so the answer must not be read
    // as a bool.
    EXPECT_EQ(cache.Discard(8), 1);
    EXPECT_EQ(cache.GetListedCount(), 1);
    EXPECT_FALSE(cache.FindEntry(7)->IsEmpty());

    RCPtr<Cached>* before = &cache.Acquire(7, false);
    EXPECT_EQ(cache.Discard(7), 0);
    const IntCache::Entry* entry = cache.FindEntry(7);
    ASSERT_NE(entry, nullptr); // still listed
    EXPECT_TRUE(entry->IsEmpty());
    EXPECT_EQ(entry->useCount, 0u);
    EXPECT_EQ(entry->lastUse, 0u);
    // The entry stayed listed, so acquiring the key again finds the same slot instead of taking a
    // new one.
    EXPECT_EQ(&cache.Acquire(7, false), before);
}

TEST(PurgableObjectCache, PurgeEmptiesUnusedSlotsWhichAreReusedFirst) {
    IntCache cache(4);
    for (int key : {1, 2, 3, 4})
        Use(cache, key);
    cache.Purge(); // the first purge keeps everything: the mark started at 0
    for (int key : {1, 2, 3, 4})
        EXPECT_FALSE(cache.FindEntry(key)->IsEmpty()) << key;

    // Keys 2 and 4 get the new stamps 5 and 6, while 1 and 3 keep theirs from before the first
    // purge. The second purge empties just those two.
    Use(cache, 2);
    Use(cache, 4);
    cache.Purge();
    EXPECT_TRUE(cache.FindEntry(1)->IsEmpty());
    EXPECT_FALSE(cache.FindEntry(2)->IsEmpty());
    EXPECT_TRUE(cache.FindEntry(3)->IsEmpty());
    EXPECT_FALSE(cache.FindEntry(4)->IsEmpty());
    // A purged slot gives up its object but stays listed and still counts.
    EXPECT_EQ(cache.GetListedCount(), 4);

    // Key 2 is the least recently used of the living slots, but the empty
    // slot of key 1 goes first, then that of key 3.
    Use(cache, 5);
    EXPECT_EQ(cache.FindEntry(1), nullptr);
    Use(cache, 6);
    EXPECT_EQ(cache.FindEntry(3), nullptr);
    EXPECT_TRUE(Use(cache, 2));
    EXPECT_TRUE(Use(cache, 4));
}

TEST(PurgableObjectCache, AgesAndPurgesHoldAcrossTheTickWrap) {
    IntCache cache(4);
    // Starts two ticks below the wrap, so the second stamp is already 0. A stamp of 0 therefore
    // does not mark an empty slot.
    cache.StartTickAt(0xFFFFFFFEu);
    for (int key : {1, 2, 3, 4}) // stamps 0xFFFFFFFF, 0, 1, 2
        Use(cache, key);
    EXPECT_EQ(cache.FindEntry(1)->lastUse, 0xFFFFFFFFu);
    EXPECT_EQ(cache.FindEntry(2)->lastUse, 0u);
    EXPECT_FALSE(cache.FindEntry(2)->IsEmpty());
    // Ages are differences modulo 2^32. At tick 2 the age of key 1 is 2 - 0xFFFFFFFF = 3, against
    // 2 for key 2, so key 1 goes although its stamp is the largest number.
    Use(cache, 5);
    EXPECT_EQ(cache.FindEntry(1), nullptr); // the oldest, though its stamp is the largest

    cache.Purge(); // mark before the wrap: everything used since survives
    for (int key : {2, 3, 4, 5})
        EXPECT_FALSE(cache.FindEntry(key)->IsEmpty()) << key;
    Use(cache, 3);
    cache.Purge();
    EXPECT_TRUE(cache.FindEntry(2)->IsEmpty());
    EXPECT_FALSE(cache.FindEntry(3)->IsEmpty());
}

TEST(PurgableObjectCache, DestructionReleasesTheCachedObjects) {
    RCPtr<Cached> held(new Cached(1));
    {
        // The cache ends with this inner scope while held lives on, so the drop from 2 references
        // to 1 can be seen.
        IntCache cache(2);
        cache.Acquire(1, false) = held;
        EXPECT_EQ(held->GetRefCount(), 2);
    }
    EXPECT_EQ(held->GetRefCount(), 1);
}

// Key objects whose handles come from a counter, as the graphics objects'
// handles do: a new object at a recycled address gets a new handle.
struct Figure {
    // The counter starts at 1, so 0 is not handed out at first, and being atomic it gives
    // different threads different handles.
    static uintptr_t NextHandle() {
        static std::atomic<uintptr_t> next{1};
        return next++;
    }
    // Runs for each newly constructed Figure. A copy would take over the handle of its source and
    // so share its cache entry.
    uintptr_t handle = NextHandle();
};

uintptr_t HandleOf(const Figure& figure) {
    return figure.handle;
}

TEST(PurgableObjectCache, AnObjectAtARecycledAddressMissesTheOldEntry) {
    TQ::PurgableObjectCache<Cached, Figure, uintptr_t, &HandleOf> cache(8);
    // Placement into one buffer forces the address to repeat, which the heap would not promise.
    // The destructors must then be called by hand.
    alignas(Figure) unsigned char storage[sizeof(Figure)];
    Figure* first = new (storage) Figure;
    cache.Acquire(*first, false) = RCPtr<Cached>(new Cached(1));
    EXPECT_TRUE(cache.Acquire(*first, false));
    first->~Figure();

    Figure* second = new (storage) Figure; // same address
    // A cache keyed by address would hand out the object made for the first figure here.
    EXPECT_FALSE(cache.Acquire(*second, false));
    second->~Figure();
}

TEST(PurgeTiming, IsDueOnlyAfterTheIntervalAlsoAcrossTheClockWrap) {
    // The elapsed time is an unsigned difference and must exceed the interval. Across the wrap,
    // 0x00010000 - 0xFFFF0000 is 0x20000, or 131072, and not due, while 0x00050000 - 0xFFFF0000 is
    // 0x60000, or 393216, and due.
    struct Case {
        uint32_t now, last;
        bool due;
    } cases[] = {
        {300000, 0, false},
        {300001, 0, true},
        {0x00010000u, 0xFFFF0000u, false},
        {0x00050000u, 0xFFFF0000u, true},
        {5, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQ::IsPurgeDue(c.now, c.last, 300000), c.due) << c.now << " " << c.last;
}

// Hashed list -------------------------------------------------------------

struct Glyph {
    long code;
    int advance;
};

long CodeOf(const Glyph& glyph) {
    return glyph.code;
}

using GlyphList = TQ::HashedList<Glyph, long, &CodeOf, 8, TQ::GetBits<8, 0, long>>;

TEST(HashedList, AddOfAPresentKeyReplacesTheValueAndKeepsTheCount) {
    GlyphList list;
    EXPECT_TRUE(list.Add({65, 7}));
    // 65 is 0x41 and 321 is 0x141, so the low eight bits agree and the list must compare whole
    // keys to keep the two apart.
    EXPECT_TRUE(list.Add({65 + 256, 9})); // same bucket
    EXPECT_FALSE(list.Add({65, 8}));
    EXPECT_EQ(list.GetCount(), 2);
    ASSERT_NE(list.Find(65), nullptr);
    EXPECT_EQ(list.Find(65)->advance, 8);
    EXPECT_EQ(list.Find(65 + 256)->advance, 9);
}

TEST(HashedList, FindGivesTheDefaultAndRemoveFalseForAbsentKeys) {
    GlyphList list;
    Glyph fallback{0, -1};
    // Find returns the caller's own pointer for an absent key, so the fallback must outlive the
    // use of the result.
    EXPECT_EQ(list.Find(66, &fallback), &fallback);
    EXPECT_FALSE(list.Remove(66));
    list.Add({66, 1});
    // 578 is 0x242 and shares bucket 0x42 with 66. Removing 66 must leave the rest of that bucket
    // reachable.
    list.Add({66 + 512, 2});
    EXPECT_TRUE(list.Remove(66));
    EXPECT_FALSE(list.Remove(66));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Find(66 + 512)->advance, 2);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Find(66 + 512), nullptr);
}

TEST(HashedList, BucketBitsComeFromTheShiftedKey) {
    // 0x1230 shifted right by 4 is 0x123, whose low eight bits are 0x23. The extra parentheses
    // keep the macro from splitting its arguments at the commas of the template list.
    EXPECT_EQ((TQ::GetBits<8, 4, int>::Get(0x1230)), 0x23u);
    EXPECT_EQ((TQ::GetBits<8, 0, long>::Get(0x1FF)), 0xFFu);
    // Masking keeps even a negative key within 0 to 255, so it cannot index outside the buckets.
    EXPECT_EQ((TQ::GetBits<8, 0, long>::Get(-1)), 0xFFu);
}

} // namespace
