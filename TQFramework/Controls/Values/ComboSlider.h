// The drop-down that edits its value with a slider ("Framework.ComboSlider"):
// the combo shows its value in range units as a whole number, and opens a
// panel ("dropDownPanel") holding a slider ("slider") where the skin places
// it, shifted left only as far as it needs to stay inside the top-level
// control. Combo and slider share the normalised value (each keeps its own
// range); listeners of the combo get "NID_VALUE_CHANGE" from the combo, one
// more when a drag of the slider's thumb ends. Without the panel or its
// slider the value works on the combo alone. Owned by its parent;
// user-interface thread only.
#pragma once

#include "TQFramework/Controls/Lists/DropDownControl.h"
#include "TQFramework/Controls/WithHandlerMap.h"

namespace TQ {

class LPanel;
class LSlider;

class LComboSlider : public WithHandlerMap<LComboSlider, LDropDownControl> {
public:
    static constexpr const wchar_t* kPanelName = L"dropDownPanel";
    static constexpr const wchar_t* kSliderName = L"slider";

    LComboSlider(const RCPtr<LControl>& parent, const WString& name);
    ~LComboSlider() override;

    // --- Drop-down ---------------------------------------------------------------------
    // The panel is visible with a width and a height.
    bool IsDropDownOpen() override;
    // Opening places the panel (its descriptor's x, shifted left where it
    // would stick out past the top-level control's right edge, never left of
    // its left edge) and shows it; closing hides it; the field look follows.
    // E_FAIL without a panel.
    HRESULT ShowDropDown(bool open) override;

    // --- LControl ------------------------------------------------------------------
    // The slider takes the value first, then the combo; the combo's value.
    double SetValue(double normalised) override;
    // The slider follows; the text is the value in range units, "%0.0f".
    HRESULT OnValueChanged() override;
    // The drop-down base's press toggle, then the field look of the state.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // Closed: Down or Enter opens (0). Open: Escape closes (0). Else 1.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // Keys from inside the drop-down: Escape closes it; no key goes further.
    HRESULT HandleHotKey(const RCPtr<LKeyParam>& key) override;
    // The drop-down base's; binds the panel (a panel only) and its slider,
    // which then notifies at the end of a drag; the field look. E_FAIL only
    // when the base fails.
    HRESULT Initialize() override;
    // Closed after creation.
    HRESULT OnCreated() override;

    // --- Combo slider ---------------------------------------------------------------
    const RCPtr<LPanel>& GetDropDownPanel() const { return m_panel; }
    // The panel's child "slider" (of any class), or null.
    RCPtr<LControl> GetSliderChild() const;

private:
    // The slider's change: the combo takes it, or re-sends its own value when
    // it has it already. 1.
    HRESULT OnSliderValueChange(const RCPtr<LNotificationDistributor>& sender,
                                const RCPtr<LNotification>& notification);

    RCPtr<LPanel> m_panel;
};

} // namespace TQ
