// Per-class pools of storage cells for small records made and dropped often:
// a released cell is handed out again (last released, first reused); cells go
// back to the heap only with the pool. Thread-safe pools take a FastLock around
// their table work, others serve one thread. Classes join by PooledObject.
#pragma once

#include "TQFramework/Utilities/Storage/ArrayBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace TQ {

class FastLock;

// The lock of a thread-safe pool, kept out of this header.
struct ReuseAllocatorLock {
    static FastLock* Create();
    static void Destroy(FastLock* lock);
    static void Acquire(FastLock* lock);
    static void Release(FastLock* lock);
};

// T: the pooled class; N: the growth step of the two tables, in entries (not
// a number of objects made at once; the pool has no limit).
template <class T, uint32_t N>
class ReuseAllocator {
    // Storage handed out is aligned as plain operator new aligns it.
    static constexpr size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    static_assert(alignof(T) <= kAlign, "over-aligned classes cannot be pooled");

public:
    // A cell: its index in the slot table, then the storage of one T.
    struct Buf {
        uint32_t index;
        alignas(kAlign) unsigned char storage[sizeof(T)];
    };
    // Index word of a block served by the C heap (an object of a larger
    // derived class); no cell has it.
    static constexpr uint32_t kHeapBlock = 0xFFFFFFFFu;
    // Set in the index word while a cell is free, so a second Free of the
    // same storage is recognised and ignored.
    static constexpr uint32_t kFreeMark = 0x80000000u;

    explicit ReuseAllocator(bool threadSafe);
    ReuseAllocator(const ReuseAllocator&) = delete;
    ReuseAllocator& operator=(const ReuseAllocator&) = delete;
    // Frees every cell, in use or not, without running any destructor.
    virtual ~ReuseAllocator();

    // Storage for one T (the last released cell, else a new one). Any other
    // size is served by the C heap and leaves the pool untouched. Throws
    // bad_alloc, leaving the pool unchanged, when the heap is exhausted.
    void* Allocate(size_t size);
    // Gives back storage that Allocate handed out; null is ignored.
    void Free(void* p) noexcept;

    bool IsThreadSafe() const { return m_lock != nullptr; }
    uint32_t GetCellCount() const { return m_slots.GetCount(); }
    uint32_t GetFreeCount() const { return m_free.GetCount(); }
    // Entries the tables' storage holds.
    uint32_t GetSlotCapacity() const { return m_slots.GetCapacityCount(); }
    uint32_t GetFreeCapacity() const { return m_free.GetCapacityCount(); }

private:
    class Hold {
    public:
        explicit Hold(FastLock* lock) : m_lock(lock) {
            if (m_lock)
                ReuseAllocatorLock::Acquire(m_lock);
        }
        ~Hold() {
            if (m_lock)
                ReuseAllocatorLock::Release(m_lock);
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        FastLock* m_lock;
    };

    static Buf* CellOf(void* p) {
        return reinterpret_cast<Buf*>(static_cast<unsigned char*>(p) - offsetof(Buf, storage));
    }

    ArrayBuffer<Buf*, N, 1600> m_slots;
    ArrayBuffer<uint32_t, N, 1600> m_free;
    FastLock* m_lock = nullptr;
};

// Whether a class's pool takes a lock.
enum class PoolLocking : bool {
    // Records are made and released on one thread (the user-interface thread).
    SingleThread = false,
    // Records are made and released on any thread.
    Locked = true,
};

// Base of a pooled class T: routes T's class-level new and delete to T's
// pool. Objects of larger derived classes pass through to the C heap.
template <class T, uint32_t N, PoolLocking Locking>
class PooledObject {
public:
    using Pool = ReuseAllocator<T, N>;

    // Never destroyed: a record released during shutdown, from the destructor
    // of some static object, still finds its pool.
    static Pool& GetPool() {
        static Pool* const pool = new Pool(Locking == PoolLocking::Locked);
        return *pool;
    }

    static void* operator new(std::size_t size) { return GetPool().Allocate(size); }
    static void operator delete(void* p) noexcept { GetPool().Free(p); }
    // Placement forms stay available beside the class-level ones.
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}
};

// ---------------------------------------------------------------------------

template <class T, uint32_t N>
ReuseAllocator<T, N>::ReuseAllocator(bool threadSafe) {
    // Room for N entries in each table from the start.
    m_slots.SetCount(1);
    m_slots.SetCount(0);
    m_free.SetCount(1);
    m_free.SetCount(0);
    if (threadSafe)
        m_lock = ReuseAllocatorLock::Create();
}

template <class T, uint32_t N>
ReuseAllocator<T, N>::~ReuseAllocator() {
    for (uint32_t i = m_slots.GetCount(); i-- > 0;) {
        // A slot is null when its cell was given back to the heap because the
        // free list could not grow.
        if (Buf* cell = *m_slots.GetAt(i))
            ::operator delete(cell);
    }
    m_slots.SetCount(0);
    m_free.SetCount(0);
    if (m_lock)
        ReuseAllocatorLock::Destroy(m_lock);
}

template <class T, uint32_t N>
void* ReuseAllocator<T, N>::Allocate(size_t size) {
    if (size != sizeof(T)) {
        // Same layout as a cell, so Free reads the index word inside the block.
        void* block = std::malloc(offsetof(Buf, storage) + size);
        if (!block)
            throw std::bad_alloc();
        Buf* cell = static_cast<Buf*>(block);
        cell->index = kHeapBlock;
        return cell->storage;
    }
    Hold hold(m_lock);
    if (const uint32_t freeCount = m_free.GetCount()) {
        const uint32_t i = *m_free.GetAt(freeCount - 1);
        m_free.SetCount(freeCount - 1);
        Buf* cell = *m_slots.GetAt(i);
        cell->index = i;
        return cell->storage;
    }
    const uint32_t i = m_slots.GetCount();
    Buf* cell = static_cast<Buf*>(::operator new(sizeof(Buf)));
    cell->index = i;
    try {
        if (i >= kFreeMark - 1 || m_slots.Add(cell) < 0)
            throw std::bad_alloc();
    } catch (...) {
        ::operator delete(cell);
        throw;
    }
    return cell->storage;
}

template <class T, uint32_t N>
void ReuseAllocator<T, N>::Free(void* p) noexcept {
    if (!p)
        return;
    Buf* cell = CellOf(p);
    const uint32_t i = cell->index;
    if (i == kHeapBlock) {
        std::free(cell);
        return;
    }
    Hold hold(m_lock);
    if (i < m_slots.GetCount() && *m_slots.GetAt(i) == cell) {
        try {
            m_free.Add(i);
            cell->index = i | kFreeMark;
        } catch (...) {
            // The free list cannot grow: retire the cell instead of losing
            // track of it. Its index is never handed out again.
            *m_slots.GetAt(i) = nullptr;
            ::operator delete(cell);
        }
    }
    // Anything else is a cell already free or memory this pool never handed
    // out: leave it alone rather than list it twice or give it to the heap.
}

} // namespace TQ
