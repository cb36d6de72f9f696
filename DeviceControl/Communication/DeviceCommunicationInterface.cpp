#include "DeviceControl/Communication/DeviceCommunicationInterface.h"

#include "Platform/DebugLineFoldSink.h"
#include "Platform/Folders.h"
#include "Platform/RegistryStore.h"
#include "TQFramework/ObjectBase/FastLock.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/Event.h"
#include "TQFramework/System/EventGatedThreader.h"
#include "TQFramework/System/RegistryKey.h"
#include "TQFramework/System/ThreadWorker.h"
#include "TQFramework/Utilities/Storage/VariantEx.h"

#include <atomic>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <thread>

using Communication = LDeviceCommunicationInterfaceT<1>;

// The data callback as the library calls it.
extern "C" {
static void DeviceDataCallback(void* context, int32_t code, const uint8_t* record, uint32_t size) {
    Communication::OnDeviceData(context, code, record, size);
}
}

class LDeviceCommunicationInterfaceT<1>::MemberData {
public:
    // The drain thread's job.
    class LDeviceCommunicationThreadWorker : public TQ::LThreadWorker {
    public:
        explicit LDeviceCommunicationThreadWorker(MemberData* data) : m_data(data) {}
        HRESULT DoWork(TQ::RCPtr<TQ::LRefCountedObject>&) override {
            m_data->owner->DrainDeviceValues();
            return 0;
        }

    private:
        MemberData* m_data;
    };

    explicit MemberData(Communication* communication) : queue(&queueLock), owner(communication) {}

    TQ::RCPtr<TQ::LEventGatedThreader> threader;
    TQ::RCPtr<TQ::LEvent> gate{new TQ::LEvent()};
    TQ::Mutex queueLock; // guards the ring of the queue and its indices
    DeviceValueQueue queue;
    TQ::FastLock workLock; // one drain at a time; SetConnected(false) waits on it
    TQ::RCPtr<LDeviceCommunicationThreadWorker> worker;
    Communication* owner;
    // The thread running a drain, so that a receiver switching the delivery
    // off from inside it does not wait for itself.
    std::atomic<std::thread::id> drainThread{};
    // A library may hand over bad data, or data the receiver fails on, with
    // every record: those lines are folded, a kind at most one a second.
    const std::function<void(const std::string&)> log = Platform::DebugLineFoldSink::Folding(
        "Device communication", [](std::string_view line) { TQ::DebugLog(line); });
};

namespace {

// Holds the work lock for one drain and marks the draining thread.
class DrainScope {
public:
    explicit DrainScope(Communication::MemberData& data) : m_data(data) {
        m_data.workLock.Acquire();
        m_data.drainThread.store(std::this_thread::get_id());
    }
    ~DrainScope() {
        m_data.drainThread.store(std::thread::id());
        m_data.workLock.Release();
    }
    DrainScope(const DrainScope&) = delete;
    DrainScope& operator=(const DrainScope&) = delete;

private:
    Communication::MemberData& m_data;
};

// A registry text value as UTF-8, or nothing.
bool ReadText(TQ::LRegistryKey& key, const wchar_t* name, std::string& text) {
    TQ::VariantEx value;
    if (key.GetValue(TQ::WString(name), value) != S_OK || value.GetTag() != TQ::Variant::TagString)
        return false;
    text = value.GetString();
    return true;
}

} // namespace

LDeviceCommunicationInterfaceT<1>::LDeviceCommunicationInterfaceT(int32_t)
    : m_data(std::make_unique<MemberData>(this)) {
    m_data->worker = TQ::RCPtr<MemberData::LDeviceCommunicationThreadWorker>(
        new MemberData::LDeviceCommunicationThreadWorker(m_data.get()));
    {
        // The threader's parameter is this object: a reference it holds on
        // itself until ReleaseReferences stops the thread. It is counted as
        // self-held once the constructor's own reference is gone, so that
        // giving that one back does not look like the last outside release.
        const TQ::RCPtr<TQ::LRefCountedObject> self(static_cast<TQ::LRefCountedObject*>(this));
        m_data->threader = TQ::RCPtr<TQ::LEventGatedThreader>(new TQ::LEventGatedThreader(
            m_data->gate, TQ::RCPtr<TQ::LThreadWorker>(m_data->worker.Get()), self));
    }
    AddSelfHeldReference();
}

LDeviceCommunicationInterfaceT<1>::~LDeviceCommunicationInterfaceT() {
    SetConnected(false);
    ReleaseClientLibrary();
}

HRESULT LDeviceCommunicationInterfaceT<1>::Initialize() {
    if (HasClientLibrary())
        return 1;
    return BindClientLibrary(FindClientLibraryPath());
}

HRESULT LDeviceCommunicationInterfaceT<1>::BindClientLibrary(const std::string& libraryPath) {
    if (HasClientLibrary())
        return 1;
    std::unique_ptr<TQ::TavrixInterface> library;
    try {
        library = std::make_unique<TQ::TavrixInterface>(libraryPath);
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    if (!library->IsLoaded())
        TQ::DebugLog("Device communication: client library not loaded: " + library->GetLoadError());
    // A wrapper left over by a race with another binding goes at once.
    return SetClientLibrary(library) ? 0 : 1;
}

std::string LDeviceCommunicationInterfaceT<1>::FindClientLibraryPath() {
    const TQ::RCPtr<TQ::LRegistryKey> drivers(
        new TQ::LRegistryKey(Platform::kRegistryLocalMachine, TQ::WString(kRegistryPath), 0));
    return FindClientLibraryPath(*drivers);
}

std::string LDeviceCommunicationInterfaceT<1>::FindClientLibraryPath(TQ::LRegistryKey& driversKey) {
    std::string path;
    if (const TQ::RCPtr<TQ::LRegistryKey> key = driversKey.OpenSubKey(TQ::WString(kRegistrySubKey))) {
        std::string folder, file;
        if (ReadText(*key, kFolderValueName, folder) && ReadText(*key, kFileValueName, file) && !file.empty())
            path = folder.empty() || folder.back() == '/' ? folder + file : folder + "/" + file;
    }
    if (path.empty()) {
        const auto folder = Platform::Folders::ExecutableFolder();
        path = folder ? (folder->back() == '/' ? *folder : *folder + "/") + kClientLibraryFileName
                      : std::string(kClientLibraryFileName);
    }
    return path;
}

void LDeviceCommunicationInterfaceT<1>::SetConnected(bool connected) {
    LDeviceCommunicationBase::SetConnected(connected);
    if (connected || !m_data || m_data->drainThread.load() == std::this_thread::get_id())
        return;
    // A drain that saw the flag on may still be delivering: wait for it.
    m_data->workLock.Acquire();
    m_data->workLock.Release();
}

int32_t LDeviceCommunicationInterfaceT<1>::ConnectDevice(const TQ::Variant& device) {
    TQ::TavrixInterface* const library = GetLibrary();
    if (!library)
        return kNotBound;
    SetCurrentDevice(device);
    return library->ConnectDevice(device, &DeviceDataCallback, this);
}

HRESULT LDeviceCommunicationInterfaceT<1>::ReleaseReferences() {
    SetConnected(false);
    ReleaseClientLibrary();
    if (TQ::RCPtr<TQ::LEventGatedThreader> threader = std::move(m_data->threader)) {
        // Stops the thread, which lets go of its reference on this object.
        threader = nullptr;
        RemoveSelfHeldReference();
    }
    return BaseReleaseReferencesResult();
}

void LDeviceCommunicationInterfaceT<1>::OnDeviceData(void* context, int32_t, const uint8_t* record,
                                                     uint32_t size) {
    if (!context)
        return;
    auto* const communication = static_cast<Communication*>(context);
    const auto& log = communication->m_data->log;
    try {
        TQ::Variant list;
        if (!record || FAILED(list.Deserialize(record, size)) || list.GetTag() != TQ::Variant::TagArray) {
            log("Device communication: dropped received data that is not a value list");
            return;
        }
        communication->EnqueueDeviceValues(TQ::ParamValues(list));
    } catch (const std::exception& error) {
        log(std::string("Device communication: received data not queued: ") + error.what());
    } catch (...) {
        log("Device communication: received data not queued");
    }
}

void LDeviceCommunicationInterfaceT<1>::EnqueueDeviceValues(const TQ::ParamValues& values) {
    const TQ::RCPtr<DeviceValues> item(new DeviceValues(values));
    m_data->queue.Enqueue(item);
    m_data->gate->Set();
}

void LDeviceCommunicationInterfaceT<1>::DrainDeviceValues() {
    const DrainScope scope(*m_data);
    while (IsConnected() && m_data->queue.GetCount() != 0) {
        const TQ::RCPtr<DeviceValues> item = m_data->queue.Dequeue();
        DeviceCommunicationReceiver* const receiver = GetReceiver();
        if (!item || !receiver)
            continue;
        try {
            receiver->ReceiveDeviceValues(item->GetValue());
        } catch (const std::exception& error) {
            m_data->log(std::string("Device communication: receiver failed on a batch: ") + error.what());
        }
    }
}

uint32_t LDeviceCommunicationInterfaceT<1>::GetQueuedCount() const {
    return m_data->queue.GetCount();
}
