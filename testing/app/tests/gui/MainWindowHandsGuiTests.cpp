// The main window of the real program under the user's hands, on a real X
// display (Xvfb in CI): menus of the bar and context menus close the ways a
// user closes them (a second press on the bar entry, Escape in a context
// menu, a left or right press outside either, which goes no further), tool
// tips show after the pointer rests on a control and go when it leaves or a
// key is pressed, and a window made smaller and then bigger again is painted
// all over.
// Screenshots: test-artifacts/Hands-*.png.
#include "Platform/Gtk/HostWindow.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Lists/ComboMenu.h"
#include "TQFramework/Controls/Lists/PopupMenu.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

namespace MainWindowHands {

// Each test starts the program through an EditorDriver and does its work in the lambda given to
// Run. Controls are found by their path of names, input goes in as pointer moves, clicks and keys,
// and PumpUntil then polls a condition until it holds or its time is up, so that checks read a
// state the program has reached. Small helpers reduce the control tree to one value to check: the
// page shown, an open context menu, a visible tool tip. The tool tip and resize tests also compare
// screenshots, because a control's state does not prove that it was painted.
[[maybe_unused]] const bool kHandsGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kHandsNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// Each path lists control names from the main window downwards, separated by slashes. A control
// renamed or moved in the layout needs the same change here, or the lookup no longer finds it.
constexpr const wchar_t* kProgramName = L"viewDevice/presetName/editPanel/textBox";
constexpr const wchar_t* kKnobName = L"viewDevice/tabControl/pageHolder/controls/knobBank1/knob1/knobName/textBox";
constexpr const wchar_t* kTabControl = L"viewDevice/tabControl";
constexpr const wchar_t* kSequencerTab = L"viewDevice/tabControl/buttonHolder/sequencer";
constexpr const wchar_t* kFavoritesTab = L"viewDevice/tabControl/buttonHolder/favorites";
constexpr const wchar_t* kKnobMode =
    L"viewDevice/tabControl/pageHolder/controls/knobBank1/knob1/knobMode/comboBox";
constexpr const wchar_t* kFavoriteSend =
    L"viewDevice/tabControl/pageHolder/favorites/favoriteBankPanel/fav1/sendButton";

class MainWindowHandsGuiTest : public ::testing::Test {
protected:
    // This stands in SetUp because gtest does not run a test's body after a skip or a fatal
    // failure here, so the program is not started.
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
};

// The page the tab control shows (0: the controls page).
int32_t ShownPage(TQ::OSWindow& main) {
    const TQ::RCPtr<TQ::LControl> found = TQTest::EditorDriver::FindControl(main, kTabControl);
    const auto* tabs = dynamic_cast<const TQ::LTabControl*>(found.Get());
    // -1 is no page's index, so a missing tab control fails a comparison with page 0 instead of
    // passing as the controls page.
    return tabs ? tabs->GetSelectedIndex() : -1;
}

// The context menu open on control, or null.
TQ::RCPtr<TQ::LPopupMenu> OpenContextMenu(const TQ::LControl& control) {
    TQ::RCPtr<TQ::LControl> child = control.FindChildByName(TQ::WString(L"contextMenu"));
    auto* popup = dynamic_cast<TQ::LPopupMenu*>(child.Get());
    // A menu that is still a child of the control but no longer showing counts as closed, so
    // callers can test the result alone for open or closed.
    return popup && popup->IsShowing() ? TQ::RCPtr<TQ::LPopupMenu>(popup) : TQ::RCPtr<TQ::LPopupMenu>();
}

TEST_F(MainWindowHandsGuiTest, TheFileMenuClosesOnASecondPressOnItsEntryAndOnAPressOutsideThatGoesNoFurther) {
    TQTest::EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        const TQ::RCPtr<TQ::LControl> found = TQTest::EditorDriver::FindControl(*main, L"mainMenu/File");
        auto* file = dynamic_cast<TQ::LComboMenu*>(found.Get());
        const TQ::RCPtr<TQ::LControl> name = TQTest::EditorDriver::FindControl(*main, kProgramName);
        ASSERT_TRUE(file && name && file->GetPopupMenu());
        // The click gives the focus a known place, which the check after the menu closes compares
        // against.
        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, kProgramName));
        ASSERT_TRUE(TQTest::PumpUntil([&] { return name->HasFocus(); }, 3000));
        // The press on File toggles its menu, so call this only while the menu is closed. It uses
        // EXPECT because a gtest ASSERT returns without a value, which a lambda returning bool
        // cannot do.
        const auto opened = [&] {
            EXPECT_TRUE(TQTest::EditorDriver::ClickControl(*main, L"mainMenu/File"));
            return TQTest::PumpUntil([&] { return file->IsDropDownOpen(); }, 3000);
        };
        const auto closed = [&] { return TQTest::PumpUntil([&] { return !file->IsDropDownOpen(); }, 3000); };

        ASSERT_TRUE(opened());
        EXPECT_TRUE(file->GetPopupMenu()->HasOrContainsFocus()) << "the open menu has the keyboard";
        TQTest::EditorDriver::KeepScreenshot(*main, "Hands-FileMenuOpen");
        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, L"mainMenu/File"));
        EXPECT_TRUE(closed()) << "a second press on File closes its menu";
        EXPECT_TRUE(name->HasFocus()) << "the focus went back where it was before the menu";

        // The pointer moving onto Help takes the open menu along.
        ASSERT_TRUE(opened());
        const TQ::RCPtr<TQ::LControl> help = TQTest::EditorDriver::FindControl(*main, L"mainMenu/Help");
        auto* helpEntry = dynamic_cast<TQ::LComboMenu*>(help.Get());
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(helpEntry && TQTest::EditorDriver::ScreenCentre(*helpEntry, x, y));
        TQTest::MovePointer(x, y);
        // Both conditions stand in one wait, so a moment with both menus open or with neither does
        // not pass.
        EXPECT_TRUE(TQTest::PumpUntil([&] { return helpEntry->IsDropDownOpen() && !file->IsDropDownOpen(); }, 3000));
        EXPECT_TRUE(helpEntry->GetPopupMenu()->HasOrContainsFocus());
        // The press lands on a page tab on purpose: had it gone further than closing the menu, the
        // sequencer page would be selected and ShownPage would no longer give 0.
        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, kSequencerTab));
        EXPECT_TRUE(TQTest::PumpUntil([&] { return !helpEntry->IsDropDownOpen(); }, 3000));
        EXPECT_EQ(ShownPage(*main), 0) << "the press that closed the menu went no further";

        ASSERT_TRUE(opened());
        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, kSequencerTab));
        EXPECT_TRUE(closed()) << "a left press outside closes the menu";
        EXPECT_EQ(ShownPage(*main), 0) << "the press that closed the menu went no further";

        ASSERT_TRUE(opened());
        // Button 3 is the right button in X. The target is a text box, so a press that got through
        // could open a context menu there.
        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, kKnobName, 3));
        EXPECT_TRUE(closed()) << "a right press outside closes the menu";
        const TQ::RCPtr<TQ::LControl> knob = TQTest::EditorDriver::FindControl(*main, kKnobName);
        EXPECT_FALSE(OpenContextMenu(*knob)) << "and opens no context menu";
        TQTest::EditorDriver::KeepScreenshot(*main, "Hands-FileMenuClosed");
    });
}

// One menu is opened three times and closed in three ways. Each close is awaited before the next
// opening, so a menu left over from one step cannot pass for a newly opened one in the next.
TEST_F(MainWindowHandsGuiTest, AContextMenuWithEveryEntryDisabledClosesOnEscapeAndOnAPressOutside) {
    TQTest::EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        const TQ::RCPtr<TQ::LControl> name = TQTest::EditorDriver::FindControl(*main, kProgramName);
        const TQ::RCPtr<TQ::LControl> knob = TQTest::EditorDriver::FindControl(*main, kKnobName);
        ASSERT_TRUE(name && knob);
        // The menu is looked up again at each poll, so no pointer to it has to stay valid from one
        // opening to the next.
        const auto opened = [&] {
            EXPECT_TRUE(TQTest::EditorDriver::ClickControl(*main, kProgramName, 3));
            return TQTest::PumpUntil([&] { return OpenContextMenu(*name) != nullptr; }, 3000);
        };
        const auto closed = [&] { return TQTest::PumpUntil([&] { return !OpenContextMenu(*name); }, 3000); };

        ASSERT_TRUE(opened());
        TQTest::EditorDriver::KeepScreenshot(*main, "Hands-ContextMenuOpen");
        TQTest::PressKeys("Escape");
        EXPECT_TRUE(closed()) << "Escape closes the context menu";

        ASSERT_TRUE(opened());
        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, kSequencerTab));
        EXPECT_TRUE(closed()) << "a left press outside closes the context menu";
        EXPECT_EQ(ShownPage(*main), 0) << "the press that closed the menu went no further";

        ASSERT_TRUE(opened());
        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, kKnobName, 3));
        EXPECT_TRUE(closed()) << "a right press outside closes the context menu";
        // The menu on the program name is known to be closed by now; this looks at the other text
        // box, the one that took the right press.
        EXPECT_FALSE(OpenContextMenu(*knob)) << "and opens no other";
        TQTest::EditorDriver::KeepScreenshot(*main, "Hands-ContextMenuClosed");
    });
}

// The tool tip control shows (state and screen) on control, or null.
TQ::RCPtr<TQ::LControl> ShownToolTip(const TQ::LControl& control) {
    TQ::RCPtr<TQ::LControl> tip = control.FindChildByName(TQ::WString(L"toolTip"));
    return tip && tip->IsShowing() ? tip : TQ::RCPtr<TQ::LControl>();
}

// Rests the pointer on control until its tool tip shows; the tool tip then.
TQ::RCPtr<TQ::LControl> RestOn(const TQ::LControl& control) {
    int32_t x = 0;
    int32_t y = 0;
    // Without a centre on the screen there is nowhere to rest, and the caller gets null just as
    // when no tool tip appears.
    if (!TQTest::EditorDriver::ScreenCentre(control, x, y))
        return nullptr;
    TQTest::MovePointer(x, y);
    TQ::RCPtr<TQ::LControl> tip;
    // The condition stores what it finds, so tip holds the result of the last poll: the visible
    // tool tip, or null once five seconds have passed. That is why PumpUntil's own result is not
    // needed.
    TQTest::PumpUntil([&] { return (tip = ShownToolTip(control)) != nullptr; }, 5000);
    return tip;
}

// How many pixels of the tool tip's rectangle differ between two pictures.
int64_t ChangedUnder(const TQ::LControl& tip, const TQTest::Screenshot& before, const TQTest::Screenshot& after) {
    // The position in the window serves directly as pixel indexes, so both pictures must show the
    // window from its top left corner at one pixel per unit. Only the size is taken from the
    // bounds.
    const TQ::PointT<double> at = tip.GetWindowPosition();
    const TQ::RectT<double>& bounds = tip.GetBounds();
    int64_t changed = 0;
    // The ends are cut to whole pixels and left out. A tip at (100.5, 40) of 80 by 20 covers x 100
    // to 179 and y 40 to 59, so 1600 pixels at most. Pixels outside either picture are skipped,
    // not counted as changed.
    for (int32_t y = static_cast<int32_t>(at.y); y < static_cast<int32_t>(at.y + bounds.height); ++y)
        for (int32_t x = static_cast<int32_t>(at.x); x < static_cast<int32_t>(at.x + bounds.width); ++x)
            if (x >= 0 && y >= 0 && x < before.width && y < before.height && x < after.width &&
                y < after.height && !TQTest::IsCloseColor(before.At(x, y), after.At(x, y), 8))
                ++changed;
    return changed;
}

TEST_F(MainWindowHandsGuiTest, AToolTipShowsWhereThePointerRestsAndGoesWhenItLeavesOrAKeyIsPressed) {
    TQTest::EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        const TQ::RCPtr<TQ::LControl> mode = TQTest::EditorDriver::FindControl(*main, kKnobMode);
        const TQ::RCPtr<TQ::LControl> knob = TQTest::EditorDriver::FindControl(*main, kKnobName);
        ASSERT_TRUE(mode && knob);
        TQTest::Screenshot before;
        // This picture has to be taken before the pointer rests on the control, as it is the one
        // without the tool tip.
        TQTest::EditorDriver::KeepScreenshot(*main, "Hands-ToolTipBefore", &before);

        TQ::RCPtr<TQ::LControl> tip = RestOn(*mode);
        ASSERT_TRUE(tip) << "resting on KNOB MODE shows its tool tip";
        EXPECT_EQ(tip->GetText(), TQ::WString(L"KNOB MODE"));
        TQTest::Screenshot shown;
        TQTest::EditorDriver::KeepScreenshot(*main, "Hands-ToolTipKnobMode", &shown);
        EXPECT_GT(ChangedUnder(*tip, before, shown), 100) << "the screen shows it";

        // The pointer leaves for a control without one.
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(TQTest::EditorDriver::ScreenCentre(*knob, x, y));
        TQTest::MovePointer(x, y);
        EXPECT_TRUE(TQTest::PumpUntil([&] { return !ShownToolTip(*mode); }, 3000)) << "leaving hides it";

        // The pointer is on the knob's name now, so this is a new arrival on the control and the
        // tool tip has to show again before a key can hide it.
        ASSERT_TRUE(RestOn(*mode));
        TQTest::PressKeys("shift");
        EXPECT_TRUE(TQTest::PumpUntil([&] { return !ShownToolTip(*mode); }, 3000)) << "a key hides it";

        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, kFavoritesTab));
        const TQ::RCPtr<TQ::LControl> send = TQTest::EditorDriver::FindControl(*main, kFavoriteSend);
        // The button belongs to the favourites page, so the pointer must wait until the click on
        // the tab has brought that page up.
        ASSERT_TRUE(send && TQTest::PumpUntil([&] { return send->IsShowing(); }, 3000));
        tip = RestOn(*send);
        ASSERT_TRUE(tip) << "a SEND button of the favourites shows its tool tip";
        EXPECT_EQ(tip->GetText(), TQ::WString(L"Send this program to program slot 1"));
        TQTest::EditorDriver::KeepScreenshot(*main, "Hands-ToolTipSend");
    });
}

// Resizes the window's top level on the X server, as a window manager (or
// xdotool windowsize) does, and waits until the window has that size.
bool ResizeTo(TQ::OSWindow& window, int32_t width, int32_t height) {
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHost()->GetNativeWindow());
    // GTK gives null here while the widget is not realized; there is then no X window to resize.
    GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
    if (gdk == nullptr)
        return false;
    // The request goes round GTK, which learns the new size from the X server's event. Width and
    // height must be above zero, as X refuses a window without area.
    XResizeWindow(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    // Xlib only queues the request; the flush sends it before the wait begins.
    XFlush(GDK_WINDOW_XDISPLAY(gdk));
    return TQTest::PumpUntil(
        [&] {
            TQ::RectT<int32_t> client;
            window.GetClientRect(client);
            // Both sides must match exactly, so a window held to some other size makes this return
            // false after five seconds.
            return client.width == width && client.height == height;
        },
        5000);
}

TEST_F(MainWindowHandsGuiTest, AWindowMadeSmallerAndBiggerAgainIsPaintedAllOver) {
    TQTest::EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        TQTest::Screenshot before;
        ASSERT_TRUE(TQTest::EditorDriver::KeepScreenshot(*main, "Hands-ResizeBefore", &before));
        // The window must be larger than this at the start, or no part is uncovered when it grows
        // back.
        ASSERT_TRUE(ResizeTo(*main, 900, 600));
        // The work waiting at the small size is handled before the window grows again.
        TQTest::PumpPending();
        // The first picture's size is used as the client size, which brings the window back to
        // where the two pictures can be compared pixel by pixel.
        ASSERT_TRUE(ResizeTo(*main, before.width, before.height));
        // What the screen shows once the program had its time to paint;
        // photographed without raising the window, which would expose it
        // and so have it painted again.
        TQTest::Screenshot after;
        // The result is left unused: each poll overwrites the picture, and the last one is kept
        // and counted below, so a failure reports how many pixels differ.
        TQTest::PumpUntil(
            [&] {
                TQTest::PumpPending();
                return TQTest::TakeScreenshot(main->GetHost()->GetNativeWindow(), after) &&
                       TQTest::CountDifferentPixels(before, after, 8) == 0;
            },
            5000);
        after.Keep("Hands-ResizeAfter");
        EXPECT_EQ(TQTest::CountDifferentPixels(before, after, 8), 0)
            << "what the smaller window did not cover is painted again";
    });
}

} // namespace MainWindowHands

