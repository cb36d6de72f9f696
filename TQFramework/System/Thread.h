// An operating-system thread that is created suspended and runs its routine
// only after Start. Embedded by value in its owner (threaders, the device
// communication); Start, IsFinished and WaitForFinish may be called from any
// thread. The destructor waits up to the grace period for the routine to end.
#pragma once

#include "TQFramework/ObjectBase/TrafficLight.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace TQ {

class Thread {
public:
    using StartFunction = uint32_t (*)(void* argument);
    using Routine = std::function<uint32_t()>;

    // How long the destructor (and the threaders' stop) waits for a routine.
    static constexpr uint32_t kGracePeriodMs = 60000;

    // Creates the thread suspended. A thread that cannot be created never
    // runs: Start answers false, IsFinished and WaitForFinish answer true.
    Thread(StartFunction startFunction, void* startArgument);
    explicit Thread(Routine routine);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Waits up to the grace period for the routine to end. A routine that does
    // not end is reported on the diagnostic stream and left running on its own
    // (there is no safe way to end a thread from outside); its shared state
    // stays alive until it returns. It does not ask the routine to stop: owners
    // raise their own stop flag and signal their own event first.
    virtual ~Thread();

    // Lets the routine run; true the first time only.
    bool Start();
    // True once the routine has returned, or when the thread was never created.
    // Never blocks.
    bool IsFinished() const;
    // Waits until the routine has returned; true if it has. A thread that was
    // never started is let go without running its routine.
    bool WaitForFinish(uint32_t milliseconds);

    // Priorities and priority boost have no effect here: raising a thread's
    // priority needs privileges on Linux. The calls are kept and answer true.
    bool SetPriority(int32_t priority);
    bool SetPriorityBoost(bool enabled);
    int32_t GetPriority() const { return m_data->priority.load(); }

    // The grace period of this thread's destructor (kGracePeriodMs unless set).
    void SetGracePeriod(uint32_t milliseconds) { m_gracePeriodMs = milliseconds; }
    uint32_t GetGracePeriod() const { return m_gracePeriodMs; }
    // True when the calling thread is this thread.
    bool IsCurrentThread() const;

    // Number of threads of the process left running after their grace period.
    static int32_t GetAbandonedCount();

private:
    // Bits of ThreadData::state.
    static constexpr uint32_t kResumed = 1;
    static constexpr uint32_t kMustNotRun = 2;

    // Shared by the owner and the running routine; the routine keeps it alive
    // after an owner that gave up waiting is gone.
    struct ThreadData {
        Routine routine;
        std::mutex lock;                // serialises Start and the resume in WaitForFinish
        std::atomic<uint32_t> state{0}; // 0 created suspended; bits kResumed, kMustNotRun
        std::atomic<bool> begun{false}; // set when the routine has started
        std::atomic<int32_t> priority{0};
        TrafficLight resume; // red until the thread may go on
        TrafficLight light;  // green: the routine is not running
    };

    static void Run(std::shared_ptr<ThreadData> data);

    std::shared_ptr<ThreadData> m_data;
    std::thread m_thread;
    uint32_t m_gracePeriodMs = kGracePeriodMs;
};

} // namespace TQ
