// Owns the notification centres of the process, found by name, and pumps all
// of them. One instance, made on first use and let go at shut-down. Centres
// are made on the user-interface thread before other threads post to them;
// finding them is safe from any thread, pumping belongs to the UI thread.
#pragma once

#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace TQ {

class LNotificationCenterManager : public virtual LRefCountedObject {
public:
    // The instance, made on the first call (and again after ReleaseInstance).
    static RCPtr<LNotificationCenterManager> GetInstance();
    // Lets the instance go, and with it every centre nobody else holds.
    static void ReleaseInstance();
    static bool HasInstance();

    // The centre named name (case-sensitive), made when missing; null for an
    // empty name.
    RCPtr<LNotificationCenter> GetCenter(const StringT<wchar_t, char>& name);
    // One pass over every centre, newest first (see
    // LNotificationQueue::DispatchQueued); true while any holds entries.
    bool DispatchQueued(bool sendIdle);
    int32_t GetCenterCount() const;

private:
    LNotificationCenterManager() = default;

    mutable std::mutex m_lock;                         // guards m_centers
    std::vector<RCPtr<LNotificationCenter>> m_centers; // in creation order
};

// The centre named "application", through which the program's components
// post and most clients register.
RCPtr<LNotificationCenter> GetApplicationNotificationCenter();

} // namespace TQ
