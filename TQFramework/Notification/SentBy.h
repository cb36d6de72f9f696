// Whether a notice came from a given part: a control that takes one notice
// from several children, or registers at several of its parts, tells them
// apart by the sender. Header-only; any thread.
#pragma once

#include "TQFramework/Notification/NotificationDistributor.h"

namespace TQ {

inline bool IsSentBy(const RCPtr<LNotificationDistributor>& sender, const LNotificationDistributor* source) {
    return source != nullptr && sender.Get() == source;
}

} // namespace TQ
