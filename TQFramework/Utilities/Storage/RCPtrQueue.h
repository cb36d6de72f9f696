// A first-in, first-out ring of reference-counted objects from any number of
// producer threads to one consumer. Created with N null slots, one always kept
// free; a full ring grows by one slot, so nothing is dropped. Every step runs
// under the lock the owner gives (none when null); the owner keeps it alive.
#pragma once

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

#include <string>
#include <typeinfo>

namespace TQ {

template <class T, uint32_t N = 256, class L = Mutex>
class RCPtrQueue {
public:
    explicit RCPtrQueue(L* lock = nullptr) : m_ring(N, N), m_lock(lock) {}
    RCPtrQueue(const RCPtrQueue&) = delete;
    RCPtrQueue& operator=(const RCPtrQueue&) = delete;

    // Appends the item (the queue takes a reference); always succeeds.
    void Enqueue(const ConstRCPtr<T>& item);
    // Removes the oldest item and hands its reference to the caller. Throws a
    // runtime error, changing nothing, when the queue is empty.
    RCPtr<T> Dequeue();
    uint32_t GetCount() const;

    // Ring geometry, for tests and diagnostics.
    uint32_t GetSlotCount() const;
    uint32_t GetReadIndex() const { return m_read; }
    uint32_t GetWriteIndex() const { return m_write; }

private:
    class Hold {
    public:
        explicit Hold(L* lock) : m_lock(lock) {
            if (m_lock)
                m_lock->Enter();
        }
        ~Hold() {
            if (m_lock)
                m_lock->Leave();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        L* m_lock;
    };

    uint32_t CountLocked() const;

    RCPtrArray<T, N, N> m_ring;
    uint32_t m_write = 0;
    uint32_t m_read = 0;
    L* m_lock;
};

// ---------------------------------------------------------------------------

template <class T, uint32_t N, class L>
uint32_t RCPtrQueue<T, N, L>::CountLocked() const {
    const uint32_t slots = m_ring.GetCount();
    if (slots == 0)
        return 0;
    return m_write >= m_read ? m_write - m_read : m_write + slots - m_read;
}

template <class T, uint32_t N, class L>
void RCPtrQueue<T, N, L>::Enqueue(const ConstRCPtr<T>& item) {
    // Acquire outside the lock; the slot store below only moves the reference.
    ConstRCPtr<T> held(item);
    Hold hold(m_lock);
    if (m_ring.GetCount() == 0) {
        m_ring.SetCount(2);
        m_write = m_read = 0;
    }
    if (m_ring.GetCount() == CountLocked() + 1) {
        // Full: open a slot at the read index so order is kept either way
        // round (unwrapped, the items move up behind it; wrapped, it follows
        // the free slot).
        m_ring.InsertEmpty(m_read, 1);
        if (m_read < m_write)
            ++m_write;
        m_read = (m_read + 1) % m_ring.GetCount();
    }
    const uint32_t slot = m_write;
    m_write = (m_write + 1) % m_ring.GetCount();
    m_ring.GetAt(slot)->Attach(held.Detach());
}

template <class T, uint32_t N, class L>
RCPtr<T> RCPtrQueue<T, N, L>::Dequeue() {
    RCPtr<T> result;
    {
        Hold hold(m_lock);
        // The emptiness check and the take are one step, so even a second
        // consumer could never take from an empty ring.
        if (CountLocked() != 0) {
            result.Attach(m_ring.GetAt(m_read)->Detach());
            m_read = (m_read + 1) % m_ring.GetCount();
            return result;
        }
    }
    const std::string name = std::string("TQ::RCPtrQueue<") + ClassTypeName(typeid(T)) + "," +
                             std::to_string(N) + "," + ClassTypeName(typeid(L)) + ">::Dequeue";
    TQ_THROW_AT(std::runtime_error, "", name);
}

template <class T, uint32_t N, class L>
uint32_t RCPtrQueue<T, N, L>::GetCount() const {
    Hold hold(m_lock);
    return CountLocked();
}

template <class T, uint32_t N, class L>
uint32_t RCPtrQueue<T, N, L>::GetSlotCount() const {
    Hold hold(m_lock);
    return m_ring.GetCount();
}

} // namespace TQ
