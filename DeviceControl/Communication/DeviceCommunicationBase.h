// The parameter model's gateway to one device through the client library:
// current device, connected flag, receiver, library wrapper and the device
// operations, answering a few pseudo-parameters itself while unbound. Held
// through RCPtr by the engine and the root module; any thread.
#pragma once

#include "DeviceControl/Communication/DeviceCommunicationReceiver.h"
#include "DeviceControl/Communication/TavrixInterface.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/ParamRanges.h"
#include "TQFramework/Utilities/Storage/SharedBuffer.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

class LDeviceCommunicationBase : public virtual TQ::LRefCountedObject {
public:
    // Results of the operations that need the library.
    static constexpr int32_t kNotBound = TQ::TavrixInterface::kNotBound;
    static constexpr int32_t kDeviceNotConnected = -3;

    // Pseudo-parameter ids the communication knows.
    static constexpr int32_t kAvailabilityID = -2; // a yes/no value
    static constexpr int32_t kDeviceBufferID = -4; // device-buffer hand-over
    static constexpr int32_t kDeviceStatusID = -8; // device status value
    static constexpr int32_t kMakerNameID = -9;    // text
    static constexpr int32_t kProductNameID = -10; // text

    // The two options every caller passes to IsDeviceConnected.
    static constexpr int32_t kConnectedCheckOption1 = 1;
    static constexpr int32_t kConnectedCheckOption2 = 500;
    // Milliseconds between two searches of WaitForRemoteDevices.
    static constexpr int32_t kRemoteSearchIntervalMs = 250;

    LDeviceCommunicationBase();
    ~LDeviceCommunicationBase() override;
    LDeviceCommunicationBase(const LDeviceCommunicationBase&) = delete;
    LDeviceCommunicationBase& operator=(const LDeviceCommunicationBase&) = delete;

    virtual int32_t GetInterfaceVersion() const = 0;
    // The receiver of incoming values (not owned); null detaches.
    virtual void SetReceiver(DeviceCommunicationReceiver* receiver);
    virtual DeviceCommunicationReceiver* GetReceiver() const;
    // Binds the client library; the base cannot and answers E_FAIL.
    virtual HRESULT Initialize();
    // True: the communication can hand values over.
    virtual bool IsAvailable() const;
    // Hands the registered device buffer `handle` (see RegisterDeviceBuffer)
    // to the receiver, on the calling thread, as one entry of id -4 whose
    // value is [the 64-bit value (size << 32 | handle), the availability].
    // False, delivering nothing, without a receiver, for a handle that is not
    // registered and for a size larger than the buffer.
    virtual bool DeliverDeviceBuffer(uint32_t handle, uint32_t size);
    // The same for a 64-bit value: its low word is the handle, its high word the size.
    bool DeliverDeviceBuffer(int64_t value);
    // Waits for an operation that holds the member lock.
    virtual void Synchronize();
    // Whether received values may be delivered to the receiver.
    virtual void SetConnected(bool connected);
    bool IsConnected() const { return m_connected.load(); }
    // Called by the root module once it has attached itself; nothing to do.
    virtual void Activate();

    // Empties devices, then one library search restricted to the kinds (all
    // when empty): 0 with one element per device, kNotBound, or E_FAIL when
    // the library fails or hands back a malformed list.
    virtual int32_t FindDevices(const TQ::Array<TQ::Guid>& kinds, TQ::Array<TQ::Variant>& devices);
    // Searches every kRemoteSearchIntervalMs until the device list differs
    // from the one passed in (0) or timeoutMs has passed (1); one search for a
    // time-out of 0. kNotBound; E_FAIL when a search fails.
    virtual int32_t WaitForRemoteDevices(const TQ::Array<TQ::Guid>& kinds, TQ::Array<TQ::Variant>& devices,
                                         int32_t timeoutMs, int32_t option1, int32_t option2, int32_t option3,
                                         int32_t option4, int32_t option5);
    // One search; the library's result. A failed search leaves devices as they were.
    virtual int32_t FindRemoteDevices(const TQ::Array<TQ::Guid>& kinds, TQ::Array<TQ::Variant>& devices);
    // The base cannot connect: kNotBound.
    virtual int32_t ConnectDevice(const TQ::Variant& device);
    // Requests for the current device; the answers arrive through the receiver.
    virtual int32_t RequestParamRanges(const TQ::ParamRanges& ranges);
    virtual int32_t RequestParamValues(const TQ::ParamDescriptors& descriptors);
    virtual int32_t RequestParamValuesForIDs(const TQ::ParamDescriptor& descriptor);
    virtual int32_t GetParamRanges(const TQ::Variant& request, TQ::Variant& ranges);
    virtual int32_t GetParamValues(const TQ::Variant& request, TQ::Variant& values);
    // The library's value of a parameter of the current device. Unbound:
    // ids -2, -9 and -10 are answered here (0), -8 gives kNotBound, any other
    // id E_FAIL.
    virtual int32_t GetParamValue(const TQ::ParamDescriptor& descriptor, TQ::Variant& value);
    // Id -4 is handed back through DeliverDeviceBuffer (0 when delivered, 1
    // when refused, E_FAIL without a receiver), bound or not. Otherwise the
    // library's write for the current device; unbound: -8 gives kNotBound,
    // any other id E_FAIL.
    virtual int32_t SetParamValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value);
    virtual int32_t SetParamValues(const TQ::Variant& values);
    virtual bool IsDeviceConnected(int32_t option1, int32_t option2);
    // The current device, then 0 when the library says it is connected and
    // kDeviceNotConnected otherwise; kNotBound (out untouched) when unbound.
    virtual int32_t GetConnectedDevice(TQ::Variant& device);
    virtual int32_t DisconnectDevice();
    // Information about the given device (not the current one).
    virtual int32_t GetDeviceInfo(const TQ::Variant& device, TQ::DeviceInfoBlock& info);
    virtual int32_t GetDeviceStatusValue(TQ::Variant& value);
    virtual int32_t SetDeviceStatusValue(const TQ::Variant& value);
    // Index of this program's entry in the maker and product name table: 0.
    virtual int32_t GetDeviceIndex(int32_t& index);

    // Device buffers for id -4. A sender registers a buffer and sends its
    // handle (never an address); handles start at 1 and are not reused. The
    // communication holds a reference until the buffer is unregistered.
    uint32_t RegisterDeviceBuffer(const TQ::ConstRCPtr<TQ::LIBuffer>& buffer);
    // True when the handle was registered.
    bool UnregisterDeviceBuffer(uint32_t handle);
    // The registered buffer, or null.
    TQ::ConstRCPtr<TQ::LIBuffer> FindDeviceBuffer(uint32_t handle) const;

    // The current device (empty until a connection was asked for).
    TQ::Variant GetCurrentDevice() const;
    // True once a library wrapper is held (loaded or not).
    bool HasClientLibrary() const;

protected:
    // Takes over a wrapper (the binding of the concrete class); false, leaving
    // it with the caller, when one is held already.
    bool SetClientLibrary(std::unique_ptr<TQ::TavrixInterface>& library);
    // Disconnects the current device and drops the wrapper.
    void ReleaseClientLibrary();
    // The wrapper (null while unbound) and a copy of the current device, read
    // together under the member lock.
    TQ::TavrixInterface* GetLibrary(TQ::Variant* currentDevice = nullptr) const;
    void SetCurrentDevice(const TQ::Variant& device);
    // Waits between two searches of WaitForRemoteDevices.
    virtual void PauseBetweenSearches(int32_t milliseconds);

private:
    // The maker and product names of the local answers for ids -9 and -10.
    static TQ::Variant LocalNameAnswer(int32_t entry);

    mutable TQ::Mutex m_lock; // guards the wrapper pointer, the current device and the device buffers
    std::unique_ptr<TQ::TavrixInterface> m_library;
    TQ::Variant m_currentDevice;
    std::map<uint32_t, TQ::ConstRCPtr<TQ::LIBuffer>> m_deviceBuffers;
    uint32_t m_nextBufferHandle = 1;
    // Read by the drain thread without a lock.
    std::atomic<bool> m_connected{false};
    std::atomic<DeviceCommunicationReceiver*> m_receiver{nullptr};
};
