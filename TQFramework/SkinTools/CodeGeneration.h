// The code generation of an export, in its order: the control-class
// registry, the registration header, then the skeleton sources with the
// umbrella header. Each step runs whatever the others answered; the results
// and the run's report go back to the export, which shows them. Free
// function; user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/SkinTools/CodeGenerationRun.h"

namespace TQ::SkinUtils {

struct CodeGenerationResults {
    HRESULT registry = S_OK;      // WriteControlClassRegistry
    HRESULT registrations = S_OK; // WriteControlClassRegistrations (S_FALSE: unchanged)
    HRESULT skeletons = S_OK;     // GenerateSkeletonSources
};

CodeGenerationResults GenerateApplicationCode(CodeGenerationRun& run);

} // namespace TQ::SkinUtils
