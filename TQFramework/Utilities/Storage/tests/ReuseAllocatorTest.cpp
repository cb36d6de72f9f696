/*
 * Tests a pool that hands out fixed-size cells and keeps released ones for reuse, first directly
 * on raw cells and then through classes that inherit their allocation from it. Cell counts, free
 * counts and table capacities show whether a request was served from the free list, by a new cell
 * or from outside the pool. Requests of another size must leave these numbers alone. The pool
 * deals in storage only, so constructors and destructors remain the caller's business. Tests on
 * the class pools compare against numbers read beforehand, because such a pool outlives a single
 * test.
 */
#include "TQFramework/Utilities/Storage/ReuseAllocator.h"

#include "TQFramework/ObjectBase/RCPtr.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace StorageTest {

// A pooled record as the event and MIDI records use the pool.
class Record : public virtual TQ::LRefCountedObject,
               public TQ::PooledObject<Record, 4, TQ::PoolLocking::SingleThread> {
public:
    // The throw happens after the cell has been allocated and the bases built, which is the case
    // where the language itself must hand the storage back through the class's operator delete.
    explicit Record(int value = 0, bool fail = false) : value(value) {
        if (fail)
            throw std::runtime_error("construction failed");
    }
    int value;
};

// Larger than its pooled base: served by the C heap.
class BigRecord : public Record {
public:
    // Makes the object larger than Record, so the size passed to the inherited operator new no
    // longer matches the pool's cell size.
    char extra[96] = {};
};

class SharedRecord : public virtual TQ::LRefCountedObject,
                     public TQ::PooledObject<SharedRecord, 16, TQ::PoolLocking::Locked> {};

} // namespace StorageTest

namespace TQ {
namespace {

using StorageTest::BigRecord;
using StorageTest::Record;
using StorageTest::SharedRecord;

// Two 64-bit fields, 16 bytes, which leaves room for a thread's mark in the concurrent test.
struct Cell {
    uint64_t a, b;
};
using Pool = ReuseAllocator<Cell, 4>;

// Requests exactly the cell size, since other sizes do not come from the pool.
void* Take(Pool& pool) {
    return pool.Allocate(sizeof(Cell));
}

TEST(ReuseAllocatorTest, ReleasedCellsAreReusedLastFirst) {
    Pool pool(false);
    EXPECT_FALSE(pool.IsThreadSafe());
    void* first = Take(pool);
    EXPECT_EQ(pool.GetCellCount(), 1u);
    pool.Free(first);
    EXPECT_EQ(Take(pool), first);
    EXPECT_EQ(pool.GetCellCount(), 1u);

    void* a = first;
    void* b = Take(pool);
    void* c = Take(pool);
    pool.Free(a);
    pool.Free(c);
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    // A null expected pointer stands for a cell that is none of a, b and c.
    struct Row {
        void* expected;
        uint32_t cells;
    } rows[] = {{c, 3}, {a, 3}, {nullptr, 4}};
    // The rows depend on each other. c was freed last and comes back first, then a; with the free
    // list empty, the third request must create cell number 4.
    for (size_t i = 0; i < std::size(rows); ++i) {
        void* got = Take(pool);
        if (rows[i].expected)
            EXPECT_EQ(got, rows[i].expected) << "row " << i;
        else
            EXPECT_TRUE(got != a && got != b && got != c) << "row " << i;
        EXPECT_EQ(pool.GetCellCount(), rows[i].cells) << "row " << i;
    }
    EXPECT_EQ(pool.GetFreeCount(), 0u);
}

TEST(ReuseAllocatorTest, TablesGrowInStepsAndNeverLoseCells) {
    Pool pool(false);
    EXPECT_EQ(pool.GetSlotCapacity(), 4u);
    EXPECT_EQ(pool.GetFreeCapacity(), 4u);
    std::vector<void*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(Take(pool));
    // The table starts with 4 slots and grows by a step of 4, so the fifth cell takes it to 8.
    EXPECT_EQ(pool.GetSlotCapacity(), 8u);
    for (void* p : cells)
        pool.Free(p);
    EXPECT_EQ(pool.GetCellCount(), 5u);
    EXPECT_EQ(pool.GetFreeCount(), 5u);
    // Every cell is suitably aligned storage.
    for (void* p : cells)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
}

TEST(ReuseAllocatorTest, FreeListShrinksOnlyPastItsSlack) {
    Pool pool(false);
    std::vector<void*> cells;
    for (int i = 0; i < 2000; ++i)
        cells.push_back(Take(pool));
    for (void* p : cells)
        pool.Free(p);
    EXPECT_EQ(pool.GetFreeCount(), 2000u);
    EXPECT_EQ(pool.GetFreeCapacity(), 2000u);
    // Rows run downwards because each continues from the free count the previous one left. The
    // capacity stays 2000 while 400 entries remain; taking one more, to 399, cuts it to 400, and
    // there it stays down to zero.
    struct Row {
        uint32_t remaining, capacity;
    } rows[] = {{1000, 2000}, {400, 2000}, {399, 400}, {0, 400}};
    for (const auto& row : rows) {
        while (pool.GetFreeCount() > row.remaining)
            Take(pool);
        EXPECT_EQ(pool.GetFreeCapacity(), row.capacity) << "remaining " << row.remaining;
    }
    // Only the list of free entries shrank. The cells themselves still belong to the pool, which
    // also frees those taken and not returned here.
    EXPECT_EQ(pool.GetCellCount(), 2000u);
}

TEST(ReuseAllocatorTest, SecondFreeOfOneCellIsIgnored) {
    Pool pool(false);
    void* p = Take(pool);
    pool.Free(p);
    // If the second call were recorded, the free count would be 2 and the two requests below would
    // give the same cell to two owners. A null pointer is ignored as well.
    pool.Free(p);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_EQ(Take(pool), p);
    EXPECT_NE(Take(pool), p);
}

TEST(ReuseAllocatorTest, OtherSizesBypassThePool) {
    Pool pool(false);
    // 56 bytes against a cell of 16. Filling the whole block shows that it really has the
    // requested size and not just that of a cell.
    void* big = pool.Allocate(sizeof(Cell) + 40);
    std::memset(big, 0xAB, sizeof(Cell) + 40);
    EXPECT_EQ(pool.GetCellCount(), 0u);
    // Free receives no size, so it has to recognise by itself that the block is not one of its
    // cells. Putting it on the free list would show up as a free count of 1.
    pool.Free(big);
    EXPECT_EQ(pool.GetCellCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
}

// Counts destructor calls in a static member shared by all instances, so a test has to reset it
// before the part it measures.
struct Counted {
    ~Counted() { ++destroyed; }
    uint64_t payload[2] = {};
    static inline int destroyed = 0;
};

// Destroying a pool frees its cells, also those still in use, without
// running the destructor of what lives in them. That the cells are freed can
// only fail under the sanitizer build, whose leak checker sees a cell left
// behind; that no destructor runs is checked here.
TEST(ReuseAllocatorTest, DestroyingThePoolFreesCellsInUseWithoutDestroyingThem) {
    auto* pool = new ReuseAllocator<Counted, 4>(true);
    for (int i = 0; i < 3; ++i)
        new (pool->Allocate(sizeof(Counted))) Counted();
    // The fourth cell goes back to the pool, so that at destruction the pool holds both cells in
    // use and a released one.
    auto* released = new (pool->Allocate(sizeof(Counted))) Counted();
    released->~Counted();
    pool->Free(released);
    // The explicit destructor call above has already counted 1.
    Counted::destroyed = 0;
    delete pool;
    EXPECT_EQ(Counted::destroyed, 0) << "the pool frees storage only";
}

TEST(ReuseAllocatorTest, LockedPoolNeverHandsOutACellTwice) {
    ReuseAllocator<Cell, 16> pool(true);
    EXPECT_TRUE(pool.IsThreadSafe());
    constexpr int kThreads = 2;
    constexpr int kRounds = 20000;
    std::atomic<bool> clash{false};
    // Each thread marks the cells it holds with its own id and checks the marks before returning
    // them. If both threads were given one cell at the same time, the later mark would overwrite
    // the earlier and the first holder would notice.
    auto worker = [&](uint64_t id) {
        std::vector<Cell*> held;
        for (int round = 0; round < kRounds; ++round) {
            Cell* cell = static_cast<Cell*>(pool.Allocate(sizeof(Cell)));
            cell->a = id;
            cell->b = uint64_t(round);
            held.push_back(cell);
            // The second condition returns what is left in the last round, so that no cell is
            // still out when the free count is compared with the cell count.
            if (held.size() == 8 || round == kRounds - 1) {
                for (Cell* h : held) {
                    if (h->a != id)
                        clash = true;
                    // Freed only after its mark has been checked; from here on the other thread
                    // may receive the cell and write its own id into it.
                    pool.Free(h);
                }
                held.clear();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(worker, uint64_t(t + 1));
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(clash);
    // Every index is on the free list once: taking them all yields distinct cells.
    const uint32_t cells = pool.GetCellCount();
    EXPECT_EQ(pool.GetFreeCount(), cells);
    std::set<void*> distinct;
    for (uint32_t i = 0; i < cells; ++i)
        distinct.insert(pool.Allocate(sizeof(Cell)));
    EXPECT_EQ(distinct.size(), cells);
    EXPECT_EQ(pool.GetCellCount(), cells);
}

TEST(ReuseAllocatorTest, PooledRecordsComeFromTheirClassPool) {
    auto& pool = Record::GetPool();
    EXPECT_FALSE(pool.IsThreadSafe());
    EXPECT_TRUE(SharedRecord::GetPool().IsThreadSafe());

    const Record* address = nullptr;
    {
        RCPtr<Record> record(new Record(5));
        // Kept only to compare addresses. The record is destroyed at the end of this block and its
        // cell becomes the most recently freed one, which the next allocation must return.
        address = record.Get();
    }
    const uint32_t cells = pool.GetCellCount();
    const uint32_t free = pool.GetFreeCount();
    RCPtr<Record> again(new Record(6));
    EXPECT_EQ(again.Get(), address);
    EXPECT_EQ(pool.GetCellCount(), cells);
    EXPECT_EQ(pool.GetFreeCount(), free - 1);

    // A constructor that throws gives its cell back.
    { RCPtr<Record> spare(new Record(1)); }
    // The spare record guarantees at least one free cell, so the failing construction takes that
    // cell and returns it, leaving both counts as they were.
    const uint32_t freeBefore = pool.GetFreeCount();
    EXPECT_THROW(RCPtr<Record>(new Record(0, true)), std::runtime_error);
    EXPECT_EQ(pool.GetFreeCount(), freeBefore);
    // With free at 1, the record held by "again" used up the last free cell and the spare one
    // needed a new cell, hence one more. With a larger free count the spare one reused a cell.
    EXPECT_EQ(pool.GetCellCount(), cells + (free > 1 ? 0 : 1));
}

TEST(ReuseAllocatorTest, LargerDerivedRecordBypassesThePool) {
    auto& pool = Record::GetPool();
    const uint32_t cells = pool.GetCellCount();
    const uint32_t free = pool.GetFreeCount();
    {
        RCPtr<Record> big(new BigRecord());
        // A static_cast is possible because Record is an ordinary base of BigRecord; only
        // LRefCountedObject is a virtual one. Writing all of the extra bytes shows that the block
        // was allocated for the larger class.
        std::memset(static_cast<BigRecord*>(big.Get())->extra, 1, sizeof BigRecord::extra);
        EXPECT_EQ(pool.GetCellCount(), cells);
        EXPECT_EQ(pool.GetFreeCount(), free);
    }
    EXPECT_EQ(pool.GetCellCount(), cells);
    EXPECT_EQ(pool.GetFreeCount(), free);
}

} // namespace
} // namespace TQ
