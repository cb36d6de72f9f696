// The key-chord mode's panel ("PresetEditor.KeyChord", ids 30 to 32): the
// mode's on/off button, whose text follows the model ("ON" / "OFF"), the
// chord type and the inversion. Owned by the device view; user-interface
// thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleEditPanel.h"

class LKeyChordPanel : public LModuleEditPanel<LKeyChordPanel, IKeyboardChord> {
public:
    static const ModuleMemberTable& GetMemberTable();

    using LModuleEditPanel::LModuleEditPanel;

    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetKeyChordModeEnabledRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetKeyChordModeTypeRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetKeyChordModeInversionRCPtr() const;
};
