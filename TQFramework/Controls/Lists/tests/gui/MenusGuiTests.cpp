// The menu bar in a real framework window on an X display (Xvfb in CI): a
// press on "File", a drag to "Exit" and the release there deliver the exit
// command to a control listening at the root window; with "File" open, the
// screen shows what an offscreen rendering of the same tree shows.
#include "Platform/Gtk/GtkRuntime.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/tests/MenusTestSupport.h"
#include "testing/NotificationRecorder.h"
#include "testing/gui/ControlWindow.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace TQTest::Menus {
namespace {

// The initializer runs before main, and so before any SetUp; the constant only gives the call a
// place at namespace scope.
[[maybe_unused]] const bool kMenusGuiGraphics = InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kMenusGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// The descriptor, the window and the shown control share this size, and the picture test checks
// both picture widths against it. The ground probe at (10, 280) needs a height above 280.
constexpr int32_t kMenuWindowWidth = 400;
constexpr int32_t kMenuWindowHeight = 300;

// Each test gets its own harness, window and control tree. The tests work on the "File" entry and
// its popup, which SetUp looks up once, and send input through the real pointer.
class MenusGuiTest : public ::testing::Test {
protected:
    // A failed assertion here ends SetUp and the test body does not run, but TearDown still does,
    // so it has to cope with members that were never set.
    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        RegisterMenuClasses(harness);
        harness.App().warpPointer = true;
        // The pointer away from the window: nothing shows hover.
        MovePointer(0, 0);
        std::string error;
        ASSERT_EQ(
            harness.LoadDescriptor(MenuDescriptor(kMenuWindowWidth, kMenuWindowHeight,
                                                  MainMenuRecord(kMenuWindowWidth) + ", " +
                                                      TextControls::TextBoxRecord("box", 10, 200, 150, 24),
                                                  kCairoMenuFont),
                                   &error),
            S_OK)
            << error;
        window = OpenControlWindow(40, 40, kMenuWindowWidth, kMenuWindowHeight, "menu bar test");
        ASSERT_TRUE(window);
        // A key text to show beside "Open Program ".
        harness.App().GetHotKeyManager().GetBindings().AddBinding(
            TQ::KeyCode::FromString(TQ::WString(L"Ctrl+VKEY_O")), L"NID_MENU_FILE_LOAD_PRESET_FROM_FILE");
        // The texts are measured as the window draws them.
        harness.App().SetMeasurementRenderer(window->GetRootWindow()->GetRenderer());
        root = ShowNamedControl(*window, harness.Factory(), L"main", kMenuWindowWidth, kMenuWindowHeight);
        ASSERT_TRUE(root);
        const TQ::RCPtr<TQ::LControl> bar = root->FindChildByName(L"mainMenu");
        ASSERT_TRUE(bar);
        // The cast gives null when "File" is missing or of another class, and the assertion below
        // catches both.
        file = TQ::RCPtr<TQ::LComboMenu>(dynamic_cast<TQ::LComboMenu*>(bar->FindChildByName(L"File").Get()));
        ASSERT_TRUE(file);
        // The popup can be had while the menu is still closed; both tests go on using this object
        // after opening it.
        popup = file->GetPopupMenu();
        ASSERT_TRUE(popup);
        window->SetFocus();
        // Activation arrives through the event loop, so the loop is pumped until the window
        // reports it; the tests send their presses only after that.
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); })) << "the menu's window is the active one";
    }
    // The control references go before the window that shows the tree is closed.
    void TearDown() override {
        popup = nullptr;
        file = nullptr;
        root = nullptr;
        if (window)
            CloseControlWindow(window);
        Platform::GtkRuntime::ResetQuitForTests();
    }
    // The screen point of the middle of a control.
    TQ::PointT<int32_t> ScreenMiddle(const TQ::LControl& control) {
        // Middle gives a point in the window, while MovePointer and Click take screen points;
        // ScreenPointOf adds where the window stands.
        const TQ::PointT<int32_t> at = MenuFixture::Middle(control);
        return ScreenPointOf(*window, at.x, at.y);
    }

    // Members are destroyed in reverse order, so the harness, declared first, outlives the window
    // and the controls made with its factory.
    ControlHarness harness;
    std::unique_ptr<TQ::OSWindow> window;
    TQ::RCPtr<TQ::LControl> root;
    TQ::RCPtr<TQ::LComboMenu> file;
    TQ::RCPtr<TQ::LPopupMenu> popup;
};

TEST_F(MenusGuiTest, APressOnFileADragToExitAndTheReleaseSendTheExitCommand) {
    const TQ::RCPtr<NotificationRecorder> target = NotificationRecorder::Create();
    // Registered before the press, so the count covers the whole gesture.
    target->RegisterNotification(window->GetRootWindow().Get(), L"NID_MENU_FILE_EXIT_REQ");
    const TQ::PointT<int32_t> onFile = ScreenMiddle(*file);
    MovePointer(onFile.x, onFile.y);
    // The button stays down until the caret is on "Exit"; the release alone is to send the
    // command.
    PressButton(1, true);
    ASSERT_TRUE(PumpUntil([&] { return file->IsDropDownOpen(); })) << "the press opened File";
    // Entry 8 of the menu is "Exit". GetItemControl takes the index of a row control, not of an
    // entry, hence the conversion.
    const TQ::RCPtr<TQ::LListBoxItem> exitRow =
        popup->GetItemControl(static_cast<uint32_t>(popup->GetControlIndexOfItem(8)));
    ASSERT_TRUE(exitRow);
    // The steps below multiply before they divide: over a distance of 90 the offsets are 22, 45,
    // 67 and 90, so the fourth lands exactly on the row's middle.
    const TQ::PointT<int32_t> onExit = ScreenMiddle(*exitRow);
    // Down the menu in steps, as a hand moves.
    for (int32_t step = 1; step <= 4; ++step)
        MovePointer(onFile.x + (onExit.x - onFile.x) * step / 4, onFile.y + (onExit.y - onFile.y) * step / 4);
    // The release waits for the caret to reach entry 8, so that it falls on "Exit" and not on a
    // row passed on the way.
    ASSERT_TRUE(PumpUntil([&] { return popup->GetCaret() == 8; })) << "the held press follows the pointer";
    PressButton(1, false);
    ASSERT_TRUE(PumpUntil([&] { return target->Count() == 1; })) << "the command reached the window";
    EXPECT_FALSE(file->IsDropDownOpen());
    const auto received = target->Named(L"NID_MENU_FILE_EXIT_REQ");
    ASSERT_EQ(received.size(), 1u);
    // A parameter of another class gives null, which the assertion stops before menuIndex is read.
    const auto* param = dynamic_cast<const TQ::LMenuActivationParam*>(received[0].param.Get());
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->menuIndex, 8);
}

TEST_F(MenusGuiTest, WithFileOpenTheScreenShowsTheOffscreenRendering) {
    const uint32_t save = static_cast<uint32_t>(EntryIndex(*popup->GetMenuDescriptor(), L"Save Program "));
    // Set before the menu opens, this gives the check mark probe a row whose box is on; entry 3
    // serves as the unchecked one.
    ASSERT_EQ(popup->ApplyEntryState(save, {true, true, L"Save Program "}), S_OK);
    const TQ::PointT<int32_t> onFile = ScreenMiddle(*file);
    // A whole click, unlike the held press of the drag test, leaves the menu open with no button
    // down.
    Click(onFile.x, onFile.y);
    ASSERT_TRUE(PumpUntil([&] { return file->IsDropDownOpen(); })) << "the click opened File";
    // Away again (outside the window), so that nothing shows hover in
    // either picture; the menu stays open.
    MovePointer(0, 0);
    PumpPending();
    // With the menu shut the two pictures could still agree, so it has to be open before they are
    // taken.
    ASSERT_TRUE(file->IsDropDownOpen());
    const ScreenComparison pictures = AwaitScreenShowingOffscreen(*window, "MenuBarFileOpen");
    ASSERT_EQ(pictures.screen.width, kMenuWindowWidth);
    ASSERT_EQ(pictures.offscreen.width, kMenuWindowWidth);
    // Agreement alone would also hold if both pictures were wrong in the same way; the probes
    // below tie them to the expected colours.
    EXPECT_EQ(pictures.differing, 0);
    const TQ::PointT<double> menuAt = popup->GetWindowPosition();
    const auto rowOf = [&](uint32_t entry) {
        return popup->GetItemControl(static_cast<uint32_t>(popup->GetControlIndexOfItem(entry)));
    };
    // The row's top in window coordinates, which are also those of the pictures. The probes add 2
    // to land inside the row.
    const auto rowTop = [&](uint32_t entry) {
        return static_cast<int32_t>(rowOf(entry)->GetWindowPosition().y);
    };
    // One pixel in from the popup's left edge.
    const int32_t x = static_cast<int32_t>(menuAt.x) + 1;
    const struct {
        int32_t x, y;
        uint32_t rgb;
        const char* what;
    } probes[] = {
        {2, 2, BarEntryRgb(TQ::LComboMenu::kEntryLookOpen), "the open bar entry"},
        {kBarEntryWidth + 2, 2, BarEntryRgb(TQ::LComboMenu::kEntryLookClosed), "the closed one"},
        {x, rowTop(0) + 2, MenuRowRgb(TQ::LListBoxItem::kUnselectedAlt), "an entry with a sub-menu"},
        {x, rowTop(2) + 2, MenuRowRgb(TQ::LListBoxItem::kSelectedDisabled), "a separator"},
        {x, rowTop(3) + 2, MenuRowRgb(TQ::LListBoxItem::kUnselected), "a plain entry"},
        {x + kCheckX + kCheckSize / 2, rowTop(save) + kCheckY + kCheckSize / 2,
         BasicControls::ButtonLookRgb(TQ::LButton::kOn), "the check mark"},
        {x + kCheckX + kCheckSize / 2, rowTop(3) + kCheckY + kCheckSize / 2,
         BasicControls::ButtonLookRgb(TQ::LButton::kOff), "an unchecked box"},
        {10, 280, BasicControls::kGroundRgb, "the ground"},
    };
    // EXPECT goes on after a failure, so one run reports each probe that is off, by its name.
    for (const auto& probe : probes) {
        EXPECT_EQ(pictures.offscreen.At(probe.x, probe.y), probe.rgb) << probe.what;
        EXPECT_EQ(pictures.screen.At(probe.x, probe.y), probe.rgb) << probe.what;
    }
}

} // namespace
} // namespace TQTest::Menus
