/*
 * Ties the engine to the application's life: it shares the clock and is initialised before the
 * constructor returns.
 */
#include "testing/app/EngineTestApp.h"

namespace TQTest {

EngineTestApp::EngineTestApp(FakeClock& clock)
    : FakeFrameworkApp(clock), m_engine(RecordingEngine::Create(clock)) {
    m_engine->Initialize(0);
}

EngineTestApp::~EngineTestApp() {
    m_engine = nullptr;
}

TQ::RCPtr<LRootModuleEngine> EngineTestApp::GetEngine() {
    return TQ::RCPtr<LRootModuleEngine>(m_engine.Get());
}

} // namespace TQTest
