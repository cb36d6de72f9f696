/*
 * Sets up the engine-backed control harness in stages. Construction installs the application maker
 * and registers the control classes, which has to come before OpenMainControl loads a descriptor
 * naming them. The main control found there is kept in m_mainControl, which DeviceView searches,
 * and Pump then runs idle passes to deliver queued notifications.
 */
#include "testing/app/EditorHarness.h"

#include "Panel/Main/ApplicationControlTypes.h"
#include "TQFramework/Controls/Lists/tests/ComboBoxTestSupport.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "testing/app/FixtureModulePanel.h"

#include <gtest/gtest.h>

namespace TQTest {

namespace {

// Applied while the base class is being initialised, so it overwrites any maker the caller set.
// EngineApp's unchecked static_cast depends on this type.
ControlHarness::Options WithEngineApp(ControlHarness::Options options) {
    options.makeApp = [](FakeClock& clock) -> std::unique_ptr<FakeFrameworkApp> {
        return std::make_unique<EngineTestApp>(clock);
    };
    return options;
}

} // namespace

EditorHarness::EditorHarness(ControlHarness::Options options)
    : ControlHarness(WithEngineApp(std::move(options))) {
    Combos::RegisterComboClasses(*this);
    EXPECT_EQ(RegisterApplicationControlTypes(Factory()), S_OK);
    Register<FixtureDeviceView>(FixtureDeviceView::kTypeName);
    RegisterFixtureModulePanels(*this);
}

EngineTestApp& EditorHarness::EngineApp() {
    return static_cast<EngineTestApp&>(App());
}

TQ::RCPtr<TQ::LMainControl> EditorHarness::OpenMainControl(const std::string& json, bool startUp) {
    std::string error;
    if (LoadDescriptor(json, &error) != S_OK) {
        ADD_FAILURE() << "The fixture descriptor does not read: " << error;
        return nullptr;
    }
    if (startUp) {
        if (App().RunApplicationStartup() != S_OK)
            ADD_FAILURE() << "The application's start-up failed";
        // Start-up's passes handed the engine's first report to nobody.
        Engine().RefreshAllParams();
    }
    const TQ::RCPtr<TQ::LControl> root = Open(L"mainControl");
    // A root of another class casts to null here, so the test fails and later DeviceView calls
    // answer null too.
    m_mainControl = TQ::RCPtr<TQ::LMainControl>(dynamic_cast<TQ::LMainControl*>(root.Get()));
    if (!m_mainControl)
        ADD_FAILURE() << "The fixture has no main control \"mainControl\"";
    return m_mainControl;
}

FixtureDeviceView* EditorHarness::DeviceView() const {
    if (!m_mainControl)
        return nullptr;
    return dynamic_cast<FixtureDeviceView*>(m_mainControl->FindChildByName(L"viewDevice").Get());
}

int32_t EditorHarness::Pump() {
    int32_t passes = 0;
    const TQ::RCPtr<TQ::LNotificationCenter> center = TQ::GetApplicationNotificationCenter();
    // The queue is checked after RunIdle, so one pass runs even when it starts empty. The bound of
    // 8 ends the loop when handlers keep posting.
    for (int32_t period = 0; period < 8; ++period) {
        passes += RunIdle();
        if (!center || center->GetCount() == 0)
            break;
    }
    return passes;
}

} // namespace TQTest
