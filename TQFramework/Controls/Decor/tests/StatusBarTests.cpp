// The status bar: posted texts shown at the next idle step (the last of
// them only), immediate texts drained before and repainted at once, its own
// idle text, its place as the application's status bar, and texts posted
// from several threads while the user-interface thread pumps.
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Decor/tests/DecorTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace TQTest::Decor {
namespace {

// A window of 400 x 300 with a status bar "status" along its bottom (20
// high) whose label "label1" says "Ready" and keeps every text it is given.
struct StatusWindow {
    StatusWindow() {
        opened = OpenWindow(
            harness, 400, 300,
            {Record("status", "Framework.StatusBar", "Status", LayoutJson(0, 280, 400, 20))}, {},
            ", " + ControlSkin("Framework.StatusBar", "Status", {"Panel"},
                               {Record("label1", "Test.RecordingLabel", "Text", LayoutJson(4, 0, 300, 20),
                                       StringTable({{"LABEL", "Ready"}}))}));
        bar = harness.FindAs<TQ::LStatusBar>(L"status");
        label = harness.FindAs<RecordingLabel>(L"status/label1");
    }
    std::wstring Shown() const { return label ? label->GetText().ToStdWString() : L"(no label)"; }

    ControlHarness harness;
    bool opened = false;
    TQ::RCPtr<TQ::LStatusBar> bar;
    TQ::RCPtr<RecordingLabel> label;
};

TEST(StatusBar, AnImmediateTextOutlivesTheTextsPostedBeforeIt) {
    StatusWindow window;
    ASSERT_TRUE(window.opened && window.bar && window.label);
    EXPECT_EQ(window.bar->GetLabel().Get(), window.label.Get());
    EXPECT_EQ(window.bar->PostStatusText(L"one"), S_OK);
    EXPECT_EQ(window.bar->PostStatusText(L"two"), S_OK);
    EXPECT_EQ(window.bar->SetStatusTextNow(L"now"), S_OK);
    EXPECT_EQ(window.Shown(), L"now");
    EXPECT_EQ(window.bar->GetQueuedCount(), 0u);
    window.harness.RunIdle(2);
    EXPECT_EQ(window.Shown(), L"now");
}

TEST(StatusBar, OfTheTextsPostedBeforeOneIdleStepOnlyTheLastShows) {
    StatusWindow window;
    ASSERT_TRUE(window.opened && window.label);
    window.label->texts.clear();
    for (const wchar_t* text : {L"first", L"second", L"third"})
        EXPECT_EQ(window.bar->PostStatusText(text), S_OK);
    EXPECT_EQ(window.Shown(), L"Ready") << "nothing shows before the idle step";
    window.harness.RunIdle();
    EXPECT_EQ(window.label->texts, (std::vector<std::wstring>{L"third"}));
    window.bar->PostStatusText(L"fourth");
    window.harness.RunIdle();
    EXPECT_EQ(window.label->texts, (std::vector<std::wstring>{L"third", L"fourth"}));
}

TEST(StatusBar, AnImmediateTextRepaintsTheWholeWindowAtOnce) {
    StatusWindow window;
    ASSERT_TRUE(window.opened && window.bar);
    FakeWindowOSServices& host = window.harness.Host();
    host.calls.clear();
    host.invalidated.clear();
    const int32_t redraws = host.redrawNowCount;
    window.bar->SetStatusTextNow(L"Working...");
    EXPECT_EQ(host.redrawNowCount, redraws + 1);
    const auto whole =
        std::find(host.invalidated.begin(), host.invalidated.end(), TQ::RectT<int32_t>(0, 0, 400, 300));
    EXPECT_NE(whole, host.invalidated.end()) << "the whole client area";
    // The window is invalidated before it is redrawn.
    const auto redraw = std::find(host.calls.begin(), host.calls.end(), "RedrawNow");
    ASSERT_NE(redraw, host.calls.end());
    EXPECT_NE(std::find(host.calls.begin(), redraw, "InvalidateRect"), redraw);
}

TEST(StatusBar, ItsOwnTextIsTheLabelsFirstText) {
    StatusWindow window;
    ASSERT_TRUE(window.opened && window.bar);
    EXPECT_EQ(window.bar->GetStatusText(), TQ::WString(L"Ready"));
    window.bar->SetStatusTextNow(L"Busy");
    window.bar->PostStatusText(L"Later");
    window.harness.RunIdle();
    EXPECT_EQ(window.bar->GetStatusText(), TQ::WString(L"Ready"));
    EXPECT_TRUE(window.bar->IsNotFocusable());
}

TEST(StatusBar, TheApplicationsStatusTextsReachTheFirstBarUntilItGoes) {
    StatusWindow window;
    ASSERT_TRUE(window.opened && window.bar);
    FakeFrameworkApp& app = window.harness.App();
    ASSERT_EQ(app.GetStatusBar().Get(), static_cast<TQ::IStatusBar*>(window.bar.Get()));

    EXPECT_EQ(app.SetStatusText(L"Posted", false), S_OK);
    EXPECT_EQ(window.Shown(), L"Ready");
    EXPECT_EQ(window.bar->GetQueuedCount(), 1u);
    window.harness.RunIdle();
    EXPECT_EQ(window.Shown(), L"Posted");

    const int32_t redraws = window.harness.Host().redrawNowCount;
    EXPECT_EQ(app.SetStatusText(L"At once", true), S_OK);
    EXPECT_EQ(window.Shown(), L"At once");
    EXPECT_EQ(window.harness.Host().redrawNowCount, redraws + 1);
    EXPECT_EQ(app.RefreshStatusText(true), S_OK);
    EXPECT_EQ(window.Shown(), L"Ready");

    // A second bar leaves the first one in place.
    {
        const TQ::RCPtr<TQ::LControl> main = window.harness.Root();
        const TQ::RCPtr<TQ::LControl> second = window.harness.Factory().CreateControl(
            window.bar->GetDescriptor()->Clone(TQ::WString(L"second")), main.Get());
        ASSERT_TRUE(second);
        EXPECT_EQ(app.GetStatusBar().Get(), static_cast<TQ::IStatusBar*>(window.bar.Get()));
    }

    // Once the tree is let go the bar leaves the application (and, with
    // nothing else holding it, goes: the leak check sees it otherwise).
    window.bar = nullptr;
    window.label = nullptr;
    window.harness.Window().SetRootControl(nullptr);
    EXPECT_FALSE(app.GetStatusBar()) << "the bar left";
    EXPECT_EQ(app.SetStatusText(L"Nobody", false), E_FAIL);
}

TEST(StatusBar, NoBarMeansNoStatusText) {
    ControlHarness harness;
    ASSERT_TRUE(OpenWindow(harness, 200, 100, {}));
    EXPECT_FALSE(harness.App().GetStatusBar());
    EXPECT_EQ(harness.App().SetStatusText(L"Lost", false), E_FAIL);
    EXPECT_EQ(harness.App().SetStatusText(L"Lost", true), E_FAIL);
}

// Four threads post texts while the user-interface thread pumps: every post
// is taken, a text shows at most once and each thread's texts in the order
// it posted them, and once all are in the last text posted shows.
TEST(StatusBarThreads, TextsPostedFromFourThreadsWhileThePumpRunsAreAllDelivered) {
    StatusWindow window;
    ASSERT_TRUE(window.opened && window.bar && window.label);
    window.label->texts.clear();
    constexpr int kThreads = 4;
    constexpr int kPosts = 500;
    const TQ::RCPtr<TQ::LStatusBar> bar = window.bar;
    std::atomic<int> failures{0};
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                if (bar->PostStatusText(TQ::WString::Format(L"%d:%d", t, i)) != S_OK)
                    ++failures;
            }
            --running;
        });
    }
    int passes = 0;
    while (running.load() > 0) {
        window.harness.RunIdle();
        ++passes;
    }
    for (std::thread& thread : threads)
        thread.join();
    window.harness.RunIdle();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(bar->GetQueuedCount(), 0u);

    // Each shown text was posted, and each thread's come in its order.
    int last[kThreads] = {-1, -1, -1, -1};
    for (const std::wstring& text : window.label->texts) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::swscanf(text.c_str(), L"%d:%d", &t, &i), 2) << "not a posted text";
        ASSERT_TRUE(t >= 0 && t < kThreads && i >= 0 && i < kPosts);
        EXPECT_GT(i, last[t]) << "thread " << t << " shown out of its order or twice";
        last[t] = i;
    }
    // The text posted last is the last of one thread's, and it shows.
    const std::wstring shown = window.Shown();
    bool isALastText = false;
    for (int t = 0; t < kThreads; ++t)
        isALastText = isALastText || shown == TQ::WString::Format(L"%d:%d", t, kPosts - 1).ToStdWString();
    EXPECT_TRUE(isALastText) << "shown: " << std::string(shown.begin(), shown.end()) << " after " << passes
                             << " passes";
}

} // namespace
} // namespace TQTest::Decor
