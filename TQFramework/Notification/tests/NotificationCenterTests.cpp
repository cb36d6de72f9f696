/*
 * Exercises the named notification centres, the manager that hands them out, and the runtime that
 * pumps them. A posted notification waits in its centre and reaches the registered clients when
 * the runtime pumps, not at the time of the post. Shutdown runs the other way: releasing the
 * manager, directly or through the runtime, drops the client registrations and leaves a kept
 * posting receiver without a queue. The manager is a shared instance, so both fixtures build on
 * one common state fixture, and the expected centre counts rely on each test beginning without
 * leftover centres.
 */
#include "NotificationTestSupport.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Notification/NotificationRuntime.h"

#include <gtest/gtest.h>

namespace {

using TQ::LNotification;
using TQ::LNotificationCenter;
using TQ::LNotificationCenterManager;
using TQ::LNotificationDistributor;
using TQ::RCPtr;
using TQTest::Delivery;
using TQTest::RecordingClient;

using Strings = std::vector<std::string>;

class NotificationCenterTest : public TQTest::NotificationStateTest {};

TEST_F(NotificationCenterTest, CentresAreFoundByExactName) {
    auto manager = LNotificationCenterManager::GetInstance();
    auto application = manager->GetCenter(L"application");
    ASSERT_TRUE(application);
    EXPECT_EQ(manager->GetCenter(L"application").Get(), application.Get());
    EXPECT_EQ(TQ::GetApplicationNotificationCenter().Get(), application.Get());
    EXPECT_EQ(application->GetName(), TQ::WString(L"application"));
    EXPECT_FALSE(manager->GetCenter(L""));
    auto other = manager->GetCenter(L"Application");
    EXPECT_NE(other.Get(), application.Get());
    // The two centres are "application" and "Application", since case matters. The empty name gave
    // no centre and added none, or the count would be 3.
    EXPECT_EQ(manager->GetCenterCount(), 2);
    // The same string object finds its centre through the buffer.
    EXPECT_EQ(manager->GetCenter(other->GetName()).Get(), other.Get());
}

TEST_F(NotificationCenterTest, CentreIsItsOwnQueuesDistributor) {
    auto center = LNotificationCenter::Create(L"own");
    // A centre is queue and distributor in one object, so the distributor it reports is its own
    // address seen as that base class.
    EXPECT_EQ(center->GetDistributor().Get(), static_cast<LNotificationDistributor*>(center.Get()));
    EXPECT_EQ(center->GetSelfHeldCount(), 2);
    EXPECT_EQ(center->AttachDistributor(center), E_FAIL);
}

TEST_F(NotificationCenterTest, ReleasingTheManagerShutsTheCentresDown) {
    const int before = TQTest::ClientsAlive();
    std::vector<Delivery> log;
    RCPtr<RecordingClient> client(new RecordingClient("client", &log));
    auto receiver = TQ::GetApplicationNotificationCenter()->GetPostingReceiver();
    {
        // The block drops this reference to the centre before the manager is released, so the test
        // then holds only the client and the posting receiver.
        auto center = TQ::GetApplicationNotificationCenter();
        client->RegisterNotification(center.Get(), L"NID_C_SHUTDOWN");
        center->Post(LNotification::Create(L"NID_C_SHUTDOWN"));
    }
    LNotificationCenterManager::ReleaseInstance();
    EXPECT_EQ(client->GetRegistrationCount(), 0);
    EXPECT_EQ(client->GetSelfHeldCount(), 0);
    // The entry posted above was never pumped; shutdown discards it instead of delivering it.
    EXPECT_TRUE(log.empty());
    // A component that kept the posting receiver finds it inert.
    EXPECT_FALSE(receiver->GetQueue());
    receiver->ReceiveNotification(nullptr, LNotification::Create(L"NID_C_SHUTDOWN"));
    client = nullptr;
    EXPECT_EQ(TQTest::ClientsAlive(), before);
}

class NotificationRuntimeTest : public TQTest::NotificationStateTest {};

TEST_F(NotificationRuntimeTest, StartSwitchesPoolingOnAndShutdownOff) {
    TQ::NotificationRuntime runtime;
    EXPECT_TRUE(LNotificationCenterManager::HasInstance());
    EXPECT_EQ(LNotificationCenterManager::GetInstance()->GetCenterCount(), 1);
    ASSERT_TRUE(runtime.GetApplicationCenter());
    // The posting receiver feeds the application centre directly, because the centre is itself the
    // queue.
    EXPECT_EQ(runtime.GetApplicationPostingReceiver()->GetQueue().Get(),
              static_cast<TQ::LNotificationQueue*>(runtime.GetApplicationCenter().Get()));
    EXPECT_FALSE(LNotification::IsPoolingEnabled());
    runtime.Start();
    EXPECT_TRUE(LNotification::IsPoolingEnabled());
    runtime.Shutdown();
    EXPECT_FALSE(LNotification::IsPoolingEnabled());
    EXPECT_FALSE(LNotificationCenterManager::HasInstance());
    EXPECT_EQ(LNotification::GetPoolCount(), 0);
    // After a shutdown a pump pass reports false even when idle is asked for, and a second
    // Shutdown has to be harmless.
    EXPECT_FALSE(runtime.PumpNotifications(true));
    runtime.Shutdown();
}

TEST_F(NotificationRuntimeTest, PumpRunsCentresThenEveryExtraPumpNewestFirst) {
    TQ::NotificationRuntime runtime;
    std::vector<std::string> order;
    std::vector<Delivery> log;
    RCPtr<RecordingClient> client(new RecordingClient("centre", &log));
    client->RegisterNotification(runtime.GetApplicationCenter().Get(), L"NID_IDLE");
    client->onReceive = [&](const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
        order.push_back("centre");
    };
    std::vector<bool> idleSeen;
    const int32_t first = runtime.AddPump([&](bool sendIdle) {
        order.push_back("first");
        idleSeen.push_back(sendIdle);
        return false;
    });
    runtime.AddPump([&](bool sendIdle) {
        order.push_back("second");
        idleSeen.push_back(sendIdle);
        return true;
    });
    // The pass reports true although "first", the last pump to run, returned false, so one pump's
    // false does not wipe out an earlier true.
    EXPECT_TRUE(runtime.PumpNotifications(true));
    EXPECT_EQ(order, (Strings{"centre", "second", "first"}));
    EXPECT_EQ(idleSeen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(runtime.RemovePump(first));
    EXPECT_FALSE(runtime.RemovePump(first));
    order.clear();
    // Without idle the centre has nothing to deliver, so "centre" is missing from the order;
    // "first" is missing because it was removed.
    runtime.PumpNotifications(false);
    EXPECT_EQ(order, (Strings{"second"}));
    client->UnregisterAll();
}

TEST_F(NotificationRuntimeTest, PumpThatRemovesAnotherDuringAPassIsSafe) {
    TQ::NotificationRuntime runtime;
    std::vector<std::string> order;
    int32_t older = 0;
    older = runtime.AddPump([&](bool) {
        order.push_back("older");
        return false;
    });
    // Being newer, this pump runs before "older" and removes it in the middle of the pass. The
    // exception that follows must not leave PumpNotifications: it becomes one log line and counts
    // as false.
    runtime.AddPump([&](bool) {
        order.push_back("newer");
        runtime.RemovePump(older);
        throw std::runtime_error("window failed");
        // Never reached, but it gives the lambda a bool return type; with the throw alone the type
        // would be void.
        return false;
    });
    TQTest::CapturedLog captured;
    EXPECT_FALSE(runtime.PumpNotifications(false));
    EXPECT_EQ(order, (Strings{"newer"}));
    EXPECT_EQ(captured.Lines().size(), 1u);
}

TEST_F(NotificationRuntimeTest, IdlePeriodSendsIdleOnceAndRunsAtMostThreePasses) {
    TQ::NotificationRuntime runtime;
    runtime.Start();
    auto center = runtime.GetApplicationCenter();
    std::vector<Delivery> log;
    RCPtr<RecordingClient> client(new RecordingClient("client", &log));
    client->RegisterNotification(center.Get(), L"NID_IDLE");
    client->RegisterNotification(center.Get(), L"NID_R_BUSY");
    // Every delivery posts another one, so entries always remain.
    client->onReceive = [&](const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& n) {
        // Interned ids are equal exactly when their pointers are, so no text is compared here.
        if (n->GetID() == TQ::InternNotificationID(L"NID_R_BUSY"))
            center->Post(LNotification::Create(L"NID_R_BUSY"));
    };
    center->Post(LNotification::Create(L"NID_R_BUSY"));
    int32_t idleCount = 0;
    // OnIdle gives true for 0 and 1 and false for 2, which leaves idleCount at 2 after three
    // passes. Each pass delivers one busy entry, and the one posted during that delivery waits for
    // the next pass, hence busy is 3.
    while (runtime.OnIdle(idleCount))
        ++idleCount;
    EXPECT_EQ(idleCount, 2);
    int idles = 0, busy = 0;
    for (const auto& d : log)
        (d.id == L"NID_IDLE" ? idles : busy)++;
    EXPECT_EQ(idles, 1);
    EXPECT_EQ(busy, 3);
    // The third delivery posted once more, so an entry is still queued; leaving now means this
    // client will not get it.
    client->UnregisterAll();
    center = nullptr;
}

TEST_F(NotificationRuntimeTest, ComponentPostsReachApplicationClientsOnThePump) {
    TQ::NotificationRuntime runtime;
    runtime.Start();
    std::vector<Delivery> log;
    RCPtr<RecordingClient> client(new RecordingClient("client", &log));
    client->RegisterNotification(TQ::GetApplicationNotificationCenter().Get(), L"NID_R_CHANGE");
    TQ::GetApplicationNotificationCenter()->Post(LNotification::Create(L"NID_R_CHANGE"));
    EXPECT_TRUE(log.empty());
    // One pass empties the queue, so no further idle call is requested.
    EXPECT_FALSE(runtime.OnIdle(0));
    EXPECT_EQ(log.size(), 1u);
    runtime.Shutdown();
    EXPECT_EQ(client->GetRegistrationCount(), 0);
}

} // namespace
