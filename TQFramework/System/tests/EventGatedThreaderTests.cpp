/*
 * Checks a threader that waits on a gate event in its own thread and runs a worker each time the
 * wait ends, by signal or by time-out. The tests set the gate and then wait for the worker to
 * report back, through a second event or BlockingJob, so that they move in step with the thread;
 * these event waits are limited by kHangGuardMs. Dropping the last reference to the threader stops
 * its thread, which several tests do before they check the final counts.
 */
#include "TQFramework/ObjectBase/Holder.h"
#include "TQFramework/System/EventGatedThreader.h"
#include "TestJobs.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

using TQ::RCPtr;
using TQTest::BlockingJob;
using TQTest::FunctionJob;
using TQTest::kHangGuardMs;

RCPtr<TQ::LEvent> NewEvent() {
    return RCPtr<TQ::LEvent>(new TQ::LEvent());
}

TEST(LEventGatedThreader, EachSignalRunsTheWorkerOnceWithTheParameter) {
    auto gate = NewEvent(), passDone = NewEvent();
    std::atomic<int> seen{0};
    auto job = FunctionJob::Create([&](RCPtr<TQ::LRefCountedObject>& parameter) {
        // The parameter arrives as its base type; the cast recovers the holder of 9 given to the
        // constructor.
        seen = dynamic_cast<TQ::LHolder<int>*>(parameter.Get())->Get();
        passDone->Set();
        return S_OK;
    });
    RCPtr<TQ::LEventGatedThreader> threader(
        new TQ::LEventGatedThreader(gate, job, TQ::LHolder<int>::Create(9)));
    EXPECT_EQ(threader->GetTimeout(), -1);
    for (int pass = 1; pass <= 3; ++pass) {
        gate->Set();
        // Waiting for each pass before the next signal keeps signals from merging, so three
        // signals give three runs.
        ASSERT_EQ(passDone->Wait(kHangGuardMs), WAIT_OBJECT_0) << "pass " << pass;
        EXPECT_EQ(job->runs.load(), pass);
    }
    EXPECT_EQ(seen.load(), 9);
    EXPECT_EQ(threader->GetLastWaitResult(), WAIT_OBJECT_0);
}

// A worker that throws something other than a standard exception fails that
// pass only: it is logged and the next signal runs the worker again.
TEST(LEventGatedThreader, AWorkerThatThrowsAnythingKeepsTheThreaderRunning) {
    auto gate = NewEvent(), passDone = NewEvent();
    std::atomic<int> passes{0};
    auto job = FunctionJob::Create([&](RCPtr<TQ::LRefCountedObject>&) -> HRESULT {
        const int run = ++passes;
        // Set before the throw, so the test hears of the failing passes as well. Pass 1 throws an
        // int, pass 2 a standard exception, and pass 3 succeeds.
        passDone->Set();
        if (run == 1)
            throw 7;
        if (run == 2)
            throw std::runtime_error("broken pass");
        return S_OK;
    });
    testing::internal::CaptureStderr();
    RCPtr<TQ::LEventGatedThreader> threader(new TQ::LEventGatedThreader(gate, job, nullptr));
    for (int pass = 1; pass <= 3; ++pass) {
        gate->Set();
        ASSERT_EQ(passDone->Wait(kHangGuardMs), WAIT_OBJECT_0) << "pass " << pass;
    }
    // Stops the thread before the captured text is read, so that the message of each failed pass
    // is in it.
    threader = nullptr;
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(job->runs.load(), 3);
    EXPECT_NE(log.find("unknown exception"), std::string::npos) << log;
    EXPECT_NE(log.find("broken pass"), std::string::npos) << log;
}

// The gate remembers that it was signalled, not how often: signals arriving during a pass merge
// into one further pass.
TEST(LEventGatedThreader, ThreeSignalsDuringOneDoWorkGiveExactlyOneMoreDoWork) {
    auto gate = NewEvent();
    auto job = BlockingJob::Create();
    RCPtr<TQ::LEventGatedThreader> threader(new TQ::LEventGatedThreader(gate, job, nullptr));
    gate->Set();
    // The first pass must have taken its signal and be running; otherwise the next three could
    // merge with it.
    ASSERT_TRUE(job->WaitBegun());
    EXPECT_TRUE(threader->IsWorking());
    gate->Set();
    gate->Set();
    gate->Set();
    // Let the first pass end; the second pass blocks again.
    job->release.SetGreen();
    ASSERT_TRUE(job->WaitBegun());
    job->release.SetRed();
    EXPECT_EQ(job->runs.load(), 2);
    EXPECT_FALSE(gate->TryWait()) << "the three signals collapsed into the one the second pass took";
    job->release.SetGreen();
    threader = nullptr;
    // Checked again once the threader is gone, when a late third pass would have been counted.
    EXPECT_EQ(job->runs.load(), 2);
}

TEST(LEventGatedThreader, AWaitThatTimesOutRunsTheWorkerAsASignalDoes) {
    auto gate = NewEvent(), passDone = NewEvent();
    auto job = FunctionJob::Create([&](RCPtr<TQ::LRefCountedObject>&) {
        passDone->Set();
        return S_OK;
    });
    RCPtr<TQ::LEventGatedThreader> threader(new TQ::LEventGatedThreader(gate, job, nullptr));
    threader->SetTimeout(5);
    // The first wait began without a time-out: one signal lets the new one apply.
    gate->Set();
    ASSERT_EQ(passDone->Wait(kHangGuardMs), WAIT_OBJECT_0);
    // The gate was set only once, so a second pass can come only from a wait that timed out.
    ASSERT_EQ(passDone->Wait(kHangGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(threader->GetLastWaitResult(), WAIT_TIMEOUT);
    threader->SetTimeout(-1);
    EXPECT_EQ(threader->GetTimeout(), -1);
}

TEST(LEventGatedThreader, DestroyingItStopsTheThreadWithoutAnotherDoWork) {
    auto gate = NewEvent();
    auto job = FunctionJob::Create([](RCPtr<TQ::LRefCountedObject>&) { return S_OK; });
    // The count is compared before and after, since other tests in the process may have raised it;
    // no change means the thread ended by itself and was not given up.
    const int32_t abandoned = TQ::Thread::GetAbandonedCount();
    { RCPtr<TQ::LEventGatedThreader> threader(new TQ::LEventGatedThreader(gate, job, nullptr)); }
    // The gate was not set, so stopping the thread must not count as a signal to work.
    EXPECT_EQ(job->runs.load(), 0);
    // One reference is left, the test's own: the threader has dropped its hold on the worker.
    EXPECT_EQ(job->GetRefCount(), 1) << "the worker is let go";
    EXPECT_EQ(gate->GetRefCount(), 1) << "the gate is let go";
    EXPECT_EQ(TQ::Thread::GetAbandonedCount(), abandoned);
}

// The constructor refuses a null gate by throwing, and the worker has not run by then.
TEST(LEventGatedThreader, ANullGateIsAnInvalidArgument) {
    auto job = FunctionJob::Create([](RCPtr<TQ::LRefCountedObject>&) { return S_OK; });
    EXPECT_THROW(TQ::LEventGatedThreader(nullptr, job, nullptr), std::invalid_argument);
    EXPECT_EQ(job->runs.load(), 0);
}

} // namespace
