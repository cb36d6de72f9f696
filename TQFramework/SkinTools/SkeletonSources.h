// Skeleton sources of the application's own control classes: for every class
// of the control-class registry that a control of the application uses and
// that the framework does not provide, a header and a source filled from the
// workspace's two templates (one member fetched and one handler registered
// per child control), written into the skeleton folder; and the umbrella
// header "AppControls_pch.h" that includes every generated class header.
// Skeletons are filled in by hand, so one changed since it was generated is
// replaced only when the run's resolver says so (else the new text goes
// beside it as "<name>.new"). Free functions; user-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/SkinTools/CodeGenerationRun.h"
#include "TQFramework/SkinTools/ControlClassNames.h"

#include <string>

namespace TQ::SkinUtils {

// The class filter: the class name starts with "L" and holds neither "<" nor
// "::", the base class starts with "L", and the class is not one of the
// framework's.
bool PassesClassNameConditions(const ControlClassInfo& entry);
bool IsGeneratedClass(const ControlClassInfo& entry, const CodeGenerationRun& run);

// The source template filled for entry, whose children are those of
// matches' first descriptor, into text: S_OK, or E_FAIL (text untouched)
// for an empty template.
HRESULT WriteSkeletonSource(const NString& sourceTemplate, const ControlClassInfo& entry,
                            const LSkinDescriptor::ControlDescriptorArray& matches,
                            const ControlClassInfoArray& registry, const CodeGenerationRun& run,
                            std::string& text);
// The same for the header template: a framework base class drops the
// template's include line of the base.
HRESULT WriteSkeletonHeader(const NString& headerTemplate, const ControlClassInfo& entry,
                            const LSkinDescriptor::ControlDescriptorArray& matches,
                            const ControlClassInfoArray& registry, const CodeGenerationRun& run,
                            std::string& text);

// The umbrella header's text: its fixed lines and one include per generated
// class of registry (each once, no descriptor needed).
std::string BuildAppControlsHeaderText(const ControlClassInfoArray& registry, const CodeGenerationRun& run);
// Writes it into the generated-code folder: S_FALSE (1) when the file
// already held that text (left alone), S_OK when written, E_FAIL.
HRESULT WriteAppControlsHeader(CodeGenerationRun& run, const ControlClassInfoArray& registry);

// The whole generation: the skeletons of every generated class that a
// control uses, then the umbrella header. S_OK; E_FAIL when the registry is
// unreadable or malformed (nothing written) or something failed (see the
// run's notes; every file not written is whole).
HRESULT GenerateSkeletonSources(CodeGenerationRun& run);

} // namespace TQ::SkinUtils
