/*
 * Runs the parameter model for an application: it owns the root module, cache and device link,
 * turns change requests into writes and posts the resulting changes as notifications. Initialize
 * builds these parts and has to run before the rest is of use. The root reports each change to
 * OnModelChanged, which posts it at once or hands it to the collector of a running list write.
 * Connection state is kept under m_lock and recomputed by PostDeviceConnectionStateChange. One
 * background job retries watched devices and follows the remote device list; ReleaseReferences
 * asks it to stop before the references are dropped.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleEngine.h"

#include "DeviceControl/Communication/DeviceCommunicationInterface.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/Holder.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

using TQ::Array;
using TQ::CAutoLock;
using TQ::ParamDescriptor;
using TQ::ParamDescriptors;
using TQ::ParamValue;
using TQ::RCPtr;
using TQ::Variant;

namespace {

// Descriptors are kept in the order of their keys: id, then sub-address.
bool DescriptorLess(const ParamDescriptor& a, const ParamDescriptor& b) {
    if (a.id != b.id)
        return a.id < b.id;
    return a.subAddress < b.subAddress;
}

} // namespace

RCPtr<LRootModuleEngine> LRootModuleEngine::Create(Platform::Clock& clock) {
    return RCPtr<LRootModuleEngine>(new LRootModuleEngine(clock));
}

LRootModuleEngine::LRootModuleEngine(Platform::Clock& clock)
    : m_jobThreader(TQ::WString()), m_clock(clock), m_components(std::make_unique<Components>()) {
    m_components->owner = this;
}

LRootModuleEngine::~LRootModuleEngine() {
    // The root's change callback carries a raw pointer to this engine, so device values are
    // switched off before the components are freed.
    if (m_components->rootModule)
        m_components->rootModule->StopDeviceValues();
    m_components.reset();
}

// ---------------------------------------------------------------------------
// Notifications

void LRootModuleEngine::ReceiveNotification(const RCPtr<TQ::LNotificationDistributor>& sender,
                                            const RCPtr<TQ::LNotification>& notification) {
    // Initialize registers the handler before the model exists and enables it near its end; a
    // request arriving in between is dropped here.
    if (m_handlers && m_handlersEnabled)
        m_handlers->Dispatch(sender, notification);
}

HRESULT LRootModuleEngine::UnregisterNotification(TQ::LNotificationDistributor* distributor,
                                                  TQ::NotificationID id) {
    if (m_handlers)
        return m_handlers->Unregister(distributor, id);
    return LNotificationClient::UnregisterNotification(distributor, id);
}

HRESULT LRootModuleEngine::OnParamModuleChangeRequest(const RCPtr<TQ::LNotificationDistributor>& sender,
                                                      const RCPtr<TQ::LNotification>& notification) {
    if (!notification)
        return 1;
    // A missing parameter or one of another type fails the cast and is ignored. The answer is 1 in
    // every case, so the sender does not learn whether the write succeeded.
    if (const auto* change = dynamic_cast<const ParamChange*>(notification->GetParam().Get()))
        SetParamValue(change->first, change->second);
    return 1;
}

void LRootModuleEngine::PostToApplication(const wchar_t* name,
                                          const RCPtr<TQ::LRefCountedObject>& param) const {
    const RCPtr<TQ::LNotification> notification = TQ::LNotification::Create(name, param);
    // The queue of the centre found at Initialize, while that centre is
    // running; the centre of the moment otherwise.
    if (m_applicationReceiver) {
        if (const RCPtr<TQ::LNotificationQueue> queue = m_applicationReceiver->GetQueue()) {
            queue->Post(notification);
            return;
        }
    }
    // With neither a queue nor a centre the notification is dropped.
    if (const RCPtr<TQ::LNotificationCenter> center = TQ::GetApplicationNotificationCenter())
        center->Post(notification);
}

void LRootModuleEngine::PostParamModuleStateChange(const TQ::IArray<ParamValue>& changes) {
    const uint32_t count = changes.GetCount();
    if (count == 0)
        return;
    // One or two changes go out as separate ParamChange notifications, three or more as a single
    // ParamChangeList. Both use the same name, so a receiver has to tell them apart by the type of
    // the parameter.
    if (count <= 2) {
        for (const ParamValue& change : changes) {
            RCPtr<TQ::LRefCountedObject> param(
                new ParamChange(ParamDescriptor(change.id, change.subAddress), change.value));
            PostToApplication(kParamModuleStateChange, param);
        }
        return;
    }
    RCPtr<ParamChangeList> list(new ParamChangeList());
    // Null means the array does not keep its values in one block, so they are gathered into a
    // vector first.
    if (const ParamValue* contiguous = changes.GetDataConst()) {
        list->SetValues(contiguous, count);
    } else {
        std::vector<ParamValue> copied;
        copied.reserve(count);
        for (const ParamValue& change : changes)
            copied.push_back(change);
        list->SetValues(copied.data(), static_cast<uint32_t>(copied.size()));
    }
    PostToApplication(kParamModuleStateChange, RCPtr<TQ::LRefCountedObject>(list.Get()));
}

// Collects, on one thread, the changes one engine reports while it lives. A
// change that is the value being written is kept as a pointer to it, so a
// whole program is reported without copying it first.
class LRootModuleEngine::ChangeCollector {
public:
    // Collectors form a stack per thread: the new one becomes current and remembers the one
    // before. They must be destroyed in reverse order on the same thread, which holds for local
    // variables.
    explicit ChangeCollector(LRootModuleEngine& engine) : m_engine(engine), m_outer(t_current) {
        t_current = this;
    }
    ~ChangeCollector() { t_current = m_outer; }
    ChangeCollector(const ChangeCollector&) = delete;
    ChangeCollector& operator=(const ChangeCollector&) = delete;

    // The collector of this thread for engine, or null.
    static ChangeCollector* For(const LRootModuleEngine& engine) {
        // The search goes outwards past collectors of other engines, so a list write that sets off
        // a write in a second engine does not take that engine's changes.
        for (ChangeCollector* collector = t_current; collector; collector = collector->m_outer) {
            if (&collector->m_engine == &engine)
                return collector;
        }
        return nullptr;
    }
    // The value being written now (it outlives the collector).
    void SetCurrent(const ParamValue* entry) { m_current = entry; }
    void Add(const TQ::IArray<ParamValue>& changes) {
        // The root reports one change at a time from a plain array: walked
        // without the array's iterators.
        if (const ParamValue* items = changes.GetDataConst()) {
            for (uint32_t k = 0, n = changes.GetCount(); k < n; ++k)
                Add(items[k]);
            return;
        }
        for (const ParamValue& change : changes)
            Add(change);
    }
    void Add(const ParamValue& change) {
        // ID, sub-address and value must all match before the pointer is kept. A change that
        // differs from the entry being written, such as a side effect on another parameter, is
        // copied, because the root refills its record for the next report.
        if (m_current && change.id == m_current->id && change.subAddress == m_current->subAddress &&
            change.value == m_current->value) {
            m_changes.push_back(m_current);
        } else {
            m_copies.push_back(change);
            // Appending to a deque leaves existing elements where they are, so the pointers kept
            // here stay valid; a vector could move them when it grows.
            m_changes.push_back(&m_copies.back());
        }
    }
    // Room for a report of count changes.
    void Reserve(size_t count) { m_changes.reserve(count); }
    // The pointers lead into the list being written and into m_copies, so they are good for as
    // long as both exist.
    const std::vector<const ParamValue*>& Changes() const { return m_changes; }

private:
    static thread_local ChangeCollector* t_current;
    LRootModuleEngine& m_engine;
    ChangeCollector* const m_outer;
    const ParamValue* m_current = nullptr;
    std::deque<ParamValue> m_copies; // changes that are not the value being written
    std::vector<const ParamValue*> m_changes;
};

thread_local LRootModuleEngine::ChangeCollector* LRootModuleEngine::ChangeCollector::t_current = nullptr;

int32_t LRootModuleEngine::OnModelChanged(void* userData, const TQ::IArray<ParamValue>& changes, int32_t) {
    auto* engine = static_cast<LRootModuleEngine*>(userData);
    // A collector is found on the thread that runs the list write. Changes arriving meanwhile on
    // another thread, such as a delivery from the device, find none and are posted at once.
    if (ChangeCollector* collector = ChangeCollector::For(*engine))
        collector->Add(changes);
    else
        engine->PostParamModuleStateChange(changes);
    return 0;
}

// ---------------------------------------------------------------------------
// Set-up

int32_t LRootModuleEngine::Initialize(int32_t firstParamID) {
    m_handlers = RCPtr<TQ::LNotificationHandler<LRootModuleEngine>>(
        new TQ::LNotificationHandler<LRootModuleEngine>(this));
    const RCPtr<TQ::LNotificationCenter> center = TQ::GetApplicationNotificationCenter();
    // Without a notification centre the result is E_INVALIDARG, which throws below; the code after
    // that can therefore use center without another check.
    const HRESULT result = center ? m_handlers->Register(&LRootModuleEngine::OnParamModuleChangeRequest,
                                                         center.Get(), kParamModuleChangeRequest, 0)
                                  : E_INVALIDARG;
    if (FAILED(result))
        TQ_THROW_FAILED_RESULT(result);
    // Remembered so that PostToApplication can keep using the queue of this centre.
    m_applicationReceiver = center->GetPostingReceiver();

    m_components->deviceCommunication = CreateDeviceCommunication();
    // CreateRootModule reads m_cacheOnly and not its argument, so the flag is set first. Link and
    // cache are made before the root is initialized because it takes both.
    m_cacheOnly = true;
    m_components->rootModule = CreateRootModule(true);
    m_components->paramCache = CreateParamCache();
    if (m_components->rootModule)
        m_components->rootModule->Initialize(&LRootModuleEngine::OnModelChanged, this,
                                             m_components->paramCache, m_components->deviceCommunication,
                                             firstParamID);
    m_handlersEnabled = true;
    // The defaults were loaded without reports, so the application gets its first full set of
    // values from this refresh.
    RefreshAllParams();
    return 0;
}

void LRootModuleEngine::OnReleasing() {}

bool LRootModuleEngine::IsReady() const {
    return true;
}

RCPtr<LParamCache> LRootModuleEngine::CreateParamCache() {
    return RCPtr<LParamCache>(new LParamCache());
}

RCPtr<TQ::LRootModule> LRootModuleEngine::CreateRootModule(bool) {
    return TQ::LRootModule::Create(m_cacheOnly);
}

RCPtr<LDeviceCommunicationBase> LRootModuleEngine::CreateDeviceCommunication() {
    return RCPtr<LDeviceCommunicationBase>(new LDeviceCommunicationInterfaceT<1>(1));
}

int32_t LRootModuleEngine::GetFirstParamID() const {
    const RCPtr<TQ::LRootModule>& root = m_components->rootModule;
    // Gives 0 until Initialize has made the root, the same as a numbering that starts at 0.
    return root ? root->GetFirstParamID() : 0;
}

RCPtr<TQ::LRootModule> LRootModuleEngine::GetRootModule() const {
    return m_components->rootModule;
}

TQ::LRootModule* LRootModuleEngine::RootModule() const {
    return m_components->rootModule.Get();
}

RCPtr<LDeviceCommunicationBase> LRootModuleEngine::GetDeviceCommunication() const {
    return m_components->deviceCommunication;
}

// ---------------------------------------------------------------------------
// Parameters

int32_t LRootModuleEngine::SetParamValue(const ParamDescriptor& descriptor, const Variant& value) {
    // In any other state the write is refused before it reaches the model, so the cache stays as
    // it was.
    if (m_connectionState.load() != Connected)
        return E_FAIL;
    TQ::LRootModule* root = RootModule();
    if (!root)
        return E_FAIL;
    const int32_t result = root->SetParamValues(descriptor, value);
    // A refused write may mean that the device has gone, so the link is examined again and a
    // changed state is posted.
    if (result < 0)
        PostDeviceConnectionStateChange();
    return result;
}

// Writes the entries one after another and reports their changes together at the end. A refused
// entry is counted and does not stop the rest. Of five entries with one refused and two that bring
// no change, the result is 1 and two changes are reported, as single notifications.
int32_t LRootModuleEngine::SetParamValueList(std::span<const ParamValue> values) {
    int32_t refused = 0;
    ChangeCollector collector(*this);
    collector.Reserve(values.size());
    {
        ParamDescriptor descriptor;
        for (const ParamValue& entry : values) {
            descriptor.id = entry.id;
            descriptor.subAddress = entry.subAddress;
            // Set before the write, because the change report comes back during SetParamValue and
            // is compared with this entry.
            collector.SetCurrent(&entry);
            if (SetParamValue(descriptor, entry.value) < 0)
                ++refused;
        }
        // Ends the matching, so that a later report could not be taken for the last entry.
        collector.SetCurrent(nullptr);
    }
    const std::vector<const ParamValue*>& changes = collector.Changes();
    if (changes.size() <= 2) {
        // One or two: the single reports, through the usual path.
        Array<ParamValue> few;
        for (const ParamValue* change : changes)
            few.Add(*change);
        PostParamModuleStateChange(few);
    } else {
        RCPtr<ParamChangeList> list(new ParamChangeList());
        // Reads through the collected pointers, so it has to happen while the collector and the
        // caller's values are still there.
        list->SetValuesOfPointers(changes.data(), static_cast<uint32_t>(changes.size()));
        PostToApplication(kParamModuleStateChange, RCPtr<TQ::LRefCountedObject>(list.Get()));
    }
    return refused;
}

int32_t LRootModuleEngine::GetParamValue(const ParamDescriptor& descriptor, Variant& value) {
    TQ::LRootModule* root = m_components->rootModule.Get();
    if (!root) {
        value.Clear();
        return E_FAIL;
    }
    return root->GetParamValues(descriptor, value);
}

int32_t LRootModuleEngine::GetParamValues(const TQ::ParamRange& range, Array<ParamValue>& out,
                                          int32_t start) {
    // A negative start replaces the contents of out; otherwise the values are placed from start on
    // and the elements before it are kept.
    if (start < 0) {
        out.RemoveAll();
        start = 0;
    }
    const int32_t count = std::max(range.count, 0);
    // For range {10, 3} and start 2, five elements are needed, and indexes 2 to 4 receive IDs 10
    // to 12. The array grows when it is too short but is not cut when it is longer.
    const uint32_t needed = static_cast<uint32_t>(start) + static_cast<uint32_t>(count);
    if (out.GetCount() < needed)
        out.SetCount(needed);
    TQ::LRootModule* root = m_components->rootModule.Get();
    ParamDescriptor descriptor;
    for (int32_t k = 0; k < count; ++k) {
        // Existing elements are refilled in place, so their value buffers can be used again. The
        // sub-address is cleared because an element may still carry one from earlier use.
        ParamValue& element = *out.GetAt(static_cast<uint32_t>(start + k));
        element.id = range.first + k;
        element.subAddress.Clear();
        descriptor.id = element.id;
        if (root)
            root->GetParamValues(descriptor, element.value);
        else
            element.value.Clear();
    }
    return 0;
}

// Posts the present values of the named parameters as if they had changed, whether or not they
// did.
int32_t LRootModuleEngine::RefreshParams(const ParamDescriptors& descriptors) {
    const uint32_t count = descriptors.GetCount();
    TQ::LRootModule* root = m_components->rootModule.Get();
    if (count == 0 || !root)
        return 0;
    Array<ParamValue> changes;
    changes.SetCount(count);
    uint32_t used = 0;
    // One pass over the entries (reading them by index would walk the list
    // from its start for every entry).
    ParamDescriptor descriptor;
    for (const TQ::PackedRecord& record : descriptors.GetRecords()) {
        // An entry that does not read names no parameter.
        if (ParamDescriptors::ReadEntry(record, descriptor) != 0 || used == count ||
            IsUncachedParam(descriptor.id))
            continue;
        // Advances for accepted entries alone, so skipped ones leave no gap; the check against
        // count above keeps the index inside the array.
        ParamValue& change = *changes.GetAt(used++);
        change.id = descriptor.id;
        change.subAddress = descriptor.subAddress;
        root->GetParamValues(descriptor, change.value);
    }
    // Cuts off the places reserved for skipped entries. If none were accepted, the post below does
    // nothing.
    changes.SetCount(used);
    PostParamModuleStateChange(changes);
    return 0;
}

int32_t LRootModuleEngine::RefreshAllParams() {
    TQ::ParamRanges ranges;
    const TQ::ParamRange all{GetFirstParamID(), kParamCount};
    ranges.SetRanges(&all, 1);
    ParamDescriptors descriptors;
    descriptors.SetFromRanges(ranges);
    return RefreshParams(descriptors);
}

bool LRootModuleEngine::IsVolatileParam(int32_t id) const {
    const RCPtr<TQ::LRootModule>& root = m_components->rootModule;
    return root && root->IsVolatileParam(id);
}

bool LRootModuleEngine::IsUncachedParam(int32_t id) const {
    const RCPtr<TQ::LRootModule>& root = m_components->rootModule;
    return root && root->IsUncachedParam(id);
}

// Adds the descriptor to a sorted set without duplicates and asks the device for the whole set,
// not just the new one, once the interval has passed. A result of 1 means the descriptor was noted
// but nothing was sent; a negative one comes from the failed request.
int32_t LRootModuleEngine::RequestParamValue(const ParamDescriptor& descriptor) {
    ParamDescriptors request;
    {
        CAutoLock hold(m_requestLock);
        const std::vector<ParamDescriptor>& items = m_requestedDescriptors.Items();
        const auto at = std::lower_bound(items.begin(), items.end(), descriptor, DescriptorLess);
        const uint32_t index = static_cast<uint32_t>(at - items.begin());
        // lower_bound gives the first item not less than the descriptor. If the descriptor is not
        // less than that item either, the two keys are equal and the item is replaced; otherwise
        // inserting at this place keeps the order that the next search needs.
        if (at != items.end() && !DescriptorLess(descriptor, *at))
            *m_requestedDescriptors.GetAt(index) = descriptor;
        else
            m_requestedDescriptors.InsertAt(index, descriptor);

        if (m_connectionState.load() != Connected)
            return 1;
        // Unsigned difference: correct across the wrap of the 32-bit clock.
        const uint32_t now = m_clock.MonotonicMs32();
        // The elapsed time must exceed the interval. With a last request at 0xFFFFFFF0 and now at
        // 0x10 the difference is 32 ms: an interval of 30 sends, an interval of 32 still waits.
        if (int64_t(now - m_lastRequestTime) <= int64_t(m_requestIntervalMs.load()))
            return 1;
        m_lastRequestTime = now;
        // Copied under the lock and sent after it is released, so a slow device call does not hold
        // up other threads that ask for values.
        request.SetDescriptors(m_requestedDescriptors.GetDataConst(), m_requestedDescriptors.GetCount());
    }
    const RCPtr<LDeviceCommunicationBase> communication = GetDeviceCommunication();
    const int32_t result = communication ? communication->RequestParamValues(request) : E_FAIL;
    return result < 0 ? result : 0;
}

void LRootModuleEngine::SetRequestInterval(int32_t milliseconds) {
    m_requestIntervalMs = milliseconds;
}

int32_t LRootModuleEngine::GetRequestInterval() const {
    return m_requestIntervalMs;
}

// ---------------------------------------------------------------------------
// Devices

int32_t LRootModuleEngine::FindDevices(Array<Variant>& devices) {
    const RCPtr<LDeviceCommunicationBase> communication = GetDeviceCommunication();
    if (!communication)
        return E_FAIL;
    return communication->FindDevices(Array<TQ::Guid>(), devices);
}

int32_t LRootModuleEngine::GetRemoteDevices(Array<Variant>& devices) {
    // While the watch is on, the background job keeps m_remoteDevices current and a copy is
    // enough. Otherwise the list is fetched here with a wait time of 0.
    if (!m_watchRemoteDevices) {
        const RCPtr<LDeviceCommunicationBase> communication = GetDeviceCommunication();
        if (!communication)
            return E_FAIL;
        Array<Variant> found;
        const int32_t result =
            communication->WaitForRemoteDevices(Array<TQ::Guid>(), found, 0, 0, 1, 1, 0, 0);
        CAutoLock hold(m_lock);
        // The stored list is replaced before the result is tested; on failure the caller's devices
        // stays untouched.
        m_remoteDevices = found;
        if (result < 0)
            return result;
    }
    CAutoLock hold(m_lock);
    devices = m_remoteDevices;
    return 0;
}

int32_t LRootModuleEngine::ConnectDevice(const Variant& device, bool keepTrying) {
    // Keeps the DisconnectDevice call below from posting a state and from stopping the job, so
    // listeners see the outcome of the attempt and no brief disconnect.
    m_connecting = true;
    DisconnectDevice();
    int32_t result = E_FAIL;
    {
        CAutoLock hold(m_lock);
        if (m_components->rootModule)
            result = m_components->rootModule->ConnectDevice(device);
        // A connected device is remembered, and followed by the job if it is watched. After a
        // failure with keepTrying, a watched device is remembered with m_retryCurrentDevice set,
        // which makes the state Connecting and lets the job retry. In the remaining cases no
        // current device is left, since DisconnectDevice has already cleared it.
        if (result >= 0) {
            m_currentDevice = device;
            if (IsWatchedDevice(m_currentDevice))
                TriggerBackgroundJob();
        } else if (!keepTrying) {
            m_currentDevice.Clear();
        } else if (IsWatchedDevice(device)) {
            m_retryCurrentDevice = true;
            m_currentDevice = device;
            TriggerBackgroundJob();
        }
    }
    // Cleared before the last two calls: StopBackgroundJobIfIdle does nothing while it is set. The
    // state is posted first because the stop decision reads it.
    m_connecting = false;
    PostDeviceConnectionStateChange();
    StopBackgroundJobIfIdle();
    return result;
}

int32_t LRootModuleEngine::DisconnectDevice() {
    int32_t result = E_FAIL;
    {
        CAutoLock hold(m_lock);
        // The retry flag and both remembered devices are cleared together with the link, under one
        // lock, so the job finds nothing to connect again.
        m_retryCurrentDevice = false;
        m_pendingDevice.Clear();
        m_currentDevice.Clear();
        const RCPtr<LDeviceCommunicationBase> communication = GetDeviceCommunication();
        if (communication)
            result = communication->DisconnectDevice();
    }
    if (!m_connecting) {
        PostDeviceConnectionStateChange();
        StopBackgroundJobIfIdle();
    }
    return result;
}

void LRootModuleEngine::GetCurrentDevice(Variant& device) const {
    CAutoLock hold(m_lock);
    device = m_currentDevice;
}

LRootModuleEngine::DeviceConnectionState LRootModuleEngine::GetConnectionState() const {
    CAutoLock hold(m_lock);
    return m_connectionState.load();
}

void LRootModuleEngine::SetConnectionState(DeviceConnectionState state) {
    // Stores the state without posting a notification, unlike PostDeviceConnectionStateChange.
    CAutoLock hold(m_lock);
    m_connectionState = state;
}

int32_t LRootModuleEngine::GetDeviceInfo(const Variant& device, TQ::DeviceInfoBlock& info) {
    const RCPtr<LDeviceCommunicationBase> communication = GetDeviceCommunication();
    if (!communication)
        return E_FAIL;
    return communication->GetDeviceInfo(device, info);
}

bool LRootModuleEngine::IsWatchedDevice(const Variant& device) {
    if (device.IsEmpty())
        return false;
    TQ::DeviceInfoBlock info{};
    // A device whose information cannot be read counts as not watched, so it is neither retried
    // nor reconnected.
    if (GetDeviceInfo(device, info) < 0)
        return false;
    return info[VDCI_DEVICE_INFO_WATCH_FLAG] != 0;
}

bool LRootModuleEngine::IsCurrentDeviceWatched() {
    CAutoLock hold(m_lock);
    return IsWatchedDevice(m_currentDevice);
}

// Derives the state afresh and posts it if it differs from the stored one. A live link wins over
// everything, then a pending retry, then a kept device that was lost. m_lock is taken again by
// IsCurrentDeviceWatched, so it has to be re-entrant.
void LRootModuleEngine::PostDeviceConnectionStateChange() {
    CAutoLock hold(m_lock);
    const RCPtr<LDeviceCommunicationBase> communication = GetDeviceCommunication();
    const DeviceConnectionState old = m_connectionState.load();
    DeviceConnectionState state = Disconnected;
    if (communication && communication->IsDeviceConnected(LDeviceCommunicationBase::kConnectedCheckOption1,
                                                          LDeviceCommunicationBase::kConnectedCheckOption2)) {
        state = Connected;
    } else if (m_retryCurrentDevice) {
        state = Connecting;
    } else if (m_keepLastDevice && IsCurrentDeviceWatched()) {
        // The device to return to is noted at the moment the connection is lost. From Connected, a
        // watched device becomes pending and the state turns to Reconnecting; on the next call old
        // is Reconnecting, the pending device is still there and nothing is posted again.
        if (old == Connected)
            m_pendingDevice = m_currentDevice;
        state = m_pendingDevice.IsEmpty() ? Disconnected : Reconnecting;
    }
    if (state == old)
        return;
    m_connectionState = state;
    PostConnectionState(state);
}

void LRootModuleEngine::PostConnectionState(DeviceConnectionState state) {
    PostToApplication(kDeviceConnectionStateChange,
                      RCPtr<TQ::LRefCountedObject>(new ConnectionStateHolder(state)));
}

void LRootModuleEngine::PostRemoteDeviceCount(uint32_t count) {
    PostToApplication(kRemoteDeviceListChange,
                      RCPtr<TQ::LRefCountedObject>(new RemoteDeviceCountHolder(count)));
}

int32_t LRootModuleEngine::SetWatchRemoteDevices(bool on) {
    if (on == m_watchRemoteDevices)
        return 0;
    m_watchRemoteDevices = on;
    if (!on) {
        // Turning the watch off does not by itself end the job, which may still be following a
        // connection.
        StopBackgroundJobIfIdle();
        return 0;
    }
    // The first search runs once and its result is kept. Later calls that turn the watch on return
    // that stored result without searching again.
    if (!m_remoteSearchStarted) {
        const RCPtr<LDeviceCommunicationBase> communication = GetDeviceCommunication();
        Array<Variant> scratch;
        m_remoteSearchResult =
            communication ? communication->WaitForRemoteDevices(Array<TQ::Guid>(), scratch, 0, 0, 1, 1, 0, 0)
                          : E_FAIL;
        m_remoteSearchStarted = true;
    }
    // After a failed search the flag is taken back, so GetRemoteDevices goes on asking the link
    // directly and does not rely on a job that was not started.
    if (m_remoteSearchResult < 0)
        m_watchRemoteDevices = false;
    else
        TriggerBackgroundJob();
    return m_remoteSearchResult;
}

void LRootModuleEngine::SetKeepLastDevice(bool on) {
    if (on) {
        m_keepLastDevice = true;
        return;
    }
    // exchange returns the earlier setting, so just the call that really switched it off goes on.
    if (!m_keepLastDevice.exchange(false))
        return;
    if (IsJobRunning()) {
        CAutoLock hold(m_lock);
        // Without a pending device the job has nothing to reconnect to.
        m_pendingDevice.Clear();
    }
}

// ---------------------------------------------------------------------------
// Background job

bool LRootModuleEngine::IsJobRunning() const {
    return m_jobThreader.IsBusy() && !m_jobThreader.GetThread().IsFinished();
}

// Returns 1 if a job is already running and has not been told to stop. A job on its way out is
// waited for and replaced, and E_FAIL means it did not end in time.
int32_t LRootModuleEngine::TriggerBackgroundJob() {
    if (IsJobRunning()) {
        if (!m_jobStopRequested)
            return 1;
        if (!WaitForBackgroundJob())
            return E_FAIL;
    }
    // Cleared before the trigger, since DoWork tests it at the top of its loop and would otherwise
    // leave at once.
    m_jobStopRequested = false;
    // The threader holds the engine while the job runs: counted as self-held
    // from the trigger on, so that the last outside release always stops the
    // job (see ReleaseReferences), even one that has not begun yet. The
    // local reference goes last, after the count is settled.
    const RCPtr<TQ::LThreadWorker> worker(this);
    AddSelfHeldReference();
    // DoWork gives the self-held reference back when it ends; if the trigger fails it does not
    // run, so the count is put right here.
    if (FAILED(m_jobThreader.Trigger(worker, nullptr, 0)))
        RemoveSelfHeldReference();
    return 0;
}

bool LRootModuleEngine::WaitForBackgroundJob() {
    if (!IsJobRunning())
        return true;
    // The request stays set if the wait runs out, so the job still ends at its next test of the
    // flag. The wait is limited to kJobWaitPolls sleeps of 1 ms, and the return value tells
    // whether the job has ended.
    m_jobStopRequested = true;
    for (int32_t pass = 0; pass < kJobWaitPolls && IsJobRunning(); ++pass)
        m_clock.SleepMs(1);
    return !IsJobRunning();
}

void LRootModuleEngine::StopBackgroundJobIfIdle() {
    if (!IsJobRunning() || m_jobStopRequested || m_watchRemoteDevices || m_connecting)
        return;
    const DeviceConnectionState state = GetConnectionState();
    // Nothing is left to follow when there is no connection, or when the connected device is not a
    // watched one. Connecting and Reconnecting keep the job alive, because it makes those
    // attempts.
    if (state == Disconnected || (state == Connected && !IsCurrentDeviceWatched()))
        m_jobStopRequested = true;
}

// Each round first looks after the connection of a watched device and then, if the watch is on,
// after the remote device list. The list is followed by up to kRemoteWaitRounds waiting calls and
// then one full search; once a search answers 1, the waiting calls are left out and searches
// repeat after a pause.
HRESULT LRootModuleEngine::DoWork(RCPtr<TQ::LRefCountedObject>&) {
    const RCPtr<TQ::LNotificationCenter> center = TQ::GetApplicationNotificationCenter();
    const RCPtr<LDeviceCommunicationBase> communication = GetDeviceCommunication();
    bool listComplete = false;
    int32_t waitRounds = 0;
    Array<Variant> devices;
    while (center && communication && !m_jobStopRequested) {
        if (IsCurrentDeviceWatched()) {
            PostDeviceConnectionStateChange();
            // Held from reading the state to storing the new one, so ConnectDevice or
            // DisconnectDevice on another thread cannot change the chosen device during the
            // attempt.
            CAutoLock hold(m_lock);
            const DeviceConnectionState state = m_connectionState.load();
            if (state == Connecting || state == Reconnecting) {
                const Variant device = state == Connecting ? m_currentDevice : m_pendingDevice;
                if (!device.IsEmpty() && m_components->rootModule &&
                    m_components->rootModule->ConnectDevice(device) >= 0) {
                    // The mark that led to this attempt is removed: the pending device after a
                    // lost connection, the retry flag after a failed first connect. Left in place,
                    // it would bring back the same state at the next loss of the link.
                    if (state == Reconnecting)
                        m_pendingDevice.Clear();
                    else
                        m_retryCurrentDevice = false;
                    m_connectionState = Connected;
                    PostConnectionState(Connected);
                }
            }
        }
        if (!m_watchRemoteDevices) {
            m_clock.SleepMs(kJobPauseMs);
            continue;
        }
        if (!listComplete && waitRounds < kRemoteWaitRounds) {
            ++waitRounds;
            {
                CAutoLock hold(m_lock);
                // Works on a copy of the known list, so m_lock is free while the call below waits
                // for up to kRemoteWaitMs.
                devices = m_remoteDevices;
            }
            const int32_t result =
                communication->WaitForRemoteDevices(Array<TQ::Guid>(), devices, kRemoteWaitMs, 0, 1, 1, 0, 0);
            // Only a result of 0 replaces the stored list. The count is read under the lock and
            // posted after it is released.
            if (!m_jobStopRequested && result == 0) {
                uint32_t count = 0;
                {
                    CAutoLock hold(m_lock);
                    m_remoteDevices = devices;
                    count = m_remoteDevices.GetCount();
                }
                PostRemoteDeviceCount(count);
            }
            continue;
        }
        // If this search does not complete the list, the next round starts a new series of waiting
        // calls.
        waitRounds = 0;
        devices.RemoveAll();
        const int32_t result = communication->FindRemoteDevices(Array<TQ::Guid>(), devices);
        // The list is not published once a stop has been requested; the loop test then ends the
        // job.
        if (m_jobStopRequested)
            continue;
        if (result >= 0) {
            listComplete = result == 1;
            bool changed = false;
            uint32_t count = 0;
            {
                CAutoLock hold(m_lock);
                // Compared with the stored list first, so repeated searches that find the same
                // devices post nothing.
                if (!(devices == m_remoteDevices)) {
                    m_remoteDevices = devices;
                    changed = true;
                }
                count = m_remoteDevices.GetCount();
            }
            if (changed)
                PostRemoteDeviceCount(count);
        }
        m_clock.SleepMs(kJobPauseMs);
    }
    // Balances the count added by TriggerBackgroundJob. The loop has no return of its own, so
    // every normal end passes through here; a new early exit would have to do the same.
    RemoveSelfHeldReference();
    return 0;
}

HRESULT LRootModuleEngine::ReleaseReferences() {
    // The job uses the components and posts notifications, so it is asked to stop before the
    // handlers are unregistered and the base drops its references. OnReleasing runs in between,
    // while the handlers are still registered.
    WaitForBackgroundJob();
    OnReleasing();
    UnregisterAll();
    return BaseReleaseReferencesResult();
}
