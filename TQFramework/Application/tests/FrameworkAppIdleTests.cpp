// The application's idle work: which passes send "NID_IDLE" through which
// queues, what waits for a later pass or a later idle period, and that the
// exit request stops the pumping.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Notification/NotificationClient.h"
#include "testing/FakeClock.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace TQ {
namespace {

using TQTest::NotificationRecorder;

// Posts a notification named what into queue each time it receives one.
class PostingClient : public LNotificationClient {
public:
    // The queue and the name are kept as plain pointers. The tests pass string literals and queues
    // that outlive the client's registration.
    PostingClient(LNotificationQueue* queue, const wchar_t* what) : m_queue(queue), m_what(what) {}
    void ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) override {
        ++received;
        // The follow-up is queued while a delivery is still going on. When it has the same name
        // the client is registered for, each delivery creates the next one and the queue never
        // runs dry.
        m_queue->Post(LNotification::Create(m_what));
    }
    int32_t received = 0;

private:
    LNotificationQueue* m_queue;
    const wchar_t* m_what;
};

// The tests share one way of watching: windows and recorders are made on demand, kept in the
// fixture's lists and taken down together at the end.
class FrameworkAppIdle : public testing::Test {
protected:
    // The recorders are unregistered first, while the windows and centres they are registered with
    // still exist. Only then are the windows unlisted and released.
    void TearDown() override {
        for (const RCPtr<NotificationRecorder>& recorder : recorders)
            recorder->UnregisterAll();
        for (const RCPtr<LRootWindow>& window : windows) {
            app.RemoveRootWindow(window.Get());
            window->ReleaseReferences();
        }
    }

    // A root window on a host of its own, listed with the application.
    LRootWindow& AddWindow() {
        hosts.push_back(std::make_unique<TQTest::FakeWindowOSServices>());
        windows.emplace_back(new LRootWindow(nullptr, hosts.back().get()));
        app.AddRootWindow(windows.back());
        // The reference stays good when more windows are added, because the list holds counted
        // pointers and its growth moves those and not the windows.
        return *windows.back();
    }
    // A recorder of "NID_IDLE" at distributor.
    NotificationRecorder& IdleRecorder(LNotificationDistributor* distributor) {
        // The fixture keeps the recorder, both to hold it alive for the test and so that TearDown
        // can unregister it.
        recorders.push_back(NotificationRecorder::Create());
        recorders.back()->RegisterNotification(distributor, L"NID_IDLE");
        return *recorders.back();
    }
    LNotificationCenter& ApplicationCentre() { return *app.GetNotificationRuntime().GetApplicationCenter(); }

    // app is built on clock, and windows hold plain pointers to the hosts, so clock comes before
    // app and hosts before windows. Destruction runs the other way round.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    std::vector<std::unique_ptr<TQTest::FakeWindowOSServices>> hosts;
    std::vector<RCPtr<LRootWindow>> windows;
    std::vector<RCPtr<NotificationRecorder>> recorders;
};

// Six queues are watched: the application centre, two named centres and three windows. A pass with
// the first-pass flag has to send one "NID_IDLE" through each of them, and a pass without it none.
TEST_F(FrameworkAppIdle, OnlyAFirstPassSendsIdleOnceThroughEveryCentreAndEveryWindow) {
    std::vector<NotificationRecorder*> watched;
    watched.push_back(&IdleRecorder(&ApplicationCentre()));
    // These centres come from the shared manager and not from the fixture's application, which
    // shows that the idle pass goes through the manager's centres as well.
    for (const wchar_t* name : {L"idle test centre 1", L"idle test centre 2"})
        watched.push_back(&IdleRecorder(LNotificationCenterManager::GetInstance()->GetCenter(name).Get()));
    for (int i = 0; i < 3; ++i)
        watched.push_back(&IdleRecorder(&AddWindow()));

    // The counts are running totals. They stay at 1 through the second and third pass and reach 2
    // only with the fourth, which is a first pass again.
    const struct {
        bool firstPass;
        size_t idlesEach;
    } passes[] = {{true, 1}, {false, 1}, {false, 1}, {true, 2}};
    for (size_t pass = 0; pass < std::size(passes); ++pass) {
        // The result tells whether work is left. Idle notifications that were sent and handled in
        // the same pass don't count as work left.
        EXPECT_FALSE(app.PumpNotifications(passes[pass].firstPass)) << "the queues are empty";
        for (size_t i = 0; i < watched.size(); ++i)
            EXPECT_EQ(watched[i]->Count(), passes[pass].idlesEach) << "pass " << pass << ", queue " << i;
    }
}

// Pass one delivers FIRST, whose handler posts SECOND, so the pass reports work left and SECOND
// has not arrived. Pass two delivers SECOND and reports none. A pass that also took what its own
// handlers post might never end.
TEST_F(FrameworkAppIdle, WhatAHandlerPostsWaitsForTheNextPass) {
    LRootWindow& window = AddWindow();
    // A centre and a window are each both a queue to post into and a distributor to register with,
    // so every row names the same object twice.
    const struct {
        LNotificationQueue* queue;
        LNotificationDistributor* distributor;
    } places[] = {{&ApplicationCentre(), &ApplicationCentre()}, {&window, &window}};
    for (const auto& place : places) {
        const RCPtr<PostingClient> first(new PostingClient(place.queue, L"NID_TEST_SECOND"));
        first->RegisterNotification(place.distributor, L"NID_TEST_FIRST");
        const RCPtr<NotificationRecorder> second = NotificationRecorder::Create();
        second->RegisterNotification(place.distributor, L"NID_TEST_SECOND");
        place.queue->Post(LNotification::Create(L"NID_TEST_FIRST"));

        EXPECT_TRUE(app.PumpNotifications(false)) << "the handler's post is left";
        EXPECT_EQ(first->received, 1);
        EXPECT_EQ(second->Count(), 0u) << "not in the pass that made it";
        EXPECT_FALSE(app.PumpNotifications(false));
        EXPECT_EQ(second->Count(), 1u);
        // Both clients are local to the loop, so they are unregistered before their last
        // references go. The next place then starts without them.
        first->UnregisterAll();
        second->UnregisterAll();
    }
}

// A chain that never ends runs in a centre and in a window. Three passes deliver three links of
// each, and the fourth link waits in the queue until the next period, which takes the totals from
// 3 to 6.
TEST_F(FrameworkAppIdle, WorkLeftAfterTheThirdPassWaitsForTheNextIdlePeriod) {
    LRootWindow& window = AddWindow();
    // Each delivery posts the next one: there is always work left.
    const RCPtr<PostingClient> centreChain(new PostingClient(&ApplicationCentre(), L"NID_TEST_CHAIN"));
    centreChain->RegisterNotification(&ApplicationCentre(), L"NID_TEST_CHAIN");
    const RCPtr<PostingClient> windowChain(new PostingClient(&window, L"NID_TEST_CHAIN"));
    windowChain->RegisterNotification(&window, L"NID_TEST_CHAIN");
    NotificationRecorder& idles = IdleRecorder(&ApplicationCentre());
    ApplicationCentre().Post(LNotification::Create(L"NID_TEST_CHAIN"));
    window.Post(LNotification::Create(L"NID_TEST_CHAIN"));

    // RunIdlePeriod returns the number of passes it made, so 3 is the upper limit being checked,
    // not a sign that the queues are empty.
    EXPECT_EQ(app.RunIdlePeriod(), 3) << "three passes, however much is left";
    EXPECT_EQ(centreChain->received, 3);
    EXPECT_EQ(windowChain->received, 3);
    EXPECT_EQ(idles.Count(), 1u) << "only the first pass of the period";
    EXPECT_EQ(app.RunIdlePeriod(), 3);
    EXPECT_EQ(centreChain->received, 6) << "the next period picks up what was left";
    EXPECT_EQ(idles.Count(), 2u);
    centreChain->UnregisterAll();
    windowChain->UnregisterAll();
}

TEST_F(FrameworkAppIdle, AnIdlePeriodEndsAsSoonAsTheQueuesAreEmpty) {
    NotificationRecorder& idles = IdleRecorder(&ApplicationCentre());
    // With nothing queued the first pass already reports no work left, so the period ends after
    // one pass. That pass has still sent "NID_IDLE".
    EXPECT_EQ(app.RunIdlePeriod(), 1);
    ApplicationCentre().Post(LNotification::Create(L"NID_TEST_ONE"));
    EXPECT_EQ(app.RunIdlePeriod(), 1) << "one pass delivers it and finds nothing more";
    // There were two periods of one pass each, so two idle notifications. The posted notification
    // neither adds one nor suppresses one.
    EXPECT_EQ(idles.Count(), 2u);
}

// The exit request comes through the queue here, as any posted notification would, and is handled
// during an idle period. After that OnIdle must do nothing, even with something waiting.
TEST_F(FrameworkAppIdle, AfterTheExitRequestTheIdleHandlerPumpsNothing) {
    AddWindow();
    app.GetNotificationClient()->RegisterNotification(&ApplicationCentre(), L"NID_APP_EXIT_REQ");
    ApplicationCentre().Post(LNotification::Create(L"NID_APP_EXIT_REQ"));
    // Posting only queues the request; the application learns of it when the period below delivers
    // it.
    EXPECT_FALSE(app.IsExitRequested());
    app.RunIdlePeriod();
    ASSERT_TRUE(app.IsExitRequested());

    const RCPtr<NotificationRecorder> later = NotificationRecorder::Create();
    later->RegisterNotification(&ApplicationCentre(), L"NID_TEST_LATER");
    ApplicationCentre().Post(LNotification::Create(L"NID_TEST_LATER"));
    // The count is compared with its value at this point, because the period above has already
    // made passes of its own.
    const int32_t pumps = app.GetPumpCount();
    // The three idle counts match the three passes a period may have, so the later passes are
    // checked as well as the first. The false result says that no further idle call is wanted.
    for (int32_t idleCount = 0; idleCount < 3; ++idleCount)
        EXPECT_FALSE(app.OnIdle(idleCount));
    EXPECT_EQ(app.GetPumpCount(), pumps);
    EXPECT_EQ(later->Count(), 0u);
    later->UnregisterAll();
}

} // namespace
} // namespace TQ
