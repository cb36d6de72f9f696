// GUI tests of the skin editor on a copy of the developer workspace. The
// program reads the workspace once per process and some tests export into
// it: one copy serves a suite, made before its first test and removed after
// its last.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "testing/TempFolder.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace TQTest {

class WorkspaceCopySuite : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    static void SetUpTestSuite() {
        workspace = std::make_unique<TQ::Testing::TempFolder>("tq-editor-workspace");
        std::filesystem::copy(CORDA_SKIN_WORKSPACE_DIR, workspace->Path(),
                              std::filesystem::copy_options::recursive);
    }
    static void TearDownTestSuite() {
        TQ::LAppEditDlg::ForgetEditorSkin();
        workspace.reset();
    }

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

} // namespace TQTest
