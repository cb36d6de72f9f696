// Test support of the status checker and the MIDI manager: a client of the
// application centre that records the connection notifications it is given,
// and the pump the tests run in place of the user-interface thread.
#pragma once

#include "Panel/Engine/PresetEditorCommon/MidiDeviceStatusChecker.h"
#include "Panel/Engine/PresetEditorCommon/tests/MidiPortTestSupport.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Notification/NotificationClient.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace TQ::ManagerTesting {

// One patience for every MIDI test (tests of both kinds share a translation
// unit in a unity build, with both namespaces in use).
using PortTesting::kPatience;

// One connection notification as it reached the application centre's clients.
struct ConnectionChange {
    bool input = false;
    std::wstring device;
    int32_t status = -1;

    bool operator==(const ConnectionChange&) const = default;
};

inline void PrintTo(const ConnectionChange& change, std::ostream* out) {
    *out << (change.input ? "input " : "output ") << std::string(change.device.begin(), change.device.end())
         << (change.status == 0   ? " present"
             : change.status == 1 ? " gone"
                                  : " ?");
}

// Registered with the application centre for both connection notifications.
class ConnectionRecorder : public LNotificationClient {
public:
    ConnectionRecorder() {
        const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
        RegisterNotification(center.Get(), kMidiInputDeviceConnectionStatusChanged);
        RegisterNotification(center.Get(), kMidiOutputDeviceConnectionStatusChanged);
    }

    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override {
        const auto* param = dynamic_cast<const LMidiDeviceConnectionStatusChangedNotification*>(
            notification->GetParam().Get());
        ConnectionChange change;
        change.input = notification->GetID() == InternNotificationID(kMidiInputDeviceConnectionStatusChanged);
        if (param != nullptr) {
            change.device = param->GetDeviceName().ToStdWString();
            change.status = param->GetStatus();
        }
        std::lock_guard<std::mutex> hold(m_lock);
        m_changes.push_back(change);
    }

    std::vector<ConnectionChange> Changes() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_changes;
    }
    // The changes, inputs first: a device can leave between the input and the
    // output check of one poll, so the two may come in either order.
    std::vector<ConnectionChange> SortedChanges() {
        std::vector<ConnectionChange> changes = Changes();
        std::stable_sort(
            changes.begin(), changes.end(),
            [](const ConnectionChange& a, const ConnectionChange& b) { return a.input && !b.input; });
        return changes;
    }
    void Clear() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_changes.clear();
    }

private:
    std::mutex m_lock;
    std::vector<ConnectionChange> m_changes;
};

// One pump of the application centre, as the user-interface thread runs it.
inline void PumpApplicationCenter() {
    const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
    while (center->DispatchQueued(false)) {
    }
}

// Drops whatever an earlier test left queued in the application centre.
inline void FlushApplicationCenter() {
    GetApplicationNotificationCenter()->Flush();
}

// Pumps the application centre until `done` holds; false after kPatience.
inline bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (true) {
        PumpApplicationCenter();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace TQ::ManagerTesting
