/*
 * Runs the three generation steps of an export on one shared run, keeping their results apart so
 * that a failure hides no later outcome.
 */
#include "TQFramework/SkinTools/CodeGeneration.h"

#include "TQFramework/SkinTools/ControlClassRegistry.h"
#include "TQFramework/SkinTools/SkeletonSources.h"

namespace TQ::SkinUtils {

CodeGenerationResults GenerateApplicationCode(CodeGenerationRun& run) {
    CodeGenerationResults results;
    results.registry = WriteControlClassRegistry(run);
    results.registrations = WriteControlClassRegistrations(run);
    results.skeletons = GenerateSkeletonSources(run);
    return results;
}

} // namespace TQ::SkinUtils
