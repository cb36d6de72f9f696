// Where the editor's windows come from: the embedded editor skin, or the
// editor skin a skin workspace's descriptor brings; and the table of the
// editor's classes the framework creates them through.
#include "SkinEditorTestSkins.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "TQFramework/SkinEditor/AddEditAppSkinDlg.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/RenameSkinDlg.h"
#include "TQFramework/SkinEditor/SkinEditorClasses.h"
#include "testing/editor/EditorKit.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

using namespace SkinEditorTesting;

// The descriptor lists two skins and neither has the editor skin's name, so GetEditorSkin has to
// answer with a third object. That object must stay out of the application's own list.
TEST(EditorSkin, TheEmbeddedSkinServesTheEditorAndTheApplicationKeepsItsTwoSkins) {
    TQTest::EditorKit kit;
    ASSERT_EQ(kit.LoadDescriptor(Descriptor(SkinRecord("CO1_HighDPI") + "," + SkinRecord("CO1_StandardDPI"))),
              S_OK);
    const TQ::RCPtr<TQ::LAppSkin> skin = TQ::LAppEditDlg::GetEditorSkin();
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->GetSkinName().name, TQ::WString(TQ::SkinUtils::kEditorSkinName));
    EXPECT_EQ(skin->GetSkinName().suffixes.GetCount(), 0u);
    // Read once and kept.
    EXPECT_EQ(TQ::LAppEditDlg::GetEditorSkin().Get(), skin.Get());
    const auto& skins = kit.Harness().Factory().GetApplicationDescriptor()->GetSkins();
    ASSERT_EQ(skins.GetCount(), 2u);
    // A count of two would not show that one entry had been swapped for the editor's skin, so the
    // objects are compared as well.
    for (uint32_t i = 0; i < skins.GetCount(); ++i)
        EXPECT_NE(skins.GetAt(i)->Get(), skin.Get());
    // The skin is passed along with the type name, so the factory finds the dialogs in a skin the
    // application's descriptor does not list.
    EXPECT_TRUE(kit.Harness().Factory().GetControlDescriptor(TQ::WString(L"dialogRenameSkin"), skin));
    EXPECT_TRUE(kit.Harness().Factory().GetControlDescriptor(TQ::WString(L"dialogAddEditSkin"), skin));
}

// The second record has the editor skin's name and a dialog layout without the suffix box. The
// missing box later tells which skin the dialog came from.
TEST(EditorSkin, AWorkspaceSkinOfTheEditorsNameIsUsedInstead) {
    TQTest::EditorKit kit;
    ASSERT_EQ(kit.LoadDescriptor(Descriptor(SkinRecord("Host") + "," +
                                            SkinRecord("framework.skinning", AddEditSkinWithoutSuffixBox()))),
              S_OK);
    const TQ::RCPtr<TQ::LAppSkin> skin = TQ::LAppEditDlg::GetEditorSkin();
    ASSERT_TRUE(skin);
    // Index 1 is the second record. Equal pointers mean the editor uses the workspace's own skin
    // object and not a copy of it.
    EXPECT_EQ(skin.Get(), kit.Harness().Factory().GetApplicationDescriptor()->GetSkins().GetAt(1)->Get());
    // Its dialogs are the ones the editor makes.
    testing::internal::CaptureStderr();
    const auto dialog = kit.Create<TQ::LAddEditAppSkinDlg>(L"dialogAddEditSkin");
    // Ends the capture and drops its text. Googletest allows one stderr capture at a time, so an
    // open one would break the next.
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->FindChildByName(TQ::WString(L"textBoxSkinSuffixes")));
    // And the workspace has no rename dialog.
    EXPECT_FALSE(kit.CreateNamed(L"dialogRenameSkin"));
}

TEST(SkinEditorClasses, EveryRowIsAFrameworkTypeNameThatCreatesItsClassThroughTheHooks) {
    TQTest::EditorKit kit;
    // Used as a set: only the keys are looked up, and the values stay empty.
    std::map<std::wstring, std::wstring> framework;
    for (const TQ::FrameworkControlType& type : TQ::GetFrameworkControlTypes())
        framework[type.typeName] = L"";
    // A class may serve several type names, always made the same way.
    std::map<std::wstring, TQ::ControlCreateFunction> classNames;
    for (const TQ::SkinEditorClass& row : TQ::GetSkinEditorClasses()) {
        const std::string typeName = TQ::WString(row.typeName).ToStdString();
        EXPECT_TRUE(framework.count(row.typeName)) << typeName << " is not a framework type name";
        // emplace leaves an existing entry alone, so for a repeated class name known points at the
        // first row's creator, and the check below compares this row's creator with it.
        const auto [known, added] = classNames.emplace(row.className, row.create);
        EXPECT_TRUE(added || known->second == row.create)
            << typeName << ": its class is made otherwise elsewhere";
        // The hooks are searched by class name, not by the type name a descriptor uses.
        EXPECT_EQ(TQ::GetSkinEditorHooks().FindCreator(TQ::WString(row.className)), row.create) << typeName;
        EXPECT_NE(row.bindingTable, nullptr) << typeName;
    }
    // Through the factory, as a descriptor names them.
    EXPECT_TRUE(kit.Create<TQ::LRenameSkinDlg>(L"dialogRenameSkin"));
    EXPECT_TRUE(kit.Create<TQ::LAddEditAppSkinDlg>(L"dialogAddEditSkin"));
}

TEST(SkinEditorClasses, InstallingAgainKeepsOneCreatorPerClass) {
    TQTest::EditorKit kit;
    // Counted once the kit is up, so an install that appended its rows a second time would show as
    // a larger number.
    const size_t count = TQ::GetSkinEditorHooks().creators.size();
    TQ::InstallSkinEditor();
    EXPECT_EQ(TQ::GetSkinEditorHooks().creators.size(), count);
}

} // namespace
