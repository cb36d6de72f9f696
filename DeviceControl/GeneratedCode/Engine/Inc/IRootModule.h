// The top of a parameter module tree: where values are read and written,
// straight in the cache (cache-only) or through the module owning the id.
// Implemented by the model's root module and the main window's root control;
// the base takes no lock, so threads are as the implementer says.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParameterizedModule.h"

#include <atomic>
#include <cstdint>

class IRootModule : public LParameterizedModule {
public:
    // Reports one change of a value (flag 0 for a cached change, 2 for an
    // uncached local one).
    virtual int32_t NotifyParamChanged(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value,
                                       int32_t flag) = 0;
    // The module that answers a module-level id; none here.
    virtual TQ::ConstRCPtr<LParameterizedModule>
    GetConstSpecialParamModule(const TQ::ParamDescriptor& descriptor) const;
    virtual TQ::RCPtr<LParameterizedModule> GetSpecialParamModule(const TQ::ParamDescriptor& descriptor);
    // A write: cache-only, straight to the cache; otherwise to the owning
    // module (ids from 0 through GetParamModule, module-level ids through
    // GetSpecialParamModule), E_FAIL when there is none.
    virtual int32_t SetParamValues(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value);
    // A read: cache-only, the cached value (0); otherwise the owning module's
    // answer (0), or an empty value and E_FAIL when no module owns the id.
    virtual int32_t GetParamValues(const TQ::ParamDescriptor& descriptor, TQ::Variant& value);
    virtual TQ::ConstRCPtr<IDevice> GetConstDevice() const;
    virtual TQ::RCPtr<IDevice> GetDevice() = 0;

    bool IsCacheOnly() const { return m_cacheOnly.load(); }
    void SetCacheOnly(bool cacheOnly) { m_cacheOnly.store(cacheOnly); }

protected:
    explicit IRootModule(bool cacheOnly = true) : m_cacheOnly(cacheOnly) {}

private:
    // True: module parameters are read and written in the cache directly.
    std::atomic<bool> m_cacheOnly;
};
