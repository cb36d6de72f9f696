/*
 * Keeps one normalised value in step between a drop-down field and the slider in its panel. A
 * value set on the combo goes to the slider first; a change made on the slider comes back as a
 * notification, and the combo then takes the value over or, if it holds it already, announces it
 * again. Initialize finds the panel and registers for the slider's notification, so the rest
 * relies on it having run. Without a panel the opening code fails and the value code skips the
 * slider.
 */
#include "TQFramework/Controls/Values/ComboSlider.h"

#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/NumberText.h"
#include "TQFramework/Controls/Values/PartPlacement.h"
#include "TQFramework/Controls/Values/Slider.h"

#include <algorithm>

namespace TQ {

namespace {

// Whole key words (pressed, no modifier).
constexpr uint32_t kComboDownKey = 0x20280000u;
constexpr uint32_t kComboEnterKey = 0x200d0000u;
constexpr uint32_t kComboEscapeKey = 0x201b0000u;

} // namespace

LComboSlider::LComboSlider(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LComboSlider::~LComboSlider() = default;

// --- Drop-down -----------------------------------------------------------------------------

bool LComboSlider::IsDropDownOpen() {
    return m_panel && m_panel->IsShowing(false);
}

HRESULT LComboSlider::ShowDropDown(bool open) {
    if (!m_panel)
        return E_FAIL;
    // References held to the end of the call: changing visibility and looks can run other code
    // that lets go of the combo or its panel.
    const RCPtr<LControl> keep(this);
    const RCPtr<LPanel> panel = m_panel;
    if (open) {
        PositionSpec position;
        SizeSpec size;
        panel->GetPlacement(0, position, size);
        // The place the skin gives; an earlier opening may have moved it.
        double x = position.absOffset;
        const LControlDescriptor* descriptor = panel->GetDescriptor().Get();
        if (const LLayoutDescriptor* skin = descriptor ? descriptor->GetLayout().Get() : nullptr)
            x = skin->xPosition.absOffset;
        LControl* top = GetTopLevelControl();
        const double width = panel->GetBounds().width;
        const double topWidth = top->GetBounds().width;
        // For a combo starting 100 into a top-level control 300 wide, with no scaling, a panel 80
        // wide at x 150 would end at 330. Its left edge becomes 300 - 80 = 220 there, which is 120
        // in the combo's coordinates. A panel wider than the top-level control starts at 0 and
        // sticks out on the right.
        if (top->ConvertPointFrom(this, PointT<double>(x, 0.0)).x + width > topWidth)
            x = ConvertPointFrom(top, PointT<double>(std::max(0.0, topWidth - width), 0.0)).x;
        PartPlacement::SetPositionOffset(*panel, 0, x);
    }
    panel->SetVisible(open);
    // Chosen after the visibility has changed, so that a look depending on the open state sees the
    // new one.
    SelectLook(ComputeFieldLook());
    return S_OK;
}

// --- LControl ------------------------------------------------------------------------------

double LComboSlider::SetValue(double normalised) {
    const RCPtr<LControl> keep(this);
    if (const RCPtr<LControl> slider = GetSliderChild())
        slider->SetValue(normalised);
    // Stores the value the caller gave, not the one the slider returned.
    return LControl::SetValue(normalised);
}

HRESULT LComboSlider::OnValueChanged() {
    const RCPtr<LControl> keep(this);
    if (const RCPtr<LControl> slider = GetSliderChild())
        slider->SetValue(GetValue());
    // Rounds the text alone: 0.254 in a range of 0 to 100 reads "25", while the stored value stays
    // 0.254.
    LControl::SetText(WString(NumberText::FormatFixed(NormalizedToValue(GetValue()), 0)));
    return S_OK;
}

HRESULT LComboSlider::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    const RCPtr<LControl> keep(this);
    LDropDownControl::OnConditionsChanged(param);
    SelectLook(ComputeFieldLook());
    return S_OK;
}

HRESULT LComboSlider::OnKeyDown(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const uint32_t word = key->GetKey().code;
    const RCPtr<LControl> keep(this);
    if (!IsDropDownOpen()) {
        // The whole key word is compared, so Down or Enter with a modifier does not open. While
        // the panel is open, both fall through to S_FALSE.
        if (word == kComboDownKey || word == kComboEnterKey) {
            ShowDropDown(true);
            return S_OK;
        }
    } else if (word == kComboEscapeKey) {
        ShowDropDown(false);
        return S_OK;
    }
    return S_FALSE;
}

HRESULT LComboSlider::HandleHotKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    if (key->GetKey().code == kComboEscapeKey) {
        const RCPtr<LControl> keep(this);
        ShowDropDown(false);
    }
    // The drop-down keeps its keys: none reaches the parent or the hot keys.
    return S_OK;
}

HRESULT LComboSlider::Initialize() {
    if (FAILED(LDropDownControl::Initialize()))
        return E_FAIL;
    MakeHandlerMap();
    // A child of this name that is no LPanel leaves m_panel null, and the combo then works as one
    // without a drop-down.
    m_panel = RCPtr<LPanel>(dynamic_cast<LPanel*>(FindChildByName(WString(kPanelName)).Get()));
    SelectLook(ComputeFieldLook());
    if (!m_panel)
        return S_OK;
    m_panel->SetVisible(false);
    if (const RCPtr<LControl> slider = GetSliderChild()) {
        RegisterHandler(&LComboSlider::OnSliderValueChange, slider.Get(), L"NID_VALUE_CHANGE");
        // Another class of slider child still reports its changes through the handler above, but
        // is not asked for the extra notice at the end of a drag.
        if (auto* linear = dynamic_cast<LSlider*>(slider.Get()))
            linear->SetNotifyAtDragEnd(true);
    }
    return S_OK;
}

HRESULT LComboSlider::OnCreated() {
    LDropDownControl::OnCreated();
    // Hidden a second time, so the combo starts closed whatever the base's creation step did to
    // the panel.
    if (m_panel)
        m_panel->SetVisible(false);
    return S_OK;
}

// --- Combo slider ----------------------------------------------------------------------------

RCPtr<LControl> LComboSlider::GetSliderChild() const {
    if (!m_panel)
        return nullptr;
    return m_panel->FindChildByName(WString(kSliderName));
}

HRESULT LComboSlider::OnSliderValueChange(const RCPtr<LNotificationDistributor>&,
                                          const RCPtr<LNotification>&) {
    const RCPtr<LControl> slider = GetSliderChild();
    if (!slider)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // Exact comparison works because both sides hold copies of the same number. Dragging from 0.1
    // to 0.25 first takes the branch below; the notice at the drag's end finds 0.25 on both sides
    // and is passed on.
    if (slider->GetValue() == GetValue()) {
        // The slider's notice at the end of a drag, or a value the combo has
        // already: the combo's listeners hear it too.
        RCPtr<LValueParam> value;
        LValueParam::Create(value, GetValue(), NormalizedToValue(GetValue()));
        SendNotification(L"NID_VALUE_CHANGE", RCPtr<LRefCountedObject>(value.Get()));
    } else {
        // The base's SetValue, since the combo's own would first set the slider that has just
        // reported.
        LControl::SetValue(slider->GetValue());
    }
    return S_FALSE;
}

} // namespace TQ
