#include "TQFramework/System/EventGatedThreader.h"

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"

#include <exception>
#include <string>

namespace TQ {

LEventGatedThreader::LEventGatedThreader(const RCPtr<LEvent>& gate, const RCPtr<LThreadWorker>& worker,
                                         const RCPtr<LRefCountedObject>& parameter)
    : m_state(std::make_shared<State>()), m_thread([state = m_state] { return Loop(*state); }) {
    // The thread, never started, is then let go without running the loop.
    if (!gate)
        TQ_THROW_INVALID_ARG("the gate event is null");
    m_state->gate = gate;
    m_state->worker = worker;
    m_state->parameter = parameter;
    m_thread.SetPriority(0);
    m_thread.SetPriorityBoost(false);
    m_thread.Start();
}

LEventGatedThreader::~LEventGatedThreader() {
    m_state->stopping.store(true);
    m_state->gate->Set();
    if (m_thread.WaitForFinish(m_thread.GetGracePeriod())) {
        m_state->worker = nullptr;
        m_state->parameter = nullptr;
        m_state->gate = nullptr;
    }
    // Otherwise the loop still uses them; they go with its state when it ends.
}

uint32_t LEventGatedThreader::Loop(State& state) {
    while (!state.stopping.load()) {
        const int32_t timeout = state.timeout.load();
        state.lastWaitResult.store(state.gate->Wait(timeout < 0 ? INFINITE : static_cast<uint32_t>(timeout)));
        if (state.stopping.load())
            break;
        if (!state.worker)
            continue;
        state.working.store(true);
        try {
            state.worker->DoWork(state.parameter);
        } catch (const std::exception& error) {
            DebugLog(std::string("TQ::LEventGatedThreader: DoWork failed: ") + error.what());
        } catch (...) {
            // Whatever a job throws ends that job only: the loop goes on.
            DebugLog("TQ::LEventGatedThreader: DoWork failed: unknown exception");
        }
        state.working.store(false);
    }
    return 0;
}

} // namespace TQ
