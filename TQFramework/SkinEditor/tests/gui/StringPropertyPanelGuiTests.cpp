// The children and string-table pages in the running program on a real X
// display (Xvfb in CI), shown over the main window with their rows, a row
// chosen by a click. Screenshots: test-artifacts/SkinEditor-*Page*.png.
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/tests/StringPropertyPanelTesting.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"

#include <gtest/gtest.h>

namespace StringPropertyPanelGuiTests {

using TQ::LControlEditStringPropertyPanel;
using TQ::RCPtr;
using TQ::WString;
using TQTest::EditorDriver;

class StringPropertyPanelGuiTest : public ::testing::Test {
protected:
    // Skipping here keeps the test body from running, so no program is started where there is no
    // display.
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    // The editor skin is read once for the suite, as the program reads it once.
    static void TearDownTestSuite() { TQ::LAppEditDlg::ForgetEditorSkin(); }
};

// Clicks the middle of the cell (column, row) of table.
bool ClickCell(TQ::LMultiColumnListBox& table, uint32_t column, uint32_t row) {
    const RCPtr<TQ::LListBox>& cells = table.GetColumn(column);
    // A row's item index and the position of its control are two different numbers, so the one is
    // looked up from the other. A missing column or an item without a control gives a negative
    // position, then an empty item, and the function answers false without clicking.
    const int32_t position = cells ? cells->GetControlIndexOfItem(row) : -1;
    const RCPtr<TQ::LListBoxItem> item =
        position < 0 ? RCPtr<TQ::LListBoxItem>() : cells->GetItemControl(static_cast<uint32_t>(position));
    int32_t x = 0, y = 0;
    if (!item || !EditorDriver::ScreenCentre(*item, x, y))
        return false;
    TQTest::Click(x, y);
    // The click is handled before returning, so a caller can read the selection at once.
    TQTest::PumpPending();
    return true;
}

TEST_F(StringPropertyPanelGuiTest, TheChildrenPageShowsItsRowsAndAClickChoosesOne) {
    const RCPtr<TQ::LControlDescriptor> parent = SkinEditorTesting::ParentOf({
        {L"Framework.Button", L"knobVolume", 10, 0, 0},
        {L"Framework.Label", L"labelTitle", 20, 1, -1},
        {L"Framework.Button", L"buttonPlay", 30, 2, -2},
    });
    EditorDriver driver;
    // These start at values the checks below reject, so a callback that doesn't run fails the
    // test.
    int32_t selected = -1;
    bool clicked = false;
    const int exitCode = driver.Run([&] {
        // The second callback fills the panel before it is shown; the first runs on the shown
        // window, where the rows can be clicked.
        driver.ShowModally(
            L"panelChildView", TQ::LAppEditDlg::GetEditorSkin(),
            [&](TQ::LControl& shown, TQ::OSWindow& window) {
                auto& panel = dynamic_cast<LControlEditStringPropertyPanel&>(shown);
                // Row 2 is the last of the three, so the expected 2 can't be mistaken for a first
                // row selected by default.
                clicked = ClickCell(*panel.GetList(), 0, 2);
                selected = panel.GetList()->GetSelectedRow();
                EditorDriver::KeepScreenshot(window, "SkinEditor-ChildrenPage");
            },
            [&](TQ::LControl& shown) {
                auto* panel = dynamic_cast<LControlEditStringPropertyPanel*>(&shown);
                // An ASSERT in a lambda ends the lambda alone, so the test still goes on to the
                // checks after Run.
                ASSERT_NE(panel, nullptr);
                ASSERT_EQ(panel->SetControlDescriptor(parent), S_OK);
            });
    });
    EXPECT_TRUE(clicked);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(StringPropertyPanelGuiTest, TheStringTablePageShowsTheChosenLanguage) {
    // Two strings in languages 9 and 7, with 7 the one chosen: row 1 is HELLO, so column 1 has to
    // show Hallo and not language 9's Hello.
    const RCPtr<TQ::LApplicationDescriptor> application = SkinEditorTesting::ApplicationOf(
        SkinEditorTesting::TableOf(
            {{L"BYE", {{9, L"Bye"}, {7, L"Tschuess"}}}, {L"HELLO", {{9, L"Hello"}, {7, L"Hallo"}}}}),
        L"Studio", {9, 7}, 7);
    EditorDriver driver;
    WString shownText;
    const int exitCode = driver.Run([&] {
        driver.ShowModally(
            L"panelStringEdit", TQ::LAppEditDlg::GetEditorSkin(),
            [&](TQ::LControl& shown, TQ::OSWindow& window) {
                auto& panel = dynamic_cast<LControlEditStringPropertyPanel&>(shown);
                ClickCell(*panel.GetList(), 1, 1);
                // The text is read from the selected row rather than from row 1, so it depends on
                // the click having chosen that row.
                shownText =
                    panel.GetList()->GetCellText(1, static_cast<uint32_t>(panel.GetList()->GetSelectedRow()));
                EditorDriver::KeepScreenshot(window, "SkinEditor-StringTablePage");
            },
            [&](TQ::LControl& shown) {
                auto* panel = dynamic_cast<LControlEditStringPropertyPanel*>(&shown);
                ASSERT_NE(panel, nullptr);
                ASSERT_EQ(panel->SetApplicationDescriptor(application, TQ::AppSkinName(WString(L"Studio"))),
                          S_OK);
            });
    });
    EXPECT_EQ(shownText, WString(L"Hallo"));
    EXPECT_EQ(exitCode, 0);
}

} // namespace StringPropertyPanelGuiTests
