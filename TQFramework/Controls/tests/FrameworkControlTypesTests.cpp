// Registering the framework's control types: a row's own class, a skin-editor
// class through the editor's creators, and start-up running the table once
// this library installed it.
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "testing/ui/ControlHarness.h"
#include "testing/ui/RecordingControl.h"

#include <gtest/gtest.h>

namespace TQ {
namespace {

RCPtr<LControl>& CreateEditorPanel(RCPtr<LControl>& out, LControl* parent,
                                   const RCPtr<LControlDescriptor>& descriptor) {
    return LControl::CreateFromDescriptor<TQTest::RecordingControl>(out, parent, descriptor);
}

class FrameworkControlTypesTest : public testing::Test {
protected:
    void TearDown() override {
        GetSkinEditorHooks() = SkinEditorHooks();
        LFrameworkApp::SetControlTypeRegistration(nullptr);
    }
    bool IsRegistered(const wchar_t* typeName) {
        ControlCreateFunction create = nullptr;
        try {
            harness.Factory().GetControlCreateFunction(typeName, create);
        } catch (const std::runtime_error&) {
            return false;
        }
        return create != nullptr;
    }

    TQTest::ControlHarness harness;
};

TEST_F(FrameworkControlTypesTest, RowsAreRegisteredWithTheirClassOrTheEditorsCreator) {
    GetSkinEditorHooks().creators.push_back({L"LEditorPanel", &CreateEditorPanel});
    const FrameworkControlType types[] = {
        {L"Framework.TestBox", L"LTestBox", &LControl::CreateFromDescriptor<TQTest::RecordingControl>},
        {L"Framework.EditorPanel", L"LEditorPanel", nullptr},
        {L"Framework.MissingEditorPanel", L"LMissingEditorPanel", nullptr},
    };
    StringArray classNames;
    EXPECT_EQ(RegisterControlTypes(types, harness.Factory(), classNames), S_OK);
    EXPECT_TRUE(IsRegistered(L"Framework.TestBox"));
    EXPECT_TRUE(IsRegistered(L"Framework.EditorPanel"));
    EXPECT_FALSE(IsRegistered(L"Framework.MissingEditorPanel")) << "the editor gave no creator";
    ASSERT_EQ(classNames.GetCount(), 2u);
    EXPECT_EQ(*classNames.GetAt(0), WString(L"LTestBox"));
    EXPECT_EQ(*classNames.GetAt(1), WString(L"LEditorPanel"));
}

TEST_F(FrameworkControlTypesTest, StartUpRunsTheTableOnceInstalled) {
    ASSERT_EQ(harness.LoadDescriptor(R"({"skins": []})"), S_OK);
    InstallFrameworkControlTypes();
    ASSERT_EQ(harness.App().RunApplicationStartup(), S_OK);
    EXPECT_EQ(harness.App().GetFrameworkClassNames().GetCount(), GetFrameworkControlTypes().size());
    for (const FrameworkControlType& type : GetFrameworkControlTypes())
        EXPECT_TRUE(IsRegistered(type.typeName)) << type.typeName;
}

} // namespace
} // namespace TQ
