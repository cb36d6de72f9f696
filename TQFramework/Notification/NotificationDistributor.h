// Delivers notifications at once, on the calling thread, to the receivers
// registered for their id, newest first. Base of centres, controls, windows and
// the application; held through RCPtr. Any thread: receivers run with no lock
// held, so they may register, unregister or distribute again.
#pragma once

#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationReceiver.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/ObjectBase/Result.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace TQ {

class LNotificationDistributor : public virtual LRefCountedObject {
public:
    // Registration flag: of the notifications of the id that went through a
    // queue, deliver only the one posted last before the dispatch.
    static constexpr uint32_t kLatestOnly = 1;

    class LNotificationClientPool;

    // One registration: the receiver (held), the flags and, for latest-only
    // registrations, the notification posted last and not yet delivered.
    class LNotificationRegisteredClientInfo : public LRefCountedObject {
    public:
        LNotificationRegisteredClientInfo(const RCPtr<LNotificationReceiver>& receiver, uint32_t flags)
            : m_receiver(receiver), m_flags(flags) {}
        const RCPtr<LNotificationReceiver>& GetReceiver() const { return m_receiver; }

    private:
        friend class LNotificationClientPool;
        RCPtr<LNotificationReceiver> m_receiver;
        RCPtr<LNotification> m_latest; // guarded by the pool's lock
        uint32_t m_flags;              // guarded by the pool's lock
    };

    // The registrations of one id at one distributor, oldest first. A pool
    // stays when it becomes empty. Its lock is held only to read or change one
    // registration, never while a receiver runs.
    class LNotificationClientPool : public LRefCountedObject {
    public:
        explicit LNotificationClientPool(NotificationID id) : m_id(id) {}

        NotificationID GetID() const { return m_id; }
        // OR of the flags of the registrations.
        uint32_t GetFlags() const { return m_flags.load(); }
        int32_t GetCount() const;
        // The receiver of registration index, or null.
        RCPtr<LNotificationReceiver> GetReceiverAt(int32_t index) const;
        // Index of receiver's registration, or -1.
        int32_t IndexOfClient(const LNotificationReceiver* receiver) const;

        // Calls every registration, newest first: S_OK, or S_FALSE when there
        // are none. A registration added meanwhile is not called; one removed
        // meanwhile is not called afterwards; none is skipped or called twice.
        HRESULT Deliver(const RCPtr<LNotificationDistributor>& sender,
                        const RCPtr<LNotification>& notification);
        // Delivers to the registration at index and returns the index the
        // caller continues below: where that registration is now, index when it
        // was skipped (latest-only, not its latest) and the registration count
        // when index is not below it. Walk with i = DeliverToClient(.., i) - 1.
        int32_t DeliverToClient(const RCPtr<LNotificationDistributor>& sender,
                                const RCPtr<LNotification>& notification, int32_t index);

        // S_OK for a new registration; S_FALSE when receiver was registered
        // (its flags are replaced); E_INVALIDARG for a null receiver.
        HRESULT AddClient(LNotificationReceiver* receiver, uint32_t flags);
        // Makes notification the latest of every latest-only registration.
        // Earlier latest notifications that nothing else holds go to replaced,
        // for the caller to let go once it has left its own locks.
        void MarkLatest(const RCPtr<LNotification>& notification,
                        std::vector<RCPtr<LNotification>>& replaced);
        // The flags of receiver's registration; false when it has none.
        bool GetClientFlags(const LNotificationReceiver* receiver, uint32_t& flags) const;

    private:
        friend class LNotificationDistributor;
        // Takes receiver's registration out (null when there is none).
        RCPtr<LNotificationRegisteredClientInfo> RemoveClient(const LNotificationReceiver* receiver);
        int32_t IndexOfClientLocked(const LNotificationReceiver* receiver) const;
        void RecomputeFlagsLocked();

        mutable Mutex m_lock; // guards m_registrations, m_cursors and the registrations' fields
        const NotificationID m_id;
        std::atomic<uint32_t> m_flags{0};
        std::vector<RCPtr<LNotificationRegisteredClientInfo>> m_registrations;
        // The positions of the deliveries running through this pool (nested
        // or on other threads); a removal moves those above it down by one.
        std::vector<int32_t*> m_cursors;
    };

    LNotificationDistributor() = default;
    ~LNotificationDistributor() override;

    // Delivers notification to the receivers of its id: S_OK when its pool
    // has registrations (whatever they did), S_FALSE when there are none,
    // E_INVALIDARG for null. A receiver's exception passes to the caller.
    HRESULT Distribute(const RCPtr<LNotification>& notification);

    // Registers receiver (held) for the id of text. S_OK when new; S_FALSE
    // when it was registered (flags replaced) or text has no id; E_INVALIDARG
    // for a null receiver.
    HRESULT AddRegistration(LNotificationReceiver* receiver, const wchar_t* text, uint32_t flags);
    // S_OK when removed, S_FALSE when there was none, E_INVALIDARG for a null
    // receiver or a text without id.
    HRESULT RemoveRegistration(const LNotificationReceiver* receiver, const wchar_t* text);
    // Removes receiver from every pool; the number removed, or E_INVALIDARG.
    int32_t RemoveClientEverywhere(const LNotificationReceiver* receiver);
    bool HasClient(const LNotificationReceiver* receiver) const;
    // The pool of id, or null.
    RCPtr<LNotificationClientPool> FindClientPool(NotificationID id) const;
    // S_OK and the flags of receiver's registration for text, else E_FAIL.
    HRESULT GetRegistrationFlags(const LNotificationReceiver* receiver, const wchar_t* text,
                                 uint32_t& flags) const;
    // Asks every registered receiver to unregister itself (shut-down).
    HRESULT DetachAllClients();
    int32_t GetRegistrationCount() const;

    // With no outside holder left nobody can distribute through this object
    // any more: its clients are detached and other registrations dropped.
    HRESULT ReleaseReferences() override;

    // Whether distributor is in the process-wide list of distributors that
    // hold registrations.
    static bool IsInDistributorList(const LNotificationDistributor* distributor);
    // How many distributors hold registrations (process-wide).
    static int32_t GetDistributorListCount();

protected:
    // DetachAllClients, then removes the registrations of receivers that did
    // not leave (receivers that are not clients, such as posting receivers).
    void ShutDownDistribution();

private:
    RCPtr<LNotificationClientPool> FindClientPoolLocked(NotificationID id) const;

    mutable Mutex m_lock; // guards m_pools and m_registrationCount; taken before a pool's lock
    std::vector<RCPtr<LNotificationClientPool>> m_pools;
    int32_t m_registrationCount = 0;
};

} // namespace TQ
