// The note repeat's panel ("PresetEditor.NoteRepeat", ids 17 and 18): the
// on/off button, whose text follows the model ("ON" / "OFF"), and the time
// division. Its "repeatMode" list has no parameter: it is never bound and
// never shown. Owned by the device view; user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleEditPanel.h"

class LNoteRepeatEditPanel : public LModuleEditPanel<LNoteRepeatEditPanel, INoteRepeat> {
public:
    static const ModuleMemberTable& GetMemberTable();

    using LModuleEditPanel::LModuleEditPanel;

    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetRepeatEnabledRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetRepeatTimeDivisionRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetRepeatModeRCPtr() const;
};
