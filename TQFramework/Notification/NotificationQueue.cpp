#include "TQFramework/Notification/NotificationQueue.h"

#include "TQFramework/Notification/NotificationDistributor.h"
#include "TQFramework/Notification/NotificationLog.h"

#include <string>
#include <utility>
#include <vector>

namespace TQ {

// ---------------------------------------------------------------------------
// Posting receiver

void LNotificationQueue::LPostingReceiver::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                                               const RCPtr<LNotification>& notification) {
    const RCPtr<LNotificationQueue> queue = GetQueue();
    if (!queue || !notification)
        return;
    // A new notification: the delivered one may still be queued elsewhere.
    // The parameter object is shared, not copied.
    queue->Post(LNotification::Create(notification->GetID(), notification->GetParam()));
}

RCPtr<LNotificationQueue> LNotificationQueue::LPostingReceiver::GetQueue() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_queue;
}

RCPtr<LNotificationQueue> LNotificationQueue::LPostingReceiver::TakeQueue() {
    std::lock_guard<std::mutex> hold(m_lock);
    return std::move(m_queue);
}

void LNotificationQueue::LPostingReceiver::ForgetQueue(const LNotificationQueue* queue) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_queue.Get() == queue)
        m_queue.Detach();
}

// ---------------------------------------------------------------------------
// Queue

namespace {

std::atomic<LNotificationQueue::PumpWaker> g_pumpWaker{nullptr};

} // namespace

void LNotificationQueue::SetPumpWaker(PumpWaker waker) {
    g_pumpWaker.store(waker);
}

void LNotificationQueue::WakePump() {
    if (const PumpWaker waker = g_pumpWaker.load())
        waker();
}

Mutex& LNotificationQueue::GetQueueMutex() {
    // Never destroyed: queues may be let go while statics are torn down.
    static Mutex* mutex = new Mutex();
    return *mutex;
}

LNotificationQueue::LNotificationQueue() : m_ring(&GetQueueMutex()) {
    m_idle = LNotification::Create(L"NID_IDLE");
    // Made last: nothing below can throw once the receiver holds this object.
    m_postingReceiver = new LPostingReceiver(this);
    AddSelfHeldReference();
}

LNotificationQueue::~LNotificationQueue() {
    // Reached with the receiver still pointing here only when the object was
    // destroyed without being detached; its reference must not be released.
    if (m_postingReceiver)
        m_postingReceiver->ForgetQueue(this);
}

HRESULT LNotificationQueue::AttachDistributor(const RCPtr<LNotificationDistributor>& distributor) {
    CAutoLock hold(GetQueueMutex());
    if (m_distributor || !m_postingReceiver)
        return E_FAIL;
    if (distributor)
        m_distributor = distributor;
    return S_OK;
}

HRESULT LNotificationQueue::AttachOwnDistributor(LNotificationDistributor* self) {
    CAutoLock hold(GetQueueMutex());
    if (m_distributor || !m_postingReceiver || self == nullptr)
        return E_FAIL;
    m_distributor = self;
    AddSelfHeldReference();
    m_distributorIsSelf = true;
    return S_OK;
}

HRESULT LNotificationQueue::Post(const RCPtr<LNotification>& notification) {
    if (!notification || notification->IsQueued())
        return E_INVALIDARG;
    const RCPtr<LNotificationDistributor> distributor = GetDistributor();
    if (!distributor)
        return E_FAIL;
    // Test and set in one step: of two threads posting the same object, one wins.
    if (!notification->TrySetQueued())
        return E_INVALIDARG;
    const auto pool = distributor->FindClientPool(notification->GetID());
    std::vector<RCPtr<LNotification>> replaced; // let go after the locks
    {
        CAutoLock hold(GetQueueMutex());
        // Detached meanwhile: nothing would ever take the entry out again.
        if (!m_distributor) {
            notification->SetQueued(false);
            return E_FAIL;
        }
        // Marked under the queue's lock, in the order of the entries: of two
        // threads posting one id, the one queued last is the latest.
        if (pool)
            pool->MarkLatest(notification, replaced);
        m_ring.Enqueue(notification);
    }
    // The pump may sleep until something wakes it.
    WakePump();
    return S_OK;
}

RCPtr<LNotification> LNotificationQueue::TakeOldest() {
    CAutoLock hold(GetQueueMutex());
    if (m_ring.GetCount() == 0)
        return nullptr;
    return m_ring.Dequeue();
}

void LNotificationQueue::DispatchOne(const RCPtr<LNotificationDistributor>& distributor,
                                     const RCPtr<LNotification>& notification) {
    try {
        if (distributor)
            distributor->Distribute(notification);
    } catch (...) {
        const std::string where = "TQ::LNotificationQueue::DispatchQueued " +
                                  GetNotificationName(notification->GetID()).ToStdString();
        LogCurrentNotificationException(where.c_str());
    }
    notification->SetQueued(false);
}

bool LNotificationQueue::DispatchQueued(bool sendIdle) {
    const RCPtr<LNotificationDistributor> distributor = GetDistributor();
    bool expected = false;
    if (m_dispatching.compare_exchange_strong(expected, true)) {
        struct ClearOnExit {
            std::atomic<bool>& flag;
            ~ClearOnExit() { flag.store(false); }
        } clear{m_dispatching};
        // Entries posted during the pass, by receivers too, wait for the next one.
        const uint32_t count = m_ring.GetCount();
        for (uint32_t i = 0; i < count; ++i) {
            const RCPtr<LNotification> notification = TakeOldest();
            if (!notification)
                break; // a receiver flushed or detached the queue
            DispatchOne(distributor, notification);
        }
    }
    if (sendIdle && distributor && m_idle) {
        try {
            distributor->Distribute(m_idle);
        } catch (...) {
            LogCurrentNotificationException("TQ::LNotificationQueue::DispatchQueued NID_IDLE");
        }
    }
    return GetCount() != 0;
}

bool LNotificationQueue::Flush() {
    const uint32_t count = m_ring.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        const RCPtr<LNotification> notification = TakeOldest();
        if (!notification)
            break;
        notification->SetQueued(false);
    }
    return GetCount() != 0;
}

void LNotificationQueue::Detach() {
    RCPtr<LNotificationDistributor> distributor;
    RCPtr<LPostingReceiver> receiver;
    bool distributorIsSelf = false;
    {
        CAutoLock hold(GetQueueMutex());
        distributor = std::move(m_distributor);
        receiver = std::move(m_postingReceiver);
        distributorIsSelf = std::exchange(m_distributorIsSelf, false);
    }
    Flush();
    RCPtr<LNotificationQueue> back = receiver ? receiver->TakeQueue() : RCPtr<LNotificationQueue>();
    // Each self-held count goes before its reference, so no release on the
    // way sees this object as unheld while an outside holder remains.
    if (back)
        RemoveSelfHeldReference();
    if (distributorIsSelf && distributor)
        RemoveSelfHeldReference();
    back = nullptr;
    receiver = nullptr;
    distributor = nullptr; // may end this object
}

RCPtr<LNotificationQueue::LPostingReceiver> LNotificationQueue::GetPostingReceiver() const {
    CAutoLock hold(GetQueueMutex());
    return m_postingReceiver;
}

RCPtr<LNotificationDistributor> LNotificationQueue::GetDistributor() const {
    CAutoLock hold(GetQueueMutex());
    return m_distributor;
}

HRESULT LNotificationQueue::ReleaseReferences() {
    Detach();
    return BaseReleaseReferencesResult();
}

} // namespace TQ
