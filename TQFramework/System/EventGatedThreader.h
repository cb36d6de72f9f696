// A worker thread that runs its worker's DoWork each time the gate event that
// its owner shares with it is signalled (signals during a DoWork collapse into
// one more pass), and, with a time-out set, also each time the wait times out.
// Held by its owner through RCPtr; the owner signals the gate from any thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/System/Event.h"
#include "TQFramework/System/Thread.h"
#include "TQFramework/System/ThreadWorker.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace TQ {

class LEventGatedThreader : public virtual LRefCountedObject {
public:
    // Starts the thread at once, at normal priority. A null gate is an invalid
    // argument; a null worker makes a thread that only waits.
    LEventGatedThreader(const RCPtr<LEvent>& gate, const RCPtr<LThreadWorker>& worker,
                        const RCPtr<LRefCountedObject>& parameter);
    // Raises the stop flag, signals the gate and waits for the running DoWork
    // (up to the thread's grace period).
    ~LEventGatedThreader() override;

    // Milliseconds of each wait, -1 (the default) for no time-out; the next
    // wait uses a new value.
    void SetTimeout(int32_t milliseconds) { m_state->timeout.store(milliseconds); }
    int32_t GetTimeout() const { return m_state->timeout.load(); }
    // True while DoWork runs.
    bool IsWorking() const { return m_state->working.load(); }
    // The result of the last wait (WAIT_OBJECT_0 or WAIT_TIMEOUT).
    uint32_t GetLastWaitResult() const { return m_state->lastWaitResult.load(); }

private:
    // What the thread's loop uses; the loop keeps it alive until it returns.
    struct State {
        RCPtr<LEvent> gate;
        std::atomic<bool> stopping{false};
        RCPtr<LThreadWorker> worker;
        RCPtr<LRefCountedObject> parameter;
        std::atomic<int32_t> timeout{-1};
        std::atomic<uint32_t> lastWaitResult{WAIT_OBJECT_0};
        std::atomic<bool> working{false};
    };

    static uint32_t Loop(State& state);

    std::shared_ptr<State> m_state;
    Thread m_thread;
};

} // namespace TQ
