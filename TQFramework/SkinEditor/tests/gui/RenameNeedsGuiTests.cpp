// Renames of what the program's code makes or finds by name, on a real X
// display (Xvfb in CI), the program started with "-SKIN_EDITOR" on a copy of
// the developer workspace (one per suite: the program reads the workspace
// once per process): Rename Class of the key sequencer and a rename of the
// child "keySequencer" ask before they change anything and say what the next
// start needs; answered Yes and exported, the next start ends in the start-up
// box naming the skin file, the control and the reason in words. A rebuild
// of the running window that cannot be made keeps the controls it had and
// says why in words, and a control editor of a child follows its running
// control through a rename of its parent. Screenshots:
// test-artifacts/SkinEditor-Renames-*.png.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/SkinEditor/AppChildrenPanel.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/tests/gui/WorkspaceCopySuite.h"
#include "testing/TempFolder.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/gui/ProcessOfItsOwn.h"
#include "testing/gui/ProgramUnderTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Boxes = Platform::MessageBoxes;

namespace RenameNeedsGuiTests {

[[maybe_unused]] const bool kRenamesGraphics = TQTest::InstallGraphicsEnvironment();
[[maybe_unused]] const bool kRenamesNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQ::LAppEditDlg;
using TQ::LControlEditDlg;
using TQ::RCPtr;
using TQ::WString;
using TQTest::ClassPageOf;
using TQTest::EditorDriver;
using TQTest::kClassPage;

constexpr const char* kRenamedClass = "KeySequencerRenamed";

// The running control named name in the main window, or null.
RCPtr<TQ::LControl> MainWindowControl(EditorDriver& driver, const wchar_t* name) {
    const RCPtr<TQ::LControl> root = EditorDriver::FindControl(*driver.MainWindow(), L"");
    return root ? TQTest::FindDescendant(*root, name) : nullptr;
}

// Whether any of texts holds part.
bool AnyHolds(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts)
        joined += "[" + text + "] ";
    return joined;
}

// Rename Class in editor's window: the new name typed and OK; the boxes
// that come meanwhile answered with answer, their texts in boxes.
void RenameClass(EditorDriver& driver, TQ::OSWindow& window, int32_t answer, std::vector<std::string>& boxes,
                 const std::string& newName = kRenamedClass) {
    bool closed = false;
    driver.WhenShown(L"dialogRenameSkin", [&](TQ::LControl&, TQ::OSWindow& dialog) {
        ASSERT_TRUE(EditorDriver::TypeInto(dialog, L"textBoxNewSkinName", newName));
        ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
        closed = TQTest::PumpUntil([&] { return !dialog.IsModal(); }, 5000);
    });
    const auto answering = EditorDriver::AnswerMessageBoxesWhile(answer, &boxes);
    ASSERT_TRUE(EditorDriver::ClickControl(window, std::wstring(kClassPage) + L"/renameClassButton"));
    ASSERT_TRUE(TQTest::PumpUntil([&] { return closed; }, 20000)) << "the rename dialog did not close";
    TQTest::PumpPending();
}

// The child row name chosen in editor's children list, as its user chooses
// it: a row below the list's fold as scrolling to it and clicking would.
void ChooseChildRow(LControlEditDlg& editor, const wchar_t* name, int32_t& row) {
    TQ::LMultiColumnListBox& children = *editor.GetChildrenListPanel()->GetList();
    constexpr uint32_t kNameColumn = TQ::LControlEditStringPropertyPanel::kNameColumn;
    row = children.FindRowByText(WString(name), kNameColumn, true);
    ASSERT_GE(row, 0) << "no child row reads " << WString(name).ToStdString();
    if (!EditorDriver::ClickRow(children, kNameColumn, WString(name)))
        children.SetSelection(row, -1, true);
}

// Children > Edit in editor's window for the row chosen: change run on the
// child dialog, then OK; the boxes that come meanwhile answered with
// answer, their texts in boxes.
void EditChosenChild(EditorDriver& driver, TQ::OSWindow& window, int32_t answer,
                     std::vector<std::string>& boxes,
                     const std::function<void(TQ::OSWindow& dialog)>& change) {
    bool closed = false;
    driver.WhenShown(L"dialogAddEditChildControl", [&](TQ::LControl&, TQ::OSWindow& shown) {
        ASSERT_NO_FATAL_FAILURE(change(shown));
        ASSERT_TRUE(EditorDriver::ClickControl(shown, L"buttonOK"));
        closed = TQTest::PumpUntil([&] { return !shown.IsModal(); }, 5000);
    });
    const auto answering = EditorDriver::AnswerMessageBoxesWhile(answer, &boxes);
    ASSERT_TRUE(
        EditorDriver::ClickControl(window, std::wstring(kClassPage) + L"/panelViewChildren/buttonEditChild"));
    ASSERT_TRUE(TQTest::PumpUntil([&] { return closed; }, 20000)) << "the child dialog did not close";
    TQTest::PumpPending();
}

// Children > row name > Edit in editor's window: the name given a suffix and
// OK; the boxes that come meanwhile answered with answer, their texts in boxes.
void RenameChild(EditorDriver& driver, LControlEditDlg& editor, TQ::OSWindow& window, const wchar_t* name,
                 const std::string& suffix, int32_t answer, std::vector<std::string>& boxes) {
    TQ::LMultiColumnListBox& children = *editor.GetChildrenListPanel()->GetList();
    ASSERT_TRUE(TQTest::PumpUntil(
        [&] {
            return children.FindRowByText(WString(name), TQ::LControlEditStringPropertyPanel::kNameColumn,
                                          true) >= 0;
        },
        10000))
        << "no child row reads " << WString(name).ToStdString();
    int32_t row = -1;
    ASSERT_NO_FATAL_FAILURE(ChooseChildRow(editor, name, row));
    ASSERT_EQ(children.GetSelectedRow(), row);
    ASSERT_NO_FATAL_FAILURE(EditChosenChild(driver, window, answer, boxes, [&](TQ::OSWindow& shown) {
        ASSERT_TRUE(EditorDriver::ClickControl(shown, L"textBoxControlName"));
        TQTest::PressKeys("End");
        EditorDriver::TypeText(suffix);
    }));
}

// Children > row name > Remove in editor's window; the boxes that come
// meanwhile answered with answer, their texts in boxes.
void RemoveChild(LControlEditDlg& editor, TQ::OSWindow& window, const wchar_t* name, int32_t answer,
                 std::vector<std::string>& boxes) {
    int32_t row = -1;
    ASSERT_NO_FATAL_FAILURE(ChooseChildRow(editor, name, row));
    ASSERT_EQ(editor.GetChildrenListPanel()->GetList()->GetSelectedRow(), row);
    const size_t before = boxes.size();
    const auto answering = EditorDriver::AnswerMessageBoxesWhile(answer, &boxes);
    ASSERT_TRUE(EditorDriver::ClickControl(window, std::wstring(kClassPage) +
                                                       L"/panelViewChildren/buttonRemoveChild"));
    ASSERT_TRUE(TQTest::PumpUntil([&] { return boxes.size() > before; }, 20000)) << "nothing asked";
    TQTest::PumpPending();
}

// Children > row name > Edit in editor's window: the class typed over the
// old one and OK; the boxes that come meanwhile answered with answer.
void ChangeChildClass(EditorDriver& driver, LControlEditDlg& editor, TQ::OSWindow& window,
                      const wchar_t* name, const std::string& newClass, int32_t answer,
                      std::vector<std::string>& boxes) {
    int32_t row = -1;
    ASSERT_NO_FATAL_FAILURE(ChooseChildRow(editor, name, row));
    ASSERT_NO_FATAL_FAILURE(EditChosenChild(driver, window, answer, boxes, [&](TQ::OSWindow& shown) {
        ASSERT_TRUE(EditorDriver::ClickControl(shown, L"comboTextBoxControlClassName/textBox"));
        TQTest::PressKeys("ctrl+a");
        EditorDriver::TypeText(newClass);
    }));
}

// The control editor of control opened, its window showing its class page.
void OpenClassPage(EditorDriver& driver, const RCPtr<TQ::LControl>& control, RCPtr<LControlEditDlg>& editor,
                   TQ::OSWindow*& window) {
    editor = LControlEditDlg::OpenForControl(control);
    ASSERT_TRUE(editor);
    window = ClassPageOf(driver, *editor);
    ASSERT_NE(window, nullptr);
}

// The key sequencer's child hintLabel given a class of the same name, which
// has no code, in the key sequencer's editor; the box that asks first
// answered No, its texts in boxes.
void AskToGiveHintLabelAClassWithoutCode(EditorDriver& driver, const RCPtr<TQ::LControl>& keySequencer,
                                         std::vector<std::string>& boxes) {
    RCPtr<LControlEditDlg> editor;
    TQ::OSWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenClassPage(driver, keySequencer, editor, window));
    ASSERT_NO_FATAL_FAILURE(
        ChangeChildClass(driver, *editor, *window, L"hintLabel", "HintNoCode", Boxes::kAnswerNo, boxes));
}

// The program started as a process on workspace, expected to end in its
// start-up box: the box answered, what it said (the program's debug output
// carries the box's text) and how it ended.
struct StartResult {
    std::optional<int> exitCode;
    bool boxShown = false;
    std::string standardError;
};

StartResult StartOn(const std::string& workspace) {
    TQTest::ProgramUnderTest program;
    const TQTest::ProgramUnderTest::Options options = TQTest::ProgramOn(workspace);
    StartResult result;
    std::string reason;
    if (!program.Start(options, reason)) {
        ADD_FAILURE() << reason;
        return result;
    }
    const unsigned long box = program.WaitForWindowTitled("Error", 60000);
    result.boxShown = box != 0;
    if (box != 0) {
        TQTest::Screenshot shot;
        if (program.Screenshot(box, shot))
            shot.Keep("SkinEditor-Renames-StartupBox");
        TQTest::PumpUntil(
            [&] {
                program.PressKeys("Return");
                return !program.WindowRect(box);
            },
            10000);
    }
    result.exitCode = program.Wait(30000);
    result.standardError = program.StandardError();
    return result;
}

// One workspace copy for the suite's tests.
class RenameNeedsGuiTest : public TQTest::WorkspaceCopySuite {
protected:
    static std::filesystem::path Descriptor() {
        return std::filesystem::path(workspace->Path()) / "AppSkins" / "Application.dsc";
    }

    // The program started with "-SKIN_EDITOR" on the suite's workspace;
    // steps run once the application editor shows, given the main window's
    // key sequencer. The boxes of the program's exit are answered with
    // exitAnswer, their texts in exitBoxes; the program must end with 0.
    using Steps = std::function<void(EditorDriver& driver, const RCPtr<TQ::LControl>& keySequencer)>;
    static void RunSkinEditor(const Steps& steps, int32_t exitAnswer = Boxes::kAnswerNo,
                              std::vector<std::string>* exitBoxes = nullptr) {
        EditorDriver driver;
        driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
        std::shared_ptr<void> leaving;
        const int exitCode = driver.Run(
            [&] {
                ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
                const RCPtr<TQ::LControl> keySequencer = MainWindowControl(driver, L"keySequencer");
                ASSERT_TRUE(keySequencer);
                steps(driver, keySequencer);
                leaving = EditorDriver::AnswerMessageBoxesWhile(exitAnswer, exitBoxes);
            },
            {"-SKIN_EDITOR"});
        leaving.reset();
        EXPECT_EQ(exitCode, 0);
    }
};

// Each scenario in a suite of its own: each has its workspace.
class ClassRenameGuiTest : public RenameNeedsGuiTest {};
class UndoneRenameGuiTest : public RenameNeedsGuiTest {};
class ChildRenameGuiTest : public RenameNeedsGuiTest {};
class FailedRebuildGuiTest : public RenameNeedsGuiTest {};
class ParentRenameGuiTest : public RenameNeedsGuiTest {};
class UnexportedRebuildGuiTest : public RenameNeedsGuiTest {};
class RemovalGuiTest : public RenameNeedsGuiTest {};
class ClassChangeGuiTest : public RenameNeedsGuiTest {};

TEST_F(ClassRenameGuiTest, RenamingAClassWithCodeAsksFirstAndTheNextStartSaysTheClassHasNoCode) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    const std::string before = TQ::Testing::ReadText(Descriptor());
    std::vector<std::string> refused, accepted, noCode;
    std::string classAfterNo;
    RunSkinEditor([&](EditorDriver& driver, const RCPtr<TQ::LControl>& keySequencer) {
        ASSERT_NO_FATAL_FAILURE(AskToGiveHintLabelAClassWithoutCode(driver, keySequencer, noCode));
        RCPtr<LControlEditDlg> editor;
        TQ::OSWindow* window = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenClassPage(driver, keySequencer, editor, window));
        ASSERT_NO_FATAL_FAILURE(RenameClass(driver, *window, Boxes::kAnswerNo, refused));
        classAfterNo = editor->GetWorkingDescriptor()->GetClassName().ToStdString();
        ASSERT_NO_FATAL_FAILURE(RenameClass(driver, *window, Boxes::kAnswerYes, accepted));
        const RCPtr<LAppEditDlg> appEditor = LAppEditDlg::GetOpenAppEditor();
        ASSERT_TRUE(TQTest::PumpUntil(
            [&] {
                return editor->GetWorkingDescriptor()->GetClassName().ToStdString() == kRenamedClass &&
                       appEditor && !appEditor->IsDirty();
            },
            30000))
            << "the class rename was not exported";
        driver.KeepScreenshots("SkinEditor-Renames-ClassRenamed");
    });
    ASSERT_FALSE(refused.empty()) << "nothing asked before the rename";
    EXPECT_NE(refused[0].find(kRenamedClass), std::string::npos) << refused[0];
    EXPECT_NE(refused[0].find("no code"), std::string::npos) << refused[0];
    EXPECT_EQ(classAfterNo, "KeySequencer") << "No renamed the class all the same";
    EXPECT_TRUE(AnyHolds(accepted, "Exported to ")) << Joined(accepted);
    ASSERT_NE(TQ::Testing::ReadText(Descriptor()), before) << "Yes did not export the rename";

    const StartResult start = StartOn(workspace->Path());
    EXPECT_TRUE(start.boxShown) << start.standardError;
    EXPECT_EQ(start.exitCode, std::optional<int>(1)) << start.standardError;
    EXPECT_NE(start.standardError.find("Application.dsc"), std::string::npos) << start.standardError;
    EXPECT_NE(start.standardError.find("keySequencer: class KeySequencerRenamed has no code in this program"),
              std::string::npos)
        << start.standardError;
}

TEST_F(ChildRenameGuiTest, RenamingAChildTheCodeFindsByNameAsksFirstAndTheNextStartNamesIt) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    std::vector<std::string> refused, accepted;
    std::wstring nameAfterNo;
    RunSkinEditor([&](EditorDriver& driver, const RCPtr<TQ::LControl>& keySequencer) {
        // The page, not the tab button of its name.
        const RCPtr<TQ::LControl> sequencer = keySequencer->GetParent();
        ASSERT_TRUE(sequencer);
        RCPtr<LControlEditDlg> editor;
        TQ::OSWindow* window = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenClassPage(driver, sequencer, editor, window));
        ASSERT_NO_FATAL_FAILURE(
            RenameChild(driver, *editor, *window, L"keySequencer", "P", Boxes::kAnswerNo, refused));
        nameAfterNo =
            editor->GetWorkingDescriptor()->FindSubControl(WString(L"keySequencer")) ? L"keySequencer" : L"";
        ASSERT_NO_FATAL_FAILURE(
            RenameChild(driver, *editor, *window, L"keySequencer", "P", Boxes::kAnswerYes, accepted));
        ASSERT_TRUE(editor->GetWorkingDescriptor()->FindSubControl(WString(L"keySequencerP")));
        driver.KeepScreenshots("SkinEditor-Renames-ChildRenamed");
        TQTest::ExportAppEdits(accepted);
    });
    ASSERT_FALSE(refused.empty()) << "nothing asked before the rename";
    EXPECT_NE(refused[0].find("keySequencer"), std::string::npos) << refused[0];
    EXPECT_EQ(nameAfterNo, L"keySequencer") << "No renamed the child all the same";

    const StartResult start = StartOn(workspace->Path());
    EXPECT_TRUE(start.boxShown) << start.standardError;
    EXPECT_EQ(start.exitCode, std::optional<int>(1)) << start.standardError;
    EXPECT_NE(start.standardError.find("Application.dsc"), std::string::npos) << start.standardError;
    EXPECT_NE(start.standardError.find("sequencer: the program looks for a child named keySequencer"),
              std::string::npos)
        << start.standardError;
}

TEST_F(FailedRebuildGuiTest, ARebuildThatCannotBeMadeKeepsTheControlsAndSaysWhyInWords) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    std::vector<std::string> boxes;
    size_t childrenBefore = 0, childrenAfter = 0;
    bool keptSequencer = false;
    RunSkinEditor([&](EditorDriver& driver, const RCPtr<TQ::LControl>& keySequencer) {
        {
            RCPtr<LControlEditDlg> editor;
            TQ::OSWindow* window = nullptr;
            ASSERT_NO_FATAL_FAILURE(OpenClassPage(driver, keySequencer, editor, window));
            std::vector<std::string> renaming;
            ASSERT_NO_FATAL_FAILURE(RenameClass(driver, *window, Boxes::kAnswerYes, renaming));
            ASSERT_EQ(editor->GetWorkingDescriptor()->GetClassName().ToStdString(), kRenamedClass);
        }
        const RCPtr<TQ::LControl> sequencer = keySequencer->GetParent();
        ASSERT_TRUE(sequencer);
        childrenBefore = sequencer->GetChildren().GetCount();
        RCPtr<LControlEditDlg> editor;
        TQ::OSWindow* window = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenClassPage(driver, sequencer, editor, window));
        ASSERT_NO_FATAL_FAILURE(
            RenameChild(driver, *editor, *window, L"keySequencer", "P", Boxes::kAnswerYes, boxes));
        childrenAfter = sequencer->GetChildren().GetCount();
        keptSequencer = keySequencer->GetParent().Get() == sequencer.Get() && keySequencer->GetRootWindow();
        // The edit was made in the sequencer's editor: after the box it
        // is in front again, with the focus.
        TQ::OSWindow& main = *driver.MainWindow();
        EXPECT_TRUE(TQTest::PumpUntil(
            [&] { return window->IsActive() && EditorDriver::IsStackedAbove(*window, main); }, 5000))
            << "the sequencer's editor is not in front after the box";
        // The SEQUENCER page shown: its controls are there. The editors
        // cover the main window's tabs; its user brings it in front first.
        ASSERT_TRUE(driver.BringToFront(main)) << "the main window did not come in front";
        EXPECT_TRUE(EditorDriver::ClickControl(main, L"viewDevice/tabControl/buttonHolder/sequencer"));
        EXPECT_TRUE(TQTest::PumpUntil([&] { return keySequencer->IsShowing(); }, 5000))
            << "the SEQUENCER page shows no key sequencer";
        driver.KeepScreenshots("SkinEditor-Renames-RebuildFailed");
    });
    EXPECT_TRUE(AnyHolds(boxes, "class KeySequencerRenamed has no code in this program")) << Joined(boxes);
    EXPECT_FALSE(AnyHolds(boxes, "Runtime Error")) << Joined(boxes);
    EXPECT_EQ(childrenAfter, childrenBefore) << "the page lost controls";
    EXPECT_TRUE(keptSequencer) << "the running key sequencer is gone from its page";
}

TEST_F(ParentRenameGuiTest, AChildsEditorFollowsItsRunningControlThroughItsParentsRename) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    std::wstring infoAfter;
    bool attached = false, inRenamedParent = false;
    RunSkinEditor([&](EditorDriver& driver, const RCPtr<TQ::LControl>& keySequencer) {
        const RCPtr<TQ::LControl> header = TQTest::FindDescendant(*keySequencer, L"headerLabel");
        ASSERT_TRUE(header);
        const RCPtr<LControlEditDlg> headerEditor = LControlEditDlg::OpenForControl(header);
        ASSERT_TRUE(headerEditor);
        ASSERT_NE(driver.WaitForWindow(headerEditor->GetName().ToStdWString()), nullptr);

        RCPtr<LControlEditDlg> editor;
        TQ::OSWindow* window = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenClassPage(driver, keySequencer->GetParent(), editor, window));
        std::vector<std::string> boxes;
        ASSERT_NO_FATAL_FAILURE(
            RenameChild(driver, *editor, *window, L"keySequencer", "P", Boxes::kAnswerYes, boxes));
        ASSERT_TRUE(editor->GetWorkingDescriptor()->FindSubControl(WString(L"keySequencerP")));
        TQTest::PumpPending();
        const RCPtr<TQ::LControl>& running = headerEditor->GetRuntimeControl();
        attached = running && running->GetRootWindow();
        inRenamedParent =
            running && running->GetParent() && running->GetParent()->GetName() == WString(L"keySequencerP");
        const RCPtr<TQ::LControl> info = headerEditor->FindChildByName(WString(L"controlInfoLabel"));
        infoAfter = info ? info->GetText().ToStdWString() : L"";
        driver.KeepScreenshots("SkinEditor-Renames-ParentRenamed");
    });
    EXPECT_TRUE(attached) << "the headerLabel editor lost its running control";
    EXPECT_TRUE(inRenamedParent) << "the headerLabel editor does not edit the control under keySequencerP";
    EXPECT_EQ(infoAfter.find(TQ::LControlEditDlg::kNoRuntimeControl), std::wstring::npos)
        << WString(infoAfter).ToStdString();
}

// A child rename the running window cannot show (its class has no code
// since a rename exported at once) stays an edit like any other: the
// application editor's title shows "(*)", the exit asks whether to export,
// and Yes writes the rename into the workspace.
TEST_F(UnexportedRebuildGuiTest, AnEditKeptAfterAFailedRebuildIsUnexportedAndTheExitWritesIt) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    std::string afterClassRename;
    std::wstring title;
    std::vector<std::string> boxes, atExit;
    RunSkinEditor(
        [&](EditorDriver& driver, const RCPtr<TQ::LControl>& keySequencer) {
            const RCPtr<LAppEditDlg> appEditor = LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor);
            {
                RCPtr<LControlEditDlg> editor;
                TQ::OSWindow* window = nullptr;
                ASSERT_NO_FATAL_FAILURE(OpenClassPage(driver, keySequencer, editor, window));
                std::vector<std::string> renaming;
                ASSERT_NO_FATAL_FAILURE(RenameClass(driver, *window, Boxes::kAnswerYes, renaming));
                ASSERT_TRUE(TQTest::PumpUntil([&] { return !appEditor->IsDirty(); }, 30000))
                    << "the class rename was not exported";
            }
            afterClassRename = TQ::Testing::ReadText(Descriptor());
            RCPtr<LControlEditDlg> editor;
            TQ::OSWindow* window = nullptr;
            ASSERT_NO_FATAL_FAILURE(OpenClassPage(driver, keySequencer->GetParent(), editor, window));
            ASSERT_NO_FATAL_FAILURE(
                RenameChild(driver, *editor, *window, L"keySequencer", "P", Boxes::kAnswerYes, boxes));
            TQTest::PumpPending();
            title = appEditor->GetTitle().ToStdWString();
            driver.KeepScreenshots("SkinEditor-Renames-UnexportedRebuild");
        },
        Boxes::kAnswerYes, &atExit);
    EXPECT_TRUE(AnyHolds(boxes, "class KeySequencerRenamed has no code in this program")) << Joined(boxes);
    EXPECT_TRUE(title.ends_with(L"(*)")) << WString(title).ToStdString();
    EXPECT_TRUE(AnyHolds(atExit, WString(LAppEditDlg::kCloseQuestion).ToStdString())) << Joined(atExit);
    const std::string exported = TQ::Testing::ReadText(Descriptor());
    EXPECT_EQ(afterClassRename.find("\"keySequencerP\""), std::string::npos);
    EXPECT_NE(exported.find("\"keySequencerP\""), std::string::npos) << "the exit's export lost the rename";
}

// Removing a control the program finds by name says what the next start
// needs, in place of the plain question (No keeps it); one the code does
// not find by name is asked about as before.
TEST_F(RemovalGuiTest, RemovingAControlTheCodeFindsAsksWhatTheNextStartNeeds) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    std::vector<std::string> keySequencerBoxes, hintBoxes, mainBoxes, patternBoxes;
    bool keySequencerKept = false, hintKept = false, mainKept = false;
    RunSkinEditor([&](EditorDriver& driver, const RCPtr<TQ::LControl>& keySequencer) {
        const RCPtr<LAppEditDlg> appEditor = LAppEditDlg::GetOpenAppEditor();
        ASSERT_TRUE(appEditor && appEditor->GetChildrenPanel());
        {
            RCPtr<LControlEditDlg> editor;
            TQ::OSWindow* window = nullptr;
            ASSERT_NO_FATAL_FAILURE(OpenClassPage(driver, keySequencer->GetParent(), editor, window));
            ASSERT_NO_FATAL_FAILURE(
                RemoveChild(*editor, *window, L"keySequencer", Boxes::kAnswerNo, keySequencerBoxes));
            keySequencerKept =
                static_cast<bool>(editor->GetWorkingDescriptor()->FindSubControl(WString(L"keySequencer")));
        }
        {
            RCPtr<LControlEditDlg> editor;
            TQ::OSWindow* window = nullptr;
            ASSERT_NO_FATAL_FAILURE(OpenClassPage(driver, keySequencer, editor, window));
            ASSERT_NO_FATAL_FAILURE(RemoveChild(*editor, *window, L"hintLabel", Boxes::kAnswerNo, hintBoxes));
            hintKept =
                static_cast<bool>(editor->GetWorkingDescriptor()->FindSubControl(WString(L"hintLabel")));
            ASSERT_NO_FATAL_FAILURE(
                RemoveChild(*editor, *window, L"keySequencePatternView", Boxes::kAnswerNo, patternBoxes));
        }
        TQ::OSWindow* appWindow = driver.WaitForWindow(L"dialogAppSkinEditor");
        ASSERT_NE(appWindow, nullptr);
        ASSERT_TRUE(driver.BringToFront(*appWindow));
        TQ::LMultiColumnListBox& topLevel = *appEditor->GetChildrenPanel()->GetList();
        ASSERT_TRUE(
            EditorDriver::ClickRow(topLevel, TQ::LAppChildrenPanel::kNameColumn, WString(L"mainControl")));
        {
            const auto answering = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo, &mainBoxes);
            const RCPtr<TQ::LControl> remove =
                appEditor->GetChildrenPanel()->FindChildByName(WString(L"buttonRemoveChild"));
            ASSERT_TRUE(remove && EditorDriver::ClickAt(*remove));
            ASSERT_TRUE(TQTest::PumpUntil([&] { return !mainBoxes.empty(); }, 20000)) << "nothing asked";
        }
        mainKept =
            topLevel.FindRowByText(WString(L"mainControl"), TQ::LAppChildrenPanel::kNameColumn, true) >= 0;
        driver.KeepScreenshots("SkinEditor-Renames-Removals");
    });
    ASSERT_EQ(keySequencerBoxes.size(), 1u) << Joined(keySequencerBoxes);
    EXPECT_NE(keySequencerBoxes[0].find("Removing \"keySequencer\": the program looks for a child named "
                                        "\"keySequencer\""),
              std::string::npos)
        << keySequencerBoxes[0];
    EXPECT_NE(keySequencerBoxes[0].find("Remove all the same?"), std::string::npos) << keySequencerBoxes[0];
    EXPECT_NE(keySequencerBoxes[0].find("ends with a start-up error"), std::string::npos)
        << keySequencerBoxes[0];
    // The key sequencer works without its grid: the start goes on, and the
    // question says so.
    ASSERT_EQ(patternBoxes.size(), 1u) << Joined(patternBoxes);
    EXPECT_NE(patternBoxes[0].find("The program still starts without it"), std::string::npos)
        << patternBoxes[0];
    EXPECT_EQ(patternBoxes[0].find("start-up error"), std::string::npos) << patternBoxes[0];
    EXPECT_TRUE(keySequencerKept) << "No removed keySequencer all the same";
    EXPECT_EQ(hintBoxes, std::vector<std::string>{"Are you sure you want to remove Control: hintLabel"});
    EXPECT_TRUE(hintKept);
    ASSERT_EQ(mainBoxes.size(), 1u) << Joined(mainBoxes);
    EXPECT_NE(mainBoxes[0].find("the program opens the top-level control \"mainControl\" by that name"),
              std::string::npos)
        << mainBoxes[0];
    EXPECT_TRUE(mainKept) << "No removed mainControl all the same";
}

// Giving a child the code needs of one class another class with code asks
// first, saying that the class changes (No keeps it); answered Yes and
// exported, the next start's box says in words what the program needs.
TEST_F(ClassChangeGuiTest, ChangingTheClassOfAChildTheCodeNeedsAsksAndTheNextStartSaysWhy) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    std::vector<std::string> refused, accepted, noCode;
    std::string classAfterNo;
    // The running key sequencer after the change: its own grid kept, none
    // of the drum sequencer's parts (whose header its code never formats).
    bool gridKept = false;
    bool drumParts = true;
    RunSkinEditor([&](EditorDriver& driver, const RCPtr<TQ::LControl>& keySequencer) {
        ASSERT_NO_FATAL_FAILURE(AskToGiveHintLabelAClassWithoutCode(driver, keySequencer, noCode));
        RCPtr<LControlEditDlg> editor;
        TQ::OSWindow* window = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenClassPage(driver, keySequencer->GetParent(), editor, window));
        ASSERT_NO_FATAL_FAILURE(ChangeChildClass(driver, *editor, *window, L"keySequencer", "DrumSequencer",
                                                 Boxes::kAnswerNo, refused));
        const RCPtr<TQ::LControlDescriptor> child =
            editor->GetWorkingDescriptor()->FindSubControl(WString(L"keySequencer"));
        classAfterNo = child ? child->GetClassName().ToStdString() : "<none>";
        ASSERT_NO_FATAL_FAILURE(ChangeChildClass(driver, *editor, *window, L"keySequencer", "DrumSequencer",
                                                 Boxes::kAnswerYes, accepted));
        driver.KeepScreenshots("SkinEditor-Renames-ClassChanged");
        const RCPtr<TQ::LControl> running =
            TQTest::FindDescendant(*EditorDriver::FindControl(*driver.MainWindow(), L""), L"keySequencer");
        ASSERT_TRUE(running) << "the running key sequencer is gone";
        gridKept = static_cast<bool>(running->FindChildByName(WString(L"keySequencePatternView")));
        drumParts = static_cast<bool>(running->FindChildByName(WString(L"drumStepEdit")));
        TQTest::ExportAppEdits(accepted);
    });
    ASSERT_FALSE(noCode.empty()) << "nothing asked before the class change to one without code";
    EXPECT_EQ(noCode[0].rfind("Changing the class of \"hintLabel\" from \"", 0), 0u) << noCode[0];
    EXPECT_NE(noCode[0].find("class HintNoCode has no code in this program"), std::string::npos) << noCode[0];
    ASSERT_FALSE(refused.empty()) << "nothing asked before the class change";
    EXPECT_EQ(
        refused[0].rfind("Changing the class of \"keySequencer\" from \"KeySequencer\" to \"DrumSequencer\": "
                         "the program needs keySequencer to be a KeySequencer",
                         0),
        0u)
        << refused[0];
    EXPECT_EQ(classAfterNo, "KeySequencer") << "No changed the class all the same";
    // Live, the running control cannot become a drum sequencer: it stays as
    // it was, and the editor says so and what the next start does, as the
    // question before did: the start-up error, in the words the start gives.
    std::string told;
    for (const std::string& text : accepted)
        if (text.find("a running control cannot become one of another class") != std::string::npos)
            told = text;
    ASSERT_FALSE(told.empty()) << Joined(accepted);
    EXPECT_EQ(told.find("makes it a DrumSequencer"), std::string::npos) << told;
    const std::string kError = "ends with a start-up error (";
    const size_t from = told.find(kError);
    ASSERT_NE(from, std::string::npos) << told;
    const std::string failure = told.substr(from + kError.size(), told.rfind(')') - from - kError.size());
    EXPECT_NE(refused[0].find(kError + failure + ")"), std::string::npos) << refused[0];
    EXPECT_TRUE(gridKept) << "the running key sequencer lost its grid";
    EXPECT_FALSE(drumParts) << "the key sequencer's code runs over the drum sequencer's parts";

    const StartResult start = StartOn(workspace->Path());
    EXPECT_TRUE(start.boxShown) << start.standardError;
    EXPECT_EQ(start.exitCode, std::optional<int>(1)) << start.standardError;
    EXPECT_NE(start.standardError.find("the program needs keySequencer to be a KeySequencer"),
              std::string::npos)
        << start.standardError;
    EXPECT_NE(start.standardError.find(failure), std::string::npos)
        << "the editor said the start ends with \"" << failure << "\"; it ended with:\n"
        << start.standardError;
    // Not the exception's own text.
    EXPECT_EQ(start.standardError.find("it could not be made ("), std::string::npos) << start.standardError;
}

// A class renamed and named back, each exported at once, leaves the
// workspace as the export before the rename wrote it, byte for byte: no
// skeleton of the class no longer used, and every list in its old order.
TEST_F(UndoneRenameGuiTest, AClassRenamedAndNamedBackExportsTheWorkspaceAsItWas) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    std::map<std::string, std::string> before, renamed, after;
    std::vector<std::string> boxes;
    RunSkinEditor([&](EditorDriver& driver, const RCPtr<TQ::LControl>& keySequencer) {
        const RCPtr<LAppEditDlg> appEditor = LAppEditDlg::GetOpenAppEditor();
        ASSERT_TRUE(appEditor);
        TQTest::ExportAppEdits(boxes);
        before = TQ::Testing::ReadFolder(workspace->Path());
        RCPtr<LControlEditDlg> editor;
        TQ::OSWindow* window = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenClassPage(driver, keySequencer, editor, window));
        for (const std::string& name : {std::string(kRenamedClass), std::string("KeySequencer")}) {
            ASSERT_NO_FATAL_FAILURE(RenameClass(driver, *window, Boxes::kAnswerYes, boxes, name));
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] {
                    return editor->GetWorkingDescriptor()->GetClassName().ToStdString() == name &&
                           !appEditor->IsDirty();
                },
                30000))
                << "the rename to " << name << " was not exported";
            if (renamed.empty())
                renamed = TQ::Testing::ReadFolder(workspace->Path());
        }
        after = TQ::Testing::ReadFolder(workspace->Path());
        driver.KeepScreenshots("SkinEditor-Renames-RenamedBack");
    });
    ASSERT_TRUE(before.count("AppSkins/Application.classes")) << "the first export wrote no registry";
    EXPECT_TRUE(renamed.count("AppSkins/SkeletonSources/KeySequencerRenamed.cpp"))
        << "the rename generated no skeleton";
    EXPECT_EQ(TQ::Testing::DescribeFolderChanges(before, after), "") << Joined(boxes);
}

} // namespace RenameNeedsGuiTests
