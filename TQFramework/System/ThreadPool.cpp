#include "TQFramework/System/ThreadPool.h"

namespace TQ {

LThreadPool::LThreadPool(int32_t workerCount, int32_t queuePriority)
    : m_threaderCount(workerCount > 0 ? workerCount : 0), m_queueThreader(WString()),
      m_queuePriority(queuePriority) {
    m_workerCount.exchange(m_threaderCount);
    m_eventPool = std::make_unique<EventPool>(m_threaderCount);
    m_workers = std::make_unique<RetriggerableThreader[]>(static_cast<size_t>(m_threaderCount));
    m_queueDoneEvent = RCPtr<LEvent>(new LEvent());
    m_queueDoneEvent->Set();
    m_queueThreader.SetName(WString(L"LThreadPool::mQueueThreader"));
}

LThreadPool::~LThreadPool() {
    m_workerCount.exchange(0);
    {
        CAutoLock hold(m_queueMutex);
        m_queue.RemoveAll();
    }
    m_queueThreader.Stop();
    for (int32_t i = m_threaderCount - 1; i >= 0; --i) {
        RetriggerableThreader& threader = m_workers[static_cast<size_t>(i)];
        const Thread& thread = threader.GetThread();
        // A job handed to the worker just before (the last one of a dispatcher
        // run that released the pool) runs rather than being dropped unrun.
        if (threader.IsBusy() && !thread.IsFinished() && !thread.IsCurrentThread())
            m_eventPool->GetEvent(i)->Wait(thread.GetGracePeriod());
        threader.Stop();
    }
    m_workers.reset();
    m_eventPool.reset();
}

int32_t LThreadPool::GetQueuedCount() const {
    CAutoLock hold(m_queueMutex);
    return static_cast<int32_t>(m_queue.GetCount());
}

int32_t LThreadPool::TryRunJob(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameter,
                               int32_t priority) {
    if (m_workerCount.load() <= 0 || !worker)
        return -1;
    CAutoLock hold(m_queueMutex);
    // A new job never overtakes queued ones; the dispatcher gives them the
    // next free worker.
    if (m_queue.GetCount() != 0)
        return -1;
    for (int32_t i = 0; i < m_threaderCount; ++i) {
        RetriggerableThreader& threader = m_workers[static_cast<size_t>(i)];
        if (threader.IsBusy() && !threader.GetThread().IsFinished())
            continue;
        threader.SetName(worker->ToString());
        if (SUCCEEDED(threader.TriggerWithEvent(worker, parameter, m_eventPool->GetEvent(i), priority)))
            return i;
    }
    return -1;
}

void LThreadPool::AddJob(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameter,
                         int32_t priority) {
    if (!worker || TryRunJob(worker, parameter, priority) >= 0)
        return;
    if (m_workerCount.load() <= 0)
        return;
    RCPtr<LWorkerParams> job(new LWorkerParams(worker, parameter, priority));
    {
        CAutoLock hold(m_queueMutex);
        const uint32_t count = m_queue.GetCount();
        uint32_t at = 0;
        while (at < count && (*m_queue.GetAt(at))->priority < priority)
            ++at;
        if (m_queue.InsertAt(at, job) < 0)
            return;
        if (m_dispatcherActive)
            return;
        // This call starts the next dispatcher run; calls until then only queue.
        m_dispatcherActive = true;
    }
    StartDispatcher();
}

void LThreadPool::StartDispatcher() {
    // The previous run has left its DoWork; its threader signals the event a
    // few statements later. That is waited for outside the queue lock, so the
    // workers' hand-over and other callers go on meanwhile, and in bounded
    // steps, so that the wait ends when the dispatcher thread itself has gone.
    // However long the hand-over takes, the queued jobs get their run.
    while (m_queueDoneEvent->Wait(kDispatcherHandOverMs) != WAIT_OBJECT_0) {
        if (m_queueThreader.GetThread().IsFinished() || m_queueThreader.IsStopping()) {
            CAutoLock hold(m_queueMutex);
            m_dispatcherActive = false;
            return;
        }
    }
    const RCPtr<LThreadWorker> self(this);
    if (SUCCEEDED(m_queueThreader.TriggerWithEvent(self, RCPtr<LRefCountedObject>(this), m_queueDoneEvent,
                                                   m_queuePriority)))
        return;
    m_queueDoneEvent->Set();
    CAutoLock hold(m_queueMutex);
    m_dispatcherActive = false;
}

HRESULT LThreadPool::DoWork(RCPtr<LRefCountedObject>& parameter) {
    for (;;) {
        const int32_t k = m_eventPool->Wait(INFINITE);
        CAutoLock hold(m_queueMutex);
        const uint32_t count = m_queue.GetCount();
        if (count == 0) {
            m_dispatcherActive = false;
            return S_OK;
        }
        // -1 names no worker: wait again.
        if (k < 0 || k >= m_threaderCount)
            continue;
        RetriggerableThreader& threader = m_workers[static_cast<size_t>(k)];
        // A stale signal: the worker took a new job since it signalled.
        if (threader.IsBusy() && !threader.GetThread().IsFinished())
            continue;
        const RCPtr<LWorkerParams> job = *m_queue.GetAt(count - 1);
        threader.SetName(job->worker->ToString());
        // A job the worker cannot take stays queued for the next free worker.
        if (FAILED(threader.TriggerWithEvent(job->worker, job->parameter, m_eventPool->GetEvent(k),
                                             job->priority)))
            continue;
        RCPtr<LWorkerParams> taken;
        m_queue.RemoveLast(taken);
        if (count == 1) {
            m_dispatcherActive = false;
            return S_OK;
        }
    }
}

WString LThreadPool::ToString() const {
    return m_name.IsEmpty() ? WString(L"Unnamed ThreadPool") : m_name;
}

} // namespace TQ
