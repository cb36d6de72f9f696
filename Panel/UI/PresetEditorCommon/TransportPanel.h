// The transport's panel ("PresetEditor.Transport", id 6): one list,
// "transport" ("ON", "ON/OFF"). Owned by the device view; user-interface
// thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleEditPanel.h"

class LTransportPanel : public LModuleEditPanel<LTransportPanel, ITransport> {
public:
    static const ModuleMemberTable& GetMemberTable();

    using LModuleEditPanel::LModuleEditPanel;

    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetTransportRCPtr() const;
};
