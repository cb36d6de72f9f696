// The test application of the program's panels: the fake framework
// application (testing/ui) that also hosts the program's engine as the
// program's application object does (IMidiManagerHost: the main control and
// the MIDI manager find the engine there). The engine is a RecordingEngine,
// made and initialised (first id 0) with the application; its first post of
// every value waits in the application centre's queue. Made by the harness
// (EditorHarness) on the test's thread, one at a time.
#pragma once

#include "Panel/Engine/PresetEditorCommon/IMidiManagerHost.h"
#include "testing/app/RecordingEngine.h"
#include "testing/ui/FakeFrameworkApp.h"

namespace TQTest {

class EngineTestApp : public FakeFrameworkApp, public TQ::IMidiManagerHost {
public:
    explicit EngineTestApp(FakeClock& clock);
    // The engine goes before the application's notification runtime.
    ~EngineTestApp() override;

    TQ::RCPtr<LRootModuleEngine> GetEngine() override;
    RecordingEngine& Engine() { return *m_engine; }

private:
    TQ::RCPtr<RecordingEngine> m_engine;
};

} // namespace TQTest
