// The owner of the parameter model of one device: creates the root module,
// the parameter cache and the device communication, reads and writes values,
// posts every change as "NID_PARAM_MODULE_STATE_CHANGE" on the application
// centre, and keeps a device connection and the remote-device list alive in a
// background job. Held through RCPtr by the application; any thread.
#pragma once

#include "DeviceControl/Communication/TavrixInterface.h"
#include "Platform/Clock.h"
#include "TQFramework/Notification/NotificationClient.h"
#include "TQFramework/Notification/NotificationHandler.h"
#include "TQFramework/Notification/NotificationQueue.h"
#include "TQFramework/ObjectBase/Holder.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/Pair.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Wrapper.h"
#include "TQFramework/System/RetriggerableThreader.h"
#include "TQFramework/System/ThreadWorker.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class LDeviceCommunicationBase;
class LParamCache;
namespace TQ {
class LRootModule;
}

// The text of a descriptor: its id in decimal. Defined here so that every
// user of the change payload sees a function, never just a name.
inline TQ::StringT<wchar_t, char> ParamDescriptorToString(const TQ::ParamDescriptor& descriptor) {
    return TQ::StringT<wchar_t, char>(std::to_wstring(descriptor.id));
}

class LRootModuleEngine : public TQ::LNotificationClient, public TQ::LThreadWorker {
public:
    enum DeviceConnectionState : int32_t {
        Disconnected = 0, // no connection and nothing to retry
        Connecting = 1,   // the chosen device failed to connect; the job retries it
        Reconnecting = 2, // a watched device was lost; the job reconnects to the pending one
        Connected = 3,    // SetParamValue works only in this state
    };

    // The payload of a change report of one or two values (one notification
    // per value), and of three or more (one notification for all).
    using ParamChange =
        TQ::LPair<TQ::ParamDescriptor, TQ::Variant, &ParamDescriptorToString, TQ::LTaggableObject>;
    using ParamChangeList = TQ::LWrapper<TQ::ParamValues, TQ::LRefCountedObject>;
    using ConnectionStateHolder = TQ::LHolder<DeviceConnectionState>;
    using RemoteDeviceCountHolder = TQ::LHolder<unsigned int>;

    static constexpr const wchar_t* kParamModuleStateChange = L"NID_PARAM_MODULE_STATE_CHANGE";
    static constexpr const wchar_t* kParamModuleChangeRequest = L"NID_PARAM_MODULE_CHANGE_REQ";
    static constexpr const wchar_t* kDeviceConnectionStateChange = L"NID_DEVICE_CONNECTION_STATE_CHANGE";
    static constexpr const wchar_t* kRemoteDeviceListChange = L"NID_REMOTE_DEVICE_LIST_CHANGE";

    // Parameters of one program.
    static constexpr int32_t kParamCount = 1733;
    // Device requests closer together than this are collected and sent together.
    static constexpr int32_t kDefaultRequestIntervalMs = 67;
    // The background job's pause between passes, and its longest wait for remote devices.
    static constexpr uint32_t kJobPauseMs = 1500;
    static constexpr int32_t kRemoteWaitMs = 1500;
    static constexpr int32_t kRemoteWaitRounds = 8;
    // WaitForBackgroundJob polls this often, 1 ms apart.
    static constexpr int32_t kJobWaitPolls = 10000;

    // A new engine, not initialised. Times come from clock (it must outlive the engine).
    static TQ::RCPtr<LRootModuleEngine> Create(Platform::Clock& clock = Platform::Clock::System());
    ~LRootModuleEngine() override;

    // Receiver side: the handler dispatch once Initialize has bound the model.
    void ReceiveNotification(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                             const TQ::RCPtr<TQ::LNotification>& notification) override;
    HRESULT UnregisterNotification(TQ::LNotificationDistributor* distributor, TQ::NotificationID id) override;

    // Registers for "NID_PARAM_MODULE_CHANGE_REQ" (throws the failed-result
    // exception when that fails), creates and binds the model with its first
    // parameter id, and posts every value once. Answers 0.
    virtual int32_t Initialize(int32_t firstParamID);
    virtual void OnReleasing();
    virtual bool IsReady() const;

    // Writes one value through the root module; E_FAIL outside Connected.
    virtual int32_t SetParamValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value);
    // Writes each value as SetParamValue does, in order, and posts the
    // changes they make as one report (three or more changed values arrive
    // as one list). For whole programs: a file being opened, a program
    // fetched from the controller. The number of values refused (0: all taken).
    virtual int32_t SetParamValueList(std::span<const TQ::ParamValue> values);
    // Reads one value through the root module.
    virtual int32_t GetParamValue(const TQ::ParamDescriptor& descriptor, TQ::Variant& value);
    // Posts the current values of the listed parameters as one change report. Answers 0.
    virtual int32_t RefreshParams(const TQ::ParamDescriptors& descriptors);
    // Elements start .. start + count - 1 of out get the ids of range in
    // order, empty sub-addresses and the current values (a negative start
    // empties out and starts at 0). Answers 0.
    virtual int32_t GetParamValues(const TQ::ParamRange& range, TQ::Array<TQ::ParamValue>& out,
                                   int32_t start);
    // Collects the descriptor and, at most once per request interval, asks the
    // device for every descriptor collected so far. 1 when nothing was sent.
    virtual int32_t RequestParamValue(const TQ::ParamDescriptor& descriptor);
    virtual void SetRequestInterval(int32_t milliseconds);
    virtual int32_t GetRequestInterval() const;

    virtual int32_t FindDevices(TQ::Array<TQ::Variant>& devices);
    virtual int32_t GetRemoteDevices(TQ::Array<TQ::Variant>& devices);
    virtual int32_t ConnectDevice(const TQ::Variant& device, bool keepTrying);
    virtual int32_t DisconnectDevice();
    virtual void GetCurrentDevice(TQ::Variant& device) const;
    virtual DeviceConnectionState GetConnectionState() const;
    virtual int32_t GetDeviceInfo(const TQ::Variant& device, TQ::DeviceInfoBlock& info);
    virtual int32_t SetWatchRemoteDevices(bool on);
    virtual void SetKeepLastDevice(bool on);
    virtual bool IsVolatileParam(int32_t id) const;
    virtual bool IsUncachedParam(int32_t id) const;
    // Posts all 1,733 values as one change report.
    virtual int32_t RefreshAllParams();

    // The first id of the model (valid after Initialize).
    int32_t GetFirstParamID() const;
    // The root module, or null before Initialize.
    TQ::RCPtr<TQ::LRootModule> GetRootModule() const;

    // The background job.
    HRESULT DoWork(TQ::RCPtr<TQ::LRefCountedObject>& parameter) override;
    // Waits for the background job, then leaves every distributor.
    HRESULT ReleaseReferences() override;

protected:
    explicit LRootModuleEngine(Platform::Clock& clock);

    // Factories of the model's parts.
    virtual TQ::RCPtr<LParamCache> CreateParamCache();
    virtual TQ::RCPtr<TQ::LRootModule> CreateRootModule(bool cacheOnly);
    virtual TQ::RCPtr<LDeviceCommunicationBase> CreateDeviceCommunication();

    // Posts a change report: nothing for no values, one notification with a
    // ParamChange per value for one or two, one with a ParamChangeList for more.
    virtual void PostParamModuleStateChange(const TQ::IArray<TQ::ParamValue>& changes);
    // True when the device's information record says the engine should watch it.
    virtual bool IsWatchedDevice(const TQ::Variant& device);
    virtual bool IsCurrentDeviceWatched();
    // Re-evaluates the connection state and posts it when it changed.
    virtual void PostDeviceConnectionStateChange();
    virtual int32_t TriggerBackgroundJob();
    virtual void StopBackgroundJobIfIdle();
    virtual bool WaitForBackgroundJob();

    // The handler of "NID_PARAM_MODULE_CHANGE_REQ".
    HRESULT OnParamModuleChangeRequest(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                                       const TQ::RCPtr<TQ::LNotification>& notification);

    // For subclasses that set the state themselves.
    void SetConnectionState(DeviceConnectionState state);
    bool IsCacheOnly() const { return m_cacheOnly; }
    // The root module without taking a reference (the engine holds it from
    // Initialize to its end), for the paths taken once per value.
    TQ::LRootModule* RootModule() const;
    TQ::RCPtr<LDeviceCommunicationBase> GetDeviceCommunication() const;
    Platform::Clock& GetClock() const { return m_clock; }

private:
    // The parts of the model, made by Initialize.
    struct Components {
        LRootModuleEngine* owner = nullptr;
        TQ::RCPtr<LDeviceCommunicationBase> deviceCommunication;
        TQ::RCPtr<LParamCache> paramCache;
        TQ::RCPtr<TQ::LRootModule> rootModule;
    };

    class ChangeCollector;
    // The root module's change callback: the engine is userData; the flag is
    // not used. Changes made by SetParamValueList on this thread are collected
    // for its one report; all others are posted at once.
    static int32_t OnModelChanged(void* userData, const TQ::IArray<TQ::ParamValue>& changes, int32_t flag);
    // True while the job runs (its thread has not ended).
    bool IsJobRunning() const;
    // Posts a notification to the application centre's queue.
    void PostToApplication(const wchar_t* name, const TQ::RCPtr<TQ::LRefCountedObject>& param) const;
    // Posts "NID_DEVICE_CONNECTION_STATE_CHANGE" with state.
    void PostConnectionState(DeviceConnectionState state);
    void PostRemoteDeviceCount(uint32_t count);

    TQ::RCPtr<TQ::LNotificationHandler<LRootModuleEngine>> m_handlers;
    std::atomic<bool> m_handlersEnabled{false};
    bool m_cacheOnly = false;
    std::atomic<bool> m_jobStopRequested{true};
    bool m_retryCurrentDevice = false; // guarded by m_lock
    std::atomic<bool> m_keepLastDevice{false};
    std::atomic<bool> m_watchRemoteDevices{false};
    bool m_remoteSearchStarted = false;
    std::atomic<bool> m_connecting{false};
    int32_t m_remoteSearchResult = 0;
    std::atomic<DeviceConnectionState> m_connectionState{Disconnected}; // changed under m_lock
    TQ::Array<TQ::Variant> m_remoteDevices;                             // guarded by m_lock
    TQ::Variant m_currentDevice;                                        // guarded by m_lock
    TQ::RetriggerableThreader m_jobThreader;
    TQ::Variant m_pendingDevice; // guarded by m_lock
    mutable TQ::Mutex m_lock;    // taken before the root module's lock and the cache's
    TQ::Array<TQ::ParamDescriptor> m_requestedDescriptors; // sorted by id, then sub-address; m_requestLock
    std::atomic<int32_t> m_requestIntervalMs{kDefaultRequestIntervalMs};
    uint32_t m_lastRequestTime = 0; // m_requestLock
    TQ::Mutex m_requestLock;        // guards the two request fields; taken alone
    Platform::Clock& m_clock;
    std::unique_ptr<Components> m_components;
    // The application centre's posting receiver, which keeps its queue only
    // while the centre runs (so it never keeps the centre itself alive). Set
    // by Initialize, read-only afterwards.
    TQ::RCPtr<TQ::LNotificationQueue::LPostingReceiver> m_applicationReceiver;
};
