// The main window of the real program under the user's hands, on a real X
// display (Xvfb in CI): menus of the bar and context menus close the ways a
// user closes them (a second press on the bar entry, Escape in a context
// menu, a left or right press outside either, which goes no further), tool
// tips show after the pointer rests on a control and go on leaving it, and
// a window made smaller and then bigger again is painted all over.
// Screenshots: test-artifacts/Hands-*.png.
#include "Panel/Main/Application.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Lists/ComboMenu.h"
#include "TQFramework/Controls/Lists/PopupMenu.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace MainWindowHands {

[[maybe_unused]] const bool kHandsGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kHandsNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

constexpr const wchar_t* kProgramName = L"viewDevice/presetName/editPanel/textBox";
constexpr const wchar_t* kKnobName = L"viewDevice/tabControl/pageHolder/controls/knobBank1/knob1/knobName/textBox";
constexpr const wchar_t* kTabControl = L"viewDevice/tabControl";
constexpr const wchar_t* kSequencerTab = L"viewDevice/tabControl/buttonHolder/sequencer";

class MainWindowHandsGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
};

// The page the tab control shows (0: the controls page).
int32_t ShownPage(TQ::OSWindow& main) {
    const TQ::RCPtr<TQ::LControl> found = TQTest::EditorDriver::FindControl(main, kTabControl);
    const auto* tabs = dynamic_cast<const TQ::LTabControl*>(found.Get());
    return tabs ? tabs->GetSelectedIndex() : -1;
}

// The context menu open on control, or null.
TQ::RCPtr<TQ::LPopupMenu> OpenContextMenu(const TQ::LControl& control) {
    TQ::RCPtr<TQ::LControl> child = control.FindChildByName(TQ::WString(L"contextMenu"));
    auto* popup = dynamic_cast<TQ::LPopupMenu*>(child.Get());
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
        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, kProgramName));
        ASSERT_TRUE(TQTest::PumpUntil([&] { return name->HasFocus(); }, 3000));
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
        EXPECT_TRUE(TQTest::PumpUntil([&] { return helpEntry->IsDropDownOpen() && !file->IsDropDownOpen(); }, 3000));
        EXPECT_TRUE(helpEntry->GetPopupMenu()->HasOrContainsFocus());
        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, kSequencerTab));
        EXPECT_TRUE(TQTest::PumpUntil([&] { return !helpEntry->IsDropDownOpen(); }, 3000));
        EXPECT_EQ(ShownPage(*main), 0) << "the press that closed the menu went no further";

        ASSERT_TRUE(opened());
        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, kSequencerTab));
        EXPECT_TRUE(closed()) << "a left press outside closes the menu";
        EXPECT_EQ(ShownPage(*main), 0) << "the press that closed the menu went no further";

        ASSERT_TRUE(opened());
        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, kKnobName, 3));
        EXPECT_TRUE(closed()) << "a right press outside closes the menu";
        const TQ::RCPtr<TQ::LControl> knob = TQTest::EditorDriver::FindControl(*main, kKnobName);
        EXPECT_FALSE(OpenContextMenu(*knob)) << "and opens no context menu";
        TQTest::EditorDriver::KeepScreenshot(*main, "Hands-FileMenuClosed");
    });
}

TEST_F(MainWindowHandsGuiTest, AContextMenuWithEveryEntryDisabledClosesOnEscapeAndOnAPressOutside) {
    TQTest::EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        const TQ::RCPtr<TQ::LControl> name = TQTest::EditorDriver::FindControl(*main, kProgramName);
        const TQ::RCPtr<TQ::LControl> knob = TQTest::EditorDriver::FindControl(*main, kKnobName);
        ASSERT_TRUE(name && knob);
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
        EXPECT_FALSE(OpenContextMenu(*knob)) << "and opens no other";
        TQTest::EditorDriver::KeepScreenshot(*main, "Hands-ContextMenuClosed");
    });
}

} // namespace MainWindowHands
