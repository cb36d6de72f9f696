#include "TQFramework/ObjectBase/FastLock.h"

namespace TQ {

void FastLock::Acquire() {
    if (m_state.exchange(1) == 0)
        return;
    // Contended: mark "held with waiters" and sleep until a release hands over.
    while (m_state.exchange(2) != 0)
        m_event.Wait(INFINITE);
}

void FastLock::Release() {
    // Nobody waits: handed back without touching the event.
    int32_t held = 1;
    if (m_state.compare_exchange_strong(held, 0))
        return;
    // Once the state word is 0 another thread may take the lock and destroy
    // it, so the event's state is kept alive across the hand-over.
    const std::shared_ptr<Event::HandleData> event = m_event.ShareHandle();
    if (m_state.exchange(0) == 2)
        Event::Signal(*event);
}

} // namespace TQ
