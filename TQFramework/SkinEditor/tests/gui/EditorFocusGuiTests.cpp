// Where the keys go in the skin editor's windows on a real X display (Xvfb in
// CI, no window manager), the program started with "-SKIN_EDITOR" on a copy
// of the developer workspace: after a message box is answered with Return,
// the window that opened it is in front with the keyboard focus and its
// focused control (the export box of a class rename in a control editor;
// Add Skin's refusal of an empty name, then Cancel); and a dialog's text box
// that takes the focus as the dialog opens holds its text selected, so that
// typing replaces it (Children > Add's class box); a control editor closed
// by its close box leaves the keys on a window of the program, not on the
// root window. Screenshots: test-artifacts/SkinEditor-Focus-*.png.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Text/TextBox.h"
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

using Boxes = Platform::MessageBoxes;

namespace EditorFocusGuiTests {

[[maybe_unused]] const bool kFocusGraphics = TQTest::InstallGraphicsEnvironment();
[[maybe_unused]] const bool kFocusNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQ::LAppEditDlg;
using TQ::LControlEditDlg;
using TQ::RCPtr;
using TQ::WString;
using TQTest::EditorDriver;

constexpr const wchar_t* kAppEditor = L"dialogAppSkinEditor";

class SkinEditorFocusGuiTest : public TQTest::WorkspaceCopySuite {};

// The control of window that has the keys, or had them last when the
// window does not have the focus now.
RCPtr<TQ::LControl> FocusedOrLast(TQ::OSWindow& window) {
    const RCPtr<TQ::LRootWindow>& root = window.GetRootWindow();
    if (!root)
        return nullptr;
    return root->GetFocusControl() ? root->GetFocusControl() : root->GetLastFocusControl();
}

// Waits until window is in front of the main window with the keyboard
// focus, the control that had the keys before the box focused again.
void ExpectInFrontWithItsFocus(EditorDriver& driver, TQ::OSWindow& window, const RCPtr<TQ::LControl>& focused,
                               const std::string& step) {
    TQ::OSWindow& main = *driver.MainWindow();
    const bool front = TQTest::PumpUntil(
        [&] {
            return EditorDriver::HasKeyboardFocus(window) && window.IsActive() &&
                   EditorDriver::IsStackedAbove(window, main);
        },
        5000);
    EXPECT_TRUE(front) << step << ": the window is "
                       << (EditorDriver::IsStackedAbove(window, main) ? "" : "not ")
                       << "above the main window, "
                       << (EditorDriver::HasKeyboardFocus(window) ? "has" : "lacks") << " the keyboard focus"
                       << "; the main window " << (EditorDriver::HasKeyboardFocus(main) ? "has" : "lacks")
                       << " it";
    const RCPtr<TQ::LRootWindow>& root = window.GetRootWindow();
    ASSERT_TRUE(root);
    EXPECT_TRUE(focused && root->GetFocusControl().Get() == focused.Get())
        << step << ": the focus is on "
        << (root->GetFocusControl() ? root->GetFocusControl()->GetName().ToStdString()
                                    : std::string("nothing"))
        << ", not on " << (focused ? focused->GetName().ToStdString() : std::string("<none>"));
}

// Add Skin's OK with no name: a box, answered with Return, then Cancel: the
// application editor is in front with its focus again.
TEST_F(SkinEditorFocusGuiTest, AfterAddSkinsBoxAndCancelTheApplicationEditorIsInFrontWithItsFocus) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    std::string boxText;
    RCPtr<TQ::LControl> focused;
    std::shared_ptr<void> answering;
    const int exitCode = driver.Run(
        [&] {
            TQ::OSWindow* editor = driver.WaitForWindow(kAppEditor);
            ASSERT_NE(editor, nullptr) << "-SKIN_EDITOR opened no application editor";
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] { return EditorDriver::IsStackedAbove(*editor, *driver.MainWindow()); }, 5000))
                << "the application editor did not come in front of the main window";
            bool cancelled = false;
            driver.WhenWindowShows(L"dialogAddEditSkin", [&](TQ::OSWindow& window) {
                focused = FocusedOrLast(*editor);
                EditorDriver::PressKeysInNextMessageBox("Return", &boxText);
                ASSERT_TRUE(EditorDriver::ClickControl(window, L"buttonOK"));
                ASSERT_TRUE(TQTest::PumpUntil(
                    [&] { return !boxText.empty() && !EditorDriver::IsMessageBoxShown(); }, 20000))
                    << "the empty name's box was not answered";
                ASSERT_TRUE(EditorDriver::ClickControl(window, L"buttonCancel"));
                cancelled = true;
            });
            ASSERT_TRUE(EditorDriver::ClickControl(*editor, L"panelSkinAndFont/panelSkins/buttonAddSkin"));
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] {
                    TQ::OSWindow* dialog = driver.FindWindow(L"dialogAddEditSkin");
                    return cancelled && !(dialog && dialog->GetHost() && dialog->GetHost()->IsVisible());
                },
                20000))
                << "Add Skin did not close";
            ExpectInFrontWithItsFocus(driver, *editor, focused, "after the box and Cancel");
            driver.KeepScreenshots("SkinEditor-Focus-AddSkinCancelled");
            answering = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo);
        },
        {"-SKIN_EDITOR"});
    answering.reset();
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(boxText.empty());
}

// Children > Add opens with the first class in the class box, which has the
// keys: typing a class name at once replaces it.
TEST_F(SkinEditorFocusGuiTest, AClassTypedAsChildrenAddOpensReplacesTheOneShown) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    std::wstring shown;
    std::wstring typed;
    std::shared_ptr<void> answering;
    const int exitCode = driver.Run(
        [&] {
            TQ::OSWindow* editor = driver.WaitForWindow(kAppEditor);
            ASSERT_NE(editor, nullptr) << "-SKIN_EDITOR opened no application editor";
            bool done = false;
            driver.WhenWindowShows(L"dialogAddEditChildControl", [&](TQ::OSWindow& window) {
                const RCPtr<TQ::LComboBox> classes(dynamic_cast<TQ::LComboBox*>(
                    EditorDriver::FindControl(window, L"comboTextBoxControlClassName").Get()));
                ASSERT_TRUE(classes && classes->GetTextBox());
                const RCPtr<TQ::LTextBox> box = classes->GetTextBox();
                // No click first: the dialog has the keys, the class box the focus.
                ASSERT_TRUE(TQTest::PumpUntil(
                    [&] { return EditorDriver::HasKeyboardFocus(window) && box->HasFocus(); }, 5000))
                    << "the class box did not take the keys as the dialog opened";
                shown = box->GetText().ToStdWString();
                EditorDriver::TypeText("Framework.Label");
                TQTest::PumpUntil([&] { return box->GetTextLength() >= 15; }, 5000);
                typed = box->GetText().ToStdWString();
                EditorDriver::KeepScreenshot(window, "SkinEditor-Focus-AddChildTyped");
                EXPECT_TRUE(EditorDriver::ClickControl(window, L"buttonCancel"));
                done = true;
            });
            ASSERT_TRUE(EditorDriver::ClickControl(*editor, L"panelAppChildren/buttonAddChild"));
            EXPECT_TRUE(TQTest::PumpUntil([&] { return done; }, 20000));
            answering = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo);
        },
        {"-SKIN_EDITOR"});
    answering.reset();
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(shown.empty()) << "the class box opened empty";
    EXPECT_EQ(typed, L"Framework.Label");
}

// The class rename exports: the workspace the suite's program reads changes,
// so this runs last.
TEST_F(SkinEditorFocusGuiTest, AfterTheExportBoxOfAClassRenameTheControlEditorIsInFrontWithItsFocus) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    std::string boxText;
    std::shared_ptr<void> answering;
    const int exitCode = driver.Run(
        [&] {
            ASSERT_NE(driver.WaitForWindow(kAppEditor), nullptr)
                << "-SKIN_EDITOR opened no application editor";
            const RCPtr<TQ::LControl> sequencer = TQTest::FindDescendant(
                *EditorDriver::FindControl(*driver.MainWindow(), L""), L"keySequencer");
            ASSERT_TRUE(sequencer) << "the main window has no keySequencer";
            const RCPtr<LControlEditDlg> editor = LControlEditDlg::OpenForControl(sequencer);
            ASSERT_TRUE(editor);
            TQ::OSWindow* window = driver.WaitForWindow(editor->GetName().ToStdWString());
            ASSERT_NE(window, nullptr) << "the control editor did not show";
            ASSERT_TRUE(EditorDriver::ClickControl(*window, L"tabControl/buttonHolder/class"));
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] { return EditorDriver::IsStackedAbove(*window, *driver.MainWindow()); }, 5000))
                << "the control editor did not come in front of the main window";

            // Rename Class: a new name, OK; the export's box answered with Return.
            RCPtr<TQ::LControl> focused;
            driver.WhenShown(L"dialogRenameSkin", [&](TQ::LControl&, TQ::OSWindow& dialog) {
                // What had the keys in the control editor: the button pressed.
                focused = FocusedOrLast(*window);
                ASSERT_TRUE(EditorDriver::TypeInto(dialog, L"textBoxNewSkinName", "KeySequencerZ"));
                ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
                TQTest::PumpUntil([&] { return !dialog.IsModal(); }, 5000);
            });
            // A class with code renamed to one without: the editor asks first.
            // Both boxes are answered as their user does, with Return once the
            // box has the keys: the question's box has taken the keys from the
            // control editor by then, which must still own the export's box.
            std::string question;
            EditorDriver::PressKeysInNextMessageBox("Return", &question, 30000, "Renaming the class ");
            EditorDriver::PressKeysInNextMessageBox("Return", &boxText, 30000, "Exported to ");
            ASSERT_TRUE(
                EditorDriver::ClickControl(*window, L"tabControl/pageHolder/class/renameClassButton"));
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] {
                    return !question.empty() && !boxText.empty() && !EditorDriver::IsMessageBoxShown() &&
                           editor->GetWorkingDescriptor()->GetClassName() == WString(L"KeySequencerZ");
                },
                30000))
                << "the rename's export box was not answered: question \"" << question << "\", export box \""
                << boxText << "\", a box " << (EditorDriver::IsMessageBoxShown() ? "is" : "is not")
                << " shown, the class is " << editor->GetWorkingDescriptor()->GetClassName().ToStdString();
            ExpectInFrontWithItsFocus(driver, *window, focused, "after the export box");
            driver.KeepScreenshots("SkinEditor-Focus-RenameBoxAnswered");
            answering = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo);
        },
        {"-SKIN_EDITOR"});
    answering.reset();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(boxText.rfind("Exported to ", 0), 0u) << boxText;
}

// A suite of its own: a workspace copy the export above has not changed.
class SkinEditorFocusHandOffGuiTest : public TQTest::WorkspaceCopySuite {};

// A control editor closed by its close box leaves the keys on a window of
// the program, not on the root window.
TEST_F(SkinEditorFocusHandOffGuiTest, AControlEditorClosedByItsCloseBoxLeavesTheKeysOnAWindowOfTheProgram) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    bool onProgram = false;
    unsigned long focusAfterClose = 0;
    std::shared_ptr<void> answering;
    const int exitCode = driver.Run(
        [&] {
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr)
                << "-SKIN_EDITOR opened no application editor";
            const RCPtr<LAppEditDlg> appEditor = LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor);
            const RCPtr<LControlEditDlg> editor =
                appEditor->OpenControlEditor(WString(L"mainControl"), false);
            ASSERT_TRUE(editor);
            TQ::OSWindow* window = TQTest::ClassPageOf(driver, *editor);
            ASSERT_NE(window, nullptr);
            // A click into it gives it the keys.
            ASSERT_TRUE(EditorDriver::ClickRow(*editor->GetStringsPanel()->GetList(), 0, WString(L"LABEL")));
            ASSERT_TRUE(TQTest::PumpUntil([&] { return EditorDriver::HasKeyboardFocus(*window); }, 5000))
                << "the control editor did not get the keys";

            EditorDriver::RequestClose(*window);
            ASSERT_TRUE(TQTest::PumpUntil([] { return LControlEditDlg::GetOpenDialogs().empty(); }, 10000))
                << "the control editor did not close";
            onProgram = TQTest::PumpUntil(
                [&] {
                    for (TQ::OSWindow* other : driver.Windows())
                        if (other != window && EditorDriver::HasKeyboardFocus(*other))
                            return true;
                    return false;
                },
                5000);
            focusAfterClose = TQTest::FocusedWindow();
            answering = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo);
        },
        {"-SKIN_EDITOR"});
    answering.reset();
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(onProgram) << "after the close the keys are on window 0x" << std::hex << focusAfterClose
                           << ", no window of the program";
}

} // namespace EditorFocusGuiTests
