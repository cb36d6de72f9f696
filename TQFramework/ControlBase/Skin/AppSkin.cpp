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

} // namespace TQ
