/*
 * Builds a thread that is created suspended on top of std::thread, which starts at once: Run
 * blocks on the resume light until Start or WaitForFinish turns it green. The second light is red
 * while the routine runs and green afterwards, and waiters block on it. Owner and thread each hold
 * the shared data, so either may go first.
 */
#include "TQFramework/System/Thread.h"

#include "TQFramework/System/DebugOutput.h"

#include <chrono>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

namespace TQ {

namespace {

std::atomic<int32_t> g_abandonedThreads{0};

} // namespace

Thread::Thread(StartFunction startFunction, void* startArgument)
    : Thread(Routine([startFunction, startArgument] { return startFunction(startArgument); })) {}

Thread::Thread(Routine routine) : m_data(std::make_shared<ThreadData>()) {
    m_data->routine = std::move(routine);
    // A thread that has not begun counts as not running.
    m_data->light.SetGreen();
    try {
        m_thread = std::thread(&Thread::Run, m_data);
    } catch (const std::system_error&) {
        // Without kResumed this value means finished to IsFinished, and being nonzero it makes
        // Start refuse.
        m_data->state.store(kMustNotRun);
    }
}

Thread::~Thread() {
    if (!m_thread.joinable())
        return;
    if (IsCurrentThread()) {
        // The routine itself let go of its owner; it ends on its own.
        m_thread.detach();
        return;
    }
    if (WaitForFinish(m_gracePeriodMs)) {
        m_thread.join();
        return;
    }
    g_abandonedThreads.fetch_add(1);
    DebugLog("TQ::Thread: the thread did not end within " + std::to_string(m_gracePeriodMs) +
             " ms and is left running");
    // Destroying a std::thread that is still joinable would end the process.
    m_thread.detach();
}

void Thread::Run(std::shared_ptr<ThreadData> data) {
    data->resume.Wait(INFINITE);
    // The light must turn red before begun is set: whoever sees begun then trusts the light, and
    // would take the initial green for a finished routine.
    data->light.SetRed();
    data->begun.store(true);
    // A thread resumed only to be let go (never started) skips its routine.
    // Nothing may leave the thread's entry: an escaping exception would end
    // the process.
    if ((data->state.load() & kMustNotRun) == 0) {
        try {
            data->routine();
        } catch (const std::exception& error) {
            DebugLog(std::string("TQ::Thread: the routine ended with an exception: ") + error.what());
        } catch (...) {
            DebugLog("TQ::Thread: the routine ended with an exception");
        }
    }
    data->light.SetGreen();
}

bool Thread::Start() {
    std::lock_guard<std::mutex> hold(m_data->lock);
    if (m_data->state.load() != 0)
        return false;
    m_data->state.store(kResumed);
    m_data->resume.SetGreen();
    return true;
}

bool Thread::IsFinished() const {
    ThreadData& data = *m_data;
    if (data.begun.load())
        return data.light.TryWait();
    // Before begun the light says nothing, so the state decides: only 2 (never created) counts as
    // finished, while 0, 1 and 3 still have a thread that must pass through Run.
    const uint32_t state = data.state.load();
    return (state & kResumed) == 0 && (state & kMustNotRun) != 0;
}

bool Thread::WaitForFinish(uint32_t milliseconds) {
    using Clock = std::chrono::steady_clock;
    ThreadData& data = *m_data;
    if (IsFinished())
        return true;
    if (IsCurrentThread())
        return false;
    const auto start = Clock::now();
    {
        std::lock_guard<std::mutex> hold(data.lock);
        // Even a wait of 0 ms lets an unstarted thread go for good; a later Start answers false.
        if ((data.state.load() & kResumed) == 0) {
            data.state.store(kResumed | kMustNotRun);
            data.resume.SetGreen();
        }
    }
    // The routine marks itself begun a few statements after its resume.
    while (!data.begun.load()) {
        if (milliseconds != INFINITE && Clock::now() - start >= std::chrono::milliseconds(milliseconds))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    uint32_t left = milliseconds;
    if (milliseconds != INFINITE) {
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        // The time spent waiting for begun counts: of 100 ms with 30 spent, 70 are left; with 130
        // spent, 0.
        left = spent >= milliseconds ? 0 : milliseconds - static_cast<uint32_t>(spent);
    }
    return data.light.Wait(left) == WAIT_OBJECT_0;
}

bool Thread::SetPriority(int32_t priority) {
    m_data->priority.store(priority);
    return true;
}

bool Thread::SetPriorityBoost(bool enabled) {
    return true;
}

bool Thread::IsCurrentThread() const {
    // If creation failed, m_thread has the default id, which no running thread shares, so this is
    // false.
    return m_thread.get_id() == std::this_thread::get_id();
}

int32_t Thread::GetAbandonedCount() {
    return g_abandonedThreads.load();
}

} // namespace TQ
