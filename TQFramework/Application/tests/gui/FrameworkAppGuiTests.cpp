// The framework application on a real X display (Xvfb in CI): with a real
// framework window open, the real idle source delivers what another thread
// posts and sends "NID_IDLE" on the first pass of each idle period only; and
// moving the pointer is seen by the system.
#include "Platform/Gtk/GtkRuntime.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationClient.h"
#include "testing/FakeClock.h"
#include "testing/NotificationRecorder.h"
#include "testing/gui/ControlWindow.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/RecordingControl.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace TQ {
namespace {

[[maybe_unused]] const bool g_appGuiGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool g_appGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// Logs "I" for each "NID_IDLE" and "C" for each chain notification, and
// posts the next chain notification while chaining: there is always work
// left, so every pass of an idle period delivers one.
class IdleChainClient : public LNotificationClient {
public:
    explicit IdleChainClient(LNotificationQueue* queue) : m_queue(queue) {}
    void ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                             const RCPtr<LNotification>& notification) override {
        if (notification->GetID() == InternNotificationID(L"NID_IDLE")) {
            log += 'I';
            return;
        }
        log += 'C';
        if (chaining)
            m_queue->Post(LNotification::Create(L"NID_TEST_CHAIN"));
    }
    std::string log;
    bool chaining = true;

private:
    LNotificationQueue* m_queue;
};

// Counts its idle steps.
class IdleStepCounter : public TQTest::RecordingControl {
public:
    using RecordingControl::RecordingControl;
    HRESULT OnIdle() override {
        ++steps;
        return LControl::OnIdle();
    }
    int steps = 0;
};

class FrameworkAppGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    void TearDown() override {
        if (window && window->GetRootWindow())
            window->GetRootWindow()->SetRootControl(nullptr);
        ground = nullptr;
        window.reset();
        TQTest::PumpPending();
        Platform::GtkRuntime::ResetQuitForTests();
    }

    // A framework window with a plain control, shown: its idle source runs.
    void OpenWindow() {
        window = TQTest::OpenControlWindow(60, 60, 160, 120, "application idle test");
        ASSERT_TRUE(window);
        ground = RCPtr<IdleStepCounter>(new IdleStepCounter(nullptr, L"ground"));
        ground->SetBounds(RectT<double>(0, 0, 160, 120));
        ground->Create();
        ASSERT_TRUE(TQTest::ShowControlTree(*window, RCPtr<LControl>(ground.Get()), 160, 120));
    }

    // Idle periods that start from now on, seen as the "NID_IDLE" of the
    // application centre that opens each.
    RCPtr<TQTest::NotificationRecorder> RecordIdlePeriods() {
        const auto recorder = TQTest::NotificationRecorder::Create();
        recorder->RegisterNotification(app.GetNotificationRuntime().GetApplicationCenter().Get(),
                                       L"NID_IDLE");
        return recorder;
    }

    TQTest::FakeClock clock{1000};
    TQTest::FakeFrameworkApp app{clock};
    std::unique_ptr<OSWindow> window;
    RCPtr<IdleStepCounter> ground;
};

TEST_F(FrameworkAppGuiTest, ANoticePostedFromAnotherThreadIsDeliveredByTheIdleSource) {
    OpenWindow();
    const RCPtr<LNotificationCenter>& centre = app.GetNotificationRuntime().GetApplicationCenter();
    const auto recorder = TQTest::NotificationRecorder::Create();
    recorder->RegisterNotification(centre.Get(), L"NID_TEST_FROM_THREAD");
    std::thread worker([&] { centre->Post(LNotification::Create(L"NID_TEST_FROM_THREAD")); });
    worker.join();
    EXPECT_TRUE(TQTest::PumpUntil([&] { return recorder->Count() == 1; }));
    recorder->UnregisterAll();
}

// Nobody touches the window and nothing waits: the program sleeps, with no
// idle period (and no "NID_IDLE") of its own accord.
TEST_F(FrameworkAppGuiTest, AnUntouchedWindowRunsNoIdlePeriodByItself) {
    OpenWindow();
    const auto periods = RecordIdlePeriods();
    // The window's own start-up events are taken first.
    TQTest::PumpUntil([] { return false; }, 300);
    periods->Clear();
    TQTest::PumpUntil([] { return false; }, 400);
    EXPECT_EQ(periods->Count(), 0u);
    periods->UnregisterAll();
}

// A control's open idle request (a motion, a repeat, a delay) gets its idle
// steps without any input, and once it is closed the program sleeps again.
TEST_F(FrameworkAppGuiTest, AnOpenIdleRequestIsSteppedWithoutInputAndOnlyWhileOpen) {
    OpenWindow();
    TQTest::PumpPending();
    ASSERT_EQ(ground->StartIdleProcessing(), S_OK);
    ASSERT_TRUE(TQTest::PumpUntil([&] { return ground->steps >= 5; }));
    ASSERT_EQ(ground->StopIdleProcessing(), S_OK);
    const auto periods = RecordIdlePeriods();
    TQTest::PumpUntil([] { return false; }, 300);
    periods->Clear();
    const int steps = ground->steps;
    TQTest::PumpUntil([] { return false; }, 400);
    EXPECT_EQ(periods->Count(), 0u);
    EXPECT_EQ(ground->steps, steps);
    periods->UnregisterAll();
}

TEST_F(FrameworkAppGuiTest, IdleGoesOutOnTheFirstPassOfEachIdlePeriodOnly) {
    OpenWindow();
    const RCPtr<LNotificationCenter>& centre = app.GetNotificationRuntime().GetApplicationCenter();
    const RCPtr<IdleChainClient> client(new IdleChainClient(centre.Get()));
    client->RegisterNotification(centre.Get(), L"NID_IDLE");
    client->RegisterNotification(centre.Get(), L"NID_TEST_CHAIN");
    centre->Post(LNotification::Create(L"NID_TEST_CHAIN"));
    // Several idle periods (the chain posts during each period's last pass:
    // the wake-up, 33 ms later, starts the next).
    ASSERT_TRUE(
        TQTest::PumpUntil([&] { return std::count(client->log.begin(), client->log.end(), 'I') >= 6; }));
    client->chaining = false;
    client->UnregisterAll();
    // A pass drains the queue before it sends "NID_IDLE", so a period reads
    // "CI" then "C" for each further pass. Between two idles: the period's
    // two further passes and the next period's first, or fewer when an event
    // started a period early; never more, since the third pass ends a period
    // whatever is left.
    const std::string& log = client->log;
    const size_t first = log.find('I');
    ASSERT_NE(first, std::string::npos);
    size_t longest = 0;
    size_t run = 0;
    for (size_t i = first + 1; i < log.size(); ++i) {
        if (log[i] == 'I') {
            EXPECT_GE(run, 1u) << "every pass delivers the chain: " << log;
            longest = std::max(longest, run);
            run = 0;
        } else {
            ++run;
        }
    }
    EXPECT_EQ(longest, 3u) << "a whole period is three passes with one idle: " << log;
}

TEST_F(FrameworkAppGuiTest, MovingThePointerIsSeenWhereNoWindowIsActive) {
    ASSERT_FALSE(app.GetActiveRootWindow());
    const struct {
        int32_t x;
        int32_t y;
    } places[] = {{500, 400}, {3, 7}, {900, 650}};
    for (const auto& place : places) {
        // The framework's own pointer move, not the fake's record.
        ASSERT_EQ(app.LFrameworkApp::SetCursorPos(place.x, place.y), S_OK);
        TQTest::PumpPending();
        PointT<int32_t> pointer(-1, -1);
        ASSERT_EQ(app.GetPointerPosition(pointer), S_OK);
        EXPECT_EQ(pointer, PointT<int32_t>(place.x, place.y));
    }
    EXPECT_TRUE(app.cursorMoves.empty());
}

} // namespace
} // namespace TQ
