// The skin editor's rename and skin-name dialogs in the running program on a
// real X display (Xvfb in CI): made from the editor skin, shown modally over
// the program's main window and driven with XTest as a user would. Typing a
// free name enables the rename dialog's OK and a name in use disables it;
// the skin-name dialog gives the typed name and suffixes, and keeps its
// window open for an empty name, a box saying why. Screenshots:
// test-artifacts/SkinEditor-*.png.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/AppSkinName.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/SkinEditor/AddEditAppSkinDlg.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/RenameSkinDlg.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

[[maybe_unused]] const bool kSkinEditorGuiGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kSkinEditorGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQ::WString;
using TQTest::EditorDriver;

class SkinEditorDialogsGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    // The editor skin is read once for the suite, as the program reads it once.
    static void TearDownTestSuite() { TQ::LAppEditDlg::ForgetEditorSkin(); }
};

// Empties the text box that has the focus (as many backspaces as it has
// characters, from its end).
void ClearFocusedBox(const TQ::LControl& box) {
    TQTest::PressKeys("End");
    for (int32_t i = box.GetText().GetLength(); i > 0; --i)
        TQTest::PressKeys("BackSpace");
    TQTest::PumpPending();
}

bool IsOkEnabled(TQ::OSWindow& window) {
    const TQ::RCPtr<TQ::LControl> ok = EditorDriver::FindControl(window, L"buttonOK");
    return ok && ok->IsEnabled();
}

TEST_F(SkinEditorDialogsGuiTest, RenameTypingAFreeNameEnablesOkANameInUseDisablesItAndOkGivesTheName) {
    EditorDriver driver;
    int32_t result = 0;
    WString newName;
    HRESULT nameResult = E_FAIL;
    bool checked = false;
    const int exitCode = driver.Run([&] {
        const TQ::RCPtr<TQ::LAppSkin> skin = TQ::LAppEditDlg::GetEditorSkin();
        ASSERT_TRUE(skin);
        // Held past the modal loop, as its opener holds it to read the name.
        TQ::RCPtr<TQ::LRenameSkinDlg> rename;
        result = driver.ShowModally(
            L"dialogRenameSkin", skin,
            [&](TQ::LControl&, TQ::OSWindow& window) {
                EXPECT_EQ(driver.FindWindow(L"dialogRenameSkin"), &window);
                EXPECT_FALSE(IsOkEnabled(window)) << "nothing typed yet";
                const std::wstring box = L"textBoxNewSkinName";
                const TQ::RCPtr<TQ::LControl> newBox = EditorDriver::FindControl(window, box);
                ASSERT_TRUE(newBox);

                ASSERT_TRUE(EditorDriver::TypeInto(window, box, "Night"));
                EXPECT_TRUE(TQTest::PumpUntil([&] { return IsOkEnabled(window); }, 5000))
                    << "a free name: " << newBox->GetText().ToStdString();
                EXPECT_EQ(driver.KeepScreenshots("SkinEditor-RenameFreeName"), 2u);

                ClearFocusedBox(*newBox);
                EditorDriver::TypeText("Dark");
                EXPECT_TRUE(TQTest::PumpUntil([&] { return !IsOkEnabled(window); }, 5000))
                    << "a name in use: " << newBox->GetText().ToStdString();
                EditorDriver::KeepScreenshot(window, "SkinEditor-RenameNameInUse");

                ClearFocusedBox(*newBox);
                EditorDriver::TypeText("Night");
                ASSERT_TRUE(TQTest::PumpUntil([&] { return IsOkEnabled(window); }, 5000));
                checked = true;
                ASSERT_TRUE(EditorDriver::ClickControl(window, L"buttonOK"));
                TQTest::PumpUntil([&] { return !window.IsModal(); }, 5000);
            },
            [&](TQ::LControl& dialog) {
                rename = TQ::RCPtr<TQ::LRenameSkinDlg>(dynamic_cast<TQ::LRenameSkinDlg*>(&dialog));
                ASSERT_TRUE(rename);
                TQ::StringArray inUse;
                inUse.Add(WString(L"Default"));
                inUse.Add(WString(L"Dark"));
                rename->SetContext(WString(L"Skin"), WString(L"Default"), inUse);
                rename->ShowBranchOptions(true);
            });
        if (rename)
            nameResult = rename->GetNewName(newName);
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, TQ::LDialog::kResultOK);
    EXPECT_EQ(nameResult, S_OK);
    EXPECT_EQ(newName.ToStdWString(), L"Night");
    EXPECT_EQ(exitCode, 0);
}

TEST_F(SkinEditorDialogsGuiTest, AddSkinTypingNameAndSuffixesAndOkGivesThemAndAnEmptyNameKeepsItOpenSayingWhy) {
    EditorDriver driver;
    int32_t result = 0;
    TQ::AppSkinName entered;
    HRESULT nameResult = E_FAIL;
    bool stayedOpen = false;
    std::string refusal;
    const int exitCode = driver.Run([&] {
        TQ::RCPtr<TQ::LAddEditAppSkinDlg> add;
        result = driver.ShowModally(
            L"dialogAddEditSkin", TQ::LAppEditDlg::GetEditorSkin(),
            [&](TQ::LControl&, TQ::OSWindow& window) {
                // OK with an empty name: a box says why, and the window
                // stays, still modal.
                EditorDriver::AnswerNextMessageBox(1, &refusal);
                ASSERT_TRUE(EditorDriver::ClickControl(window, L"buttonOK"));
                TQTest::PumpUntil([&] { return !refusal.empty(); }, 5000);
                stayedOpen = window.IsModal() && window.GetHost()->IsVisible();
                EditorDriver::KeepScreenshot(window, "SkinEditor-AddSkinEmptyName");

                ASSERT_TRUE(EditorDriver::TypeInto(window, L"textBoxSkinName", "Night"));
                ASSERT_TRUE(EditorDriver::TypeInto(window, L"textBoxSkinSuffixes", "hd.dark"));
                EXPECT_TRUE(TQTest::PumpUntil(
                    [&] {
                        return EditorDriver::FindControl(window, L"textBoxSkinSuffixes")->GetText() ==
                               WString(L"hd.dark");
                    },
                    5000));
                EXPECT_EQ(driver.KeepScreenshots("SkinEditor-AddSkinTyped"), 2u);
                ASSERT_TRUE(EditorDriver::ClickControl(window, L"buttonOK"));
                TQTest::PumpUntil([&] { return !window.IsModal(); }, 5000);
            },
            [&](TQ::LControl& dialog) {
                add = TQ::RCPtr<TQ::LAddEditAppSkinDlg>(dynamic_cast<TQ::LAddEditAppSkinDlg*>(&dialog));
                ASSERT_TRUE(add);
            });
        if (add)
            nameResult = add->GetAppSkinName(entered);
    });
    EXPECT_TRUE(stayedOpen) << "OK with an empty name left the window open";
    EXPECT_EQ(refusal, "The skin cannot be named so: the name is empty.");
    EXPECT_EQ(result, TQ::LDialog::kResultOK);
    EXPECT_EQ(nameResult, S_OK);
    EXPECT_EQ(entered.name.ToStdWString(), L"Night");
    ASSERT_EQ(entered.suffixes.GetCount(), 2u);
    EXPECT_EQ(entered.suffixes.GetAt(0)->ToStdWString(), L"hd");
    EXPECT_EQ(entered.suffixes.GetAt(1)->ToStdWString(), L"dark");
    EXPECT_EQ(exitCode, 0);
}

// A clicked text box of an editor dialog takes the keys: the dialog's root
// control lets its children take the focus.
TEST_F(SkinEditorDialogsGuiTest, AClickedTextBoxTakesTheFocus) {
    EditorDriver driver;
    bool ran = false;
    bool focused = false;
    driver.Run([&] {
        driver.ShowModally(
            L"dialogAddEditSkin", TQ::LAppEditDlg::GetEditorSkin(), [&](TQ::LControl&, TQ::OSWindow& window) {
                ASSERT_TRUE(EditorDriver::ClickControl(window, L"textBoxSkinName"));
                focused = TQTest::PumpUntil(
                    [&] { return EditorDriver::FindControl(window, L"textBoxSkinName")->HasFocus(); }, 2000);
                ran = true;
            });
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(focused);
}

} // namespace
