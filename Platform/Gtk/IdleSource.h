// Runs the program's idle work when the main loop has nothing else to do:
// the handler is called with a count that starts at 0 and grows by one each
// pass, until it answers false. The next idle period, again at count 0,
// starts with the next event (of any window), with a pass requested
// (RequestPass, from any thread: work handed over to the user-interface
// thread), or, when the period that ended left work waiting, with the
// wake-up timeout (33 ms, or later when the work says so) that only then is
// armed. With nothing waiting the main loop sleeps until input or a request
// comes. At most one idle source
// runs at a time: it sees every event through GDK's event handler.
// User-interface thread, after GtkRuntime::Start; RequestPass on any thread.
#pragma once

#include <cstdint>
#include <functional>

union _GdkEvent;

namespace Platform {

class IdleSource {
public:
    // Answers true to be called again in the same idle period.
    using Handler = std::function<bool(int32_t idleCount)>;
    // Asked when an idle period ends: the milliseconds until work needs the
    // next idle period without input (a motion, a repeat, a delay, a blink),
    // 0 for as soon as the wake-up interval allows; negative for none.
    using Pacing = std::function<int32_t()>;

    static constexpr uint32_t kWakeUpIntervalMs = 33;

    explicit IdleSource(Handler handler, Pacing pacing = {});
    ~IdleSource();
    IdleSource(const IdleSource&) = delete;
    IdleSource& operator=(const IdleSource&) = delete;

    // Starts a new idle period at count 0 (events and the wake-up do this).
    void RestartIdlePeriod();
    // True while the current idle period has passes left to run.
    bool IsIdling() const { return m_idleId != 0; }
    // True while the wake-up timeout is armed.
    bool IsWakeUpArmed() const { return m_wakeUpId != 0; }

    // Asks the idle source that runs for idle passes: work was handed over
    // for them. From another thread it wakes the main loop and starts a new
    // period there (requests collapse until it runs); on the user-interface
    // thread it starts one when none runs, and otherwise has the running
    // period's end arm the wake-up. Nothing without an idle source.
    static void RequestPass();
    // True while work handed over waits for the idle passes: a period runs,
    // its wake-up is armed for a pass requested during it, or a request from
    // another thread is on its way. Paced work (a blink, a motion), which
    // renews itself, does not count. For tests that wait until the program
    // has handled their input.
    static bool IsWorkWaiting();

private:
    static int OnIdle(void* self);
    static int OnWakeUp(void* self);
    static int OnPassRequested(void* unused);
    static void OnEvent(_GdkEvent* event, void* self);
    // The end of a period: arms the wake-up when work waits.
    void EndIdlePeriod();

    Handler m_handler;
    Pacing m_pacing;
    int32_t m_count = 0;
    unsigned m_idleId = 0;
    unsigned m_wakeUpId = 0;
    // A pass was requested on this thread while a period ran.
    bool m_passRequested = false;
    // The wake-up is armed for such a request (not for pacing).
    bool m_wakeUpForRequest = false;
};

} // namespace Platform
