#include "TQFramework/ObjectBase/Event.h"

#include <chrono>

namespace TQ {

Event::Event(bool autoReset) : m_data(std::make_shared<HandleData>()) { m_data->autoReset = autoReset; }

Event::~Event() = default;

bool Event::Set() { return Signal(*m_data); }

bool Event::Signal(HandleData &data)
{
    std::shared_ptr<Listener> listener;
    {
        std::lock_guard<std::mutex> hold(data.lock);
        data.signalled = true;
        listener = data.listener;
        // Notified under the lock: a waiter that wakes may destroy the event
        // at once, and it cannot return before this lock is left.
        if (data.autoReset)
            data.changed.notify_one();
        else
            data.changed.notify_all();
    }
    if (listener) {
        // Taking the listener's lock orders this notice after a waiter's scan
        // of its events, so a waiter that found nothing cannot miss it.
        std::lock_guard<std::mutex> hold(listener->lock);
        listener->changed.notify_all();
    }
    return true;
}

bool Event::Reset()
{
    std::lock_guard<std::mutex> hold(m_data->lock);
    m_data->signalled = false;
    return true;
}

bool Event::ConsumeLocked(HandleData &data)
{
    if (!data.signalled) return false;
    if (data.autoReset) data.signalled = false;
    return true;
}

uint32_t Event::Wait(uint32_t milliseconds)
{
    HandleData &data = *m_data;
    data.waiterCount.fetch_add(1);
    std::unique_lock<std::mutex> hold(data.lock);
    bool got;
    if (milliseconds == INFINITE) {
        data.changed.wait(hold, [&] { return data.signalled; });
        got = true;
    } else {
        got = data.changed.wait_for(hold, std::chrono::milliseconds(milliseconds),
                                    [&] { return data.signalled; });
    }
    if (got) ConsumeLocked(data);
    hold.unlock();
    data.waiterCount.fetch_sub(1);
    return got ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

} // namespace TQ
