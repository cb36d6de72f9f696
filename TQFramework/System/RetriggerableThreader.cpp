#include "TQFramework/System/RetriggerableThreader.h"

#include "TQFramework/System/DebugOutput.h"

#include <exception>
#include <string>

namespace TQ {

RetriggerableThreader::RetriggerableThreader(const WString& name)
    : m_state(std::make_shared<State>()), m_thread([state = m_state] { return Loop(*state); }), m_name(name) {
    m_thread.SetPriorityBoost(false);
    m_thread.Start();
}

RetriggerableThreader::~RetriggerableThreader() {
    if (Stop()) {
        m_state->parameter = nullptr;
        m_state->worker = nullptr;
        m_state->completionEvent = nullptr;
    }
    // Otherwise the loop still uses them; they go with its state when it ends.
}

bool RetriggerableThreader::Stop() {
    m_state->stopping.store(true);
    m_state->gate.Set();
    return m_thread.WaitForFinish(m_thread.GetGracePeriod());
}

WString RetriggerableThreader::GetName() const {
    std::lock_guard<std::mutex> hold(m_nameLock);
    return m_name;
}

void RetriggerableThreader::SetName(const WString& name) {
    std::lock_guard<std::mutex> hold(m_nameLock);
    m_name = name;
}

HRESULT RetriggerableThreader::Trigger(const RCPtr<LThreadWorker>& worker,
                                       const RCPtr<LRefCountedObject>& parameter, int32_t priority) {
    return TriggerWithEvent(worker, parameter, RCPtr<LEvent>::Null(), priority);
}

HRESULT RetriggerableThreader::TriggerWithEvent(const RCPtr<LThreadWorker>& worker,
                                                const RCPtr<LRefCountedObject>& parameter,
                                                const RCPtr<LEvent>& completionEvent, int32_t priority) {
    State& state = *m_state;
    if (state.stopping.load())
        return E_FAIL;
    // Claiming busy first keeps two triggers from different threads apart.
    bool expected = false;
    if (!state.busy.compare_exchange_strong(expected, true))
        return E_FAIL;
    // A thread whose loop has ended (it could not be created) would never run
    // the job: refuse it rather than report a job that is lost.
    if (m_thread.IsFinished()) {
        state.busy.store(false);
        return E_FAIL;
    }
    m_thread.SetPriority(priority);
    state.worker = worker;
    state.parameter = parameter;
    state.completionEvent = completionEvent;
    if (completionEvent)
        completionEvent->Reset();
    if (state.gate.Set())
        return S_OK;
    state.parameter = nullptr;
    state.worker = nullptr;
    state.completionEvent = nullptr;
    state.busy.store(false);
    return E_FAIL;
}

uint32_t RetriggerableThreader::Loop(State& state) {
    while (!state.stopping.load()) {
        state.gate.Wait(INFINITE);
        if (!state.stopping.load() && state.worker) {
            try {
                state.result.store(state.worker->DoWork(state.parameter));
            } catch (const std::exception& error) {
                DebugLog(std::string("TQ::RetriggerableThreader: DoWork failed: ") + error.what());
                state.result.store(E_FAIL);
            } catch (...) {
                // Whatever a job throws ends that job only: the loop goes on.
                DebugLog("TQ::RetriggerableThreader: DoWork failed: unknown exception");
                state.result.store(E_FAIL);
            }
        }
        // Each release may destroy the object, even the threader's owner.
        state.parameter = nullptr;
        state.worker = nullptr;
        // busy is cleared before the event is signalled, so that a waiter that
        // wakes on it can trigger again at once.
        RCPtr<LEvent> completion = std::move(state.completionEvent);
        state.busy.store(false);
        if (completion)
            completion->Set();
    }
    return 0;
}

} // namespace TQ
