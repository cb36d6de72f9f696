// The interface of everything a distributor can deliver notifications to.
// Implemented by clients, posting receivers and the classes built on them;
// ReceiveNotification runs on the thread that distributes.
#pragma once

#include "TQFramework/Notification/Notification.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/ObjectBase/Result.h"

namespace TQ {

class LNotificationDistributor;

class LNotificationReceiver : public virtual LRefCountedObject {
public:
    // Called by sender for each notification this receiver is registered for.
    virtual void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>& notification) = 0;
    // Asked by distributor (when it shuts down) to drop this receiver's
    // registration for id there.
    virtual HRESULT UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) = 0;
};

} // namespace TQ
