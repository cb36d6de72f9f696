#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "TQFramework/ObjectBase/Event.h"
#include "TQFramework/ObjectBase/FastLock.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/TrafficLight.h"

namespace {

using namespace std::chrono_literals;

// Starts n threads that each wait once on the event and count their release.
struct Waiters {
    Waiters(TQ::Event &event, int n)
    {
        for (int i = 0; i < n; ++i)
            threads.emplace_back([&] {
                if (event.Wait(3000) == WAIT_OBJECT_0) ++released;
            });
        while (event.GetHandle()->waiterCount.load() < n) std::this_thread::sleep_for(1ms);
    }
    ~Waiters()
    {
        for (auto &t : threads) t.join();
    }
    // Waits (up to the waiters' own 3 s) until at least n were released: a
    // loaded machine may take a while to run a woken thread.
    int WaitForReleased(int n)
    {
        for (int k = 0; k < 3000 && released.load() < n; ++k) std::this_thread::sleep_for(1ms);
        return released.load();
    }
    std::atomic<int> released{0};
    std::vector<std::thread> threads;
};

TEST(Event, AutoResetReleasesOneWaiterPerSet)
{
    TQ::Event event(true);
    {
        Waiters waiters(event, 3);
        event.Set();
        EXPECT_EQ(waiters.WaitForReleased(1), 1);
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(waiters.released.load(), 1) << "one Set releases one waiter";
        event.Set();
        event.Set();
    }
    EXPECT_FALSE(event.TryWait());
}

TEST(Event, ManualResetReleasesEveryWaiterAndStaysSet)
{
    TQ::TrafficLight light;
    {
        Waiters waiters(light, 3);
        light.SetGreen();
        EXPECT_EQ(waiters.WaitForReleased(3), 3);
    }
    EXPECT_TRUE(light.TryWait());
    EXPECT_TRUE(light.TryWait());
    light.SetRed();
    EXPECT_FALSE(light.TryWait());
}

TEST(Event, TimedWaitTimesOut)
{
    TQ::Event event(true);
    EXPECT_EQ(event.Wait(20), WAIT_TIMEOUT);
    event.Set();
    EXPECT_TRUE(event.TryWait());
    EXPECT_FALSE(event.TryWait()) << "an auto-reset TryWait consumes the signal";
}

TEST(FastLock, ContendingThreadsNeverOverlap)
{
    TQ::FastLock lock;
    int inside = 0, overlaps = 0, total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                TQ::CAutoFastLock hold(&lock);
                if (++inside != 1) ++overlaps;
                ++total;
                --inside;
            }
        });
    for (auto &t : threads) t.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(total, 20000);
    EXPECT_EQ(lock.GetState(), 0);
}

// The releasing thread must not touch the lock after handing it over. Nothing
// here can fail by itself: a touch of the freed lock is caught only by the
// sanitizer build (a use after free), or crashes.
TEST(FastLock, TheNextHolderMayDestroyTheLockAtOnceSanitizerChecked) {
    for (int round = 0; round < 500; ++round) {
        auto *lock = new TQ::FastLock();
        lock->Acquire();
        std::atomic<bool> waiting{false};
        std::thread next([&] {
            waiting = true;
            lock->Acquire();
            lock->Release();
            delete lock;
        });
        while (!waiting) std::this_thread::yield();
        lock->Release();
        next.join();
    }
}

TEST(Mutex, TheHolderMayEnterAgainAndKeepsOthersOutUntilTheLastLeave)
{
    TQ::Mutex mutex;
    mutex.Enter();
    mutex.Enter();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        TQ::CAutoLock hold(mutex);
        entered = true;
    });
    mutex.Leave();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(entered.load());
    mutex.Leave();
    other.join();
    EXPECT_TRUE(entered.load());
}

} // namespace
