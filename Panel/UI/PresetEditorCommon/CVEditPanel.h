// The control-voltage outputs' panel ("PresetEditor.CVPanel", ids 19 to 25):
// seven lists, the bend range sent as 1 to 12. It is the model's own
// control-voltage module class, so binding it at any first id but 19 (from
// the root's) throws that class's "Invalid FirstParamID". Its seven editors
// are required: Initialize keeps them, and throws for the first one missing.
// Owned by the device view; user-interface thread only.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/LeafModules.h"
#include "Panel/UI/PresetEditorCommon/ModuleEditPanel.h"

#include <array>
#include <cstddef>

namespace TQ {

class LCVEditPanel : public LModuleEditPanel<LCVEditPanel, IControlVoltage, LControlVoltage> {
public:
    static constexpr size_t kEditorCount = 7;
    static constexpr const char* kMissingEditor = "Null Pointer : Child Control Not Found";

    static const ModuleMemberTable& GetMemberTable();

    using LModuleEditPanel::LModuleEditPanel;

    // The editor of member 0 ("trigSource") to 6 ("clockOutDivision") as
    // Initialize kept it; null before.
    const RCPtr<LVariantBufferSetterParameterPanel>& GetEditor(size_t member) const;

protected:
    // Keeps the seven editors in member order. The first one missing, or of
    // another class, throws the runtime error "Null Pointer : Child Control
    // Not Found" naming TQ::LCVEditPanel::Initialize, each member with a
    // line of its own in the text (37 for "trigSource" to 43).
    void TakeMembers() override;
    // The editors kept (the table's lookup before Initialize).
    RCPtr<LControl> FindMember(size_t row) const override;

private:
    std::array<RCPtr<LVariantBufferSetterParameterPanel>, kEditorCount> m_editors;
};

} // namespace TQ
