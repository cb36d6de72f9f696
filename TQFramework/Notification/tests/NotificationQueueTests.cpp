/*
 * Exercises posting to a notification queue and pumping it: refusals, ordering, nested and
 * throwing receivers, flushing, detaching and concurrent posters. Most tests share a centre and
 * one recording client; they register ids, post, pump with DispatchQueued and then compare the
 * client's log with what was posted. Posting alone delivers nothing, so the log is judged after a
 * pump. A receiver that has to act in the middle of a pass does so through the onReceive hook,
 * which runs after its delivery has been logged.
 */
#include "NotificationTestSupport.h"
#include "TQFramework/Notification/NotificationCenterManager.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

using TQ::LNotification;
using TQ::LNotificationCenter;
using TQ::LNotificationDistributor;
using TQ::LNotificationQueue;
using TQ::RCPtr;
using TQTest::Delivery;
using TQTest::RecordingClient;

using Strings = std::vector<std::string>;

// Reduces a log to its ids in delivery order, so a test can compare a whole sequence in one
// assertion.
std::vector<std::wstring> IDs(const std::vector<Delivery>& log) {
    std::vector<std::wstring> ids;
    for (const auto& d : log)
        ids.push_back(d.id);
    return ids;
}

// A centre and one client registered for everything a test posts.
class NotificationQueueTest : public TQTest::NotificationStateTest {
protected:
    void SetUp() override {
        center = LNotificationCenter::Create(L"queue test");
        client = new RecordingClient("client", &log);
    }
    // Unregisters while client and centre both still exist, then drops them. The base TearDown
    // comes last because it releases the process-wide manager and switches pooling off.
    void TearDown() override {
        client->UnregisterAll();
        client = nullptr;
        center = nullptr;
        TQTest::NotificationStateTest::TearDown();
    }
    // Flags of 0 ask for an ordinary registration that gets each post, in contrast to kLatestOnly.
    void Listen(const wchar_t* id, uint32_t flags = 0) {
        client->RegisterNotification(center.Get(), id, flags);
    }

    // Declared before the client, and so destroyed after it, because the client writes through a
    // bare pointer to this vector.
    std::vector<Delivery> log;
    RCPtr<LNotificationCenter> center;
    RCPtr<RecordingClient> client;
};

// The queued mark belongs to the notification itself: it is set by Post, makes a second Post of
// the same object fail, and is cleared by the pass, after which the object can be posted again.
TEST_F(NotificationQueueTest, PostingTheSameNotificationTwiceBeforeAPumpIsRefused) {
    Listen(L"NID_Q_TWICE");
    auto n = LNotification::Create(L"NID_Q_TWICE");
    EXPECT_EQ(center->Post(n), S_OK);
    EXPECT_TRUE(n->IsQueued());
    EXPECT_EQ(center->Post(n), E_INVALIDARG);
    EXPECT_EQ(center->GetCount(), 1u);
    center->DispatchQueued(false);
    EXPECT_FALSE(n->IsQueued());
    EXPECT_EQ(center->Post(n), S_OK);
    EXPECT_EQ(center->Post(nullptr), E_INVALIDARG);
}

// Walks a queue through its states. Posting fails before a distributor is attached and again after
// Detach, and a queue accepts a distributor once only, even when it has been detached since.
TEST_F(NotificationQueueTest, QueueWithoutDistributorRefusesPosts) {
    RCPtr<LNotificationQueue> never(new LNotificationQueue());
    EXPECT_EQ(never->Post(LNotification::Create(L"NID_Q_NOWHERE")), E_FAIL);

    RCPtr<LNotificationQueue> detached(new LNotificationQueue());
    RCPtr<LNotificationDistributor> d(new LNotificationDistributor());
    EXPECT_EQ(detached->AttachDistributor(d), S_OK);
    EXPECT_EQ(detached->AttachDistributor(d), E_FAIL);
    auto waiting = LNotification::Create(L"NID_Q_NOWHERE");
    EXPECT_EQ(detached->Post(waiting), S_OK);
    // Detaching with an entry still waiting must drop that entry and clear its queued mark, or the
    // notification could not be posted elsewhere.
    detached->Detach();
    EXPECT_FALSE(waiting->IsQueued());
    EXPECT_EQ(detached->GetCount(), 0u);
    auto n = LNotification::Create(L"NID_Q_NOWHERE");
    EXPECT_EQ(detached->Post(n), E_FAIL);
    EXPECT_FALSE(n->IsQueued());
    EXPECT_EQ(detached->AttachDistributor(d), E_FAIL);
    EXPECT_FALSE(detached->GetPostingReceiver());
}

TEST_F(NotificationQueueTest, ThreeHundredPostsArriveInPostingOrder) {
    Listen(L"NID_Q_ORDER");
    // The pointers serve as identities and are only compared. All 300 notifications are queued
    // together, so no two share an address.
    std::vector<const LNotification*> posted;
    for (int i = 0; i < 300; ++i) {
        auto n = LNotification::Create(L"NID_Q_ORDER");
        posted.push_back(n.Get());
        ASSERT_EQ(center->Post(n), S_OK);
    }
    // 300 waiting entries cannot fit in 256 slots, so the order check below covers a queue that
    // has grown past that size.
    EXPECT_GT(center->GetSlotCount(), 256u);
    EXPECT_FALSE(center->DispatchQueued(false));
    ASSERT_EQ(log.size(), 300u);
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(log[i].notification, posted[i]) << "entry " << i;
}

// A pass handles the entries that were waiting when it began. The first call delivers one entry
// and returns true because the receiver's own post is left over; the second delivers that one and
// returns false. Without this limit, a receiver that always posts again would keep a pass from
// ending.
TEST_F(NotificationQueueTest, PostsMadeDuringAPassWaitForTheNextPass) {
    Listen(L"NID_Q_FIRST");
    Listen(L"NID_Q_SECOND");
    client->onReceive = [this](const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& n) {
        if (n->GetID() == TQ::InternNotificationID(L"NID_Q_FIRST"))
            center->Post(LNotification::Create(L"NID_Q_SECOND"));
    };
    center->Post(LNotification::Create(L"NID_Q_FIRST"));
    EXPECT_TRUE(center->DispatchQueued(false));
    EXPECT_EQ(IDs(log), (std::vector<std::wstring>{L"NID_Q_FIRST"}));
    EXPECT_FALSE(center->DispatchQueued(false));
    EXPECT_EQ(IDs(log), (std::vector<std::wstring>{L"NID_Q_FIRST", L"NID_Q_SECOND"}));
}

TEST_F(NotificationQueueTest, NestedPumpDispatchesNothingButStillSendsIdle) {
    Listen(L"NID_Q_OUTER");
    Listen(L"NID_IDLE");
    bool nestedResult = false;
    // The hook also runs for the NID_IDLE that the nested call sends. The id check keeps that
    // delivery from pumping again and recursing without end.
    client->onReceive = [&](const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& n) {
        if (n->GetID() == TQ::InternNotificationID(L"NID_Q_OUTER")) {
            EXPECT_TRUE(center->IsDispatching());
            nestedResult = center->DispatchQueued(true);
        }
    };
    center->Post(LNotification::Create(L"NID_Q_OUTER"));
    center->Post(LNotification::Create(L"NID_Q_OUTER"));
    center->DispatchQueued(false);
    // The second entry is delivered by the outer pass, not the nested one.
    EXPECT_EQ(IDs(log),
              (std::vector<std::wstring>{L"NID_Q_OUTER", L"NID_IDLE", L"NID_Q_OUTER", L"NID_IDLE"}));
    EXPECT_FALSE(nestedResult);
    EXPECT_FALSE(center->IsDispatching());
}

// Both clients see the same three posts: the ordinary one logs three deliveries, the latest-only
// one just the third, posted[2].
TEST_F(NotificationQueueTest, LatestOnlyReceivesOnlyTheLastOfThreePosts) {
    std::vector<Delivery> latestLog;
    RCPtr<RecordingClient> latest(new RecordingClient("latest", &latestLog));
    latest->RegisterNotification(center.Get(), L"NID_Q_STATUS", LNotificationDistributor::kLatestOnly);
    Listen(L"NID_Q_STATUS");
    std::vector<const LNotification*> posted;
    for (int i = 0; i < 3; ++i) {
        auto n = LNotification::Create(L"NID_Q_STATUS");
        posted.push_back(n.Get());
        center->Post(n);
    }
    center->DispatchQueued(false);
    ASSERT_EQ(latestLog.size(), 1u);
    EXPECT_EQ(latestLog[0].notification, posted[2]);
    EXPECT_EQ(log.size(), 3u);
    latest->UnregisterAll();
}

// Two threads post one id at the same moment, round after round: the
// latest-only receiver gets one of each round's two, and always the one that
// stands last in the queue (the one every other receiver gets last).
TEST_F(NotificationQueueTest, LatestOnlyGetsTheLastQueuedOfTwoConcurrentPosts) {
    std::vector<Delivery> latestLog;
    RCPtr<RecordingClient> latest(new RecordingClient("latest", &latestLog));
    latest->RegisterNotification(center.Get(), L"NID_Q_RACE", LNotificationDistributor::kLatestOnly);
    Listen(L"NID_Q_RACE");
    constexpr int kRounds = 3000;
    // Start gate for the posters. At -1 both threads wait; storing r lets each make its post for
    // round r.
    std::atomic<int> round{-1};
    // Running total over all rounds, never reset: round 0 is complete at 2, round 1 at 4, round r
    // at 2 * (r + 1).
    std::atomic<int> posted{0};
    auto poster = [&] {
        for (int r = 0; r < kRounds; ++r) {
            while (round.load() < r)
                std::this_thread::yield();
            center->Post(LNotification::Create(L"NID_Q_RACE"));
            posted.fetch_add(1);
        }
    };
    std::thread a(poster), b(poster);
    int wrong = 0;
    for (int r = 0; r < kRounds; ++r) {
        // The logs are cleared before the gate opens, and the pass starts only when both posts are
        // in. The posters then wait for the next round, so nothing is posted while the pass runs.
        log.clear();
        latestLog.clear();
        round.store(r);
        while (posted.load() < 2 * (r + 1))
            std::this_thread::yield();
        center->DispatchQueued(false);
        ASSERT_EQ(log.size(), 2u);
        ASSERT_EQ(latestLog.size(), 1u) << "round " << r;
        // Which thread queued last differs from round to round, so the ordinary client's second
        // delivery serves as the reference. Each mismatch adds 1.
        wrong += latestLog[0].notification != log[1].notification;
    }
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0) << "rounds in which the older of the two was delivered as the latest";
    latest->UnregisterAll();
}

// Follows a notification from a separate distributor into the centre. Distribute calls the posting
// receiver, which queues a new notification with the same id and the same parameter object; the
// client sees it only when the centre is pumped.
TEST_F(NotificationQueueTest, PostingReceiverRepostsTheSameIDAndParameter) {
    Listen(L"NID_Q_FORWARD");
    RCPtr<LNotificationDistributor> worker(new LNotificationDistributor());
    auto receiver = center->GetPostingReceiver();
    worker->AddRegistration(receiver.Get(), L"NID_Q_FORWARD", 0);
    auto param = TQ::LHolder<int>::Create(42);
    // Kept as a plain pointer for comparison; param holds the object alive until the test ends.
    const TQ::LRefCountedObject* delivered = nullptr;
    client->onReceive = [&](const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& n) {
        delivered = n->GetParam().Get();
    };
    auto original = LNotification::Create(L"NID_Q_FORWARD", param);
    worker->Distribute(original);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(center->GetCount(), 1u);
    center->DispatchQueued(false);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].notification, original.Get());
    EXPECT_EQ(delivered, static_cast<const TQ::LRefCountedObject*>(param.Get()));
    // The posting receiver refuses to unregister itself, so its registration is removed from the
    // distributor's side.
    EXPECT_EQ(receiver->UnregisterNotification(worker.Get(), TQ::InternNotificationID(L"NID_Q_FORWARD")),
              E_FAIL);
    worker->RemoveClientEverywhere(receiver.Get());
}

TEST_F(NotificationQueueTest, ThrowingReceiverDoesNotStopThePassOrStickTheQueue) {
    // Installed before the pass so the line about the exception lands here. Its constructor
    // empties the list, which lets the test expect exactly one line.
    TQTest::CapturedLog captured;
    Listen(L"NID_Q_BAD");
    Listen(L"NID_Q_GOOD");
    Listen(L"NID_IDLE");
    client->onReceive = [](const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& n) {
        if (n->GetID() == TQ::InternNotificationID(L"NID_Q_BAD"))
            throw std::runtime_error("bad receiver");
    };
    auto bad = LNotification::Create(L"NID_Q_BAD");
    center->Post(bad);
    center->Post(LNotification::Create(L"NID_Q_GOOD"));
    EXPECT_FALSE(center->DispatchQueued(true));
    // The bad delivery is in the log too, because the client records it before the hook throws.
    // The good entry and the idle notification still follow.
    EXPECT_EQ(IDs(log), (std::vector<std::wstring>{L"NID_Q_BAD", L"NID_Q_GOOD", L"NID_IDLE"}));
    EXPECT_FALSE(center->IsDispatching());
    EXPECT_FALSE(bad->IsQueued());
    ASSERT_EQ(captured.Lines().size(), 1u);
    EXPECT_NE(captured.Lines()[0].find("NID_Q_BAD : bad receiver"), std::string::npos) << captured.Lines()[0];
    // The queue still works.
    center->Post(bad);
    // The hook throws again on this delivery, but it is logged first, which brings the count from
    // 3 to 4.
    center->DispatchQueued(false);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(NotificationQueueTest, FlushDropsEntriesWithoutDispatching) {
    Listen(L"NID_Q_FLUSH");
    auto n = LNotification::Create(L"NID_Q_FLUSH");
    center->Post(n);
    center->Post(LNotification::Create(L"NID_Q_FLUSH"));
    EXPECT_FALSE(center->Flush());
    EXPECT_FALSE(n->IsQueued());
    // Only the local reference is left, so the flush released the one the queue held.
    EXPECT_EQ(n->GetRefCount(), 1);
    center->DispatchQueued(false);
    EXPECT_TRUE(log.empty());
}

// The first of three deliveries flushes the queue from inside the pass. The other two entries are
// gone when the pass looks for more, so one delivery is logged and nothing is left over.
TEST_F(NotificationQueueTest, ReceiverThatFlushesDuringAPassEndsItSafely) {
    Listen(L"NID_Q_SELF_FLUSH");
    client->onReceive = [this](const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
        center->Flush();
    };
    for (int i = 0; i < 3; ++i)
        center->Post(LNotification::Create(L"NID_Q_SELF_FLUSH"));
    EXPECT_FALSE(center->DispatchQueued(false));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(NotificationQueueTest, ReleasedQueueBreaksItsCycleAndIsDestroyed) {
    const int before = TQTest::ClientsAlive();
    {
        // Attaching makes the queue report one self-held reference. The scope then ends with an
        // entry still waiting, so the release has both a cycle and a filled queue to take apart.
        RCPtr<LNotificationQueue> queue(new LNotificationQueue());
        RCPtr<LNotificationDistributor> d(new LNotificationDistributor());
        queue->AttachDistributor(d);
        EXPECT_EQ(queue->GetSelfHeldCount(), 1);
        queue->Post(LNotification::Create(L"NID_Q_LEFT_BEHIND"));
    }
    // Nothing to observe but the leak checker and that nothing crashed.
    EXPECT_EQ(TQTest::ClientsAlive(), before);
}

} // namespace
