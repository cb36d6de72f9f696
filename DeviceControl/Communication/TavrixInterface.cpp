/*
 * Forwards device calls to a client library loaded at run time, turning values into packed records
 * on the way in and back into values on the way out. The constructor loads the file and fills a
 * table of export addresses; each call takes its address from the table and answers kNotBound, or
 * false, when it is null. InValue, InDescriptor and OutValue own the record bytes for one call.
 * Loading and unloading share a lock and two process-wide counts. Forwarded calls take no lock, so
 * each must have returned before its wrapper is destroyed.
 */
#include "DeviceControl/Communication/TavrixInterface.h"

#include "Platform/FileSystem.h"

#include <mutex>
#include <vector>

// The put function of every out value: called by the library, so nothing may
// be thrown back into it.
extern "C" {
static void PutOutValue(void* context, const uint8_t* record, uint32_t size) {
    try {
        // The context is the m_bytes of the OutValue whose sink was passed with the call, so it is
        // valid only until the forwarding method returns.
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        if (record && size > 0)
            bytes->assign(record, record + size);
        else
            bytes->clear();
    } catch (...) {
    }
}
}

namespace TQ {

namespace {

// The library runs code in this process: only a file named fully is taken.
bool IsLoadableLibraryPath(const std::string& path) {
    if (path.empty() || path.front() != '/')
        return false;
    // Checks the path one component at a time: "/opt/../x.so" is refused at "..", while
    // "/opt/..x/y.so" passes because "..x" is three characters long. A trailing slash gives one
    // last empty component, and the step past the end then stops the loop.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return Platform::FileSystem::IsRegularFile(path);
}

// Wrappers alive, and wrappers holding a load of the library. Loading,
// binding and the last release are serialised by one lock, so the release
// call and the unload of the last holder never race a new load.
std::mutex g_bindingLock;
int32_t g_liveCount = 0;
// Lower than g_liveCount whenever a wrapper was refused or failed to load: with two wrappers, one
// of them given a relative path, the counts are 2 and 1.
int32_t g_loadedCount = 0;

// A value as the record the library reads, kept for the length of one call.
class InValue {
public:
    explicit InValue(const Variant& value) {
        value.Serialize(m_bytes);
        // The view points into m_bytes, so it is set only after Serialize has filled the vector;
        // nothing may change the vector afterwards.
        m_view.record = m_bytes.data();
        m_view.size = static_cast<uint32_t>(m_bytes.size());
    }
    const VDCI_Value* Get() const { return &m_view; }
    const VDCI_Value& View() const { return m_view; }

private:
    std::vector<uint8_t> m_bytes;
    VDCI_Value m_view{};
};

// The sink for a value the library hands back; decoded into the caller's
// value after the call.
class OutValue {
public:
    OutValue() : m_sink{&m_bytes, &PutOutValue} {}
    // The sink holds the address of this object's own m_bytes, so a copy would make the library
    // write into the original.
    OutValue(const OutValue&) = delete;
    OutValue& operator=(const OutValue&) = delete;

    const VDCI_OutValue* Get() const { return &m_sink; }
    // The record handed back, or an empty value when there was none or it
    // does not decode.
    void DecodeInto(Variant& out) const {
        out.Clear();
        // A failed decode that still left bytes is kept, because a borrowed-buffer record comes
        // back that way; other failures clear whatever was decoded.
        if (!m_bytes.empty() &&
            FAILED(out.Deserialize(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()))) &&
            out.GetTag() != Variant::TagBytes)
            out.Clear();
    }

private:
    std::vector<uint8_t> m_bytes;
    VDCI_OutValue m_sink;
};

// A descriptor as the library reads it; the sub-address record lives as long
// as this object.
class InDescriptor {
public:
    explicit InDescriptor(const ParamDescriptor& descriptor) : m_subAddress(descriptor.subAddress) {
        m_view.id = descriptor.id;
        m_view.subAddress = m_subAddress.View();
    }
    const VDCI_Descriptor* Get() const { return &m_view; }

private:
    InValue m_subAddress;
    VDCI_Descriptor m_view{};
};

} // namespace

// The order must match the Export enum, since the constructor stores the address of name i in
// entry i and Entry casts it to the type its caller names. A swapped pair would call an export
// with the wrong signature.
const char* const TavrixInterface::kExportNames[kExportCount] = {
    "VDCI_FindDevices",        "VDCI_FindRemoteDevices", "VDCI_ConnectDevice",    "VDCI_RequestParamRanges",
    "VDCI_RequestParamValues", "VDCI_GetParamRanges",    "VDCI_GetParamValues",   "VDCI_GetParamValue",
    "VDCI_SetParamValue",      "VDCI_SetParamValues",    "VDCI_DisconnectDevice", "VDCI_IsDeviceConnected",
    "VDCI_GetDeviceInfo",      "VDCI_ReleaseAll",
};

TavrixInterface::TavrixInterface(const std::string& path) : m_path(path) {
    std::lock_guard<std::mutex> hold(g_bindingLock);
    // Counted before any early return, because the destructor uncounts every wrapper, loaded or
    // not.
    ++g_liveCount;
    if (!IsLoadableLibraryPath(path)) {
        m_loadError = "not an absolute path to a regular file: \"" + path + "\"";
        return;
    }
    if (!m_library.Load(path)) {
        m_loadError = m_library.LastError();
        return;
    }
    ++g_loadedCount;
    // A missing export leaves its entry null and affects only the calls that need it; the wrapper
    // still counts as loaded.
    for (uint32_t i = 0; i < kExportCount; ++i)
        m_entries[i] = m_library.Symbol(kExportNames[i]);
}

TavrixInterface::~TavrixInterface() {
    std::lock_guard<std::mutex> hold(g_bindingLock);
    --g_liveCount;
    if (m_library.IsLoaded()) {
        // Every wrapper gives back its own load; the library itself goes with
        // the last one, which lets it release everything first.
        if (--g_loadedCount == 0) {
            // The release call must come before Unload, as its code lives in the library. With two
            // loaded wrappers, destroying the first takes the count from 2 to 1 and skips it; the
            // second takes it to 0 and makes it.
            if (const auto releaseAll = Entry<VDCI_ReleaseAllFn>(kReleaseAll))
                releaseAll();
        }
        m_library.Unload();
    }
    m_entries.fill(nullptr);
}

int32_t TavrixInterface::GetLiveCount() {
    std::lock_guard<std::mutex> hold(g_bindingLock);
    return g_liveCount;
}

int32_t TavrixInterface::FindDevices(const Array<Guid>& kinds, Variant& devices) {
    const auto call = Entry<VDCI_FindDevicesFn>(kFindDevices);
    if (!call)
        return kNotBound;
    OutValue out;
    const int32_t result =
        call(kinds.Items().empty() ? nullptr : kinds.Items().data(), kinds.GetCount(), out.Get());
    // The record is decoded whatever the result, so the caller's value is replaced even by a
    // failing call and is left as it was only when the export is not bound.
    out.DecodeInto(devices);
    return result;
}

int32_t TavrixInterface::FindRemoteDevices(const Array<Guid>& kinds, Variant& devices, int32_t oneShot,
                                           int32_t option1, int32_t option2, int32_t option3, int32_t option4,
                                           int32_t option5) {
    const auto call = Entry<VDCI_FindRemoteDevicesFn>(kFindRemoteDevices);
    if (!call)
        return kNotBound;
    OutValue out;
    const int32_t result = call(kinds.Items().empty() ? nullptr : kinds.Items().data(), kinds.GetCount(),
                                out.Get(), oneShot, option1, option2, option3, option4, option5);
    out.DecodeInto(devices);
    return result;
}

int32_t TavrixInterface::ConnectDevice(const Variant& device, VDCI_DataCallback callback, void* context) {
    const auto call = Entry<VDCI_ConnectDeviceFn>(kConnectDevice);
    if (!call)
        return kNotBound;
    const InValue in(device);
    // The callback and context go through unchanged and may be used after this returns, until the
    // device is disconnected, whereas the device record ends with the call.
    return call(in.Get(), callback, context);
}

int32_t TavrixInterface::RequestParamRanges(const Variant& device, const ParamRanges& ranges) {
    const auto call = Entry<VDCI_RequestParamRangesFn>(kRequestParamRanges);
    if (!call)
        return kNotBound;
    const InValue in(device), list(ranges);
    return call(in.Get(), list.Get());
}

int32_t TavrixInterface::RequestParamValues(const Variant& device, const ParamDescriptors& descriptors) {
    const auto call = Entry<VDCI_RequestParamValuesFn>(kRequestParamValues);
    if (!call)
        return kNotBound;
    const InValue in(device), list(descriptors);
    return call(in.Get(), list.Get());
}

int32_t TavrixInterface::RequestParamValuesForIDs(const Variant& device, const ParamDescriptor* descriptor) {
    // Checked here first, so no list is built when the export is unbound. The forwarding goes
    // through the virtual RequestParamValues, so an override of it also receives these calls.
    if (!Entry<VDCI_RequestParamValuesFn>(kRequestParamValues))
        return kNotBound;
    ParamDescriptors list;
    if (descriptor)
        list.SetDescriptors(descriptor, 1);
    return RequestParamValues(device, list);
}

int32_t TavrixInterface::GetParamRanges(const Variant& device, const Variant& request, Variant& ranges) {
    const auto call = Entry<VDCI_GetParamRangesFn>(kGetParamRanges);
    if (!call)
        return kNotBound;
    const InValue in(device), what(request);
    OutValue out;
    const int32_t result = call(in.Get(), what.Get(), out.Get());
    out.DecodeInto(ranges);
    return result;
}

int32_t TavrixInterface::GetParamValues(const Variant& device, const Variant& request, Variant& values) {
    const auto call = Entry<VDCI_GetParamValuesFn>(kGetParamValues);
    if (!call)
        return kNotBound;
    const InValue in(device), what(request);
    OutValue out;
    const int32_t result = call(in.Get(), what.Get(), out.Get());
    out.DecodeInto(values);
    return result;
}

int32_t TavrixInterface::GetParamValue(const Variant& device, const ParamDescriptor& descriptor,
                                       Variant& value) {
    const auto call = Entry<VDCI_GetParamValueFn>(kGetParamValue);
    if (!call)
        return kNotBound;
    const InValue in(device);
    const InDescriptor which(descriptor);
    OutValue out;
    const int32_t result = call(in.Get(), which.Get(), out.Get());
    out.DecodeInto(value);
    return result;
}

int32_t TavrixInterface::SetParamValue(const Variant& device, const ParamDescriptor& descriptor,
                                       const Variant& value) {
    const auto call = Entry<VDCI_SetParamValueFn>(kSetParamValue);
    if (!call)
        return kNotBound;
    const InValue in(device), newValue(value);
    const InDescriptor which(descriptor);
    return call(in.Get(), which.Get(), newValue.Get());
}

int32_t TavrixInterface::SetParamValues(const Variant& device, const Variant& values) {
    const auto call = Entry<VDCI_SetParamValuesFn>(kSetParamValues);
    if (!call)
        return kNotBound;
    const InValue in(device), list(values);
    return call(in.Get(), list.Get());
}

bool TavrixInterface::IsDeviceConnected(const Variant& device, int32_t option1, int32_t option2) {
    const auto call = Entry<VDCI_IsDeviceConnectedFn>(kIsDeviceConnected);
    if (!call)
        return false;
    const InValue in(device);
    // Any nonzero answer, positive or negative, reads as not connected.
    return call(in.Get(), option1, option2) == 0;
}

int32_t TavrixInterface::DisconnectDevice(const Variant& device) {
    const auto call = Entry<VDCI_DisconnectDeviceFn>(kDisconnectDevice);
    if (!call)
        return kNotBound;
    const InValue in(device);
    return call(in.Get());
}

int32_t TavrixInterface::GetDeviceInfo(const Variant& device, DeviceInfoBlock& info) {
    const auto call = Entry<VDCI_GetDeviceInfoFn>(kGetDeviceInfo);
    if (!call)
        return kNotBound;
    const InValue in(device);
    // The block is filled in place rather than through an OutValue, so the export relies on its
    // fixed size of 256 bytes.
    return call(in.Get(), info.data(), 0);
}

} // namespace TQ
