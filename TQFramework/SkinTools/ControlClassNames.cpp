/*
 * Turns a control type name into the C++ class and base class used for it, and finds the
 * descriptors of a class in a descriptor tree. The linear search and the hashed look-up both end
 * in one shared routine, so the same registry gives the same answer either way. That routine
 * prefers the registry record and derives names only without a usable one. Placeholder replacement
 * and the tree walk share no state with it.
 */
#include "TQFramework/SkinTools/ControlClassNames.h"

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"

#include <algorithm>
#include <vector>

namespace TQ::SkinUtils {

namespace {

struct BaseClassRule {
    const wchar_t* contains;
    const char* baseClass;
};

// Tested in this order: a "DialogPanel" type is a dialog.
constexpr BaseClassRule kBaseClassRules[] = {
    {L"Dialog", "LDialog"},
    {L"Panel", "LPanel"},
    {L"View", "LScrollView"},
    {L"TabControl", "LTabControl"},
};
constexpr char kDefaultBaseClass[] = "LControl";

bool IsIdentifierByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// out for typeName, whose first registry record is record (null: none).
void MakeFromRecord(const WString& typeName, const ControlClassInfo* record, ControlClassInfo& out) {
    out.name = typeName.ToNarrowString();
    out.className.Empty();
    out.baseClassName.Empty();
    // A record with an empty class name counts as no record, and both names are then derived.
    // Otherwise both are copied as they stand, without sanitising, even when the base class is
    // empty.
    if (record != nullptr && !record->className.IsEmpty()) {
        out.className = record->className;
        out.baseClassName = record->baseClassName;
        return;
    }
    // Without a record, "PresetEditor.DialogAbout" becomes "LPresetEditor_DialogAbout", and the
    // "Dialog" rule sets the base to "LDialog".
    out.className = SanitizeIdentifier(NString("L") + out.name);
    out.baseClassName = kDefaultBaseClass;
    // The first match wins: "TabControlView" gets "LScrollView", because "View" is tested before
    // "TabControl".
    for (const BaseClassRule& rule : kBaseClassRules) {
        if (typeName.Find(WString(rule.contains)) >= 0) {
            out.baseClassName = rule.baseClass;
            break;
        }
    }
}

} // namespace

void MakeControlClassInfo(const WString& typeName, const ControlClassInfoArray& registry,
                          ControlClassInfo& out) {
    const NString name = typeName.ToNarrowString();
    const ControlClassInfo* first = nullptr;
    for (const ControlClassInfo& record : registry.Items()) {
        if (record.name.IsEqual(name)) {
            first = &record;
            break;
        }
    }
    MakeFromRecord(typeName, first, out);
}

ControlClassLookup::ControlClassLookup(const ControlClassInfoArray& registry) {
    // emplace leaves an existing key alone, so the first of several records with one name stays.
    // The keys are views into the records' own names, not copies.
    for (const ControlClassInfo& record : registry.Items())
        m_first.emplace(record.name.View(), &record);
}

const ControlClassInfo* ControlClassLookup::Find(std::string_view name) const {
    const auto found = m_first.find(name);
    return found != m_first.end() ? found->second : nullptr;
}

void ControlClassLookup::Make(const WString& typeName, ControlClassInfo& out) const {
    const NString name = typeName.ToNarrowString();
    MakeFromRecord(typeName, Find(name.View()), out);
}

NString SanitizeIdentifier(const NString& text) {
    std::string result;
    result.reserve(static_cast<size_t>(text.GetLength()) + 1);
    for (const char c : text.View())
        result += IsIdentifierByte(c) ? c : '_';
    // Only letters, digits and "_" are left here, and of these only digits have codes up to '9'.
    // Example: "3D.View" becomes "3D_View", then "_3D_View".
    if (result.empty() || static_cast<unsigned char>(result[0]) <= '9')
        result.insert(result.begin(), '_');
    return NString(result);
}

void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view replacement) {
    // An empty placeholder matches at every position, so the loop below would never run out of
    // matches.
    if (placeholder.empty())
        return;
    size_t at = text.find(placeholder);
    while (at != std::string::npos) {
        text.replace(at, placeholder.size(), replacement);
        at = text.find(placeholder, at + replacement.size());
    }
}

void ReplaceAll(NString& text, const NString& placeholder, const NString& replacement) {
    std::string work = text.ToStdString();
    ReplaceAll(work, placeholder.View(), replacement.View());
    text = NString(work);
}

namespace {

// The walk of CollectDescriptorsOfClass; path holds the sub-control lists
// being walked, so a skin whose lists hold each other ends instead of
// recursing for ever.
void CollectBelow(const RCPtr<LControlDescriptor>& descriptor, const WString& className,
                  LSkinDescriptor::ControlDescriptorArray& out,
                  std::vector<const LSkinDescriptor::SubControlList*>& path) {
    if (!descriptor)
        return;
    if (descriptor->GetClassName().IsEqual(className)) {
        out.Add(descriptor);
        return;
    }
    const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor();
    // Lists are compared by address; one already on the path means the walk has come round to
    // itself.
    if (!skin || !skin->GetSubControls() ||
        std::find(path.begin(), path.end(), skin->GetSubControls().Get()) != path.end())
        return;
    path.push_back(skin->GetSubControls().Get());
    for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls())
        CollectBelow(child, className, out, path);
    // Taking the list off again limits the guard to the current chain: a list shared by two
    // siblings is walked under both.
    path.pop_back();
}

} // namespace

void CollectDescriptorsOfClass(const RCPtr<LControlDescriptor>& descriptor, const WString& className,
                               LSkinDescriptor::ControlDescriptorArray& out) {
    std::vector<const LSkinDescriptor::SubControlList*> path;
    CollectBelow(descriptor, className, out, path);
}

} // namespace TQ::SkinUtils
