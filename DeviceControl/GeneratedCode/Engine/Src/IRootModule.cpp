/*
 * Gives the root module its shared read and write entry points, which work on the cache alone in
 * cache-only mode and otherwise find the module that owns the id and call it. The const accessors
 * reuse the non-const ones through a cast.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/IRootModule.h"

TQ::ConstRCPtr<LParameterizedModule>
IRootModule::GetConstSpecialParamModule(const TQ::ParamDescriptor& descriptor) const {
    return const_cast<IRootModule*>(this)->GetSpecialParamModule(descriptor);
}

TQ::RCPtr<LParameterizedModule> IRootModule::GetSpecialParamModule(const TQ::ParamDescriptor&) {
    return TQ::RCPtr<LParameterizedModule>();
}

int32_t IRootModule::SetParamValues(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value) {
    // This mode returns before any module lookup, so no module sees the write.
    if (IsCacheOnly())
        return SetCachedParamValue(descriptor, value);
    TQ::RCPtr<LParameterizedModule> module;
    if (descriptor.id >= 0)
        module = GetParamModule(descriptor.id);
    else if (IsModuleLevelID(descriptor.id))
        module = GetSpecialParamModule(descriptor);
    // Negative ids that are not module-level, and lookups without a result, both end here.
    if (!module)
        return E_FAIL;
    return module->SetParamValueLocal(descriptor, value, false);
}

int32_t IRootModule::GetParamValues(const TQ::ParamDescriptor& descriptor, TQ::Variant& value) {
    if (IsCacheOnly()) {
        value = GetCachedParamValue(descriptor);
        return 0;
    }
    const TQ::ConstRCPtr<LParameterizedModule> module = GetConstParamModule(descriptor.id);
    if (!module) {
        // Clears the output so that a failed read cannot leave the caller with an older value.
        value.Clear();
        return E_FAIL;
    }
    value = module->GetParamValueLocal(descriptor);
    return 0;
}

TQ::ConstRCPtr<IDevice> IRootModule::GetConstDevice() const {
    return const_cast<IRootModule*>(this)->GetDevice();
}
