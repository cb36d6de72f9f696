/*
 * Checks how a pool of events picks, consumes and reports signals. Tests set events taken from a
 * pool and read the index that Wait answers, where -1 stands for a timeout or an empty pool. A
 * Wait takes the signal it reports, so one event can be set again and again without a reset.
 */
#include "TQFramework/System/EventPool.h"
#include "TQFramework/System/Thread.h"
#include "TestJobs.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using TQTest::kHangGuardMs;

TEST(EventPool, WaitWithNothingSignalledTimesOutWithMinusOne) {
    TQ::EventPool pool(3);
    EXPECT_EQ(pool.GetCount(), 3);
    EXPECT_EQ(pool.Wait(0), -1);
    EXPECT_EQ(pool.Wait(5), -1);
    EXPECT_EQ(pool.GetWaiterCount(), 0);
}

TEST(EventPool, WaitAnswersTheSignalledEventsLowestFirstAndConsumesThem) {
    TQ::EventPool pool(4);
    // Event 3 is set before event 1, yet the waits answer 1 and then 3: the index decides, not the
    // order of signalling.
    pool.GetEvent(3)->Set();
    pool.GetEvent(1)->Set();
    EXPECT_EQ(pool.Wait(INFINITE), 1);
    EXPECT_EQ(pool.Wait(INFINITE), 3);
    EXPECT_EQ(pool.Wait(0), -1);
}

TEST(EventPool, ASetOnAnotherThreadWakesAnInfiniteWait) {
    TQ::EventPool pool(3);
    TQ::RCPtr<TQ::LEvent> event = pool.GetEvent(2);
    for (int round = 0; round < 50; ++round) {
        TQ::Thread setter([event] {
            event->Set();
            return 0u;
        });
        setter.Start();
        EXPECT_EQ(pool.Wait(INFINITE), 2) << "round " << round;
    }
}

TEST(EventPool, AnEventThatOutlivesItsPoolStillWorks) {
    TQ::RCPtr<TQ::LEvent> event;
    {
        TQ::EventPool pool(2);
        event = pool.GetEvent(0);
    }
    EXPECT_TRUE(event->Set());
    EXPECT_TRUE(event->TryWait());
}

TEST(EventPool, AnIndexOutsideThePoolIsOutOfRange) {
    TQ::EventPool pool(2);
    EXPECT_THROW(pool.GetEvent(2), std::out_of_range);
    EXPECT_THROW(pool.GetEvent(-1), std::out_of_range);
}

TEST(EventPool, AnEmptyPoolNeverWaits) {
    TQ::EventPool pool(0);
    EXPECT_EQ(pool.Wait(INFINITE), -1);
}

} // namespace
