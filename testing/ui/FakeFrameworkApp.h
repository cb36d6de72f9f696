// The framework application for tests: its clocks read a FakeClock the test
// moves, and it owns a real notification runtime (the application centre and
// the pump work as in the program). Later services answer fixed, settable
// values. One at a time, made on the test's thread.
#pragma once

#include "TQFramework/Application/FrameworkApp.h"
#include "testing/FakeClock.h"

#include <cstdint>

namespace TQTest {

class FakeFrameworkApp : public TQ::LFrameworkApp {
public:
    explicit FakeFrameworkApp(FakeClock& clock);
    ~FakeFrameworkApp() override;

    FakeClock& GetFakeClock() const { return m_fakeClock; }

    bool PumpNotifications(bool firstPass) override;
    // Passes of the pump so far.
    int32_t GetPumpCount() const { return m_pumpCount; }

private:
    FakeClock& m_fakeClock;
    int32_t m_pumpCount = 0;
};

} // namespace TQTest
