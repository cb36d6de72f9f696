// The keybed's panel ("PresetEditor.Keyboard", ids 4 and 5): the octave
// list ("-4" to "4") and the transpose list ("-12" to "12"); the device value
// is the item's index. Owned by the device view; user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleEditPanel.h"

class LKeybedEditPanel : public LModuleEditPanel<LKeybedEditPanel, IKeybed> {
public:
    static const ModuleMemberTable& GetMemberTable();

    using LModuleEditPanel::LModuleEditPanel;

    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetTransposeRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetOctaveRCPtr() const;
};
