// Takes notifications posted on any thread and hands them, on the thread that
// pumps it (the user-interface thread), to its distributor in posting order.
// Its posting receiver turns a synchronous delivery into a post. Owned through
// RCPtr; shut down once with Detach (or when its last outside holder lets go).
#pragma once

#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationReceiver.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/RCPtrQueue.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace TQ {

class LNotificationQueue : public virtual LRefCountedObject {
public:
    // The queue's face towards distributors: what is delivered to it is posted
    // into its queue as a new notification with the same id and parameter.
    // Holds its queue until the queue is detached. Any thread.
    class LPostingReceiver : public LNotificationReceiver {
    public:
        explicit LPostingReceiver(LNotificationQueue* queue) : m_queue(queue) {}
        void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification) override;
        // A posting receiver does not leave on request: E_FAIL.
        HRESULT UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) override {
            return E_FAIL;
        }
        // The queue, or null once it was detached.
        RCPtr<LNotificationQueue> GetQueue() const;

    private:
        friend class LNotificationQueue;
        // Hands the reference to the queue to the caller.
        RCPtr<LNotificationQueue> TakeQueue();
        // Drops the pointer without a release (the queue is being destroyed).
        void ForgetQueue(const LNotificationQueue* queue);

        mutable std::mutex m_lock; // guards m_queue
        RCPtr<LNotificationQueue> m_queue;
    };

    LNotificationQueue();
    ~LNotificationQueue() override;

    // Sets the distributor that dispatches the entries: S_OK (nothing stored
    // for null); E_FAIL when one is set already or the queue was detached.
    HRESULT AttachDistributor(const RCPtr<LNotificationDistributor>& distributor);
    // Queues notification: S_OK; E_INVALIDARG for null or a notification
    // already in a queue; E_FAIL without distributor. Any thread.
    HRESULT Post(const RCPtr<LNotification>& notification);
    // One pass: distributes the entries queued when it began (unless a pass
    // of this queue is already running further up the stack), then "NID_IDLE"
    // when sendIdle. A receiver that throws is logged and the pass goes on.
    // True while entries remain.
    bool DispatchQueued(bool sendIdle);
    // Drops every entry without dispatching; true while entries remain.
    bool Flush();
    // Shuts the queue down: entries dropped, distributor and posting receiver
    // let go. Later posts give E_FAIL.
    void Detach();

    uint32_t GetCount() const { return m_ring.GetCount(); }
    uint32_t GetSlotCount() const { return m_ring.GetSlotCount(); }
    bool IsDispatching() const { return m_dispatching.load(); }
    RCPtr<LPostingReceiver> GetPostingReceiver() const;
    RCPtr<LNotificationDistributor> GetDistributor() const;

    // Detaches: a queue nobody outside holds can never be pumped again.
    HRESULT ReleaseReferences() override;

    // The one lock of every notification queue's ring and fields.
    static Mutex& GetQueueMutex();

    // How the thread that pumps the queues is woken: the application sets
    // it with its main loop, which otherwise sleeps until input comes.
    // Called on the posting thread after every post (and by others that hand
    // work to the pump, through WakePump). Null for none. Any thread.
    using PumpWaker = void (*)();
    static void SetPumpWaker(PumpWaker waker);
    static void WakePump();

protected:
    // For an owner that is its own distributor (a centre, a root window): the
    // reference is counted as self-held and given up again by Detach.
    HRESULT AttachOwnDistributor(LNotificationDistributor* self);

private:
    void DispatchOne(const RCPtr<LNotificationDistributor>& distributor,
                     const RCPtr<LNotification>& notification);
    // The oldest entry, or null when the ring is empty.
    RCPtr<LNotification> TakeOldest();

    std::atomic<bool> m_dispatching{false};
    RCPtrQueue<LNotification, 256, Mutex> m_ring;
    // Guarded by the queue mutex.
    RCPtr<LNotificationDistributor> m_distributor;
    RCPtr<LPostingReceiver> m_postingReceiver;
    bool m_distributorIsSelf = false;
    RCPtr<LNotification> m_idle;
};

} // namespace TQ
