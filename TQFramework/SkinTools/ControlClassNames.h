// The C++ class behind an application's control type: the class-registry
// record (type name, class, base class), the class name and base class taken
// from the registry or derived from the type name, the identifier sanitiser
// that makes a class name of a dotted type name, the placeholder replacement
// of the code templates, and the search for the descriptors of a class in a
// descriptor tree. Pure functions over their arguments; user-interface thread
// (descriptors).
#pragma once

#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace TQ {

class LControlDescriptor;

namespace SkinUtils {

// One record of the control-class registry, narrow UTF-8 texts.
struct ControlClassInfo {
    NString name;          // the control type name ("PresetEditor.DialogAbout")
    NString className;     // the class that implements it ("LPresetEditor_DialogAbout")
    NString baseClassName; // the framework class it derives from ("LDialog")
};

using ControlClassInfoArray = Array<ControlClassInfo>;

// out for typeName: the first registry record of that name with a non-empty
// class name gives class and base class unchanged; else the class is
// SanitizeIdentifier("L" + name) and the base the first of "Dialog" ->
// "LDialog", "Panel" -> "LPanel", "View" -> "LScrollView", "TabControl" ->
// "LTabControl" that the type name contains (letter case counting), else
// "LControl".
void MakeControlClassInfo(const WString& typeName, const ControlClassInfoArray& registry,
                          ControlClassInfo& out);

// The first record of each type name of a registry, for the generator's many
// look-ups. Refers to the registry's records: the registry must outlive it
// and stay unchanged.
class ControlClassLookup {
public:
    explicit ControlClassLookup(const ControlClassInfoArray& registry);
    // The first record named name, or null.
    const ControlClassInfo* Find(std::string_view name) const;
    // MakeControlClassInfo over the registry.
    void Make(const WString& typeName, ControlClassInfo& out) const;

private:
    std::unordered_map<std::string_view, const ControlClassInfo*> m_first;
};

// text with every byte outside A-Z, a-z, 0-9 and "_" made "_" (each byte of
// a multi-byte character apart), and "_" put in front when the result is
// empty or starts with a digit.
NString SanitizeIdentifier(const NString& text);

// Replaces every occurrence of placeholder (not empty) in text by
// replacement, searching on after each inserted replacement, so a
// replacement that holds the placeholder is not replaced again.
void ReplaceAll(NString& text, const NString& placeholder, const NString& replacement);
void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view replacement);

// Appends to out, depth first, every descriptor of the tree at descriptor
// whose class name is className, without looking below a match.
void CollectDescriptorsOfClass(const RCPtr<LControlDescriptor>& descriptor, const WString& className,
                               LSkinDescriptor::ControlDescriptorArray& out);

} // namespace SkinUtils

} // namespace TQ
