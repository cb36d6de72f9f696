/*
 * Runs a number field made of a text box and two arrow buttons, each of which may be missing. The
 * value is kept normalized; CurrentValue and SetRangeValue convert it from and to the units of the
 * range. Typed text arrives in OnTextValidating and arrow steps in OnButtonAutoRepeat, and both go
 * through SetRangeValue, while OnValueChanged writes the value back into the box. Both handlers
 * hold m_userEdit set meanwhile, by which ShowValueText tells the user's own change from one that
 * came from elsewhere. Initialize has to bind the parts before any of this can reach them.
 */
#include "TQFramework/Controls/Text/NumericUpDown.h"

#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/NumberText.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Notification/SentBy.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <string>

namespace TQ {

namespace {

// The first is received from the arrow buttons, the second is sent to them when an arrow key is
// pressed.
constexpr const wchar_t* kArrowRepeatNotification = L"NID_BUTTON_AUTOREPEAT";
constexpr const wchar_t* kArrowClickNotification = L"NID_SIMULATE_CLICK";
// What the form rules refuse outright: a minus after the first place, a lone
// minus or point, two points, nothing.
bool IsRefusedForm(std::wstring_view text) {
    // The search for a minus starts at place 1, so "-5" passes and "5-3" does not. "1.2.3" has its
    // first point at 1 and its last at 3 and is refused; without a point both searches give npos
    // and agree.
    return text.empty() || text == L"-" || text == L"." || text.find(L'-', 1) != std::wstring_view::npos ||
           text.find(L'.') != text.rfind(L'.');
}

// The child named name as a T, or null (logged) when it is missing or of
// another class.
template <class T>
RCPtr<T> BindPart(const LControl& field, const wchar_t* name) {
    const RCPtr<LControl>& child = field.FindChildByName(WString(name));
    RCPtr<T> part(dynamic_cast<T*>(child.Get()));
    if (!part)
        DebugLog(L"Number field \"" + field.GetName().ToStdWString() + L"\": no \"" + name +
                 L"\" of the expected class; it works without it");
    return part;
}

} // namespace

LNumericUpDown::LNumericUpDown(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {
    // A press on the arrows gives the field the focus, as one on its text does.
    TakeFocusAsOneField();
}

LNumericUpDown::~LNumericUpDown() = default;

// --- LControl ------------------------------------------------------------------------------

HRESULT LNumericUpDown::SetText(const WString& text) {
    // The text is not stored but read as a number in range units; text that holds no number counts
    // as 0.
    SetRangeValue(NumberText::ReadReal(text.View()));
    return S_OK;
}

HRESULT LNumericUpDown::OnValueChanged() {
    // Keeps the field alive to the end of the call, even if a handler run by the new text drops
    // the last other reference.
    const RCPtr<LControl> keep(this);
    ShowValueText();
    if (const RCPtr<LTextBox> box = m_textBox)
        box->CanReleaseFocus();
    return S_OK;
}

HRESULT LNumericUpDown::SetValueRange(double minimum, double maximum, int32_t type) {
    // Written as a negation so that a NaN bound is refused too; "maximum < minimum" would let it
    // pass. Equal bounds are allowed.
    if (!(maximum >= minimum))
        return E_FAIL;
    const HRESULT result = LPanel::SetValueRange(minimum, maximum, type);
    if (FAILED(result))
        return result;
    // Both follow from the range: whether a minus may be typed, and which number the normalized
    // value stands for.
    UpdateAcceptedCharacters();
    ShowValueText();
    return S_OK;
}

HRESULT LNumericUpDown::HandleHotKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    static const KeyCode up = KeyCode::FromString(WString(L"VKEY_UP"));
    static const KeyCode down = KeyCode::FromString(WString(L"VKEY_DOWN"));
    const KeyCode& code = key->GetKey();
    const RCPtr<LButton> button = HotKeyMap::Matches(up, code)     ? m_upButton
                                  : HotKeyMap::Matches(down, code) ? m_downButton
                                                                   : RCPtr<LButton>();
    // Null for any other key, and also for an arrow key whose button is missing; the panel gets
    // both.
    if (!button)
        return LPanel::HandleHotKey(key);
    // The key acts as a click on the button, so the step itself is not worked out here.
    button->ReceiveNotification(nullptr, LNotification::Create(kArrowClickNotification));
    return S_OK;
}

HRESULT LNumericUpDown::Initialize() {
    const HRESULT result = LPanel::Initialize();
    m_textBox = BindPart<LTextBox>(*this, L"textBox");
    m_upButton = BindPart<LButton>(*this, L"buttonUp");
    m_downButton = BindPart<LButton>(*this, L"buttonDown");
    MakeHandlerMap();
    // The parts' notices by one route each, for the children they are.
    RegisterChildHandler(&LNumericUpDown::OnTextValidating, LTextBox::kValidatingNotification);
    RegisterChildHandler(&LNumericUpDown::OnTextValidated, LTextBox::kValidatedNotification);
    RegisterChildHandler(&LNumericUpDown::OnButtonAutoRepeat, kArrowRepeatNotification);
    for (const RCPtr<LButton>& button : {m_upButton, m_downButton}) {
        if (button)
            button->SetAutoRepeat(true);
    }
    return result;
}

HRESULT LNumericUpDown::ApplyCreateParams() {
    // The scroll view's own parameters do not apply to a number field.
    const HRESULT result = LControl::ApplyCreateParams();
    const LControlDescriptor* descriptor = GetDescriptor().Get();
    if (descriptor != nullptr && descriptor->GetCreateParams())
        ApplyNumericCreateParams(*descriptor->GetCreateParams(), *this);
    return result;
}

HRESULT LNumericUpDown::OnCreated() {
    // The field takes the focus and its arrows do not, so pressing an arrow cannot move the focus
    // from the field to a button.
    SetNotFocusable(false);
    for (const RCPtr<LButton>& button : {m_upButton, m_downButton})
        if (button)
            button->SetNotFocusable(true);
    return S_OK;
}

// --- Number field --------------------------------------------------------------------------

HRESULT LNumericUpDown::ApplyNumericCreateParams(const LCreateParamTable& params, LNumericUpDown& field) {
    WString text;
    if (params.GetParamValue(WString(L"DECIMAL_PLACES"), text)) {
        const int32_t places = NumberText::ReadInteger(text.View());
        // Text that is no number reads as 0 and gives whole numbers; a negative count leaves the
        // present setting.
        if (places >= 0)
            field.SetDecimalPlaces(places);
    }
    if (params.GetParamValue(WString(L"INCREMENT"), text))
        field.SetIncrement(NumberText::ReadReal(text.View()));
    // The bounds go together: one after the other, a minimum above the
    // maximum still in force would be refused.
    double minimum = field.GetRangeMin();
    // A bound that is not given keeps its present value: with 0 to 1 in force and only RANGE_MAX
    // 10 given, the call below gets 0 and 10.
    double maximum = field.GetRangeMax();
    bool bounds = false;
    if (params.GetParamValue(WString(L"RANGE_MIN"), text)) {
        minimum = NumberText::ReadReal(text.View());
        bounds = true;
    }
    if (params.GetParamValue(WString(L"RANGE_MAX"), text)) {
        maximum = NumberText::ReadReal(text.View());
        bounds = true;
    }
    if (bounds)
        field.SetValueRange(minimum, maximum, field.GetRangeType());
    // Handled after the bounds, so that the type is set together with the new ones.
    if (params.GetParamValue(WString(L"RANGE_TYPE"), text)) {
        const int32_t type = NumberText::ReadInteger(text.View());
        if (type < 2)
            field.SetValueRange(field.GetRangeMin(), field.GetRangeMax(), type);
    }
    return S_OK;
}

HRESULT LNumericUpDown::SetDecimalPlaces(int32_t count) {
    if (count < 0)
        return S_FALSE;
    // A count above 30 is kept as it is, but FormatFixed shows at most 30 places.
    m_decimalPlaces = count;
    UpdateAcceptedCharacters();
    ShowValueText();
    return S_OK;
}

WString LNumericUpDown::FormatValue() const {
    // Only the text is rounded, not the value: 7.5 with 2 places gives "7.50".
    return WString(NumberText::FormatFixed(CurrentValue(), m_decimalPlaces));
}

HRESULT LNumericUpDown::ShowValueText() {
    if (!IsCreated() || !m_textBox)
        return S_FALSE;
    const RCPtr<LTextBox> box = m_textBox;
    const HRESULT result = box->SetText(FormatValue());
    // A value that came from elsewhere (a program opened, a note picked) is
    // replaced by typing, as after Tab; with the focus away the selection
    // waits for it to come back. The user's own step or entry leaves the
    // caret before the digits.
    if (result == S_OK && !m_userEdit)
        box->SetSelection(0, -1);
    return result;
}

HRESULT LNumericUpDown::UpdateAcceptedCharacters() {
    if (!IsCreated() || !m_textBox)
        return S_FALSE;
    // With 2 places and a minimum of -1 the set becomes "0123456789.-"; with no places and a
    // minimum of 0 only the digits are left. It has to be built again whenever the places or the
    // range change.
    std::wstring characters = L"0123456789";
    if (m_decimalPlaces > 0)
        characters += L'.';
    if (GetRangeMin() < 0.0)
        characters += L'-';
    return m_textBox->SetAcceptedCharacters(WString(characters), true);
}

double LNumericUpDown::CurrentValue() const {
    return NormalizedToValue(GetValue());
}

void LNumericUpDown::SetRangeValue(double value) {
    SetValue(ValueToNormalized(value));
}

// --- Notices -------------------------------------------------------------------------------

HRESULT LNumericUpDown::OnTextValidating(const RCPtr<LNotificationDistributor>& sender,
                                         const RCPtr<LNotification>& notification) {
    // S_OK passes over a notice from another sender; one from the field's own box ends in S_FALSE.
    if (!IsSentBy(sender, m_textBox.Get()))
        return S_OK;
    auto* params =
        notification ? dynamic_cast<LTextValidationParams*>(notification->GetParam().Get()) : nullptr;
    if (params == nullptr)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    const FlagScope userEdit(m_userEdit);
    // params is a plain pointer into the notice, so this reference keeps the object alive while
    // listeners run.
    const RCPtr<LRefCountedObject> held(notification->GetParam());
    // The field's listeners go first: they may refuse the text by clearing accept, or change it,
    // since it is read only afterwards.
    SendNotification(LTextBox::kValidatingNotification, held);
    if (!params->accept)
        return S_FALSE;
    const double current = CurrentValue();
    const double minimum = GetRangeMin();
    const double maximum = GetRangeMax();
    double candidate = NumberText::ReadReal(params->text.View());
    // "1.2.3" would read as 1.2; such a form instead brings back the text of the present value.
    if (IsRefusedForm(params->text.View())) {
        params->text = FormatValue();
        params->accept = true;
        candidate = current;
    }
    // In a range of 0 to 127, 200 becomes 127 and -5 becomes 0. The order of the arguments matters
    // for a NaN: std::min then returns its first, the maximum.
    const double clamped = candidate < minimum ? minimum : std::min(maximum, candidate);
    if (clamped != current) {
        // The value is set before it is formatted, so the text shows the new one: "7" typed with 2
        // places becomes "7.00".
        SetRangeValue(clamped);
        params->text = FormatValue();
        params->accept = true;
    } else if (current == minimum || current == maximum || clamped == 0.0) {
        // The value can stay the same while the text is wrong: at a maximum of 127, a typed "200"
        // is clamped to the 127 already there. Without this the box would go on showing "200".
        params->text = FormatValue();
        params->accept = true;
    }
    return S_FALSE;
}

HRESULT LNumericUpDown::OnTextValidated(const RCPtr<LNotificationDistributor>& sender,
                                        const RCPtr<LNotification>& notification) {
    if (!IsSentBy(sender, m_textBox.Get()))
        return S_OK;
    // Passed on as the field's own notice, so listeners need to know only the field and not the
    // box inside it.
    if (notification)
        SendNotification(LTextBox::kValidatedNotification, notification->GetParam());
    return S_FALSE;
}

HRESULT LNumericUpDown::OnButtonAutoRepeat(const RCPtr<LNotificationDistributor>& sender,
                                           const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    // Set for the whole step, so the text written for the new value is not selected.
    const FlagScope userEdit(m_userEdit);
    if (IsSentBy(sender, m_upButton.Get()))
        SetRangeValue(CurrentValue() + m_increment);
    else if (IsSentBy(sender, m_downButton.Get()))
        SetRangeValue(CurrentValue() - m_increment);
    else
        return S_OK;
    return S_FALSE;
}

} // namespace TQ
