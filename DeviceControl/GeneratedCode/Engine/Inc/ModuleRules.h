// The one mechanism behind every module class: numbering, owner lookup and
// notices of containers, and the first-id check, reads, writes and defaults of
// modules with parameters, each driven by the class's row of ModuleMap.
// Stateless; runs on the thread of the module it is given.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleMap.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <cstdint>
#include <string>

class LParameterizedModule;

namespace TQ {

class ModuleRules {
public:
    // Containers.
    static void NumberChildren(LParameterizedModule& container, ModuleKind kind);
    static RCPtr<LParameterizedModule> FindParamModule(LParameterizedModule& container, ModuleKind kind,
                                                       int32_t id);
    static void BroadcastTree(LParameterizedModule& container, ModuleKind kind,
                              void (LParameterizedModule::*notice)());

    // Modules with parameters of their own.
    // Raises "Invalid FirstParamID" when the module's first id, measured from
    // the top of its parent chain, is not one the class may be numbered at.
    static void CheckFirstParamID(const LParameterizedModule& module, ModuleKind kind);
    static int32_t SetParamValueLocal(LParameterizedModule& module, ModuleKind kind,
                                      const ParamDescriptor& descriptor, const Variant& value,
                                      bool localOnly);
    static Variant GetParamValueLocal(const LParameterizedModule& module, ModuleKind kind,
                                      const ParamDescriptor& descriptor);
    static Variant GetParamValueDefault(const LParameterizedModule& module, ModuleKind kind, int32_t id);

    // "TQ::LPad::SetFirstParamID": the class-qualified name used in error texts.
    static std::string MethodName(ModuleKind kind, const char* method);

    // Index checks of child accessors, in debug builds only: callers derive
    // their indexes from ranges they have already tested.
    static void CheckChildIndex(ModuleKind kind, const char* accessor, int32_t index, size_t count) {
#ifdef TQ_DEBUG
        if (index < 0 || static_cast<size_t>(index) >= count)
            TQ_THROW_AT(std::out_of_range, "invalid child index " + std::to_string(index),
                        MethodName(kind, accessor));
#endif
    }
};

} // namespace TQ
