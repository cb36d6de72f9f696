// The engine the program editor runs: the program lives entirely in the
// parameter cache. It reports itself connected from the start, accepts values
// without a device connection, and its background job never connects. Made
// once by the application at start-up and held by it; any thread.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleEngine.h"

namespace TQ {

class LPresetEditorAppEngine : public LRootModuleEngine {
public:
    static RCPtr<LPresetEditorAppEngine> Create(Platform::Clock& clock = Platform::Clock::System());

    // The engine's Initialize, then the state Connected (nothing is posted).
    int32_t Initialize(int32_t firstParamID) override;
    // Writes through the root module in every connection state. A value for
    // one of the device's parameters must be in the device's form
    // (DeviceParamTable::IsDeviceValue) and address the whole parameter:
    // anything else is refused with E_INVALIDARG, changing and posting
    // nothing. A refused write leaves the connection state alone.
    int32_t SetParamValue(const ParamDescriptor& descriptor, const Variant& value) override;

protected:
    explicit LPresetEditorAppEngine(Platform::Clock& clock) : LRootModuleEngine(clock) {}

    // The root module in the given mode.
    RCPtr<LRootModule> CreateRootModule(bool cacheOnly) override;
    // No device is watched: the job never connects or reconnects.
    bool IsCurrentDeviceWatched() override;
};

} // namespace TQ
