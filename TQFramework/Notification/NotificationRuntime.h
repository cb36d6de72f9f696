// What the framework application does for notifications: makes the centre
// manager and the "application" centre before other threads start, switches
// notification pooling on at start-up and off at the end, and runs the pump
// from the idle handler. Owned by the application; user-interface thread only.
#pragma once

#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationQueue.h"
#include "TQFramework/ObjectBase/RCPtr.h"

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace TQ {

class NotificationRuntime {
public:
    // One more pump run after the centres (a root window's queue and keys):
    // takes the send-idle value, answers whether entries remain.
    using Pump = std::function<bool(bool sendIdle)>;

    // Makes the manager and the "application" centre on this (the UI) thread.
    NotificationRuntime();
    // Shuts down when that was not done yet.
    ~NotificationRuntime();
    NotificationRuntime(const NotificationRuntime&) = delete;
    NotificationRuntime& operator=(const NotificationRuntime&) = delete;

    // The first step of the application's start-up: pooling on.
    void Start();
    // Lets the manager and with it every centre go, then switches pooling
    // off. Pumps and idle calls do nothing afterwards. Safe to call twice.
    void Shutdown();
    bool IsShutDown() const { return m_shutDown; }

    const RCPtr<LNotificationCenter>& GetApplicationCenter() const { return m_applicationCenter; }
    // The target handed to components that notify the application: what they
    // deliver to it is posted into the "application" centre.
    const RCPtr<LNotificationQueue::LPostingReceiver>& GetApplicationPostingReceiver() const {
        return m_applicationReceiver;
    }

    // Adds a pump run after the centres; the handle removes it again.
    int32_t AddPump(Pump pump);
    bool RemovePump(int32_t handle);

    // One pass: the centres, then every added pump from the last to the
    // first, each always run with the same sendIdle. True when any of them
    // has entries left.
    bool PumpNotifications(bool sendIdle);
    // The idle handler's part: a pass that sends "NID_IDLE" only for idle
    // count 0; true (call again) when entries remain and the count is below 2,
    // so an idle period runs at most three passes. pass runs the pass when
    // given (the application's own pump), else PumpNotifications.
    bool OnIdle(int32_t idleCount, const Pump& pass = {});

private:
    struct PumpEntry {
        int32_t handle;
        Pump pump;
    };

    void CheckThread() const;

    std::thread::id m_uiThread;
    RCPtr<LNotificationCenter> m_applicationCenter;
    RCPtr<LNotificationQueue::LPostingReceiver> m_applicationReceiver;
    std::vector<PumpEntry> m_pumps;
    int32_t m_nextHandle = 1;
    bool m_shutDown = false;
};

} // namespace TQ
