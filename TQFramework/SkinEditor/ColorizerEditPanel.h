// The skin editor's panel for the tint of a visual part ("Framework.
// ColorizorPanel", laid out as "colorizerPanel" in the editor skin): a
// toggle for whether the part has a colorizer at all ("panelHeader/
// buttonEnabled"), its fill type (solid, linear gradient, radial gradient),
// its colour and gradient end colour (two colour selector panels), the
// gradient's start and end points and the part's alpha modulation (0..1).
// The owner loads a part with SetColorizer, hears "NID_VALUE_CHANGE" once
// per user change and reads the result with GetColorizer: a registered
// colorizer of the values shown, never a changed one.
//
// Sections expand and collapse vertically (timed motions) with the toggle
// and the fill type: the colour and fill type while the toggle is on, the
// gradient section for a gradient. Without a fill type chosen the colorizer
// built is solid. User-interface thread only.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

namespace TQ {

class LButton;
class LColorizer;
class LColorizerColorSelectorPanel;
class LComboBox;
class LNumericUpDown;

class LColorizerEditPanel : public WithHandlerMap<LColorizerEditPanel, LPanel> {
public:
    // The children it binds; all are needed, and Initialize answers E_FAIL
    // (one log line per missing child) without any of them.
    enum Child : size_t {
        kEditPanel,
        kHeader,
        kEnabledToggle,
        kFillTypePanel,
        kFillTypeCombo,
        kColorSelector,
        kGradientPanel,
        kEndColorSelector,
        kAlphaModPanel,
        kAlphaModField,
        kStartXField,
        kStartYField,
        kEndXField,
        kEndYField,
    };
    static const BindingTable& GetBindingTable();

    // The alpha modulation field's settings.
    static constexpr int32_t kAlphaModDecimals = 3;
    static constexpr double kAlphaModIncrement = 0.005;
    // The gradient points' range.
    static constexpr double kPointLimit = 9999.0;

    LColorizerEditPanel(const RCPtr<LControl>& parent, const WString& name);
    ~LColorizerEditPanel() override;

    // --- LControl ------------------------------------------------------------------
    // The panel's own (a negative result comes back at once); then binds the
    // children, sets the ranges, routes the inputs and starts collapsing
    // every section. 0; E_FAIL for a missing child or a runtime error.
    HRESULT Initialize() override;

    // --- Colorizer -----------------------------------------------------------------
    // With the toggle off: out null, alphaMod untouched. Else alphaMod from
    // its field and out the registry's colorizer of the fill type (none
    // chosen: solid), the colour, and for a gradient the end colour and the
    // four points. 0.
    HRESULT GetColorizer(RCPtr<LColorizer>& out, float& alphaMod) const;
    // Shows colorizer (null: the toggle off) and alphaMod without a notice;
    // a solid colorizer leaves the gradient controls as they are, a type
    // other than the three only sets the toggle. unused is not read. 0.
    HRESULT SetColorizer(const RCPtr<LColorizer>& colorizer, int32_t unused, float alphaMod);
    // Not available: the toggle is switched on (a change the owner hears
    // like the user's), then disabled; available: enabled. 0.
    HRESULT SetEnableToggleAvailable(bool available);
    // Hidden: every section, the alpha modulation row and the header
    // collapse. Shown: the header and the alpha modulation row expand, and
    // the sections follow the toggle. 0.
    HRESULT UpdateControlStates(bool hidden);
    // Enabled: the colour and fill type sections expand, the gradient
    // section only for a gradient fill; else all three collapse.
    void UpdateSections(bool enabled);

    // The toggle's or the fill type's change: the sections follow, and
    // unless SetColorizer is writing, "NID_VALUE_CHANGE" goes out. 1.
    HRESULT OnEnabledOrFillTypeChange(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& notification);
    // Any value's change: "NID_VALUE_CHANGE" unless SetColorizer is writing. 1.
    HRESULT OnValueChange(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);

    bool IsToggleOn() const;

private:
    HRESULT BindAndSetUp();

    RCPtr<LColorizerColorSelectorPanel> m_colorSelector;
    RCPtr<LColorizerColorSelectorPanel> m_endColorSelector;
    RCPtr<LPanel> m_alphaModPanel;
    RCPtr<LNumericUpDown> m_alphaModField;
    RCPtr<LNumericUpDown> m_startXField;
    RCPtr<LNumericUpDown> m_startYField;
    RCPtr<LNumericUpDown> m_endXField;
    RCPtr<LNumericUpDown> m_endYField;
    RCPtr<LComboBox> m_fillTypeCombo;
    RCPtr<LButton> m_enabledToggle;
    RCPtr<LPanel> m_editPanel;
    RCPtr<LPanel> m_gradientPanel;
    RCPtr<LPanel> m_header;
    RCPtr<LPanel> m_fillTypePanel;
    bool m_updating = false;
};

} // namespace TQ
