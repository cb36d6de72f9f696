// The key-scale mode's panel ("PresetEditor.KeyScale", ids 26 to 29): the
// mode's on/off button, whose text follows the model ("ON" / "OFF"), the
// root key, the scale and what becomes of notes outside it. Owned by the
// device view; user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleEditPanel.h"

class LKeyScalePanel : public LModuleEditPanel<LKeyScalePanel, IKeyboardScale> {
public:
    static const ModuleMemberTable& GetMemberTable();

    using LModuleEditPanel::LModuleEditPanel;

    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetKeyScaleModeRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetKeyScaleRootRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetKeyScaleTypeRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetKeyScalePlayModeRCPtr() const;
};
