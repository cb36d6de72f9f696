// The control harness (testing/ui) for the program's panels: its
// application is an EngineTestApp, so a TQ::LMainControl built in its window
// works with the program's real engine (a RecordingEngine). It registers
// the framework's classes the fixtures are made of, the program's control
// types (the program's own table), "Test.FixtureDeviceView" and the fixture
// module panels ("Test.Arpeggiator" ...), and opens the main control of a
// fixture descriptor (EditorFixtureDescriptor.h). Pump works the application
// centre's queue off as the idle passes do, so the engine's change reports
// reach the panels. One per test, on the test's thread.
//
// The folder: AppTestSupport, the one test library that links the
// application's libraries (this harness, the application hosting the real
// engine in EngineTestApp.h, the fixture device view and stand-in panels,
// the fixture descriptors), and AppGuiTestSupport, the editor driver
// (EditorDriver.h), which runs the real program with its embedded skin in
// the test process on an X display and drives its windows by their
// controls' names (with testing/gui).
#pragma once

#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "testing/app/EngineTestApp.h"
#include "testing/app/FixtureDeviceView.h"
#include "testing/app/RecordingEngine.h"
#include "testing/ui/ControlHarness.h"

#include <string>

namespace TQTest {

class EditorHarness : public ControlHarness {
public:
    EditorHarness() : EditorHarness(ControlHarness::Options()) {}
    // options.makeApp is replaced by the engine's application.
    explicit EditorHarness(ControlHarness::Options options);

    EngineTestApp& EngineApp();
    RecordingEngine& Engine() { return EngineApp().Engine(); }

    // Loads json and makes its root control "mainControl" the window's: the
    // main control, or null (the test fails) when it does not load or is no
    // main control. The engine's first report of every value is then still
    // queued: Pump hands it over. With startUp the application's start-up
    // runs in between, as in the program (the edit requests' hot keys, the
    // clipboard service: a test that pastes holds a FakeDesktop).
    TQ::RCPtr<TQ::LMainControl> OpenMainControl(const std::string& json, bool startUp = false);
    const TQ::RCPtr<TQ::LMainControl>& MainControl() const { return m_mainControl; }
    // The main control's "viewDevice" as the fixture view; null when it is another.
    FixtureDeviceView* DeviceView() const;
    // Idle periods until the application centre's queue is empty (at most a
    // few): the passes run.
    int32_t Pump();

private:
    TQ::RCPtr<TQ::LMainControl> m_mainControl;
};

} // namespace TQTest
