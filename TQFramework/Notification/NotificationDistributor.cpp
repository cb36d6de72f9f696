/*
 * Keeps receivers in per-id pools and calls them synchronously on the distributing thread, from
 * the last registered to the first. Distribute looks up the pool under the distributor's lock,
 * then walks it without that lock; cursors shared with RemoveClient keep the walk in place while
 * registrations disappear. Registrations hold references to their distributor, and a process-wide
 * list holds one more while the registration count is above zero, so adding and removing must stay
 * exact mirrors. Locks nest as distributor, then pool or list, and removed references are carried
 * out of the locked blocks before they are released.
 */
#include "TQFramework/Notification/NotificationDistributor.h"

#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/Notification/NotificationClient.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace TQ {

namespace {

// Every distributor that holds at least one registration, each held by one
// reference that the distributor counts as self-held. Found by address: a
// window's worth of controls joins and leaves it as it is built and closed.
struct DistributorList {
    std::mutex lock; // guards distributors; taken last, after a distributor's lock
    std::unordered_map<const LNotificationDistributor*, RCPtr<LNotificationDistributor>> distributors;
};

// Never destroyed: distributors may leave it while statics are torn down.
DistributorList& GetDistributorList() {
    // A function-local static is initialised once even when several threads make the first call
    // together.
    static DistributorList* list = new DistributorList();
    return *list;
}

// Called with the distributor's lock held, when its registration count leaves zero. The caller
// records the matching self-held reference itself.
void AppendToDistributorList(LNotificationDistributor* distributor) {
    DistributorList& list = GetDistributorList();
    std::lock_guard<std::mutex> hold(list.lock);
    list.distributors.emplace(distributor, RCPtr<LNotificationDistributor>(distributor));
}

// Takes the list's reference out without releasing it; the caller releases it
// once it holds no lock.
RCPtr<LNotificationDistributor> TakeFromDistributorList(const LNotificationDistributor* distributor) {
    DistributorList& list = GetDistributorList();
    std::lock_guard<std::mutex> hold(list.lock);
    const auto found = list.distributors.find(distributor);
    if (found == list.distributors.end())
        return nullptr;
    // Moved out before the erase, so the erase destroys only an empty pointer. Releasing the
    // reference here could run the distributor's destructor while the list is locked.
    RCPtr<LNotificationDistributor> taken = std::move(found->second);
    list.distributors.erase(found);
    return taken;
}

} // namespace

// ---------------------------------------------------------------------------
// Client pool

int32_t LNotificationDistributor::LNotificationClientPool::GetCount() const {
    CAutoLock hold(m_lock);
    return static_cast<int32_t>(m_registrations.size());
}

RCPtr<LNotificationReceiver>
LNotificationDistributor::LNotificationClientPool::GetReceiverAt(int32_t index) const {
    CAutoLock hold(m_lock);
    // The count may have shrunk since the caller read it, so an index that was valid a moment ago
    // yields null instead of reading past the end.
    if (index < 0 || index >= static_cast<int32_t>(m_registrations.size()))
        return nullptr;
    return m_registrations[static_cast<size_t>(index)]->m_receiver;
}

int32_t LNotificationDistributor::LNotificationClientPool::IndexOfClient(
    const LNotificationReceiver* receiver) const {
    CAutoLock hold(m_lock);
    return IndexOfClientLocked(receiver);
}

// The caller must hold m_lock, and the index is good only until it lets go. AddClient keeps a
// receiver at most once per pool, so the first match is the only one.
int32_t LNotificationDistributor::LNotificationClientPool::IndexOfClientLocked(
    const LNotificationReceiver* receiver) const {
    for (int32_t i = static_cast<int32_t>(m_registrations.size()) - 1; i >= 0; --i) {
        if (m_registrations[static_cast<size_t>(i)]->m_receiver.Get() == receiver)
            return i;
    }
    return -1;
}

HRESULT
LNotificationDistributor::LNotificationClientPool::Deliver(const RCPtr<LNotificationDistributor>& sender,
                                                           const RCPtr<LNotification>& notification) {
    // Starting at the top and going down leaves later registrations out, because they are appended
    // above the starting index. With three registrations the walk asks for 2, 1, 0 and stops at
    // -1. The result is S_OK even when latest-only registrations were skipped.
    int32_t i = GetCount() - 1;
    if (i < 0)
        return S_FALSE;
    while (i >= 0)
        i = DeliverToClient(sender, notification, i) - 1;
    return S_OK;
}

int32_t LNotificationDistributor::LNotificationClientPool::DeliverToClient(
    const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification, int32_t index) {
    RCPtr<LNotificationReceiver> receiver;
    int32_t cursor = index;
    {
        CAutoLock hold(m_lock);
        const int32_t count = static_cast<int32_t>(m_registrations.size());
        // Registrations can go between two steps of the walk, while no cursor tracks it. If the
        // walk asks for 4 and only 3 are left, returning 3 makes it go on at 2; with none left, 0
        // leads to -1 and the walk ends.
        if (index >= count)
            return count;
        if (index < 0 || !notification)
            return index;
        LNotificationRegisteredClientInfo& info = *m_registrations[static_cast<size_t>(index)];
        // A latest-only registration is called just for the notification that MarkLatest stored
        // last. When n1 and then n2 were marked, n1 is skipped here and n2 is delivered; clearing
        // m_latest then keeps n2 from being delivered to it a second time.
        if ((info.m_flags & kLatestOnly) != 0) {
            if (info.m_latest.Get() != notification.Get())
                return index;
            // The caller holds the notification, so this only drops a count.
            info.m_latest = nullptr;
        }
        // This copy keeps the receiver alive through the call, even if it unregisters itself or
        // another thread removes it once the lock is released.
        receiver = info.m_receiver;
        // Pushed under the same lock that validated the index, so no removal can slip in between
        // and leave the cursor pointing at the wrong registration.
        m_cursors.push_back(&cursor);
    }
    // Whatever the receiver does (even throw), this delivery's cursor leaves
    // the pool before the call returns.
    struct CursorRegistration {
        LNotificationClientPool& pool;
        int32_t* cursor;
        ~CursorRegistration() {
            CAutoLock hold(pool.m_lock);
            auto& cursors = pool.m_cursors;
            // Searched from the back because nested deliveries push last and finish first. The
            // match is by address of the local cursor, so equal positions of other deliveries are
            // not confused with it.
            auto it = std::find(cursors.rbegin(), cursors.rend(), cursor);
            // Stepping once before base() turns the reverse iterator into a forward one on the
            // same element; base() alone would point one past it.
            if (it != cursors.rend())
                cursors.erase(std::next(it).base());
        }
    };
    {
        CursorRegistration registration{*this, &cursor};
        receiver->ReceiveNotification(sender, notification);
    }
    // Read after the cursor left the list; removals change it only under the lock.
    return cursor;
}

HRESULT LNotificationDistributor::LNotificationClientPool::AddClient(LNotificationReceiver* receiver,
                                                                     uint32_t flags) {
    if (receiver == nullptr)
        return E_INVALIDARG;
    CAutoLock hold(m_lock);
    const int32_t index = IndexOfClientLocked(receiver);
    if (index >= 0) {
        LNotificationRegisteredClientInfo& info = *m_registrations[static_cast<size_t>(index)];
        // Replacing flags may clear bits that no other registration sets, so the pool's combined
        // flags are rebuilt rather than OR-ed. Without kLatestOnly nothing reads m_latest any
        // more, so it is dropped instead of keeping an old notification held.
        if (info.m_flags != flags) {
            info.m_flags = flags;
            if ((flags & kLatestOnly) == 0)
                info.m_latest = nullptr;
            RecomputeFlagsLocked();
        }
        return S_FALSE;
    }
    // Appending keeps the vector oldest first, which the downward walk in Deliver relies on, and
    // leaves the positions of running deliveries unchanged.
    m_registrations.emplace_back(
        new LNotificationRegisteredClientInfo(RCPtr<LNotificationReceiver>(receiver), flags));
    // A new registration can only add bits, so an OR is enough and no rescan is needed.
    m_flags.fetch_or(flags);
    return S_OK;
}

void LNotificationDistributor::LNotificationClientPool::MarkLatest(
    const RCPtr<LNotification>& notification, std::vector<RCPtr<LNotification>>& replaced) {
    // The atomic flags let pools without a latest-only registration return without taking the
    // lock.
    if ((m_flags.load() & kLatestOnly) == 0)
        return;
    // Earlier latest notifications are normally still held by their queue;
    // should one be the last reference it is let go after the caller's locks.
    CAutoLock hold(m_lock);
    for (auto it = m_registrations.rbegin(); it != m_registrations.rend(); ++it) {
        LNotificationRegisteredClientInfo& info = **it;
        if ((info.m_flags & kLatestOnly) == 0)
            continue;
        // A count of 1 means this registration is the last holder. If two registrations share an
        // old notification that nothing else holds, the first sees 2 and simply overwrites its
        // pointer; the second then sees 1 and hands it to replaced.
        if (info.m_latest && info.m_latest->GetRefCount() == 1)
            replaced.push_back(std::move(info.m_latest));
        info.m_latest = notification;
    }
}

bool LNotificationDistributor::LNotificationClientPool::GetClientFlags(const LNotificationReceiver* receiver,
                                                                       uint32_t& flags) const {
    CAutoLock hold(m_lock);
    const int32_t index = IndexOfClientLocked(receiver);
    if (index < 0)
        return false;
    flags = m_registrations[static_cast<size_t>(index)]->m_flags;
    return true;
}

// Hands the registration to the caller instead of destroying it, since releasing the receiver may
// run its destructor and must wait until the locks are left.
RCPtr<LNotificationDistributor::LNotificationRegisteredClientInfo>
LNotificationDistributor::LNotificationClientPool::RemoveClient(const LNotificationReceiver* receiver) {
    CAutoLock hold(m_lock);
    const int32_t index = IndexOfClientLocked(receiver);
    if (index < 0)
        return nullptr;
    RCPtr<LNotificationRegisteredClientInfo> removed = std::move(m_registrations[static_cast<size_t>(index)]);
    m_registrations.erase(m_registrations.begin() + index);
    // Deliveries positioned above the removed registration move down with
    // the registrations; one positioned on it continues just below it.
    for (int32_t* cursor : m_cursors) {
        // Take A, B, C at 0, 1, 2 with C being called. Removing A moves the cursor to 1, where C
        // now is, so B at 0 comes next. Removing C itself leaves the cursor at 2, and the walk
        // continues with B at 1.
        if (index < *cursor)
            --*cursor;
    }
    RecomputeFlagsLocked();
    return removed;
}

// The caller must hold m_lock. The total is built in a local and stored once, so readers without
// the lock never see a half-built value.
void LNotificationDistributor::LNotificationClientPool::RecomputeFlagsLocked() {
    uint32_t flags = 0;
    for (const auto& info : m_registrations)
        flags |= info->m_flags;
    m_flags.store(flags);
}

// ---------------------------------------------------------------------------
// Distributor

LNotificationDistributor::~LNotificationDistributor() = default;

HRESULT LNotificationDistributor::Distribute(const RCPtr<LNotification>& notification) {
    if (!notification)
        return E_INVALIDARG;
    // The local reference keeps the pool alive during delivery, which runs after the distributor's
    // lock has been released.
    RCPtr<LNotificationClientPool> pool = FindClientPool(notification->GetID());
    if (!pool)
        return S_FALSE;
    // Receivers may drop the last outside reference to this distributor.
    const RCPtr<LNotificationDistributor> sender(this);
    return pool->Deliver(sender, notification);
}

RCPtr<LNotificationDistributor::LNotificationClientPool>
LNotificationDistributor::FindClientPool(NotificationID id) const {
    CAutoLock hold(m_lock);
    return FindClientPoolLocked(id);
}

RCPtr<LNotificationDistributor::LNotificationClientPool>
LNotificationDistributor::FindClientPoolLocked(NotificationID id) const {
    if (id == nullptr)
        return nullptr;
    for (auto it = m_pools.rbegin(); it != m_pools.rend(); ++it) {
        // Ids are compared by address, not by text, so callers have to pass an interned id.
        if ((*it)->GetID() == id)
            return *it;
    }
    return nullptr;
}

HRESULT LNotificationDistributor::AddRegistration(LNotificationReceiver* receiver, const wchar_t* text,
                                                  uint32_t flags) {
    if (receiver == nullptr)
        return E_INVALIDARG;
    const NotificationID id = InternNotificationID(text);
    if (id == nullptr)
        return S_FALSE;
    CAutoLock hold(m_lock);
    RCPtr<LNotificationClientPool> pool = FindClientPoolLocked(id);
    // Decided before AddClient runs, because only a new registration may add references and raise
    // the count. Re-registering just replaces flags.
    const bool isNew = !pool || pool->IndexOfClient(receiver) < 0;
    if (isNew) {
        // The registration's reference to this distributor.
        AddRef();
        AddSelfHeldReference();
        // The first registration adds two self-held references, its own and the list's; a second
        // adds one. RemoveRegistration gives them back in the same proportions, so the list entry
        // lasts exactly while the count is above zero.
        if (m_registrationCount++ == 0) {
            AppendToDistributorList(this);
            AddSelfHeldReference();
        }
    }
    if (!pool) {
        pool = new LNotificationClientPool(id);
        m_pools.push_back(pool);
    }
    pool->AddClient(receiver, flags);
    return isNew ? S_OK : S_FALSE;
}

HRESULT LNotificationDistributor::RemoveRegistration(const LNotificationReceiver* receiver,
                                                     const wchar_t* text) {
    if (receiver == nullptr)
        return E_INVALIDARG;
    const NotificationID id = InternNotificationID(text);
    if (id == nullptr)
        return E_INVALIDARG;
    // Declared outside the locked block so that what they take over outlives the lock. Releasing
    // the last reference inside it would destroy the mutex while it is held.
    RCPtr<LNotificationRegisteredClientInfo> removed;
    RCPtr<LNotificationDistributor> listReference;
    {
        CAutoLock hold(m_lock);
        RCPtr<LNotificationClientPool> pool = FindClientPoolLocked(id);
        if (!pool)
            return S_FALSE;
        removed = pool->RemoveClient(receiver);
        if (!removed)
            return S_FALSE;
        if (--m_registrationCount == 0) {
            RemoveSelfHeldReference();
            listReference = TakeFromDistributorList(this);
        }
    }
    // References are let go with no lock held: the receiver, the list's
    // reference and, last, the registration's own, which may end this object.
    removed = nullptr;
    listReference = nullptr;
    // The self-held mark has to go before Release, after which this object may no longer exist.
    // Nothing below may touch a member.
    RemoveSelfHeldReference();
    Release();
    return S_OK;
}

int32_t LNotificationDistributor::RemoveClientEverywhere(const LNotificationReceiver* receiver) {
    if (receiver == nullptr)
        return E_INVALIDARG;
    std::vector<NotificationID> ids;
    {
        // Ids are copied first because RemoveRegistration takes the lock itself and releases
        // objects, which must not happen while m_lock is held here.
        CAutoLock hold(m_lock);
        if (m_registrationCount == 0)
            return 0;
        for (auto it = m_pools.rbegin(); it != m_pools.rend(); ++it)
            ids.push_back((*it)->GetID());
    }
    // The last removal may drop the last reference to this object.
    const RCPtr<LNotificationDistributor> keep = KeepAlive(this);
    int32_t removed = 0;
    for (NotificationID id : ids) {
        // Pools the receiver is not in answer S_FALSE and are not counted, as are registrations
        // that another thread removed since the ids were copied.
        if (RemoveRegistration(receiver, id) == S_OK)
            ++removed;
    }
    return removed;
}

bool LNotificationDistributor::HasClient(const LNotificationReceiver* receiver) const {
    CAutoLock hold(m_lock);
    for (auto it = m_pools.rbegin(); it != m_pools.rend(); ++it) {
        if ((*it)->IndexOfClient(receiver) >= 0)
            return true;
    }
    return false;
}

HRESULT LNotificationDistributor::GetRegistrationFlags(const LNotificationReceiver* receiver,
                                                       const wchar_t* text, uint32_t& flags) const {
    const NotificationID id = InternNotificationID(text);
    if (id == nullptr)
        return E_FAIL;
    RCPtr<LNotificationClientPool> pool = FindClientPool(id);
    // The pool is asked after the distributor's lock is released, so the registration may vanish
    // in between; that also ends in E_FAIL, with flags left as they were.
    if (!pool || !pool->GetClientFlags(receiver, flags))
        return E_FAIL;
    return S_OK;
}

HRESULT LNotificationDistributor::DetachAllClients() {
    struct Entry {
        RCPtr<LNotificationReceiver> receiver;
        NotificationID id;
    };
    // A snapshot that holds its receivers, so they stay valid while others unregister. A receiver
    // registered for several ids appears once per id, matching the per-id calls below.
    std::vector<Entry> entries;
    {
        CAutoLock hold(m_lock);
        for (auto pool = m_pools.rbegin(); pool != m_pools.rend(); ++pool) {
            for (int32_t i = (*pool)->GetCount() - 1; i >= 0; --i) {
                RCPtr<LNotificationReceiver> receiver = (*pool)->GetReceiverAt(i);
                if (receiver)
                    entries.push_back({std::move(receiver), (*pool)->GetID()});
            }
        }
    }
    // Receivers are asked with no lock held: leaving takes this distributor's
    // lock and may let other objects go.
    const RCPtr<LNotificationDistributor> keep = KeepAlive(this);
    for (const Entry& entry : entries)
        entry.receiver->UnregisterNotification(this, entry.id);
    return S_OK;
}

void LNotificationDistributor::ShutDownDistribution() {
    const RCPtr<LNotificationDistributor> keep = KeepAlive(this);
    DetachAllClients();
    // Clients that stayed keep a plain pointer to this object, so only
    // receivers that are not clients are dropped here.
    std::vector<RCPtr<LNotificationReceiver>> stayed;
    {
        CAutoLock hold(m_lock);
        for (const auto& pool : m_pools) {
            for (int32_t i = pool->GetCount() - 1; i >= 0; --i) {
                RCPtr<LNotificationReceiver> receiver = pool->GetReceiverAt(i);
                // A receiver is listed once however many ids it has, because
                // RemoveClientEverywhere clears them all in one call. Holding it here keeps the
                // pointer valid through that call.
                if (receiver && dynamic_cast<LNotificationClient*>(receiver.Get()) == nullptr &&
                    std::find(stayed.begin(), stayed.end(), receiver) == stayed.end())
                    stayed.push_back(std::move(receiver));
            }
        }
    }
    for (const auto& receiver : stayed)
        RemoveClientEverywhere(receiver.Get());
}

int32_t LNotificationDistributor::GetRegistrationCount() const {
    CAutoLock hold(m_lock);
    return m_registrationCount;
}

HRESULT LNotificationDistributor::ReleaseReferences() {
    // Runs before the result is asked for, so the registrations removed here have already given
    // back their references by then.
    ShutDownDistribution();
    return BaseReleaseReferencesResult();
}

// The pointer serves only as a lookup key and is not dereferenced. The answer may be out of date
// as soon as the lock is released.
bool LNotificationDistributor::IsInDistributorList(const LNotificationDistributor* distributor) {
    DistributorList& list = GetDistributorList();
    std::lock_guard<std::mutex> hold(list.lock);
    return list.distributors.count(distributor) != 0;
}

int32_t LNotificationDistributor::GetDistributorListCount() {
    DistributorList& list = GetDistributorList();
    std::lock_guard<std::mutex> hold(list.lock);
    return static_cast<int32_t>(list.distributors.size());
}

} // namespace TQ
