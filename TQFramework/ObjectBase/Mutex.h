// A re-entrant lock for longer sections (queues, distributors, registry keys,
// the root module): the holding thread may enter it again. Embedded by value.
#pragma once

#include <mutex>

namespace TQ {

class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex &) = delete;
    Mutex &operator=(const Mutex &) = delete;
    virtual ~Mutex() = default;

    void Enter() { m_lock.lock(); }
    bool TryEnter() { return m_lock.try_lock(); }
    void Leave() { m_lock.unlock(); }

    // BasicLockable, for std::unique_lock and condition variables.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex m_lock;
};

// Holds a Mutex for the lifetime of the holder.
class CAutoLock {
public:
    explicit CAutoLock(Mutex *mutex) : m_mutex(mutex) { m_mutex->Enter(); }
    explicit CAutoLock(Mutex &mutex) : CAutoLock(&mutex) {}
    ~CAutoLock() { m_mutex->Leave(); }
    CAutoLock(const CAutoLock &) = delete;
    CAutoLock &operator=(const CAutoLock &) = delete;

private:
    Mutex *m_mutex;
};

} // namespace TQ
