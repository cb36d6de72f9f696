// The first framework window in a real framework window on an X display
// (Xvfb in CI): the descriptor of the program's sixteen framework types,
// built through the application's start-up and the root window, takes the
// same clicks, typing, choices and resting pointer as a user gives them
// through XTest and sends the same notices as without a display; with the
// tool tip shown, the screen shows what an offscreen rendering of the same
// tree shows.
#include "Platform/Gtk/GtkRuntime.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/tests/FirstWindowTestSupport.h"
#include "testing/gui/ControlWindow.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace TQTest::FirstWindow {
namespace {

// The constant exists for its initialiser, which runs the installation during static
// initialisation instead of from a test body.
[[maybe_unused]] const bool kFirstWindowGuiGraphics = InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kFirstWindowGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// Each test starts with the application running, the tree built in a shown and active window, and
// an attached notice log. Tests work in window coordinates and reach controls by path through
// Find.
class FirstWindowGuiTest : public ::testing::Test {
protected:
    // The order matters: the application starts before the window opens, the renderer is set
    // before the tree is built and measured, and the log comes last because it needs both the root
    // control and the root window.
    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        // This time belongs to the class, not to one tool tip, so a value left by an earlier tool
        // tip would otherwise carry over into this test.
        TQ::LToolTip::SetLastHideTime(0);
        harness.App().warpPointer = true;
        harness.App().realCursors = true;
        // The pointer away from the window: nothing shows hover.
        MovePointer(0, 0);
        std::string error;
        ASSERT_EQ(StartApplication(harness, FirstWindowDescriptor(CairoFonts()), &error), S_OK) << error;
        window = OpenControlWindow(40, 40, kWidth, kHeight, "first window test");
        ASSERT_TRUE(window);
        // The texts are measured as the window draws them.
        harness.App().SetMeasurementRenderer(window->GetRootWindow()->GetRenderer());
        // The window makes its tree from the skin, as the program's windows do.
        ASSERT_EQ(window->GetRootWindow()->CreateRootControl(L"main"), S_OK);
        root = window->GetRootWindow()->GetRootControl();
        ASSERT_TRUE(root);
        window->Show(1);
        // Showing a window on X takes effect asynchronously. The click points and the picture
        // comparison assume a client area of exactly kWidth by kHeight, so nothing goes on until
        // it has that size.
        ASSERT_TRUE(PumpUntil([&] {
            TQ::RectT<int32_t> client;
            window->GetClientRect(client);
            return client.width == kWidth && client.height == kHeight;
        }));
        window->SetFocus();
        // Typed keys go to the window that has the focus, so the test waits for activation before
        // it sends any.
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); })) << "the window is the active one";
        PumpPending();
        // Created after the pending events are pumped, so notices from building, showing and
        // activating the window are not in it.
        log = std::make_unique<NoticeLog>(*root, *window->GetRootWindow());
    }
    // Runs even when SetUp skipped or failed part way, hence the check for a window. The log goes
    // first because it was built on the root control and the root window, and the root reference
    // is dropped before the window closes.
    void TearDown() override {
        log.reset();
        root = nullptr;
        if (window)
            CloseControlWindow(window);
        Platform::GtkRuntime::ResetQuitForTests();
        TQ::LFrameworkApp::SetControlTypeRegistration(nullptr);
    }

    TQ::PointT<int32_t> Screen(const TQ::PointT<int32_t>& at) { return ScreenPointOf(*window, at.x, at.y); }
    void ClickAt(const TQ::PointT<int32_t>& at) {
        const TQ::PointT<int32_t> screen = Screen(at);
        Click(screen.x, screen.y);
    }
    // Walks the path one name at a time from the root: "mainMenu/File" finds mainMenu, then File
    // below it. The result is null when a name is missing or the control found is not a T; an
    // empty path gives the root itself.
    template <class T>
    TQ::RCPtr<T> Find(const wchar_t* path) const {
        TQ::RCPtr<TQ::LControl> control = root;
        std::wstring rest = path;
        while (control && !rest.empty()) {
            const size_t slash = rest.find(L'/');
            control = control->FindChildByName(TQ::WString(rest.substr(0, slash)));
            rest = slash == std::wstring::npos ? std::wstring() : rest.substr(slash + 1);
        }
        return TQ::RCPtr<T>(dynamic_cast<T*>(control.Get()));
    }

    ControlHarness harness;
    std::unique_ptr<TQ::OSWindow> window;
    TQ::RCPtr<TQ::LControl> root;
    std::unique_ptr<NoticeLog> log;
};

// Plays each smoke step with real pointer and key input, compares the notices it causes, then
// checks the final picture. The steps build on one another, so the end state holds the results of
// them all.
TEST_F(FirstWindowGuiTest, UserInputGivesTheSameNoticesAndTheScreenShowsTheTree) {
    const TQ::RCPtr<TQ::LComboBox> combo = Find<TQ::LComboBox>(L"combo");
    const TQ::RCPtr<TQ::LComboMenu> file = Find<TQ::LComboMenu>(L"mainMenu/File");
    const TQ::RCPtr<TQ::LButton> toggle = Find<TQ::LButton>(L"toggle");
    ASSERT_TRUE(combo && file && toggle);
    // Looked up afresh at each call, because the tool tip does not exist until the pointer has
    // rested on the toggle.
    const auto tip = [&] {
        return TQ::RCPtr<TQ::LToolTip>(
            dynamic_cast<TQ::LToolTip*>(toggle->FindChildByName(L"toolTip").Get()));
    };
    // Entry i performs SmokeSteps()[i], so both lists must keep the same order. An ASSERT inside a
    // lambda leaves only that lambda; the loop still goes on to compare the notices.
    const std::function<void()> actions[] = {
        [&] { ClickAt(MiddleOf(kToggle)); },
        [&] { ClickAt(SecondRadioPoint()); },
        [&] {
            // End puts the caret last, so BackSpace takes off the final character; 4, 2 and Return
            // then leave the 42 checked after the loop.
            ClickAt(NumberTextPoint());
            for (const char* key : {"End", "BackSpace", "4", "2", "Return"})
                PressKeys(key);
        },
        [&] {
            // The row's point is worked out only once the list is open, since it is asked of the
            // combo in its opened state.
            ClickAt(MiddleOf(kCombo));
            ASSERT_TRUE(PumpUntil([&] { return combo->IsDropDownOpen(); })) << "the click opened the list";
            ClickAt(ComboRowPoint(*combo, 2));
        },
        [&] {
            ClickAt(Menus::MenuFixture::Middle(*file));
            ASSERT_TRUE(PumpUntil([&] { return file->IsDropDownOpen(); })) << "the click opened File";
            ClickAt(Menus::MenuFixture::EntryPoint(*file->GetPopupMenu(), 8));
        },
        [&] {
            // Two waits: the real pointer first brings the tool tip to its waiting state, then the
            // harness clock jumps 100 ms past the show delay, so the test need not sit through it.
            const TQ::PointT<int32_t> on = Screen(MiddleOf(kToggle));
            MovePointer(on.x, on.y);
            ASSERT_TRUE(PumpUntil([&] { return tip() && tip()->GetState() == TQ::LToolTip::kWaiting; }))
                << "the resting pointer made the tool tip";
            harness.Clock().Advance(TQ::LToolTip::kShowDelayMs + 100);
            ASSERT_TRUE(PumpUntil([&] { return tip() && tip()->IsShowing(true); })) << "shown after the wait";
        },
    };
    // Guards the shared index below: a step added to one list alone stops the test here.
    ASSERT_EQ(std::size(actions), SmokeSteps().size());
    for (size_t i = 0; i < std::size(actions); ++i) {
        const SmokeStep& step = SmokeSteps()[i];
        SCOPED_TRACE(step.what);
        log->Clear();
        actions[i]();
        // Waits for as many notices as expected, then pumps what is left, so the comparison
        // catches surplus notices as well as missing ones. A timeout is not checked here because
        // the comparison reports it.
        PumpUntil([&] { return log->Lines().size() >= step.notices.size(); });
        PumpPending();
        EXPECT_EQ(log->Lines(), step.notices);
    }
    EXPECT_EQ(Find<TQ::LNumericUpDown>(L"number")->GetTextBox()->GetText(), TQ::WString(L"42"));
    EXPECT_EQ(combo->GetText(), TQ::WString(L"High"));

    // The last step leaves the tool tip showing, so both pictures include it.
    const ScreenComparison pictures = AwaitScreenShowingOffscreen(*window, "FirstWindow");
    ASSERT_EQ(pictures.screen.width, kWidth);
    ASSERT_EQ(pictures.offscreen.width, kWidth);
    EXPECT_EQ(pictures.differing, 0);
    const TQ::PointT<double> tipAt = tip()->GetWindowPosition();
    const struct {
        int32_t x, y;
        uint32_t rgb;
        const char* what;
    } probes[] = {
        {kWidth - 4, 4, Menus::kBarRgb, "the menu bar past its entries"},
        {4, 4, Menus::BarEntryRgb(TQ::LComboMenu::kEntryLookClosed), "the closed File entry"},
        {kRadios.x + 2, kRadios.y + 2, BasicControls::ButtonLookRgb(TQ::LButton::kOff),
         "the first radio, off"},
        {kRadios.x + kRadioGap + 2, kRadios.y + 2, BasicControls::ButtonLookRgb(TQ::LButton::kOn),
         "the second radio, on"},
        {static_cast<int32_t>(tipAt.x) + 117, static_cast<int32_t>(tipAt.y) + 17, 0xFFFF00, "the tool tip"},
        {10, kHeight - 10, BasicControls::kGroundRgb, "the ground"},
    };
    // Two equal pictures could both be wrong, so known colours are checked in each of them.
    for (const auto& probe : probes) {
        EXPECT_EQ(pictures.offscreen.At(probe.x, probe.y), probe.rgb) << probe.what;
        EXPECT_EQ(pictures.screen.At(probe.x, probe.y), probe.rgb) << probe.what;
    }
}

} // namespace
} // namespace TQTest::FirstWindow
