// Edits that were not exported make the program's exit ask, however the
// dialog that made them was closed, on a real X display (Xvfb in CI), the
// program started with "-SKIN_EDITOR" on a copy of the developer workspace:
// the main control's LABEL edited in its control editor, which the window
// manager's close button then closes; and, in the key sequencer's editor, a
// class rename (exported at once) followed by another skin for its child
// hintLabel, that editor then closed the same way. In both the application
// editor's title shows "(*)" and the exit asks whether to export, answered No. Screenshots:
// test-artifacts/SkinEditor-Unexported-*.png.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/tests/gui/WorkspaceCopySuite.h"
#include "testing/TempFolder.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/gui/ProcessOfItsOwn.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using Boxes = Platform::MessageBoxes;

namespace UnexportedEditsGuiTests {

// Initialised at namespace scope, so that both settings are made before main and before a test can
// start the program's graphics. The variables exist to carry the calls; nothing reads them.
[[maybe_unused]] const bool kUnexportedGraphics = TQTest::InstallGraphicsEnvironment();
// NO_AT_BRIDGE keeps GTK from connecting to the accessibility bus; the last 1 replaces a value
// already set.
[[maybe_unused]] const bool kUnexportedNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQ::LAppEditDlg;
using TQ::LControlEditDlg;
using TQ::RCPtr;
using TQ::WString;
using TQTest::ClassPageOf;
using TQTest::EditorDriver;
using TQTest::kClassPage;

// Adds nothing to the base but a suite name of its own; the display check and the workspace copy
// are inherited.
class UnexportedEditsGuiTest : public TQTest::WorkspaceCopySuite {};

TEST_F(UnexportedEditsGuiTest, ALabelEditWhoseDialogTheWindowManagerClosedMakesTheExitAsk) {
    // In the test executable's first process this is true once the child has run, and the body
    // ends here. workspace is null there, so nothing that uses it may come before this line.
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    EditorDriver driver;
    // Has to be set before Run, because a workspace taken at the program's start isn't taken
    // again.
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    std::wstring titleAfterClose;
    std::vector<std::string> asked;
    // Held outside the lambda so that the answering outlasts it: the exit's question comes after
    // the lambda returns. Declared after asked, it is also destroyed first, so the answerer
    // doesn't outlive the list it writes to.
    std::shared_ptr<void> answering;
    const int exitCode = driver.Run(
        [&] {
            TQ::OSWindow* appWindow = driver.WaitForWindow(L"dialogAppSkinEditor");
            ASSERT_NE(appWindow, nullptr) << "-SKIN_EDITOR opened no application editor";
            const RCPtr<LAppEditDlg> appEditor = LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor);
            // Go To > Control > mainControl: the running main control's editor.
            const RCPtr<LControlEditDlg> editor =
                appEditor->OpenControlEditor(WString(L"mainControl"), false);
            ASSERT_TRUE(editor);
            // ClassPageOf also picks the class tab, which holds the string list and the button
            // reached through kClassPage below.
            TQ::OSWindow* window = ClassPageOf(driver, *editor);
            ASSERT_NE(window, nullptr);
            // The edit button further down works on the row chosen here.
            ASSERT_TRUE(EditorDriver::ClickRow(*editor->GetStringsPanel()->GetList(), 0, WString(L"LABEL")));
            bool edited = false;
            // Registered before the button click, since the dialog comes up in answer to it. A
            // failed ASSERT in here leaves edited false, and the wait after the click then reports
            // it.
            driver.WhenShown(L"dialogAddEditStringTableEntry", [&](TQ::LControl&, TQ::OSWindow& entry) {
                const RCPtr<TQ::LControl> box =
                    EditorDriver::FindControl(entry, L"textBoxStringTableEntryValue");
                ASSERT_TRUE(box);
                ASSERT_TRUE(EditorDriver::ClickControl(entry, L"textBoxStringTableEntryValue"));
                // End puts the caret behind the text wherever the click left it. The length is
                // taken once, before the deleting, so five characters get five BackSpaces and an
                // empty box none.
                TQTest::PressKeys("End");
                for (int32_t i = box->GetText().GetLength(); i > 0; --i)
                    TQTest::PressKeys("BackSpace");
                EditorDriver::TypeText("Unexported Label");
                ASSERT_TRUE(EditorDriver::ClickControl(entry, L"buttonOK"));
                edited = TQTest::PumpUntil([&] { return !entry.IsModal(); }, 5000);
            });
            ASSERT_TRUE(EditorDriver::ClickControl(*window, std::wstring(kClassPage) +
                                                                L"/strings/buttonEditStringTableEntry"));
            // edited tells that the dialog has closed, IsUnsaved that its value reached the
            // editor; the wait needs both.
            ASSERT_TRUE(TQTest::PumpUntil([&] { return edited && editor->IsUnsaved(); }, 20000))
                << "the LABEL edit did not reach the control editor";
            EditorDriver::KeepScreenshot(*window, "SkinEditor-Unexported-LabelEdited");

            // Closed by the window manager's close button.
            EditorDriver::RequestClose(*window);
            ASSERT_TRUE(TQTest::PumpUntil([] { return LControlEditDlg::GetOpenDialogs().empty(); }, 10000))
                << "the control editor did not close";
            // Lets the application editor handle what the closing left pending before its title is
            // read.
            TQTest::PumpPending();
            titleAfterClose = appEditor->GetTitle().ToStdWString();
            EditorDriver::KeepScreenshot(*appWindow, "SkinEditor-Unexported-AppEditorAfterClose");
            // Started as the last step, so asked gathers the boxes of the exit and none from the
            // editing before it.
            answering = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo, &asked);
        },
        {"-SKIN_EDITOR"});
    answering.reset();
    EXPECT_EQ(exitCode, 0);
    // The mark is the last three characters: in a title of ten, the part from index 7.
    EXPECT_EQ(titleAfterClose.substr(titleAfterClose.size() - 3), L"(*)")
        << WString(titleAfterClose).ToStdString();
    // Compared as a whole list, so a second box fails the test as surely as a missing question.
    EXPECT_EQ(asked, std::vector<std::string>{WString(LAppEditDlg::kCloseQuestion).ToStdString()})
        << "the exit did not ask about the edit";
}

TEST_F(UnexportedEditsGuiTest, AChildsSkinChangedAfterAClassRenamesExportMakesTheExitAsk) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    // The boxes of the rename's export are kept apart from those of the exit, as they are answered
    // differently and checked differently.
    std::vector<std::string> exportBoxes;
    std::wstring titleAfterEdit;
    std::vector<std::string> asked;
    std::shared_ptr<void> answering;
    const int exitCode = driver.Run(
        [&] {
            TQ::OSWindow* appWindow = driver.WaitForWindow(L"dialogAppSkinEditor");
            ASSERT_NE(appWindow, nullptr) << "-SKIN_EDITOR opened no application editor";
            const RCPtr<LAppEditDlg> appEditor = LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor);
            const RCPtr<TQ::LControl> sequencer = TQTest::FindDescendant(
                *EditorDriver::FindControl(*driver.MainWindow(), L""), L"keySequencer");
            ASSERT_TRUE(sequencer) << "the main window has no keySequencer";
            // Opened on the running control itself, so the change can later be read from its child
            // hintLabel.
            const RCPtr<LControlEditDlg> editor = LControlEditDlg::OpenForControl(sequencer);
            ASSERT_TRUE(editor);
            TQ::OSWindow* window = ClassPageOf(driver, *editor);
            ASSERT_NE(window, nullptr);

            // Rename Class: the new name typed, the workspace exported at once.
            const std::string newClass =
                editor->GetWorkingDescriptor()->GetClassName().ToStdString() + "Renamed";
            bool renamed = false;
            driver.WhenShown(L"dialogRenameSkin", [&](TQ::LControl&, TQ::OSWindow& dialog) {
                ASSERT_TRUE(EditorDriver::TypeInto(dialog, L"textBoxNewSkinName", newClass));
                ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
                renamed = TQTest::PumpUntil([&] { return !dialog.IsModal(); }, 5000);
            });
            {
                // The answerer lives to the end of this block. Left running, it would also answer
                // Yes to the exit's question, which has to get No.
                const auto exporting = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerYes, &exportBoxes);
                ASSERT_TRUE(
                    EditorDriver::ClickControl(*window, std::wstring(kClassPage) + L"/renameClassButton"));
                // A clean application is the starting point the rest needs: with the rename
                // exported, a later (*) can come from the skin change alone.
                ASSERT_TRUE(TQTest::PumpUntil(
                    [&] {
                        return renamed &&
                               editor->GetWorkingDescriptor()->GetClassName().ToStdString() == newClass &&
                               !appEditor->IsDirty();
                    },
                    30000))
                    << "the class rename was not exported";
            }

            // Children > hintLabel > Edit: another skin, OK.
            TQ::LMultiColumnListBox& children = *editor->GetChildrenListPanel()->GetList();
            ASSERT_TRUE(EditorDriver::ClickRow(children, 1, WString(L"hintLabel")));
            std::wstring chosenSkin;
            driver.WhenShown(L"dialogAddEditChildControl", [&](TQ::LControl& dialog, TQ::OSWindow& shown) {
                auto* skins =
                    dynamic_cast<TQ::LListBox*>(dialog.FindChildByName(WString(L"listBoxSkinName")).Get());
                ASSERT_NE(skins, nullptr);
                const std::vector<uint32_t> selected = skins->GetSelectedIndices();
                // Takes the first row that isn't the selected one and can be clicked: with row 0
                // selected it starts at 1, with row 2 selected at 0. A row that can't be clicked
                // is passed over, and a filled chosenSkin ends the loop.
                for (uint32_t i = 0; i < skins->GetItemCount() && chosenSkin.empty(); ++i) {
                    if (!selected.empty() && selected[0] == i)
                        continue;
                    const RCPtr<TQ::LListBoxItem> row = EditorDriver::RowOf(*skins, i);
                    if (row && EditorDriver::ClickAt(*row))
                        chosenSkin = skins->GetItem(i).data->ToString().ToStdWString();
                }
                ASSERT_FALSE(chosenSkin.empty()) << "hintLabel's class has no other skin in view";
                ASSERT_TRUE(EditorDriver::ClickControl(shown, L"buttonOK"));
                TQTest::PumpUntil([&] { return !shown.IsModal(); }, 5000);
            });
            ASSERT_TRUE(EditorDriver::ClickControl(*window, std::wstring(kClassPage) +
                                                                L"/panelViewChildren/buttonEditChild"));
            const RCPtr<TQ::LControl> hint = TQTest::FindDescendant(*sequencer, L"hintLabel");
            // The running control is watched, not the editor's working descriptor. The test for an
            // empty chosenSkin keeps the wait from ending before the dialog's handler has picked
            // one.
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] {
                    return !chosenSkin.empty() && hint && hint->GetDescriptor() &&
                           hint->GetDescriptor()->GetSkinName().ToStdWString() == chosenSkin;
                },
                20000))
                << "hintLabel did not take the skin chosen";
            TQTest::PumpPending();
            titleAfterEdit = appEditor->GetTitle().ToStdWString();
            driver.KeepScreenshots("SkinEditor-Unexported-ChildSkinChanged");
            // The editor closed by the window manager's close button: what
            // the exit asks about is the application's to know.
            EditorDriver::RequestClose(*window);
            ASSERT_TRUE(TQTest::PumpUntil([] { return LControlEditDlg::GetOpenDialogs().empty(); }, 10000))
                << "the control editor did not close";
            answering = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo, &asked);
        },
        {"-SKIN_EDITOR"});
    // Ends the answering before asked is read.
    answering.reset();
    EXPECT_EQ(exitCode, 0);
    bool toldDone = false;
    // rfind from position 0 can match at the very start alone, so it tests for a prefix: "Exported
    // to x" gives 0, "Not Exported to x" gives npos.
    for (const std::string& text : exportBoxes)
        toldDone = toldDone || text.rfind("Exported to ", 0) == 0;
    EXPECT_TRUE(toldDone) << "the rename's export gave no sign it finished";
    EXPECT_EQ(titleAfterEdit.substr(titleAfterEdit.size() - 3), L"(*)")
        << WString(titleAfterEdit).ToStdString();
    EXPECT_EQ(asked, std::vector<std::string>{WString(LAppEditDlg::kCloseQuestion).ToStdString()})
        << "the exit did not ask about the edit";
}

} // namespace UnexportedEditsGuiTests
