// The application edit dialog made from the real editor skin over a fixture
// application ("appskin", "appskin--hd"), in a top-level window of the
// kit's application: one dialog at a time, its panels bound to the skin in
// use (none past the skins), the name box, the go-to-child menu (following
// the top-level controls as they are added and removed), the title's
// "(*)", the export into temporary workspaces (and its failures), closing
// with unexported edits, and edits of the live skin reaching the running
// windows.
#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/SkinEditor/AppChildrenPanel.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/AppSkinsPanel.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/FontSelectionPanel.h"
#include "TQFramework/SkinEditor/tests/AppEditorFixture.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "TQFramework/Utilities/Storage/StringArray.h"
#include "TQFramework/Utilities/Storage/Utf.h"
#include "testing/NotificationRecorder.h"
#include "testing/TempFolder.h"
#include "testing/editor/EditorKit.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Boxes = Platform::MessageBoxes;

namespace AppEditDlgTesting {

using AppEditorTesting::SkinSpec;
using TQ::LAppEditDlg;
using TQ::RCPtr;
using TQ::WString;

namespace fs = std::filesystem;

// Takes the application edit dialog through opening, editing, exporting and closing, inside a kit
// that supplies the factory, the windows and the answers to message boxes. LoadApplication has to
// come before OpenAppEditor, because the dialog works on the application the factory holds.
// Without a workspace root the skins go straight into the factory; with one they are read from
// files, and an export can write there. The dialog is reached through static functions and not
// owned by the tests, so it has to be closed before its kit goes. The dirty flag, the window
// title, the recorded notices and the boxes raised show what an action did.
TQTest::ControlHarness::Options WithWorkspace(const std::string& root) {
    TQTest::ControlHarness::Options options;
    // The folder's very bytes, as the program takes them from its environment.
    options.workspaceRoot = TQ::FromSystemPath(root).ToStdWString();
    return options;
}

// The fixture application, read from the workspace at root when there is
// one (as the program reads it), else straight into the factory.
::testing::AssertionResult LoadApplication(TQTest::EditorKit& kit, const std::string& root,
                                           const std::vector<SkinSpec>& skins = AppEditorTesting::TwoSkins(),
                                           int32_t current = 0) {
    // No root means no files at all: the skins are handed to the factory directly.
    if (root.empty())
        return AppEditorTesting::LoadSkins(kit, skins, current);
    // The folder, the descriptor and the skeleton templates are put on disk before LoadSkins reads
    // the workspace.
    fs::create_directories(fs::path(root) / "AppSkins");
    // The stream is a temporary that closes at the end of this statement, so the descriptor is
    // completely written before it is loaded.
    std::ofstream(fs::path(root) / "AppSkins" / "Application.dsc") << AppEditorTesting::DescriptorJson(skins);
    AppEditorTesting::PutSkeletonTemplates(root);
    if (FAILED(kit.Harness().Factory().LoadSkins(WString(L"::"), 9)))
        return ::testing::AssertionFailure() << "the workspace's descriptor does not load";
    // An index past the skins is replaced by 0 for the factory, while the settings file below gets
    // the number as passed. With two skins and current 5, the factory uses skin 0 and the settings
    // say 5.
    kit.Harness().Factory().SetCurrentSkinIndex(current < static_cast<int32_t>(skins.size()) ? current : 0);
    kit.App().UseSettingsFile(1);
    kit.App().GetIniFileManager()->SetInt(kit.App().GetSettingsFile(1), WString(L"CurrentSkinIndex"),
                                          current);
    return ::testing::AssertionSuccess();
}

// Types a confirmed name into the dialog's name box; the text the box then holds.
std::wstring ConfirmName(LAppEditDlg& dialog, const wchar_t* name) {
    // Carries the new text and the one the box holds now. A handler may change the text in this
    // object, and that is how a refused name is replaced.
    const RCPtr<TQ::LTextValidationParams> params =
        TQ::LTextValidationParams::Create(WString(name), dialog.GetNameBox()->GetText());
    // Sent to the box directly, as if it had lost the focus; no key input is needed.
    dialog.GetNameBox()->SendNotification(L"NID_TEXTBOX_VALIDATING",
                                          RCPtr<TQ::LRefCountedObject>(params.Get()));
    return params->text.ToStdWString();
}

// Finds the window that holds the dialog and gives its title. Without a window the marker makes a
// title comparison fail with a readable text.
std::wstring HostTitle(TQTest::EditorKit& kit, const LAppEditDlg& dialog) {
    TQTest::FakeWindowOSServices* host = kit.App().FindTopLevelHost(&dialog);
    return host ? host->title.ToStdWString() : L"<no window>";
}

// Closes the open dialog (without exporting) before its kit goes.
void CloseOpenDialog(TQTest::EditorKit& kit) {
    // The reference keeps the dialog alive while it closes itself.
    if (const RCPtr<LAppEditDlg> open = LAppEditDlg::GetOpenAppEditor()) {
        // A clean dialog closes without a question, so the answer is queued just when there is
        // something unexported.
        if (open->IsDirty())
            kit.AnswerMessageBox(Boxes::kAnswerNo);
        open->RequestClose();
    }
}

class AppEditDlgTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the dialog closes while the kit it lives in still
    // exists.
    void TearDown() override { CloseOpenDialog(kit); }

    TQTest::EditorKit kit;
};

TEST_F(AppEditDlgTest, OneDialogOpensOnTheSkinInUseAndASecondOpenRaisesIt) {
    // The second skin is the current one, so a dialog that simply took the first would fail the
    // checks below.
    ASSERT_TRUE(LoadApplication(kit, "", AppEditorTesting::TwoSkins(), 1));
    const RCPtr<LAppEditDlg> dialog = LAppEditDlg::OpenAppEditor();
    ASSERT_TRUE(dialog);
    // Compared by address: the second call hands back the open dialog and creates none.
    EXPECT_EQ(LAppEditDlg::OpenAppEditor().Get(), dialog.Get());
    EXPECT_EQ(LAppEditDlg::GetOpenAppEditor().Get(), dialog.Get());
    EXPECT_EQ(HostTitle(kit, *dialog), L"Edit Application: Studio");
    EXPECT_EQ(dialog->GetText().ToStdWString(), L"Edit Application: Studio");
    ASSERT_TRUE(dialog->GetSkinsPanel() && dialog->GetChildrenPanel() && dialog->GetFontPanel() &&
                dialog->GetStringTablePanel() && dialog->GetMainMenu() && dialog->GetNameBox());
    EXPECT_EQ(dialog->GetNameBox()->GetText().ToStdWString(), L"Studio");
    EXPECT_EQ(dialog->GetSkinsPanel()->GetSelectedSkinIndex(), 1);
    const RCPtr<TQ::LAppSkin> hd = *kit.Harness().Factory().GetApplicationDescriptor()->GetSkins().GetAt(1);
    EXPECT_EQ(dialog->GetChildrenPanel()->GetAppSkin().Get(), hd.Get());
    EXPECT_EQ(dialog->GetStringTablePanel()->GetEditedStringTable().Get(), hd->GetStringTable().Get());
    EXPECT_TRUE(dialog->IsSelectedSkinLive());
    // The edited application descriptor is an object of its own, but its list holds the same skin
    // objects as the factory's. An edit of a skin therefore touches the skin the program is using,
    // without an export.
    EXPECT_EQ(dialog->GetEditedDescriptor()->GetSkins().GetAt(1)->Get(), hd.Get()) << "skins shared";
    EXPECT_NE(dialog->GetEditedDescriptor().Get(), kit.Harness().Factory().GetApplicationDescriptor().Get());
    // The navigation menu's go-to-child entries are the skin's controls.
    const RCPtr<TQ::LMenuDescriptor> navigation = dialog->GetMainMenu()->GetMenuDescriptor(1);
    ASSERT_TRUE(navigation);
    const RCPtr<TQ::LMenuItemDescriptor> goTo = navigation->GetItemAt(1);
    ASSERT_TRUE(goTo);
    ASSERT_EQ(goTo->GetItemCount(), 2u);
    EXPECT_EQ(goTo->GetItemAt(1)->label.ToStdWString(), L"dialogAbout");
    EXPECT_EQ(goTo->GetItemAt(1)->notificationId.ToStdWString(), L"NID_MENU_GOTO_CHILD");
    EXPECT_TRUE(kit.GetMessageBoxes().empty());
}

TEST_F(AppEditDlgTest, ACurrentIndexPastTheSkinsLeavesThePanelsUnboundAndGoToChildOff) {
    // Two skins have the indexes 0 and 1. With 5 the dialog must open unbound instead of falling
    // back to one of them.
    ASSERT_TRUE(LoadApplication(kit, "", AppEditorTesting::TwoSkins(), 5));
    const RCPtr<LAppEditDlg> dialog = LAppEditDlg::OpenAppEditor();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->GetChildrenPanel()->GetAppSkin());
    EXPECT_FALSE(dialog->GetStringTablePanel()->GetEditedStringTable());
    EXPECT_EQ(dialog->GetSkinsPanel()->GetSelectedSkinIndex(), -1);
    EXPECT_FALSE(dialog->IsSelectedSkinLive());
    TQ::LMenuDescriptor::ItemState state;
    // Set to the opposite of what is expected, so a command handler that does not touch the state
    // fails the check.
    state.enabled = true;
    EXPECT_EQ(dialog->GetCommandState(nullptr, 0, WString(L"NID_MENU_GOTO_CHILD"), state), S_OK);
    EXPECT_FALSE(state.enabled);
    // Turned around for the same reason, since this command has to come out enabled.
    state.enabled = false;
    dialog->GetCommandState(nullptr, 0, WString(L"NID_MENU_GOTO_STRING_TABLE_EDITOR"), state);
    EXPECT_TRUE(state.enabled) << "always enabled";
}

TEST_F(AppEditDlgTest, WithoutTopLevelControlsTheGoToChildSubMenuIsOff) {
    ASSERT_TRUE(LoadApplication(kit, "", {SkinSpec{"bare", {}, {}}}, 0));
    const RCPtr<LAppEditDlg> dialog = LAppEditDlg::OpenAppEditor();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetChildNames().GetCount(), 0u);
    TQ::LMenuDescriptor::ItemState state;
    state.enabled = true;
    dialog->GetCommandState(nullptr, 0, WString(L"NID_MENU_GOTO_CHILD"), state);
    EXPECT_FALSE(state.enabled);
    // Checked beside the command state, because the item itself has to be disabled as well when it
    // has no entries to open.
    const RCPtr<TQ::LMenuItemDescriptor> goTo = dialog->GetMainMenu()->GetMenuDescriptor(1)->GetItemAt(1);
    ASSERT_TRUE(goTo);
    EXPECT_FALSE(goTo->HasSubItems());
    EXPECT_FALSE(goTo->enabled);
}

TEST_F(AppEditDlgTest, AnEmptyNameIsRefusedAndARenameMarksTheTitleUntilExported) {
    ASSERT_TRUE(LoadApplication(kit, ""));
    const RCPtr<LAppEditDlg> dialog = LAppEditDlg::OpenAppEditor();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ConfirmName(*dialog, L""), L"Studio") << "the last accepted name comes back";
    EXPECT_EQ(dialog->GetEditedDescriptor()->GetName().ToStdWString(), L"Studio");
    // A refused name is no edit and must not leave anything to export.
    EXPECT_FALSE(dialog->IsDirty());
    EXPECT_EQ(ConfirmName(*dialog, L"Night"), L"Night");
    EXPECT_EQ(kit.Harness().Factory().GetApplicationDescriptor()->GetName().ToStdWString(), L"Night")
        << "installed in the factory at once";
    // The mark appears in the title of the window, along with the new name.
    EXPECT_EQ(HostTitle(kit, *dialog), L"Edit Application: Night(*)");
}

// The entries of the navigation menu's go-to-child sub-menu.
std::vector<std::wstring> GoToEntries(const LAppEditDlg& dialog) {
    std::vector<std::wstring> labels;
    const RCPtr<TQ::LMenuDescriptor> navigation = dialog.GetMainMenu()->GetMenuDescriptor(1);
    // Either pointer may be null; the loop condition then ends at once and the result is empty.
    const RCPtr<TQ::LMenuItemDescriptor> goTo = navigation ? navigation->GetItemAt(1) : nullptr;
    for (uint32_t i = 0; goTo && i < goTo->GetItemCount(); ++i)
        labels.push_back(goTo->GetItemAt(i)->label.ToStdWString());
    return labels;
}

TEST_F(AppEditDlgTest, GoToControlFollowsTheTopLevelControlsAsTheyAreAddedAndRemoved) {
    ASSERT_TRUE(LoadApplication(kit, ""));
    const RCPtr<LAppEditDlg> dialog = LAppEditDlg::OpenAppEditor();
    ASSERT_TRUE(dialog);
    // Describes the child dialog before the button is clicked, since the click runs that dialog to
    // its end.
    kit.WhenShown(L"dialogAddEditChildControl")
        .ChooseText(L"comboTextBoxControlClassName", L"Framework.Button")
        .SetText(L"textBoxControlName", L"okButton")
        .Click(L"buttonOK");
    AppEditorTesting::ClickButton(*dialog->GetChildrenPanel(), L"buttonAddChild");
    EXPECT_EQ(HostTitle(kit, *dialog), L"Edit Application: Studio(*)");
    // The sub-menu keeps the order of the skin's controls, so the new one is last.
    EXPECT_EQ(GoToEntries(*dialog), (std::vector<std::wstring>{L"mainPanel", L"dialogAbout", L"okButton"}));

    // Chosen as the menu bar sends it, the new entry opens its control's editor.
    const RCPtr<TQ::LMenuItemDescriptor> goTo = dialog->GetMainMenu()->GetMenuDescriptor(1)->GetItemAt(1);
    ASSERT_TRUE(goTo);
    RCPtr<TQ::LMenuActivationParam> choice;
    // Index 2, counted from 0, is okButton in the list checked above.
    TQ::LMenuActivationParam::Create(choice, RCPtr<TQ::LMenuDescriptor>(goTo.Get()), 2);
    dialog->GetRootWindow()->Distribute(
        TQ::LNotification::Create(L"NID_MENU_GOTO_CHILD", RCPtr<TQ::LRefCountedObject>(choice.Get())));
    ASSERT_EQ(TQ::LControlEditDlg::GetOpenDialogs().size(), 1u);
    EXPECT_EQ(TQ::LControlEditDlg::GetOpenDialogs()[0]->GetWorkingDescriptor()->GetName().ToStdWString(),
              L"okButton");
    // The control editors have their own list of open dialogs, and the fixture's TearDown asks
    // just the application dialog to close.
    TQ::LControlEditDlg::CloseAllControlEditors(true);

    // Row 0 is mainPanel; the two controls behind it move up in the menu when it goes.
    dialog->GetChildrenPanel()->GetList()->SetSelection(0, -1, true);
    kit.AnswerMessageBox(Boxes::kAnswerYes);
    AppEditorTesting::ClickButton(*dialog->GetChildrenPanel(), L"buttonRemoveChild");
    EXPECT_EQ(GoToEntries(*dialog), (std::vector<std::wstring>{L"dialogAbout", L"okButton"}));
}

TEST(AppEditDlgExport, TheExportWritesTheWorkspaceOnlyWhenItCanAndSaysWhenItCannot) {
    const fs::path skeletons = fs::path("AppSkins") / "SkeletonSources";
    // Each row describes the surroundings of an export and what has to follow from them.
    const struct {
        const char* what;
        // False leaves the root empty, so the export has nowhere to write.
        bool workspace;
        // Puts a plain file where the folder for generated code belongs, which makes the save
        // fail.
        bool breakHeaderFolder;
        // Runs one export first and changes a skeleton by hand, so that the export under test has
        // to ask about it.
        bool editSkeleton;
        // In the order in which the boxes appear.
        std::vector<int32_t> answers;
        // Also tells whether the export as a whole has to succeed.
        bool notified;
        bool dirtyAfter;
        // The flags of the boxes raised by the export under test, in order, with none left out.
        std::vector<uint32_t> boxFlags;
    } rows[] = {
        {"no workspace", false, false, false, {Boxes::kAnswerOk}, false, true, {Boxes::kIconError}},
        {"a workspace", true, false, false, {Boxes::kAnswerOk}, true, false, {Boxes::kIconInformation}},
        {"an edited skeleton kept",
         true,
         false,
         true,
         {Boxes::kAnswerNo, Boxes::kAnswerOk},
         true,
         false,
         {Boxes::kYesNo, Boxes::kIconInformation}},
        {"a save that fails", true, true, false, {Boxes::kAnswerOk}, false, true, {Boxes::kIconError}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TQ::Testing::TempFolder folder("tq-export");
        // In a folder whose name is not UTF-8: the box names it whole, with
        // a stand-in for the byte it cannot show.
        const std::string root = row.workspace ? folder.Path() + "/w\xffs-workspace" : std::string();
        if (row.workspace)
            fs::create_directories(root);
        // Made after the folder and therefore destroyed before it.
        TQTest::EditorKit exporting(WithWorkspace(root));
        // An application class of its own: the export writes its skeleton.
        std::vector<SkinSpec> skins = AppEditorTesting::TwoSkins();
        // A control of a class outside the Framework ones, added to the first skin before the
        // application is loaded.
        skins[0].controls.push_back({"Studio.Meter", "meter"});
        ASSERT_TRUE(LoadApplication(exporting, root, skins));
        const RCPtr<TQTest::NotificationRecorder> exported = TQTest::NotificationRecorder::Create();
        // The export is announced through the application's notification center and not by the
        // dialog, so the recorder listens there.
        exported->RegisterNotification(TQ::GetApplicationNotificationCenter().Get(),
                                       L"NID_APP_EDITS_EXPORTED");
        std::string editedSkeleton;
        if (row.editSkeleton) {
            // A first export writes the skeletons; one is then edited by hand.
            ASSERT_EQ(LAppEditDlg::OpenAppEditor() ? S_OK : E_FAIL, S_OK);
            exporting.AnswerMessageBox(Boxes::kAnswerOk);
            ASSERT_EQ(LAppEditDlg::ExportAppEdits(), S_OK);
            // The order of a directory walk is not defined. Any .cpp will do, since its path is
            // kept and used for the later checks.
            for (const auto& entry : fs::directory_iterator(fs::path(root) / skeletons))
                if (entry.path().extension() == ".cpp" && editedSkeleton.empty())
                    editedSkeleton = entry.path().string();
            ASSERT_FALSE(editedSkeleton.empty());
            // Appends, so the generated part stays and the file differs just by the added line.
            std::ofstream(editedSkeleton, std::ios::app) << "// mine\n";
            // The first export left the dialog clean, so it closes without a question that would
            // need an answer.
            LAppEditDlg::GetOpenAppEditor()->RequestClose();
            exporting.App().RunIdlePeriod();
            // Forgets the notice of the first export; the count at the end is for the second.
            exported->Clear();
        }
        if (row.breakHeaderFolder)
            std::ofstream(fs::path(root) / "GeneratedCode") << "not a folder";
        const RCPtr<LAppEditDlg> dialog = LAppEditDlg::OpenAppEditor();
        ASSERT_TRUE(dialog);
        // The rename gives the export something to save and a word to look for in the written
        // descriptor.
        ASSERT_EQ(ConfirmName(*dialog, L"Night"), L"Night");
        // The row with the edited skeleton has already shown a box for its first export, so later
        // checks start from this count.
        const size_t boxesBefore = exporting.GetMessageBoxes().size();
        for (int32_t answer : row.answers)
            exporting.AnswerMessageBox(answer);
        // Every file there is an hour old: what the export writes is newer
        // (the file system's clock is too coarse to compare with now).
        const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
        // Comes after the preparations and right before the export, so that the files made by hand
        // are set back in time as well.
        if (row.workspace)
            for (const auto& entry : fs::recursive_directory_iterator(root))
                if (entry.is_regular_file())
                    fs::last_write_time(entry.path(), anHourAgo);
        const HRESULT result = LAppEditDlg::ExportAppEdits();
        // Lets idle work run before the state is read, so the checks see where things settle.
        exporting.App().RunIdlePeriod();
        EXPECT_EQ(SUCCEEDED(result), row.notified);
        // A finished export says where it wrote and how many files: those
        // it made or replaced.
        uint32_t written = 0;
        // Counts independently of the export: whatever is newer than the time set above was made
        // or replaced by it.
        if (row.workspace)
            for (const auto& entry : fs::recursive_directory_iterator(root))
                if (entry.is_regular_file() && entry.last_write_time() > anHourAgo)
                    ++written;
        if (row.notified) {
            EXPECT_GT(written, 0u);
            EXPECT_EQ(exporting.App().GetStatusText().ToStdWString(),
                      L"Exported to " + TQ::FromSystemPath(root).ToStdWString() + L": " +
                          std::to_wstring(written) + (written == 1 ? L" file written" : L" files written"));
            // Without a status bar the same text comes in a box.
            EXPECT_EQ(exporting.GetMessageBoxes().back().text, exporting.App().GetStatusText());
            const std::string shown = TQ::UTF8FromWide(exporting.GetMessageBoxes().back().text.View());
            // The byte 0xFF can occur in no UTF-8 text. It is shown as U+FFFD, whose UTF-8 form is
            // EF BF BD, and the rest of the path has to follow it.
            EXPECT_NE(shown.find("/w\xEF\xBF\xBDs-workspace: "), std::string::npos) << shown;
        } else {
            // With 0 as the start, rfind looks at the beginning of the text alone and gives 0 when
            // the text starts with the word.
            EXPECT_NE(exporting.App().GetStatusText().ToStdWString().rfind(L"Exported", 0), 0u)
                << "a failed export says so in its box alone";
        }
        EXPECT_EQ(exported->Named(L"NID_APP_EDITS_EXPORTED").size(), row.notified ? 1u : 0u);
        EXPECT_EQ(dialog->IsDirty(), row.dirtyAfter);
        EXPECT_EQ(HostTitle(exporting, *dialog),
                  row.dirtyAfter ? L"Edit Application: Night(*)" : L"Edit Application: Night");
        std::vector<uint32_t> flags;
        for (size_t i = boxesBefore; i < exporting.GetMessageBoxes().size(); ++i) {
            flags.push_back(exporting.GetMessageBoxes()[i].flags);
            // The yes/no question about the skeleton is not held to the export's caption.
            if (exporting.GetMessageBoxes()[i].flags != 4) {
                EXPECT_EQ(exporting.GetMessageBoxes()[i].caption.ToStdWString(), L"Export Skin");
            }
        }
        EXPECT_EQ(flags, row.boxFlags);
        if (!row.workspace) {
            EXPECT_EQ(exporting.GetMessageBoxes().back().text.ToStdWString(), LAppEditDlg::kNoWorkspaceText);
        }
        if (row.breakHeaderFolder) {
            // The box goes on after the fixed sentence, so its beginning alone is compared. The 36
            // has to equal the length of kSaveFailedText, or the two views can never match.
            EXPECT_EQ(exporting.GetMessageBoxes().back().text.View().substr(0, 36),
                      std::wstring_view(LAppEditDlg::kSaveFailedText));
        }
        if (row.notified) {
            for (const char* file : {"AppSkins/Application.dsc", "AppSkins/Application.classes",
                                     "GeneratedCode/ControlClassRegistrations.h",
                                     "GeneratedCode/StringTables.h", "GeneratedCode/AppControls_pch.h"})
                EXPECT_TRUE(fs::exists(fs::path(root) / file)) << file;
            // Read back from disk, as the title and the dirty flag do not prove that the new name
            // was saved.
            const std::string text =
                TQ::Testing::ReadText((fs::path(root) / "AppSkins" / "Application.dsc").string());
            EXPECT_NE(text.find("Night"), std::string::npos) << "the edited name was saved";
        } else if (row.workspace) {
            // A failed save must not leave a half-changed workspace: the descriptor on disk still
            // has the earlier name.
            const std::string text =
                TQ::Testing::ReadText((fs::path(root) / "AppSkins" / "Application.dsc").string());
            EXPECT_EQ(text.find("Night"), std::string::npos) << "the old descriptor stands";
        }
        if (row.editSkeleton) {
            const std::string text = TQ::Testing::ReadText(editedSkeleton);
            EXPECT_NE(text.find("// mine"), std::string::npos) << "No keeps the edited skeleton";
            // Answering No leaves the edited file as it is, and a second file appears beside it
            // with .new added to the name.
            EXPECT_TRUE(fs::exists(editedSkeleton + ".new"));
        }
        // A plain TEST has no fixture to do this, so the dialog is closed here, before this row's
        // kit is destroyed.
        CloseOpenDialog(exporting);
        exported->UnregisterAll();
    }
}

// Generated code that cannot be written (a folder where a file belongs and
// the other way round) under a workspace whose name is not UTF-8: the
// warning box names every file, the byte it cannot show as a stand-in, and
// keeps the lines after it.
TEST(AppEditDlgExport, TheWarningOfUnwrittenCodeShowsEveryPathWhole) {
    // Declared before the kit, so the folder is still there when the kit goes.
    TQ::Testing::TempFolder folder("tq-export");
    // The s after \xff is no hexadecimal digit, so the escape ends there. A letter from a to f
    // would be taken as part of the byte.
    const std::string root = folder.Path() + "/w\xffs-workspace";
    fs::create_directories(root);
    TQTest::EditorKit exporting(WithWorkspace(root));
    std::vector<SkinSpec> skins = AppEditorTesting::TwoSkins();
    skins[0].controls.push_back({"Studio.Meter", "meter"});
    ASSERT_TRUE(LoadApplication(exporting, root, skins));
    // Neither the skeletons nor the class registry can be written.
    std::ofstream(fs::path(root) / "AppSkins" / "SkeletonSources") << "not a folder";
    // The opposite obstacle: a folder stands where the class registry file belongs.
    fs::create_directories(fs::path(root) / "AppSkins" / "Application.classes");
    const RCPtr<LAppEditDlg> dialog = LAppEditDlg::OpenAppEditor();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(ConfirmName(*dialog, L"Night"), L"Night");
    const size_t boxesBefore = exporting.GetMessageBoxes().size();
    // Two answers are queued, and the loop below picks the warning by its flags, so its place
    // among the boxes does not matter.
    exporting.AnswerMessageBox(Boxes::kAnswerOk);
    exporting.AnswerMessageBox(Boxes::kAnswerOk);
    // Still a success, because the skin files were written; the generated code that was not is
    // reported in the warning.
    EXPECT_EQ(LAppEditDlg::ExportAppEdits(), S_OK);
    exporting.App().RunIdlePeriod();
    std::string warning;
    for (size_t i = boxesBefore; i < exporting.GetMessageBoxes().size(); ++i)
        if (exporting.GetMessageBoxes()[i].flags == Boxes::kIconWarning)
            warning = TQ::UTF8FromWide(exporting.GetMessageBoxes()[i].text.View());
    ASSERT_EQ(warning.rfind("The skin files were written, but not all of the generated code:\n\n", 0), 0u)
        << warning;
    // Ends with a slash, so a match is a path below the workspace and not just a mention of the
    // folder.
    const std::string shown = "/w\xEF\xBF\xBDs-workspace/";
    size_t lines = 0;
    // Moves on by one character after each match, so every occurrence in the text is counted.
    for (size_t at = warning.find(shown); at != std::string::npos; at = warning.find(shown, at + 1))
        ++lines;
    // At least one skeleton and the class registry.
    EXPECT_GE(lines, 2u) << "every file that was not written, each with its path whole: " << warning;
    // The line break at the very end proves that the text was not cut off after the byte it could
    // not show.
    EXPECT_EQ(warning.back(), '\n') << warning;
    CloseOpenDialog(exporting);
}

TEST(AppEditDlgClosing, ClosingWithUnexportedEditsAsksAndCancelAlsoDropsTheExit) {
    // The box count is exact. Yes with a workspace raises the question alone, so an export made
    // while closing does not add its report box. Yes without a workspace raises the question and
    // then the reason for the failure.
    const struct {
        const char* what;
        bool workspace;
        int32_t answer;
        bool closes;
        size_t boxes;
    } rows[] = {
        {"Yes with a workspace exports and closes", true, Boxes::kAnswerYes, true, 1},
        {"Yes without a workspace shows why and stays", false, Boxes::kAnswerYes, false, 2},
        {"No closes without exporting", false, Boxes::kAnswerNo, true, 1},
        {"Cancel stays", true, Boxes::kAnswerCancel, false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TQ::Testing::TempFolder folder("tq-close");
        const std::string root = row.workspace ? folder.Path() : std::string();
        // One kit per row, created after the folder it works in.
        TQTest::EditorKit closing(WithWorkspace(root));
        ASSERT_TRUE(LoadApplication(closing, root));
        const RCPtr<LAppEditDlg> dialog = LAppEditDlg::OpenAppEditor();
        ASSERT_TRUE(dialog);
        // Makes the dialog dirty, without which no question would be asked.
        ASSERT_EQ(ConfirmName(*dialog, L"Night"), L"Night");
        closing.AnswerMessageBox(row.answer);
        // Answers the box that explains the failed export.
        if (row.boxes > 1)
            closing.AnswerMessageBox(Boxes::kAnswerOk);
        // Asked as the application asks before it exits.
        const bool closed = closing.App().CloseAppEditorDialog();
        closing.App().RunIdlePeriod();
        EXPECT_EQ(closed, row.closes);
        EXPECT_EQ(LAppEditDlg::GetOpenAppEditor().Get(), row.closes ? nullptr : dialog.Get());
        // Fatal, because the next lines use the first box.
        ASSERT_EQ(closing.GetMessageBoxes().size(), row.boxes);
        EXPECT_EQ(closing.GetMessageBoxes()[0].text.ToStdWString(), LAppEditDlg::kCloseQuestion);
        EXPECT_EQ(closing.GetMessageBoxes()[0].caption.ToStdWString(), L"Skin Editor");
        EXPECT_EQ(closing.GetMessageBoxes()[0].flags, 3u);
        // A closed dialog alone would not show that Yes exported, so a generated file is looked
        // for.
        if (row.workspace && row.answer == Boxes::kAnswerYes) {
            EXPECT_TRUE(fs::exists(fs::path(root) / "GeneratedCode" / "AppControls_pch.h"));
        }
        // Where the dialog stayed open its edits are still unexported. It is closed here with No,
        // before this row's kit goes.
        if (!row.closes) {
            closing.AnswerMessageBox(Boxes::kAnswerNo);
            EXPECT_TRUE(dialog->RequestClose());
        }
    }
}

TEST_F(AppEditDlgTest, ACleanDialogClosesWithoutAQuestion) {
    ASSERT_TRUE(LoadApplication(kit, ""));
    const RCPtr<LAppEditDlg> dialog = LAppEditDlg::OpenAppEditor();
    ASSERT_TRUE(dialog);
    // Uses the application's own way of asking, not the dialog's RequestClose, and no answer is
    // queued because none may be needed.
    EXPECT_TRUE(kit.App().CloseAppEditorDialog());
    EXPECT_TRUE(kit.GetMessageBoxes().empty());
    EXPECT_FALSE(LAppEditDlg::GetOpenAppEditor());
    EXPECT_TRUE(kit.App().CloseAppEditorDialog()) << "a closed dialog is asked no more";
}

TEST_F(AppEditDlgTest, EditsOfTheLiveSkinReachTheRunningWindowsAndOthersDoNot) {
    ASSERT_TRUE(LoadApplication(kit, ""));
    // Two windows run from the skin: mainPanel in the kit's window, and dialogAbout in a top-level
    // window of its own. Both have to outlast the edits below.
    ASSERT_TRUE(kit.Harness().Open(L"mainPanel"));
    const RCPtr<TQ::LControl> about =
        kit.Harness().Factory().CreateNamedControl(WString(L"dialogAbout"), nullptr, nullptr);
    ASSERT_TRUE(about);
    ASSERT_EQ(kit.App().OpenTopLevelWindow(about, true, true, false), S_OK);
    const RCPtr<LAppEditDlg> dialog = LAppEditDlg::OpenAppEditor();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->IsSelectedSkinLive());
    const RCPtr<TQ::LAppSkin> live = *kit.Harness().Factory().GetApplicationDescriptor()->GetSkins().GetAt(0);

    // The font panel's change: a new font for the skin, the windows re-skinned.
    const RCPtr<TQ::LFontDescriptor> fontBefore = live->GetFont();
    const RCPtr<TQ::LFont> defaultBefore = kit.App().GetDefaultFont();
    // Sent without choosing another font: the notice alone makes the dialog give the skin a new
    // font descriptor.
    dialog->GetFontPanel()->SendNotification(L"NID_VALUE_CHANGE");
    EXPECT_NE(live->GetFont().Get(), fontBefore.Get());
    EXPECT_NE(kit.App().GetDefaultFont().Get(), defaultBefore.Get()) << "the live skin was applied again";
    EXPECT_TRUE(dialog->IsDirty());

    // Another skin's font: nothing is re-applied.
    dialog->GetSkinsPanel()->GetList()->SetSelection(1, -1, true);
    ASSERT_FALSE(dialog->IsSelectedSkinLive());
    // Read again, since the first change has replaced the default font.
    const RCPtr<TQ::LFont> defaultNow = kit.App().GetDefaultFont();
    dialog->GetFontPanel()->SendNotification(L"NID_VALUE_CHANGE");
    EXPECT_EQ(kit.App().GetDefaultFont().Get(), defaultNow.Get());

    // Removing "dialogAbout" from the live skin: its window stays as it is.
    dialog->GetSkinsPanel()->GetList()->SetSelection(0, -1, true);
    ASSERT_TRUE(dialog->IsSelectedSkinLive());
    // Row 1 is dialogAbout, whose window is open at this moment.
    dialog->GetChildrenPanel()->GetList()->SetSelection(1, -1, true);
    kit.AnswerMessageBox(Boxes::kAnswerYes);
    dialog->GetChildrenPanel()
        ->FindChildByName(WString(L"buttonRemoveChild"))
        ->SendNotification(L"NID_LEFT_CLICK");
    EXPECT_EQ(live->FindChildIndex(WString(L"dialogAbout")), -1);
    EXPECT_EQ(kit.Harness().Window().GetRootControl()->GetName().ToStdWString(), L"mainPanel");
    // Removing the control from the skin neither closes its window nor takes the control out of
    // it.
    ASSERT_TRUE(kit.App().FindTopLevelHost(about.Get()));
    EXPECT_TRUE(about->GetRootWindow());
    // Gives a delayed reaction the chance to show itself before the boxes are counted.
    kit.App().RunIdlePeriod();
    EXPECT_EQ(kit.GetMessageBoxes().size(), 1u) << "only the removal's question";
}

TEST_F(AppEditDlgTest, AReapplyThatFailsIsShownOnceAndTheEditStays) {
    ASSERT_TRUE(LoadApplication(kit, ""));
    const RCPtr<LAppEditDlg> dialog = LAppEditDlg::OpenAppEditor();
    ASSERT_TRUE(dialog && dialog->IsSelectedSkinLive());
    // The switch fails before it starts (the system font cannot be had).
    kit.App().SetSystemFont(WString(L"DejaVu Sans"), 9.0f, 0, E_FAIL);
    // Removes dialogAbout, an edit of the live skin that has to apply the skin again and so meets
    // the failure.
    dialog->GetChildrenPanel()->GetList()->SetSelection(1, -1, true);
    // The first answer is for the removal's question, the second for the box that reports the
    // failure.
    kit.AnswerMessageBox(Boxes::kAnswerYes);
    kit.AnswerMessageBox(Boxes::kAnswerOk);
    dialog->GetChildrenPanel()
        ->FindChildByName(WString(L"buttonRemoveChild"))
        ->SendNotification(L"NID_LEFT_CLICK");
    ASSERT_EQ(kit.GetMessageBoxes().size(), 2u) << "the question, then the failure";
    EXPECT_EQ(kit.GetMessageBoxes()[1].flags, 0x10u);
    // The removal is not taken back when applying it to the windows fails, and it still counts as
    // an edit to export.
    const RCPtr<TQ::LAppSkin> live = *kit.Harness().Factory().GetApplicationDescriptor()->GetSkins().GetAt(0);
    EXPECT_EQ(live->FindChildIndex(WString(L"dialogAbout")), -1) << "the edit stays";
    EXPECT_TRUE(dialog->IsDirty());
    // Makes the font available again before TearDown closes the dialog.
    kit.App().SetSystemFont(WString(L"DejaVu Sans"), 9.0f, 0);
}

TEST(AppEditDlgHooks, TheEditorAnswersTheApplicationsHooks) {
    TQTest::EditorKit kit;
    ASSERT_TRUE(LoadApplication(kit, ""));
    const TQ::SkinEditorHooks& hooks = TQ::GetSkinEditorHooks();
    // The hooks are called below, so each one has to be set before the test goes on.
    ASSERT_TRUE(hooks.openAppEditor && hooks.isEditorWindow && hooks.askAppEditorToClose &&
                hooks.applicationStarted);
    hooks.openAppEditor();
    const RCPtr<LAppEditDlg> dialog = LAppEditDlg::GetOpenAppEditor();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(hooks.isEditorWindow(*dialog->GetRootWindow()));
    EXPECT_FALSE(hooks.isEditorWindow(kit.Harness().Window()));
    // Asking about a window that is not the editor's gives an answer of its own and leaves the
    // dialog open, as the next call shows.
    EXPECT_EQ(hooks.askAppEditorToClose(kit.Harness().Window()),
              TQ::SkinEditorHooks::CloseAnswer::NoAppEditor);
    // The clean dialog closes without a question. This also removes it before the kit goes, as
    // this test has no fixture.
    EXPECT_EQ(hooks.askAppEditorToClose(*dialog->GetRootWindow()), TQ::SkinEditorHooks::CloseAnswer::Closed);
}

// What changes no skin leaves the dialog clean, with nothing to export at
// its close: the program switched to another skin, OK on a string-table
// entry or a create parameter as it was.
TEST(AppEditDlgClean, WhatChangesNoSkinLeavesNothingToExport) {
    const struct {
        const char* what;
        // Does the row's action on a clean dialog. The loop below makes the same checks for all
        // rows afterwards.
        std::function<void(TQTest::EditorKit&, LAppEditDlg&)> act;
    } rows[] = {
        {"Load of the other skin",
         [](TQTest::EditorKit&, LAppEditDlg& dialog) {
             // Selects the other skin and loads it into the program: a change of what runs, not of
             // what is stored.
             dialog.GetSkinsPanel()->GetList()->SetSelection(1, -1, true);
             AppEditorTesting::ClickButton(*dialog.GetSkinsPanel(), L"buttonLoadSelectedSkin");
         }},
        {"OK on an unchanged string-table entry",
         [](TQTest::EditorKit& kit, LAppEditDlg& dialog) {
             dialog.GetStringTablePanel()->GetList()->SetSelection(0, -1, true);
             // Queued between the selection and the click, since the click runs the entry dialog
             // to its end.
             kit.WhenShown(L"dialogAddEditStringTableEntry").Click(L"buttonOK");
             AppEditorTesting::ClickButton(*dialog.GetStringTablePanel(), L"buttonEditStringTableEntry");
         }},
        {"OK on an unchanged create parameter",
         [](TQTest::EditorKit& kit, LAppEditDlg&) {
             const RCPtr<TQ::LAppSkin> skin =
                 *kit.Harness().Factory().GetApplicationDescriptor()->GetSkins().GetAt(0);
             // FindChildIndex gives -1 for an unknown name, which the cast would turn into a huge
             // index; the fixture's first skin does have a mainPanel.
             const RCPtr<TQ::LControlDescriptor> panel = *skin->GetControls().GetAt(
                 static_cast<uint32_t>(skin->FindChildIndex(WString(L"mainPanel"))));
             // The parameter as the skin brought it.
             panel->SetCreateParams(TQ::LCreateParamTable::Create(
                 {{WString(L"WANTS_TAB"), {WString(L"true"), WString(L"String")}}}));
             // The path by which the control editor is told where the control belongs: here just
             // the skin's full name.
             TQ::StringArray path;
             path.Add(skin->GetFullName());
             const RCPtr<TQ::LControlEditDlg> editor = TQ::LControlEditDlg::OpenForDescriptor(panel, path);
             // Leaves the lambda alone; the loop would go on to the checks after it.
             ASSERT_TRUE(editor);
             TQ::LControlEditStringPropertyPanel& params = *editor->GetCreateParamsPanel();
             params.GetList()->SetSelection(0, -1, true);
             kit.WhenShown(L"dialogAddEditCreateParam").Click(L"buttonOK");
             AppEditorTesting::ClickButton(params, L"buttonEditCreateParam");
             // The control editor keeps a state of its own, so it is checked apart from the
             // application dialog's.
             EXPECT_FALSE(editor->IsUnsaved());
             TQ::LControlEditDlg::CloseAllControlEditors(true);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TQTest::EditorKit kit;
        ASSERT_TRUE(LoadApplication(kit, ""));
        const RCPtr<LAppEditDlg> dialog = LAppEditDlg::OpenAppEditor();
        ASSERT_TRUE(dialog);
        ASSERT_FALSE(dialog->IsDirty());
        row.act(kit, *dialog);
        // Done before the check, so that a late change notice would still mark the dialog.
        kit.App().RunIdlePeriod();
        EXPECT_FALSE(dialog->IsDirty());
        EXPECT_EQ(HostTitle(kit, *dialog), L"Edit Application: Studio");
        // Counted before the close. CloseOpenDialog would answer No for a dirty dialog, so a
        // question would not stop the test but would show as one box more.
        const size_t boxes = kit.GetMessageBoxes().size();
        CloseOpenDialog(kit);
        EXPECT_EQ(kit.GetMessageBoxes().size(), boxes) << "the close asked about an export";
    }
}

} // namespace AppEditDlgTesting
