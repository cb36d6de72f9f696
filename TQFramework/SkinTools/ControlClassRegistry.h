// The control-class registry "Application.classes" of the app-skins folder
// (JSON: which C++ class implements each application control type, and its
// base), its rewrite from the control types in use, and the generated
// registration header "ControlClassRegistrations.h" that registers every
// listed type with the control factory. Free functions; user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/SkinTools/CodeGenerationRun.h"
#include "TQFramework/SkinTools/ControlClassNames.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <optional>
#include <string>

namespace TQ {

class SkinWorkspace;

namespace SkinUtils {

// Fills registry (emptied first) from the workspace's registry file. S_OK;
// E_FAIL when the file is missing (*missing set true, registry empty), cannot
// be read, or is not a registry (invalid JSON, a "classes" element that is no
// object, a missing key, a value that is no string): then *error names the
// file and the fault, and registry stays empty. Never throws.
HRESULT ReadControlClassRegistry(const SkinWorkspace& workspace, ControlClassInfoArray& registry,
                                 std::string* error = nullptr, bool* missing = nullptr);
// The same in the process-wide workspace.
HRESULT ReadControlClassRegistry(ControlClassInfoArray& registry);

// Moves the type names the registry lists to the front, in registry order;
// the others keep their order behind them.
void OrderTypeNamesByRegistry(const ControlClassInfoArray& registry, StringArray& typeNames);

// The order of a rewritten registry: the listed types in registry order,
// and each type new to it (typeNames' others) placed before the first listed
// one that sorts after it (by code units), or last. In a registry in
// ascending order, as a new one is written, a type renamed and named back
// returns to its place and the others keep theirs.
void PlaceTypeNamesByRegistry(const ControlClassInfoArray& registry, StringArray& typeNames);

// The registry file's text for typeNames (in this order; "Framework." types
// left out), each record from MakeControlClassInfo with registry.
std::string BuildControlClassRegistryText(const StringArray& typeNames,
                                          const ControlClassInfoArray& registry);

// Rewrites the registry from the types in use: listed types in their order,
// new ones placed among them (PlaceTypeNamesByRegistry), unused ones
// dropped; hand-set class
// names kept. S_OK (also when the file already held that text: not written);
// E_FAIL when the present registry is unreadable or malformed (never
// replaced) or the write failed (the old file whole).
HRESULT WriteControlClassRegistry(CodeGenerationRun& run);

// The registration header's text, or nothing when a record's class name is
// not registrable (*refused then names the record).
std::optional<std::string> BuildControlClassRegistrationsText(const ControlClassInfoArray& registry,
                                                              std::string* refused = nullptr);

// Writes the registration header of the registry: S_FALSE (1) when the file
// already held that text (left alone), S_OK when written, E_FAIL when the
// registry is missing, unreadable or malformed, a class name is refused, or
// the write failed (the old header whole in every case).
HRESULT WriteControlClassRegistrations(CodeGenerationRun& run);

} // namespace SkinUtils

} // namespace TQ
