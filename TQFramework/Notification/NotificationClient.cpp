/*
 * Keeps a client's side of its registrations: a count, one self-held reference for each counted
 * registration, and the distributors involved, listed in order and mirrored in m_listed for
 * membership tests. Registering and unregistering singly call the distributor under the client's
 * lock; UnregisterAll empties the records under the lock and calls the distributors after
 * releasing it.
 */
#include "TQFramework/Notification/NotificationClient.h"

#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/Notification/NotificationDistributor.h"

#include <algorithm>

namespace TQ {

LNotificationClient::~LNotificationClient() = default;

NotificationID LNotificationClient::RegisterNotification(LNotificationDistributor* distributor,
                                                         const wchar_t* text, uint32_t flags) {
    if (distributor == nullptr)
        return nullptr;
    const NotificationID id = InternNotificationID(text);
    if (id == nullptr)
        return nullptr;
    CAutoLock hold(m_clientLock);
    const HRESULT result = distributor->AddRegistration(this, id, flags);
    if (FAILED(result))
        return nullptr;
    // Another success code leaves the count and the self-held references alone, so the two stay
    // equal.
    if (result == S_OK) {
        // The registration took its reference before this count goes up.
        AddSelfHeldReference();
        ++m_registrationCount;
    }
    // The set admits a distributor once, however many ids are registered there. If the list cannot
    // grow, the set entry is taken back so both keep the same members.
    if (m_listed.insert(distributor).second) {
        try {
            m_distributors.push_back(distributor);
        } catch (...) {
            m_listed.erase(distributor);
            throw;
        }
    }
    return id;
}

HRESULT LNotificationClient::UnregisterNotification(LNotificationDistributor* distributor,
                                                    NotificationID id) {
    // Both references are let go last, after the lock: either may be the one
    // that ends its object.
    const RCPtr<LNotificationClient> keepSelf = KeepAlive(this);
    RCPtr<LNotificationDistributor> keepDistributor;
    CAutoLock hold(m_clientLock);
    // Checked before the arguments: a client without registrations gets S_FALSE even for a null
    // distributor.
    if (m_registrationCount <= 0)
        return S_FALSE;
    if (distributor == nullptr || id == nullptr)
        return E_INVALIDARG;
    // Without a registration there the distributor may be gone or unheld.
    if (m_listed.count(distributor) == 0)
        return S_FALSE;
    keepDistributor = distributor;
    const HRESULT result = distributor->RemoveRegistration(this, id);
    if (result == S_OK) {
        RemoveSelfHeldReference();
        --m_registrationCount;
        // With two ids registered at one distributor, removing the first keeps it listed; removing
        // the second drops it.
        if (!distributor->HasClient(this)) {
            m_distributors.erase(std::find(m_distributors.begin(), m_distributors.end(), distributor));
            m_listed.erase(distributor);
        }
    }
    return result;
}

int32_t LNotificationClient::UnregisterAll() {
    const RCPtr<LNotificationClient> keepSelf = KeepAlive(this);
    std::vector<LNotificationDistributor*> distributors;
    {
        CAutoLock hold(m_clientLock);
        if (m_registrationCount <= 0)
            return 0;
        // Three registrations mean three self-held references to drop; keepSelf keeps the object
        // alive meanwhile if it was still referenced.
        for (int32_t i = 0; i < m_registrationCount; ++i)
            RemoveSelfHeldReference();
        m_registrationCount = 0;
        distributors.swap(m_distributors);
        m_listed.clear();
    }
    // Each listed distributor is held by this client's registrations there.
    int32_t removed = 0;
    // Newest distributor first. The local reference keeps each one alive while its registrations,
    // and the references they hold, go away.
    for (auto it = distributors.rbegin(); it != distributors.rend(); ++it) {
        const RCPtr<LNotificationDistributor> distributor(*it);
        const int32_t count = distributor->RemoveClientEverywhere(this);
        if (count > 0)
            removed += count;
    }
    return removed;
}

HRESULT LNotificationClient::ReleaseReferences() {
    UnregisterAll();
    return BaseReleaseReferencesResult();
}

int32_t LNotificationClient::GetRegistrationCount() const {
    CAutoLock hold(m_clientLock);
    return m_registrationCount;
}

int32_t LNotificationClient::GetDistributorCount() const {
    CAutoLock hold(m_clientLock);
    return static_cast<int32_t>(m_distributors.size());
}

} // namespace TQ
