#include "testing/ui/FakeFrameworkApp.h"

namespace TQTest {

FakeFrameworkApp::FakeFrameworkApp(FakeClock& clock) : TQ::LFrameworkApp(clock), m_fakeClock(clock) {}

FakeFrameworkApp::~FakeFrameworkApp() = default;

bool FakeFrameworkApp::PumpNotifications(bool firstPass) {
    ++m_pumpCount;
    return TQ::LFrameworkApp::PumpNotifications(firstPass);
}

} // namespace TQTest
