// The panel of one joystick axis ("PresetEditor.Joystick.Axis"; X ids 33 to
// 35, Y 36 to 38): what the axis sends (the "type" list: pitch bend, one or
// two controllers) and the two controller numbers, whose fields and labels
// show only when the chosen type uses them, following every selection
// change of the type list (the user's choices and the model's values
// alike). Binding names the axis from its instance index. Owned by the
// joystick section; user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleEditPanel.h"

#include <cstdint>

class LJoystickAxisPanel : public LModuleEditPanel<LJoystickAxisPanel, IJoystick> {
public:
    static constexpr const wchar_t* kSelectionChange = L"NID_SELECTION_CHANGE";
    static constexpr const char* kMissingType = "Null Pointer : Cannot find child type";

    static const ModuleMemberTable& GetMemberTable();

    using LModuleEditPanel::LModuleEditPanel;

    // The panel's, then follows the type list's selection changes (a
    // refused registration throws the failed result, line 31 in its text)
    // and hides both controller fields and their labels (pitch bend's view).
    HRESULT Initialize() override;
    // Binds the editors, then names the axis in "label": its string-table
    // text "LABEL_X_AXIS" for index 0, "LABEL_Y_AXIS" for 1, "LABEL" for
    // any other (empty when the label's table lacks it).
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override;

    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetTypeRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetCc1RCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetCc2RCPtr() const;
    // The "type" editor's combo box "comboBox"; null when the editor has
    // none. Without a "type" editor it throws the runtime error "Null
    // Pointer : Cannot find child type" (line 81 in its text).
    TQ::RCPtr<TQ::LComboBox> GetTypeComboBoxRCPtr() const;
    // The selected type shows the controller fields it uses; no selection
    // leaves them. 1.
    HRESULT OnTypeSelectionChange(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                                  const TQ::RCPtr<TQ::LNotification>& notification);

private:
    // Shows or hides "cc1", "labelCC1", "cc2" and "labelCC2" for a type
    // index 0 to 2; any other index changes nothing.
    void ShowFieldsOfType(int32_t type);
};
