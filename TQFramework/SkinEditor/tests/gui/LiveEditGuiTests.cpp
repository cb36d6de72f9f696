// Live edits of the control edit dialog in the running program on a real X
// display (Xvfb in CI), the program started with "-SKIN_EDITOR": an edit of
// the device view re-skins it without losing what its panels built (the
// sequencer page's grids, texts and hidden step editors); an edited LABEL
// reaches the running control; and each new control edit dialog opens
// offset from the last, on the screen; an edit of the main control of a
// window held to a screen smaller than its skin settles at once. Screenshots:
// test-artifacts/SkinEditor-LiveEdit-*.png.
#include "Panel/UI/PresetEditorCommon/DrumSequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/Window/WindowViewport.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace LiveEditGuiTests {

[[maybe_unused]] const bool kLiveEditGraphics = TQTest::InstallGraphicsEnvironment();
[[maybe_unused]] const bool kLiveEditNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQ::LControlEditDlg;
using TQ::RCPtr;
using TQ::WString;
using TQTest::EditorDriver;

class LiveEditGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    // The editor skin is read once for the suite, as the program reads it once.
    static void TearDownTestSuite() { TQ::LAppEditDlg::ForgetEditorSkin(); }
};

// The edits stay in the program: the editors close, and the exit's
// question about unexported edits is answered No while the token lives.
[[nodiscard]] std::shared_ptr<void> CloseEditors() {
    LControlEditDlg::CloseAllControlEditors(true);
    TQTest::PumpPending();
    return EditorDriver::AnswerMessageBoxesWhile(Platform::MessageBoxes::kAnswerNo);
}

// One line per control of the tree below control: its path of names, its
// text and whether it shows.
void Describe(const TQ::LControl& control, const std::string& path, std::vector<std::string>& lines) {
    lines.push_back(path + " \"" + control.GetText().ToStdString() + "\"" +
                    (control.IsShowing(false) ? " shown" : " hidden"));
    const auto& children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
        Describe(*children.GetAt(i), path + "/" + children.GetAt(i)->GetName().ToStdString(), lines);
}

// The sequencer page's two views, each described.
std::vector<std::string> DescribeSequencers(const TQ::LControl& root, size_t& views) {
    std::vector<std::string> lines;
    TQ::RCPtrArray<TQ::LControl> all;
    root.GetDescendants(all);
    views = 0;
    for (uint32_t i = 0; i < all.GetCount(); ++i) {
        const TQ::LControl* control = all.GetAt(i)->Get();
        if (dynamic_cast<const TQ::LDrumSequencerEditView*>(control) != nullptr ||
            dynamic_cast<const TQ::LKeySequencerEditView*>(control) != nullptr) {
            ++views;
            Describe(*control, control->GetName().ToStdString(), lines);
        }
    }
    return lines;
}

// The first line where two descriptions part, for the failure message.
std::string FirstDifference(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i])
            return "before: " + before[i] + "\nafter:  " + after[i];
    return "before: " + std::to_string(before.size()) + " controls, after: " + std::to_string(after.size());
}

TEST_F(LiveEditGuiTest, AnEditOfTheDeviceViewKeepsTheSequencerPagesGridsTextsAndHiddenEditors) {
    EditorDriver driver;
    std::shared_ptr<void> leaveUnexported;
    std::vector<std::string> before;
    std::vector<std::string> after;
    size_t views = 0;
    const int exitCode = driver.Run(
        [&] {
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            TQ::OSWindow& main = *driver.MainWindow();
            ASSERT_TRUE(EditorDriver::ClickControl(main, L"viewDevice/tabControl/buttonHolder/sequencer"));
            const RCPtr<TQ::LControl> root = EditorDriver::FindControl(main, L"");
            // The grids make the cells of the rows in view when the page is
            // first painted.
            TQTest::PumpUntil([&] { return DescribeSequencers(*root, views).size() > 16u * 64u; }, 10000);
            before = DescribeSequencers(*root, views);
            EditorDriver::KeepScreenshot(main, "SkinEditor-LiveEdit-SequencerBefore");

            // The device view's editor, live; its clip toggle clicked twice:
            // two re-skins that end where the skin began.
            const RCPtr<LControlEditDlg> editor =
                LControlEditDlg::OpenForControl(EditorDriver::FindControl(main, L"viewDevice"));
            ASSERT_TRUE(editor);
            TQ::OSWindow* window = driver.WaitForWindow(editor->GetName().ToStdWString());
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(EditorDriver::ClickControl(*window, L"tabControl/buttonHolder/layout"));
            const std::wstring clip = L"tabControl/pageHolder/layout/appearance/buttonClipToParent";
            ASSERT_TRUE(EditorDriver::ClickControl(*window, clip));
            ASSERT_TRUE(EditorDriver::ClickControl(*window, clip));
            TQTest::PumpPending();

            after = DescribeSequencers(*root, views);
            EditorDriver::KeepScreenshot(main, "SkinEditor-LiveEdit-SequencerAfter");
            leaveUnexported = CloseEditors();
        },
        {"-SKIN_EDITOR"});
    EXPECT_EQ(views, 2u) << "the key and drum sequencers";
    EXPECT_GT(before.size(), 16u * 64u) << "the grids were built";
    EXPECT_TRUE(before == after) << FirstDifference(before, after);
    EXPECT_EQ(exitCode, 0);
}

// Opens the class page of the editor of control (live), then the LABEL
// row's edit dialog, where text replaces the entry's text.
bool EditLabel(EditorDriver& driver, const RCPtr<TQ::LControl>& control, const std::string& text) {
    const RCPtr<LControlEditDlg> editor = LControlEditDlg::OpenForControl(control);
    EXPECT_TRUE(editor);
    TQ::OSWindow* window = editor ? driver.WaitForWindow(editor->GetName().ToStdWString()) : nullptr;
    if (window == nullptr)
        return false;
    EXPECT_TRUE(EditorDriver::ClickControl(*window, L"tabControl/buttonHolder/class"));
    TQ::LMultiColumnListBox& strings = *editor->GetStringsPanel()->GetList();
    if (!EditorDriver::ClickRow(strings, 0, WString(L"LABEL"))) {
        ADD_FAILURE() << control->GetName().ToStdString() << " has no LABEL row";
        return false;
    }
    bool shown = false;
    driver.WhenShown(L"dialogAddEditStringTableEntry", [&](TQ::LControl&, TQ::OSWindow& dialog) {
        shown = true;
        const RCPtr<TQ::LControl> box = EditorDriver::FindControl(dialog, L"textBoxStringTableEntryValue");
        ASSERT_TRUE(box);
        ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"textBoxStringTableEntryValue"));
        TQTest::PressKeys("End");
        for (int32_t i = box->GetText().GetLength(); i > 0; --i)
            TQTest::PressKeys("BackSpace");
        EditorDriver::TypeText(text);
        EditorDriver::KeepScreenshot(dialog, "SkinEditor-LiveEdit-LabelEntry");
        ASSERT_TRUE(EditorDriver::ClickControl(dialog, L"buttonOK"));
        TQTest::PumpUntil([&] { return !dialog.IsModal(); }, 5000);
    });
    EXPECT_TRUE(EditorDriver::ClickControl(
        *window, L"tabControl/pageHolder/class/strings/buttonEditStringTableEntry"));
    EXPECT_TRUE(TQTest::PumpUntil([&] { return shown; }, 20000));
    return shown;
}

TEST_F(LiveEditGuiTest, AnEditedLabelTextReachesTheRunningControl) {
    const struct {
        const wchar_t* path;
        const char* text;
    } rows[] = {
        {L"viewDevice/productLabel", "Edited Product"},
        {L"", "Edited Main Control"},
    };
    for (const auto& row : rows) {
        EditorDriver driver;
        std::shared_ptr<void> leaveUnexported;
        std::string shown;
        const int exitCode = driver.Run(
            [&] {
                ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
                TQ::OSWindow& main = *driver.MainWindow();
                const RCPtr<TQ::LControl> control = EditorDriver::FindControl(main, row.path);
                ASSERT_TRUE(control);
                ASSERT_NE(control->GetText().ToStdString(), row.text);
                ASSERT_TRUE(EditLabel(driver, control, row.text));
                TQTest::PumpUntil([&] { return control->GetText().ToStdString() == row.text; }, 5000);
                shown = control->GetText().ToStdString();
                EditorDriver::KeepScreenshot(main, "SkinEditor-LiveEdit-LabelEdited");
                leaveUnexported = CloseEditors();
            },
            {"-SKIN_EDITOR"});
        EXPECT_EQ(shown, row.text) << WString(row.path).ToStdString();
        EXPECT_EQ(exitCode, 0);
    }
}

TEST_F(LiveEditGuiTest, EachNewControlEditDialogOpensOffsetFromTheLastAndOnTheScreen) {
    EditorDriver driver;
    std::shared_ptr<void> leaveUnexported;
    std::vector<TQ::RectT<int32_t>> places;
    TQ::RectT<int32_t> screen;
    const int exitCode = driver.Run(
        [&] {
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::GetOpenAppEditor();
            ASSERT_TRUE(appEditor);
            ASSERT_EQ(driver.Application()->GetWorkArea(screen), S_OK);
            for (const wchar_t* name : {L"mainControl", L"dialogAbout", L"dialogEditKeyCurve"}) {
                const RCPtr<LControlEditDlg> editor = appEditor->OpenControlEditor(WString(name), false);
                ASSERT_TRUE(editor) << WString(name).ToStdString();
                TQ::OSWindow* window = driver.WaitForWindow(editor->GetName().ToStdWString());
                ASSERT_NE(window, nullptr);
                TQTest::PumpPending();
                TQ::PointT<int32_t> corner;
                window->ClientToScreen(corner, TQ::PointT<int32_t>(0, 0));
                TQ::RectT<int32_t> client;
                window->GetClientRect(client);
                places.push_back(TQ::RectT<int32_t>(corner.x, corner.y, client.width, client.height));
            }
            driver.KeepScreenshots("SkinEditor-LiveEdit-Cascade");
            leaveUnexported = CloseEditors();
        },
        {"-SKIN_EDITOR"});
    ASSERT_EQ(places.size(), 3u);
    for (size_t i = 0; i < places.size(); ++i) {
        const TQ::RectT<int32_t>& place = places[i];
        EXPECT_GE(place.x, screen.x) << i;
        EXPECT_GE(place.y, screen.y) << i;
        EXPECT_LE(place.x + place.width, screen.x + screen.width) << i;
        EXPECT_LE(place.y + place.height, screen.y + screen.height) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(places[j].x == place.x && places[j].y == place.y)
                << "dialog " << i << " opened over dialog " << j << " at " << place.x << "," << place.y;
    }
    EXPECT_EQ(exitCode, 0);
}

// At high density the skin is larger than the test's screen (and no window
// manager runs): the main window is held to the screen and scrolls. An edit
// of the main control's LABEL lays it out again at once: the window keeps
// its size, the view its offset and the main control its skin's size, and
// nothing changes over more round trips through the main loop.
TEST_F(LiveEditGuiTest, AnEditOfAHeldMainWindowsControlSettlesAtOnce) {
    EditorDriver driver;
    driver.Environment().Set("CORDA_DPI", "144");
    std::shared_ptr<void> leaveUnexported;
    const int exitCode = driver.Run(
        [&] {
            ASSERT_NE(driver.WaitForWindow(L"dialogAppSkinEditor"), nullptr);
            TQ::OSWindow& main = *driver.MainWindow();
            const RCPtr<TQ::LRootWindow> root = main.GetRootWindow();
            ASSERT_TRUE(root && root->GetRootControl());
            TQTest::PumpPending();
            ASSERT_TRUE(root->GetViewport().IsScrollable()) << "the screen is smaller than the skin";
            const auto describe = [&] {
                TQ::RectT<int32_t> client;
                main.GetClientRect(client);
                const TQ::RectT<double>& bounds = root->GetRootControl()->GetBounds();
                const TQ::PointT<int32_t>& now = root->GetViewport().GetOffset();
                return "window " + std::to_string(client.width) + "x" + std::to_string(client.height) +
                       ", main control " + std::to_string(bounds.width) + "x" +
                       std::to_string(bounds.height) + " at " + std::to_string(bounds.x) + "," +
                       std::to_string(bounds.y) + ", offset " + std::to_string(now.x) + "," +
                       std::to_string(now.y);
            };
            const std::string before = describe();
            ASSERT_TRUE(EditLabel(driver, root->GetRootControl(), "Corda One X"));
            for (int32_t round = 0; round < 4; ++round) {
                TQTest::PumpPending();
                EXPECT_EQ(describe(), before) << "round trip " << round << " after the edit";
            }
            EditorDriver::KeepScreenshot(main, "SkinEditor-LiveEdit-HeldMainWindowEdited");
            EXPECT_EQ(root->GetRootControl()->GetText().ToStdString(), "Corda One X");
            leaveUnexported = CloseEditors();
        },
        {"-SKIN_EDITOR"});
    EXPECT_EQ(exitCode, 0);
}

} // namespace LiveEditGuiTests
