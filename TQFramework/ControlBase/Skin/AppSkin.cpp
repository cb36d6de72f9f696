#include "TQFramework/ControlBase/Skin/AppSkin.h"

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/System/StringTable.h"

namespace TQ {

LAppSkin::LAppSkin(const AppSkinName& skinName) : m_skinName(skinName) {}

LAppSkin::~LAppSkin() = default;

RCPtr<LAppSkin> LAppSkin::Create(const AppSkinName& skinName, const RCPtr<LFontDescriptor>& font,
                                 const RCPtr<LStringTable>& stringTable, const ControlList& controls) {
    RCPtr<LAppSkin> skin(new LAppSkin(skinName));
    skin->m_font = font;
    skin->m_stringTable = stringTable;
    for (const RCPtr<LControlDescriptor>& control : controls)
        skin->m_controls.Add(control);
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
    for (const RCPtr<LControlDescriptor>& control : copies) {
        m_controls.Add(control);
        if (control)
            control->BindToAppSkin(this);
    }
    return *this;
}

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
