// A notification: an interned id naming an event and an optional parameter
// object. Made by Create on any thread; while pooling is on, released
// notifications go back to a process-wide pool and are handed out again.
// Crosses threads only through notification queues.
#pragma once

#include "TQFramework/Notification/NotificationIDRegistry.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

#include <atomic>
#include <cstdint>

namespace TQ {

class LNotification : public virtual LRefCountedObject {
public:
    // A notification named text (interned) carrying param (may be empty).
    // Null for a null or empty text. Takes an idle pooled notification when
    // pooling is on and one is there, else makes a new one.
    static RCPtr<LNotification>
    Create(const wchar_t* text, const RCPtr<LRefCountedObject>& param = RCPtr<LRefCountedObject>::Null());

    // Switches the pool on or off; switching it off destroys the idle pooled
    // notifications.
    static void EnablePooling(bool on);
    static bool IsPoolingEnabled();
    // The number of idle notifications in the pool.
    static int32_t GetPoolCount();

    NotificationID GetID() const { return m_id; }
    const RCPtr<LRefCountedObject>& GetParam() const { return m_param; }

    // Set while a queue holds the notification (see LNotificationQueue).
    bool IsQueued() const { return m_queued.load(); }
    void SetQueued(bool queued) { m_queued.store(queued); }
    // Sets the flag when it was clear; false when it was already set.
    bool TrySetQueued() {
        bool expected = false;
        return m_queued.compare_exchange_strong(expected, true);
    }

    // The last release drops the parameter and, with pooling on, hands the
    // notification to the pool instead of destroying it.
    int32_t Release() const override;

private:
    LNotification(NotificationID id, const RCPtr<LRefCountedObject>& param);

    NotificationID m_id;
    RCPtr<LRefCountedObject> m_param;
    std::atomic<bool> m_queued{false};
    std::atomic<bool> m_recycling{false};
};

} // namespace TQ
