// The root of the parameter model: owns the module tree, keeps values in the
// cache, sends writes on to the device, receives what the device communication
// delivers and reports every change through the engine's callback. Made and
// held by the engine; any thread, under its re-entrant lock (before the cache's).
#pragma once

#include "DeviceControl/Communication/DeviceCommunicationInterface.h"
#include "DeviceControl/Communication/DeviceCommunicationReceiver.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ContainerModules.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/IRootModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/IArray.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"

#include <cstdint>
#include <memory>

namespace TQ {

class LRootModule : public IRootModule, public DeviceCommunicationReceiver, public IDeviceWriteRoute {
public:
    // Told of changes: the engine's user data, the changed values (one here)
    // and a flag (0 a cached change, 2 an uncached local one).
    using ChangeCallback = int32_t (*)(void* userData, const IArray<ParamValue>& changes, int32_t flag);

    // Parameters of one program, from the first id on.
    static constexpr int32_t kParamCount = 1733;

    // A root with its device module, not yet initialised.
    static RCPtr<LRootModule> Create(bool cacheOnly);
    // Switches the delivery of received values off, disconnects and detaches
    // itself from the device communication.
    ~LRootModule() override;

    // Numbers the device module (and so the whole tree) from firstParamID.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override;
    // The module owning an id of the program's range; null outside it.
    RCPtr<LParameterizedModule> GetParamModule(int32_t id) override;
    // The modules' parent call: caches the value (reporting a change), then,
    // unless localOnly, hands it to the device communication and answers its
    // result.
    int32_t SetParamValue(const ParamDescriptor& descriptor, const Variant& value, bool localOnly) override;
    // The modules' parent call: the cached value.
    Variant GetParamValue(const ParamDescriptor& descriptor) const override;
    void BroadcastTreeA() override;
    void BroadcastTreeB() override;
    // Stores a value that differs from the cached one and is not empty, and
    // reports it: 0 (also when nothing changed), -1 for an id outside the
    // program, or the cache's failure for a bad sub-address.
    int32_t SetCachedParamValue(const ParamDescriptor& descriptor, const Variant& value) override;
    // The cached value, or empty.
    Variant GetCachedParamValue(const ParamDescriptor& descriptor) const override;

    int32_t NotifyParamChanged(const ParamDescriptor& descriptor, const Variant& value,
                               int32_t flag) override;
    // The engine's write: id -4 goes to the device communication, which hands
    // it straight back through ReceiveDeviceValues (0 delivered, 1 refused);
    // otherwise as IRootModule's. Holds the lock.
    int32_t SetParamValues(const ParamDescriptor& descriptor, const Variant& value) override;
    // The engine's read: negative ids are asked of the device communication;
    // a cache-only root reads its cache into value; otherwise as
    // IRootModule's. Holds the lock.
    int32_t GetParamValues(const ParamDescriptor& descriptor, Variant& value) override;
    RCPtr<IDevice> GetDevice() override;

    // Takes the callback, the cache and the device communication (kept only
    // when it is an LDeviceCommunicationInterfaceT<1>), numbers the tree from
    // firstParamID, fills every slot with its default without reporting, and
    // attaches itself to the communication as receiver. Answers 0.
    virtual int32_t Initialize(ChangeCallback callback, void* userData, const RCPtr<LParamCache>& cache,
                               const RCPtr<LDeviceCommunicationBase>& deviceCommunication,
                               int32_t firstParamID);
    // Reconnects the device communication to device. A negative result (-1
    // while the client library is not bound) leaves the root cache-only;
    // otherwise it works through the modules and asks the device for the
    // ranges of every parameter and the status value.
    virtual int32_t ConnectDevice(const Variant& device);
    // Stops the delivery of received values; answers 0.
    virtual int32_t StopDeviceValues();
    virtual RCPtr<LParamCache> GetParamCache() const;
    virtual RCPtr<LDeviceCommunicationInterfaceT<1>> GetDeviceCommunication() const;
    virtual int32_t InvokeChangeCallback(const IArray<ParamValue>& changes, int32_t flag);
    // Ids the device must be asked for on every read, and ids never cached: none.
    virtual bool IsVolatileParam(int32_t id) const;
    virtual bool IsUncachedParam(int32_t id) const;
    // Makes a new device module, replacing the one held.
    virtual void CreateDevice();

    // Values delivered by the device communication: each entry goes to the
    // module owning its id (cached and reported, not sent back); entries no
    // module owns are only reported. A true id -2 first passes BroadcastTreeA
    // down the tree. Holds the lock.
    void ReceiveDeviceValues(const ParamValues& values) override;
    // Answers E_FAIL.
    HRESULT ReceiveDeviceExtra(int32_t kind, const Variant& data, int32_t flags) override;
    // A module-level write on its way to the device.
    int32_t SendModuleLevelValue(const ParamDescriptor& descriptor, const Variant& value) override;

protected:
    explicit LRootModule(bool cacheOnly);

private:
    struct MemberData {
        Mutex lock;                     // the root's lock; re-entrant
        Array<ParamValue> changeRecord; // one element, reused by every report
    };

    // The cache slot of an id: the id minus the first id.
    int32_t SlotOf(int32_t id) const;
    // The cached value, or empty, read into value.
    void ReadCachedParamValue(const ParamDescriptor& descriptor, Variant& value) const;
    // Routes one received entry.
    void ReceiveEntry(int32_t id, const Variant& subAddress, const Variant& value);

    RCPtr<LDevice> m_device;
    ChangeCallback m_changeCallback = nullptr;
    void* m_changeCallbackUserData = nullptr;
    RCPtr<LDeviceCommunicationInterfaceT<1>> m_deviceCommunication;
    RCPtr<LParamCache> m_paramCache;
    std::unique_ptr<MemberData> m_memberData;
};

} // namespace TQ
