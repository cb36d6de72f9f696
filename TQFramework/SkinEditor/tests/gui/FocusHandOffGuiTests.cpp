// Where the keys go when a skin editor window goes while it has them, on a
// real X display (Xvfb in CI, no window manager; also under openbox), the
// program started with "-SKIN_EDITOR" on a copy of the developer workspace:
// a control editor closed by its close box leaves them on a window of the
// program, not on the root window.
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/tests/gui/WorkspaceCopySuite.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace FocusHandOffGuiTests {

[[maybe_unused]] const bool kHandOffGraphics = TQTest::InstallGraphicsEnvironment();
[[maybe_unused]] const bool kHandOffNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQ::LAppEditDlg;
using TQ::LControlEditDlg;
using TQ::RCPtr;
using TQ::WString;
using TQTest::EditorDriver;

constexpr int32_t kNo = 7;

class SkinEditorFocusHandOffGuiTest : public TQTest::WorkspaceCopySuite {};

TEST_F(SkinEditorFocusHandOffGuiTest, AControlEditorClosedByItsCloseBoxLeavesTheKeysOnAWindowOfTheProgram) {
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
            answering = EditorDriver::AnswerMessageBoxesWhile(kNo);
        },
        {"-SKIN_EDITOR"});
    answering.reset();
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(onProgram) << "after the close the keys are on window 0x" << std::hex << focusAfterClose
                           << ", no window of the program";
}

} // namespace FocusHandOffGuiTests
