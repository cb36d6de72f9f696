/*
 * Ties a row of events to one shared listener, so a single condition variable can wake a thread
 * that waits for whichever is signalled. Wait sleeps on that listener and, holding its lock, scans
 * the events in index order and takes the signal it finds. Locks are taken in the order listener,
 * then one event.
 */
#include "TQFramework/System/EventPool.h"

#include "TQFramework/ObjectBase/Exception.h"

#include <chrono>
#include <mutex>
#include <string>

namespace TQ {

EventPool::EventPool(int32_t count) : m_listener(std::make_shared<Event::Listener>()) {
    const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
    m_events.SetCount(n);
    m_handles.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        RCPtr<LEvent>& event = *m_events.GetAt(i);
        event = RCPtr<LEvent>(new LEvent());
        Event::HandleData* handle = event->GetHandle();
        {
            std::lock_guard<std::mutex> hold(handle->lock);
            handle->listener = m_listener;
        }
        m_handles.push_back(handle);
    }
}

EventPool::~EventPool() {
    // The events may outlive the pool in other holders' hands.
    for (Event::HandleData* handle : m_handles) {
        std::lock_guard<std::mutex> hold(handle->lock);
        handle->listener.reset();
    }
}

// With events 1 and 3 signalled this returns 1 and leaves the signal of 3 for the next call.
int32_t EventPool::TakeSignalled() {
    for (size_t i = 0; i < m_handles.size(); ++i) {
        std::lock_guard<std::mutex> hold(m_handles[i]->lock);
        if (Event::ConsumeLocked(*m_handles[i]))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t EventPool::Wait(uint32_t milliseconds) {
    m_waiterCount.fetch_add(1);
    int32_t index = -1;
    {
        std::unique_lock<std::mutex> hold(m_listener->lock);
        if (milliseconds == INFINITE) {
            // With no events nothing could end an endless wait, so it is skipped and -1 is
            // returned at once.
            if (!m_handles.empty())
                m_listener->changed.wait(hold, [&] { return (index = TakeSignalled()) >= 0; });
        } else {
            // The check runs before any sleep, so 0 milliseconds polls once.
            m_listener->changed.wait_for(hold, std::chrono::milliseconds(milliseconds),
                                         [&] { return (index = TakeSignalled()) >= 0; });
        }
    }
    m_waiterCount.fetch_sub(1);
    return index;
}

const RCPtr<LEvent>& EventPool::GetEvent(int32_t index) const {
    if (index < 0 || index >= GetCount())
        TQ_THROW_OUT_OF_RANGE("index " + std::to_string(index) + " of " + std::to_string(GetCount()));
    return *m_events.GetAt(static_cast<uint32_t>(index));
}

} // namespace TQ
