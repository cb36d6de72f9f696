/*
 * Makes a centre its own queue's distributor, and undoes that on release.
 */
#include "TQFramework/Notification/NotificationCenter.h"

namespace TQ {

RCPtr<LNotificationCenter> LNotificationCenter::Create(const StringT<wchar_t, char>& name) {
    RCPtr<LNotificationCenter> center(new LNotificationCenter(name));
    // Attaches only when no distributor is set and a posting receiver exists.
    if (!center->GetDistributor() && center->GetPostingReceiver())
        center->AttachOwnDistributor(center.Get());
    return center;
}

HRESULT LNotificationCenter::ReleaseReferences() {
    ShutDownDistribution();
    Detach();
    return BaseReleaseReferencesResult();
}

} // namespace TQ
