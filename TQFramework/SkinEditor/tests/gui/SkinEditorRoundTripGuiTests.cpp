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
#include "TQFramework/SkinEditor/tests/gui/WorkspaceCopySuite.h"
#include "testing/IsolatedChild.h"
#include "testing/TempFolder.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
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

namespace RoundTripGuiTests {

[[maybe_unused]] const bool kRoundTripGraphics = TQTest::InstallGraphicsEnvironment();
[[maybe_unused]] const bool kRoundTripNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQ::LControlEditDlg;
using TQ::RCPtr;
using TQ::WString;
using TQTest::EditorDriver;
using TQTest::Screenshot;

// The label edited, by its path of names below the main control, and the
// colour its text takes: one that nothing of the main window shows.
constexpr const wchar_t* kLabelPath = L"viewDevice/productLabel";
constexpr uint32_t kNewTextRgb = 0xFF00FF;
constexpr const char* kNewTextHex = "FFFF00FF";
// Anti-aliased text: a pixel this close in each channel counts, and the
// label must show a few such pixels (its strokes' cores).
constexpr int32_t kColourTolerance = 48;
constexpr int32_t kShownPixels = 6;
constexpr const char* kNewSkinName = "RoundTrip";
constexpr const char* kNewLookName = "RoundTripLook";
constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;

// After a failed step the program must still end: its editors closed
// unsaved and its question about unsaved edits answered No, by answering.
struct LeaveUnsavedOnFailure {
    std::shared_ptr<void>& answering;
    ~LeaveUnsavedOnFailure() {
        if (::testing::Test::HasFailure()) {
            LControlEditDlg::CloseAllControlEditors(true);
            answering = EditorDriver::AnswerMessageBoxesWhile(kNo);
        }
    }
};

// The page of the control editor and its look panel, by paths of names.
const std::wstring kLookListPage = L"tabControl/pageHolder/looklist";
const std::wstring kSelectorPanel = kLookListPage + L"/panelAddRemoveSelectLook";
const std::wstring kBaseLook = kLookListPage + L"/tabControl/pageHolder/originalLook";
const std::wstring kHexBox =
    kBaseLook +
    L"/panelTextDescriptor/panelEditTextDescriptor/colorSelectorPanelFontPartColorizor/hexPanel/textBox";

struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The pixels of rect in shot within tolerance of rgb in each channel.
int32_t CountColour(const Screenshot& shot, const PixelRect& rect, uint32_t rgb) {
    int32_t count = 0;
    for (int32_t y = std::max(0, rect.y); y < std::min(shot.height, rect.y + rect.height); ++y)
        for (int32_t x = std::max(0, rect.x); x < std::min(shot.width, rect.x + rect.width); ++x)
            count += TQTest::IsCloseColor(shot.At(x, y), rgb, kColourTolerance) ? 1 : 0;
    return count;
}

// Where control is in its window's client area.
PixelRect RectInWindow(const TQ::LControl& control) {
    const TQ::PointT<double> at = control.GetWindowPosition();
    const TQ::RectT<double>& bounds = control.GetBounds();
    return {static_cast<int32_t>(at.x), static_cast<int32_t>(at.y), static_cast<int32_t>(bounds.width),
            static_cast<int32_t>(bounds.height)};
}

// The editor open on control, once it is.
RCPtr<LControlEditDlg> EditorOf(const RCPtr<TQ::LControl>& control) {
    RCPtr<LControlEditDlg> editor;
    TQTest::PumpUntil(
        [&] {
            editor = LControlEditDlg::FindForControl(control);
            return static_cast<bool>(editor);
        },
        10000);
    return editor;
}

// The looklist page of a control editor's window, look 0 chosen and its
// base look's editor shown.
void ShowBaseLookOfLookZero(TQ::OSWindow& window) {
    ASSERT_TRUE(EditorDriver::ClickControl(window, L"tabControl/buttonHolder/looklist"));
    const RCPtr<TQ::LComboBox> selectedLook(dynamic_cast<TQ::LComboBox*>(
        EditorDriver::FindControl(window, kSelectorPanel + L"/comboBoxSelectedLook").Get()));
    ASSERT_TRUE(selectedLook);
    ASSERT_TRUE(EditorDriver::ChooseComboItem(*selectedLook, 0)) << "look 0 was not chosen";
    ASSERT_TRUE(EditorDriver::ClickControl(window, kLookListPage + L"/tabControl/buttonHolder/originalLook"));
}

// Moves window down to top, as its user drags an editor off the label.
void MoveDownTo(TQ::OSWindow& window, int32_t top) {
    TQ::PointT<int32_t> corner;
    window.ClientToScreen(corner, TQ::PointT<int32_t>(0, 0));
    EXPECT_TRUE(EditorDriver::MoveWindowTo(window, corner.x, top)) << "a window did not move";
}

// Empties the text box that has the focus (as many backspaces as it has
// characters, from its end).
void ClearFocusedBox(const TQ::LControl& box) {
    TQTest::PressKeys("End");
    for (int32_t i = box.GetText().GetLength(); i > 0; --i)
        TQTest::PressKeys("BackSpace");
    TQTest::PumpPending();
}

// Runs the main loop until control has stayed at one place in its window
// for a while: a section of the look editors that expands or collapses
// moves what is below it over many frames.
bool WaitUntilSteady(const TQ::LControl& control) {
    using Clock = std::chrono::steady_clock;
    PixelRect last = RectInWindow(control);
    Clock::time_point since = Clock::now();
    return TQTest::PumpUntil(
        [&] {
            const PixelRect now = RectInWindow(control);
            if (now.x != last.x || now.y != last.y || now.width != last.width || now.height != last.height) {
                last = now;
                since = Clock::now();
            }
            return Clock::now() - since >= std::chrono::milliseconds(250);
        },
        10000);
}

// Turns the mouse wheel over the scrolling page at path in window until
// the control at target is wholly inside the page's visible part and stays
// there (at most 60 notches). The wheel turns over the page's right part,
// where no control of the look editors lies that would take the wheel for
// itself.
bool ScrollIntoView(TQ::OSWindow& window, const std::wstring& page, const std::wstring& target) {
    const RCPtr<TQ::LControl> pane = EditorDriver::FindControl(window, page);
    const RCPtr<TQ::LControl> control = EditorDriver::FindControl(window, target);
    if (!pane || !control)
        return false;
    TQ::RectT<int32_t> client;
    window.GetClientRect(client);
    const auto top = [&] { return std::max(0, RectInWindow(*pane).y); };
    const auto bottom = [&] {
        return std::min(client.height, RectInWindow(*pane).y + RectInWindow(*pane).height);
    };
    const auto below = [&] { return RectInWindow(*control).y + RectInWindow(*control).height > bottom(); };
    const auto placed = [&] { return !below() && RectInWindow(*control).y >= top() && control->IsShowing(); };
    const auto inside = [&] { return placed() && WaitUntilSteady(*control) && placed(); };
    for (int32_t notch = 0; notch < 60 && !inside(); ++notch) {
        TQ::PointT<int32_t> at;
        const PixelRect area = RectInWindow(*pane);
        window.ClientToScreen(at, TQ::PointT<int32_t>(area.x + area.width * 3 / 4, (top() + bottom()) / 2));
        TQTest::Click(at.x, at.y, below() ? 5 : 4);
        TQTest::PumpPending();
    }
    return inside();
}

// The number that the look count label shows, or -1.
int32_t ShownLookCount(TQ::OSWindow& window) {
    const RCPtr<TQ::LControl> label = EditorDriver::FindControl(window, kSelectorPanel + L"/labelNumLooks");
    if (!label)
        return -1;
    const std::string text = label->GetText().ToStdString();
    const size_t digit = text.find_first_of("0123456789");
    return digit == std::string::npos ? -1 : std::atoi(text.c_str() + digit);
}

std::string TextOf(TQ::OSWindow& window, const std::wstring& path) {
    const RCPtr<TQ::LControl> control = EditorDriver::FindControl(window, path);
    return control ? control->GetText().ToStdString() : std::string("<missing>");
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opens the editor of the child named name of the control editor's control
// from its children page: the row clicked, "Go to child" chosen from the
// row's context menu. The child's editor, or null.
RCPtr<LControlEditDlg> GoToChild(const EditorDriver& driver, LControlEditDlg& editor,
                                 const RCPtr<TQ::LControl>& child) {
    TQ::OSWindow* window = driver.WaitForWindow(editor.GetName().ToStdWString());
    if (!window || !child)
        return nullptr;
    if (!EditorDriver::ClickControl(*window, L"tabControl/buttonHolder/class"))
        return nullptr;
    const RCPtr<TQ::LMultiColumnListBox>& rows = editor.GetChildrenListPanel()->GetList();
    const int32_t row = rows->FindRowByText(child->GetName(), 1, true);
    const RCPtr<TQ::LListBoxItem> item =
        row < 0 ? RCPtr<TQ::LListBoxItem>()
                : EditorDriver::RowOf(*rows->GetColumn(1), static_cast<uint32_t>(row));
    EXPECT_TRUE(item) << child->GetName().ToStdString() << " is no row of the children page";
    if (!item || !EditorDriver::ClickAt(*item) ||
        !EditorDriver::ChooseContextMenuEntry(*item, L"NID_MENU_GOTO_CHILD"))
        return nullptr;
    return EditorOf(child);
}

class SkinEditorRoundTripGuiTest : public TQTest::WorkspaceCopySuite {
protected:
    // The folders of the suite's workspace.
    static TQ::SkinWorkspace Folders() { return TQ::SkinWorkspace{WString(workspace->Path())}; }
    // The application's descriptor in the suite's workspace.
    static std::filesystem::path DescriptorFile() {
        return std::filesystem::path(Folders().GetAppSkinsFolder().ToStdString()) / "Application.dsc";
    }
};

TEST_F(SkinEditorRoundTripGuiTest, ALabelsColourEditedLiveIsExportedAndShownAfterTheProgramStartsAgain) {
    const std::filesystem::path descriptorFile = DescriptorFile();
    ASSERT_TRUE(std::filesystem::exists(descriptorFile));
    const std::string descriptorBefore = ReadFile(descriptorFile);

    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    PixelRect labelRect;
    int32_t mainWidth = 0;
    int32_t mainHeight = 0;
    std::vector<std::string> exportBoxes;
    bool exported = false;
    std::shared_ptr<void> leaveUnsaved;
    const int exitCode = driver.Run(
        [&] {
            const LeaveUnsavedOnFailure onFailure{leaveUnsaved};
            TQ::OSWindow* appWindow = driver.WaitForWindow(L"dialogAppSkinEditor");
            ASSERT_NE(appWindow, nullptr) << "-SKIN_EDITOR opened no application editor";
            const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor && appEditor->GetChildrenPanel());
            TQ::OSWindow& main = *driver.MainWindow();
            const RCPtr<TQ::LControl> mainControl = EditorDriver::FindControl(main, L"");
            const RCPtr<TQ::LControl> label = EditorDriver::FindControl(main, kLabelPath);
            ASSERT_TRUE(mainControl && label) << "the main window has no label at the path";
            labelRect = RectInWindow(*label);
            TQ::RectT<int32_t> client;
            main.GetClientRect(client);
            mainWidth = client.width;
            mainHeight = client.height;
            // The editors' windows open over the main window; each goes
            // below the label.
            TQ::PointT<int32_t> labelBottom;
            main.ClientToScreen(labelBottom, TQ::PointT<int32_t>(0, labelRect.y + labelRect.height));
            const int32_t below = labelBottom.y + 8;
            MoveDownTo(*appWindow, below);

            // The main control's editor: its row on the top-level controls
            // page, then "Edit Running Control" from the row's context menu.
            TQ::LMultiColumnListBox& topLevel = *appEditor->GetChildrenPanel()->GetList();
            const WString mainName = mainControl->GetName();
            ASSERT_TRUE(EditorDriver::ClickRow(topLevel, TQ::LAppChildrenPanel::kNameColumn, mainName));
            const int32_t mainRow =
                topLevel.FindRowByText(mainName, TQ::LAppChildrenPanel::kNameColumn, true);
            const RCPtr<TQ::LListBoxItem> mainItem = EditorDriver::RowOf(
                *topLevel.GetColumn(TQ::LAppChildrenPanel::kNameColumn), static_cast<uint32_t>(mainRow));
            ASSERT_TRUE(mainItem);
            ASSERT_TRUE(EditorDriver::ChooseContextMenuEntry(*mainItem, L"NID_MENU_GOTO_CONTROL"));
            RCPtr<LControlEditDlg> editor = EditorOf(mainControl);
            ASSERT_TRUE(editor) << "no control editor of the main control";
            ASSERT_NE(driver.WaitForWindow(editor->GetName().ToStdWString()), nullptr);
            MoveDownTo(*driver.WaitForWindow(editor->GetName().ToStdWString()), below);
            // Down the children pages to the label; each editor on the way
            // is closed once its child's is open (open, every one of them
            // would reload on each edit of the label).
            std::wstring walked;
            for (const std::wstring& step : {std::wstring(L"viewDevice"), std::wstring(L"productLabel")}) {
                walked += (walked.empty() ? L"" : L"/") + step;
                const RCPtr<LControlEditDlg> parent = editor;
                const RCPtr<TQ::LControl> parentControl = parent->GetRuntimeControl();
                editor = GoToChild(driver, *parent, EditorDriver::FindControl(main, walked));
                ASSERT_TRUE(editor) << "no editor of " << WString(walked).ToStdString();
                ASSERT_NE(driver.WaitForWindow(editor->GetName().ToStdWString()), nullptr);
                MoveDownTo(*driver.WaitForWindow(editor->GetName().ToStdWString()), below);
                TQ::OSWindow* parentWindow = driver.FindWindow(parent->GetName().ToStdWString());
                ASSERT_NE(parentWindow, nullptr);
                EditorDriver::RequestClose(*parentWindow);
                ASSERT_TRUE(
                    TQTest::PumpUntil([&] { return !LControlEditDlg::FindForControl(parentControl); }, 10000))
                    << "the editor of " << parent->GetName().ToStdString() << " did not close";
            }
            ASSERT_EQ(editor->GetRuntimeControl().Get(), label.Get());
            TQ::OSWindow* window = driver.WaitForWindow(editor->GetName().ToStdWString());
            ASSERT_NE(window, nullptr);

            // 1. Look 0 on the looklist page; the base look's text colour.
            Screenshot before;
            ASSERT_TRUE(TQTest::TakeScreenshot(main.GetHost()->GetNativeWindow(), before));
            before.Keep("SkinEditor-RoundTrip-0-MainWindow");
            EXPECT_LT(CountColour(before, labelRect, kNewTextRgb), kShownPixels)
                << "the colour shows already";
            ASSERT_NO_FATAL_FAILURE(ShowBaseLookOfLookZero(*window));
            EditorDriver::KeepScreenshot(*window, "SkinEditor-RoundTrip-1-LookPage");
            ASSERT_TRUE(ScrollIntoView(*window, kLookListPage, kHexBox))
                << "the colour's hex box cannot be reached";
            const RCPtr<TQ::LControl> hex = EditorDriver::FindControl(*window, kHexBox);
            ASSERT_TRUE(EditorDriver::ClickControl(*window, kHexBox));
            ClearFocusedBox(*hex);
            EditorDriver::TypeText(kNewTextHex);
            TQTest::PressKeys("Return");
            Screenshot after;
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
            ASSERT_GT(looks, 0) << TextOf(*window, kSelectorPanel + L"/labelNumLooks");
            bool listShown = false;
            driver.WhenShown(L"dialogEditLookList", [&](TQ::LControl&, TQ::OSWindow& dialog) {
                listShown = true;
                const auto* table = dynamic_cast<TQ::LMultiColumnListBox*>(
                    EditorDriver::FindControl(dialog, L"multiColumnListBoxLooksLookNames").Get());
                ASSERT_NE(table, nullptr);
                const uint32_t rows = table->GetRowCount();
                EXPECT_EQ(rows, static_cast<uint32_t>(looks));
                ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonAddLook"));
                EXPECT_TRUE(TQTest::PumpUntil([&] { return table->GetRowCount() == rows + 1; }, 5000));
                EditorDriver::KeepScreenshot(dialog, "SkinEditor-RoundTrip-2-LookListDialog");
                ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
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
            const int32_t onText = RectInWindow(*lookNameText).x - RectInWindow(*lookName).x + 8;
            ASSERT_TRUE(EditorDriver::ChooseContextMenuEntry(*lookName, L"NID_RENAME_COMPONENT", onText,
                                                             RectInWindow(*lookName).height / 2));
            ASSERT_TRUE(TQTest::PumpUntil([&] { return lookRenameShown; }, 20000));
            EXPECT_TRUE(
                TQTest::PumpUntil([&] { return lookName->GetText().ToStdString() == kNewLookName; }, 10000))
                << "the look name box shows " << lookName->GetText().ToStdString() << " (was " << oldLook
                << ")";
            EXPECT_TRUE(TQ::LLookDescriptorBase::Find(WString(kNewLookName), false))
                << "no look of the new name";
            EditorDriver::KeepScreenshot(*window, "SkinEditor-RoundTrip-4-LookRenamed");

            // 5. Export from the File menu; a question about edited
            // skeletons is answered Yes, and the box that says where the
            // export wrote (the program has no status bar) is answered;
            // any other box is a failure.
            ASSERT_TRUE(editor->IsUnsaved());
            {
                const auto answering = EditorDriver::AnswerMessageBoxesWhile(kYes, &exportBoxes);
                ASSERT_TRUE(
                    EditorDriver::ChooseMenuEntry(*window, L"mainMenu/File", L"NID_MENU_FILE_EXPORT"));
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
    for (const std::filesystem::path& file :
         {appSkins / "Application.dsc", appSkins / "Application.classes",
          generated / "ControlClassRegistrations.h", generated / "AppControls_pch.h"})
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file << " is missing";
    const std::string descriptorAfter = ReadFile(descriptorFile);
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
    const unsigned long main = program.WaitForWindow("CordaOnePresetEditorMainWindowClass");
    ASSERT_NE(main, 0u) << program.StandardError();
    // Its application editor goes below the label again.
    const std::optional<TQTest::ProgramUnderTest::Rect> mainPlace = program.WindowRect(main);
    ASSERT_TRUE(mainPlace);
    ASSERT_NE(program.WaitForWindow("TQFrameworkWindow"), 0u) << "no application editor";
    for (const unsigned long window : program.ShownWindows("TQFrameworkWindow"))
        if (const std::optional<TQTest::ProgramUnderTest::Rect> place = program.WindowRect(window))
            TQTest::MoveWindow(window, place->x, mainPlace->y + labelRect.y + labelRect.height + 8,
                               program.Display());
    Screenshot restarted;
    const bool shown = TQTest::PumpUntil(
        [&] {
            return program.Screenshot(main, restarted) && restarted.width == mainWidth &&
                   restarted.height == mainHeight &&
                   CountColour(restarted, labelRect, kNewTextRgb) >= kShownPixels;
        },
        30000);
    restarted.Keep("SkinEditor-RoundTrip-5-Restarted");
    EXPECT_EQ(restarted.width, mainWidth);
    EXPECT_EQ(restarted.height, mainHeight);
    EXPECT_TRUE(shown) << "the restarted program's label is not in the new colour";
    const std::optional<int> ended = program.Close(main);
    EXPECT_EQ(ended, std::optional<int>(0)) << program.StandardError();
}

// The base look of a control's look 0, or null.
const TQ::LLookDescriptorBase* LookZeroOf(const TQ::LControl& control) {
    const RCPtr<TQ::LLook> look = control.GetLookCount() > 0 ? control.GetLook(0) : nullptr;
    return look && look->GetDescriptor() ? look->GetDescriptor()->GetBase().Get() : nullptr;
}

// The window of a new editor of control, its look 0's base look shown.
TQ::OSWindow* OpenLookZeroOf(EditorDriver& driver, const RCPtr<TQ::LControl>& control) {
    const RCPtr<LControlEditDlg> editor = LControlEditDlg::OpenForControl(control);
    TQ::OSWindow* window = editor ? driver.WaitForWindow(editor->GetName().ToStdWString()) : nullptr;
    EXPECT_NE(window, nullptr) << "no control editor showed";
    if (window != nullptr)
        ShowBaseLookOfLookZero(*window);
    return ::testing::Test::HasFatalFailure() ? nullptr : window;
}

// Types hex into the base look's colour box in window as its user does
// (the box emptied first, then Return); the box's text before in was.
void TypeTextColour(TQ::OSWindow& window, const std::string& hex, std::string* was = nullptr) {
    ASSERT_TRUE(ScrollIntoView(window, kLookListPage, kHexBox)) << "the colour's hex box cannot be reached";
    const RCPtr<TQ::LControl> box = EditorDriver::FindControl(window, kHexBox);
    ASSERT_TRUE(box);
    if (was != nullptr)
        *was = box->GetText().ToStdString();
    ASSERT_TRUE(EditorDriver::ClickControl(window, kHexBox));
    ClearFocusedBox(*box);
    EditorDriver::TypeText(hex);
    TQTest::PressKeys("Return");
}

// Types hex into control's look 0 in a new editor of it, until control
// shows a look of those values, and exports; the hex box's text before in
// was.
void TypeColourAndExport(EditorDriver& driver, const RCPtr<TQ::LControl>& control, const std::string& hex,
                         std::string* was, std::vector<std::string>& exportBoxes) {
    const TQ::LLookDescriptorBase* shown = LookZeroOf(*control);
    TQ::OSWindow* window = OpenLookZeroOf(driver, control);
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeTextColour(*window, hex, was));
    ASSERT_TRUE(TQTest::PumpUntil([&] { return LookZeroOf(*control) != shown; }, 15000))
        << control->GetName().ToStdString() << " did not take " << hex;
    TQTest::ExportAppEdits(exportBoxes);
    ASSERT_TRUE(LControlEditDlg::CloseAllControlEditors());
    TQTest::PumpPending();
}

// The key sequencer's hint label in the main window, once it shows.
RCPtr<TQ::LControl> HintLabel(EditorDriver& driver) {
    if (driver.WaitForWindow(L"dialogAppSkinEditor") == nullptr)
        return nullptr;
    const RCPtr<TQ::LControl> root = EditorDriver::FindControl(*driver.MainWindow(), L"");
    const RCPtr<TQ::LControl> keySequencer = root ? TQTest::FindDescendant(*root, L"keySequencer") : nullptr;
    return keySequencer ? TQTest::FindDescendant(*keySequencer, L"hintLabel") : nullptr;
}

// The text colour the shared look is given ("FF40FF40").
constexpr uint32_t kSharedTextRgb = 0x40FF40;

// An edit of a skin's look in one control's editor (the key sequencer's
// hint label, on the Look tab) is the skin's: the Look tab says how many
// controls share it, every running control of the skin shows the edit at
// once, and the export writes the look the window shows.
// The program reads its workspace once per process: each scenario on a
// workspace of its own is a suite of its own (one process each).
class SharedLookGuiTest : public SkinEditorRoundTripGuiTest {};
class AddedSkinGuiTest : public SkinEditorRoundTripGuiTest {};
class UndoneLookGuiTest : public SkinEditorRoundTripGuiTest {};
class CopiedSkinGuiTest : public SkinEditorRoundTripGuiTest {};

// Skins > Add with the selected skin copied, the new skin named name.
void AddSkin(EditorDriver& driver, TQ::LAppEditDlg& appEditor, const char* name) {
    bool added = false;
    driver.WhenShown(L"dialogAddEditSkin", [&](TQ::LControl&, TQ::OSWindow& dialog) {
        ASSERT_TRUE(EditorDriver::TypeInto(dialog, L"textBoxSkinName", name));
        ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
        added = TQTest::PumpUntil([&] { return !dialog.IsModal(); }, 5000);
    });
    const RCPtr<TQ::LControl> add = appEditor.GetSkinsPanel()->FindChildByName(WString(L"buttonAddSkin"));
    ASSERT_TRUE(add && EditorDriver::ClickAt(*add));
    ASSERT_TRUE(TQTest::PumpUntil([&] { return added; }, 20000)) << "the skin was not added";
}

TEST_F(SharedLookGuiTest, ASkinsLookEditedInOneControlShowsOnEveryControlOfTheSkin) {
    const std::filesystem::path descriptorFile = DescriptorFile();
    const std::string descriptorBefore = ReadFile(descriptorFile);

    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    size_t sharers = 0;
    size_t shownOnScreen = 0;
    std::string header;
    std::vector<std::string> notShowing;
    std::string editedLook;
    std::vector<std::string> exportBoxes;
    std::shared_ptr<void> leaveUnsaved;
    const int exitCode = driver.Run(
        [&] {
            const LeaveUnsavedOnFailure onFailure{leaveUnsaved};
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            const RCPtr<TQ::LControl> root = EditorDriver::FindControl(*driver.MainWindow(), L"");
            ASSERT_TRUE(root);
            const RCPtr<TQ::LControl> keySequencer = TQTest::FindDescendant(*root, L"keySequencer");
            ASSERT_TRUE(keySequencer);
            const RCPtr<TQ::LControl> hint = TQTest::FindDescendant(*keySequencer, L"hintLabel");
            ASSERT_TRUE(hint && hint->GetDescriptor() && hint->GetDescriptor()->GetSkinDescriptor());
            const TQ::LSkinIdentifier* skin =
                hint->GetDescriptor()->GetSkinDescriptor()->GetSkinIdentifier().Get();
            // The other running controls of the hint's skin.
            std::vector<RCPtr<TQ::LControl>> others;
            TQ::RCPtrArray<TQ::LControl> all;
            root->GetDescendants(all);
            for (uint32_t i = 0; i < all.GetCount(); ++i) {
                const RCPtr<TQ::LControl>& control = *all.GetAt(i);
                const TQ::LSkinDescriptor* its =
                    control->GetDescriptor() ? control->GetDescriptor()->GetSkinDescriptor().Get() : nullptr;
                if (control.Get() != hint.Get() && its != nullptr && its->GetSkinIdentifier().Get() == skin)
                    others.push_back(control);
            }
            sharers = others.size() + 1;
            ASSERT_GT(others.size(), 0u) << "no other control shares the hint's skin";
            const TQ::LLookDescriptorBase* lookBefore = LookZeroOf(*hint);

            TQ::OSWindow* window = OpenLookZeroOf(driver, hint);
            ASSERT_NE(window, nullptr);
            header = TextOf(*window, kSelectorPanel + L"/labelEditLookListHeader");
            ASSERT_NO_FATAL_FAILURE(TypeTextColour(*window, "FF40FF40")); // kSharedTextRgb
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] { return LookZeroOf(*hint) != nullptr && LookZeroOf(*hint) != lookBefore; }, 15000))
                << "the hint did not take the edit";
            const TQ::LLookDescriptorBase* edited = LookZeroOf(*hint);
            editedLook = edited->GetName().ToStdString();
            TQTest::PumpPending();
            for (const RCPtr<TQ::LControl>& other : others)
                if (LookZeroOf(*other) != edited)
                    notShowing.push_back(other->GetName().ToStdString());
            driver.KeepScreenshots("SkinEditor-SharedLook-Edited");
            // On the screen: the SEQUENCER page, where the skin's labels
            // show their texts, in the new colour every one.
            TQ::OSWindow& main = *driver.MainWindow();
            ASSERT_TRUE(driver.BringToFront(main)) << "the main window did not come in front";
            ASSERT_TRUE(EditorDriver::ClickControl(main, L"viewDevice/tabControl/buttonHolder/sequencer"));
            ASSERT_TRUE(TQTest::PumpUntil([&] { return hint->IsShowing(); }, 5000));
            std::vector<RCPtr<TQ::LControl>> shown;
            for (const RCPtr<TQ::LControl>& control : others)
                if (control->IsShowing() && !control->GetText().IsEmpty())
                    shown.push_back(control);
            Screenshot screen;
            const bool green = TQTest::PumpUntil(
                [&] {
                    if (!TQTest::TakeScreenshot(main.GetHost()->GetNativeWindow(), screen))
                        return false;
                    for (const RCPtr<TQ::LControl>& control : shown)
                        if (CountColour(screen, RectInWindow(*control), kSharedTextRgb) < kShownPixels)
                            return false;
                    return true;
                },
                10000);
            screen.Keep("SkinEditor-SharedLook-SequencerPage");
            shownOnScreen = shown.size();
            EXPECT_TRUE(green) << "not every label of the skin on the SEQUENCER page is in the new colour";
            TQTest::ExportAppEdits(exportBoxes);
            leaveUnsaved = EditorDriver::AnswerMessageBoxesWhile(kNo);
        },
        {"-SKIN_EDITOR"});
    leaveUnsaved.reset();
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(header.find(std::to_string(sharers)), std::string::npos)
        << "the Look tab does not say that " << sharers << " controls share the skin: " << header;
    EXPECT_GT(shownOnScreen, 0u) << "no other label of the skin shows on the SEQUENCER page";
    EXPECT_TRUE(notShowing.empty()) << notShowing.size() << " of the skin's controls do not show the edit, "
                                    << (notShowing.empty() ? "" : notShowing[0]) << " among them";
    // The export writes the look the window shows, which the workspace did not hold.
    ASSERT_FALSE(editedLook.empty());
    EXPECT_EQ(descriptorBefore.find("\"" + editedLook + "\""), std::string::npos);
    EXPECT_NE(ReadFile(descriptorFile).find("\"" + editedLook + "\""), std::string::npos)
        << "the export did not write the look " << editedLook;
}

// A skin added to the workspace's two and exported leaves the next start
// at standard density on the standard skin: its main window is as wide as
// before, not the high-density skin's double.
TEST_F(AddedSkinGuiTest, ASkinAddedAndExportedLeavesTheNextStartOnTheSkinOfItsDensity) {
    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    int32_t mainWidth = 0;
    size_t skinsAfter = 0;
    std::vector<std::string> exportBoxes;
    std::shared_ptr<void> leaveUnsaved;
    const int exitCode = driver.Run(
        [&] {
            TQ::OSWindow* appWindow = driver.WaitForWindow(L"dialogAppSkinEditor");
            ASSERT_NE(appWindow, nullptr);
            const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor && appEditor->GetSkinsPanel());
            TQ::RectT<int32_t> client;
            driver.MainWindow()->GetClientRect(client);
            mainWidth = client.width;
            ASSERT_NO_FATAL_FAILURE(AddSkin(driver, *appEditor, "CO1_Extra"));
            skinsAfter = appEditor->GetEditedDescriptor()->GetSkins().GetCount();
            TQTest::ExportAppEdits(exportBoxes);
            leaveUnsaved = EditorDriver::AnswerMessageBoxesWhile(kNo);
        },
        {"-SKIN_EDITOR"});
    leaveUnsaved.reset();
    EXPECT_EQ(exitCode, 0);
    ASSERT_GE(skinsAfter, 3u);
    ASSERT_GT(mainWidth, 0);

    TQTest::ProgramUnderTest program;
    TQTest::ProgramUnderTest::Options options = TQTest::ProgramOn(workspace->Path());
    options.environment.push_back({"CORDA_DPI", "96"});
    std::string reason;
    ASSERT_TRUE(program.Start(options, reason)) << reason;
    const unsigned long main = program.WaitForWindow("CordaOnePresetEditorMainWindowClass");
    ASSERT_NE(main, 0u) << program.StandardError();
    Screenshot shot;
    const bool standard =
        TQTest::PumpUntil([&] { return program.Screenshot(main, shot) && shot.width == mainWidth; }, 30000);
    shot.Keep("SkinEditor-AddedSkin-Restarted");
    EXPECT_TRUE(standard) << "the next start's main window is " << shot.width << " wide, not " << mainWidth;
    EXPECT_EQ(program.Close(main), std::optional<int>(0)) << program.StandardError();
}

using Json = nlohmann::json;

// Every file below folder by its relative path, with its bytes.
std::map<std::string, std::string> ReadFiles(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    return files;
}

// What the application skin named skin of a descriptor document shows: its
// own record and every control definition it reaches, each with the looks
// of its look list, one per line in name order. Equal texts: the skin is
// as it was, down to its looks.
// The array of document at key (an empty one without).
const Json& ArrayAt(const Json& document, const char* key) {
    static const Json kNone = Json::array();
    const auto found = document.find(key);
    return found != document.end() && found->is_array() ? *found : kNone;
}

std::string SkinAsWritten(const Json& document, const std::string& skin) {
    std::map<std::string, const Json*> definitions;
    for (const Json& control : ArrayAt(document, "controls"))
        definitions[control.value("class", "") + "|" + control.value("skin", "")] = &control;
    std::map<std::string, const Json*> looks;
    for (const Json& look : ArrayAt(document, "looks"))
        looks[look.value("name", "")] = &look;
    std::map<std::string, std::string> reached;
    std::vector<const Json*> pending;
    std::ostringstream out;
    for (const Json& each : ArrayAt(document, "skins"))
        if (each.value("name", "") == skin) {
            out << each.dump() << "\n";
            pending.push_back(&each);
        }
    while (!pending.empty()) {
        const Json* record = pending.back();
        pending.pop_back();
        for (const Json& child : ArrayAt(*record, "subControls")) {
            const std::string key = child.value("class", "") + "|" + child.value("skin", "");
            if (reached.count(key) != 0)
                continue;
            const auto found = definitions.find(key);
            reached[key] = found == definitions.end() ? std::string("<missing>") : found->second->dump();
            if (found == definitions.end())
                continue;
            for (const Json& name : ArrayAt(*found->second, "lookList"))
                if (name.is_string() && looks.count(name.get<std::string>()) != 0)
                    reached[key] += "\n  " + looks[name.get<std::string>()]->dump();
            pending.push_back(found->second);
        }
    }
    for (const auto& [key, text] : reached)
        out << key << ": " << text << "\n";
    return out.str();
}

// The first line in which two texts differ, as "<a line> / <b line>".
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::string x, y;
    while (std::getline(left, x) && std::getline(right, y))
        if (x != y)
            return x.substr(0, 300) + "\n  now: " + y.substr(0, 300);
    return "one text is longer";
}

// The application skins a descriptor document names.
std::vector<std::string> SkinNames(const Json& document) {
    std::vector<std::string> names;
    for (const Json& each : ArrayAt(document, "skins"))
        names.push_back(each.value("name", ""));
    return names;
}

// A look edited in a skin made by Add Skin is that skin's alone: the running
// skin it was copied from keeps its look, the Look tab counts only the new
// skin's controls, and the export changes nothing of the other skins (their
// controls, definitions and looks as written before) nor any other file.
TEST_F(CopiedSkinGuiTest, ALookEditedInACopiedSkinLeavesEveryOtherSkinAsItWas) {
    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    std::map<std::string, std::string> filesBefore;
    size_t sharers = 0;
    std::string header;
    bool runningKept = false;
    bool edited = false;
    std::vector<std::string> exportBoxes;
    std::shared_ptr<void> leaveUnsaved;
    const int exitCode = driver.Run(
        [&] {
            const LeaveUnsavedOnFailure onFailure{leaveUnsaved};
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor && appEditor->GetSkinsPanel());
            const RCPtr<TQ::LControl> root = EditorDriver::FindControl(*driver.MainWindow(), L"");
            const RCPtr<TQ::LControl> label = EditorDriver::FindControl(*driver.MainWindow(), kLabelPath);
            ASSERT_TRUE(root && label && label->GetDescriptor() &&
                        label->GetDescriptor()->GetSkinDescriptor());
            const TQ::LLookDescriptorBase* runningLook = LookZeroOf(*label);
            // The controls of the label's skin in the running skin, running
            // or not: as many share the copy's.
            const TQ::LSkinIdentifier* skin =
                label->GetDescriptor()->GetSkinDescriptor()->GetSkinIdentifier().Get();
            const std::function<void(const TQ::LControlDescriptor&)> count =
                [&](const TQ::LControlDescriptor& descriptor) {
                    const TQ::LSkinDescriptor* its = descriptor.GetSkinDescriptor().Get();
                    sharers += its != nullptr && its->GetSkinIdentifier().Get() == skin ? 1 : 0;
                    if (its != nullptr)
                        for (const RCPtr<TQ::LControlDescriptor>& child : *its->GetSubControls())
                            count(*child);
                };
            const RCPtr<TQ::LAppSkin> running = root->GetDescriptor()->FindAppSkin();
            ASSERT_TRUE(running);
            for (const RCPtr<TQ::LControlDescriptor>& top : running->GetControls())
                count(*top);

            ASSERT_NO_FATAL_FAILURE(AddSkin(driver, *appEditor, "CO1_Extra"));
            TQTest::ExportAppEdits(exportBoxes);
            filesBefore = ReadFiles(workspace->Path());

            // The copy chosen in the skins list; Go To > mainControl, then
            // its children down to the label.
            ASSERT_TRUE(EditorDriver::ClickRow(*appEditor->GetSkinsPanel()->GetList(),
                                               TQ::LAppSkinsPanel::kNameColumn, WString(L"CO1_Extra")));
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] {
                    return appEditor->GetSkinsPanel()->GetSelectedSkinName().name == WString(L"CO1_Extra");
                },
                5000));
            RCPtr<LControlEditDlg> editor = appEditor->OpenControlEditor(root->GetName(), false);
            for (const wchar_t* child : {L"viewDevice", L"productLabel"})
                editor = editor ? editor->OpenChildByName(WString(child)) : nullptr;
            ASSERT_TRUE(editor && editor->GetWorkingDescriptor());
            ASSERT_EQ(editor->GetRuntimeControl().Get(), nullptr) << "the copy is not the running skin";
            TQ::OSWindow* window = driver.WaitForWindow(editor->GetName().ToStdWString());
            ASSERT_NE(window, nullptr);
            ASSERT_NO_FATAL_FAILURE(ShowBaseLookOfLookZero(*window));
            header = TextOf(*window, kSelectorPanel + L"/labelEditLookListHeader");
            const RCPtr<TQ::LControlDescriptor> model =
                TQ::LControlDescriptor::FindInOwner(*editor->GetWorkingDescriptor());
            ASSERT_TRUE(model && model->GetSkinDescriptor() && model->GetSkinDescriptor()->GetLookList());
            const auto modelLook = [&] {
                const TQ::LLookDescriptor* look = model->GetSkinDescriptor()->GetLookList()->GetAt(0)->Get();
                return look != nullptr ? look->GetBase().Get() : nullptr;
            };
            const TQ::LLookDescriptorBase* copiedLook = modelLook();
            ASSERT_TRUE(ScrollIntoView(*window, kLookListPage, kHexBox))
                << "the colour's hex box cannot be reached";
            const RCPtr<TQ::LControl> hex = EditorDriver::FindControl(*window, kHexBox);
            ASSERT_TRUE(EditorDriver::ClickControl(*window, kHexBox));
            ClearFocusedBox(*hex);
            EditorDriver::TypeText("FFFF4040");
            TQTest::PressKeys("Return");
            edited = TQTest::PumpUntil([&] { return modelLook() != copiedLook; }, 15000);
            TQTest::PumpPending();
            runningKept = LookZeroOf(*label) == runningLook;
            driver.KeepScreenshots("SkinEditor-CopiedSkin-Edited");
            TQTest::ExportAppEdits(exportBoxes);
            LControlEditDlg::CloseAllControlEditors(true);
            leaveUnsaved = EditorDriver::AnswerMessageBoxesWhile(kNo);
        },
        {"-SKIN_EDITOR"});
    leaveUnsaved.reset();
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(edited) << "the copy's label did not take the colour";
    EXPECT_TRUE(runningKept) << "the edit of the copy changed the running skin's label";
    EXPECT_NE(header.find("controls sharing it: " + std::to_string(sharers) + ")"), std::string::npos)
        << "the Look tab does not count the copy's " << sharers << " controls alone: " << header;

    const std::map<std::string, std::string> filesAfter = ReadFiles(workspace->Path());
    const std::string descriptorName =
        std::filesystem::relative(DescriptorFile(), std::filesystem::path(workspace->Path())).string();
    ASSERT_EQ(filesBefore.count(descriptorName), 1u);
    for (const auto& [name, bytes] : filesBefore) {
        const auto after = filesAfter.find(name);
        EXPECT_TRUE(after != filesAfter.end()) << name << " is gone";
        if (after != filesAfter.end() && name != descriptorName)
            EXPECT_TRUE(after->second == bytes) << name << " changed";
    }
    for (const auto& [name, bytes] : filesAfter)
        EXPECT_EQ(filesBefore.count(name), 1u) << name << " is new";
    const Json before = Json::parse(filesBefore[descriptorName]);
    const Json after = Json::parse(filesAfter.at(descriptorName));
    ASSERT_EQ(SkinNames(after), SkinNames(before));
    for (const std::string& name : SkinNames(before)) {
        if (name == "CO1_Extra")
            EXPECT_NE(SkinAsWritten(after, name), SkinAsWritten(before, name))
                << "the copy's edit was not written";
        else if (SkinAsWritten(after, name) != SkinAsWritten(before, name))
            ADD_FAILURE() << "the export changed the skin " << name << ": "
                          << FirstDifference(SkinAsWritten(before, name), SkinAsWritten(after, name));
    }
}

// The hint's text colour on its Look tab typed back to what it was, in an
// editor opened again after the edit was exported: the look the skin had
// comes back under its own name, not another look of the same values, and
// the export writes the descriptor as the one before the edit.
TEST_F(UndoneLookGuiTest, AColourTypedBackAfterAnExportExportsTheLookAsItWas) {
    const std::filesystem::path descriptorFile = DescriptorFile();
    std::string before, edited, oldHex, lookBefore, lookAfter;
    std::vector<std::string> exportBoxes;
    std::shared_ptr<void> leaveUnsaved;
    EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace->Path());
    const int exitCode = driver.Run(
        [&] {
            const LeaveUnsavedOnFailure onFailure{leaveUnsaved};
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            const RCPtr<TQ::LControl> hint = HintLabel(driver);
            ASSERT_TRUE(hint && LookZeroOf(*hint));
            lookBefore = LookZeroOf(*hint)->GetName().ToStdString();
            TQTest::ExportAppEdits(exportBoxes);
            before = ReadFile(descriptorFile);
            ASSERT_NO_FATAL_FAILURE(TypeColourAndExport(driver, hint, "FF40FF40", &oldHex, exportBoxes));
            edited = ReadFile(descriptorFile);
            ASSERT_FALSE(oldHex.empty());
            ASSERT_NO_FATAL_FAILURE(TypeColourAndExport(driver, hint, oldHex, nullptr, exportBoxes));
            lookAfter = LookZeroOf(*hint)->GetName().ToStdString();
            driver.KeepScreenshots("SkinEditor-UndoneLook-TypedBack");
            leaveUnsaved = EditorDriver::AnswerMessageBoxesWhile(kNo);
        },
        {"-SKIN_EDITOR"});
    leaveUnsaved.reset();
    EXPECT_EQ(exitCode, 0);
    ASSERT_FALSE(before.empty());
    EXPECT_NE(edited, before) << "the colour edit was not exported";
    EXPECT_EQ(lookAfter, lookBefore) << "the colour typed back (" << oldHex << ") took another look";
    EXPECT_TRUE(ReadFile(descriptorFile) == before) << "the descriptor differs from the one before the edit";
}

// Runs steps in the skin editor started in a process of its own, as a start
// of the program: what the steps find wrong is printed there, and the
// answer is 0 when they found nothing and the program ended well. The
// test's own process never starts the display, so that each child starts
// it afresh.
int RunEditorApart(const std::string& workspacePath, const std::function<void(EditorDriver&)>& steps) {
    return TQ::Testing::RunIsolated({}, {}, false, [&] {
        std::string reason;
        if (!TQTest::OpenDisplay(reason)) {
            ADD_FAILURE() << "no display: " << reason;
            std::fflush(nullptr);
            return 1;
        }
        EditorDriver driver;
        driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspacePath);
        std::shared_ptr<void> leaveUnsaved;
        const int exitCode = driver.Run(
            [&] {
                const LeaveUnsavedOnFailure onFailure{leaveUnsaved};
                steps(driver);
                leaveUnsaved = EditorDriver::AnswerMessageBoxesWhile(kNo);
            },
            {"-SKIN_EDITOR"});
        leaveUnsaved.reset();
        EXPECT_EQ(exitCode, 0);
        std::fflush(nullptr);
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The same as UndoneLookGuiTest, with the program started again between
// the edit's export and the colour typed back: nothing in the files names
// the look the hint had any more (no skin lists it), and the look typed
// back is still found under that name, not another skin's.
class UndoneLookAfterRestartGuiTest : public SkinEditorRoundTripGuiTest {
protected:
    // The display is the child processes' (RunEditorApart).
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
    }
};

TEST_F(UndoneLookAfterRestartGuiTest, AColourTypedBackAfterARestartExportsTheLookAsItWas) {
    const std::filesystem::path descriptorFile = DescriptorFile();
    const TQ::Testing::TempFolder notes("tq-undone-look");
    const std::filesystem::path before = std::filesystem::path(notes.Path()) / "before.dsc";
    const std::filesystem::path oldHex = std::filesystem::path(notes.Path()) / "old-hex";
    const std::filesystem::path looks = std::filesystem::path(notes.Path()) / "looks";
    std::vector<std::string> exportBoxes;
    // The first start: the descriptor as the editor exports it, then the
    // hint's colour edited and exported.
    ASSERT_EQ(RunEditorApart(workspace->Path(),
                             [&](EditorDriver& driver) {
                                 const RCPtr<TQ::LControl> hint = HintLabel(driver);
                                 ASSERT_TRUE(hint && LookZeroOf(*hint));
                                 TQTest::ExportAppEdits(exportBoxes);
                                 WriteFile(before, ReadFile(descriptorFile));
                                 WriteFile(looks, LookZeroOf(*hint)->GetName().ToStdString() + "\n");
                                 std::string was;
                                 ASSERT_NO_FATAL_FAILURE(
                                     TypeColourAndExport(driver, hint, "FF40FF40", &was, exportBoxes));
                                 WriteFile(oldHex, was);
                                 WriteFile(looks, ReadFile(looks) +
                                                      LookZeroOf(*hint)->GetName().ToStdString() + "\n");
                             }),
              0)
        << "the first start failed";
    const std::string edited = ReadFile(descriptorFile);
    ASSERT_FALSE(ReadFile(before).empty());
    ASSERT_NE(edited, ReadFile(before)) << "the colour edit was not exported";
    ASSERT_FALSE(ReadFile(oldHex).empty());
    // The second start: the old colour typed back and exported.
    ASSERT_EQ(RunEditorApart(workspace->Path(),
                             [&](EditorDriver& driver) {
                                 const RCPtr<TQ::LControl> hint = HintLabel(driver);
                                 ASSERT_TRUE(hint && LookZeroOf(*hint));
                                 ASSERT_NO_FATAL_FAILURE(TypeColourAndExport(driver, hint, ReadFile(oldHex),
                                                                             nullptr, exportBoxes));
                                 WriteFile(looks,
                                           ReadFile(looks) + LookZeroOf(*hint)->GetName().ToStdString());
                                 driver.KeepScreenshots("SkinEditor-UndoneLook-TypedBackAfterRestart");
                             }),
              0)
        << "the second start failed";
    std::istringstream names(ReadFile(looks));
    std::string lookBefore, lookEdited, lookAfter;
    std::getline(names, lookBefore);
    std::getline(names, lookEdited);
    std::getline(names, lookAfter);
    // The edited look is named from the one it replaced.
    EXPECT_EQ(lookEdited.rfind(lookBefore + "~", 0), 0u) << "the edited look is named " << lookEdited;
    EXPECT_EQ(lookAfter, lookBefore) << "the colour typed back (" << ReadFile(oldHex)
                                     << ") took another look";
    EXPECT_TRUE(ReadFile(descriptorFile) == ReadFile(before))
        << "the descriptor differs from the one before the edit";
}

} // namespace RoundTripGuiTests
