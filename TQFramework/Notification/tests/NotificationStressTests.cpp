// Posting from several threads while the user-interface thread pumps. Also
// registered under the ThreadSanitizer label.
#include "NotificationTestSupport.h"
#include "TQFramework/Notification/NotificationRuntime.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using TQ::LNotification;
using TQ::LNotificationDistributor;
using TQ::RCPtr;

// Each posted value is thread * kPostsPerThread + index, so the receiver can recover both parts.
// With 4 threads the values run from 0 to 19999.
constexpr int kThreads = 4;
constexpr int kPostsPerThread = 5000;

// Checks that every value arrives once and that each thread's values arrive
// in the order that thread posted them.
class OrderCheckingClient : public TQ::LNotificationClient {
public:
    // Starting at -1 makes 0 the first index expected from each thread.
    OrderCheckingClient() : lastSeen(kThreads, -1) {}
    // Splits the value back into thread and index: 12345 gives thread 2, index 2345, which is in
    // order only if 2344 was the last index seen from thread 2. A lost, repeated or swapped value
    // breaks that step. The counters are plain ints because the test pumps and reads them on one
    // thread.
    void ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& n) override {
        // A missing parameter and one of another type both give null here and are counted as
        // foreign.
        const auto* value = dynamic_cast<const TQ::LHolder<int>*>(n->GetParam().Get());
        if (value == nullptr) {
            ++foreign;
            return;
        }
        const int thread = value->Get() / kPostsPerThread;
        const int index = value->Get() % kPostsPerThread;
        if (index != lastSeen[static_cast<size_t>(thread)] + 1)
            ++outOfOrder;
        lastSeen[static_cast<size_t>(thread)] = index;
        ++received;
    }
    std::vector<int> lastSeen;
    int received = 0;
    int outOfOrder = 0;
    int foreign = 0;
};

// Only counts deliveries, since how many posts are skipped in favour of a later one depends on
// timing.
class LatestClient : public TQ::LNotificationClient {
public:
    void ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) override {
        ++received;
    }
    int received = 0;
};

class NotificationStress : public TQTest::NotificationStateTest {};

TEST_F(NotificationStress, FourPostingThreadsLoseNothingWhileTheUIThreadPumps) {
    TQ::NotificationRuntime runtime;
    runtime.Start();
    const auto center = runtime.GetApplicationCenter();
    RCPtr<OrderCheckingClient> client(new OrderCheckingClient());
    RCPtr<LatestClient> latest(new LatestClient());
    client->RegisterNotification(center.Get(), L"NID_STRESS_DIRECT");
    client->RegisterNotification(center.Get(), L"NID_STRESS_FORWARDED");
    latest->RegisterNotification(center.Get(), L"NID_STRESS_DIRECT", LNotificationDistributor::kLatestOnly);

    // Two threads post into the centre; two deliver through a distributor of
    // their own whose receiver is the centre's posting receiver.
    std::vector<RCPtr<LNotificationDistributor>> workers;
    // Each thread gets a distributor so that workers can be indexed by t, though only the odd
    // threads deliver through theirs.
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back(new LNotificationDistributor());
        workers.back()->AddRegistration(runtime.GetApplicationPostingReceiver().Get(),
                                        L"NID_STRESS_FORWARDED", 0);
    }
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++started;
            for (int i = 0; i < kPostsPerThread; ++i) {
                const auto value = TQ::LHolder<int>::Create(t * kPostsPerThread + i);
                // Threads 0 and 2 post directly, 1 and 3 go through the posting receiver, so each
                // path carries 10000 values.
                if (t % 2 == 0) {
                    EXPECT_EQ(center->Post(LNotification::Create(L"NID_STRESS_DIRECT", value)), S_OK);
                } else {
                    workers[static_cast<size_t>(t)]->Distribute(
                        LNotification::Create(L"NID_STRESS_FORWARDED", value));
                }
            }
        });
    }
    const int total = kThreads * kPostsPerThread;
    int passes = 0;
    // Pumps while the threads are still posting and stops only when all 20000 values are in. The
    // argument cycles through 0, 1 and 2.
    while (client->received < total) {
        runtime.OnIdle(passes % 3);
        ++passes;
        std::this_thread::yield();
    }
    for (auto& thread : threads)
        thread.join();
    // With the posters joined and all values received, a further pump must report nothing left.
    EXPECT_FALSE(runtime.PumpNotifications(true));

    EXPECT_EQ(started.load(), kThreads);
    EXPECT_EQ(client->received, total);
    EXPECT_EQ(client->outOfOrder, 0);
    EXPECT_EQ(client->foreign, 0);
    // Only the 10000 direct posts can reach this client, and at least the last of them must.
    EXPECT_GE(latest->received, 1);
    EXPECT_LE(latest->received, total / 2);
    for (auto& worker : workers)
        worker->RemoveClientEverywhere(runtime.GetApplicationPostingReceiver().Get());
    client->UnregisterAll();
    latest->UnregisterAll();
}

// Pooling is on, so the threads take and return notifications through the same pool while looking
// up the same two names.
TEST_F(NotificationStress, ConcurrentCreationAndInterningAgree) {
    LNotification::EnablePooling(true);
    std::vector<std::thread> threads;
    std::vector<TQ::NotificationID> ids(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                auto n = LNotification::Create(i % 2 ? L"NID_STRESS_A" : L"NID_STRESS_B");
                // An odd i creates NID_STRESS_A, so i == 1 records that id. Each thread writes
                // only its own element, and the ids are read after the joins.
                if (i == 1)
                    ids[static_cast<size_t>(t)] = n->GetID();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(ids[static_cast<size_t>(t)], TQ::InternNotificationID(L"NID_STRESS_A")) << "thread " << t;
}

} // namespace
