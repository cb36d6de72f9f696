// Test support for the engines: a device communication whose device answers
// are set by the test and whose requests are recorded, an engine that uses
// it and opens its protected operations, and a fixture that gives every test
// a fresh application centre. Test thread, and the engine's job thread.
#pragma once

#include "DeviceControl/Communication/DeviceCommunicationInterface.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/PresetEditorAppEngine.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "testing/FakeClock.h"
#include "testing/NotificationRecorder.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace TQTest {

class FakeDeviceCommunication : public LDeviceCommunicationInterfaceT<1> {
public:
    // Device answers.
    std::atomic<bool> connected{false};
    std::atomic<int32_t> connectResult{-1};
    std::atomic<bool> watched{false};
    std::atomic<int32_t> remoteSearchResult{-1};

    // Recorded requests.
    std::vector<TQ::ParamDescriptors> requests; // guarded by lock
    std::atomic<int32_t> connectCalls{0};
    mutable TQ::Mutex lock;

    int32_t RequestParamValues(const TQ::ParamDescriptors& descriptors) override {
        TQ::CAutoLock hold(lock);
        requests.push_back(descriptors);
        return 0;
    }
    bool IsDeviceConnected(int32_t, int32_t) override { return connected; }
    int32_t ConnectDevice(const TQ::Variant&) override {
        ++connectCalls;
        const int32_t result = connectResult;
        if (result >= 0)
            connected = true;
        return result;
    }
    int32_t DisconnectDevice() override {
        connected = false;
        return 0;
    }
    int32_t GetDeviceInfo(const TQ::Variant&, TQ::DeviceInfoBlock& info) override {
        info.fill(0);
        info[VDCI_DEVICE_INFO_WATCH_FLAG] = watched ? 1 : 0;
        return 0;
    }
    int32_t WaitForRemoteDevices(const TQ::Array<TQ::Guid>&, TQ::Array<TQ::Variant>&, int32_t, int32_t,
                                 int32_t, int32_t, int32_t, int32_t) override {
        return remoteSearchResult;
    }
    int32_t FindRemoteDevices(const TQ::Array<TQ::Guid>&, TQ::Array<TQ::Variant>&) override {
        return remoteSearchResult;
    }
    int32_t RequestParamRanges(const TQ::ParamRanges&) override { return 0; }
    int32_t RequestParamValuesForIDs(const TQ::ParamDescriptor&) override { return 0; }

    std::vector<TQ::ParamDescriptors> Requests() const {
        TQ::CAutoLock hold(lock);
        return requests;
    }
};

// The base engine over a fake device communication, with its protected
// operations open to the tests.
class TestEngine : public LRootModuleEngine {
public:
    static TQ::RCPtr<TestEngine> Create(Platform::Clock& clock) {
        return TQ::RCPtr<TestEngine>(new TestEngine(clock));
    }

    TQ::RCPtr<FakeDeviceCommunication> fake{new FakeDeviceCommunication()};

    using LRootModuleEngine::PostParamModuleStateChange;
    using LRootModuleEngine::SetConnectionState;
    using LRootModuleEngine::WaitForBackgroundJob;

protected:
    explicit TestEngine(Platform::Clock& clock) : LRootModuleEngine(clock) {}
    TQ::RCPtr<LDeviceCommunicationBase> CreateDeviceCommunication() override {
        return TQ::RCPtr<LDeviceCommunicationBase>(fake.Get());
    }
};

// Every test gets a fresh application centre, let go when it ends.
class EngineTest : public ::testing::Test {
protected:
    void TearDown() override { TQ::LNotificationCenterManager::ReleaseInstance(); }

    // Registers a recorder for names at the application centre.
    static TQ::RCPtr<NotificationRecorder> Record(std::initializer_list<const wchar_t*> names) {
        TQ::RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
        for (const wchar_t* name : names)
            recorder->RegisterNotification(TQ::GetApplicationNotificationCenter().Get(), name);
        return recorder;
    }
    // Delivers what was posted to the application centre.
    static void Pump() {
        while (TQ::GetApplicationNotificationCenter()->DispatchQueued(false)) {
        }
    }
    // Waits (up to a generous limit) for a condition another thread makes true.
    static bool Eventually(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

inline TQ::Variant Bytes(std::initializer_list<uint8_t> bytes) {
    const std::vector<uint8_t> data(bytes);
    return TQ::Variant::FromBytes(data.data(), static_cast<uint32_t>(data.size()));
}

// The payloads of the state-change notifications, unpacked into values in order.
inline std::vector<TQ::ParamValue> ChangedValues(const std::vector<NotificationRecorder::Entry>& entries) {
    std::vector<TQ::ParamValue> values;
    for (const NotificationRecorder::Entry& entry : entries) {
        if (const auto* pair = dynamic_cast<const LRootModuleEngine::ParamChange*>(entry.param.Get())) {
            values.emplace_back(pair->first, pair->second);
        } else if (const auto* list =
                       dynamic_cast<const LRootModuleEngine::ParamChangeList*>(entry.param.Get())) {
            std::vector<TQ::ParamValue> all;
            EXPECT_EQ(list->GetAll(all), 0);
            values.insert(values.end(), all.begin(), all.end());
        } else {
            ADD_FAILURE() << "unexpected payload";
        }
    }
    return values;
}

} // namespace TQTest
