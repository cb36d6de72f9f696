// The reference-counted event that threaders, the thread pool and their owners
// share through RCPtr: always auto-reset, created non-signalled. The last
// holder frees it. Set, Reset and Wait may be called from any thread.
#pragma once

#include "TQFramework/ObjectBase/Event.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

#include <cstdint>

namespace TQ {

class LEvent : public virtual LRefCountedObject {
public:
    LEvent() : m_event(true) {}

    bool Set() { return m_event.Set(); }
    bool Reset() { return m_event.Reset(); }
    // WAIT_OBJECT_0 when signalled (the signal is consumed), WAIT_TIMEOUT when
    // the time ran out; INFINITE waits without limit.
    uint32_t Wait(uint32_t milliseconds) { return m_event.Wait(milliseconds); }
    bool TryWait() { return m_event.TryWait(); }
    Event::HandleData* GetHandle() const { return m_event.GetHandle(); }

private:
    Event m_event;
};

} // namespace TQ
