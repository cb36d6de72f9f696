// Lets one send at a time use an output port, with a deadline for waiting on
// the send before it. Owned by one output port; any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Platform {

class MidiSendSlot {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // True when the slot was taken before `deadline` (TimePoint::max(): no
    // deadline); the taker must Leave.
    bool Enter(TimePoint deadline);
    void Leave();

    // Holds the slot for a scope.
    class Hold {
    public:
        Hold(MidiSendSlot& slot, TimePoint deadline) : m_slot(slot), m_held(slot.Enter(deadline)) {}
        ~Hold() {
            if (m_held) {
                m_slot.Leave();
            }
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        bool Held() const { return m_held; }

    private:
        MidiSendSlot& m_slot;
        bool m_held;
    };

private:
    std::mutex m_lock; // guards m_busy
    std::condition_variable m_freed;
    bool m_busy = false;
};

} // namespace Platform
