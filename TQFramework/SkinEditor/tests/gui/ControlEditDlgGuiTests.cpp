// The control edit dialog in the running program on a real X display (Xvfb
// in CI), the program started with "-SKIN_EDITOR" as its user starts the
// editor: from the application editor's top-level controls page, the About
// box opened live with its control editor; a label's editor reached through
// the menu's child tree; the label hidden in the running About box by a
// click on its visible toggle; and on the class page a create
// parameter and a child added through their dialogs, the child's editor
// opened from the children page; and what the driver typed and clicked
// handled by the time it returns. Screenshots:
// test-artifacts/SkinEditor-ControlEditor-*.png.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/SkinEditor/AppChildrenPanel.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace ControlEditDlgGuiTests {

using TQ::LControlEditDlg;
using TQ::RCPtr;
using TQ::WString;
using TQTest::EditorDriver;

// Each test builds its own EditorDriver and runs the whole program inside it, so the editor skin
// is what this fixture has to clean up between suites. The tests share a shape: the steps run
// inside the function given to Run, store what they saw in locals of the test, and those are
// checked once the program has ended.
class ControlEditDlgGuiTest : public ::testing::Test {
protected:
    // Done in SetUp because a skip raised here keeps gtest from entering the test body, so no
    // driver is started without a display.
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    // The editor skin is read once for the suite, as the program reads it once.
    static void TearDownTestSuite() { TQ::LAppEditDlg::ForgetEditorSkin(); }
};

// The window showing dialog, or null.
TQ::OSWindow* WindowOf(const EditorDriver& driver, const LControlEditDlg* dialog) {
    return dialog ? driver.FindWindow(dialog->GetName().ToStdWString()) : nullptr;
}

// Chooses the child tree's item name in dialog's menu bar as the bar hands
// the choice to its window.
bool GoToChild(LControlEditDlg& dialog, const wchar_t* name) {
    // The menus are found by position, not by label: the child tree is item 1 of menu 1, counted
    // from 0. Reordering the editor's menu bar breaks this lookup. A missing menu leaves tree
    // null, the loop never runs and the answer is false.
    const RCPtr<TQ::LMenuDescriptor> navigation = dialog.GetMainMenu()->GetMenuDescriptor(1);
    const RCPtr<TQ::LMenuItemDescriptor> tree = navigation ? navigation->GetItemAt(1) : nullptr;
    for (uint32_t i = 0; tree && i < tree->GetItemCount(); ++i) {
        // The whole label has to match, and the first match wins.
        if (tree->GetItemAt(i)->label != WString(name))
            continue;
        RCPtr<TQ::LMenuActivationParam> choice;
        // The choice carries the tree's own descriptor together with an index into it, so i must
        // count the tree's items and not those of the menu above.
        TQ::LMenuActivationParam::Create(choice, RCPtr<TQ::LMenuDescriptor>(tree.Get()),
                                         static_cast<int32_t>(i));
        dialog.GetRootWindow()->Distribute(
            TQ::LNotification::Create(L"NID_MENU_GOTO_CHILD", RCPtr<TQ::LRefCountedObject>(choice.Get())));
        // The callers look for the child's editor straight after this call without waiting, so
        // whatever the notification left pending has to be handled here. The true that follows
        // says only that the choice was sent; whether an editor opened is for the caller to check.
        TQTest::PumpPending();
        return true;
    }
    return false;
}

// The edits stay in the program: the editors close, and the exit's
// question about unexported edits is answered No while the token lives.
[[nodiscard]] std::shared_ptr<void> CloseEditors() {
    // The editors go first and the pump lets their closing finish, then the answering starts. The
    // exit's question comes after the steps have returned, so the caller has to keep the token in
    // a variable declared outside the function it gives to Run; a token dropped earlier would end
    // the answering before the question is asked.
    LControlEditDlg::CloseAllControlEditors(true);
    TQTest::PumpPending();
    return EditorDriver::AnswerMessageBoxesWhile(Platform::MessageBoxes::kAnswerNo);
}

// Follows one edit from the editor to the running window: the About box is opened from the
// controls list, its editor leads to the label's editor, and a click there has to change the very
// label the About box shows.
TEST_F(ControlEditDlgGuiTest, TheAboutBoxRunsLiveAndALabelHiddenInItsEditorLeavesTheWindow) {
    EditorDriver driver;
    // Declared out here so that it outlives Run and covers the program's exit.
    std::shared_ptr<void> leaveUnexported;
    // Starts at the failing value. An ASSERT inside the steps leaves only that function, not the
    // test, so the checks after Run still execute and must not pass on a value that was never set.
    bool hidden = false;
    std::wstring labelTitle;
    const int exitCode = driver.Run(
        [&] {
            TQ::OSWindow* editorWindow = driver.WaitForWindow(L"dialogAppSkinEditor");
            ASSERT_NE(editorWindow, nullptr) << "-SKIN_EDITOR opened no application editor";
            const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor && appEditor->GetChildrenPanel());
            TQ::LAppChildrenPanel& children = *appEditor->GetChildrenPanel();
            // The row is clicked first so that the menu choice below has a selected control to act
            // on.
            ASSERT_TRUE(EditorDriver::ClickRow(*children.GetList(), TQ::LAppChildrenPanel::kNameColumn,
                                               WString(L"dialogAbout")));
            // The list is tried first and the panel around it only if the list's attempt answers
            // false, so a choice that was accepted is not sent twice.
            ASSERT_TRUE(EditorDriver::SendContextMenuChoice(*children.GetList(), L"NID_MENU_GOTO_CONTROL") ||
                        EditorDriver::SendContextMenuChoice(children, L"NID_MENU_GOTO_CONTROL"));
            TQ::OSWindow* about = driver.WaitForWindow(L"dialogAbout");
            ASSERT_NE(about, nullptr) << "no live About box";
            // The empty path stands for the window's root control, which is the one the About
            // box's editor is registered for.
            const RCPtr<TQ::LControl> aboutRoot = EditorDriver::FindControl(*about, L"");
            const RCPtr<LControlEditDlg> aboutEditor = LControlEditDlg::FindForControl(aboutRoot);
            ASSERT_TRUE(aboutEditor) << "no control editor of the About box";
            TQ::OSWindow* aboutEditorWindow = driver.WaitForWindow(aboutEditor->GetName().ToStdWString());
            ASSERT_NE(aboutEditorWindow, nullptr);
            EditorDriver::KeepScreenshot(*aboutEditorWindow, "SkinEditor-ControlEditor-AboutClassPage");
            EditorDriver::KeepScreenshot(*about, "SkinEditor-ControlEditor-AboutBefore");

            // The label's editor through the menu's child tree.
            ASSERT_TRUE(GoToChild(*aboutEditor, L"titleLabel"));
            const RCPtr<TQ::LControl> title = EditorDriver::FindControl(*about, L"titleLabel");
            ASSERT_TRUE(title);
            const RCPtr<LControlEditDlg> labelEditor = LControlEditDlg::FindForControl(title);
            ASSERT_TRUE(labelEditor) << "the child's editor did not open";
            // Compares the pointers: the editor must hold the same object that the About box
            // shows. An equal-looking second label would let the toggle below change something the
            // window does not display.
            EXPECT_EQ(labelEditor->GetRuntimeControl().Get(), title.Get());
            TQ::OSWindow* labelWindow = driver.WaitForWindow(labelEditor->GetName().ToStdWString());
            ASSERT_NE(labelWindow, nullptr);

            // The layout page, and its visible toggle, clicked.
            ASSERT_TRUE(EditorDriver::ClickControl(*labelWindow, L"tabControl/buttonHolder/layout"));
            EditorDriver::KeepScreenshot(*labelWindow, "SkinEditor-ControlEditor-LabelLayoutPage");
            // The toggle lies on the layout page, so this click depends on the tab click above
            // having brought that page up.
            ASSERT_TRUE(EditorDriver::ClickControl(
                *labelWindow, L"tabControl/pageHolder/layout/appearance/buttonIsVisible"));
            // The result of the wait is not used, because the state is read again on the next
            // line. After a timeout the steps still go on to take the screenshots and close the
            // editors, and the failure appears as hidden being false.
            TQTest::PumpUntil([&] { return !title->IsShowing(false); }, 5000);
            hidden = !title->IsShowing(false);
            // Read before CloseEditors, while the editor is still open and its title still
            // reflects the edit.
            labelTitle = labelEditor->GetTitle().ToStdWString();
            EditorDriver::KeepScreenshot(*about, "SkinEditor-ControlEditor-AboutAfter");
            driver.KeepScreenshots("SkinEditor-ControlEditor");
            leaveUnexported = CloseEditors();
        },
        {"-SKIN_EDITOR"});
    EXPECT_TRUE(hidden);
    // A search backwards from position 0 can match only at position 0, so this is a test for the
    // prefix: a title starting with "(*" gives 0, any other gives npos. The prefix is expected
    // because the label was just edited.
    EXPECT_EQ(labelTitle.rfind(L"(*", 0), 0u) << std::string(labelTitle.begin(), labelTitle.end());
    EXPECT_EQ(exitCode, 0);
}

// Checks each addition twice, in the list the user sees and in the working descriptor behind it,
// since either could be updated without the other.
TEST_F(ControlEditDlgGuiTest, TheClassPageAddsACreateParameterAndAChildAndOpensTheChildsEditor) {
    EditorDriver driver;
    std::shared_ptr<void> leaveUnexported;
    size_t params = 0;
    size_t paramsBefore = 0;
    bool paramAdded = false;
    bool childShown = false;
    std::wstring childClass;
    bool childEditorOpened = false;
    const int exitCode = driver.Run(
        [&] {
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor);
            const RCPtr<LControlEditDlg> editor =
                appEditor->OpenControlEditor(WString(L"dialogAbout"), false);
            ASSERT_TRUE(editor);
            TQ::OSWindow* window = driver.WaitForWindow(editor->GetName().ToStdWString());
            ASSERT_NE(window, nullptr);
            // Taken before anything is added, so the check after Run compares against one more
            // than this and does not depend on how many parameters the About box has.
            paramsBefore = editor->GetCreateParamsPanel()->GetList()->GetRowCount();

            // Each dialog is read after it has shown and closed again.
            bool paramDialogClosed = false;
            // Registered before the click that opens the dialog, so that the steps are in place
            // when it shows. They write to paramDialogClosed by reference, which is why the wait
            // after the click must stay in the same scope.
            driver.WhenShown(L"dialogAddEditCreateParam", [&](TQ::LControl&, TQ::OSWindow& dialog) {
                ASSERT_TRUE(EditorDriver::TypeInto(dialog, L"comboTextBoxParamID/textBox", "NOT_FOCUSABLE"));
                EditorDriver::KeepScreenshot(dialog, "SkinEditor-ControlEditor-AddCreateParam");
                ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
                // An ASSERT that fails earlier in these steps leaves the flag false, and the wait
                // outside then runs out and reports it.
                paramDialogClosed = TQTest::PumpUntil([&] { return !dialog.IsModal(); }, 5000);
            });
            ASSERT_TRUE(EditorDriver::ClickControl(
                *window, L"tabControl/pageHolder/class/createParamsEditPanel/buttonAddCreateParam"));
            ASSERT_TRUE(TQTest::PumpUntil([&] { return paramDialogClosed; }, 20000))
                << "the create-parameter dialog did not show and close with OK";
            params = editor->GetCreateParamsPanel()->GetList()->GetRowCount();
            WString value;
            // The table is checked for null before it is asked. Only the presence of the parameter
            // counts: value is there to receive the result and is not examined.
            paramAdded = editor->GetWorkingDescriptor()->GetCreateParams() &&
                         editor->GetWorkingDescriptor()->GetCreateParams()->GetParamValue(
                             WString(L"NOT_FOCUSABLE"), value);

            bool childDialogClosed = false;
            driver.WhenShown(L"dialogAddEditChildControl", [&](TQ::LControl&, TQ::OSWindow& dialog) {
                // The class box shows a class already: what it holds is replaced.
                ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"comboTextBoxControlClassName/textBox"));
                TQTest::PressKeys("ctrl+a");
                EditorDriver::TypeText("Framework.Label");
                ASSERT_TRUE(EditorDriver::TypeInto(dialog, L"textBoxControlName", "labelAdded"));
                EditorDriver::KeepScreenshot(dialog, "SkinEditor-ControlEditor-AddChild");
                ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
                childDialogClosed = TQTest::PumpUntil([&] { return !dialog.IsModal(); }, 5000);
            });
            ASSERT_TRUE(EditorDriver::ClickControl(
                *window, L"tabControl/pageHolder/class/panelViewChildren/buttonAddChild"));
            ASSERT_TRUE(TQTest::PumpUntil([&] { return childDialogClosed; }, 20000))
                << "the add-child dialog did not show and close with OK";
            const RCPtr<TQ::LControlDescriptor> added =
                editor->GetWorkingDescriptor()->FindSubControl(WString(L"labelAdded"));
            // A missing child becomes a readable text instead of a null access, and the comparison
            // with "Framework.Label" after Run then fails with that text.
            childClass = added ? added->GetClassName().ToStdWString() : L"(no child labelAdded)";
            const RCPtr<TQ::LMultiColumnListBox>& rows = editor->GetChildrenListPanel()->GetList();
            // The name is looked up in column 1. Row 0 is a valid hit, hence the comparison with
            // >= 0.
            childShown = rows->FindRowByText(WString(L"labelAdded"), 1, true) >= 0;
            EditorDriver::KeepScreenshot(*window, "SkinEditor-ControlEditor-ClassPage");
            // Plain conditions instead of ASSERTs, so a failure here still reaches the screenshots
            // and CloseEditors below and shows as childEditorOpened staying false.
            if (childShown && EditorDriver::ClickRow(*rows, 1, WString(L"labelAdded")) &&
                EditorDriver::SendContextMenuChoice(*editor->GetChildrenListPanel(),
                                                    L"NID_MENU_GOTO_CHILD")) {
                // The About box's editor is open as well, so an open dialog alone proves nothing;
                // the child's is told apart by its descriptor's name. The flag is or-ed so that a
                // later dialog does not undo a match.
                for (const RCPtr<LControlEditDlg>& open : LControlEditDlg::GetOpenDialogs())
                    childEditorOpened = childEditorOpened ||
                                        (open->GetWorkingDescriptor() &&
                                         open->GetWorkingDescriptor()->GetName() == WString(L"labelAdded"));
            }
            driver.KeepScreenshots("SkinEditor-ControlEditor-Class");
            leaveUnexported = CloseEditors();
        },
        {"-SKIN_EDITOR"});
    EXPECT_EQ(params, paramsBefore + 1);
    EXPECT_TRUE(paramAdded) << "the editor's control has no create parameter NOT_FOCUSABLE";
    EXPECT_TRUE(childShown);
    EXPECT_EQ(childClass, L"Framework.Label");
    EXPECT_TRUE(childEditorOpened);
    EXPECT_EQ(exitCode, 0);
}

// The driver hands back only what the program has already handled: the
// letters typed into the add-child dialog's name box are all there when
// TypeText returns, and Cancel has closed the dialog when ClickControl
// returns. Read at once, with no wait of the test's own, round after round.
TEST_F(ControlEditDlgGuiTest, TheDriverReturnsOnceTheProgramHandledTheKeysAndTheClicks) {
    constexpr int32_t kRounds = 5;
    // Sixteen different letters, so a lost, doubled or swapped key changes the text: without the
    // last one the box would read "abcdefghijklmno".
    const std::string typed = "abcdefghijklmnop";
    EditorDriver driver;
    std::shared_ptr<void> leaveUnexported;
    int32_t rounds = 0;
    int32_t shortTyping = 0;
    int32_t stillOpen = 0;
    std::string failures;
    const int exitCode = driver.Run(
        [&] {
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor);
            const RCPtr<LControlEditDlg> editor =
                appEditor->OpenControlEditor(WString(L"dialogAbout"), false);
            ASSERT_TRUE(editor);
            TQ::OSWindow* window = driver.WaitForWindow(editor->GetName().ToStdWString());
            ASSERT_NE(window, nullptr);
            for (int32_t round = 0; round < kRounds; ++round) {
                // New for each round; a true left from the round before would satisfy its half of
                // the wait below too early.
                bool done = false;
                driver.WhenShown(L"dialogAddEditChildControl", [&](TQ::LControl&, TQ::OSWindow& dialog) {
                    const RCPtr<TQ::LControl> name = EditorDriver::FindControl(dialog, L"textBoxControlName");
                    ASSERT_TRUE(name);
                    ASSERT_TRUE(EditorDriver::TypeInto(dialog, L"textBoxControlName", typed));
                    // Nothing may be pumped between the typing and this read. A wait here would
                    // give late keys time to arrive and hide what the test measures.
                    const std::string read = name->GetText().ToStdString();
                    if (read != typed) {
                        // Counted and noted instead of asserted, so the remaining rounds still run
                        // and the final message names each round that fell short.
                        ++shortTyping;
                        failures += " round " + std::to_string(round) + " read \"" + read + "\";";
                    }
                    ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonCancel"));
                    if (dialog.IsModal()) {
                        ++stillOpen;
                        failures += " round " + std::to_string(round) + " still open after Cancel;";
                    }
                    ++rounds;
                    done = true;
                });
                ASSERT_TRUE(EditorDriver::ClickControl(
                    *window, L"tabControl/pageHolder/class/panelViewChildren/buttonAddChild"));
                // Both halves are needed. The window is also absent before the dialog has opened,
                // and done is set while the dialog's steps are still running; together they mean
                // the round is over and the next click meets no leftover dialog.
                const bool ended = TQTest::PumpUntil(
                    [&] { return done && driver.FindWindow(L"dialogAddEditChildControl") == nullptr; });
                ASSERT_TRUE(ended) << "round " << round << " did not end";
            }
            leaveUnexported = CloseEditors();
        },
        {"-SKIN_EDITOR"});
    std::printf("%d rounds: typing short %d, open after Cancel %d\n", rounds, shortTyping, stillOpen);
    // Gives the two zero checks below their meaning: if no round had run, both counters would
    // still be 0 and those checks would pass.
    EXPECT_EQ(rounds, kRounds);
    EXPECT_EQ(shortTyping, 0) << failures;
    EXPECT_EQ(stillOpen, 0) << failures;
    EXPECT_EQ(exitCode, 0);
}

} // namespace ControlEditDlgGuiTests
