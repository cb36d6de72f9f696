// GUI tests of the skin editor on a copy of the developer workspace, which
// some tests export into. The program takes its workspace at its first start
// in a process and keeps it, so each test runs in a process of its own
// (its body begins with RanInAProcessOfItsOwn), where the suite's copy is
// made before its test and removed after it: whatever ran before in the
// test executable, and in whatever order, every test starts on the
// developer workspace as it is.
#pragma once

#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "testing/TempFolder.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/gui/ProcessOfItsOwn.h"
#include "testing/gui/ProgramUnderTest.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using Boxes = Platform::MessageBoxes;

namespace TQTest {

class WorkspaceCopySuite : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    // Only the process that runs the test's body needs the copy.
    static void SetUpTestSuite() {
        if (!IsProcessOfItsOwn())
            return;
        workspace = std::make_unique<TQ::Testing::TempFolder>("tq-editor-workspace");
        std::filesystem::copy(CORDA_SKIN_WORKSPACE_DIR, workspace->Path(),
                              std::filesystem::copy_options::recursive);
    }
    static void TearDownTestSuite() {
        TQ::LAppEditDlg::ForgetEditorSkin();
        workspace.reset();
    }

    // The copy, in the process of the test's own.
    static inline std::unique_ptr<TQ::Testing::TempFolder> workspace;
};

// The first control named name below root, or null.
inline TQ::RCPtr<TQ::LControl> FindDescendant(const TQ::LControl& root, const wchar_t* name) {
    TQ::RCPtrArray<TQ::LControl> all;
    root.GetDescendants(all);
    for (uint32_t i = 0; i < all.GetCount(); ++i)
        if ((*all.GetAt(i))->GetName() == TQ::WString(name))
            return *all.GetAt(i);
    return nullptr;
}

// The class page of a control editor, by path from its window's root.
constexpr const wchar_t* kClassPage = L"tabControl/pageHolder/class";

// The window of editor once it shows, its class page chosen.
inline TQ::OSWindow* ClassPageOf(EditorDriver& driver, const TQ::LControlEditDlg& editor) {
    TQ::OSWindow* window = driver.WaitForWindow(editor.GetName().ToStdWString());
    EXPECT_NE(window, nullptr) << "the control editor did not show";
    if (window != nullptr && !EditorDriver::ClickControl(*window, L"tabControl/buttonHolder/class"))
        return nullptr;
    return window;
}

// How to start the program as a process of its own on workspace, for its
// windows: without the leak check's slow stack walks on every allocation it
// starts in a few seconds (the program's leaks are the end-to-end tests' to
// find).
inline ProgramUnderTest::Options ProgramOn(const std::string& workspace) {
    ProgramUnderTest::Options options;
    options.path = CORDA_EDITOR_PROGRAM;
    options.environment.push_back({"CORDA_SKIN_WORKSPACE", workspace});
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    options.environment.push_back({"LSAN_OPTIONS", ""});
    options.environment.push_back(
        {"ASAN_OPTIONS",
         std::string(sanitizer && *sanitizer ? std::string(sanitizer) + ":" : "") + "detect_leaks=0"});
    return options;
}

// The application's edits exported, as Export does; the boxes that come
// meanwhile answered Yes, their texts in boxes.
inline void ExportAppEdits(std::vector<std::string>& boxes) {
    const auto answering = EditorDriver::AnswerMessageBoxesWhile(Boxes::kAnswerYes, &boxes);
    EXPECT_EQ(TQ::LAppEditDlg::ExportAppEdits(), S_OK);
    TQTest::PumpPending();
}

} // namespace TQTest
