/*
 * Drives a form for one id, type and value, where four value editors stand in for one another and
 * the chosen type decides which is visible and read. Initialize binds the children, fills the id
 * and type boxes and routes the notifications; SetEntry can then load an existing entry, and
 * GetEntry turns the chosen editor's content back into text. The type box's selected index is the
 * one record of the type, so showing an editor and reading a value both start from it. Initialize
 * has to come first, as the other methods work through the child pointers it binds.
 */
#include "TQFramework/SkinEditor/AddEditCreateParamEntryDlg.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/NumberText.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/SkinEditor/AddEditStringTableEntryDlg.h"

#include <algorithm>
#include <cmath>

namespace TQ {

namespace {

// Bind looks a child up by its position here, so the rows keep the order of the enum Child:
// kTextValueBox is 2 and names row 2, textBoxParamValue. Moving one without the other would bind a
// box under the wrong name or type.
constexpr ChildBinding kParamChildren[] = {
    BindChild<LComboBox>(L"comboTextBoxParamID", "TQ::LComboBox", BindingNeed::Required),
    BindChild<LComboBox>(L"comboBoxCreateParamType", "TQ::LComboBox", BindingNeed::Required),
    BindChild<LTextBox>(L"textBoxParamValue", "TQ::LTextBox", BindingNeed::Required),
    BindChild<LComboBox>(L"comboBoxParamValue", "TQ::LComboBox", BindingNeed::Required),
    BindChild<LNumericUpDown>(L"numericUpDownParamValueInt", "TQ::LNumericUpDown", BindingNeed::Required),
    BindChild<LNumericUpDown>(L"numericUpDownParamValueReal", "TQ::LNumericUpDown", BindingNeed::Required),
};
constexpr TextBinding kParamTexts[] = {
    {L"LABEL_EDIT_CREATE_PARAM", TextTable::Control, L"", ""},
};
constexpr BindingTable kParamBindings("TQ::LAddEditCreateParamEntryDlg", kParamChildren, kParamTexts);

// The boolean box's item of false; any other item is true.
constexpr int32_t kFalseItem = 0;
constexpr int32_t kTrueItem = 1;

// A number box's value as it shows it (its decimal places): what the user
// sees is what is given back, without the noise of the normalised value.
double ShownValue(const LNumericUpDown& box) {
    return NumberText::ReadReal(box.FormatValue().View());
}

// A NaN has no place in the box's range, so it is shown as 0.
void SetBoxValue(LNumericUpDown& box, double value) {
    box.SetScaledValue(std::isnan(value) ? 0.0 : value);
}

} // namespace

const BindingTable& LAddEditCreateParamEntryDlg::GetBindingTable() {
    return kParamBindings;
}

LAddEditCreateParamEntryDlg::LAddEditCreateParamEntryDlg(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {
    // Its fields are combo boxes and number boxes, none of which takes a
    // closed Escape: the key cancels, as the Cancel button does.
    SetClosesOnEscape(true);
}

LAddEditCreateParamEntryDlg::~LAddEditCreateParamEntryDlg() = default;

HRESULT LAddEditCreateParamEntryDlg::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    // Without the handler map no handler below could be registered, so the set-up stops before a
    // child is bound.
    if (FAILED(MakeHandlerMap()))
        return result;
    m_idBox = kParamBindings.Bind<LComboBox>(*this, kIdBox);
    if (m_idBox)
        LAddEditStringTableEntryDlg::OfferIds(*m_idBox, GetKnownCreateParamIDs());
    m_typeBox = kParamBindings.Bind<LComboBox>(*this, kTypeBox);
    m_textValueBox = kParamBindings.Bind<LTextBox>(*this, kTextValueBox);
    m_booleanValueBox = kParamBindings.Bind<LComboBox>(*this, kBooleanValueBox);
    m_integerValueBox = kParamBindings.Bind<LNumericUpDown>(*this, kIntegerValueBox);
    m_realValueBox = kParamBindings.Bind<LNumericUpDown>(*this, kRealValueBox);
    // The items are made first and named after, one for each type number, so that an item's index
    // is its type. A type without a name keeps its unnamed item, and the later ones do not move
    // up.
    if (m_typeBox && SUCCEEDED(m_typeBox->SetItemCount(kTypeCount))) {
        for (int32_t type = 0; type < kTypeCount; ++type) {
            WString name;
            if (FAILED(LCreateParamTable::TypeName(type, name)))
                continue;
            m_typeBox->GetListBox()->SetItemData(static_cast<uint32_t>(type), LListBox::CreateItemData(name));
            // The selected item gets its name only now, so the box's own text is brought in line
            // with it.
            if (type == m_typeBox->GetSelectedIndex())
                m_typeBox->SetText(name);
        }
    }
    if (m_realValueBox) {
        m_realValueBox->SetValueRange(kValueMinimum, kValueMaximum, 0);
        m_realValueBox->SetDecimalPlaces(kRealDecimalPlaces);
        m_realValueBox->SetScaledValue(0.0);
    }
    if (m_integerValueBox) {
        m_integerValueBox->SetValueRange(kValueMinimum, kValueMaximum, 0);
        m_integerValueBox->SetScaledValue(0.0);
    }
    if (m_typeBox)
        RegisterHandler(&LAddEditCreateParamEntryDlg::OnTypeSelectionChanged, m_typeBox.Get(),
                        LComboBox::kSelectionChangeNotification);
    if (m_idBox)
        RegisterHandler(&LAddEditCreateParamEntryDlg::OnIdValidating, m_idBox.Get(),
                        LTextBox::kValidatingNotification);
    RegisterHandler(&LAddEditCreateParamEntryDlg::OnDialogClosing, this, L"NID_DIALOG_CLOSING");
    if (m_typeBox) {
        m_typeBox->SetSelectedIndex(kBoolean);
        // Also when Boolean was chosen already, which sends no notice.
        ShowValueEditor(GetChosenType());
    }
    return S_OK;
}

LControl* LAddEditCreateParamEntryDlg::GetValueEditor(int32_t type) const {
    switch (type) {
    case kBoolean:
        return m_booleanValueBox.Get();
    case kInteger:
        return m_integerValueBox.Get();
    case kReal:
        return m_realValueBox.Get();
    case kString:
        return m_textValueBox.Get();
    default:
        return nullptr;
    }
}

void LAddEditCreateParamEntryDlg::ShowValueEditor(int32_t type) {
    // -1, which GetChosenType gives when there is no type box, stops here; going on would hide all
    // four editors.
    if (type < 0 || type >= kTypeCount)
        return;
    for (int32_t other = 0; other < kTypeCount; ++other) {
        if (LControl* editor = GetValueEditor(other))
            editor->SetVisible(other == type);
    }
}

int32_t LAddEditCreateParamEntryDlg::GetChosenType() const {
    return m_typeBox ? m_typeBox->GetSelectedIndex() : -1;
}

HRESULT LAddEditCreateParamEntryDlg::SetEntry(const WString& id, const WString& value, const int32_t& type) {
    AssertUIThread();
    SetText(kParamBindings.GetText(*this, kEditTitle));
    // The cast lets one comparison catch both ends: -1 becomes 4294967295, which is above 3.
    if (id.IsEmpty() || static_cast<uint32_t>(type) > static_cast<uint32_t>(kString))
        return E_FAIL;
    switch (type) {
    case kBoolean:
        // Case does not matter: "true" and "True" both become "TRUE" and choose item 1, while "1"
        // or an empty text chooses item 0.
        if (m_booleanValueBox)
            m_booleanValueBox->SetSelectedIndex(
                LAddEditStringTableEntryDlg::UpperCaseId(value) == WString(L"TRUE") ? kTrueItem : kFalseItem);
        break;
    case kInteger:
        if (m_integerValueBox)
            SetBoxValue(*m_integerValueBox, NumberText::ReadInteger(value.View()));
        break;
    case kReal:
        if (m_realValueBox)
            SetBoxValue(*m_realValueBox, NumberText::ReadReal(value.View()));
        break;
    // Only kString gets here, since the check above has turned away other numbers.
    default:
        if (m_textValueBox)
            m_textValueBox->SetText(value);
        break;
    }
    if (m_typeBox) {
        m_typeBox->SetSelectedIndex(type);
        ShowValueEditor(type);
        m_typeBox->SetEnabled(false);
    }
    if (m_idBox)
        LAddEditStringTableEntryDlg::ShowId(*m_idBox, id);
    return S_OK;
}

HRESULT LAddEditCreateParamEntryDlg::GetEntry(WString& id, WString& value, int32_t& type) const {
    AssertUIThread();
    if (!m_idBox)
        return E_FAIL;
    const WString typedId = m_idBox->GetText();
    if (typedId.IsEmpty())
        return E_FAIL;
    const int32_t chosen = GetChosenType();
    WString text;
    switch (chosen) {
    case kBoolean: {
        const bool isTrue = m_booleanValueBox && m_booleanValueBox->GetSelectedIndex() != kFalseItem;
        text = WString(isTrue ? L"True" : L"False");
        break;
    }
    case kInteger: {
        // The shown number is cut toward zero, 2.7 to 2 and -2.7 to -2, then held to the 32-bit
        // range, because casting a double outside it to int32_t is undefined.
        const double shown = m_integerValueBox ? std::trunc(ShownValue(*m_integerValueBox)) : 0.0;
        text = WString::FromInt(static_cast<int32_t>(std::clamp(shown, kValueMinimum, kValueMaximum)));
        break;
    }
    case kReal:
        // Goes through the shown text: a box showing 1.2346 gives "1.234600", whatever further
        // digits its stored value has.
        text = WString(NumberText::FormatFixed(m_realValueBox ? ShownValue(*m_realValueBox) : 0.0, 6));
        break;
    case kString:
        text = m_textValueBox ? m_textValueBox->GetText() : WString();
        break;
    default:
        return E_FAIL;
    }
    // The outs are written only after the last failure return, which keeps the caller's values
    // intact on E_FAIL.
    id = typedId;
    value = text;
    type = chosen;
    return S_OK;
}

HRESULT LAddEditCreateParamEntryDlg::OnTypeSelectionChanged(const RCPtr<LNotificationDistributor>&,
                                                            const RCPtr<LNotification>&) {
    ShowValueEditor(GetChosenType());
    return 1;
}

HRESULT LAddEditCreateParamEntryDlg::OnIdValidating(const RCPtr<LNotificationDistributor>&,
                                                    const RCPtr<LNotification>& notification) {
    LAddEditStringTableEntryDlg::UpperCaseProposedId(notification);
    return 1;
}

HRESULT LAddEditCreateParamEntryDlg::OnDialogClosing(const RCPtr<LNotificationDistributor>&,
                                                     const RCPtr<LNotification>& notification) {
    // The dialog's result is checked in the shared method, so a Cancel or Escape passes with a bad
    // id.
    LAddEditStringTableEntryDlg::CheckIdOnClosing(*this, m_idBox.Get(), notification);
    return 1;
}

} // namespace TQ
