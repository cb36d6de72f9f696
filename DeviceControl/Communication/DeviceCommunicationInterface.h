// The device communication the engine creates: binds the client library and
// runs the receive path (the data callback queues batches, a gated thread
// hands them to the receiver while connected). Held through RCPtr by the
// engine and the root module; any thread. Its drain thread holds it too.
#pragma once

#include "DeviceControl/Communication/DeviceCommunicationBase.h"
#include "TQFramework/ObjectBase/Wrapper.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "TQFramework/Utilities/Storage/RCPtrQueue.h"

#include <cstdint>
#include <memory>
#include <string>

namespace TQ {
class LRegistryKey;
}

template <int Version>
class LDeviceCommunicationInterfaceT;

template <>
class LDeviceCommunicationInterfaceT<1> : public LDeviceCommunicationBase {
public:
    // One received batch, as queued between the library's thread and the drain thread.
    using DeviceValues = TQ::LWrapper<TQ::ParamValues, TQ::LRefCountedObject>;
    using DeviceValueQueue = TQ::RCPtrQueue<DeviceValues, 256, TQ::Mutex>;

    // The library file looked for beside the executable.
    static constexpr const char* kClientLibraryFileName = "libTavrix.so";
    // Where the registry may name another library file: in the sub-key
    // kRegistrySubKey of this key (local machine), the folder "SoftwarePath"
    // and the file name "DeviceInterfaceLib".
    static constexpr const wchar_t* kRegistryPath = L"Software\\Vornic\\Audio\\Drivers";
    static constexpr const wchar_t* kRegistrySubKey = L"Tavrix";
    static constexpr const wchar_t* kFolderValueName = L"SoftwarePath";
    static constexpr const wchar_t* kFileValueName = L"DeviceInterfaceLib";

    // Starts the drain thread. The argument is the interface version (1).
    explicit LDeviceCommunicationInterfaceT(int32_t version = 1);
    ~LDeviceCommunicationInterfaceT() override;

    int32_t GetInterfaceVersion() const override { return 1; }
    // Binds the library file FindClientLibraryPath names. 1 when a wrapper is
    // held already (nothing is retried), 0 when one was made, also when the
    // library did not load (every call then answers kNotBound), E_FAIL when
    // no wrapper could be made.
    HRESULT Initialize() override;
    // The same with a given library file.
    HRESULT BindClientLibrary(const std::string& libraryPath);
    // The library file the registry names, else kClientLibraryFileName in the
    // executable's folder.
    static std::string FindClientLibraryPath();
    // The same with the registry key at kRegistryPath given.
    static std::string FindClientLibraryPath(TQ::LRegistryKey& driversKey);

    // Switching off also waits for a drain that is running to end (unless it
    // is called from the drain itself).
    void SetConnected(bool connected) override;
    // Keeps the device as the current device, then the library's connect with
    // the data callback; kNotBound while unbound.
    int32_t ConnectDevice(const TQ::Variant& device) override;
    // Switches the delivery off, disconnects, drops the library and stops the
    // drain thread, giving back its reference.
    HRESULT ReleaseReferences() override;

    // The library's data callback: context is the communication, record one
    // packed parameter-value list. Queues a copy and wakes the drain thread; a
    // record that is not a list is logged and dropped. Never throws.
    static void OnDeviceData(void* context, int32_t code, const uint8_t* record, uint32_t size);
    // Queues a copy of one received batch and wakes the drain thread.
    void EnqueueDeviceValues(const TQ::ParamValues& values);
    // The drain thread's work: while connected, hands the queued batches in
    // order to the receiver (a batch taken without a receiver is dropped).
    // While disconnected the queue is left as it is.
    void DrainDeviceValues();
    // Number of batches waiting.
    uint32_t GetQueuedCount() const;

    class MemberData;

private:
    std::unique_ptr<MemberData> m_data;
};
