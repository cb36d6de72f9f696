// Runs the code the generator wrote at build time for the fixture
// application: the registration function, the umbrella header and the two
// skeleton classes (siblings whose names reduce to one identifier among the
// panel's children), compiled here with the project's flags.
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/SkinTools/tests/codegen/FixtureApplication.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/SkinModelFixture.h"

#include <gtest/gtest.h>
#include <type_traits>

// The generated code, as an application includes it: after the framework.
#include "AppControls_pch.h"
#include "ControlClassRegistrations.h"

namespace {

using namespace TQ;

// The umbrella header brought both generated classes, each on its base.
static_assert(std::is_base_of_v<LPanel, LFixture_Panel>);
static_assert(std::is_base_of_v<LControl, LFixture_Thing>);

class GeneratedCodeRun : public TQTest::SkinModelFixture {
protected:
    void SetUp() override {
        SkinModelFixture::SetUp();
        m_factory = LControlFactory::Create(L"Generated code");
        RegisterControlClasses(m_factory);
        m_factory->RegisterControlCreateFunction(TQTest::kFixtureListType,
                                                 &LControl::CreateFromDescriptor<LControl>);
        m_app.SetControlFactory(m_factory);
    }
    void TearDown() override {
        if (m_made)
            m_made->SetRootWindow(nullptr);
        m_made = nullptr;
        m_window = nullptr;
        m_app.SetControlFactory(nullptr);
        m_factory = nullptr;
        SkinModelFixture::TearDown();
    }
    // The panel made by name from the application holding descriptor, as
    // its generated class; null when it is not one.
    LFixture_Panel* MakePanel(const RCPtr<LControlDescriptor>& descriptor) {
        m_factory->SetApplicationDescriptor(TQTest::MakeFixtureApplication(descriptor));
        m_factory->SetCurrentSkinIndex(0);
        m_window = TQTest::FakeRootWindow::Create();
        m_made = m_factory->CreateNamedControl(L"fixturePanel", m_window, nullptr);
        return dynamic_cast<LFixture_Panel*>(m_made.Get());
    }

    TQTest::FakeClock m_clock;
    TQTest::FakeFrameworkApp m_app{m_clock};
    RCPtr<LControlFactory> m_factory;
    RCPtr<TQTest::FakeRootWindow> m_window;
    RCPtr<LControl> m_made;
};

TEST_F(GeneratedCodeRun, TheGeneratedClassesAreRegisteredCreatedAndBound) {
    ControlCreateFunction create = nullptr;
    EXPECT_EQ(m_factory->GetControlCreateFunction(TQTest::kFixturePanelType, create), S_OK);
    EXPECT_EQ(create, &LControl::CreateFromDescriptor<LFixture_Panel>);
    EXPECT_EQ(m_factory->GetControlCreateFunction(TQTest::kFixtureThingType, create), S_OK);
    EXPECT_EQ(create, &LControl::CreateFromDescriptor<LFixture_Thing>);

    LFixture_Panel* panel = MakePanel(TQTest::MakeFixturePanel());
    ASSERT_NE(panel, nullptr);

    // Each generated member holds its own child, typed by the child's
    // class. Of two siblings whose names reduce to one identifier, the one
    // whose name is that identifier (or differs only in its first letter's
    // case) keeps it and the other's carries a hash of its own name.
    const RCPtr<LControl>& ok = panel->FindChildByName(L"okButton");
    const RCPtr<LControl>& list = panel->FindChildByName(L"name list");
    const RCPtr<LControl>& okTwin = panel->FindChildByName(L"OkButton");
    const RCPtr<LControl>& listTwin = panel->FindChildByName(L"name_list");
    for (const RCPtr<LControl>* child : {&ok, &list, &okTwin, &listTwin})
        ASSERT_TRUE(*child);
    EXPECT_EQ(static_cast<LControl*>(panel->mOkButton_55e8419fRCPtr.Get()), ok.Get());
    EXPECT_EQ(static_cast<LControl*>(panel->mOkButtonRCPtr.Get()), okTwin.Get());
    EXPECT_NE(dynamic_cast<LFixture_Thing*>(ok.Get()), nullptr);
    EXPECT_NE(dynamic_cast<LFixture_Thing*>(okTwin.Get()), nullptr);
    EXPECT_EQ(panel->mName_list_f0cbe0eeRCPtr.Get(), list.Get());
    EXPECT_EQ(panel->mName_listRCPtr.Get(), listTwin.Get());

    // Each child's value change is routed to its own generated handler,
    // which answers 0 so the base sees the notification too.
    const struct {
        const RCPtr<LControl>& child;
        LFixture_Panel::ClassHandler handler;
    } routes[] = {{ok, &LFixture_Panel::OnOkButton_55e8419fNotification},
                  {list, &LFixture_Panel::OnName_list_f0cbe0eeNotification},
                  {okTwin, &LFixture_Panel::OnOkButtonNotification},
                  {listTwin, &LFixture_Panel::OnName_listNotification}};
    for (const auto& route : routes) {
        LFixture_Panel::ClassHandler found = nullptr;
        ASSERT_TRUE(panel->FindRoute(route.child.Get(), L"NID_VALUE_CHANGE", found));
        EXPECT_TRUE(found == route.handler);
        const int before = panel->received;
        EXPECT_GE(route.child->SendNotification(L"NID_VALUE_CHANGE"), 0);
        EXPECT_EQ(panel->received, before + 1);
        const RCPtr<LNotification> change = LNotification::Create(L"NID_VALUE_CHANGE");
        EXPECT_EQ((panel->*found)(RCPtr<LNotificationDistributor>(route.child.Get()), change), 0);
    }
}

TEST_F(GeneratedCodeRun, AMissingChildLeavesItsMemberEmpty) {
    LFixture_Panel* panel = nullptr;
    {
        const RCPtr<LControlDescriptor> descriptor = TQTest::MakeFixturePanel();
        RCPtr<LControlDescriptor> removed;
        descriptor->RemoveSubControl(1, removed);
        ASSERT_EQ(removed->GetName(), WString(L"name list"));
        panel = MakePanel(descriptor);
    }
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->mOkButton_55e8419fRCPtr);
    EXPECT_FALSE(panel->mName_list_f0cbe0eeRCPtr);
    EXPECT_TRUE(panel->mName_listRCPtr);
}

} // namespace
