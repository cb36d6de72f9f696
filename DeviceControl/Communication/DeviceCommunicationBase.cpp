/*
 * Forwards device operations to a client library wrapper that a derived class supplies through
 * SetClientLibrary, along with the current device it stores through SetCurrentDevice. An operation
 * fetches the wrapper, and where needed a copy of the current device, through GetLibrary under
 * m_lock, then calls the library with the lock released. Without a wrapper the library operations
 * report kNotBound, while GetParamValue can still answer a few ids locally. Device buffers take a
 * separate path: registering one yields a handle, and SetParamValue or DeliverDeviceBuffer passes
 * that handle with a size to the receiver, with or without a library.
 */
#include "DeviceControl/Communication/DeviceCommunicationBase.h"

#include "DeviceControl/Communication/PackedRecordList.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "Version.h"

#include <chrono>
#include <string>
#include <thread>

using TQ::Array;
using TQ::Guid;
using TQ::ParamDescriptor;
using TQ::Variant;

namespace {

// The options of a single remote search.
constexpr int32_t kOneShotSearch = 1;
// WaitForRemoteDevices passes this mode together with its caller's five options; FindRemoteDevices
// passes kOneShotSearch with the fixed options below.
constexpr int32_t kPollingSearch = 0;
constexpr int32_t kSingleSearchOptions[5] = {0, 1, 1, 0, 0};

// Decodes a device list the library handed back into devices; a value that is
// not a list gives no devices. False for a malformed list.
bool DecodeDevices(const Variant& list, Array<Variant>& devices) {
    return SUCCEEDED(TQ::PackedRecordList::Decode(list, devices));
}

} // namespace

LDeviceCommunicationBase::LDeviceCommunicationBase() = default;

// The receiver stays attached until the disconnect has returned. If a derived destructor has
// already released the library, the second release finds no wrapper and does nothing.
LDeviceCommunicationBase::~LDeviceCommunicationBase() {
    ReleaseClientLibrary();
    m_receiver.store(nullptr);
}

void LDeviceCommunicationBase::SetReceiver(DeviceCommunicationReceiver* receiver) {
    m_receiver.store(receiver);
}

DeviceCommunicationReceiver* LDeviceCommunicationBase::GetReceiver() const {
    return m_receiver.load();
}

HRESULT LDeviceCommunicationBase::Initialize() {
    return E_FAIL;
}

bool LDeviceCommunicationBase::IsAvailable() const {
    return true;
}

bool LDeviceCommunicationBase::DeliverDeviceBuffer(uint32_t handle, uint32_t size) {
    // Loaded once, so the null check and the later call use the same pointer even if SetReceiver
    // runs in between.
    DeviceCommunicationReceiver* const receiver = m_receiver.load();
    if (!receiver)
        return false;
    TQ::ParamValues values;
    bool available = false;
    {
        TQ::CAutoLock hold(m_lock);
        const auto found = m_deviceBuffers.find(handle);
        // A size equal to the buffer's is accepted. The early return leaves the receiver uncalled.
        if (found == m_deviceBuffers.end() || !found->second || size > found->second->GetSize())
            return false;
        available = IsAvailable();
        // The size fills the high 32 bits and the handle the low ones: handle 3 with size 16 gives
        // 16 * 4294967296 + 3 = 68719476739.
        const Variant items[2] = {
            Variant::FromInt64(static_cast<int64_t>(static_cast<uint64_t>(size) << 32 | handle)),
            Variant::FromBool(available)};
        Variant list;
        list.SetArray(items, 2);
        values.SetValue(ParamDescriptor(kDeviceBufferID), list);
    }
    // The receiver is called without the member lock: it takes its own lock,
    // and a thread that holds that lock may be waiting for the member lock.
    receiver->ReceiveDeviceValues(values);
    // This is the availability that was sent along, so an override of IsAvailable that answers
    // false makes the result false even though the receiver was called.
    return available;
}

bool LDeviceCommunicationBase::DeliverDeviceBuffer(int64_t value) {
    // Undoes the packing: 68719476739 gives handle 3 and size 16. Working on the unsigned form
    // keeps a size with its top bit set intact, although the signed value is then negative.
    const auto bits = static_cast<uint64_t>(value);
    return DeliverDeviceBuffer(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
}

void LDeviceCommunicationBase::Synchronize() {
    // Taking the lock and dropping it at once is the whole wait. Library calls run after
    // GetLibrary has released the lock, so they are not waited for.
    TQ::CAutoLock hold(m_lock);
}

void LDeviceCommunicationBase::SetConnected(bool connected) {
    m_connected.store(connected);
}

void LDeviceCommunicationBase::Activate() {}

int32_t LDeviceCommunicationBase::FindDevices(const Array<Guid>& kinds, Array<Variant>& devices) {
    // Cleared before the library is looked up, so the caller's old list is gone even when the
    // answer is kNotBound; FindRemoteDevices keeps it in that case.
    devices.SetCount(0);
    TQ::TavrixInterface* const library = GetLibrary();
    if (!library)
        return kNotBound;
    Variant list;
    if (library->FindDevices(kinds, list) < 0)
        return E_FAIL;
    return DecodeDevices(list, devices) ? 0 : E_FAIL;
}

int32_t LDeviceCommunicationBase::WaitForRemoteDevices(const Array<Guid>& kinds, Array<Variant>& devices,
                                                       int32_t timeoutMs, int32_t option1, int32_t option2,
                                                       int32_t option3, int32_t option4, int32_t option5) {
    TQ::TavrixInterface* const library = GetLibrary();
    if (!library)
        return kNotBound;
    // The baseline for the comparison has to be a copy, because devices is overwritten after each
    // successful search.
    const Array<Variant> before(devices);
    // Counts only the pauses, not the time the searches take. With a time-out of 600, searches run
    // at 0, 250, 500 and 750, and the fourth one returns 1 if nothing changed. The 64-bit counter
    // cannot overflow for a time-out near the 32-bit maximum.
    for (int64_t waited = 0;; waited += kRemoteSearchIntervalMs) {
        Variant list;
        if (library->FindRemoteDevices(kinds, list, kPollingSearch, option1, option2, option3, option4,
                                       option5) < 0)
            return E_FAIL;
        Array<Variant> found;
        if (!DecodeDevices(list, found))
            return E_FAIL;
        devices = found;
        if (!(devices == before))
            return 0;
        if (waited >= timeoutMs)
            return 1;
        PauseBetweenSearches(kRemoteSearchIntervalMs);
    }
}

int32_t LDeviceCommunicationBase::FindRemoteDevices(const Array<Guid>& kinds, Array<Variant>& devices) {
    TQ::TavrixInterface* const library = GetLibrary();
    if (!library)
        return kNotBound;
    Variant list;
    const int32_t result = library->FindRemoteDevices(kinds, list, kOneShotSearch, kSingleSearchOptions[0],
                                                      kSingleSearchOptions[1], kSingleSearchOptions[2],
                                                      kSingleSearchOptions[3], kSingleSearchOptions[4]);
    if (result < 0)
        return result;
    // Decoded into a local first, so that a malformed list leaves the caller's devices untouched.
    Array<Variant> found;
    if (!DecodeDevices(list, found))
        return E_FAIL;
    devices = found;
    return result;
}

int32_t LDeviceCommunicationBase::ConnectDevice(const Variant&) {
    return kNotBound;
}

int32_t LDeviceCommunicationBase::RequestParamRanges(const TQ::ParamRanges& ranges) {
    Variant device;
    TQ::TavrixInterface* const library = GetLibrary(&device);
    return library ? library->RequestParamRanges(device, ranges) : kNotBound;
}

int32_t LDeviceCommunicationBase::RequestParamValues(const TQ::ParamDescriptors& descriptors) {
    Variant device;
    TQ::TavrixInterface* const library = GetLibrary(&device);
    return library ? library->RequestParamValues(device, descriptors) : kNotBound;
}

int32_t LDeviceCommunicationBase::RequestParamValuesForIDs(const ParamDescriptor& descriptor) {
    Variant device;
    TQ::TavrixInterface* const library = GetLibrary(&device);
    return library ? library->RequestParamValuesForIDs(device, &descriptor) : kNotBound;
}

int32_t LDeviceCommunicationBase::GetParamRanges(const Variant& request, Variant& ranges) {
    Variant device;
    TQ::TavrixInterface* const library = GetLibrary(&device);
    return library ? library->GetParamRanges(device, request, ranges) : kNotBound;
}

int32_t LDeviceCommunicationBase::GetParamValues(const Variant& request, Variant& values) {
    Variant device;
    TQ::TavrixInterface* const library = GetLibrary(&device);
    return library ? library->GetParamValues(device, request, values) : kNotBound;
}

int32_t LDeviceCommunicationBase::GetParamValue(const ParamDescriptor& descriptor, Variant& value) {
    Variant device;
    // With a wrapper held, every id goes to the library, including those answered below; the
    // switch is reached only while unbound.
    if (TQ::TavrixInterface* const library = GetLibrary(&device))
        return library->GetParamValue(device, descriptor, value);
    int32_t index = 0;
    switch (descriptor.id) {
    case kAvailabilityID:
        value = Variant::FromBool(IsAvailable());
        return 0;
    case kDeviceStatusID:
        return GetDeviceStatusValue(value);
    case kMakerNameID:
        // The base index 0 selects table entry 0 for the maker and entry 1 for the product.
        GetDeviceIndex(index);
        value = LocalNameAnswer(index);
        return 0;
    case kProductNameID:
        GetDeviceIndex(index);
        value = LocalNameAnswer(index + 1);
        return 0;
    default:
        return E_FAIL;
    }
}

int32_t LDeviceCommunicationBase::SetParamValue(const ParamDescriptor& descriptor, const Variant& value) {
    if (descriptor.id == kDeviceBufferID) {
        // Checked here as well as in DeliverDeviceBuffer, so that a missing receiver gives E_FAIL
        // while a refused buffer gives 1.
        if (!m_receiver.load())
            return E_FAIL;
        return DeliverDeviceBuffer(value.GetInt64()) ? 0 : 1;
    }
    Variant device;
    if (TQ::TavrixInterface* const library = GetLibrary(&device))
        return library->SetParamValue(device, descriptor, value);
    if (descriptor.id == kDeviceStatusID)
        return SetDeviceStatusValue(value);
    return E_FAIL;
}

int32_t LDeviceCommunicationBase::SetParamValues(const Variant& values) {
    Variant device;
    TQ::TavrixInterface* const library = GetLibrary(&device);
    return library ? library->SetParamValues(device, values) : kNotBound;
}

bool LDeviceCommunicationBase::IsDeviceConnected(int32_t option1, int32_t option2) {
    Variant device;
    TQ::TavrixInterface* const library = GetLibrary(&device);
    return library ? library->IsDeviceConnected(device, option1, option2) : false;
}

int32_t LDeviceCommunicationBase::GetConnectedDevice(Variant& device) {
    // Fills device as soon as a wrapper is held, so the caller receives the current device even
    // when the result is kDeviceNotConnected.
    if (!GetLibrary(&device))
        return kNotBound;
    return IsDeviceConnected(kConnectedCheckOption1, kConnectedCheckOption2) ? 0 : kDeviceNotConnected;
}

int32_t LDeviceCommunicationBase::DisconnectDevice() {
    Variant device;
    TQ::TavrixInterface* const library = GetLibrary(&device);
    return library ? library->DisconnectDevice(device) : kNotBound;
}

int32_t LDeviceCommunicationBase::GetDeviceInfo(const Variant& device, TQ::DeviceInfoBlock& info) {
    TQ::TavrixInterface* const library = GetLibrary();
    return library ? library->GetDeviceInfo(device, info) : kNotBound;
}

int32_t LDeviceCommunicationBase::GetDeviceStatusValue(Variant& value) {
    Variant device;
    TQ::TavrixInterface* const library = GetLibrary(&device);
    return library ? library->GetParamValue(device, ParamDescriptor(kDeviceStatusID), value) : kNotBound;
}

int32_t LDeviceCommunicationBase::SetDeviceStatusValue(const Variant& value) {
    Variant device;
    TQ::TavrixInterface* const library = GetLibrary(&device);
    return library ? library->SetParamValue(device, ParamDescriptor(kDeviceStatusID), value) : kNotBound;
}

int32_t LDeviceCommunicationBase::GetDeviceIndex(int32_t& index) {
    index = 0;
    return 0;
}

uint32_t LDeviceCommunicationBase::RegisterDeviceBuffer(const TQ::ConstRCPtr<TQ::LIBuffer>& buffer) {
    if (!buffer)
        TQ_THROW_INVALID_ARG("the device buffer is null");
    TQ::CAutoLock hold(m_lock);
    uint32_t handle = m_nextBufferHandle;
    // Matters once the 32-bit counter wraps: after 4294967295 the next candidate is 0, which is
    // skipped, as are handles still registered. Registering the same buffer twice gives two
    // handles, each with its own reference.
    while (handle == 0 || m_deviceBuffers.count(handle) != 0)
        ++handle;
    m_nextBufferHandle = handle + 1;
    m_deviceBuffers.emplace(handle, buffer);
    return handle;
}

bool LDeviceCommunicationBase::UnregisterDeviceBuffer(uint32_t handle) {
    // Declared before the lock so that it is destroyed after it: if this was the last reference,
    // the buffer is freed with m_lock already released.
    TQ::ConstRCPtr<TQ::LIBuffer> released;
    TQ::CAutoLock hold(m_lock);
    const auto found = m_deviceBuffers.find(handle);
    if (found == m_deviceBuffers.end())
        return false;
    released = std::move(found->second);
    m_deviceBuffers.erase(found);
    return true;
}

TQ::ConstRCPtr<TQ::LIBuffer> LDeviceCommunicationBase::FindDeviceBuffer(uint32_t handle) const {
    TQ::CAutoLock hold(m_lock);
    const auto found = m_deviceBuffers.find(handle);
    // The reference is copied under the lock, so the caller's buffer stays alive even if another
    // thread unregisters the handle right afterwards.
    return found == m_deviceBuffers.end() ? TQ::ConstRCPtr<TQ::LIBuffer>() : found->second;
}

Variant LDeviceCommunicationBase::GetCurrentDevice() const {
    TQ::CAutoLock hold(m_lock);
    return m_currentDevice;
}

bool LDeviceCommunicationBase::HasClientLibrary() const {
    return GetLibrary() != nullptr;
}

bool LDeviceCommunicationBase::SetClientLibrary(std::unique_ptr<TQ::TavrixInterface>& library) {
    TQ::CAutoLock hold(m_lock);
    // Test and move share one lock, so of two threads binding at once only one installs its
    // wrapper.
    if (m_library)
        return false;
    m_library = std::move(library);
    return true;
}

void LDeviceCommunicationBase::ReleaseClientLibrary() {
    std::unique_ptr<TQ::TavrixInterface> library;
    Variant device;
    {
        TQ::CAutoLock hold(m_lock);
        // Moving the wrapper out makes GetLibrary answer null from here on and a repeated release
        // harmless. The disconnect then runs without the lock, and the wrapper is destroyed when
        // the function returns. m_currentDevice keeps its value.
        library = std::move(m_library);
        device = m_currentDevice;
    }
    if (library)
        library->DisconnectDevice(device);
}

TQ::TavrixInterface* LDeviceCommunicationBase::GetLibrary(Variant* currentDevice) const {
    TQ::CAutoLock hold(m_lock);
    // The output is written only when a wrapper is held; GetConnectedDevice relies on this to
    // leave its argument untouched while unbound.
    if (m_library && currentDevice)
        *currentDevice = m_currentDevice;
    // Ownership stays with m_library, so callers must not delete the pointer or keep it past
    // ReleaseClientLibrary.
    return m_library.get();
}

void LDeviceCommunicationBase::SetCurrentDevice(const Variant& device) {
    TQ::CAutoLock hold(m_lock);
    m_currentDevice = device;
}

void LDeviceCommunicationBase::PauseBetweenSearches(int32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Variant LDeviceCommunicationBase::LocalNameAnswer(int32_t entry) {
    static const wchar_t* const kNames[] = {TQ::BuildInfo::kCompanyName, TQ::BuildInfo::kProductName};
    Variant text;
    // An entry outside the table, such as -1 or 2, gives a default-constructed Variant instead of
    // text.
    if (entry >= 0 && entry < static_cast<int32_t>(std::size(kNames))) {
        const std::string utf8 = TQ::WString(kNames[entry]).ToStdString();
        text.SetString(utf8.c_str());
    }
    return text;
}
