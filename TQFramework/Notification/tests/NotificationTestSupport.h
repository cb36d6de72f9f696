// Receivers and helpers shared by the notification tests.
#pragma once

#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Notification/NotificationClient.h"
#include "TQFramework/Notification/NotificationDistributor.h"
#include "TQFramework/Notification/NotificationLog.h"
#include "TQFramework/Notification/NotificationQueue.h"
#include "TQFramework/ObjectBase/Holder.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest {

using TQ::LNotification;
using TQ::LNotificationDistributor;
using TQ::RCPtr;

// One delivery as a receiver saw it.
struct Delivery {
    std::string receiver;
    std::wstring id;
    const LNotification* notification;
};

inline std::atomic<int>& ClientsAlive() {
    static std::atomic<int> alive{0};
    return alive;
}

// A client that writes every delivery into a shared log and may act while
// it is being called.
class RecordingClient : public TQ::LNotificationClient {
public:
    RecordingClient(std::string name, std::vector<Delivery>* log) : m_name(std::move(name)), m_log(log) {
        ++ClientsAlive();
    }
    ~RecordingClient() override { --ClientsAlive(); }

    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override {
        if (m_log)
            m_log->push_back(
                {m_name, TQ::GetNotificationName(notification->GetID()).ToStdWString(), notification.Get()});
        if (onReceive)
            onReceive(sender, notification);
    }

    std::function<void(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)> onReceive;

private:
    std::string m_name;
    std::vector<Delivery>* m_log;
};

inline std::vector<std::string> Receivers(const std::vector<Delivery>& log) {
    std::vector<std::string> names;
    for (const auto& d : log)
        names.push_back(d.receiver);
    return names;
}

inline RCPtr<LNotificationDistributor> MakeDistributor() {
    return RCPtr<LNotificationDistributor>(new LNotificationDistributor());
}

// Captures what the notification system logs instead of writing to stderr.
class CapturedLog {
public:
    CapturedLog() {
        Lines().clear();
        TQ::SetNotificationLogSink(&Capture);
    }
    ~CapturedLog() { TQ::SetNotificationLogSink(nullptr); }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    static void Capture(const char* line) { Lines().emplace_back(line); }
};

// Leaves the process-wide notification state as a test found it: no
// manager, pooling off.
class NotificationStateTest : public ::testing::Test {
protected:
    void TearDown() override {
        TQ::LNotificationCenterManager::ReleaseInstance();
        TQ::LNotification::EnablePooling(false);
    }
};

} // namespace TQTest
