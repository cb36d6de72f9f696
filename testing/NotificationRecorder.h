// A notification client for tests that keeps every notification delivered to
// it, in order, with its parameter and the distributor that sent it. Register it for the names to watch at a
// distributor (or the application centre and pump that). Any thread.
#pragma once

#include "TQFramework/Notification/NotificationClient.h"
#include "TQFramework/Notification/NotificationIDRegistry.h"
#include "TQFramework/ObjectBase/Mutex.h"

#include <cstddef>
#include <vector>

namespace TQTest {

class NotificationRecorder : public TQ::LNotificationClient {
public:
    struct Entry {
        TQ::NotificationID id;
        TQ::RCPtr<TQ::LRefCountedObject> param;
        // Not held: only compared (null for a notification handed over directly).
        const TQ::LNotificationDistributor* sender;
    };

    static TQ::RCPtr<NotificationRecorder> Create() {
        return TQ::RCPtr<NotificationRecorder>(new NotificationRecorder());
    }

    void ReceiveNotification(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                             const TQ::RCPtr<TQ::LNotification>& notification) override {
        TQ::CAutoLock hold(m_lock);
        m_entries.push_back({notification->GetID(), notification->GetParam(), sender.Get()});
    }

    std::vector<Entry> Entries() const {
        TQ::CAutoLock hold(m_lock);
        return m_entries;
    }
    // The entries named name, in order.
    std::vector<Entry> Named(const wchar_t* name) const {
        const TQ::NotificationID id = TQ::InternNotificationID(name);
        std::vector<Entry> found;
        for (const Entry& entry : Entries()) {
            if (entry.id == id)
                found.push_back(entry);
        }
        return found;
    }
    size_t Count() const {
        TQ::CAutoLock hold(m_lock);
        return m_entries.size();
    }
    void Clear() {
        TQ::CAutoLock hold(m_lock);
        m_entries.clear();
    }

private:
    NotificationRecorder() = default;

    mutable TQ::Mutex m_lock; // guards m_entries
    std::vector<Entry> m_entries;
};

} // namespace TQTest
