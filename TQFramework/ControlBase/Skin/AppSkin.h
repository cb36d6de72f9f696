// One skin of the application ("CO1_HighDPI"): its name with suffixes, its
// default font, its string table and the root control descriptors (main
// control, dialogs, menus) the control factory creates the user interface
// from. Shared through RCPtr; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkinName.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LFontDescriptor;
class LStringTable;

class LAppSkin : public LTaggableObject {
public:
    using ControlList = RCPtrArray<LControlDescriptor, 1, 0>;

    ~LAppSkin() override;

    // A new skin with a copy of skinName and of the control list (the
    // descriptors, font and string table shared); every root descriptor
    // becomes a top-level control of the new skin (BindToAppSkin).
    static RCPtr<LAppSkin> Create(const AppSkinName& skinName, const RCPtr<LFontDescriptor>& font,
                                  const RCPtr<LStringTable>& stringTable, const ControlList& controls);

    // A new skin that is a copy of source (see operator=), owned by the
    // caller until it joins an application descriptor.
    static RCPtr<LAppSkin> Clone(const LAppSkin& source);
    // Takes source's name and suffixes, a font of its own with source's
    // values (none when source has none), a string table of its own copied
    // from source's (editing one skin's texts leaves the other's alone), and
    // a copy of every root descriptor under its control name, made a
    // top-level control of this skin. The tag stays. Returns this skin.
    LAppSkin& operator=(const LAppSkin& source);
    LAppSkin(const LAppSkin&) = delete;
    // A new skin named skinName that is a copy of source down to its last
    // control: every control definition (class and skin name) reached from
    // source's root descriptors is copied under a skin name of its own (the
    // definition's, "." and skinName's name), its controls, look lists and
    // tables with it, so that no edit of the copy reaches source or any other
    // skin. Looks, parts and images are named items and stay shared (an
    // edited look is a new one). Owned by the caller until it joins an
    // application descriptor.
    static RCPtr<LAppSkin> CopyAs(const LAppSkin& source, const AppSkinName& skinName);
    // Renames the skin (name and suffixes) and gives every root descriptor
    // the identifier of the new full name and its control name; a descriptor
    // without a control name keeps its identifier. The skin's name.
    const AppSkinName& SetName(const AppSkinName& skinName);

    // The base name, without suffixes.
    WString ToString() const override;

    const AppSkinName& GetSkinName() const { return m_skinName; }
    // The base name, "--" and the suffixes joined by "_" (see AppSkinName).
    WString GetFullName() const { return m_skinName.GetFullName(); }
    // May be null.
    const RCPtr<LFontDescriptor>& GetFont() const { return m_font; }
    void SetFont(const RCPtr<LFontDescriptor>& font);
    // May be null.
    const RCPtr<LStringTable>& GetStringTable() const { return m_stringTable; }
    void SetStringTable(const RCPtr<LStringTable>& stringTable);
    ControlList& GetControls() { return m_controls; }
    const ControlList& GetControls() const { return m_controls; }
    // The index of the last root descriptor named exactly name (an empty name
    // matches a descriptor without one), or -1.
    int32_t FindChildIndex(const WString& name) const;

private:
    explicit LAppSkin(const AppSkinName& skinName);

    AppSkinName m_skinName;
    RCPtr<LFontDescriptor> m_font;
    RCPtr<LStringTable> m_stringTable;
    ControlList m_controls;
};

// object as an application skin, or null when it is none (or null).
RCPtr<LAppSkin> ToAppSkin(const RCPtr<LTaggableObject>& object);

} // namespace TQ
