// The panel of one hardware knob ("PresetEditor.Knob"; knob k has ids
// 151 + 5 k to 155 + 5 k): its controller number, minimum and maximum, mode
// and 16-byte name, and the caption "K1" to "K8" from its instance index.
// Owned by its knob bank; user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleEditPanel.h"

class LKnobEditPanel : public LModuleEditPanel<LKnobEditPanel, IHardwareKnob> {
public:
    // The caption, of the instance index + 1.
    static constexpr const wchar_t* kCaptionFormat = L"K%d";

    static const ModuleMemberTable& GetMemberTable();

    using LModuleEditPanel::LModuleEditPanel;

    // Binds the editors, then captions "knobNameLabel".
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override;

    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetCcValuePanelRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetMinValuePanelRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetMaxValuePanelRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetKnobModeRCPtr() const;
    virtual TQ::RCPtr<LNameEditPanel> GetKnobNameRCPtr() const;
};
