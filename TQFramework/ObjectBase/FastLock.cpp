#include "TQFramework/ObjectBase/FastLock.h"

namespace TQ {

void FastLock::Acquire()
{
    if (m_state.exchange(1) == 0) return;
    // Contended: mark "held with waiters" and sleep until a release hands over.
    while (m_state.exchange(2) != 0) m_event.Wait(INFINITE);
}

void FastLock::Release()
{
    if (m_state.exchange(0) == 2) m_event.Set();
}

} // namespace TQ
