// GUI tests of the skin editor on a copy of the developer workspace. The
// program reads the workspace once per process and some tests export into
// it: one copy serves a suite, made before its first test and removed after
// its last.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "testing/TempFolder.h"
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

} // namespace TQTest
