// A kernel-style event: auto-reset (one waiter is released per Set) or
// manual-reset (stays signalled until Reset). Embedded by value in its owner;
// Set, Reset and Wait may be called from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "TQFramework/ObjectBase/Result.h"

namespace TQ {

class Event {
public:
    // A waiter on several events (an event pool): every Set of an event it is
    // attached to notifies it, after the event's own lock has been left.
    struct Listener {
        std::mutex lock;
        std::condition_variable changed;
    };

    // The shared state behind an event. Event pools wait on several of them.
    struct HandleData {
        std::mutex lock;
        std::condition_variable changed;
        bool signalled = false;
        bool autoReset = true;
        std::atomic<int32_t> waiterCount{0};
        // Guarded by lock. Shared, so that a Set racing with the detach of
        // its listener still notifies a living object.
        std::shared_ptr<Listener> listener;
    };

    explicit Event(bool autoReset);
    Event(const Event &) = delete;
    Event &operator=(const Event &) = delete;
    virtual ~Event();

    bool Set();
    bool Reset();
    // WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT when the time ran out;
    // INFINITE waits without limit.
    uint32_t Wait(uint32_t milliseconds);
    bool TryWait() { return Wait(0) != WAIT_TIMEOUT; }
    HandleData *GetHandle() const { return m_data.get(); }
    // The state behind the event, for a caller that must be able to signal it
    // after the event's owner may already have gone (a lock's hand-over).
    std::shared_ptr<HandleData> ShareHandle() const { return m_data; }
    // Set on the state of an event.
    static bool Signal(HandleData &data);

    // Consumes the signal of an auto-reset event when it is set; called by
    // waiters that hold the handle's lock.
    static bool ConsumeLocked(HandleData &data);

private:
    std::shared_ptr<HandleData> m_data;
};

} // namespace TQ
