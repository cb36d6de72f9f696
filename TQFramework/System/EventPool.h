// A fixed set of auto-reset events with a wait for any one of them: the thread
// pool's dispatcher waits here until one of its workers has finished (event i
// belongs to worker i). Owned by the pool; Wait and Set from any thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/Event.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace TQ {

class EventPool {
public:
    explicit EventPool(int32_t count);
    EventPool(const EventPool&) = delete;
    EventPool& operator=(const EventPool&) = delete;
    virtual ~EventPool();

    // The index of a signalled event, whose signal the wait consumes (the
    // lowest index when several are signalled), or -1 when the time ran out.
    int32_t Wait(uint32_t milliseconds);
    // Throws "Out of Range" for an index outside 0 .. GetCount() - 1.
    const RCPtr<LEvent>& GetEvent(int32_t index) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_events.GetCount()); }
    int32_t GetWaiterCount() const { return m_waiterCount.load(); }

private:
    // Consumes the first signalled event; called holding the listener's lock.
    int32_t TakeSignalled();

    RCPtrArray<LEvent, 1, 0> m_events;
    std::vector<Event::HandleData*> m_handles; // same order as m_events
    std::shared_ptr<Event::Listener> m_listener;
    std::atomic<int32_t> m_waiterCount{0};
};

} // namespace TQ
