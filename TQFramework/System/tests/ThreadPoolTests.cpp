#include "TQFramework/ObjectBase/Holder.h"
#include "TQFramework/System/ThreadPool.h"
#include "TestJobs.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using TQ::RCPtr;
using TQTest::BlockingJob;
using TQTest::FunctionJob;
using TQTest::kHangGuardMs;

RCPtr<TQ::LThreadPool> NewPool(int32_t workers) {
    return RCPtr<TQ::LThreadPool>(new TQ::LThreadPool(workers, 2));
}

// Records the order in which jobs ran, by their parameter, and says when the
// expected number has run.
struct RunLog {
    explicit RunLog(int expected) : expected(expected) {}

    RCPtr<FunctionJob> Job() {
        return FunctionJob::Create([this](RCPtr<TQ::LRefCountedObject>& parameter) {
            std::lock_guard<std::mutex> hold(lock);
            order.push_back(dynamic_cast<TQ::LHolder<int>*>(parameter.Get())->Get());
            if (static_cast<int>(order.size()) == expected)
                allRan.Set();
            return S_OK;
        });
    }
    std::vector<int> Order() {
        std::lock_guard<std::mutex> hold(lock);
        return order;
    }

    const int expected;
    std::mutex lock;
    std::vector<int> order;
    TQ::LEvent allRan;
};

RCPtr<TQ::LRefCountedObject> Tag(int value) {
    return TQ::LHolder<int>::Create(value);
}

TEST(LThreadPool, AnIdleWorkerRunsAJobAtOnce) {
    auto pool = NewPool(1);
    RunLog log(1);
    EXPECT_EQ(pool->TryRunJob(log.Job(), Tag(1), 0), 0);
    ASSERT_EQ(log.allRan.Wait(kHangGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(pool->GetQueuedCount(), 0);
}

TEST(LThreadPool, ABusyWorkerRunsQueuedJobsByPriorityThenArrival) {
    auto pool = NewPool(1);
    auto blocker = BlockingJob::Create();
    pool->AddJob(blocker, nullptr, 0);
    ASSERT_TRUE(blocker->WaitBegun());
    RunLog log(3);
    const struct { int tag, priority; } jobs[] = {{1, 0}, {2, 5}, {3, 0}};
    for (const auto& job : jobs)
        pool->AddJob(log.Job(), Tag(job.tag), job.priority);
    EXPECT_EQ(pool->GetQueuedCount(), 3);
    blocker->release.SetGreen();
    ASSERT_EQ(log.allRan.Wait(kHangGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(log.Order(), (std::vector<int>{2, 1, 3}));
}

TEST(LThreadPool, AQueuedJobIsNeverOvertakenByALaterJobOfEqualPriority) {
    for (int round = 0; round < 100; ++round) {
        auto pool = NewPool(1);
        auto blocker = BlockingJob::Create();
        pool->AddJob(blocker, nullptr, 0);
        ASSERT_TRUE(blocker->WaitBegun());
        RunLog log(2);
        pool->AddJob(log.Job(), Tag(1), 0);
        // The worker becomes free while the second job arrives.
        blocker->release.SetGreen();
        pool->AddJob(log.Job(), Tag(2), 0);
        ASSERT_EQ(log.allRan.Wait(kHangGuardMs), WAIT_OBJECT_0) << "round " << round;
        ASSERT_EQ(log.Order(), (std::vector<int>{1, 2})) << "round " << round;
    }
}

TEST(LThreadPool, AJobArrivingWhileJobsAreQueuedIsQueuedEvenWithAnIdleWorker) {
    auto pool = NewPool(2);
    auto first = BlockingJob::Create(), second = BlockingJob::Create();
    EXPECT_EQ(pool->TryRunJob(first, nullptr, 0), 0);
    EXPECT_EQ(pool->TryRunJob(second, nullptr, 0), 1);
    ASSERT_TRUE(first->WaitBegun());
    ASSERT_TRUE(second->WaitBegun());
    RunLog log(3);
    pool->AddJob(log.Job(), Tag(1), 0);
    EXPECT_EQ(pool->GetQueuedCount(), 1);
    EXPECT_EQ(pool->TryRunJob(log.Job(), Tag(9), 7), -1);
    pool->AddJob(log.Job(), Tag(2), 0);
    pool->AddJob(log.Job(), Tag(3), 0);
    // Free one worker only: with two free workers the hand-out order would
    // not decide which job starts running first.
    first->release.SetGreen();
    ASSERT_EQ(log.allRan.Wait(kHangGuardMs), WAIT_OBJECT_0);
    second->release.SetGreen();
    EXPECT_EQ(log.Order(), (std::vector<int>{1, 2, 3})) << "queued jobs are handed out in order";
}

TEST(LThreadPool, APoolWithoutWorkersDropsEveryJob) {
    auto pool = NewPool(0);
    auto job = FunctionJob::Create([](RCPtr<TQ::LRefCountedObject>&) { return S_OK; });
    EXPECT_EQ(pool->TryRunJob(job, nullptr, 0), -1);
    pool->AddJob(job, nullptr, 0);
    EXPECT_EQ(pool->GetQueuedCount(), 0);
    EXPECT_EQ(job->GetRefCount(), 1);
}

TEST(LThreadPool, IsNamedUnnamedThreadPoolUntilNamed) {
    auto pool = NewPool(1);
    EXPECT_TRUE(pool->ToString() == L"Unnamed ThreadPool");
    pool->SetName(TQ::WString(L"MIDI"));
    EXPECT_TRUE(pool->ToString() == L"MIDI");
}

TEST(LThreadPool, ReleasingThePoolWithQueuedJobsStillRunsThemAll) {
    RunLog log(3);
    auto blocker = BlockingJob::Create();
    const int32_t abandoned = TQ::Thread::GetAbandonedCount();
    {
        auto pool = NewPool(1);
        pool->AddJob(blocker, nullptr, 0);
        ASSERT_TRUE(blocker->WaitBegun());
        for (int tag = 1; tag <= 3; ++tag)
            pool->AddJob(log.Job(), Tag(tag), 0);
    }
    blocker->release.SetGreen();
    ASSERT_EQ(log.allRan.Wait(kHangGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(log.Order(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(TQ::Thread::GetAbandonedCount(), abandoned);
}

// A pool whose dispatcher run, once it has ended, holds its thread before the
// hand-over is signalled, for as long as the test says: a slow hand-over.
class SlowHandOverPool : public TQ::LThreadPool {
public:
    SlowHandOverPool() : TQ::LThreadPool(1, 2) {}
    HRESULT DoWork(RCPtr<TQ::LRefCountedObject>& parameter) override {
        const HRESULT result = TQ::LThreadPool::DoWork(parameter);
        if (holdHandOver.load()) {
            runEnded.Set();
            handOver.Wait(kHangGuardMs);
        }
        return result;
    }
    std::atomic<bool> holdHandOver{false};
    TQ::LEvent runEnded;
    TQ::TrafficLight handOver;
};

// A job queued while the previous dispatcher run has not yet handed over, for
// longer than one hand-over step, still runs without any further AddJob.
TEST(LThreadPool, AJobQueuedDuringASlowHandOverRunsWithoutAnotherAddJob) {
    RCPtr<SlowHandOverPool> pool(new SlowHandOverPool());
    auto first = BlockingJob::Create(), second = BlockingJob::Create();
    pool->AddJob(first, nullptr, 0);
    ASSERT_TRUE(first->WaitBegun());
    pool->AddJob(second, nullptr, 0); // queued: starts a dispatcher run
    pool->holdHandOver = true;
    first->release.SetGreen(); // the run hands `second` to the worker and ends
    ASSERT_TRUE(second->WaitBegun());
    ASSERT_EQ(pool->runEnded.Wait(kHangGuardMs), WAIT_OBJECT_0);

    RunLog log(1);
    std::thread midiInput([&] { pool->AddJob(log.Job(), Tag(1), 0); });
    // Longer than one hand-over step: the AddJob above is still waiting for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(TQ::LThreadPool::kDispatcherHandOverMs + 500));
    EXPECT_EQ(pool->GetQueuedCount(), 1) << "the queue lock is free while the hand-over is awaited";
    pool->handOver.SetGreen();
    second->release.SetGreen();
    EXPECT_EQ(log.allRan.Wait(kHangGuardMs), WAIT_OBJECT_0);
    midiInput.join();
}

TEST(LThreadPool, DestroyingThePoolWaitsForTheRunningJob) {
    auto blocker = BlockingJob::Create();
    auto pool = NewPool(1);
    pool->AddJob(blocker, nullptr, 0);
    ASSERT_TRUE(blocker->WaitBegun());
    std::atomic<bool> jobLetGo{false};
    std::thread destroyer([&] {
        pool = nullptr;
        jobLetGo = blocker->GetRefCount() == 1;
    });
    blocker->release.SetGreen();
    destroyer.join();
    EXPECT_TRUE(jobLetGo.load());
    EXPECT_EQ(blocker->runs.load(), 1);
}

class ManyJobs : public testing::TestWithParam<int32_t> {};

// Four threads add jobs at once, in three priorities, while the workers take
// them: every job runs exactly once. The submitters start together so their
// adds overlap each other and the workers from the first job on.
TEST_P(ManyJobs, ConcurrentJobsFromFourThreadsAllRunExactlyOnce) {
    constexpr int kThreads = 4, kPerThread = 300, kTotal = kThreads * kPerThread;
    auto pool = NewPool(GetParam());
    std::vector<std::atomic<int>> runs(kTotal);
    std::atomic<int> total{0};
    TQ::LEvent allRan;
    auto job = FunctionJob::Create([&](RCPtr<TQ::LRefCountedObject>& parameter) {
        runs[static_cast<size_t>(dynamic_cast<TQ::LHolder<int>*>(parameter.Get())->Get())].fetch_add(1);
        if (total.fetch_add(1) + 1 == kTotal)
            allRan.Set();
        return S_OK;
    });
    std::atomic<int> ready{0};
    std::vector<std::thread> submitters;
    for (int t = 0; t < kThreads; ++t)
        submitters.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads)
                std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i)
                pool->AddJob(job, Tag(t * kPerThread + i), i % 3);
        });
    for (auto& submitter : submitters)
        submitter.join();
    ASSERT_EQ(allRan.Wait(kHangGuardMs * 3), WAIT_OBJECT_0) << total.load() << " of " << kTotal << " ran";
    for (int i = 0; i < kTotal; ++i)
        ASSERT_EQ(runs[static_cast<size_t>(i)].load(), 1) << "job " << i;
}

INSTANTIATE_TEST_SUITE_P(Workers, ManyJobs, testing::Values(1, 2, 4));

} // namespace
