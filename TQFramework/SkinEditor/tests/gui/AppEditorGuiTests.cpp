// The application edit dialog in the running program on a real X display
// (Xvfb in CI), opened by the option -SKIN_EDITOR: its window and title, a
// second request raising the same window, the skins, string-table and
// top-level controls pages' Add dialogs driven with XTest, closing the
// program with unexported edits (the question, Cancel keeping it running),
// and an export into a copy of the developer workspace that the next start
// reads. Screenshots: test-artifacts/SkinEditor-AppEditor*.png.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/AppSkinsPanel.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "testing/TempFolder.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/gui/ProcessOfItsOwn.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <string>

namespace AppEditorGuiTests {

[[maybe_unused]] const bool kAppEditorGuiGraphics = TQTest::InstallGraphicsEnvironment();
[[maybe_unused]] const bool kAppEditorGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQ::LAppEditDlg;
using TQ::RCPtr;
using TQ::WString;
using TQTest::EditorDriver;

constexpr const wchar_t* kEditor = L"dialogAppSkinEditor";

std::string WindowTitle(TQ::OSWindow& window) {
    auto* widget = static_cast<GtkWidget*>(window.GetHost()->GetNativeWindow());
    const gchar* title = widget ? gtk_window_get_title(GTK_WINDOW(widget)) : nullptr;
    return title ? title : "";
}

size_t EditorWindowCount(const EditorDriver& driver) {
    size_t count = 0;
    for (TQ::OSWindow* window : driver.Windows())
        if (EditorDriver::RootName(*window) == kEditor && window->GetHost()->IsVisible())
            ++count;
    return count;
}

void PostToApplication(const wchar_t* name) {
    TQ::GetApplicationNotificationCenter()->Post(TQ::LNotification::Create(name));
}

// Closes the editor without exporting, so that the program's exit goes through.
void CloseEditorWithoutExport() {
    if (const RCPtr<LAppEditDlg> open = LAppEditDlg::GetOpenAppEditor()) {
        if (open->IsDirty())
            EditorDriver::AnswerNextMessageBox(Platform::MessageBoxes::kAnswerNo);
        EXPECT_TRUE(open->RequestClose());
    }
}

class SkinEditorAppEditorGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    // The editor skin is read once for the suite, as the program reads it once.
    static void TearDownTestSuite() { LAppEditDlg::ForgetEditorSkin(); }
};

TEST_F(SkinEditorAppEditorGuiTest, TheOptionOpensTheEditorWhosePagesAddThroughTheirDialogs) {
    EditorDriver driver;
    bool childDialogShown = false;
    const int exitCode = driver.Run(
        [&] {
            TQ::OSWindow* editor = driver.WaitForWindow(kEditor);
            ASSERT_NE(editor, nullptr) << "-SKIN_EDITOR opened no editor";
            const RCPtr<LAppEditDlg> dialog = LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(dialog);
            EXPECT_EQ(WindowTitle(*editor).rfind("Edit Application: ", 0), 0u) << WindowTitle(*editor);
            // The editor's window stands over the main window (no window
            // manager moves it): only its own picture settles.
            EXPECT_TRUE(EditorDriver::KeepScreenshot(*editor, "SkinEditor-AppEditor"));

            // A second request raises the same window.
            PostToApplication(L"NID_OPEN_APP_EDITOR_REQ");
            TQTest::PumpPending();
            EXPECT_EQ(EditorWindowCount(driver), 1u);
            EXPECT_EQ(LAppEditDlg::GetOpenAppEditor().Get(), dialog.Get());
            // The skins page: Add, a name typed, OK: the new skin is the last row.
            const uint32_t skins = dialog->GetSkinsPanel()->GetList()->GetRowCount();
            driver.WhenWindowShows(L"dialogAddEditSkin", [&](TQ::OSWindow& window) {
                EXPECT_TRUE(EditorDriver::TypeInto(window, L"textBoxSkinName", "night"));
                EditorDriver::KeepScreenshot(window, "SkinEditor-AppEditorAddSkin");
                EXPECT_TRUE(EditorDriver::ClickControl(window, L"buttonOK"));
            });
            ASSERT_TRUE(EditorDriver::ClickControl(*editor, L"panelSkinAndFont/panelSkins/buttonAddSkin"));
            const auto& list = *dialog->GetSkinsPanel()->GetList();
            EXPECT_TRUE(TQTest::PumpUntil([&] { return list.GetRowCount() == skins + 1; }, 10000));
            EXPECT_EQ(list.GetCellText(0, skins).ToStdWString(), L"night");
            // The string-table page: Add, an entry typed, OK: the entry shows.
            driver.WhenWindowShows(L"dialogAddEditStringTableEntry", [&](TQ::OSWindow& window) {
                EXPECT_TRUE(EditorDriver::TypeInto(window, L"comboTextBoxStringTableEntryID/textBox",
                                                   "APP_EDITOR_NOTE"));
                EXPECT_TRUE(
                    EditorDriver::TypeInto(window, L"textBoxStringTableEntryValue", "Made in the editor"));
                EXPECT_TRUE(EditorDriver::ClickControl(window, L"buttonOK"));
            });
            ASSERT_TRUE(EditorDriver::ClickControl(*editor, L"panelStringTable/buttonAddStringTableEntry"));
            const auto& strings = *dialog->GetStringTablePanel()->GetList();
            EXPECT_TRUE(TQTest::PumpUntil(
                [&] { return strings.FindRowByText(WString(L"APP_EDITOR_NOTE"), 0, true) >= 0; }, 10000));
            // The top-level controls page: Add opens the child control dialog.
            driver.WhenWindowShows(L"dialogAddEditChildControl", [&](TQ::OSWindow& window) {
                childDialogShown = true;
                EditorDriver::KeepScreenshot(window, "SkinEditor-AppEditorAddControl");
                EXPECT_TRUE(EditorDriver::ClickControl(window, L"buttonCancel"));
            });
            ASSERT_TRUE(EditorDriver::ClickControl(*editor, L"panelAppChildren/buttonAddChild"));
            EXPECT_TRUE(TQTest::PumpUntil([&] { return childDialogShown; }, 10000));
            EXPECT_TRUE(dialog->IsDirty());
            EditorDriver::KeepScreenshot(*editor, "SkinEditor-AppEditorEdited");
            CloseEditorWithoutExport();
        },
        {"-SKIN_EDITOR"});
    EXPECT_TRUE(childDialogShown);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(SkinEditorAppEditorGuiTest, ClosingWithUnexportedEditsAsksAndCancelKeepsTheProgramRunning) {
    EditorDriver driver;
    std::string question;
    const int exitCode = driver.Run(
        [&] {
            TQ::OSWindow* editor = driver.WaitForWindow(kEditor);
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(EditorDriver::TypeInto(*editor, L"panelAppName/textBox", "X"));
            TQTest::PressKeys("Return");
            const RCPtr<LAppEditDlg> dialog = LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(dialog);
            ASSERT_TRUE(TQTest::PumpUntil([&] { return dialog->IsDirty(); }, 10000));
            EXPECT_NE(WindowTitle(*editor).find("(*)"), std::string::npos) << WindowTitle(*editor);

            // The program is asked to end (its close box, Alt+F4): Cancel.
            EditorDriver::AnswerNextMessageBox(Platform::MessageBoxes::kAnswerCancel, &question);
            PostToApplication(L"NID_APP_EXIT_REQ");
            ASSERT_TRUE(TQTest::PumpUntil([&] { return !question.empty(); }, 20000));
            TQTest::PumpPending();
            EXPECT_FALSE(driver.Application()->IsExitRequested()) << "the exit was dropped";
            EXPECT_EQ(LAppEditDlg::GetOpenAppEditor().Get(), dialog.Get());
            EXPECT_TRUE(driver.MainWindow()->GetHost()->IsVisible());
            EditorDriver::KeepScreenshot(*editor, "SkinEditor-AppEditorCancelledClose");
            // The driver's own exit request: No leaves without exporting.
            EditorDriver::AnswerNextMessageBox(Platform::MessageBoxes::kAnswerNo);
        },
        {"-SKIN_EDITOR"});
    EXPECT_EQ(question, TQ::WString(LAppEditDlg::kCloseQuestion).ToStdString());
    EXPECT_EQ(exitCode, 0);
}

// Its own suite: the program reads CORDA_SKIN_WORKSPACE once per process.
class SkinEditorWorkspaceGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    // The editor skin is read once for the suite, as the program reads it once.
    static void TearDownTestSuite() { LAppEditDlg::ForgetEditorSkin(); }
};

// The workspace lies in a folder whose name is not UTF-8: the box that says
// the export finished names that folder whole, a stand-in for the byte it
// cannot show, and the files go there.
TEST_F(SkinEditorWorkspaceGuiTest, ARenameExportedIntoTheWorkspaceIsWhatTheNextStartShows) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    TQ::Testing::TempFolder folder("tq-skin-workspace");
    const std::string workspace = folder / "w\xffs-workspace";
    std::filesystem::copy(CORDA_SKIN_WORKSPACE_DIR, workspace, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(std::filesystem::exists(workspace + "/AppSkins/Application.dsc"));
    std::string firstTitle, secondTitle, exported;
    {
        EditorDriver driver;
        driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace);
        const int exitCode = driver.Run(
            [&] {
                TQ::OSWindow* editor = driver.WaitForWindow(kEditor);
                ASSERT_NE(editor, nullptr);
                firstTitle = WindowTitle(*editor);
                ASSERT_TRUE(EditorDriver::TypeInto(*editor, L"panelAppName/textBox", " Renamed"));
                TQTest::PressKeys("Return");
                const RCPtr<LAppEditDlg> dialog = LAppEditDlg::GetOpenAppEditor();
                ASSERT_TRUE(TQTest::PumpUntil([&] { return dialog->IsDirty(); }, 10000));
                // The program has no status bar: a box says the export finished.
                EditorDriver::AnswerNextMessageBox(1, &exported);
                EXPECT_EQ(LAppEditDlg::ExportAppEdits(), S_OK);
                TQTest::PumpPending();
                EXPECT_FALSE(dialog->IsDirty());
                EditorDriver::KeepScreenshot(*editor, "SkinEditor-AppEditorExported");
            },
            {"-SKIN_EDITOR"});
        EXPECT_EQ(exitCode, 0);
    }
    EXPECT_TRUE(std::filesystem::exists(workspace + "/GeneratedCode/ControlClassRegistrations.h"));
    const std::string shown = folder.Path() + "/w\xEF\xBF\xBDs-workspace: ";
    EXPECT_EQ(exported.substr(0, 12 + shown.size()), "Exported to " + shown);
    {
        EditorDriver driver;
        driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace);
        const int exitCode = driver.Run(
            [&] {
                TQ::OSWindow* editor = driver.WaitForWindow(kEditor);
                ASSERT_NE(editor, nullptr);
                secondTitle = WindowTitle(*editor);
                CloseEditorWithoutExport();
            },
            {"-SKIN_EDITOR"});
        EXPECT_EQ(exitCode, 0);
    }
    ASSERT_EQ(firstTitle.rfind("Edit Application: ", 0), 0u) << firstTitle;
    EXPECT_EQ(secondTitle, firstTitle + " Renamed");
}

} // namespace AppEditorGuiTests
