// Runs jobs (a worker with a parameter and a priority) on a fixed set of worker
// threads: a job goes straight to an idle worker while nothing is queued,
// otherwise it waits in a queue ordered by priority, and a dispatcher thread
// hands queued jobs to workers as they finish. Held by RCPtr; AddJob may be
// called from any thread (the MIDI input thread among them) and never blocks
// for long.
#pragma once

#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/System/Event.h"
#include "TQFramework/System/EventPool.h"
#include "TQFramework/System/RetriggerableThreader.h"
#include "TQFramework/System/ThreadWorker.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/ReuseAllocator.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace TQ {

class LThreadPool : public LThreadWorker, public virtual LRefCountedObject {
public:
    // One queued job; its storage comes from a process-wide pool of cells.
    class LWorkerParams : public LRefCountedObject,
                          public PooledObject<LWorkerParams, 1, PoolLocking::Locked> {
    public:
        LWorkerParams(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameter,
                      int32_t priority)
            : worker(worker), parameter(parameter), priority(priority) {}

        RCPtr<LThreadWorker> worker;
        RCPtr<LRefCountedObject> parameter;
        int32_t priority;
    };

    // workerCount worker threads (none: every job is dropped) and the
    // dispatcher, whose thread priority is queuePriority.
    LThreadPool(int32_t workerCount, int32_t queuePriority);
    // Drops the jobs still queued (there are none while a dispatcher run holds
    // the pool), then waits for the jobs handed to workers to end.
    ~LThreadPool() override;

    // Runs the job on an idle worker when nothing is queued, else queues it:
    // after the jobs of higher priority and after the older jobs of the same
    // priority. The priority is also the worker thread's priority for the job.
    // A pool without workers drops the job, and a null worker is nothing to run.
    void AddJob(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameter,
                int32_t priority);
    // The index of the worker that took the job at once, or -1 (no worker is
    // idle, jobs are queued, the pool has no workers or the worker is null).
    int32_t TryRunJob(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameter,
                      int32_t priority);
    // The dispatcher, run on its own thread: hands queued jobs to the workers
    // as they finish, until the queue is empty.
    HRESULT DoWork(RCPtr<LRefCountedObject>& parameter) override;

    // The pool's name, or "Unnamed ThreadPool".
    WString ToString() const override;
    void SetName(const WString& name) { m_name = name; }

    int32_t GetWorkerCount() const { return m_workerCount.load(); }
    int32_t GetQueuedCount() const;

    // The step in which AddJob waits for the previous dispatcher run to hand
    // over (it waits on while the dispatcher thread lives).
    static constexpr uint32_t kDispatcherHandOverMs = 1000;

private:
    // Starts a dispatcher run once the previous one has handed over; called
    // without the queue lock by the AddJob that set m_dispatcherActive.
    void StartDispatcher();

    std::atomic<int32_t> m_workerCount{0};
    const int32_t m_threaderCount;
    std::unique_ptr<RetriggerableThreader[]> m_workers;
    std::unique_ptr<EventPool> m_eventPool; // event i belongs to worker i
    WString m_name;
    RetriggerableThreader m_queueThreader;
    RCPtr<LEvent> m_queueDoneEvent; // signalled when a dispatcher run has ended
    mutable Mutex m_queueMutex;     // guards m_queue, m_dispatcherActive and the hand-over to workers
    RCPtrArray<LWorkerParams, 16, 16> m_queue; // ascending priority; the next job is the last
    bool m_dispatcherActive = false;
    int32_t m_queuePriority;
};

} // namespace TQ
