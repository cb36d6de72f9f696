/*
 * Joins the module tree, the parameter cache and the device link at the top of the tree. A write
 * goes to the cache, which decides whether the value is new; a new value is reported to the change
 * callback, and a write that is not local also goes to the device. Values from the device enter
 * through ReceiveDeviceValues, are routed to a module and climb back into the same write as local
 * ones. The lock in m_memberData covers cache writes, reports and incoming batches. Initialize has
 * to supply callback, cache and link first; without a cache, cached writes return -1 and reads
 * give an empty value.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "TQFramework/Utilities/Storage/ParamRanges.h"

#include <vector>

namespace TQ {

// An ID minus the first ID is used directly as a cache slot, so the module, the device table and
// the cache must agree on the count or the build stops.
static_assert(LRootModule::kParamCount == DeviceParamTable::kParamCount);
static_assert(LRootModule::kParamCount == LParamCache::kSlotCount);

RCPtr<LRootModule> LRootModule::Create(bool cacheOnly) {
    RCPtr<LRootModule> root(new LRootModule(cacheOnly));
    root->CreateDevice();
    return root;
}

LRootModule::LRootModule(bool cacheOnly)
    : IRootModule(cacheOnly), m_memberData(std::make_unique<MemberData>()) {
    // NotifyParamChanged fetches element 0 without a check, so the one record has to exist from
    // construction on.
    m_memberData->changeRecord.SetCount(1);
}

LRootModule::~LRootModule() {
    // The link holds a plain pointer to this object. Delivery is stopped before that pointer is
    // cleared, and the comparison leaves alone a receiver that somebody else has set since.
    if (m_deviceCommunication) {
        m_deviceCommunication->SetConnected(false);
        m_deviceCommunication->DisconnectDevice();
        if (m_deviceCommunication->GetReceiver() == static_cast<DeviceCommunicationReceiver*>(this))
            m_deviceCommunication->SetReceiver(nullptr);
    }
}

void LRootModule::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) {
    LParameterizedModule::SetFirstParamID(parent, firstParamID, instanceIndex);
    if (m_device)
        m_device->SetFirstParamID(this, firstParamID, 0);
}

int32_t LRootModule::SlotOf(int32_t id) const {
    // Subtracting as unsigned avoids signed overflow and lets callers test the range with one
    // comparison. With a first ID of 100, ID 99 gives -1, which as unsigned is 4294967295 and
    // fails the test against kParamCount.
    return static_cast<int32_t>(static_cast<uint32_t>(id) - static_cast<uint32_t>(GetFirstParamID()));
}

RCPtr<LParameterizedModule> LRootModule::GetParamModule(int32_t id) {
    if (!m_device || static_cast<uint32_t>(SlotOf(id)) >= static_cast<uint32_t>(kParamCount))
        return RCPtr<LParameterizedModule>();
    return m_device->GetParamModule(id);
}

// With a link present and localOnly false, the device's answer is returned in place of the
// cache's. A value equal to the cached one is still sent, since the cache step then returns 0
// without ending the call.
int32_t LRootModule::SetParamValue(const ParamDescriptor& descriptor, const Variant& value, bool localOnly) {
    int32_t result = 0;
    if (IsUncachedParam(descriptor.id)) {
        if (localOnly)
            NotifyParamChanged(descriptor, value, 2);
    } else {
        result = SetCachedParamValue(descriptor, value);
    }
    if (localOnly || !m_deviceCommunication)
        return result;
    return m_deviceCommunication->SetParamValue(descriptor, value);
}

Variant LRootModule::GetParamValue(const ParamDescriptor& descriptor) const {
    // The request comes first, but what is returned is whatever the cache holds once the request
    // call is back.
    if (IsVolatileParam(descriptor.id) && m_deviceCommunication)
        m_deviceCommunication->RequestParamValuesForIDs(descriptor);
    return GetCachedParamValue(descriptor);
}

void LRootModule::BroadcastTreeA() {
    if (m_device)
        m_device->BroadcastTreeA();
}

void LRootModule::BroadcastTreeB() {
    if (m_device)
        m_device->BroadcastTreeB();
}

int32_t LRootModule::SetCachedParamValue(const ParamDescriptor& descriptor, const Variant& value) {
    const int32_t slot = SlotOf(descriptor.id);
    if (static_cast<uint32_t>(slot) >= static_cast<uint32_t>(kParamCount) || !m_paramCache)
        return -1;
    // An empty value is accepted and dropped, so the cache's removal of sub-address entries is not
    // reached from here.
    if (value.IsEmpty())
        return 0;
    // The compare and the write are one step for every writer: the cache
    // compares under its own lock and answers kUnchanged for an equal value.
    CAutoLock hold(m_memberData->lock);
    // The cache is addressed by slot, while the report below carries the full ID.
    const int32_t stored = m_paramCache->SetValue(ParamDescriptor(slot, descriptor.subAddress), value, true);
    if (stored < 0)
        return stored;
    // Reported with the lock still held, so reports leave in the order of the writes. An equal
    // value (kUnchanged) returns 0 with no report.
    if (stored == LParamCache::kStored)
        NotifyParamChanged(descriptor, value, 0);
    return 0;
}

Variant LRootModule::GetCachedParamValue(const ParamDescriptor& descriptor) const {
    Variant value;
    ReadCachedParamValue(descriptor, value);
    return value;
}

void LRootModule::ReadCachedParamValue(const ParamDescriptor& descriptor, Variant& value) const {
    // A sub-address without an entry answers 1 with value already empty, so a negative code is the
    // case left to clear.
    if (!m_paramCache ||
        m_paramCache->GetValue(ParamDescriptor(SlotOf(descriptor.id), descriptor.subAddress), value) < 0)
        value.Clear();
}

int32_t LRootModule::NotifyParamChanged(const ParamDescriptor& descriptor, const Variant& value,
                                        int32_t flag) {
    // The change record is shared by every report: filled and handed over
    // under the lock.
    CAutoLock hold(m_memberData->lock);
    ParamValue& change = *m_memberData->changeRecord.GetAt(0);
    change.id = descriptor.id;
    change.subAddress = descriptor.subAddress;
    change.value = value;
    // The callback runs under the lock and sees the shared record itself. It must take what it
    // needs before causing another report on this thread, because that refills the same record.
    return InvokeChangeCallback(m_memberData->changeRecord, flag);
}

int32_t LRootModule::SetParamValues(const ParamDescriptor& descriptor, const Variant& value) {
    CAutoLock hold(m_memberData->lock);
    if (descriptor.id == LDeviceCommunicationBase::kDeviceBufferID) {
        // Delivered back on this thread, into ReceiveDeviceValues, while the
        // lock is still held: the lock is re-entrant.
        return m_deviceCommunication && m_deviceCommunication->DeliverDeviceBuffer(value.GetInt64()) ? 0 : 1;
    }
    return IRootModule::SetParamValues(descriptor, value);
}

int32_t LRootModule::GetParamValues(const ParamDescriptor& descriptor, Variant& value) {
    CAutoLock hold(m_memberData->lock);
    // Negative IDs do not belong to the cache and are answered by the device link.
    if (descriptor.id < 0) {
        if (!m_deviceCommunication) {
            value.Clear();
            return E_FAIL;
        }
        return m_deviceCommunication->GetParamValue(descriptor, value);
    }
    // This path returns 0 even for an ID outside the range; the caller then finds value empty.
    if (IsCacheOnly()) {
        // Read straight into value, whose buffer is reused when it has the
        // size (reading a whole program allocates nothing per value).
        ReadCachedParamValue(descriptor, value);
        return 0;
    }
    return IRootModule::GetParamValues(descriptor, value);
}

RCPtr<IDevice> LRootModule::GetDevice() {
    return RCPtr<IDevice>(m_device.Get());
}

int32_t LRootModule::Initialize(ChangeCallback callback, void* userData, const RCPtr<LParamCache>& cache,
                                const RCPtr<LDeviceCommunicationBase>& deviceCommunication,
                                int32_t firstParamID) {
    m_changeCallback = callback;
    m_changeCallbackUserData = userData;
    m_paramCache = cache;
    // A link of another type turns into null here, and the root then behaves as if it had none.
    m_deviceCommunication = RCPtr<LDeviceCommunicationInterfaceT<1>>(
        dynamic_cast<LDeviceCommunicationInterfaceT<1>*>(deviceCommunication.Get()));
    SetFirstParamID(nullptr, firstParamID, 0);
    if (m_paramCache) {
        for (int32_t slot = 0; slot < kParamCount; ++slot) {
            const int32_t id =
                static_cast<int32_t>(static_cast<uint32_t>(firstParamID) + static_cast<uint32_t>(slot));
            // Defaults go straight to the cache with notify false, so neither the cache's hook nor
            // the change callback hears of them.
            if (const RCPtr<LParameterizedModule> module = GetParamModule(id))
                m_paramCache->SetValue(ParamDescriptor(slot), module->GetParamValueDefault(id), false);
        }
        m_paramCache->OnDefaultsLoaded(4);
    }
    if (m_deviceCommunication) {
        // The link is started last: once it delivers, values reach ReceiveDeviceValues, which
        // needs the cache, the numbering and the defaults in place.
        m_deviceCommunication->SetReceiver(this);
        m_deviceCommunication->SetConnected(true);
        m_deviceCommunication->Activate();
    }
    return 0;
}

int32_t LRootModule::ConnectDevice(const Variant& device) {
    if (!m_deviceCommunication) {
        SetCacheOnly(true);
        return LDeviceCommunicationBase::kNotBound;
    }
    // The old connection is given up before the new one is tried, so a failed attempt leaves the
    // root in cache-only mode with no device.
    m_deviceCommunication->DisconnectDevice();
    const int32_t result = m_deviceCommunication->ConnectDevice(device);
    if (result < 0) {
        SetCacheOnly(true);
        return result;
    }
    SetCacheOnly(false);
    // A fresh connection asks for the whole parameter range and then the device status, so that
    // the cache can catch up with the device.
    const ParamRange all{GetFirstParamID(), kParamCount};
    ParamRanges ranges;
    ranges.SetRanges(&all, 1);
    m_deviceCommunication->RequestParamRanges(ranges);
    m_deviceCommunication->RequestParamValuesForIDs(
        ParamDescriptor(LDeviceCommunicationBase::kDeviceStatusID));
    return result;
}

int32_t LRootModule::StopDeviceValues() {
    if (m_deviceCommunication)
        m_deviceCommunication->SetConnected(false);
    return 0;
}

RCPtr<LParamCache> LRootModule::GetParamCache() const {
    return m_paramCache;
}

RCPtr<LDeviceCommunicationInterfaceT<1>> LRootModule::GetDeviceCommunication() const {
    return m_deviceCommunication;
}

int32_t LRootModule::InvokeChangeCallback(const IArray<ParamValue>& changes, int32_t flag) {
    return m_changeCallback ? m_changeCallback(m_changeCallbackUserData, changes, flag) : 0;
}

bool LRootModule::IsVolatileParam(int32_t) const {
    return false;
}

bool LRootModule::IsUncachedParam(int32_t) const {
    return false;
}

void LRootModule::CreateDevice() {
    m_device = LDevice::Create();
}

void LRootModule::ReceiveDeviceValues(const ParamValues& values) {
    // Values arrive on the delivery thread through a plain pointer. Hold the
    // root for the call, so that a release elsewhere cannot destroy it under
    // the lock; an object already being destroyed takes nothing more.
    if (!TryAddRef())
        return;
    RCPtr<LRootModule> keepAlive;
    // Attach takes over the reference gained by TryAddRef. keepAlive is declared before hold, so
    // the lock is released before the root can be destroyed.
    keepAlive.Attach(this);
    CAutoLock hold(m_memberData->lock);
    // One pass over a well-formed batch; from an entry that does not read on,
    // entry by entry, so every later entry is still routed.
    std::vector<ParamValue> entries;
    // If the third of five entries does not read, the first two are routed from entries and the
    // loop below goes on with indexes 2, 3 and 4.
    const bool whole = values.GetAll(entries) == 0;
    for (const ParamValue& entry : entries)
        ReceiveEntry(entry.id, entry.subAddress, entry.value);
    if (whole)
        return;
    const uint32_t count = values.GetCount();
    for (uint32_t i = static_cast<uint32_t>(entries.size()); i < count; ++i) {
        ParamValue entry;
        values.GetAt(i, entry);
        ReceiveEntry(entry.id, entry.subAddress, entry.value);
    }
}

void LRootModule::ReceiveEntry(int32_t id, const Variant& subAddress, const Variant& value) {
    const ParamDescriptor descriptor(id, subAddress);
    RCPtr<LParameterizedModule> module;
    if (id >= 0)
        module = GetParamModule(id);
    else if (IsModuleLevelID(id))
        module = GetSpecialParamModule(descriptor);
    else if (id == LDeviceCommunicationBase::kAvailabilityID && value.GetBool())
        BroadcastTreeA();
    // The last argument marks the value as local: it climbs back to SetParamValue, is cached and
    // reported, but is not sent to the device again. Without a module the value bypasses the cache
    // and is reported under its bare ID, which also happens to an availability value after its
    // broadcast.
    if (module)
        module->SetParamValueLocal(descriptor, value, true);
    else
        NotifyParamChanged(ParamDescriptor(id), value, 0);
}

HRESULT LRootModule::ReceiveDeviceExtra(int32_t, const Variant&, int32_t) {
    return E_FAIL;
}

int32_t LRootModule::SendModuleLevelValue(const ParamDescriptor& descriptor, const Variant& value) {
    return m_deviceCommunication ? m_deviceCommunication->SetParamValue(descriptor, value) : -1;
}

} // namespace TQ
