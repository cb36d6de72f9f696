#include "TQFramework/Application/FrameworkApp.h"

#include "Platform/Clock.h"
#include "TQFramework/ObjectBase/Exception.h"

#include <atomic>
#include <stdexcept>

namespace TQ {

namespace {

std::atomic<LFrameworkApp*> g_current{nullptr};

} // namespace

LFrameworkApp* LFrameworkApp::GetCurrent() {
    return g_current.load();
}

LFrameworkApp::CurrentClaim::CurrentClaim(LFrameworkApp* app) : m_app(app) {
    LFrameworkApp* expected = nullptr;
    if (!g_current.compare_exchange_strong(expected, app))
        TQ_THROW_AT(std::logic_error, "Another application object exists",
                    "TQ::LFrameworkApp::LFrameworkApp");
}

LFrameworkApp::CurrentClaim::~CurrentClaim() {
    LFrameworkApp* expected = m_app;
    g_current.compare_exchange_strong(expected, nullptr);
}

LFrameworkApp::LFrameworkApp(Platform::Clock& clock)
    : m_claim(this), m_clock(clock), m_uiThread(std::this_thread::get_id()) {
    m_notifications.Start();
}

LFrameworkApp::~LFrameworkApp() = default;

double LFrameworkApp::GetElapsedSeconds() const {
    return static_cast<double>(m_clock.MonotonicMs64()) / 1000.0;
}

int32_t LFrameworkApp::GetElapsedMilliseconds() const {
    return static_cast<int32_t>(m_clock.MonotonicMs32());
}

uint32_t LFrameworkApp::GetMultimediaTime() const {
    return m_clock.MonotonicMs32();
}

bool LFrameworkApp::PumpNotifications(bool firstPass) {
    return m_notifications.PumpNotifications(firstPass);
}

void AssertUIThread() {
#ifdef TQ_DEBUG
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (app && app->GetUIThreadId() != std::this_thread::get_id())
        TQ_THROW_AT(std::logic_error, "Called off the user-interface thread", "TQ::AssertUIThread");
#endif
}

} // namespace TQ
