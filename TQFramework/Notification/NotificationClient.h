// A receiver that remembers the distributors it is registered with, so it can
// leave all of them at once. Its registrations hold it (counted as self-held),
// so when its last outside reference goes it unregisters everywhere and is
// destroyed. Base of almost every object that reacts to notifications; any thread.
#pragma once

#include "TQFramework/Notification/NotificationReceiver.h"
#include "TQFramework/ObjectBase/Mutex.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace TQ {

class LNotificationClient : public LNotificationReceiver {
public:
    LNotificationClient() = default;
    ~LNotificationClient() override;

    // Registers this client for text at distributor. The id, or null when the
    // distributor is null, text has no id or the registration failed. A second
    // registration for the same id only replaces the flags.
    NotificationID RegisterNotification(LNotificationDistributor* distributor, const wchar_t* text,
                                        uint32_t flags = 0);
    // S_OK when removed; S_FALSE when this client has no registration there;
    // E_INVALIDARG for a null distributor or id.
    HRESULT UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) override;
    // Leaves every distributor; the number of registrations removed.
    int32_t UnregisterAll();

    // Does nothing; classes that react override it.
    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override {}

    // Unregisters everywhere; S_OK when only the caller's reference is left.
    HRESULT ReleaseReferences() override;

    int32_t GetRegistrationCount() const;
    // The number of distributors this client is registered with.
    int32_t GetDistributorCount() const;

private:
    mutable Mutex m_clientLock; // guards both fields; taken before a distributor's lock
    int32_t m_registrationCount = 0;
    // Plain pointers: each distributor is held by the registrations there.
    // In order of first registration, and as a set: a panel registers at
    // each of thousands of children.
    std::vector<LNotificationDistributor*> m_distributors;
    std::unordered_set<const LNotificationDistributor*> m_listed;
};

} // namespace TQ
