// The program name's panel ("PresetEditor.PresetName", id 0): its name
// editor "editPanel" shows and edits the 16-byte name. Owned by the device
// view; user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleEditPanel.h"

class LProgramNamePanel : public LModuleEditPanel<LProgramNamePanel, IProgramName> {
public:
    static const ModuleMemberTable& GetMemberTable();

    using LModuleEditPanel::LModuleEditPanel;

    virtual TQ::RCPtr<LNameEditPanel> GetEditPanelRCPtr() const;
};
