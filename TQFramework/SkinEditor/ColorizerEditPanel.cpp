/*
 * Edits one colorizer and an alpha modulation through an on/off switch, a fill type list, two
 * colour pickers and four gradient point fields. SetColorizer spreads a colorizer over these
 * inputs, and GetColorizer goes the other way, asking the registry for a colorizer that matches
 * what the inputs show. Two handlers turn the children's notices into a single value change for
 * the host; m_updating holds that back while SetColorizer writes. UpdateSections decides which
 * parts are expanded, from the switch and the fill type, and it runs after each change of either
 * as well as when the host shows or hides the editor.
 */
#include "TQFramework/SkinEditor/ColorizerEditPanel.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/SkinEditor/ColorizerColorSelectorPanel.h"

namespace TQ {

namespace {

// The constants handed to Bind pick the rows, so both have to keep the same order.
// "numericUpDownX" and "numericUpDownY" each occur twice; only the parent path, ending in
// GradientStart or GradientEnd, tells the start point from the end point.
constexpr ChildBinding kColorizerChildren[] = {
    BindChild<LPanel>(L"panelEditColorizer", "TQ::LPanel", BindingNeed::Required),
    BindChild<LPanel>(L"panelHeader", "TQ::LPanel", BindingNeed::Required),
    BindChild<LButton>(L"buttonEnabled", "TQ::LButton", BindingNeed::Required, L"panelHeader"),
    BindChild<LPanel>(L"panelFillType", "TQ::LPanel", BindingNeed::Required, L"panelEditColorizer"),
    BindChild<LComboBox>(L"comboBoxFillType", "TQ::LComboBox", BindingNeed::Required,
                         L"panelEditColorizer/panelFillType"),
    BindChild<LColorizerColorSelectorPanel>(L"colorSelector", "TQ::LColorizerColorSelectorPanel",
                                            BindingNeed::Required, L"panelEditColorizer"),
    BindChild<LPanel>(L"gradientEditPanel", "TQ::LPanel", BindingNeed::Required, L"panelEditColorizer"),
    BindChild<LColorizerColorSelectorPanel>(L"colorSelectorPanelGradientEndColor",
                                            "TQ::LColorizerColorSelectorPanel", BindingNeed::Required,
                                            L"panelEditColorizer/gradientEditPanel"),
    BindChild<LPanel>(L"panelAlphaMod", "TQ::LPanel", BindingNeed::Required, L"panelEditColorizer"),
    BindChild<LNumericUpDown>(L"numericUpDownAlphaMod", "TQ::LNumericUpDown", BindingNeed::Required,
                              L"panelEditColorizer/panelAlphaMod"),
    BindChild<LNumericUpDown>(L"numericUpDownX", "TQ::LNumericUpDown", BindingNeed::Required,
                              L"panelEditColorizer/gradientEditPanel/xyValuesPanelGradientStart"),
    BindChild<LNumericUpDown>(L"numericUpDownY", "TQ::LNumericUpDown", BindingNeed::Required,
                              L"panelEditColorizer/gradientEditPanel/xyValuesPanelGradientStart"),
    BindChild<LNumericUpDown>(L"numericUpDownX", "TQ::LNumericUpDown", BindingNeed::Required,
                              L"panelEditColorizer/gradientEditPanel/xyValuesPanelGradientEnd"),
    BindChild<LNumericUpDown>(L"numericUpDownY", "TQ::LNumericUpDown", BindingNeed::Required,
                              L"panelEditColorizer/gradientEditPanel/xyValuesPanelGradientEnd"),
};
constexpr BindingTable kColorizerBindings("TQ::LColorizerEditPanel", kColorizerChildren);

constexpr const wchar_t* kColorizerValueChange = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kFillTypeChange = L"NID_SELECTION_CHANGE";
// Sections move along the vertical axis.
constexpr int32_t kVerticalAxis = 1;
constexpr double kToggleOn = 0.5;

const RGBAColor kZeroColor;

// A null section is skipped, so callers can pass children that were not bound.
void ExpandOrCollapse(LControl* section, bool expand) {
    if (section == nullptr)
        return;
    if (expand)
        section->StartExpand(kVerticalAxis);
    else
        section->StartCollapse(kVerticalAxis);
}

// The field stores a normalized position; this gives it in the units of the field's range, or 0
// for a field that is not bound.
float FieldValue(const LNumericUpDown* field) {
    return field ? static_cast<float>(field->NormalizedToValue(field->GetValue())) : 0.0f;
}

} // namespace

const BindingTable& LColorizerEditPanel::GetBindingTable() {
    return kColorizerBindings;
}

LColorizerEditPanel::LColorizerEditPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LColorizerEditPanel::~LColorizerEditPanel() = default;

// --- LControl ----------------------------------------------------------------------------------

HRESULT LColorizerEditPanel::Initialize() {
    return InitializeWithMap(&LColorizerEditPanel::BindAndSetUp);
}

HRESULT LColorizerEditPanel::BindAndSetUp() {
    // Keeps the panel alive while calls on the children can run notices.
    const RCPtr<LControl> keep(this);
    const BindingTable& table = kColorizerBindings;
    m_editPanel = table.Bind<LPanel>(*this, kEditPanel);
    m_header = table.Bind<LPanel>(*this, kHeader);
    m_enabledToggle = table.Bind<LButton>(*this, kEnabledToggle);
    m_fillTypePanel = table.Bind<LPanel>(*this, kFillTypePanel);
    m_fillTypeCombo = table.Bind<LComboBox>(*this, kFillTypeCombo);
    m_colorSelector = table.Bind<LColorizerColorSelectorPanel>(*this, kColorSelector);
    m_gradientPanel = table.Bind<LPanel>(*this, kGradientPanel);
    m_endColorSelector = table.Bind<LColorizerColorSelectorPanel>(*this, kEndColorSelector);
    m_alphaModPanel = table.Bind<LPanel>(*this, kAlphaModPanel);
    m_alphaModField = table.Bind<LNumericUpDown>(*this, kAlphaModField);
    m_startXField = table.Bind<LNumericUpDown>(*this, kStartXField);
    m_startYField = table.Bind<LNumericUpDown>(*this, kStartYField);
    m_endXField = table.Bind<LNumericUpDown>(*this, kEndXField);
    m_endYField = table.Bind<LNumericUpDown>(*this, kEndYField);
    // One missing child fails the whole set-up, with the members found so far left set. The other
    // methods therefore test the children they use, as they can be called on a panel that is not
    // fully bound.
    if (!m_editPanel || !m_header || !m_enabledToggle || !m_fillTypePanel || !m_fillTypeCombo ||
        !m_colorSelector || !m_gradientPanel || !m_endColorSelector || !m_alphaModPanel || !m_alphaModField ||
        !m_startXField || !m_startYField || !m_endXField || !m_endYField)
        return E_FAIL;

    // The ranges come first because SetColorizer and GetColorizer convert values through them.
    m_alphaModField->SetValueRange(0.0, 1.0, 0);
    m_alphaModField->SetDecimalPlaces(kAlphaModDecimals);
    m_alphaModField->SetIncrement(kAlphaModIncrement);
    // The points' decimals and step are the layout's.
    for (LNumericUpDown* field :
         {m_startXField.Get(), m_startYField.Get(), m_endXField.Get(), m_endYField.Get()})
        field->SetValueRange(-kPointLimit, kPointLimit, 0);

    // The switch reports a value change and the list a selection change. They share a handler
    // because both alter which sections are open.
    RegisterHandler(&LColorizerEditPanel::OnEnabledOrFillTypeChange, m_enabledToggle.Get(),
                    kColorizerValueChange);
    RegisterHandler(&LColorizerEditPanel::OnEnabledOrFillTypeChange, m_fillTypeCombo.Get(), kFillTypeChange);
    // The casts give the braced list one element type; a range-based for over mixed pointer types
    // would not compile.
    for (LControl* source :
         {static_cast<LControl*>(m_startXField.Get()), static_cast<LControl*>(m_startYField.Get()),
          static_cast<LControl*>(m_endXField.Get()), static_cast<LControl*>(m_endYField.Get()),
          static_cast<LControl*>(m_colorSelector.Get()), static_cast<LControl*>(m_endColorSelector.Get()),
          static_cast<LControl*>(m_alphaModField.Get())})
        RegisterHandler(&LColorizerEditPanel::OnValueChange, source, kColorizerValueChange);

    // With no colorizer set yet, the colour, fill type and gradient sections start collapsed,
    // whatever the switch shows.
    UpdateSections(false);
    m_updating = false;
    return S_OK;
}

// --- Colorizer ---------------------------------------------------------------------------------

bool LColorizerEditPanel::IsToggleOn() const {
    // The button's value is a number, and half or more counts as on. Without the button the panel
    // counts as off.
    return m_enabledToggle && m_enabledToggle->GetValue() >= kToggleOn;
}

HRESULT LColorizerEditPanel::GetColorizer(RCPtr<LColorizer>& out, float& alphaMod) const {
    out = nullptr;
    // Off is reported as a null colorizer with a success result. alphaMod is not written in this
    // case, so the caller has to give it a value beforehand.
    if (!IsToggleOn())
        return S_OK;
    RGBAColor color;
    if (m_colorSelector)
        m_colorSelector->GetColor(color);
    alphaMod = FieldValue(m_alphaModField.Get());
    // No fill type chosen builds a solid colorizer.
    const int32_t index = m_fillTypeCombo ? m_fillTypeCombo->GetSelectedIndex() : 0;
    // The row number is used directly as the fill type, and SetColorizer selects rows by the same
    // rule. The rows of the list must therefore follow the order of LColorizer::FillType, with
    // Solid as row 0. No selection, -1, becomes 0.
    const auto type = static_cast<LColorizer::FillType>(index < 0 ? 0 : index);
    // A solid fill ignores the gradient inputs. They may still hold values from an earlier
    // gradient, and passing those on would ask the registry for a different colorizer of the same
    // colour.
    if (type == LColorizer::Solid) {
        out = LColorizer::FindOrCreate(color, LColorizer::Solid, kZeroColor, 0.0f, 0.0f, 0.0f, 0.0f);
        return S_OK;
    }
    RGBAColor endColor;
    if (m_endColorSelector)
        m_endColorSelector->GetColor(endColor);
    out = LColorizer::FindOrCreate(color, type, endColor, FieldValue(m_startXField.Get()),
                                   FieldValue(m_startYField.Get()), FieldValue(m_endXField.Get()),
                                   FieldValue(m_endYField.Get()));
    return S_OK;
}

// The second parameter is not used. Inputs that the given colorizer has no value for keep what
// they showed before.
HRESULT LColorizerEditPanel::SetColorizer(const RCPtr<LColorizer>& colorizer, int32_t, float alphaMod) {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    // From here on the children's notices still adjust the sections but are not passed to the
    // host.
    m_updating = true;
    // Written for a null colorizer too, since the value is independent of the switch.
    if (m_alphaModField)
        m_alphaModField->SetValue(m_alphaModField->ValueToNormalized(alphaMod));
    if (colorizer) {
        if (m_enabledToggle)
            m_enabledToggle->SetChecked(true);
        const LColorizer::FillType type = colorizer->GetType();
        // Any other type switches the panel on but leaves the list and the colours as they were,
        // because the list has no row to stand for it.
        if (type == LColorizer::Solid || type == LColorizer::LinearGradient ||
            type == LColorizer::RadialGradient) {
            if (m_fillTypeCombo)
                m_fillTypeCombo->SetSelectedIndex(static_cast<int32_t>(type));
            if (m_colorSelector)
                m_colorSelector->SetColor(colorizer->GetColor());
        }
        // A solid colorizer leaves the end colour and the points alone, so a later change to a
        // gradient starts from the values last shown.
        if (type == LColorizer::LinearGradient || type == LColorizer::RadialGradient) {
            if (m_endColorSelector)
                m_endColorSelector->SetColor(colorizer->GetGradientEndColor());
            const float points[] = {colorizer->GetGradientStartX(), colorizer->GetGradientStartY(),
                                    colorizer->GetGradientEndX(), colorizer->GetGradientEndY()};
            // Must match the order of points above: start X, start Y, end X, end Y.
            LNumericUpDown* fields[] = {m_startXField.Get(), m_startYField.Get(), m_endXField.Get(),
                                        m_endYField.Get()};
            for (size_t i = 0; i < 4; ++i)
                if (fields[i] != nullptr)
                    fields[i]->SetScaledValue(points[i]);
        }
    } else if (m_enabledToggle) {
        // Only the switch changes. The colour and fill type stay in their inputs, so switching on
        // again offers the last ones shown.
        m_enabledToggle->SetChecked(false);
    }
    // Run once more after all writes: the switch is set before the fill type, and an input that
    // already had its value may send no notice, so the handler alone cannot be relied on.
    UpdateSections(IsToggleOn());
    m_updating = false;
    return S_OK;
}

HRESULT LColorizerEditPanel::SetEnableToggleAvailable(bool available) {
    AssertUIThread();
    if (!m_enabledToggle)
        return S_OK;
    const RCPtr<LControl> keep(this);
    // Without a usable switch the colorizer has to be on, so it is checked before being disabled.
    // This happens outside m_updating, so a notice the button raises goes on to the host. Making
    // the switch available again leaves its state as it is.
    if (!available)
        m_enabledToggle->SetChecked(true);
    m_enabledToggle->SetEnabled(available);
    return S_OK;
}

HRESULT LColorizerEditPanel::UpdateControlStates(bool hidden) {
    AssertUIThread();
    // The alpha modulation belongs to the part, colorized or not: it shows
    // whenever the part's editor does, and never alone under a hidden one.
    ExpandOrCollapse(m_alphaModPanel.Get(), !hidden);
    // Three outcomes: hidden collapses everything; shown and switched off leaves the header and
    // the alpha modulation; shown and switched on adds the colour and the fill type, plus the
    // gradient part if one is chosen.
    if (!hidden && IsToggleOn()) {
        UpdateSections(true);
        ExpandOrCollapse(m_header.Get(), true);
        return S_OK;
    }
    UpdateSections(false);
    // Reached both when hidden and when merely switched off. The header stays open in the second
    // case, as it holds the switch needed to turn the colorizer on.
    ExpandOrCollapse(m_header.Get(), !hidden);
    return S_OK;
}

void LColorizerEditPanel::UpdateSections(bool enabled) {
    ExpandOrCollapse(m_colorSelector.Get(), enabled);
    ExpandOrCollapse(m_fillTypePanel.Get(), enabled);
    // Row 0 is solid and -1 is no choice, so only rows from 1 up open the gradient part. Switching
    // off closes it whatever the row.
    const bool gradient = enabled && m_fillTypeCombo && m_fillTypeCombo->GetSelectedIndex() > 0;
    ExpandOrCollapse(m_gradientPanel.Get(), gradient);
}

HRESULT LColorizerEditPanel::OnEnabledOrFillTypeChange(const RCPtr<LNotificationDistributor>&,
                                                       const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    // The sections follow also while SetColorizer writes.
    UpdateSections(IsToggleOn());
    // Sent after the sections are set, so the host finds the panel already arranged for the new
    // state.
    if (!m_updating)
        SendNotification(kColorizerValueChange);
    return 1;
}

HRESULT LColorizerEditPanel::OnValueChange(const RCPtr<LNotificationDistributor>&,
                                           const RCPtr<LNotification>&) {
    // The points, colours and alpha modulation do not affect which sections are open, so the
    // notice is just passed on, except while SetColorizer is writing.
    if (!m_updating)
        SendNotification(kColorizerValueChange);
    return 1;
}

} // namespace TQ
