/*
 * Checks the life of a thread object from creation through start and wait to destruction, and then
 * the auto-reset event. Tests and routines keep step through gates, with waits on running routines
 * mostly bounded by the hang guard. The count of abandoned threads is shared by the process and
 * one test raises it on purpose, so tests compare it with a value read at their own start.
 */
#include "TQFramework/ObjectBase/TrafficLight.h"
#include "TQFramework/System/Event.h"
#include "TQFramework/System/Thread.h"
#include "TestJobs.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using TQTest::kHangGuardMs;

// Destroys what fn destroys on another thread and answers whether that ended
// within the hang guard (a fault would otherwise wait the 60 s grace period).
template <class F>
bool EndsWithoutHanging(F fn) {
    // The future from std::async waits in its destructor, so fn has ended by the time this
    // returns, even when the answer is false. That lets fn capture the caller's locals by
    // reference. The limit is 20000 / 2 = 10000 ms, well below the 60 s grace period.
    auto done = std::async(std::launch::async, fn);
    return done.wait_for(std::chrono::milliseconds(kHangGuardMs / 2)) == std::future_status::ready;
}

TEST(Thread, StartResumesTheThreadOnceAndTheSecondStartAnswersFalse) {
    std::atomic<int> runs{0};
    TQ::Thread thread([&] {
        runs.fetch_add(1);
        return 7u;
    });
    EXPECT_FALSE(thread.IsFinished()) << "a created thread that has not begun is not finished";
    EXPECT_EQ(runs.load(), 0);
    EXPECT_TRUE(thread.Start());
    // Start answers false both while the routine may be running and, below, after it has finished.
    EXPECT_FALSE(thread.Start());
    EXPECT_TRUE(thread.WaitForFinish(INFINITE));
    EXPECT_FALSE(thread.Start());
    EXPECT_EQ(runs.load(), 1);
}

uint32_t AddOne(void* argument) {
    static_cast<std::atomic<int>*>(argument)->fetch_add(1);
    return 0;
}

TEST(Thread, StartFunctionGetsItsArgument) {
    std::atomic<int> counter{41};
    TQ::Thread thread(&AddOne, &counter);
    thread.Start();
    ASSERT_TRUE(thread.WaitForFinish(kHangGuardMs));
    EXPECT_EQ(counter.load(), 42);
}

TEST(Thread, IsFinishedDoesNotBlockWhileTheRoutineRuns) {
    // Declared before the thread and so destroyed after it: the routine uses both gates until it
    // ends.
    TQ::TrafficLight release, begun;
    TQ::Thread thread([&] {
        begun.SetGreen();
        release.Wait(kHangGuardMs);
        return 0u;
    });
    thread.Start();
    ASSERT_EQ(begun.Wait(kHangGuardMs), WAIT_OBJECT_0);
    EXPECT_FALSE(thread.IsFinished());
    EXPECT_FALSE(thread.WaitForFinish(0));
    // Asked again because a wait that timed out must not mark the thread as finished.
    EXPECT_FALSE(thread.IsFinished());
    release.SetGreen();
    EXPECT_TRUE(thread.WaitForFinish(kHangGuardMs));
    EXPECT_TRUE(thread.IsFinished());
}

TEST(Thread, DestroyingANeverStartedThreadDoesNotRunItsRoutine) {
    std::atomic<int> runs{0};
    const int32_t abandoned = TQ::Thread::GetAbandonedCount();
    {
        TQ::Thread thread([&] {
            runs.fetch_add(1);
            return 0u;
        });
    }
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(TQ::Thread::GetAbandonedCount(), abandoned);
}

TEST(Thread, WaitingOnANeverStartedThreadLetsItGoAndStartThenFails) {
    std::atomic<int> runs{0};
    TQ::Thread thread([&] {
        runs.fetch_add(1);
        return 0u;
    });
    // Waiting before Start doesn't block until the timeout; it gives the thread up for good.
    // Callers must therefore start first and wait second.
    EXPECT_TRUE(thread.WaitForFinish(kHangGuardMs));
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_FALSE(thread.Start());
    EXPECT_EQ(runs.load(), 0);
}

TEST(Thread, AQuickThreadIsDestroyedWithoutWaitingTheGracePeriod) {
    const int32_t abandoned = TQ::Thread::GetAbandonedCount();
    auto thread = std::make_unique<TQ::Thread>([] { return 0u; });
    thread->Start();
    EXPECT_TRUE(EndsWithoutHanging([&] { thread.reset(); }));
    EXPECT_EQ(TQ::Thread::GetAbandonedCount(), abandoned);
}

TEST(Thread, ARoutineThatOutlivesTheGracePeriodIsReportedAndLeftRunning) {
    // The routine's gates live on the heap: it goes on after its owner is gone.
    auto release = std::make_shared<TQ::TrafficLight>();
    auto ended = std::make_shared<TQ::TrafficLight>();
    const int32_t abandoned = TQ::Thread::GetAbandonedCount();
    auto thread = std::make_unique<TQ::Thread>([release, ended] {
        release->Wait(kHangGuardMs);
        ended->SetGreen();
        return 0u;
    });
    // Far shorter than the routine's wait on its gate, so the destructor is sure to run out of
    // patience.
    thread->SetGracePeriod(10);
    thread->Start();
    // Capture has to begin before reset(), since the destructor writes the report.
    testing::internal::CaptureStderr();
    thread.reset();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TQ::Thread::GetAbandonedCount(), abandoned + 1);
    EXPECT_NE(log.find("did not end within 10 ms"), std::string::npos) << log;
    EXPECT_FALSE(ended->TryWait()) << "nothing stops the routine";
    release->SetGreen();
    EXPECT_EQ(ended->Wait(kHangGuardMs), WAIT_OBJECT_0);
}

TEST(Thread, ARoutineMayDestroyItsOwnThreadObject) {
    // The routine holds the holder that owns its thread, a cycle that its own reset() breaks.
    auto holder = std::make_shared<std::unique_ptr<TQ::Thread>>();
    auto ended = std::make_shared<TQ::TrafficLight>();
    const int32_t abandoned = TQ::Thread::GetAbandonedCount();
    *holder = std::make_unique<TQ::Thread>([holder, ended] {
        // The destructor runs on the very thread it would normally wait for, so it must not wait
        // here. The captures have to outlive the thread object, as the next line still uses one.
        holder->reset();
        ended->SetGreen();
        return 0u;
    });
    TQ::Thread* thread = holder->get();
    thread->Start();
    ASSERT_EQ(ended->Wait(kHangGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(TQ::Thread::GetAbandonedCount(), abandoned);
}

TEST(Thread, ARoutineThatThrowsIsReportedAndCountsAsFinished) {
    // The return type is spelled out because a body that only throws would be deduced as void.
    TQ::Thread thread([]() -> uint32_t { throw std::runtime_error("routine broke"); });
    testing::internal::CaptureStderr();
    thread.Start();
    // Kept in a variable and checked later, so that the capture of stderr is ended whatever the
    // outcome.
    const bool finished = thread.WaitForFinish(kHangGuardMs);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(finished);
    EXPECT_NE(log.find("routine broke"), std::string::npos) << log;
}

TEST(LEvent, StartsUnsignalledAndTryWaitConsumesTheSignal) {
    TQ::RCPtr<TQ::LEvent> event(new TQ::LEvent());
    EXPECT_FALSE(event->TryWait());
    EXPECT_TRUE(event->Set());
    EXPECT_TRUE(event->TryWait());
    EXPECT_FALSE(event->TryWait()) << "auto-reset";
    // Reset drops a signal nobody has consumed, so the wait below times out.
    event->Set();
    EXPECT_TRUE(event->Reset());
    EXPECT_EQ(event->Wait(1), WAIT_TIMEOUT);
}

TEST(LEvent, ASignalFromAnotherThreadReleasesTheWaiter) {
    TQ::RCPtr<TQ::LEvent> event(new TQ::LEvent());
    // Captured by value, so the routine holds its own reference to the event. It doesn't matter
    // whether Set or Wait comes first, as the signal stays until it is consumed.
    TQ::Thread thread([event] {
        event->Set();
        return 0u;
    });
    thread.Start();
    EXPECT_EQ(event->Wait(kHangGuardMs), WAIT_OBJECT_0);
}

} // namespace
