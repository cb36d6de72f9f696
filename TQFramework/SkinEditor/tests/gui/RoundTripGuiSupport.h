// What the skin editor's round-trip GUI tests share: the paths of the control
// editor's look pages, pixel probes, the steps that open a look and type a
// colour, and the suite whose workspace is a copy of the developer one.
#pragma once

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

using Boxes = Platform::MessageBoxes;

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

// After a failed step the program must still end: its editors closed
// unsaved and its question about unsaved edits answered No, by answering.
struct LeaveUnsavedOnFailure {
    std::shared_ptr<void>& answering;
    ~LeaveUnsavedOnFailure() {
        if (::testing::Test::HasFailure()) {
            LControlEditDlg::CloseAllControlEditors(true);
            answering = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerNo);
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
inline int32_t CountColour(const Screenshot& shot, const PixelRect& rect, uint32_t rgb) {
    int32_t count = 0;
    for (int32_t y = std::max(0, rect.y); y < std::min(shot.height, rect.y + rect.height); ++y)
        for (int32_t x = std::max(0, rect.x); x < std::min(shot.width, rect.x + rect.width); ++x)
            count += TQTest::IsCloseColor(shot.At(x, y), rgb, kColourTolerance) ? 1 : 0;
    return count;
}

// Where control is in its window's client area.
inline PixelRect RectInWindow(const TQ::LControl& control) {
    const TQ::PointT<double> at = control.GetWindowPosition();
    const TQ::RectT<double>& bounds = control.GetBounds();
    return {static_cast<int32_t>(at.x), static_cast<int32_t>(at.y), static_cast<int32_t>(bounds.width),
            static_cast<int32_t>(bounds.height)};
}

// The editor open on control, once it is.
inline RCPtr<LControlEditDlg> EditorOf(const RCPtr<TQ::LControl>& control) {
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
inline void ShowBaseLookOfLookZero(TQ::OSWindow& window) {
    ASSERT_TRUE(EditorDriver::ClickControl(window, L"tabControl/buttonHolder/looklist"));
    const RCPtr<TQ::LComboBox> selectedLook(dynamic_cast<TQ::LComboBox*>(
        EditorDriver::FindControl(window, kSelectorPanel + L"/comboBoxSelectedLook").Get()));
    ASSERT_TRUE(selectedLook);
    ASSERT_TRUE(EditorDriver::ChooseComboItem(*selectedLook, 0)) << "look 0 was not chosen";
    ASSERT_TRUE(EditorDriver::ClickControl(window, kLookListPage + L"/tabControl/buttonHolder/originalLook"));
}

// Moves window down to top, as its user drags an editor off the label.
inline void MoveDownTo(TQ::OSWindow& window, int32_t top) {
    TQ::PointT<int32_t> corner;
    window.ClientToScreen(corner, TQ::PointT<int32_t>(0, 0));
    EXPECT_TRUE(EditorDriver::MoveWindowTo(window, corner.x, top)) << "a window did not move";
}

// Empties the text box that has the focus (as many backspaces as it has
// characters, from its end).
inline void ClearFocusedBox(const TQ::LControl& box) {
    TQTest::PressKeys("End");
    for (int32_t i = box.GetText().GetLength(); i > 0; --i)
        TQTest::PressKeys("BackSpace");
    TQTest::PumpPending();
}

// Runs the main loop until control has stayed at one place in its window
// for a while: a section of the look editors that expands or collapses
// moves what is below it over many frames.
inline bool WaitUntilSteady(const TQ::LControl& control) {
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
inline bool ScrollIntoView(TQ::OSWindow& window, const std::wstring& page, const std::wstring& target) {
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
inline int32_t ShownLookCount(TQ::OSWindow& window) {
    const RCPtr<TQ::LControl> label = EditorDriver::FindControl(window, kSelectorPanel + L"/labelNumLooks");
    if (!label)
        return -1;
    const std::string text = label->GetText().ToStdString();
    const size_t digit = text.find_first_of("0123456789");
    return digit == std::string::npos ? -1 : std::atoi(text.c_str() + digit);
}

inline std::string TextOf(TQ::OSWindow& window, const std::wstring& path) {
    const RCPtr<TQ::LControl> control = EditorDriver::FindControl(window, path);
    return control ? control->GetText().ToStdString() : std::string("<missing>");
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opens the editor of the child named name of the control editor's control
// from its children page: the row clicked, "Go to child" chosen from the
// row's context menu. The child's editor, or null.
inline RCPtr<LControlEditDlg> GoToChild(const EditorDriver& driver, LControlEditDlg& editor,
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

// The base look of a control's look 0, or null.
inline const TQ::LLookDescriptorBase* LookZeroOf(const TQ::LControl& control) {
    const RCPtr<TQ::LLook> look = control.GetLookCount() > 0 ? control.GetLook(0) : nullptr;
    return look && look->GetDescriptor() ? look->GetDescriptor()->GetBase().Get() : nullptr;
}

// The window of a new editor of control, its look 0's base look shown.
inline TQ::OSWindow* OpenLookZeroOf(EditorDriver& driver, const RCPtr<TQ::LControl>& control) {
    const RCPtr<LControlEditDlg> editor = LControlEditDlg::OpenForControl(control);
    TQ::OSWindow* window = editor ? driver.WaitForWindow(editor->GetName().ToStdWString()) : nullptr;
    EXPECT_NE(window, nullptr) << "no control editor showed";
    if (window != nullptr)
        ShowBaseLookOfLookZero(*window);
    return ::testing::Test::HasFatalFailure() ? nullptr : window;
}

// Types hex into the base look's colour box in window as its user does
// (the box emptied first, then Return); the box's text before in was.
inline void TypeTextColour(TQ::OSWindow& window, const std::string& hex, std::string* was = nullptr) {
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
inline void TypeColourAndExport(EditorDriver& driver, const RCPtr<TQ::LControl>& control,
                                const std::string& hex, std::string* was,
                                std::vector<std::string>& exportBoxes) {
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
inline RCPtr<TQ::LControl> HintLabel(EditorDriver& driver) {
    if (driver.WaitForWindow(L"dialogAppSkinEditor") == nullptr)
        return nullptr;
    const RCPtr<TQ::LControl> root = EditorDriver::FindControl(*driver.MainWindow(), L"");
    const RCPtr<TQ::LControl> keySequencer = root ? TQTest::FindDescendant(*root, L"keySequencer") : nullptr;
    return keySequencer ? TQTest::FindDescendant(*keySequencer, L"hintLabel") : nullptr;
}

} // namespace RoundTripGuiTests
