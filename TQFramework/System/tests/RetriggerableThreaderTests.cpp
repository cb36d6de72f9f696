/*
 * Exercises a worker that keeps one thread and runs one job at a time on it. A trigger hands over
 * a job, an optional parameter and an optional completion event; the test waits on that event and
 * only then reads the result, the run count and the reference counts. The threader lets go of the
 * job and stops being busy before it signals, so a waiter may trigger again at once. Triggers
 * during a run or after Stop are refused with E_FAIL and store nothing. Other tests cover jobs
 * that throw and the destruction of idle, working and self-owned threaders.
 */
#include "TQFramework/ObjectBase/Holder.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/RetriggerableThreader.h"
#include "TestJobs.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using TQ::RCPtr;
using TQTest::BlockingJob;
using TQTest::FunctionJob;
using TQTest::kHangGuardMs;

// The events are used again for several triggers without a reset, which works because a successful
// wait takes the signal.
RCPtr<TQ::LEvent> NewRetriggerEvent() {
    return RCPtr<TQ::LEvent>(new TQ::LEvent());
}

TEST(RetriggerableThreader, ATriggerRunsTheJobWithItsParameterAndSignalsCompletion) {
    TQ::RetriggerableThreader threader;
    std::atomic<int> seen{0};
    auto job = FunctionJob::Create([&](RCPtr<TQ::LRefCountedObject>& parameter) {
        // The parameter arrives as its base type, so the job has to cast it back to the holder
        // type that the trigger was given.
        seen = dynamic_cast<TQ::LHolder<int>*>(parameter.Get())->Get();
        return static_cast<HRESULT>(5);
    });
    auto done = NewRetriggerEvent();
    ASSERT_EQ(threader.TriggerWithEvent(job, TQ::LHolder<int>::Create(17), done, 0), S_OK);
    ASSERT_EQ(done->Wait(kHangGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(seen.load(), 17);
    EXPECT_EQ(threader.GetResult(), 5);
    // No further waiting is needed here: the busy state has ended by the time the event is
    // signalled. The one reference counted next is the test's own.
    EXPECT_FALSE(threader.IsBusy());
    EXPECT_EQ(job->GetRefCount(), 1) << "the threader lets go of the job when it has run";
}

// While a job runs, a trigger is refused with or without an event, and the refusal touches neither
// the running job's parameter nor its event.
TEST(RetriggerableThreader, ASecondTriggerBeforeCompletionFailsAndLeavesTheFirstJobIntact) {
    TQ::RetriggerableThreader threader;
    auto first = BlockingJob::Create();
    auto second = FunctionJob::Create([](RCPtr<TQ::LRefCountedObject>&) { return S_OK; });
    auto firstDone = NewRetriggerEvent(), secondDone = NewRetriggerEvent();
    auto firstParameter = TQ::LHolder<int>::Create(1);
    ASSERT_EQ(threader.TriggerWithEvent(first, firstParameter, firstDone, 0), S_OK);
    // Waits until the job is really running; the blocking job then stays in progress until its
    // light turns green.
    ASSERT_TRUE(first->WaitBegun());
    EXPECT_EQ(threader.TriggerWithEvent(second, TQ::LHolder<int>::Create(2), secondDone, 0), E_FAIL);
    EXPECT_EQ(threader.Trigger(second, nullptr, 0), E_FAIL);
    // One reference is the test's and the other belongs to the running trigger. It falls back to 1
    // once the job has ended.
    EXPECT_EQ(firstParameter->GetRefCount(), 2) << "the first job's parameter is still held";
    first->release.SetGreen();
    ASSERT_EQ(firstDone->Wait(kHangGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(first->runs.load(), 1);
    EXPECT_EQ(second->runs.load(), 0);
    // The event of a refused trigger is not signalled, so a caller must check the result before
    // waiting on it.
    EXPECT_FALSE(secondDone->TryWait());
    EXPECT_EQ(firstParameter->GetRefCount(), 1);
}

// Triggers straight after each wait, 200 times. If the event were signalled before the threader
// was free again, some round would get E_FAIL.
TEST(RetriggerableThreader, TheCompletionWaiterCanTriggerAgainAtOnce) {
    TQ::RetriggerableThreader threader;
    auto job = FunctionJob::Create([](RCPtr<TQ::LRefCountedObject>&) { return S_OK; });
    auto done = NewRetriggerEvent();
    for (int round = 0; round < 200; ++round) {
        ASSERT_EQ(threader.TriggerWithEvent(job, nullptr, done, 0), S_OK) << "round " << round;
        ASSERT_EQ(done->Wait(kHangGuardMs), WAIT_OBJECT_0) << "round " << round;
    }
    EXPECT_EQ(job->runs.load(), 200);
}

TEST(RetriggerableThreader, DestroyingAnIdleThreaderEndsItsThreadAtOnce) {
    const int32_t abandoned = TQ::Thread::GetAbandonedCount();
    auto threader = std::make_unique<TQ::RetriggerableThreader>();
    // The destructor runs on another thread so that this one can put a time limit on it. The limit
    // is half the hang guard, so a destructor that sits out the full guard time fails the test.
    auto destroyed = std::async(std::launch::async, [&] { threader.reset(); });
    EXPECT_EQ(destroyed.wait_for(std::chrono::milliseconds(kHangGuardMs / 2)), std::future_status::ready);
    EXPECT_EQ(TQ::Thread::GetAbandonedCount(), abandoned);
}

// Destroying the threader must not abandon a running job: the destructor returns only when the job
// has ended and its reference is gone.
TEST(RetriggerableThreader, DestroyingAWorkingThreaderWaitsForTheRunningJob) {
    auto threader = std::make_unique<TQ::RetriggerableThreader>();
    auto job = BlockingJob::Create();
    std::atomic<bool> finished{false};
    ASSERT_EQ(threader->Trigger(job, nullptr, 0), S_OK);
    ASSERT_TRUE(job->WaitBegun());
    std::atomic<bool> jobEndedFirst{false};
    std::thread destroyer([&] {
        threader.reset();
        // Read directly after the destructor returns and on the same thread. A count of 1 means
        // only the test still holds the job.
        jobEndedFirst = job->GetRefCount() == 1;
        finished = true;
    });
    // The job may end before or after the destroyer reaches the destructor; the expectations hold
    // in both orders. Without this release the job would keep waiting on its light.
    job->release.SetGreen();
    destroyer.join();
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(jobEndedFirst.load()) << "the job had ended and been let go before the destructor returned";
    EXPECT_EQ(job->runs.load(), 1);
}

TEST(RetriggerableThreader, ATriggerAfterStopFails) {
    TQ::RetriggerableThreader threader;
    EXPECT_TRUE(threader.Stop());
    EXPECT_TRUE(threader.IsStopping());
    auto job = FunctionJob::Create([](RCPtr<TQ::LRefCountedObject>&) { return S_OK; });
    // Stopping is final for this object, so a later trigger gets E_FAIL instead of starting a new
    // thread.
    EXPECT_EQ(threader.Trigger(job, nullptr, 0), E_FAIL);
    EXPECT_EQ(job->GetRefCount(), 1) << "a refused job is not stored";
}

// Whatever a job throws, a standard exception or anything else, fails that job
// only: it answers E_FAIL and the next trigger runs as before.
TEST(RetriggerableThreader, AJobThatThrowsLeavesE_FAILAndTheThreaderWorking) {
    // The log shows the text of a standard exception. Other thrown types carry no common text, so
    // they are logged as unknown.
    struct Row {
        const char* name;
        std::function<void()> raise;
        const char* logged;
    };
    const Row rows[] = {
        {"standard exception", [] { throw std::runtime_error("broken job"); }, "broken job"},
        {"an int", [] { throw 42; }, "unknown exception"},
        {"a string literal", [] { throw "text"; }, "unknown exception"},
    };
    TQ::RetriggerableThreader threader;
    auto done = NewRetriggerEvent();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row is captured by reference, which holds because the array outlives every job that
        // runs here. The return is not reached; had the exception not been thrown, the result
        // would be S_OK and the test would fail.
        auto failing = FunctionJob::Create([&row](RCPtr<TQ::LRefCountedObject>&) -> HRESULT {
            row.raise();
            return S_OK;
        });
        // A line the same as the last is counted, not written, in a run: each capture starts a new one.
        TQ::DebugOutput::Instance().FlushRepeats();
        // The capture has to begin before the trigger and end after the completion wait, since the
        // line is written while the job runs on the other thread.
        testing::internal::CaptureStderr();
        ASSERT_EQ(threader.TriggerWithEvent(failing, nullptr, done, 0), S_OK);
        ASSERT_EQ(done->Wait(kHangGuardMs), WAIT_OBJECT_0);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(threader.GetResult(), E_FAIL);
        EXPECT_NE(log.find(row.logged), std::string::npos) << log;
        // S_FALSE differs from both the E_FAIL just left behind and the usual S_OK, so the result
        // can only come from this job.
        auto fine = FunctionJob::Create([](RCPtr<TQ::LRefCountedObject>&) { return S_FALSE; });
        ASSERT_EQ(threader.TriggerWithEvent(fine, nullptr, done, 0), S_OK);
        ASSERT_EQ(done->Wait(kHangGuardMs), WAIT_OBJECT_0);
        EXPECT_EQ(threader.GetResult(), S_FALSE);
    }
}

TEST(RetriggerableThreader, KeepsItsName) {
    TQ::RetriggerableThreader threader(TQ::WString(L"first"));
    EXPECT_TRUE(threader.GetName() == L"first");
    threader.SetName(TQ::WString(L"second"));
    EXPECT_TRUE(threader.GetName() == L"second");
}

// An object that owns a threader and is its job: when the job's last holder is
// the threader, the owner is destroyed on the threader's own thread.
class SelfOwningJob : public TQ::LThreadWorker {
public:
    explicit SelfOwningJob(std::shared_ptr<TQ::TrafficLight> go) : m_go(std::move(go)) {}
    // Holds the job until the test has dropped its own pointer, so that the threader's reference
    // is the last one when the work ends.
    HRESULT DoWork(RCPtr<TQ::LRefCountedObject>&) override {
        m_go->Wait(kHangGuardMs);
        return S_OK;
    }
    TQ::RetriggerableThreader threader;

private:
    // Shared with the test, because the test still turns the light green while this object may be
    // destroyed on another thread.
    std::shared_ptr<TQ::TrafficLight> m_go;
};

// The threader is destroyed on the very thread it owns. A thread cannot wait for its own end, so
// this path must finish without such a wait, and the completion event must still be signalled.
TEST(RetriggerableThreader, AJobMayDestroyTheThreaderThatRunsIt) {
    const int32_t abandoned = TQ::Thread::GetAbandonedCount();
    auto done = NewRetriggerEvent();
    auto go = std::make_shared<TQ::TrafficLight>();
    {
        RCPtr<SelfOwningJob> owner(new SelfOwningJob(go));
        // The trigger happens inside the block and the light turns green after it. In the other
        // order the job could finish first, and the owner would then be destroyed on the test's
        // thread.
        ASSERT_EQ(owner->threader.TriggerWithEvent(owner, nullptr, done, 0), S_OK);
    }
    // The threader now holds the owner's last reference.
    go->SetGreen();
    EXPECT_EQ(done->Wait(kHangGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(TQ::Thread::GetAbandonedCount(), abandoned);
}

} // namespace
