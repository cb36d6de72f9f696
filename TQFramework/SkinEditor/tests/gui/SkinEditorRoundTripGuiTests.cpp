// The skin editor's round trip on a real X display (Xvfb in CI), as a skin
// author takes it: the program started with "-SKIN_EDITOR" on a copy of the
// developer workspace (CORDA_SKIN_WORKSPACE), the control editor opened on a
// live label of the main window from the top-level controls' context menu
// and the children page's, the label's text colour changed in the base look
// editor of its look 0 until the main window shows it, a look added through
// the look list dialog, the skin branched and the look renamed through the
// rename dialog (its button and the look name box's context menu), the
// edits exported from the File menu, and the program itself started again
// on the workspace, its label in the new colour. Every click is an XTest
// click on the screen. Screenshots: test-artifacts/SkinEditor-RoundTrip-*.png.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/Look.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Controls/SkinIdentifier.h"
#include "TQFramework/SkinEditor/AppChildrenPanel.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/AppSkinsPanel.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/tests/gui/RoundTripGuiSupport.h"
#include "TQFramework/SkinEditor/tests/gui/WorkspaceCopySuite.h"
#include "testing/IsolatedChild.h"
#include "testing/TempFolder.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/gui/ProcessOfItsOwn.h"
#include "testing/gui/ProgramUnderTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using Boxes = Platform::MessageBoxes;

namespace RoundTripGuiTests {

// The first half drives the editor inside this process through EditorDriver, the second starts the
// program as a process of its own on the same workspace copy. What links the halves is the
// workspace on disk, plus the label's rectangle and the main window's client size measured in the
// first half. The five numbered steps build on each other: each works on the control editor window
// that the walk down the children pages left open.
TEST_F(SkinEditorRoundTripGuiTest, ALabelsColourEditedLiveIsExportedAndShownAfterTheProgramStartsAgain) {
    // A true result ends the body here, before the workspace or the driver is touched.
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    const std::filesystem::path descriptorFile = DescriptorFile();
    ASSERT_TRUE(std::filesystem::exists(descriptorFile));
    // Read before the driver runs, because the export writes to the same file; the comparison
    // after the run needs the old text.
    const std::string descriptorBefore = ReadFile(descriptorFile);

    EditorDriver driver;
    // Set before Run, so the variable is in place when the program starts and looks for its
    // workspace.
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    PixelRect labelRect;
    int32_t mainWidth = 0;
    int32_t mainHeight = 0;
    std::vector<std::string> exportBoxes;
    // Stays false on every early way out of the lambda. An ASSERT in there returns from the lambda
    // only, not from the test, so the check of this flag after Run is what stops the test from
    // going on to files that were never exported.
    bool exported = false;
    std::shared_ptr<void> leaveUnsaved;
    const int exitCode = driver.Run(
        [&] {
            // The first local of the body, so it is destroyed last and on every way out, the early
            // return of a failed ASSERT included. The pointer it is given is declared outside the
            // lambda, outlives Run and is released only after Run has returned.
            const LeaveUnsavedOnFailure onFailure{leaveUnsaved};
            TQ::OSWindow* appWindow = driver.WaitForWindow(L"dialogAppSkinEditor");
            ASSERT_NE(appWindow, nullptr) << "-SKIN_EDITOR opened no application editor";
            const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor && appEditor->GetChildrenPanel());
            TQ::OSWindow& main = *driver.MainWindow();
            const RCPtr<TQ::LControl> mainControl = EditorDriver::FindControl(main, L"");
            const RCPtr<TQ::LControl> label = EditorDriver::FindControl(main, kLabelPath);
            ASSERT_TRUE(mainControl && label) << "the main window has no label at the path";
            // Taken in the main window's own coordinates, so the same rectangle serves for every
            // screenshot of that window, the restarted program's too, wherever the window stands
            // on the screen.
            labelRect = RectInWindow(*label);
            TQ::RectT<int32_t> client;
            main.GetClientRect(client);
            mainWidth = client.width;
            mainHeight = client.height;
            // The editors' windows open over the main window; each goes
            // below the label.
            TQ::PointT<int32_t> labelBottom;
            // Only the y of the result is used. With the client area's top at screen y 100 and a
            // label at y 40 of height 20, the point (0, 60) becomes y 160, and the editors go to
            // 168. This keeps the pixels that CountColour reads uncovered.
            main.ClientToScreen(labelBottom, TQ::PointT<int32_t>(0, labelRect.y + labelRect.height));
            const int32_t below = labelBottom.y + 8;
            MoveDownTo(*appWindow, below);

            // The main control's editor: its row on the top-level controls
            // page, then "Edit Running Control" from the row's context menu.
            TQ::LMultiColumnListBox& topLevel = *appEditor->GetChildrenPanel()->GetList();
            const WString mainName = mainControl->GetName();
            ASSERT_TRUE(EditorDriver::ClickRow(topLevel, TQ::LAppChildrenPanel::kNameColumn, mainName));
            // The click above has already succeeded on the same name and column, so the row is
            // known to be there when its index is looked up for the context menu.
            const int32_t mainRow =
                topLevel.FindRowByText(mainName, TQ::LAppChildrenPanel::kNameColumn, true);
            const RCPtr<TQ::LListBoxItem> mainItem = EditorDriver::RowOf(
                *topLevel.GetColumn(TQ::LAppChildrenPanel::kNameColumn), static_cast<uint32_t>(mainRow));
            ASSERT_TRUE(mainItem);
            ASSERT_TRUE(EditorDriver::ChooseContextMenuEntry(*mainItem, L"NID_MENU_GOTO_CONTROL"));
            RCPtr<LControlEditDlg> editor = EditorOf(mainControl);
            ASSERT_TRUE(editor) << "no control editor of the main control";
            // Editor windows are found by the name of the editor control, here and for each editor
            // on the way down.
            ASSERT_NE(driver.WaitForWindow(editor->GetName().ToStdWString()), nullptr);
            MoveDownTo(*driver.WaitForWindow(editor->GetName().ToStdWString()), below);
            // Down the children pages to the label; each editor on the way
            // is closed once its child's is open (open, every one of them
            // would reload on each edit of the label).
            std::wstring walked;
            // The path grows with each step: first "viewDevice", then "viewDevice/productLabel".
            // It is always resolved from the main window, not from the control of the step before.
            for (const std::wstring& step : {std::wstring(L"viewDevice"), std::wstring(L"productLabel")}) {
                walked += (walked.empty() ? L"" : L"/") + step;
                // Keeps the editor being left alive while the variable is given the child's
                // editor; its name is still needed to find its window and for the failure message.
                const RCPtr<LControlEditDlg> parent = editor;
                // Fetched before the close, since the wait below asks by control whether an editor
                // is still open for it.
                const RCPtr<TQ::LControl> parentControl = parent->GetRuntimeControl();
                editor = GoToChild(driver, *parent, EditorDriver::FindControl(main, walked));
                ASSERT_TRUE(editor) << "no editor of " << WString(walked).ToStdString();
                ASSERT_NE(driver.WaitForWindow(editor->GetName().ToStdWString()), nullptr);
                MoveDownTo(*driver.WaitForWindow(editor->GetName().ToStdWString()), below);
                TQ::OSWindow* parentWindow = driver.FindWindow(parent->GetName().ToStdWString());
                ASSERT_NE(parentWindow, nullptr);
                // The close is only a request, so the loop pumps messages until no editor is
                // registered for the parent control, for at most 10 seconds, before it takes the
                // next step.
                EditorDriver::RequestClose(*parentWindow);
                ASSERT_TRUE(
                    TQTest::PumpUntil([&] { return !LControlEditDlg::FindForControl(parentControl); }, 10000))
                    << "the editor of " << parent->GetName().ToStdString() << " did not close";
            }
            // Compares object identity, not names: the walk through the children pages must end at
            // the very control whose rectangle was measured above.
            ASSERT_EQ(editor->GetRuntimeControl().Get(), label.Get());
            TQ::OSWindow* window = driver.WaitForWindow(editor->GetName().ToStdWString());
            ASSERT_NE(window, nullptr);

            // 1. Look 0 on the looklist page; the base look's text colour.
            Screenshot before;
            ASSERT_TRUE(TQTest::TakeScreenshot(main.GetHost()->GetNativeWindow(), before));
            before.Keep("SkinEditor-RoundTrip-0-MainWindow");
            // The baseline for the repaint check. If the new colour already filled kShownPixels
            // pixels of the label, the wait after the edit would succeed without any edit.
            EXPECT_LT(CountColour(before, labelRect, kNewTextRgb), kShownPixels)
                << "the colour shows already";
            // A fatal failure inside the helper returns from the helper only; the wrapper turns it
            // into a return from this body as well.
            ASSERT_NO_FATAL_FAILURE(ShowBaseLookOfLookZero(*window));
            EditorDriver::KeepScreenshot(*window, "SkinEditor-RoundTrip-1-LookPage");
            // The clicks land on real screen positions, so a control must be scrolled into view
            // before it can be hit. The same call comes before the other clicks on this page.
            ASSERT_TRUE(ScrollIntoView(*window, kLookListPage, kHexBox))
                << "the colour's hex box cannot be reached";
            const RCPtr<TQ::LControl> hex = EditorDriver::FindControl(*window, kHexBox);
            // The order matters: the click gives the box the keyboard focus, clearing removes the
            // old digits, and only then is the new value typed. Without the clearing the new
            // digits would join the old ones.
            ASSERT_TRUE(EditorDriver::ClickControl(*window, kHexBox));
            ClearFocusedBox(*hex);
            EditorDriver::TypeText(kNewTextHex);
            TQTest::PressKeys("Return");
            Screenshot after;
            // Each pass takes a fresh screenshot and counts only if that worked. The last one
            // stays in the outer variable, and it is kept before the ASSERT below, so a failed run
            // leaves its picture too.
            const bool repainted = TQTest::PumpUntil(
                [&] {
                    return TQTest::TakeScreenshot(main.GetHost()->GetNativeWindow(), after) &&
                           CountColour(after, labelRect, kNewTextRgb) >= kShownPixels;
                },
                15000);
            after.Keep("SkinEditor-RoundTrip-1-MainWindow");
            EditorDriver::KeepScreenshot(*window, "SkinEditor-RoundTrip-1-ColourTyped");
            ASSERT_TRUE(repainted) << "the label did not repaint in the new colour (hex box: "
                                   << hex->GetText().ToStdString() << ")";

            // 2. The look list dialog by its button: a row added, OK.
            const int32_t looks = ShownLookCount(*window);
            // The count read here is the base for two later checks, the rows in the dialog and the
            // number shown on the page after OK, so a page without a look count stops the body.
            ASSERT_GT(looks, 0) << TextOf(*window, kSelectorPanel + L"/labelNumLooks");
            bool listShown = false;
            // Registered before the click that opens the dialog, so the handler is there when the
            // dialog shows. The flag is set first and says only that the dialog came up; a failed
            // ASSERT inside leaves just the handler, and the look count on the page shows whether
            // the work was done.
            driver.WhenShown(L"dialogEditLookList", [&](TQ::LControl&, TQ::OSWindow& dialog) {
                listShown = true;
                const auto* table = dynamic_cast<TQ::LMultiColumnListBox*>(
                    EditorDriver::FindControl(dialog, L"multiColumnListBoxLooksLookNames").Get());
                ASSERT_NE(table, nullptr);
                const uint32_t rows = table->GetRowCount();
                EXPECT_EQ(rows, static_cast<uint32_t>(looks));
                ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonAddLook"));
                // The new row is waited for before OK is clicked. With 3 looks the table starts at
                // 3 rows and must reach 4.
                EXPECT_TRUE(TQTest::PumpUntil([&] { return table->GetRowCount() == rows + 1; }, 5000));
                EditorDriver::KeepScreenshot(dialog, "SkinEditor-RoundTrip-2-LookListDialog");
                ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
                // Lets the dialog leave its modal state before the handler returns. The result is
                // not checked here; the wait on the page afterwards decides.
                TQTest::PumpUntil([&] { return !dialog.IsModal(); }, 5000);
            });
            ASSERT_TRUE(ScrollIntoView(*window, kLookListPage, kSelectorPanel + L"/buttonEditLookList"));
            ASSERT_TRUE(EditorDriver::ClickControl(*window, kSelectorPanel + L"/buttonEditLookList"));
            ASSERT_TRUE(TQTest::PumpUntil([&] { return listShown; }, 20000));
            EXPECT_TRUE(TQTest::PumpUntil([&] { return ShownLookCount(*window) == looks + 1; }, 10000))
                << TextOf(*window, kSelectorPanel + L"/labelNumLooks");
            EditorDriver::KeepScreenshot(*window, "SkinEditor-RoundTrip-2-LookAdded");

            // 3. The skin branched under a new name by the rename button.
            const std::string oldSkin = TextOf(*window, kLookListPage + L"/comboTextBoxSkin");
            bool renameShown = false;
            driver.WhenShown(L"dialogRenameSkin", [&](TQ::LControl&, TQ::OSWindow& dialog) {
                renameShown = true;
                ASSERT_TRUE(EditorDriver::TypeInto(dialog, L"textBoxNewSkinName", kNewSkinName));
                // Chosen before OK, so that the dialog is confirmed as a branch to the new name.
                ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonBranchToNewSkin"));
                EditorDriver::KeepScreenshot(dialog, "SkinEditor-RoundTrip-3-RenameSkinDialog");
                ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
                TQTest::PumpUntil([&] { return !dialog.IsModal(); }, 5000);
            });
            ASSERT_TRUE(ScrollIntoView(*window, kLookListPage, kLookListPage + L"/buttonRenameSkin"));
            ASSERT_TRUE(EditorDriver::ClickControl(*window, kLookListPage + L"/buttonRenameSkin"));
            ASSERT_TRUE(TQTest::PumpUntil([&] { return renameShown; }, 20000));
            EXPECT_TRUE(TQTest::PumpUntil(
                [&] { return TextOf(*window, kLookListPage + L"/comboTextBoxSkin") == kNewSkinName; }, 10000))
                << "the skin box shows " << TextOf(*window, kLookListPage + L"/comboTextBoxSkin") << " (was "
                << oldSkin << ")";
            // The box on the page shows only text; this checks the descriptor the editor works on.
            // It is fetched after the branch, so it is the skin now in use.
            const RCPtr<TQ::LSkinDescriptor>& skin = editor->GetWorkingDescriptor()->GetSkinDescriptor();
            ASSERT_TRUE(skin && skin->GetSkinIdentifier());
            EXPECT_EQ(skin->GetSkinIdentifier()->GetSecondName().ToStdString(), kNewSkinName)
                << "this control uses the branch";
            EditorDriver::KeepScreenshot(*window, "SkinEditor-RoundTrip-3-SkinBranched");

            // 4. The look renamed from the look name box's context menu.
            const RCPtr<TQ::LControl> lookName =
                EditorDriver::FindControl(*window, kSelectorPanel + L"/comboBoxLookName");
            ASSERT_TRUE(lookName);
            const std::string oldLook = lookName->GetText().ToStdString();
            bool lookRenameShown = false;
            // The look rename opens a dialog of the same name as the skin rename, so a new handler
            // is registered for this showing. That the current name equals the old look's name
            // tells that the dialog is about the look and not the skin.
            driver.WhenShown(L"dialogRenameSkin", [&](TQ::LControl&, TQ::OSWindow& dialog) {
                lookRenameShown = true;
                EXPECT_EQ(TextOf(dialog, L"textBoxCurrentSkinName"), oldLook);
                ASSERT_TRUE(EditorDriver::TypeInto(dialog, L"textBoxNewSkinName", kNewLookName));
                EditorDriver::KeepScreenshot(dialog, "SkinEditor-RoundTrip-4-RenameLookDialog");
                ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
                TQTest::PumpUntil([&] { return !dialog.IsModal(); }, 5000);
            });
            ASSERT_TRUE(ScrollIntoView(*window, kLookListPage, kSelectorPanel + L"/comboBoxLookName"));
            // The box's menu opens from its text, its larger part, too.
            const RCPtr<TQ::LControl> lookNameText = lookName->FindChildByName(WString(L"textBox"));
            ASSERT_TRUE(lookNameText);
            // The menu call takes a position relative to the combo box, while both rectangles are
            // in window coordinates, hence the difference. With the combo box at x 100 and its
            // text box at 103 the click goes to 3 + 8 = 11.
            const int32_t onText = RectInWindow(*lookNameText).x - RectInWindow(*lookName).x + 8;
            // The rename says how far it reaches first, and Yes goes on.
            std::vector<std::string> reachBoxes;
            // Must be in place before the menu entry is chosen, since the question comes ahead of
            // the rename dialog. The list is declared first and so outlives the object that fills
            // it.
            const auto answering = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerYes, &reachBoxes);
            ASSERT_TRUE(EditorDriver::ChooseContextMenuEntry(*lookName, L"NID_RENAME_COMPONENT", onText,
                                                             RectInWindow(*lookName).height / 2));
            ASSERT_TRUE(TQTest::PumpUntil([&] { return lookRenameShown; }, 20000));
            EXPECT_TRUE(
                TQTest::PumpUntil([&] { return lookName->GetText().ToStdString() == kNewLookName; }, 10000))
                << "the look name box shows " << lookName->GetText().ToStdString() << " (was " << oldLook
                << ")";
            // Looks the new name up among the look descriptors, so the rename is proved beyond the
            // text in the box.
            EXPECT_TRUE(TQ::LLookDescriptorBase::Find(WString(kNewLookName), false))
                << "no look of the new name";
            EditorDriver::KeepScreenshot(*window, "SkinEditor-RoundTrip-4-LookRenamed");

            // 5. Export from the File menu; a question about edited
            // skeletons is answered Yes, and the box that says where the
            // export wrote (the program has no status bar) is answered;
            // any other box is a failure.
            ASSERT_TRUE(editor->IsUnsaved());
            {
                // The block limits the answering to the menu choice and the wait that follows. The
                // texts go to a list declared outside Run, to be checked once the program has
                // ended.
                const auto answering = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerYes, &exportBoxes);
                ASSERT_TRUE(
                    EditorDriver::ChooseMenuEntry(*window, L"mainMenu/File", L"NID_MENU_FILE_EXPORT"));
                // Both the control editor and the application editor must have dropped their
                // unsaved state; one alone is not enough. A timeout after 30 seconds leaves the
                // flag false.
                exported =
                    TQTest::PumpUntil([&] { return !editor->IsUnsaved() && !appEditor->IsDirty(); }, 30000);
            }
            EditorDriver::KeepScreenshot(*window, "SkinEditor-RoundTrip-5-Exported");
        },
        {"-SKIN_EDITOR"});
    leaveUnsaved.reset();
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(exported) << "the export did not take the editors' snapshots";
    bool toldDone = false;
    for (const std::string& text : exportBoxes) {
        // A prefix test: a reverse search from position 0 can match only at the start, so
        // "Exported to x" passes and "Not Exported to x" does not.
        if (text.rfind("Exported to ", 0) == 0) {
            toldDone = true;
            continue;
        }
        EXPECT_NE(text.find("skeleton"), std::string::npos) << "the export showed: " << text;
    }
    EXPECT_TRUE(toldDone) << "the export gave no sign it finished";

    // The workspace holds what the export writes.
    const TQ::SkinWorkspace folders = Folders();
    const std::filesystem::path appSkins(folders.GetAppSkinsFolder().ToStdString());
    const std::filesystem::path generated(folders.GetGeneratedCodeFolder().ToStdString());
    // EXPECT lets the loop go on, so one run names every file that is missing. A folder of the
    // same name does not count as a file.
    for (const std::filesystem::path& file :
         {appSkins / "Application.dsc", appSkins / "Application.classes",
          generated / "ControlClassRegistrations.h", generated / "AppControls_pch.h"})
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file << " is missing";
    const std::string descriptorAfter = ReadFile(descriptorFile);
    // A changed text alone could come from any of the edits, so the searches below look for the
    // branch's name and the renamed look's name one by one.
    EXPECT_NE(descriptorAfter, descriptorBefore) << "the descriptor was not written";
    EXPECT_NE(descriptorAfter.find(kNewSkinName), std::string::npos) << "the branch is not in the descriptor";
    EXPECT_NE(descriptorAfter.find(kNewLookName), std::string::npos)
        << "the renamed look is not in the descriptor";

    // The program started again on the workspace: its label in the new colour.
    TQTest::ProgramUnderTest program;
    TQTest::ProgramUnderTest::Options options = TQTest::ProgramOn(workspace->Path());
    options.arguments = {"-SKIN_EDITOR"};
    std::string reason;
    ASSERT_TRUE(program.Start(options, reason)) << reason;
    // Windows of the started process are known by their X window number, and 0 means none came up.
    const unsigned long main = program.WaitForWindow("CordaOnePresetEditorMainWindowClass");
    ASSERT_NE(main, 0u) << program.StandardError();
    // Its application editor goes below the label again.
    const std::optional<TQTest::ProgramUnderTest::Rect> mainPlace = program.WindowRect(main);
    ASSERT_TRUE(mainPlace);
    ASSERT_NE(program.WaitForWindow("TQFrameworkWindow"), 0u) << "no application editor";
    // Every shown window of this class is moved and keeps its x. With the main window at y 50 and
    // the label at 40 with height 20, the new y is 50 + 40 + 20 + 8 = 118. A window without a
    // rectangle is skipped.
    for (const unsigned long window : program.ShownWindows("TQFrameworkWindow"))
        if (const std::optional<TQTest::ProgramUnderTest::Rect> place = program.WindowRect(window))
            TQTest::MoveWindow(window, place->x, mainPlace->y + labelRect.y + labelRect.height + 8,
                               program.Display());
    Screenshot restarted;
    // The label's rectangle was measured in the first run, so it is valid only in a window of the
    // same size; the size is compared before the colour is counted.
    const bool shown = TQTest::PumpUntil(
        [&] {
            return program.Screenshot(main, restarted) && restarted.width == mainWidth &&
                   restarted.height == mainHeight &&
                   CountColour(restarted, labelRect, kNewTextRgb) >= kShownPixels;
        },
        30000);
    restarted.Keep("SkinEditor-RoundTrip-5-Restarted");
    // The wait above already demands both sizes; repeated here, they tell a wrong size from a
    // wrong colour when it fails.
    EXPECT_EQ(restarted.width, mainWidth);
    EXPECT_EQ(restarted.height, mainHeight);
    EXPECT_TRUE(shown) << "the restarted program's label is not in the new colour";
    const std::optional<int> ended = program.Close(main);
    // Compared as an optional, so a program that gave no exit code fails here just like one that
    // ended with an error.
    EXPECT_EQ(ended, std::optional<int>(0)) << program.StandardError();
}

} // namespace RoundTripGuiTests
