#include "TQFramework/Notification/Notification.h"

#include <mutex>
#include <utility>
#include <vector>

namespace TQ {

namespace {

std::atomic<bool> g_poolingEnabled{false};

// Idle notifications, each held by one reference; the last one in is the
// first one out.
struct Pool {
    std::mutex lock; // guards notifications
    std::vector<RCPtr<LNotification>> notifications;
};

// Never destroyed: a notification released while statics are torn down may
// still reach it.
Pool& GetPool() {
    static Pool* pool = new Pool();
    return *pool;
}

} // namespace

LNotification::LNotification(NotificationID id, const RCPtr<LRefCountedObject>& param)
    : m_id(id), m_param(param) {}

RCPtr<LNotification> LNotification::Create(const wchar_t* text, const RCPtr<LRefCountedObject>& param) {
    // A pooled notification would keep its old id here, so no id means no
    // notification whether pooling is on or not.
    const NotificationID id = InternNotificationID(text);
    if (id == nullptr)
        return nullptr;
    if (g_poolingEnabled.load()) {
        RCPtr<LNotification> recycled;
        {
            Pool& pool = GetPool();
            std::lock_guard<std::mutex> hold(pool.lock);
            if (!pool.notifications.empty()) {
                recycled = std::move(pool.notifications.back());
                pool.notifications.pop_back();
            }
        }
        if (recycled) {
            recycled->m_id = id;
            recycled->m_param = param;
            recycled->m_queued.store(false);
            return recycled;
        }
    }
    return RCPtr<LNotification>(new LNotification(id, param));
}

void LNotification::EnablePooling(bool on) {
    g_poolingEnabled.store(on);
    if (on)
        return;
    std::vector<RCPtr<LNotification>> idle;
    {
        Pool& pool = GetPool();
        std::lock_guard<std::mutex> hold(pool.lock);
        idle.swap(pool.notifications);
    }
    // Released outside the lock; with pooling off each one is destroyed.
}

bool LNotification::IsPoolingEnabled() {
    return g_poolingEnabled.load();
}

int32_t LNotification::GetPoolCount() {
    Pool& pool = GetPool();
    std::lock_guard<std::mutex> hold(pool.lock);
    return static_cast<int32_t>(pool.notifications.size());
}

int32_t LNotification::Release() const {
    LNotification* self = const_cast<LNotification*>(this);
    bool expected = false;
    if (GetRefCount() == 1 && self->m_recycling.compare_exchange_strong(expected, true)) {
        // The caller holds the last reference: nobody else can see the object.
        RCPtr<LRefCountedObject> param = std::move(self->m_param);
        param = nullptr;
        if (g_poolingEnabled.load()) {
            Pool& pool = GetPool();
            std::lock_guard<std::mutex> hold(pool.lock);
            pool.notifications.emplace_back(self);
            // Cleared before the lock goes, so whoever takes it out next sees it clear.
            self->m_recycling.store(false);
        } else {
            self->m_recycling.store(false);
        }
    }
    return LRefCountedObject::Release();
}

} // namespace TQ
