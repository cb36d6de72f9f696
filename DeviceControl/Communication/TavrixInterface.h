// The bound device-control client library: loads the library file, looks up
// its fourteen exports by name and forwards each call, answering -1 (false for
// IsDeviceConnected) for any export that is not bound. Owned by one device
// communication; called on the threads that call the communication.
#pragma once

#include "DeviceControl/Communication/TavrixApi.h"
#include "Platform/DynamicLibrary.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/ParamRanges.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <array>
#include <cstdint>
#include <string>

namespace TQ {

// A device-kind identifier.
using Guid = ::VDCI_Guid;
// The device-information block; the byte at VDCI_DEVICE_INFO_WATCH_FLAG is a yes/no flag.
using DeviceInfoBlock = std::array<uint8_t, VDCI_DEVICE_INFO_SIZE>;

class TavrixInterface {
public:
    // The result of every call whose export is not bound.
    static constexpr int32_t kNotBound = -1;

    // Counts the new wrapper, then loads the library at path and binds the
    // exports it has. Only an absolute path without ".." to a regular file is
    // loaded, never one the system's search path or the current folder would
    // complete. A library that is refused or does not load leaves the wrapper
    // unbound.
    explicit TavrixInterface(const std::string& path);
    // Uncounts the wrapper and gives back its load of the library; the last
    // wrapper holding the library first calls its "VDCI_ReleaseAll".
    virtual ~TavrixInterface();
    TavrixInterface(const TavrixInterface&) = delete;
    TavrixInterface& operator=(const TavrixInterface&) = delete;

    // Each forwards to the export of the same name with the caller's arguments
    // and answers its result. Out values are decoded from the record the
    // library hands back (left empty when it hands back none).
    virtual int32_t FindDevices(const Array<Guid>& kinds, Variant& devices);
    virtual int32_t FindRemoteDevices(const Array<Guid>& kinds, Variant& devices, int32_t oneShot,
                                      int32_t option1, int32_t option2, int32_t option3, int32_t option4,
                                      int32_t option5);
    virtual int32_t ConnectDevice(const Variant& device, VDCI_DataCallback callback, void* context);
    virtual int32_t RequestParamRanges(const Variant& device, const ParamRanges& ranges);
    virtual int32_t RequestParamValues(const Variant& device, const ParamDescriptors& descriptors);
    // "VDCI_RequestParamValues" with a list of this one descriptor (an empty
    // list for a null descriptor).
    virtual int32_t RequestParamValuesForIDs(const Variant& device, const ParamDescriptor* descriptor);
    virtual int32_t GetParamRanges(const Variant& device, const Variant& request, Variant& ranges);
    virtual int32_t GetParamValues(const Variant& device, const Variant& request, Variant& values);
    virtual int32_t GetParamValue(const Variant& device, const ParamDescriptor& descriptor, Variant& value);
    virtual int32_t SetParamValue(const Variant& device, const ParamDescriptor& descriptor,
                                  const Variant& value);
    virtual int32_t SetParamValues(const Variant& device, const Variant& values);
    // True exactly when the export is bound and answers 0.
    virtual bool IsDeviceConnected(const Variant& device, int32_t option1, int32_t option2);
    virtual int32_t DisconnectDevice(const Variant& device);
    virtual int32_t GetDeviceInfo(const Variant& device, DeviceInfoBlock& info);

    // True when the library file was loaded.
    bool IsLoaded() const { return m_library.IsLoaded(); }
    const std::string& GetPath() const { return m_path; }
    // Why the library did not load (empty when it did).
    const std::string& GetLoadError() const { return m_loadError; }
    // Number of wrappers alive in the process, loaded or not.
    static int32_t GetLiveCount();

private:
    // The exports in binding order.
    enum Export : uint32_t {
        kFindDevices,
        kFindRemoteDevices,
        kConnectDevice,
        kRequestParamRanges,
        kRequestParamValues,
        kGetParamRanges,
        kGetParamValues,
        kGetParamValue,
        kSetParamValue,
        kSetParamValues,
        kDisconnectDevice,
        kIsDeviceConnected,
        kGetDeviceInfo,
        kReleaseAll,
        kExportCount,
    };
    static const char* const kExportNames[kExportCount];

    // The bound address of an export as its function type; null when unbound.
    template <class F>
    F Entry(Export which) const {
        return reinterpret_cast<F>(m_entries[which]);
    }

    Platform::DynamicLibrary m_library;
    std::string m_path;
    std::string m_loadError;
    std::array<void*, kExportCount> m_entries{};
};

} // namespace TQ
