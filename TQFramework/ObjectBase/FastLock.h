// A small non-re-entrant lock for sections of a few statements; a thread that
// takes it twice waits for ever. Embedded by value; any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "TQFramework/ObjectBase/Event.h"

namespace TQ {

class FastLock {
public:
    FastLock() : m_event(true) {}
    FastLock(const FastLock &) = delete;
    FastLock &operator=(const FastLock &) = delete;

    void Acquire();
    void Release();

    // 0 free, 1 held, 2 held with waiters.
    int32_t GetState() const { return m_state.load(); }

private:
    std::atomic<int32_t> m_state{0};
    Event m_event;
};

// Holds a FastLock for the lifetime of the holder.
class CAutoFastLock {
public:
    explicit CAutoFastLock(FastLock *lock) : m_lock(lock) { m_lock->Acquire(); }
    ~CAutoFastLock() { m_lock->Release(); }
    CAutoFastLock(const CAutoFastLock &) = delete;
    CAutoFastLock &operator=(const CAutoFastLock &) = delete;

private:
    FastLock *m_lock;
};

} // namespace TQ
