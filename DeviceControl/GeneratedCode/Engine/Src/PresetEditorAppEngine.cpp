#include "DeviceControl/GeneratedCode/Engine/Inc/PresetEditorAppEngine.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModule.h"

namespace TQ {

RCPtr<LPresetEditorAppEngine> LPresetEditorAppEngine::Create(Platform::Clock& clock) {
    return RCPtr<LPresetEditorAppEngine>(new LPresetEditorAppEngine(clock));
}

int32_t LPresetEditorAppEngine::Initialize(int32_t firstParamID) {
    const int32_t result = LRootModuleEngine::Initialize(firstParamID);
    SetConnectionState(Connected);
    return result;
}

int32_t LPresetEditorAppEngine::SetParamValue(const ParamDescriptor& descriptor, const Variant& value) {
    LRootModule* root = RootModule();
    if (!root)
        return E_FAIL;
    // Every transfer and program file carries the device's form: a value in
    // another form would make each of them fail from now on, so it never
    // enters the model. An empty value changes nothing, as before.
    const int64_t offset = int64_t(descriptor.id) - GetFirstParamID();
    if (DeviceParamTable::IsParamID64(offset) && !value.IsEmpty() &&
        (!descriptor.subAddress.IsEmpty() ||
         !DeviceParamTable::IsDeviceValue(static_cast<int32_t>(offset), value)))
        return E_INVALIDARG;
    // A value the model refuses says nothing about a device connection, which
    // this engine never has: the state stays as it is.
    return root->SetParamValues(descriptor, value);
}

RCPtr<LRootModule> LPresetEditorAppEngine::CreateRootModule(bool cacheOnly) {
    return LRootModule::Create(cacheOnly);
}

bool LPresetEditorAppEngine::IsCurrentDeviceWatched() {
    return false;
}

} // namespace TQ
