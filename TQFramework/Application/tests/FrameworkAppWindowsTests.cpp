/*
 * Exercises the list of root windows an application keeps and the answers it draws from that list:
 * the active window, the pointer and buttons, where status text goes and which renderer measures.
 * Windows sit on fake hosts whose active flag, pointer and buttons the tests set directly, so
 * activity can change without a display. The order of AddRootWindow calls matters, because the
 * active window is sought from the end of the list and the measuring renderer from its start.
 * Tests that create windows call ReleaseReferences on them before they finish.
 */
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Input/IStatusBar.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/Renderer/Renderer.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/RecordingRenderer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

// The window gets no renderer, which is enough where nothing is drawn or measured. The host is
// passed as a plain pointer to an object the caller owns, so the caller must keep it alive while
// the window uses it.
RCPtr<LRootWindow> MakeWindow(IWindowOSServices* services) {
    return RCPtr<LRootWindow>(new LRootWindow(nullptr, services));
}

// The application base with nothing filled in: its own answers.
class PlainWindowsApp : public LFrameworkApp {
public:
    explicit PlainWindowsApp(Platform::Clock& clock) : LFrameworkApp(clock) {}
};

// The fake application with one root window listed, on a host not active.
class FrameworkAppOneWindow : public testing::Test {
protected:
    void SetUp() override { app.AddRootWindow(window); }
    // Runs before the fixture's members are destroyed, so the status bar is dropped and the window
    // lets go of its references while the application and the host still exist.
    void TearDown() override {
        app.SetStatusBar(nullptr);
        window->ReleaseReferences();
    }

    // The order of these members matters, because they are built from top to bottom: app takes
    // clock, and window takes the address of host.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeWindowOSServices host;
    RCPtr<LRootWindow> window = MakeWindow(&host);
};

TEST(FrameworkAppWindows, TheActiveRootWindowIsSearchedFromTheLast) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app(clock);
    TQTest::FakeWindowOSServices mainHost, dialogHost, toolHost;
    auto main = MakeWindow(&mainHost), dialog = MakeWindow(&dialogHost), tool = MakeWindow(&toolHost);
    EXPECT_EQ(app.AddRootWindow(main), S_OK);
    EXPECT_EQ(app.AddRootWindow(dialog), S_OK);
    EXPECT_EQ(app.AddRootWindow(tool), S_OK);
    // S_FALSE is still a success code, so a caller that checks for failure alone can't tell a
    // repeated add from a first one. The count of 3 below shows that neither the repeat nor the
    // null was listed.
    EXPECT_EQ(app.AddRootWindow(dialog), S_FALSE);
    EXPECT_EQ(app.AddRootWindow(nullptr), E_INVALIDARG);
    ASSERT_EQ(app.GetRootWindows().size(), 3u);
    EXPECT_EQ(app.GetRootWindows()[0].Get(), main.Get()) << "the main window's comes first";

    EXPECT_FALSE(app.GetActiveRootWindow()) << "no window is active";
    mainHost.active = true;
    dialogHost.active = true;
    // Windows 0 and 1 are active and window 2 is not. The search from the end passes over tool and
    // stops at dialog. Once dialog is removed, the same search reaches main.
    EXPECT_EQ(app.GetActiveRootWindow().Get(), dialog.Get());

    EXPECT_EQ(app.RemoveRootWindow(dialog.Get()), S_OK);
    EXPECT_EQ(app.RemoveRootWindow(dialog.Get()), S_FALSE);
    EXPECT_EQ(app.GetActiveRootWindow().Get(), main.Get());
    for (auto* window : {main.Get(), dialog.Get(), tool.Get()})
        window->ReleaseReferences();
}

TEST_F(FrameworkAppOneWindow, PointerAndButtonsComeFromTheActiveWindowOnly) {
    host.cursorPos = {10, 20};
    host.buttons = 5;
    // Without an active window the system is asked, and there is no display here.
    PointT<int32_t> pointer(-7, -9);
    EXPECT_EQ(app.GetPointerPosition(pointer), E_FAIL) << "an inactive window's pointer is not the system's";
    EXPECT_EQ(pointer, PointT<int32_t>(-7, -9));

    host.active = true;
    EXPECT_EQ(app.GetPointerPosition(pointer), S_OK);
    // The host's pointer (10, 20) comes back as (110, 70): the window's answer is shifted by (100,
    // 50) to become a screen position.
    EXPECT_EQ(pointer, PointT<int32_t>(110, 70)) << "screen coordinates";
    EXPECT_EQ(app.GetMouseButtons(), 5u);
}

// A status bar that logs what it is asked to show.
class StandInStatusBar : public IStatusBar {
public:
    // The prefix in the log tells the two routes apart, so a test can see whether the text was set
    // at once or posted.
    HRESULT SetStatusTextNow(const WString& text) override {
        shown.push_back("now " + text.ToStdString());
        return S_OK;
    }
    HRESULT PostStatusText(const WString& text) override {
        shown.push_back("posted " + text.ToStdString());
        return S_OK;
    }
    // A fixed text that no test passes to SetStatusText, so a refresh that reads the bar's own
    // text can be recognised in the log.
    WString GetStatusText() const override { return L"Ready"; }
    std::vector<std::string> shown;
};

TEST_F(FrameworkAppOneWindow, StatusTextGoesToTheStatusBarAtOnceOrPosted) {
    const RCPtr<StandInStatusBar> bar(new StandInStatusBar());
    app.SetStatusBar(bar);
    // Showing text takes both a listed window and a status bar. This part has the bar without a
    // window, and the next has the window without the bar.
    app.RemoveRootWindow(window.Get());
    EXPECT_EQ(app.SetStatusText(L"Sending", true), E_FAIL) << "no window: nothing shows it";
    EXPECT_EQ(app.RefreshStatusText(false), E_FAIL);
    EXPECT_TRUE(bar->shown.empty());

    app.AddRootWindow(window);
    app.SetStatusBar(nullptr);
    EXPECT_EQ(app.SetStatusText(L"Sending", true), E_FAIL) << "no status bar";
    EXPECT_EQ(app.GetStatusText(), WString(L"Sending")) << "the text asked for is kept";
    EXPECT_EQ(app.RefreshStatusText(true), E_FAIL);

    app.SetStatusBar(bar);
    EXPECT_EQ(app.GetStatusBar().Get(), static_cast<IStatusBar*>(bar.Get()));
    // The refresh rows take no text. They expect the bar's own "Ready" and not "Loading", the last
    // text set before them, so a refresh shows again what the bar reports.
    const struct {
        bool refresh;
        const wchar_t* text;
        bool now;
        const char* shown;
    } cases[] = {
        {false, L"Sending", true, "now Sending"},
        {false, L"Loading", false, "posted Loading"},
        {true, nullptr, true, "now Ready"},
        {true, nullptr, false, "posted Ready"},
    };
    for (const auto& row : cases) {
        // Clearing the log for each row lets the comparison prove that exactly one call reached
        // the bar, by the expected route.
        bar->shown.clear();
        EXPECT_EQ(row.refresh ? app.RefreshStatusText(row.now) : app.SetStatusText(row.text, row.now), S_OK);
        EXPECT_EQ(bar->shown, std::vector<std::string>{row.shown});
    }
}

TEST_F(FrameworkAppOneWindow, WithoutAnActiveWindowTheButtonsComeFromTheKeyState) {
    host.buttons = 2;
    // Key 1 gives bit 1, key 4 gives bit 2 and key 2 gives bit 4, so key numbers and button bits
    // do not match one to one. Keys 4, 2 and 1 together give 2 + 4 + 1 = 7 in whatever order they
    // are listed. Other keys, such as 3 and 5, add nothing.
    const struct {
        std::vector<int32_t> keysDown;
        uint32_t buttons;
    } cases[] = {
        {{}, 0}, {{1}, 1}, {{4}, 2}, {{2}, 4}, {{1, 2}, 5}, {{4, 2, 1}, 7}, {{0x11, 3, 5}, 0},
    };
    for (const auto& row : cases) {
        app.keysDown = row.keysDown;
        EXPECT_EQ(app.GetMouseButtons(), row.buttons) << "keys " << ::testing::PrintToString(row.keysDown);
    }
    // The keys left from the last row would give 0, so an answer of 2 can only have come from the
    // host.
    host.active = true;
    EXPECT_EQ(app.GetMouseButtons(), 2u) << "an active window answers for itself";
}

TEST(FrameworkAppWindows, TheFirstWindowsRendererMeasures) {
    TQTest::FakeClock clock;
    PlainWindowsApp app(clock);
    EXPECT_FALSE(app.GetMeasurementRenderer()) << "no window, nothing measures";
    TQTest::FakeWindowOSServices mainHost, dialogHost;
    const RCPtr<LRenderer> mainRenderer = TQTest::RecordingRenderer::Create();
    const RCPtr<LRenderer> dialogRenderer = TQTest::RecordingRenderer::Create();
    const RCPtr<LRootWindow> main(new LRootWindow(mainRenderer, &mainHost));
    const RCPtr<LRootWindow> dialog(new LRootWindow(dialogRenderer, &dialogHost));
    app.AddRootWindow(main);
    app.AddRootWindow(dialog);
    // Making the second window active separates the two possible rules: a choice by activity would
    // give dialogRenderer, while the choice by position gives mainRenderer.
    dialogHost.active = true;
    EXPECT_EQ(app.GetMeasurementRenderer().Get(), static_cast<LMeasurementRenderer*>(mainRenderer.Get()))
        << "the main window's, whichever is active";
    app.RemoveRootWindow(main.Get());
    EXPECT_EQ(app.GetMeasurementRenderer().Get(), static_cast<LMeasurementRenderer*>(dialogRenderer.Get()));
    // The window called main has already left the application's list, but the local pointer still
    // holds it, so it needs releasing here as well.
    for (const RCPtr<LRootWindow>& window : {main, dialog})
        window->ReleaseReferences();
}

TEST(FrameworkAppWindows, ThePointerCannotBeMovedWithoutADisplay) {
    TQTest::FakeClock clock;
    PlainWindowsApp app(clock);
    // This expectation depends on the tests running where no display can be reached.
    EXPECT_EQ(app.SetCursorPos(10, 20), E_FAIL);
}

TEST(FrameworkAppWindows, TheFakeApplicationRecordsMessageBoxes) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app(clock);
    // The answer has to be set before the call, because the fake returns it straight from
    // ShowMessageBox. The text, caption and flags are stored as they were passed.
    app.SetMessageBoxAnswer(6);
    EXPECT_EQ(app.ShowMessageBox(L"Text", L"Caption", 0x34), 6);
    ASSERT_EQ(app.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(app.GetMessageBoxes()[0].text, WString(L"Text"));
    EXPECT_EQ(app.GetMessageBoxes()[0].caption, WString(L"Caption"));
    EXPECT_EQ(app.GetMessageBoxes()[0].flags, 0x34u);
}

} // namespace
} // namespace TQ
