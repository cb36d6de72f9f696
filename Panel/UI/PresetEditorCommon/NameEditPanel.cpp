#include "Panel/UI/PresetEditorCommon/NameEditPanel.h"

#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>

using namespace TQ;

namespace {

enum NamePanelChild : size_t { kNamePanelTextBox };

constexpr ChildBinding kNamePanelChildren[] = {
    BindChild<LTextBox>(LNameEditPanel::kTextBoxName, "TQ::LTextBox", BindingNeed::Required),
};
constexpr BindingTable kNamePanelBindings("LNameEditPanel", kNamePanelChildren);

bool IsAllowedCharacter(uint32_t character) {
    return character >= LNameEditPanel::kFirstAllowed && character <= LNameEditPanel::kLastAllowed;
}

} // namespace

const BindingTable& LNameEditPanel::GetBindingTable() {
    return kNamePanelBindings;
}

LNameEditPanel::LNameEditPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LNameEditPanel::~LNameEditPanel() = default;

void LNameEditPanel::SetParamDescriptor(const ParamDescriptor& descriptor) {
    m_param = descriptor;
}

std::array<uint8_t, LNameEditPanel::kNameLength> LNameEditPanel::EncodeName(const WString& text,
                                                                            uint8_t padding) {
    // A character the keyboard would have refused can still arrive (text
    // set by the program, a paste): its low bits would be no character of
    // the device's, so it goes as "?".
    std::array<uint8_t, kNameLength> field{};
    field.fill(padding);
    const std::wstring_view view = text.View();
    const size_t count = std::min<size_t>(view.size(), kNameLength);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t character = static_cast<uint32_t>(view[i]);
        field[i] = IsAllowedCharacter(character) ? static_cast<uint8_t>(character) : kReplacement;
    }
    return field;
}

WString LNameEditPanel::DecodeName(const uint8_t* bytes, uint32_t count) {
    std::wstring text;
    for (uint32_t i = 0; i < count; ++i) {
        if (bytes[i] == 0)
            continue;
        if (!IsAllowedCharacter(bytes[i]))
            return WString(kInvalidName);
        text += static_cast<wchar_t>(bytes[i]);
    }
    return WString(text);
}

WString LNameEditPanel::WithoutPadding(const WString& text) {
    const std::wstring_view view = text.View();
    const size_t end = view.find_last_not_of(L' ');
    return WString(std::wstring(view.substr(0, end == std::wstring_view::npos ? 0 : end + 1)));
}

HRESULT LNameEditPanel::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    MakeHandlerMap();
    m_textBox = kNamePanelBindings.Bind<LTextBox>(*this, kNamePanelTextBox);
    if (!m_textBox)
        TQ_THROW_RUNTIME("Null Pointer : Cannot find child textBox");
    const HRESULT subscribed =
        RegisterHandler(&LNameEditPanel::OnTextBoxTextChange, m_textBox.Get(), kTextChange);
    if (FAILED(subscribed))
        TQ_THROW_FAILED_RESULT(subscribed);
    m_textBox->SetMaxLength(static_cast<int32_t>(kNameLength));
    m_textBox->SetAutoScroll(false, true);
    std::wstring allowed;
    for (wchar_t character = kFirstAllowed; character <= kLastAllowed; ++character)
        allowed += character;
    m_allowed = WString(allowed);
    m_textBox->SetAcceptedCharacters(m_allowed, true);
    return result;
}

int32_t LNameEditPanel::ShowParamValue(const Variant& value) {
    uint32_t count = 0;
    const uint8_t* bytes = value.GetDataConst(count);
    if (!m_textBox)
        return 0;
    // An answer to one of the panel's own edits: when newer ones are still
    // on their way, the box already shows more than this value.
    if (bytes && count == kNameLength) {
        const auto answered =
            std::find_if(m_unanswered.begin(), m_unanswered.end(), [bytes](const NameField& field) {
                return std::equal(field.begin(), field.end(), bytes);
            });
        if (answered != m_unanswered.end()) {
            m_unanswered.erase(m_unanswered.begin(), answered + 1);
            if (!m_unanswered.empty())
                return 0;
        } else {
            m_unanswered.clear();
        }
    } else {
        m_unanswered.clear();
    }
    // What follows a name shorter than the field is its padding: the last
    // byte tells which (a full field keeps the padding known before).
    if (bytes && count == kNameLength && (bytes[count - 1] == 0 || bytes[count - 1] == ' '))
        m_padding = bytes[count - 1];
    const WString text = WithoutPadding(DecodeName(bytes, count));
    // The box holds this name already, maybe with blanks the user is typing
    // at its end: it stays as it is, caret and all.
    if (text == WithoutPadding(m_textBox->GetText()))
        return 0;
    const RCPtr<LControl> keep(this);
    // The box tells every change at once; the panel is not listening while
    // it changes the text itself, so nothing is sent back.
    UnregisterHandler(m_textBox.Get(), kTextChange);
    m_textBox->ChangeText(text, false);
    // A name the program put there (a program opened or got) is replaced by
    // typing, as a text box's own text is.
    m_textBox->SetSelection(0, -1);
    if (FAILED(RegisterHandler(&LNameEditPanel::OnTextBoxTextChange, m_textBox.Get(), kTextChange)))
        DebugLog("Name editor \"" + GetName().ToStdString() + "\" no longer follows its text box");
    return 0;
}

HRESULT LNameEditPanel::OnTextBoxTextChange(const RCPtr<LNotificationDistributor>&,
                                            const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    if (m_param.id == kUnboundID || !m_textBox)
        return S_FALSE;
    auto* mainControl = dynamic_cast<LMainControl*>(GetTopLevelControl());
    if (mainControl == nullptr) {
        DebugLog("Name editor \"" + GetName().ToStdString() + "\" (parameter " + std::to_string(m_param.id) +
                 ") is outside the main control's tree; its edit is not sent");
        return S_FALSE;
    }
    const NameField field = EncodeName(m_textBox->GetText(), m_padding);
    // Noted before it goes: a model may answer at once.
    m_unanswered.push_back(field);
    if (m_unanswered.size() > kMaxUnanswered)
        m_unanswered.pop_front();
    if (mainControl->NotifyParamChanged(m_param, Variant::FromBytes(field.data(), kNameLength), 0) < 0 &&
        !m_unanswered.empty() && m_unanswered.back() == field)
        m_unanswered.pop_back(); // refused: no answer comes
    return S_FALSE;
}
