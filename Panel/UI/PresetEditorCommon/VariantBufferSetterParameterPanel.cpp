/*
 * Carries a parameter's value both ways between the device's bytes and a child control. Inwards,
 * ShowParamValue decodes the bytes and sets the child. Outwards, the child's change notification
 * runs a handler that has MakeDeviceValue limit and encode the number and SendEdit pass it on.
 * Initialize has to run before a value is shown, because it binds the children; a value that comes
 * earlier finds none to set. Both directions read the same offset and two-byte flag, so changing
 * either affects showing and sending alike.
 */
#include "Panel/UI/PresetEditorCommon/VariantBufferSetterParameterPanel.h"

#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <cmath>

using namespace TQ;

namespace {

// These number the rows of kEditorChildren for Bind, so the two lists must keep the same order.
enum EditorChild : size_t { kEditorComboBox, kEditorParameterControl, kEditorTextBox };

constexpr ChildBinding kEditorChildren[] = {
    BindChild<LComboBox>(LVariantBufferSetterParameterPanel::kComboBoxName, "TQ::LComboBox",
                         BindingNeed::Optional),
    BindChild<LControl>(LVariantBufferSetterParameterPanel::kParameterControlName, "TQ::LControl",
                        BindingNeed::Optional),
    BindChild<LTextBox>(L"textBox", "TQ::LTextBox", BindingNeed::Optional,
                        LVariantBufferSetterParameterPanel::kParameterControlName),
};
constexpr BindingTable kEditorBindings("LVariantBufferSetterParameterPanel", kEditorChildren);

constexpr const wchar_t* kEditorSelectionChange = L"NID_SELECTION_CHANGE";
constexpr const wchar_t* kEditorValueChange = L"NID_VALUE_CHANGE";

} // namespace

const BindingTable& LVariantBufferSetterParameterPanel::GetBindingTable() {
    return kEditorBindings;
}

LVariantBufferSetterParameterPanel::LVariantBufferSetterParameterPanel(const RCPtr<LControl>& parent,
                                                                       const WString& name)
    : WithHandlerMap(parent, name) {}

LVariantBufferSetterParameterPanel::~LVariantBufferSetterParameterPanel() = default;

// Until this is called the id stays kUnboundID and SendEdit drops every edit.
void LVariantBufferSetterParameterPanel::SetParamDescriptor(const ParamDescriptor& descriptor) {
    m_param = descriptor;
}

// Only stored: a value already shown stays as it is, and the new offset counts from the next value
// shown or edited.
void LVariantBufferSetterParameterPanel::SetValueOffset(double offset) {
    m_valueOffset = offset;
}

void LVariantBufferSetterParameterPanel::SetTwoByteValue(bool twoBytes) {
    m_twoByteValue = twoBytes;
}

// For example, 300 becomes 2 and 44, since 2 x 128 + 44 = 300.
std::array<uint8_t, 2> LVariantBufferSetterParameterPanel::EncodeTwoByteValue(const int16_t& value) {
    // C++ division truncates toward zero, as the device's halves are made.
    return {static_cast<uint8_t>(static_cast<int8_t>(value / 128)),
            static_cast<uint8_t>(static_cast<int8_t>(value % 128))};
}

int16_t LVariantBufferSetterParameterPanel::DecodeTwoByteValue(const uint8_t* high, const uint8_t* low) {
    return static_cast<int16_t>(static_cast<int8_t>(*high) * 128 + static_cast<int8_t>(*low));
}

HRESULT LVariantBufferSetterParameterPanel::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(result))
        return result;
    MakeHandlerMap();
    m_comboBox = kEditorBindings.Bind<LComboBox>(*this, kEditorComboBox);
    if (m_comboBox) {
        // With both children present, the parameter control's range set further down replaces this
        // one.
        SetValueRange(m_valueOffset, m_valueOffset + GetItemCount(), 0);
        const HRESULT subscribed = RegisterHandler(&LVariantBufferSetterParameterPanel::OnSelectionChange,
                                                   m_comboBox.Get(), kEditorSelectionChange);
        if (FAILED(subscribed))
            TQ_THROW_FAILED_RESULT(subscribed);
    }
    m_parameterControl = kEditorBindings.Bind<LControl>(*this, kEditorParameterControl);
    if (m_parameterControl) {
        const HRESULT subscribed = RegisterHandler(&LVariantBufferSetterParameterPanel::OnValueChange,
                                                   m_parameterControl.Get(), kEditorValueChange);
        if (FAILED(subscribed))
            TQ_THROW_FAILED_RESULT(subscribed);
        m_parameterControl->SetValueRange(0.0, kDefaultRangeMaximum, 0);
        if (const RCPtr<LTextBox> textBox = kEditorBindings.Bind<LTextBox>(*this, kEditorTextBox))
            textBox->SetMaxLength(kDefaultTextLength);
        SetValueRange(m_valueOffset, m_valueOffset + kDefaultRangeMaximum, 0);
    }
    return result;
}

// The length is checked against the mode before a byte is read. With offset 2, the single byte 5
// shows as 3; in two-byte mode the bytes 2 and 44 show as 300. A single byte is signed, so 0xFF
// counts as -1.
int32_t LVariantBufferSetterParameterPanel::ShowParamValue(const Variant& value) {
    uint32_t size = 0;
    const uint8_t* bytes = value.GetDataConst(size);
    double shown = 0.0;
    if (!m_twoByteValue && size == 1)
        shown = static_cast<int8_t>(bytes[0]) - m_valueOffset;
    else if (m_twoByteValue && size == 2)
        shown = DecodeTwoByteValue(&bytes[0], &bytes[1]);
    else
        return 1;
    // Setting a child can call back into this panel's handlers, so the panel holds itself until
    // both children are set.
    const RCPtr<LControl> keep(this);
    if (m_parameterControl)
        m_parameterControl->SetScaledValue(shown);
    if (m_comboBox)
        m_comboBox->SetSelectedIndex(static_cast<int32_t>(shown));
    return 0;
}

uint32_t LVariantBufferSetterParameterPanel::GetItemCount() const {
    return m_comboBox ? m_comboBox->GetItemCount() : 0;
}

// The limit is applied in 64 bits, before the number is narrowed. Narrowed first, 70000 would wrap
// to 4464 in 16 bits and pass as a valid value.
Variant LVariantBufferSetterParameterPanel::MakeDeviceValue(int64_t deviceValue) {
    // The engine refuses anything but the parameter's width of 7-bit bytes:
    // a value past the form's range would be an edit that silently vanishes.
    if (m_twoByteValue) {
        // For example, 20000 is limited to 16383 and leaves as 127 and 127.
        const int16_t limited = static_cast<int16_t>(std::clamp<int64_t>(deviceValue, 0, kTwoByteMaximum));
        const std::array<uint8_t, 2> bytes = EncodeTwoByteValue(limited);
        return Variant::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    // For example, 200 leaves as 127 and -3 as 0.
    const uint8_t byte = static_cast<uint8_t>(std::clamp<int64_t>(deviceValue, 0, kOneByteMaximum));
    return Variant::FromBytes(&byte, 1);
}

void LVariantBufferSetterParameterPanel::SendEdit(const Variant& value) {
    // Bound to no parameter: there is nothing the edit could change.
    if (m_param.id == kUnboundID)
        return;
    // Looked up for each edit, so the panel may be moved to another tree between edits.
    auto* mainControl = dynamic_cast<LMainControl*>(GetTopLevelControl());
    if (mainControl == nullptr) {
        DebugLog("Parameter editor \"" + GetName().ToStdString() + "\" (parameter " +
                 std::to_string(m_param.id) + ") is outside the main control's tree; its edit is not sent");
        return;
    }
    mainControl->NotifyParamChanged(m_param, value, 0);
}

HRESULT LVariantBufferSetterParameterPanel::OnSelectionChange(const RCPtr<LNotificationDistributor>&,
                                                              const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    const int32_t index = m_comboBox ? m_comboBox->GetSelectedIndex() : -1;
    // A choice taken away stands for no value.
    if (index < 0)
        return S_FALSE;
    // With offset 10 in one-byte mode, item 3 is sent as 13; in two-byte mode it is sent as 3.
    const double offset = m_twoByteValue ? 0.0 : m_valueOffset;
    const double deviceValue = std::trunc(index + offset);
    SendEdit(MakeDeviceValue(static_cast<int64_t>(deviceValue)));
    // Worked out again from the present offset and item count, as either may have changed since
    // Initialize.
    SetValueRange(m_valueOffset, m_valueOffset + GetItemCount(), 0);
    SetScaledValue(deviceValue);
    return S_FALSE;
}

HRESULT LVariantBufferSetterParameterPanel::OnValueChange(const RCPtr<LNotificationDistributor>&,
                                                          const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    if (!m_parameterControl)
        return S_FALSE;
    // The control's value is a position within its range; this turns it into range units.
    const double shown = m_parameterControl->NormalizedToValue(m_parameterControl->GetValue());
    // Rounded, not truncated: a position such as 57 in 10..99 reads back as
    // 56.999..., which is still 57.
    const double deviceValue = m_twoByteValue ? shown : shown + m_valueOffset;
    // With offset 1, a shown 56.999 gives 57.999 and is sent as 58. Halves round away from zero,
    // so 2.5 is sent as 3.
    SendEdit(MakeDeviceValue(std::llround(deviceValue)));
    // The editor's own value keeps the unrounded number; only the one sent is rounded.
    SetScaledValue(shown + m_valueOffset);
    return S_FALSE;
}
