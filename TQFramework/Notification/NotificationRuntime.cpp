/*
 * Ties the notification system's lifetime to one object and one thread. Construction records the
 * calling thread and obtains the application centre, Start enables pooling, and Shutdown releases
 * everything once. In between, each pass dispatches the centres and then the added pumps, while
 * OnIdle decides whether another pass is wanted.
 */
#include "TQFramework/Notification/NotificationRuntime.h"

#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Notification/NotificationLog.h"

#include <algorithm>
#include <cassert>

namespace TQ {

NotificationRuntime::NotificationRuntime() : m_uiThread(std::this_thread::get_id()) {
    m_applicationCenter = GetApplicationNotificationCenter();
    m_applicationReceiver = m_applicationCenter->GetPostingReceiver();
}

NotificationRuntime::~NotificationRuntime() {
    try {
        Shutdown();
    } catch (...) {
        LogCurrentNotificationException("TQ::NotificationRuntime::~NotificationRuntime");
    }
}

void NotificationRuntime::Start() {
    CheckThread();
    if (!m_shutDown)
        LNotification::EnablePooling(true);
}

void NotificationRuntime::Shutdown() {
    if (m_shutDown)
        return;
    CheckThread();
    // Set before anything is released, so a pass or a second Shutdown entered from a destructor on
    // the way returns at once.
    m_shutDown = true;
    m_pumps.clear();
    // Our own references go first, so the manager's is the last one.
    m_applicationReceiver = nullptr;
    m_applicationCenter = nullptr;
    LNotificationCenterManager::ReleaseInstance();
    LNotification::EnablePooling(false);
}

int32_t NotificationRuntime::AddPump(Pump pump) {
    CheckThread();
    const int32_t handle = m_nextHandle++;
    m_pumps.push_back({handle, std::move(pump)});
    return handle;
}

bool NotificationRuntime::RemovePump(int32_t handle) {
    CheckThread();
    const auto found = std::find_if(m_pumps.begin(), m_pumps.end(),
                                    [handle](const PumpEntry& entry) { return entry.handle == handle; });
    if (found == m_pumps.end())
        return false;
    m_pumps.erase(found);
    return true;
}

bool NotificationRuntime::PumpNotifications(bool sendIdle) {
    CheckThread();
    if (m_shutDown)
        return false;
    bool remaining = LNotificationCenterManager::GetInstance()->DispatchQueued(sendIdle);
    // A pump may add or remove pumps (a window opens or closes): walk the
    // handles present at the start and run those still there.
    std::vector<int32_t> handles;
    handles.reserve(m_pumps.size());
    for (const PumpEntry& entry : m_pumps)
        handles.push_back(entry.handle);
    // The newest handle goes first. With handles 1, 2 and 3, if pump 3 removes 1 and adds 4, this
    // pass runs 3 and 2, skips 1 and leaves 4 for the next pass.
    for (auto handle = handles.rbegin(); handle != handles.rend(); ++handle) {
        const auto found = std::find_if(m_pumps.begin(), m_pumps.end(),
                                        [h = *handle](const PumpEntry& entry) { return entry.handle == h; });
        if (found == m_pumps.end())
            continue;
        // Copied because the pump may add or remove entries, itself included, which could move or
        // destroy the stored function while it runs.
        const Pump pump = found->pump;
        try {
            // The flag is only raised here, so a later pump with nothing left, or one that throws,
            // cannot hide entries reported earlier.
            if (pump(sendIdle))
                remaining = true;
        } catch (...) {
            LogCurrentNotificationException("TQ::NotificationRuntime::PumpNotifications");
        }
    }
    return remaining;
}

bool NotificationRuntime::OnIdle(int32_t idleCount, const Pump& pass) {
    if (m_shutDown)
        return false;
    const bool sendIdle = idleCount == 0;
    const bool remaining = pass ? pass(sendIdle) : PumpNotifications(sendIdle);
    return remaining && idleCount < 2;
}

void NotificationRuntime::CheckThread() const {
    // Checked by assert alone, so builds with NDEBUG do not test the thread.
    assert(std::this_thread::get_id() == m_uiThread &&
           "NotificationRuntime belongs to the user-interface thread");
}

} // namespace TQ
