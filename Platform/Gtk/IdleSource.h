// Runs the program's idle work when the main loop has nothing else to do:
// the handler is called with a count that starts at 0 and grows by one each
// pass, until it answers false; then idling waits for the next event (of any
// window) or the wake-up timeout (33 ms), which start a new idle period at
// count 0. At most one idle source runs at a time: it sees every event through
// GDK's event handler. User-interface thread, after GtkRuntime::Start.
#pragma once

#include <cstdint>
#include <functional>

union _GdkEvent;

namespace Platform {

class IdleSource {
public:
    // Answers true to be called again in the same idle period.
    using Handler = std::function<bool(int32_t idleCount)>;

    static constexpr uint32_t kWakeUpIntervalMs = 33;

    explicit IdleSource(Handler handler);
    ~IdleSource();
    IdleSource(const IdleSource&) = delete;
    IdleSource& operator=(const IdleSource&) = delete;

    // Starts a new idle period at count 0 (events and the wake-up do this).
    void RestartIdlePeriod();
    // True while the current idle period has passes left to run.
    bool IsIdling() const { return m_idleId != 0; }

private:
    static int OnIdle(void* self);
    static int OnWakeUp(void* self);
    static void OnEvent(_GdkEvent* event, void* self);

    Handler m_handler;
    int32_t m_count = 0;
    unsigned m_idleId = 0;
    unsigned m_wakeUpId = 0;
};

} // namespace Platform
