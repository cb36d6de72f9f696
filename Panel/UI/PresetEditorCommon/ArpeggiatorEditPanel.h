// The arpeggiator's panel ("PresetEditor.Arpeggiator", ids 7 to 16): the
// on/off button, whose text follows the model ("ON" / "OFF"), six lists and
// three number fields. The device takes the swing as 0 to 25 (shown 50 to
// 75), the tempo taps as 2 to 4 and the tempo (30 to 240) as two 7-bit
// bytes. Owned by the device view; user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleEditPanel.h"

class LArpeggiatorEditPanel : public LModuleEditPanel<LArpeggiatorEditPanel, IArpeggiator> {
public:
    static const ModuleMemberTable& GetMemberTable();

    using LModuleEditPanel::LModuleEditPanel;

    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetArpOnOffRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetLatchOnOffRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetArpOctaveRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetArpModeRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetTimeDivisionRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetClockSourceTypeRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetSwingRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetTempoRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetTempoTapsRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetGateRCPtr() const;
};
