/*
 * Passes a one-holder slot between sending threads through a busy flag and a condition variable.
 */
#include "Platform/MidiSendSlot.h"

namespace Platform {

bool MidiSendSlot::Enter(TimePoint deadline) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (deadline == TimePoint::max()) {
        m_freed.wait(lock, [this] { return !m_busy; });
    } else if (!m_freed.wait_until(lock, deadline, [this] { return !m_busy; })) {
        // Reached when the slot is still busy at the deadline; a free slot is taken even past it.
        return false;
    }
    m_busy = true;
    return true;
}

void MidiSendSlot::Leave() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_busy = false;
    }
    m_freed.notify_one();
}

} // namespace Platform
