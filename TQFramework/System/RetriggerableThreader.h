// A long-lived thread that runs one job (a worker with its parameter) per
// trigger. It refuses a trigger while a job is pending or running, and can
// signal a completion event when the job ends. Embedded by value in its owner
// (the engine, the thread pool); Trigger may be called from any thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/System/Event.h"
#include "TQFramework/System/Thread.h"
#include "TQFramework/System/ThreadWorker.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace TQ {

class RetriggerableThreader {
public:
    // Starts the thread at once; it waits for the first trigger.
    explicit RetriggerableThreader(const WString& name = WString());
    RetriggerableThreader(const RetriggerableThreader&) = delete;
    RetriggerableThreader& operator=(const RetriggerableThreader&) = delete;
    // Raises the stop flag and waits for a running job (up to the thread's
    // grace period); a job triggered but not yet begun is dropped unrun, its
    // completion event still signalled.
    virtual ~RetriggerableThreader();

    // Raises the stop flag, signals the gate and waits up to the thread's grace
    // period for the loop to end; true when it has. Later triggers answer E_FAIL.
    bool Stop();

    virtual WString GetName() const;
    void SetName(const WString& name);

    // Hands the job to the thread. S_OK when it was taken; E_FAIL while
    // stopping, while a job is pending or running (the pending job is left
    // untouched), or when the thread has ended and could never run it.
    HRESULT Trigger(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameter,
                    int32_t priority);
    // The same; completionEvent is reset now and signalled when the job has
    // ended, after the threader has become free again.
    HRESULT TriggerWithEvent(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameter,
                             const RCPtr<LEvent>& completionEvent, int32_t priority);

    // True from a successful trigger until the job has ended.
    bool IsBusy() const { return m_state->busy.load(); }
    bool IsStopping() const { return m_state->stopping.load(); }
    // The value returned by the last DoWork (E_FAIL when it threw).
    HRESULT GetResult() const { return m_state->result.load(); }
    Thread& GetThread() { return m_thread; }
    const Thread& GetThread() const { return m_thread; }

private:
    // What the thread's loop uses; the loop keeps it alive until it returns.
    struct State {
        Event gate{true};
        std::atomic<bool> busy{false};
        std::atomic<bool> stopping{false};
        // Written by a trigger while busy is being claimed, read and cleared by
        // the loop after the gate; busy orders the two sides.
        RCPtr<LEvent> completionEvent;
        RCPtr<LThreadWorker> worker;
        RCPtr<LRefCountedObject> parameter;
        std::atomic<HRESULT> result{S_OK};
    };

    static uint32_t Loop(State& state);

    std::shared_ptr<State> m_state;
    Thread m_thread;
    mutable std::mutex m_nameLock; // guards m_name
    WString m_name;
};

} // namespace TQ
