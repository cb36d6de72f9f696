// The skin editor's string-table entry, create-parameter, child control and
// look list dialogs in the running program on a real X display (Xvfb in
// CI), shown modally over the main window and driven with XTest: a typed id
// and text come back decoded, the type list opens on a click and a row click
// chooses, OK follows the typed control name, and the look list grows and
// shrinks by clicks. Screenshots: test-artifacts/SkinEditor-*.png.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/SkinEditor/AddEditControlDlg.h"
#include "TQFramework/SkinEditor/AddEditCreateParamEntryDlg.h"
#include "TQFramework/SkinEditor/AddEditStringTableEntryDlg.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/EditLookListDlg.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace EntryDialogsGuiTests {

using TQ::RCPtr;
using TQ::WString;
using TQTest::EditorDriver;

// Each test here creates its own driver and does its dialog work in the callable given to Run.
// What the dialogs give back goes into locals declared before Run, so that it can be checked once
// the program has ended. An ASSERT inside a callback returns from that callback only, so the
// checks after Run still execute and see the starting values of whatever was not reached.
class SkinEditorEntryDialogsGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    // The editor skin is read once for the suite, as the program reads it once.
    static void TearDownTestSuite() { TQ::LAppEditDlg::ForgetEditorSkin(); }
};

// A window without a buttonOK answers false as well, so false alone does not prove that the button
// exists. The child control test therefore also waits for true.
bool IsOkEnabled(TQ::OSWindow& window) {
    const RCPtr<TQ::LControl> ok = EditorDriver::FindControl(window, L"buttonOK");
    return ok && ok->IsEnabled();
}

// OK clicked in window; waits until the dialog has closed.
void ClickOk(TQ::OSWindow& window) {
    ASSERT_TRUE(EditorDriver::ClickControl(window, L"buttonOK"));
    // The wait's answer is dropped, so a dialog still open when the limit of 5000 runs out is not
    // reported here. A caller that cares compares the result of the modal loop with kResultOK.
    TQTest::PumpUntil([&] { return !window.IsModal(); }, 5000);
}

// What the string-table entry dialog gave back: how its modal loop ended,
// and its entry as GetEntry reads it.
struct EntryShown {
    int32_t result = 0;
    // Starts as a failure, so that a dialog that was never captured cannot pass for an entry that
    // was read.
    HRESULT entryResult = E_FAIL;
    WString id, value, help;
};

// The string-table entry dialog shown modally from the editor skin, fill
// run on its window.
EntryShown ShowEntryDialog(EditorDriver& driver, const std::function<void(TQ::OSWindow&)>& fill) {
    EntryShown shown;
    // Held outside the callbacks, so that the dialog object can still be read after its modal loop
    // has ended.
    RCPtr<TQ::LAddEditStringTableEntryDlg> entry;
    shown.result = driver.ShowModally(
        L"dialogAddEditStringTableEntry", TQ::LAppEditDlg::GetEditorSkin(),
        [&](TQ::LControl&, TQ::OSWindow& window) { fill(window); },
        [&](TQ::LControl& dialog) {
            // The cast gives null for a dialog of another class; entry then stays empty and
            // GetEntry is not called.
            entry = RCPtr<TQ::LAddEditStringTableEntryDlg>(
                dynamic_cast<TQ::LAddEditStringTableEntryDlg*>(&dialog));
        });
    // The entry is read however the loop ended, so callers check result as well to know that OK
    // closed the dialog.
    if (entry)
        shown.entryResult = entry->GetEntry(shown.id, shown.value, shown.help);
    return shown;
}

TEST_F(SkinEditorEntryDialogsGuiTest, TheEntryDialogTakesATypedIdAndTextAndGivesThemBack) {
    EditorDriver driver;
    EntryShown shown;
    const int exitCode = driver.Run([&] {
        shown = ShowEntryDialog(driver, [&](TQ::OSWindow& window) {
            // The part after the slash names a child, so the typing goes to the text box inside
            // the combo control.
            ASSERT_TRUE(
                EditorDriver::TypeInto(window, L"comboTextBoxStringTableEntryID/textBox", "my_entry.title"));
            ASSERT_TRUE(EditorDriver::TypeInto(window, L"textBoxStringTableEntryValue", "First\\nC:\\\\new"));
            EXPECT_EQ(driver.KeepScreenshots("SkinEditor-EntryTyped"), 2u);
            ClickOk(window);
        });
    });
    EXPECT_EQ(shown.result, TQ::LDialog::kResultOK);
    EXPECT_EQ(shown.entryResult, S_OK);
    // The id was typed in small letters and comes back in capitals, with its underscore and dot
    // kept.
    EXPECT_EQ(shown.id.ToStdWString(), L"MY_ENTRY.TITLE");
    EXPECT_EQ(shown.value.ToStdWString(), L"First\nC:\\new");
    EXPECT_EQ(exitCode, 0);
}

TEST_F(SkinEditorEntryDialogsGuiTest, TheCreateParameterTypeListOpensOnAClickAndARowClickChoosesIt) {
    EditorDriver driver;
    bool opened = false;
    bool closed = false;
    // Starts at -1, as type does, because the expected value is 1 and 0 would be a row index too:
    // a step that was not reached cannot look like a choice.
    int32_t chosen = -1;
    bool numberShown = false;
    WString id, value;
    int32_t type = -1;
    const int exitCode = driver.Run([&] {
        // Filled by the second callback below and already used by the first, so the test relies on
        // the dialog being handed over before its window is driven. The reference ends with Run's
        // callable, while id, value and type carry the answers out.
        RCPtr<TQ::LAddEditCreateParamEntryDlg> dialog;
        driver.ShowModally(
            L"dialogAddEditCreateParam", TQ::LAppEditDlg::GetEditorSkin(),
            [&](TQ::LControl&, TQ::OSWindow& window) {
                ASSERT_TRUE(EditorDriver::TypeInto(window, L"comboTextBoxParamID/textBox", "STEPS"));
                const RCPtr<TQ::LComboBox> types(dynamic_cast<TQ::LComboBox*>(
                    EditorDriver::FindControl(window, L"comboBoxCreateParamType").Get()));
                ASSERT_TRUE(types && types->GetListBox());
                ASSERT_TRUE(EditorDriver::ClickControl(window, L"comboBoxCreateParamType"));
                opened = TQTest::PumpUntil([&] { return types->IsDropDownOpen(); }, 5000);
                // Taken before the ASSERT, so that a list that did not open leaves a picture too.
                EditorDriver::KeepScreenshot(window, "SkinEditor-CreateParamTypeList");
                ASSERT_TRUE(opened);
                // Rows count from 0, so this is the second row. The same 1 is then expected as the
                // selected index, as the number of the value editor and as the type GetEntry
                // gives.
                const RCPtr<TQ::LListBoxItem> integer = EditorDriver::RowOf(*types->GetListBox(), 1);
                ASSERT_TRUE(integer && EditorDriver::ClickAt(*integer));
                closed = TQTest::PumpUntil([&] { return !types->IsDropDownOpen(); }, 5000);
                chosen = types->GetSelectedIndex();
                // Read while the dialog is still up, before OK closes it. A missing dialog or
                // editor leaves this false instead of being dereferenced.
                numberShown = dialog && dialog->GetValueEditor(1) && dialog->GetValueEditor(1)->IsShowing();
                EditorDriver::KeepScreenshot(window, "SkinEditor-CreateParamTypeChosen");
                ClickOk(window);
            },
            [&](TQ::LControl& shown) {
                dialog = RCPtr<TQ::LAddEditCreateParamEntryDlg>(
                    dynamic_cast<TQ::LAddEditCreateParamEntryDlg*>(&shown));
            });
        if (dialog)
            dialog->GetEntry(id, value, type);
    });
    EXPECT_TRUE(opened) << "a click on the type box opens its list";
    EXPECT_TRUE(closed) << "a click on a row closes it";
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(numberShown) << "the integer type shows the number editor";
    // chosen came from the combo box, while type comes from the dialog's GetEntry: together they
    // show that the clicked row reached the entry itself.
    EXPECT_EQ(type, 1);
    EXPECT_EQ(id.ToStdWString(), L"STEPS");
    EXPECT_EQ(exitCode, 0);
}

TEST_F(SkinEditorEntryDialogsGuiTest, TheChildControlDialogsOkFollowsTheTypedName) {
    EditorDriver driver;
    int32_t result = 0;
    WString className, name;
    const int exitCode = driver.Run([&] {
        RCPtr<TQ::LAddEditControlDlg> child;
        result = driver.ShowModally(
            L"dialogAddEditChildControl", TQ::LAppEditDlg::GetEditorSkin(),
            [&](TQ::LControl&, TQ::OSWindow& window) {
                EXPECT_FALSE(IsOkEnabled(window));
                ASSERT_TRUE(EditorDriver::TypeInto(window, L"textBoxControlName", "ok"));
                // OK was already disabled before the typing, so the next check would pass even
                // with the keys unhandled. Pumping first makes it a check of the name "ok", which
                // clashes with the used name "OK" although the case differs.
                TQTest::PumpPending();
                EXPECT_FALSE(IsOkEnabled(window)) << "a name in use";
                // Typed on at the caret, after "ok". The dash, underscore, space and dot are
                // dropped and the 2 is kept, which gives "ok2", a name not in use, so OK becomes
                // enabled.
                EditorDriver::TypeText("-_ .2");
                EXPECT_TRUE(TQTest::PumpUntil([&] { return IsOkEnabled(window); }, 5000));
                EXPECT_EQ(EditorDriver::FindControl(window, L"textBoxControlName")->GetText().ToStdWString(),
                          L"ok2")
                    << "letters and digits only";
                EditorDriver::KeepScreenshot(window, "SkinEditor-ChildControlName");
                ClickOk(window);
            },
            [&](TQ::LControl& dialog) {
                child = RCPtr<TQ::LAddEditControlDlg>(dynamic_cast<TQ::LAddEditControlDlg*>(&dialog));
                ASSERT_TRUE(child);
                TQ::StringArray used;
                used.Add(WString(L"OK"));
                // Has to be in place before the name is typed, or "ok" would count as free and OK
                // would be enabled too early.
                child->SetUsedNames(used);
            });
        if (child)
            child->GetClassAndName(className, name);
    });
    EXPECT_EQ(result, TQ::LDialog::kResultOK);
    EXPECT_EQ(name.ToStdWString(), L"ok2");
    // The test chooses no class, so it asks only that the dialog supplies one.
    EXPECT_FALSE(className.IsEmpty());
    EXPECT_EQ(exitCode, 0);
}

TEST_F(SkinEditorEntryDialogsGuiTest, TheLookListGrowsAndShrinksByClicks) {
    EditorDriver driver;
    // The row count at the start and after each click. A callback that ends early leaves fewer
    // than four entries, which fails the comparison at the end too.
    std::vector<uint32_t> rowCounts;
    int32_t result = 0;
    const int exitCode = driver.Run([&] {
        TQ::StringArray names;
        TQ::LLookDescriptorBase::GetAllNames(names, false);
        // The loop below takes the names at 0 and 1, so fewer than two must stop the test here.
        ASSERT_GE(names.GetCount(), 2u);
        const RCPtr<TQ::LEditLookListDlg::LookList> looks = TQ::LEditLookListDlg::LookList::Create();
        for (uint32_t i = 0; i < 2; ++i)
            looks->Add(TQ::LLookDescriptor::Create(TQ::LLookDescriptorBase::Find(*names.GetAt(i), true)));
        result = driver.ShowModally(
            L"dialogEditLookList", TQ::LAppEditDlg::GetEditorSkin(),
            [&](TQ::LControl&, TQ::OSWindow& window) {
                const auto* table = dynamic_cast<TQ::LMultiColumnListBox*>(
                    EditorDriver::FindControl(window, L"multiColumnListBoxLooksLookNames").Get());
                ASSERT_NE(table, nullptr);
                rowCounts.push_back(table->GetRowCount());
                // Each column is a list box of its own; clicking the second row of the first
                // column is expected to select row 1 of the whole table.
                const RCPtr<TQ::LListBoxItem> second = EditorDriver::RowOf(*table->GetColumn(0), 1);
                ASSERT_TRUE(second);
                ASSERT_TRUE(EditorDriver::ClickAt(*second));
                EXPECT_TRUE(TQTest::PumpUntil([&] { return table->GetSelectedRow() == 1; }, 5000));
                ASSERT_TRUE(EditorDriver::ClickControl(window, L"buttonAddLook"));
                // The answer of this wait, and of the two like it below, is not needed: after a
                // timeout the count pushed next is the wrong number, and the final comparison
                // shows at which step.
                TQTest::PumpUntil([&] { return table->GetRowCount() == 3; }, 5000);
                rowCounts.push_back(table->GetRowCount());
                EditorDriver::KeepScreenshot(window, "SkinEditor-LookListAdded");
                ASSERT_TRUE(EditorDriver::ClickControl(window, L"buttonRemoveLook"));
                TQTest::PumpUntil([&] { return table->GetRowCount() == 2; }, 5000);
                rowCounts.push_back(table->GetRowCount());
                // No row is clicked again, so this second removal relies on the dialog keeping a
                // row selected after the first one.
                ASSERT_TRUE(EditorDriver::ClickControl(window, L"buttonRemoveLook"));
                TQTest::PumpUntil([&] { return table->GetRowCount() == 1; }, 5000);
                rowCounts.push_back(table->GetRowCount());
                // With one row left the button is disabled, so clicks on it cannot empty the list.
                EXPECT_FALSE(EditorDriver::FindControl(window, L"buttonRemoveLook")->IsEnabled());
                EditorDriver::KeepScreenshot(window, "SkinEditor-LookListOneRow");
                ClickOk(window);
            },
            [&](TQ::LControl& dialog) {
                auto* lookList = dynamic_cast<TQ::LEditLookListDlg*>(&dialog);
                ASSERT_NE(lookList, nullptr);
                lookList->SetLookList(looks, nullptr);
            });
    });
    EXPECT_EQ(rowCounts, (std::vector<uint32_t>{2, 3, 2, 1}));
    EXPECT_EQ(result, TQ::LDialog::kResultOK);
    EXPECT_EQ(exitCode, 0);
}

// Escape, typed into a field of each dialog (or with the focus on its list),
// cancels it as Cancel does. A dialog the key leaves open is closed with
// Cancel, so that the test ends.
TEST_F(SkinEditorEntryDialogsGuiTest, EscapeInAFieldCancelsTheDialog) {
    const struct {
        const wchar_t* dialog;
        const wchar_t* field;
        // True for a text box, which is typed into; false for the list, which is only clicked to
        // give it the focus.
        bool typed;
    } rows[] = {
        {L"dialogAddEditSkin", L"textBoxSkinName", true},
        {L"dialogAddEditChildControl", L"textBoxControlName", true},
        {L"dialogAddEditStringTableEntry", L"textBoxStringTableEntryValue", true},
        {L"dialogRenameSkin", L"textBoxNewSkinName", true},
        {L"dialogEditLookList", L"multiColumnListBoxLooksLookNames", false},
    };
    // One start of the program shows each dialog in turn: a dialog shown
    // modally and closed leaves the main window as it found it.
    EditorDriver driver;
    const int exitCode = driver.Run([&] {
        for (const auto& row : rows) {
            const std::string name = WString(row.dialog).ToStdString();
            bool closedByEscape = false;
            const int32_t result = driver.ShowModally(
                row.dialog, TQ::LAppEditDlg::GetEditorSkin(), [&](TQ::LControl&, TQ::OSWindow& window) {
                    if (row.typed)
                        ASSERT_TRUE(EditorDriver::TypeInto(window, row.field, "Typed"));
                    else
                        ASSERT_TRUE(EditorDriver::ClickControl(window, row.field));
                    TQTest::PressKeys("Escape");
                    closedByEscape = TQTest::PumpUntil([&] { return !window.IsModal(); }, 3000);
                    // Closing by Cancel keeps the loop going to the next dialog, and
                    // closedByEscape stays false to record the failure.
                    if (!closedByEscape) {
                        EditorDriver::KeepScreenshot(window, "SkinEditor-EscapeLeftOpen-" + name);
                        ASSERT_TRUE(EditorDriver::ClickControl(window, L"buttonCancel"));
                        TQTest::PumpUntil([&] { return !window.IsModal(); }, 5000);
                    }
                });
            EXPECT_TRUE(closedByEscape) << name << ": Escape left the dialog open";
            // The Cancel click above gives this result too, so only closedByEscape tells whether
            // the key did it.
            EXPECT_EQ(result, TQ::LDialog::kResultCancel) << name;
        }
    });
    EXPECT_EQ(exitCode, 0);
}

// Enter in the entry's Help box, a box of several lines, starts a new line
// there: the dialog stays open, and OK gives the two lines.
TEST_F(SkinEditorEntryDialogsGuiTest, EnterInTheHelpBoxStartsANewLine) {
    EditorDriver driver;
    bool stayedOpen = false;
    EntryShown shown;
    const int exitCode = driver.Run([&] {
        shown = ShowEntryDialog(driver, [&](TQ::OSWindow& window) {
            ASSERT_TRUE(
                EditorDriver::TypeInto(window, L"comboTextBoxStringTableEntryID/textBox", "HELP_TEST"));
            ASSERT_TRUE(EditorDriver::TypeInto(window, L"textBoxStringTableEntryHelp", "first"));
            // The key goes to the box that has the focus, and "second" is typed on from there
            // without another click.
            TQTest::PressKeys("Return");
            EditorDriver::TypeText("second");
            const RCPtr<TQ::LControl> helpBox =
                EditorDriver::FindControl(window, L"textBoxStringTableEntryHelp");
            ASSERT_TRUE(helpBox);
            // Both conditions must hold at once. Had Enter pressed OK, IsModal would be false and
            // the wait would run out.
            stayedOpen = TQTest::PumpUntil(
                [&] { return window.IsModal() && helpBox->GetText() == WString(L"first\nsecond"); }, 3000);
            EditorDriver::KeepScreenshot(window, "SkinEditor-EntryHelpTwoLines");
            // If Enter has already closed the dialog there is no OK left to click, and trying
            // would only add a second failure.
            if (window.IsModal())
                ClickOk(window);
        });
    });
    EXPECT_TRUE(stayedOpen) << "Enter in the Help box pressed OK";
    // Enter pressing OK would give this same result, which is why stayedOpen is checked
    // separately.
    EXPECT_EQ(shown.result, TQ::LDialog::kResultOK);
    EXPECT_EQ(shown.help.ToStdWString(), L"first\nsecond");
    EXPECT_EQ(exitCode, 0);
}

} // namespace EntryDialogsGuiTests
