/*
 * Builds, copies and renames a skin, which is a name, a font, a string table and a list of root
 * control descriptors. Copies come in two depths: assignment clones the root descriptors under
 * their existing definitions, while CopyAs walks the whole tree through SkinTreeCopy and moves
 * each definition to a new skin name. A root's identifier contains the full name of its skin, so
 * the code sets the name first and then calls BindToAppSkin on each root. A null entry in a
 * control list is kept, so indexes stay the same between a skin and its copy.
 */
#include "TQFramework/ControlBase/Skin/AppSkin.h"

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/SkinIdentifier.h"
#include "TQFramework/System/StringTable.h"

#include <map>
#include <string>

namespace TQ {

namespace {

// What a copied definition's skin name ends with: "." and the new skin's
// name, its "--" made "-" (a skin file name marks its suffixes with "--").
std::wstring DefinitionSuffix(const WString& skinName) {
    // An empty skin name gives ".copy", and "CO1--HighDPI" gives ".CO1-HighDPI".
    std::wstring name = skinName.IsEmpty() ? std::wstring(L"copy") : skinName.ToStdWString();
    // Each pass removes one hyphen and searches again from the start, so longer runs shrink as
    // well: "A---B" becomes "A--B" and then "A-B".
    for (size_t at = name.find(L"--"); at != std::wstring::npos; at = name.find(L"--"))
        name.erase(at, 1);
    return L"." + name;
}

// Whether a registered definition is (className, skinName).
bool IsDefinitionTaken(const WString& className, const WString& skinName) {
    // The registered skin descriptors are scanned, not just the tree being copied, so a name used
    // by a definition of another skin also counts as taken.
    for (const RCPtr<LSkinDescriptor>& skin : LSkinDescriptor::Registry().GetItems())
        if (skin->GetClassName() == className && skin->GetSkinName() == skinName)
            return true;
    return false;
}

// Copies a skin's controls for another skin: each definition once, under a
// skin name no definition of its class has yet, and each sub-control list
// once (the instances of a definition share it, as the reader makes them).
class SkinTreeCopy {
public:
    explicit SkinTreeCopy(const WString& skinName) : m_suffix(DefinitionSuffix(skinName)) {}

    // A copy of control with tables of its own, a control of owner's
    // definition copy (a root descriptor for a null owner).
    RCPtr<LControlDescriptor> Copy(const LControlDescriptor& control, const LControlDescriptor* owner) {
        // The empty name makes Clone keep the control's own name. The clone still points to the
        // original's string table and create parameters, so the next two lines must replace both.
        const RCPtr<LControlDescriptor> copy = control.Clone(WString());
        copy->SetStringTable(control.GetStringTable() ? control.GetStringTable()->CreateCopy() : nullptr);
        copy->SetCreateParams(control.GetCreateParams() ? control.GetCreateParams()->CreateCopy() : nullptr);
        // Root controls are skipped here because CopyAs binds them to the new skin afterwards.
        if (owner != nullptr)
            copy->SetOwner(control.GetName(), owner);
        LSkinDescriptor* skin = copy->GetSkinDescriptor().Get();
        const LSkinDescriptor* from = control.GetSkinDescriptor().Get();
        if (skin == nullptr || from == nullptr)
            return copy;
        // This has to happen before the children are copied: SetOwner reads the owner's class and
        // skin name from here, and the children must name the new definition, not the source's.
        skin->SetSkinIdentifier(DefinitionOf(*from->GetSkinIdentifier()));
        skin->SetStoredSeparately(from->IsStoredSeparately());
        skin->GetNames() = from->GetNames();
        const LSkinDescriptor::SubControlList* children = from->GetSubControls().Get();
        if (const auto found = m_lists.find(children); found != m_lists.end()) {
            skin->SetSubControlList(found->second);
            return copy;
        }
        // The list enters the map before it is filled. A definition that holds an instance of
        // itself then finds the list above and returns, where it would otherwise recurse without
        // end.
        const RCPtr<LSkinDescriptor::SubControlList> list = LSkinDescriptor::SubControlList::Create();
        m_lists.emplace(children, list);
        skin->SetSubControlList(list);
        if (children != nullptr)
            for (const RCPtr<LControlDescriptor>& child : *children)
                list->Add(child ? Copy(*child, copy.Get()) : RCPtr<LControlDescriptor>());
        return copy;
    }

private:
    RCPtr<LSkinIdentifier> DefinitionOf(const LSkinIdentifier& source) {
        // Keyed by the identifier's address: instances sharing one source identifier all receive
        // the same new one, so they remain instances of one definition.
        if (const auto found = m_definitions.find(&source); found != m_definitions.end())
            return found->second;
        const WString className = source.GetFirstName();
        const std::wstring base = source.GetSecondName().ToStdWString() + m_suffix;
        WString name(base);
        // For skin "CO1" the definition "Big" becomes "Big.CO1"; if its class already has that
        // name, "Big.CO1.2" is tried, then "Big.CO1.3".
        for (uint32_t n = 2; IsDefinitionTaken(className, name); ++n)
            name = WString(base + L"." + std::to_wstring(n));
        const RCPtr<LSkinIdentifier> made = LSkinIdentifier::FindOrCreate(className, name);
        m_definitions.emplace(&source, made);
        return made;
    }

    std::wstring m_suffix;
    // The keys of both maps are plain pointers that hold no reference, so the source tree must
    // stay alive and unchanged while this object is used.
    std::map<const LSkinIdentifier*, RCPtr<LSkinIdentifier>> m_definitions;
    std::map<const LSkinDescriptor::SubControlList*, RCPtr<LSkinDescriptor::SubControlList>> m_lists;
};

} // namespace

LAppSkin::LAppSkin(const AppSkinName& skinName) : m_skinName(skinName) {}

LAppSkin::~LAppSkin() = default;

RCPtr<LAppSkin> LAppSkin::Create(const AppSkinName& skinName, const RCPtr<LFontDescriptor>& font,
                                 const RCPtr<LStringTable>& stringTable, const ControlList& controls) {
    RCPtr<LAppSkin> skin(new LAppSkin(skinName));
    skin->m_font = font;
    skin->m_stringTable = stringTable;
    for (const RCPtr<LControlDescriptor>& control : controls)
        skin->m_controls.Add(control);
    // Binding changes the descriptor object itself, which is shared with the caller's list. A
    // descriptor that was bound to another skin names this one as its owner afterwards.
    for (const RCPtr<LControlDescriptor>& control : skin->m_controls)
        if (control)
            control->BindToAppSkin(skin.Get());
    return skin;
}

RCPtr<LAppSkin> LAppSkin::Clone(const LAppSkin& source) {
    RCPtr<LAppSkin> skin(new LAppSkin(AppSkinName()));
    *skin = source;
    return skin;
}

LAppSkin& LAppSkin::operator=(const LAppSkin& source) {
    // Without this test, assigning a skin to itself would replace its font, string table and root
    // descriptors with fresh copies.
    if (&source == this)
        return *this;
    m_skinName = source.m_skinName;
    m_font = source.m_font ? source.m_font->Copy() : RCPtr<LFontDescriptor>();
    // Shared, an edit of one skin's texts would change both skins and save
    // both with the same texts.
    m_stringTable = source.m_stringTable ? source.m_stringTable->CreateCopy() : RCPtr<LStringTable>();
    // Copied first: source may hold this skin's own descriptors.
    ControlList copies;
    for (const RCPtr<LControlDescriptor>& control : source.m_controls)
        copies.Add(control ? control->Clone(WString()) : RCPtr<LControlDescriptor>());
    m_controls.RemoveAll();
    // m_skinName already has its new value, so the clones get identifiers built from this skin's
    // full name.
    for (const RCPtr<LControlDescriptor>& control : copies) {
        m_controls.Add(control);
        if (control)
            control->BindToAppSkin(this);
    }
    return *this;
}

RCPtr<LAppSkin> LAppSkin::CopyAs(const LAppSkin& source, const AppSkinName& skinName) {
    RCPtr<LAppSkin> skin(new LAppSkin(skinName));
    skin->m_font = source.m_font ? source.m_font->Copy() : RCPtr<LFontDescriptor>();
    skin->m_stringTable = source.m_stringTable ? source.m_stringTable->CreateCopy() : RCPtr<LStringTable>();
    // One SkinTreeCopy serves every root, so a definition used by two dialogs is copied once. It
    // gets the base name only: "CO1" with the suffix "HighDPI" still gives definitions ending in
    // ".CO1".
    SkinTreeCopy tree(skinName.name);
    for (const RCPtr<LControlDescriptor>& control : source.m_controls) {
        const RCPtr<LControlDescriptor> copy = control ? tree.Copy(*control, nullptr) : nullptr;
        skin->m_controls.Add(copy);
        if (copy)
            copy->BindToAppSkin(skin.Get());
    }
    return skin;
}

// The name is stored first because BindToAppSkin reads the full name back from this skin. The
// reference returned is to the member and lives as long as the skin.
const AppSkinName& LAppSkin::SetName(const AppSkinName& skinName) {
    m_skinName = skinName;
    for (const RCPtr<LControlDescriptor>& control : m_controls)
        if (control)
            control->BindToAppSkin(this);
    return m_skinName;
}

WString LAppSkin::ToString() const {
    return m_skinName.name;
}

void LAppSkin::SetFont(const RCPtr<LFontDescriptor>& font) {
    m_font = font;
}

void LAppSkin::SetStringTable(const RCPtr<LStringTable>& stringTable) {
    m_stringTable = stringTable;
}

int32_t LAppSkin::FindChildIndex(const WString& name) const {
    // The index is tested before it is decremented, so an empty list ends at once although the
    // type is unsigned. Three controls are tried as 2, 1, 0.
    for (uint32_t i = m_controls.GetCount(); i-- > 0;) {
        const LControlDescriptor* control = m_controls.GetAt(i)->Get();
        if (control != nullptr && control->GetName() == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

RCPtr<LAppSkin> ToAppSkin(const RCPtr<LTaggableObject>& object) {
    return RCPtr<LAppSkin>(dynamic_cast<LAppSkin*>(object.Get()));
}

} // namespace TQ
