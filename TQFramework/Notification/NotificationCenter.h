// A named distributor with its own queue, which it dispatches itself: posts
// from any thread reach its clients when the user-interface thread pumps it.
// Owned by the centre manager; its two references to itself (queue to centre,
// posting receiver to queue) are broken when the manager lets it go.
#pragma once

#include "TQFramework/Notification/NotificationDistributor.h"
#include "TQFramework/Notification/NotificationQueue.h"
#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

class LNotificationCenter : public LNotificationDistributor, public LNotificationQueue {
public:
    // A centre named name, attached to itself as its queue's distributor.
    static RCPtr<LNotificationCenter> Create(const StringT<wchar_t, char>& name);

    const StringT<wchar_t, char>& GetName() const { return m_name; }

    // Detaches the clients, drops the queued entries and breaks both cycles.
    HRESULT ReleaseReferences() override;

private:
    explicit LNotificationCenter(const StringT<wchar_t, char>& name) : m_name(name) {}

    const StringT<wchar_t, char> m_name;
};

} // namespace TQ
