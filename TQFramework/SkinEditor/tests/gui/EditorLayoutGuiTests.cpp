// The skin editor's own windows laid out in the running program on a real
// X display (Xvfb in CI), started with "-SKIN_EDITOR": every text shows
// whole or ends in an ellipsis. The application editor's Go To > Control
// menu shows each control's name whole; a string-table cell too narrow for
// its text ends in an ellipsis; the control edit dialog's Skin and Looks
// page ends under the look editor it shows. Screenshots:
// test-artifacts/SkinEditor-Layout-*.png.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/ControlBase/Skin/Look.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Lists/ComboMenu.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Controls/Lists/PopupMenu.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/tests/StringPropertyPanelTesting.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace EditorLayoutGuiTests {

using TQ::LAppEditDlg;
using TQ::RCPtr;
using TQ::WString;
using TQTest::EditorDriver;

// The window both "-SKIN_EDITOR" tests wait for before they ask for the open application editor or
// its menus.
constexpr const wchar_t* kEditor = L"dialogAppSkinEditor";

class EditorLayoutGuiTest : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps gtest from running the test body, so the tests need no display
    // check of their own.
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    // The editor skin is read once for the suite, as the program reads it once.
    static void TearDownTestSuite() { LAppEditDlg::ForgetEditorSkin(); }
};

// Where a row's label text stands against what shows of it: the text's
// measured width, its box and the part of the row the pop-up shows.
struct RowText {
    // Width of the full label as measured with the text's font, apart from any layout. It stays 0
    // when the row has no look or font text, which the caller's check for a width above 0 turns
    // into a failure.
    double textWidth = 0.0;
    // Left and right edge of the first laid-out line, in the text box's own coordinates: they are
    // held against 0 and boxWidth, not against the row or the pop-up.
    double lineLeft = 0.0;
    double lineRight = 0.0;
    double boxWidth = 0.0;
    // The box's right edge and the viewport's, in the pop-up's coordinates.
    double boxRightInPopup = 0.0;
    double viewportRight = 0.0;
};

// Gathers the numbers for two separate checks: whether the line fits its text box, and whether
// that box fits the visible part of the pop-up. Either can fail while the other holds, so both
// sets of edges are returned. A row without font text comes back all zeros.
RowText MeasureRowText(TQ::LPopupMenu& popup, TQ::LListBoxItem& row, const WString& label) {
    RowText out;
    const TQ::LLook* look = row.GetLook(-1).Get();
    const RCPtr<TQ::LFontText> text = look ? look->GetFontText() : nullptr;
    if (!text)
        return out;
    // The line rectangles and the box width are read from the layout, so it is brought up to date
    // first. Only the first line is read, and it has to exist.
    text->Layout();
    const TQ::RectT<float>& line = *text->GetLineRects().GetAt(0);
    out.lineLeft = line.x;
    out.lineRight = line.x + line.width;
    out.boxWidth = text->GetBoxWidth();
    out.textWidth =
        TQ::LFrameworkApp::GetCurrent()->GetMeasurementRenderer()->MeasureText(label, text->GetFont()).width;
    // Only x matters here, so y is passed as 0. The text position is relative to the row and must
    // be carried into the pop-up's coordinates before it can be compared with the viewport. For
    // example, a box 100 wide whose left edge lands at x 25 in the pop-up ends at 125, which fits
    // a viewport ending at 130.
    const TQ::PointT<double> at =
        popup.ConvertPointFrom(&row, TQ::PointT<double>(look->GetTextPosition().x, 0.0));
    out.boxRightInPopup = at.x + out.boxWidth;
    const TQ::RectT<double> viewport = popup.GetViewportRect();
    out.viewportRight = viewport.x + viewport.width;
    return out;
}

TEST_F(EditorLayoutGuiTest, GoToControlShowsEveryControlsNameWhole) {
    EditorDriver driver;
    // A failed ASSERT inside the lambda leaves only the lambda, and the test body goes on after
    // Run. This flag is set after the loop over the entries, so it tells a finished check from one
    // that stopped early.
    bool checked = false;
    const int exitCode = driver.Run(
        [&] {
            TQ::OSWindow* editor = driver.WaitForWindow(kEditor);
            ASSERT_NE(editor, nullptr) << "-SKIN_EDITOR opened no editor";
            const RCPtr<LAppEditDlg> dialog = LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(dialog && dialog->GetMainMenu());
            const RCPtr<TQ::LComboMenu> goTo = dialog->GetMainMenu()->GetMenuAt(1);
            ASSERT_TRUE(goTo);
            ASSERT_TRUE(EditorDriver::ClickAt(*goTo));
            // The click is answered through the event loop, so the menu is polled while events are
            // pumped; GetPopupMenu is asked only once the drop-down is open.
            ASSERT_TRUE(TQTest::PumpUntil([&] { return goTo->IsDropDownOpen(); }, 5000));
            const RCPtr<TQ::LPopupMenu> menu = goTo->GetPopupMenu();
            ASSERT_TRUE(menu);
            // The "Control" entry's sub-menu lists the top-level controls.
            ASSERT_EQ(menu->OpenSubMenu(1), S_OK);
            TQTest::PumpPending();
            const RCPtr<TQ::LPopupMenu> controls = menu->GetOpenSubMenu();
            ASSERT_TRUE(controls && controls->GetMenuDescriptor());
            driver.KeepScreenshots("SkinEditor-Layout-GoToControl");
            const TQ::LMenuDescriptor& entries = *controls->GetMenuDescriptor();
            bool found = false;
            for (uint32_t i = 0; i < entries.GetItemCount(); ++i) {
                const WString label = entries.GetItemAt(i)->label;
                // An entry without a row is passed over, so the loop alone would succeed on a menu
                // that shows no rows. The check on found after the loop rules that out.
                const RCPtr<TQ::LListBoxItem> row = EditorDriver::RowOf(*controls, i);
                if (!row)
                    continue;
                found = found || label == WString(L"dialogEditKeyCurve");
                const RowText shown = MeasureRowText(*controls, *row, label);
                // Names the label in each failure below, since the same checks run for every row.
                SCOPED_TRACE(label.ToStdString());
                EXPECT_GT(shown.textWidth, 0.0);
                EXPECT_GE(shown.lineLeft, 0.0);
                const std::string numbers =
                    " (text " + std::to_string(shown.textWidth) + ", line right " +
                    std::to_string(shown.lineRight) + ", box " + std::to_string(shown.boxWidth) + ", menu " +
                    std::to_string(controls->GetBounds().width) + ", row " +
                    std::to_string(row->GetBounds().x) + "+" + std::to_string(row->GetBounds().width) +
                    ", viewport right " + std::to_string(shown.viewportRight) + ")";
                // With a line ending at 140 in a box 120 wide, this check fails. With a line
                // ending at 100 in that box it passes, but the next check still fails if the box
                // ends at 150 in a viewport ending at 140.
                EXPECT_LE(shown.lineRight, shown.boxWidth) << "the label is wider than its box" << numbers;
                EXPECT_LE(shown.boxRightInPopup, shown.viewportRight)
                    << "the label's box runs out of the menu" << numbers;
            }
            EXPECT_TRUE(found) << "no row shows dialogEditKeyCurve";
            checked = true;
            EXPECT_EQ(controls->Dismiss(), S_OK);
            TQTest::PumpPending();
        },
        {"-SKIN_EDITOR"});
    EXPECT_TRUE(checked);
    EXPECT_EQ(exitCode, 0);
}

// A cell whose text is wider than its column shows the start that fits
// and "…"; a cell whose text fits shows it whole.
TEST_F(EditorLayoutGuiTest, StringTableCellsTooNarrowForTheirTextEndInAnEllipsis) {
    // Both long strings are also the keys by which the checks after the run recognise the cells
    // that must be cut, so they have to match the table's cell texts exactly.
    const std::wstring longId = L"CONTEXT_MENU1.MENU_GOTO_CHILD.0.NID_MENU_GOTO_CHILD";
    const std::wstring longText =
        L"Export|Write the skin files and the code into the skin workspace of this application";
    // Two entries in two columns make the four cells expected below: HELLO and Hello must show
    // whole, the long id and the long text must be cut.
    const RCPtr<TQ::LApplicationDescriptor> application = SkinEditorTesting::ApplicationOf(
        SkinEditorTesting::TableOf({{L"HELLO", {{9, L"Hello"}}}, {longId.c_str(), {{9, longText.c_str()}}}}),
        L"Studio", {9}, 9);
    // Holds copies of what a cell contains and what it shows, so the checks can run after
    // driver.Run has returned without touching the controls.
    struct Cell {
        std::wstring text;
        std::wstring shown;
        float right = 0.0f;
        int32_t box = 0;
    };
    std::vector<Cell> cells;
    EditorDriver driver;
    // The first callback reads the rows that the second one fills by setting the application
    // descriptor, so the cells are there to collect only if the second has run before it.
    const int exitCode = driver.Run([&] {
        driver.ShowModally(
            L"panelStringEdit", TQ::LAppEditDlg::GetEditorSkin(),
            [&](TQ::LControl& shown, TQ::OSWindow& window) {
                auto& panel = dynamic_cast<TQ::LControlEditStringPropertyPanel&>(shown);
                EditorDriver::KeepScreenshot(window, "SkinEditor-Layout-StringTable");
                TQ::LMultiColumnListBox& table = *panel.GetList();
                for (uint32_t column = 0; column < 2; ++column) {
                    const RCPtr<TQ::LListBox>& list = table.GetColumn(column);
                    // A missing column adds no cells instead of being dereferenced; the count of
                    // four after the run then fails.
                    for (uint32_t row = 0; list && row < table.GetRowCount(); ++row) {
                        const RCPtr<TQ::LListBoxItem> item = EditorDriver::RowOf(*list, row);
                        const TQ::LLook* look = item ? item->GetLook(-1).Get() : nullptr;
                        const RCPtr<TQ::LFontText> text = look ? look->GetFontText() : nullptr;
                        if (!text)
                            continue;
                        text->Layout();
                        // Pairs the table's full text with the first line the layout produced,
                        // which is where an ellipsis appears.
                        cells.push_back({table.GetCellText(column, row).ToStdWString(),
                                         text->GetLines().GetAt(0)->ToStdWString(),
                                         text->GetLineRects().GetAt(0)->Right(), text->GetBoxWidth()});
                    }
                }
            },
            [&](TQ::LControl& shown) {
                auto* panel = dynamic_cast<TQ::LControlEditStringPropertyPanel*>(&shown);
                ASSERT_NE(panel, nullptr);
                ASSERT_EQ(panel->SetApplicationDescriptor(application, TQ::AppSkinName(WString(L"Studio"))),
                          S_OK);
            });
    });
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(cells.size(), 4u) << "every cell has a row showing it";
    size_t cut = 0;
    for (const Cell& cell : cells) {
        SCOPED_TRACE(WString(cell.text).ToStdString());
        if (cell.text == longId || cell.text == longText) {
            ++cut;
            // The checks below call back() and take size() - 1, neither of which is valid on an
            // empty string.
            ASSERT_FALSE(cell.shown.empty());
            EXPECT_EQ(cell.shown.back(), L'\u2026') << WString(cell.shown).ToStdString();
            // A search backwards from position 0 can match only at the start, so this asks whether
            // the cell's text begins with what is shown before the ellipsis. "CONTEXT…" gives
            // "CONTEXT", found at 0; a shown text that differs from the start gives npos.
            EXPECT_EQ(cell.text.rfind(cell.shown.substr(0, cell.shown.size() - 1), 0), 0u);
            EXPECT_LE(cell.right, static_cast<float>(cell.box));
        } else {
            EXPECT_EQ(cell.shown, cell.text);
        }
    }
    // Confirms that both long cells went through the ellipsis branch, so neither was missed by the
    // comparison of texts.
    EXPECT_EQ(cut, 2u);
}

// The Skin and Looks page scrolls as far as the look editor it shows
// reaches, with no blank space under it.
TEST_F(EditorLayoutGuiTest, TheSkinAndLooksPageEndsUnderItsLookEditor) {
    EditorDriver driver;
    // Starts below the accepted range of 0 to 40, so a run that stops at a failed ASSERT also
    // fails the check after it.
    double blank = -1.0;
    const int exitCode = driver.Run(
        [&] {
            ASSERT_NE(driver.WaitForWindow(kEditor), nullptr);
            const RCPtr<LAppEditDlg> appEditor = LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor);
            const RCPtr<TQ::LControlEditDlg> editor =
                appEditor->OpenControlEditor(WString(L"dialogAbout"), false);
            ASSERT_TRUE(editor);
            // The control editor's window is found by the name of the dialog itself, not by a
            // fixed name as the application editor is.
            TQ::OSWindow* window = driver.WaitForWindow(editor->GetName().ToStdWString());
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(EditorDriver::ClickControl(*window, L"tabControl/buttonHolder/looklist"));
            TQTest::PumpPending();
            EditorDriver::KeepScreenshot(*window, "SkinEditor-Layout-SkinAndLooks");
            const RCPtr<TQ::LControl> page =
                EditorDriver::FindControl(*window, L"tabControl/pageHolder/looklist");
            auto* scrolling = dynamic_cast<TQ::LScrollView*>(page.Get());
            const RCPtr<TQ::LControl> last =
                EditorDriver::FindControl(*window, L"tabControl/pageHolder/looklist/tabControl/pageHolder/"
                                                   L"originalLook/panelTextDescriptor");
            ASSERT_TRUE(scrolling && last);
            // In the page's content, whatever it is scrolled to.
            const double lastBottom =
                page->ConvertPointFrom(last.Get(), TQ::PointT<double>(0.0, last->GetBounds().height)).y +
                page->GetScrollOffset().y;
            // Content height less the bottom of the last panel, both in content coordinates. If
            // the panel's bottom is at 500 in the view with the page scrolled by 380, it is at 880
            // in the content; a content height of 900 leaves 20, within the range. A negative
            // result means the panel reaches past the end of the page.
            blank = scrolling->GetClientExtentSize().y - lastBottom;
            TQ::LControlEditDlg::CloseAllControlEditors(true);
            TQTest::PumpPending();
        },
        {"-SKIN_EDITOR"});
    EXPECT_GE(blank, 0.0) << "the page ends above its look editor";
    EXPECT_LE(blank, 40.0) << "blank space under the look editor";
    EXPECT_EQ(exitCode, 0);
}

} // namespace EditorLayoutGuiTests
