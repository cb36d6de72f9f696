// Everything the skin says about one control: its class, its identity (name
// and owner), its layout, font, string table and create parameters, and
// through its skin descriptor its look list and sub-controls. A definition is
// a control class under a skin name; an instance uses a definition's skin
// descriptor, shared. Every control descriptor stays in one process-wide
// registry, in order of construction, until its last outside holder releases
// it; the renames and the class list walk that registry. User-interface
// thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/InternRegistry.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinComparison.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/ControlIdentifier.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LAppSkin;
class LControl;
class LControlDescriptor;

// A control class's create function: builds the control of descriptor under
// parent (null for a window of its own) into out and returns out. The control
// factory registers one per class name and caches it in the descriptors it
// creates from.
using ControlCreateFunction = RCPtr<LControl>& (*)(RCPtr<LControl>& out, LControl* parent,
                                                   const RCPtr<LControlDescriptor>& descriptor);

class LControlDescriptor : public LInterned<LControlDescriptor> {
public:
    using SubControlList = LSkinDescriptor::SubControlList;
    using ControlDescriptorArray = LSkinDescriptor::ControlDescriptorArray;

    // A registered descriptor of className named name in the definition
    // (ownerClass, ownerSkin); without an owner skin it has no identifier.
    // Its font clips on both axes and sets nothing else.
    LControlDescriptor(const WString& className, const WString& name, const WString& ownerClass,
                       const WString& ownerSkin);
    // A top-level descriptor of the application skin (identified by its full
    // name; no identifier for a null skin).
    LControlDescriptor(const WString& className, const WString& name, const LAppSkin* appSkin);
    ~LControlDescriptor() override;

    // A new descriptor owned by parent's definition (parent's class and skin
    // name), or without an owner for a null parent.
    static RCPtr<LControlDescriptor> Create(const WString& className, const WString& name,
                                            const LControlDescriptor* parent);
    static InternRegistry<LControlDescriptor>& Registry();
    // Calls visit(descriptor) for every registered descriptor that is not in
    // exclusions (by identity), in registry order. visit may append
    // descriptors but must release none.
    template <class F>
    static void ForEachRegistered(const ControlDescriptorArray& exclusions, F&& visit);

    // A copy named newName (this name when empty) with the same owner, its
    // own skin descriptor (a clone sharing the look overrides and the
    // sub-control list), sharing layout, create parameters, string table and
    // font.
    RCPtr<LControlDescriptor> Clone(const WString& newName) const;
    // As Clone, but the copy's skin descriptor shares the look list too
    // (LSkinDescriptor::CloneSharingLooks): the control factory's copies of
    // a template.
    RCPtr<LControlDescriptor> CloneSharingLooks(const WString& newName) const;

    // Identity. E_INVALIDARG (nothing changed) for null, else S_OK; the skin
    // descriptor takes the identifier too.
    HRESULT SetIdentifier(const RCPtr<LControlIdentifier>& identifier);
    // Names the descriptor name inside parent's definition (no owner for a
    // null parent); an empty name changes nothing.
    void SetOwner(const WString& name, const LControlDescriptor* parent);
    // Makes the descriptor a top-level control of appSkin; a null skin or a
    // descriptor without a name changes nothing.
    void BindToAppSkin(const LAppSkin* appSkin);
    // S_OK when changed, S_FALSE (1) when text is the current class name,
    // E_INVALIDARG for an empty text. The skin descriptor moves to the skin
    // identifier (text, its skin name).
    HRESULT SetClassName(const WString& text);
    // S_OK when changed, S_FALSE (1) when text is the current name,
    // E_INVALIDARG for an empty text. The owner stays (none: an empty owner).
    HRESULT SetName(const WString& text);

    // Sub-control order: layout lOrder, then name by code units (a
    // descriptor without a layout counts as lOrder 0, null comes last).
    static bool IsBefore(const LControlDescriptor* a, const LControlDescriptor* b);
    // Inserts child into the skin descriptor's sub-control list before the
    // first entry that is not before it (at the end without a layout).
    // Returns its index; E_INVALIDARG for null, E_FAIL without a skin descriptor.
    int32_t AddSubControl(const RCPtr<LControlDescriptor>& child);
    // Inserts a clone of child owned by this definition; as AddSubControl.
    int32_t AddSubControlCopy(const LControlDescriptor& child);
    // Gives the named sub-control a copy of its layout with the three orders
    // (the other holders of the layout keep theirs) and re-sorts the list.
    // E_FAIL for a missing name.
    HRESULT MoveSubControl(const WString& name, int32_t lOrder, int32_t tabStop, int32_t zOrder);
    // Takes the entry at index out of the sub-control list; throws
    // out_of_range for an index past the list, E_FAIL without a skin descriptor.
    int32_t RemoveSubControl(uint32_t index, RCPtr<LControlDescriptor>& out);
    // Attaches a definition: the class follows it; its sub-controls are
    // copied and re-owned when they belong to another definition; a
    // definition owned by another control is cloned for this identity.
    // E_INVALIDARG for null, else S_OK.
    HRESULT SetSkinDescriptor(const RCPtr<LSkinDescriptor>& skinDescriptor);

    // True when both have the same identity and skin identifier texts, equal
    // layouts, create parameters, string tables and fonts, the same
    // inheritance, look lists over the same look definitions and the same
    // sub-control objects. False when either lacks an identifier, a skin
    // descriptor, a layout or a font.
    bool IsEqual(const LControlDescriptor& other) const;
    // The descriptor whose definition holds this one: depth first through the
    // current application descriptor's skins, the first of the owner's class
    // and skin name. Null for a top-level control or without an identifier.
    RCPtr<LControlDescriptor> FindParent() const;
    // The first skin of the current application descriptor whose full name is
    // the owner skin of this top-level control; null otherwise.
    RCPtr<LAppSkin> FindAppSkin() const;
    // The entry standing for descriptor in its owner's list (its parent's
    // sub-controls or its skin's root descriptors, the last of its name), or null.
    static RCPtr<LControlDescriptor> FindInOwner(const LControlDescriptor& descriptor);
    // The descriptors along path (a skin full name, a root descriptor's name,
    // then sub-control names) into out (emptied first). E_INVALIDARG for
    // fewer than two names; E_FAIL where a name is not found (out keeps the
    // descriptors before it); S_OK.
    static HRESULT ResolvePath(const StringArray& path, ControlDescriptorArray& out);
    // The last sub-control of the skin descriptor named name, or null.
    RCPtr<LControlDescriptor> FindSubControl(const WString& name) const;

    // Renames the class oldName to newName in every registered descriptor but
    // the excluded ones (their definitions follow; an empty newName renames
    // nothing) and moves the children owned by oldName to newName. Returns
    // the number of descriptors of class oldName.
    static uint32_t RenameClass(const WString& oldName, const WString& newName,
                                const ControlDescriptorArray& exclusions);
    // Moves the definitions with the skin identifier oldSkin to the skin name
    // newSkinName, and the controls they own with them. Returns the number of
    // descriptors whose definition moved.
    static uint32_t RenameSkin(const LSkinIdentifier* oldSkin, const WString& newSkinName,
                               const ControlDescriptorArray& exclusions);
    // Gives every registered descriptor with identifier (but the excluded
    // ones) source's string table, create parameters and skin descriptor
    // (copies shared among them), its layout (unless equal), its own copy of
    // source's font and source's inheritance. Returns their number.
    static uint32_t ApplyToIdentifier(const LControlIdentifier* identifier, const LControlDescriptor& source,
                                      const ControlDescriptorArray& exclusions);
    // Adds this string table under (owner class, name) unless the key is
    // taken, then the tables of the sub-controls, depth first.
    void CollectStringTables(StringTableMap& tables) const;

    const RCPtr<LControlIdentifier>& GetIdentifier() const { return m_identifier; }
    // The identifier's name, owner class and owner skin; the shared empty
    // string without an identifier.
    const WString& GetName() const;
    const WString& GetOwnerClass() const;
    const WString& GetOwnerSkin() const;
    const WString& GetClassName() const { return m_className; }
    const RCPtr<LSkinDescriptor>& GetSkinDescriptor() const { return m_skinDescriptor; }
    // The skin descriptor's skin name; empty without one.
    const WString& GetSkinName() const;
    // Shared by the descriptors cloned from this one and by the controls
    // made from it, so never written in place: a change is a new record
    // handed over (SetLayout), which the running controls take when the
    // descriptor is applied to them again.
    const RCPtr<LLayoutDescriptor>& GetLayout() const { return m_layout; }
    // Shares layout: S_OK; S_FALSE (1), nothing changed, when the layout is
    // equal to it field by field; E_INVALIDARG for null.
    HRESULT SetLayout(const RCPtr<LLayoutDescriptor>& layout);
    const RCPtr<LCreateParamTable>& GetCreateParams() const { return m_createParams; }
    void SetCreateParams(const RCPtr<LCreateParamTable>& createParams) { m_createParams = createParams; }
    const RCPtr<LStringTable>& GetStringTable() const { return m_stringTable; }
    void SetStringTable(const RCPtr<LStringTable>& stringTable) { m_stringTable = stringTable; }
    // Never null.
    const RCPtr<LFontDescriptor>& GetFont() const { return m_font; }
    // The font := a copy of font (a new descriptor with nothing set for
    // null), resolved against the parent's font when inherit is set. S_OK.
    HRESULT SetFont(const LFontDescriptor* font, bool inherit);
    bool InheritsFromParent() const { return m_inheritsFromParent; }
    // Cached by the control factory.
    ControlCreateFunction GetCreateFunction() const { return m_createFunction; }
    void SetCreateFunction(ControlCreateFunction function) { m_createFunction = function; }
    // The string table of this descriptor and of its direct sub-controls take
    // language as their current language. S_OK.
    HRESULT SetStringTableLanguage(uint32_t language);

private:
    // A registered copy of source named name, with source's owner and font.
    LControlDescriptor(const LControlDescriptor& source, const WString& name);
    // Clone, with the skin descriptor shared as far as sharingLooks allows.
    RCPtr<LControlDescriptor> Copy(const WString& newName, bool sharingLooks) const;
    // Fields every constructor sets, then registration.
    void Register();

    RCPtr<LControlIdentifier> m_identifier;
    WString m_className;
    RCPtr<LSkinDescriptor> m_skinDescriptor;
    RCPtr<LLayoutDescriptor> m_layout;
    RCPtr<LCreateParamTable> m_createParams;
    RCPtr<LStringTable> m_stringTable;
    ControlCreateFunction m_createFunction = nullptr;
    RCPtr<LFontDescriptor> m_font;
    bool m_inheritsFromParent = false;
};

template <class F>
void LControlDescriptor::ForEachRegistered(const ControlDescriptorArray& exclusions, F&& visit) {
    const InternRegistry<LControlDescriptor>& registry = Registry();
    for (uint32_t i = 0; i < registry.GetCount(); ++i) {
        LControlDescriptor& d = *registry.GetAt(i);
        bool excluded = false;
        for (const RCPtr<LControlDescriptor>& e : exclusions)
            excluded = excluded || e.Get() == &d;
        if (!excluded)
            visit(d);
    }
}

// The class names of every registered descriptor, each once and sorted by
// code units, into out (emptied first); empty names are left out. Returns
// the count.
uint32_t GetRegisteredControlClassNames(StringArray& out);

} // namespace TQ
