// The create-parameter dialog in the running program on a real X display
// (Xvfb in CI, no window manager), the program started with "-SKIN_EDITOR"
// and the dialog opened by a click on the class page's Add Create Parameter
// button, as its user opens it: the type list shows every row its window
// has room for and scrolls to the others with the wheel, so each type can be
// clicked; Tab goes on from the id to the type, and Escape, once no open
// list takes it, cancels the dialog while a combo box has the focus.
// Screenshots: test-artifacts/SkinEditor-CreateParam-*.png.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/Controls/Basic/Scrollbar.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/SkinEditor/AddEditCreateParamEntryDlg.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace CreateParamDialogGuiTests {

using TQ::RCPtr;
using TQ::WString;
using TQTest::EditorDriver;

constexpr uint32_t kTypeCount = 4;
constexpr uint32_t kStringType = 3;

class CreateParamDialogGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    // The editor skin is read once for the suite, as the program reads it once.
    static void TearDownTestSuite() { TQ::LAppEditDlg::ForgetEditorSkin(); }
};

// Runs the program with "-SKIN_EDITOR", opens the About box's control
// editor, clicks its Add Create Parameter button and runs steps in the
// dialog that opens; answers the number of create parameters the editor's
// list gained (-1 when the dialog was never reached).
int32_t RunInCreateParamDialog(const EditorDriver::DialogSteps& steps) {
    EditorDriver driver;
    int32_t gained = -1;
    std::shared_ptr<void> leaveUnexported;
    const int exitCode = driver.Run(
        [&] {
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor);
            const RCPtr<TQ::LControlEditDlg> editor =
                appEditor->OpenControlEditor(WString(L"dialogAbout"), false);
            ASSERT_TRUE(editor);
            TQ::OSWindow* window = driver.WaitForWindow(editor->GetName().ToStdWString());
            ASSERT_NE(window, nullptr);
            const auto count = [&] {
                return static_cast<int32_t>(editor->GetCreateParamsPanel()->GetList()->GetRowCount());
            };
            const int32_t before = count();
            bool shown = false;
            driver.WhenShown(L"dialogAddEditCreateParam", [&](TQ::LControl& dialog, TQ::OSWindow& shownIn) {
                shown = true;
                steps(dialog, shownIn);
            });
            ASSERT_TRUE(EditorDriver::ClickControl(
                *window, L"tabControl/pageHolder/class/createParamsEditPanel/buttonAddCreateParam"));
            // Counted once the dialog has shown and its window has gone
            // (closed by the steps, or ended by the driver after them).
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] { return shown && driver.FindWindow(L"dialogAddEditCreateParam") == nullptr; }, 30000))
                << "the create-parameter dialog did not show and close";
            gained = count() - before;
            TQ::LControlEditDlg::CloseAllControlEditors(true);
            TQTest::PumpPending();
            // A parameter added stays unexported: the exit's question is answered No.
            leaveUnexported = EditorDriver::AnswerMessageBoxesWhile(Platform::MessageBoxes::kAnswerNo);
        },
        {"-SKIN_EDITOR"});
    EXPECT_EQ(exitCode, 0);
    return gained;
}

RCPtr<TQ::LComboBox> ComboAt(TQ::OSWindow& window, const wchar_t* path) {
    return RCPtr<TQ::LComboBox>(dynamic_cast<TQ::LComboBox*>(EditorDriver::FindControl(window, path).Get()));
}

// Whether the row control showing item index lies wholly inside the list's
// visible rows (its viewport, left of a shown bar) and so can be clicked.
bool RowFullyShown(TQ::LListBox& list, uint32_t index) {
    const RCPtr<TQ::LListBoxItem> row = EditorDriver::RowOf(list, index);
    if (!row || !row->IsShowing())
        return false;
    const TQ::PointT<double> rowAt = row->GetWindowPosition();
    const TQ::PointT<double> listAt = list.GetWindowPosition();
    const TQ::RectT<double> look = list.GetLookBounds(-1);
    const TQ::RectT<double> viewport = list.GetViewportRect();
    const double top = listAt.y + look.y;
    const double bottom = top + viewport.height;
    return rowAt.y >= top - 0.5 && rowAt.y + row->GetBounds().height <= bottom + 0.5;
}

// Opens combo by one click on its field: the dialog opens with the keyboard
// focus, so the first click counts.
bool OpenByClick(TQ::OSWindow& window, TQ::LComboBox& combo, const wchar_t* path) {
    if (!EditorDriver::ClickControl(window, path))
        return false;
    return TQTest::PumpUntil([&] { return combo.IsDropDownOpen(); }, 2000);
}

TEST_F(CreateParamDialogGuiTest, TheTypeListShowsTheRowsItHasRoomForAndScrollsToTheRestWithTheWheel) {
    bool opened = false;
    uint32_t shownRows = 0;
    bool barShown = false;
    bool stringReached = false;
    int32_t chosen = -1;
    bool textBoxShown = false;
    const int32_t gained = RunInCreateParamDialog([&](TQ::LControl& dialog, TQ::OSWindow& window) {
        const RCPtr<TQ::LComboBox> types = ComboAt(window, L"comboBoxCreateParamType");
        ASSERT_TRUE(types && types->GetListBox());
        TQ::LListBox& list = *types->GetListBox();
        opened = OpenByClick(window, *types, L"comboBoxCreateParamType");
        EditorDriver::KeepScreenshot(window, "SkinEditor-CreateParam-TypeListOpen");
        ASSERT_TRUE(opened);
        for (uint32_t i = 0; i < kTypeCount; ++i)
            shownRows += RowFullyShown(list, i) ? 1 : 0;
        const RCPtr<TQ::LScrollbar>& bar = list.GetVerticalBar();
        barShown = bar && bar->IsShowing() && bar->GetBounds().width > 0.0;
        // The wheel turned towards the user over the list, a notch at a
        // time, until the last type shows whole.
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(EditorDriver::ScreenCentre(list, x, y));
        for (uint32_t notch = 0; notch < kTypeCount && !RowFullyShown(list, kStringType); ++notch) {
            TQTest::Click(x, y, 5);
            TQTest::PumpPending();
        }
        stringReached = RowFullyShown(list, kStringType);
        EditorDriver::KeepScreenshot(window, "SkinEditor-CreateParam-TypeListScrolled");
        ASSERT_TRUE(stringReached);
        ASSERT_TRUE(EditorDriver::ClickAt(*EditorDriver::RowOf(list, kStringType)));
        TQTest::PumpUntil([&] { return !types->IsDropDownOpen(); }, 5000);
        chosen = types->GetSelectedIndex();
        auto& entry = dynamic_cast<TQ::LAddEditCreateParamEntryDlg&>(dialog);
        textBoxShown = entry.GetValueEditor(kStringType) && entry.GetValueEditor(kStringType)->IsShowing();
        EditorDriver::KeepScreenshot(window, "SkinEditor-CreateParam-StringChosen");
        ASSERT_TRUE(EditorDriver::TypeInto(window, L"comboTextBoxParamID/textBox", "STEPS"));
        ASSERT_TRUE(EditorDriver::ClickControl(window, L"buttonOK"));
        TQTest::PumpUntil([&] { return !window.IsModal(); }, 5000);
    });
    EXPECT_TRUE(opened) << "a click on the type box opens its list";
    EXPECT_TRUE(shownRows == kTypeCount || barShown)
        << shownRows << " of " << kTypeCount << " rows show, and no scroll bar";
    // The dialog's window has room for three rows above the type box.
    EXPECT_GE(shownRows, 3u) << "the list shows fewer rows than its window has room for";
    EXPECT_TRUE(stringReached) << "the wheel does not bring the String row into the list";
    EXPECT_EQ(chosen, static_cast<int32_t>(kStringType));
    EXPECT_TRUE(textBoxShown) << "the String type shows the text value box";
    EXPECT_EQ(gained, 1);
}

TEST_F(CreateParamDialogGuiTest, TabGoesFromTheIdToTheTypeAndEscapeCancelsOnceNoListIsOpen) {
    bool typeFocused = false;
    bool openedByKey = false;
    bool listClosedFirst = false;
    bool stillOpenAfterListEscape = false;
    bool cancelled = false;
    int32_t result = 0;
    const int32_t gained = RunInCreateParamDialog([&](TQ::LControl& dialog, TQ::OSWindow& window) {
        const RCPtr<TQ::LComboBox> types = ComboAt(window, L"comboBoxCreateParamType");
        ASSERT_TRUE(types);
        ASSERT_TRUE(EditorDriver::TypeInto(window, L"comboTextBoxParamID/textBox", "STEPS"));
        TQTest::PressKeys("Tab");
        typeFocused = TQTest::PumpUntil([&] { return types->HasOrContainsFocus(); }, 3000);
        EditorDriver::KeepScreenshot(window, "SkinEditor-CreateParam-TabToType");
        ASSERT_TRUE(typeFocused);
        TQTest::PressKeys("Down");
        openedByKey = TQTest::PumpUntil([&] { return types->IsDropDownOpen(); }, 3000);
        TQTest::PressKeys("Escape");
        listClosedFirst = TQTest::PumpUntil([&] { return !types->IsDropDownOpen(); }, 3000);
        // A hot key the window took comes out of its queue at the next pump.
        TQTest::PumpPending();
        stillOpenAfterListEscape = window.IsModal();
        TQTest::PressKeys("Escape");
        cancelled = TQTest::PumpUntil([&] { return !window.IsModal(); }, 5000);
        result = dynamic_cast<TQ::LDialog&>(dialog).GetResult();
    });
    EXPECT_TRUE(typeFocused) << "Tab in the id box leaves the type box without the focus";
    EXPECT_TRUE(openedByKey);
    EXPECT_TRUE(listClosedFirst) << "the first Escape closes the open list";
    EXPECT_TRUE(stillOpenAfterListEscape) << "the Escape that closed the list also closed the dialog";
    EXPECT_TRUE(cancelled) << "Escape with the type box focused and its list closed does not cancel";
    EXPECT_EQ(result, TQ::LDialog::kResultCancel);
    EXPECT_EQ(gained, 0) << "a cancelled dialog adds nothing";
}

} // namespace CreateParamDialogGuiTests
