/*
 * Edits one string-table entry in three boxes and holds the id rules that the create-parameter
 * dialog uses as well. Initialize binds the boxes and routes two notifications: validating text is
 * upper-cased in place, and closing with OK is held back while the id is not acceptable. SetEntry
 * puts the value through EscapeEntryText and GetEntry puts it through UnescapeEntryText, so the
 * two have to remain exact inverses. The static id methods keep no state; they work on the box or
 * the notification they are given, which lets another dialog call them.
 */
#include "TQFramework/SkinEditor/AddEditStringTableEntryDlg.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/SkinStorage/StringTableHeader.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/System/StringTable.h"

#include <string>

namespace TQ {

namespace {

// Row order follows the enum Child, whose values Bind takes as positions.
constexpr ChildBinding kEntryChildren[] = {
    BindChild<LComboBox>(L"comboTextBoxStringTableEntryID", "TQ::LComboBox", BindingNeed::Required),
    BindChild<LTextBox>(L"textBoxStringTableEntryValue", "TQ::LTextBox", BindingNeed::Required),
    BindChild<LTextBox>(L"textBoxStringTableEntryHelp", "TQ::LTextBox", BindingNeed::Required),
};
constexpr TextBinding kEntryTexts[] = {
    {L"LABEL_EDIT_STRING_TABLE_ENTRY", TextTable::Control, L"", ""},
};
constexpr BindingTable kEntryBindings("TQ::LAddEditStringTableEntryDlg", kEntryChildren, kEntryTexts);

} // namespace

WString EscapeEntryText(const WString& text) {
    std::wstring out;
    out.reserve(static_cast<size_t>(text.GetLength()));
    for (const wchar_t c : text.View()) {
        // The backslash has to be doubled, or a text holding a backslash and then an n would be
        // decoded to a line feed. Doubled, those two characters become three and come back as two.
        if (c == L'\\')
            out += L"\\\\";
        else if (c == L'\n')
            out += L"\\n";
        else if (c == L'\t')
            out += L"\\t";
        else
            out += c;
    }
    return WString(out);
}

WString UnescapeEntryText(const WString& text) {
    const std::wstring_view in = text.View();
    std::wstring out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const wchar_t c = in[i];
        // At the last character next is a null, which matches none of the escapes, so a backslash
        // at the end is copied as it is.
        const wchar_t next = i + 1 < in.size() ? in[i + 1] : L'\0';
        if (c == L'\\' && (next == L'\\' || next == L'n' || next == L't')) {
            out += next == L'n' ? L'\n' : next == L't' ? L'\t' : L'\\';
            // Steps over the second character of the pair. Without this, a doubled backslash
            // followed by n would have its second backslash read again as the start of a line-feed
            // escape.
            ++i;
        } else {
            out += c;
        }
    }
    return WString(out);
}

const BindingTable& LAddEditStringTableEntryDlg::GetBindingTable() {
    return kEntryBindings;
}

LAddEditStringTableEntryDlg::LAddEditStringTableEntryDlg(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {
    // Its boxes pass Escape on (the id box keeps it while its list is
    // open): the key cancels, as the Cancel button does.
    SetClosesOnEscape(true);
}

LAddEditStringTableEntryDlg::~LAddEditStringTableEntryDlg() = default;

HRESULT LAddEditStringTableEntryDlg::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(MakeHandlerMap()))
        return result;
    m_idBox = kEntryBindings.Bind<LComboBox>(*this, kIdBox);
    if (m_idBox)
        OfferIds(*m_idBox, GetKnownStringTableIDs());
    m_valueBox = kEntryBindings.Bind<LTextBox>(*this, kValueBox);
    m_helpBox = kEntryBindings.Bind<LTextBox>(*this, kHelpBox);
    if (m_helpBox)
        m_helpBox->SetMultiLine(true);
    if (m_idBox)
        RegisterHandler(&LAddEditStringTableEntryDlg::OnIdValidating, m_idBox.Get(),
                        LTextBox::kValidatingNotification);
    RegisterHandler(&LAddEditStringTableEntryDlg::OnDialogClosing, this, L"NID_DIALOG_CLOSING");
    return S_OK;
}

HRESULT LAddEditStringTableEntryDlg::SetEntry(const WString& id, const WString& value, const WString& help) {
    AssertUIThread();
    SetText(kEntryBindings.GetText(*this, kEditTitle));
    if (id.IsEmpty())
        return E_FAIL;
    if (m_idBox)
        ShowId(*m_idBox, id);
    if (m_valueBox)
        m_valueBox->SetText(EscapeEntryText(value));
    // The help is neither escaped here nor decoded in GetEntry; its multi-line box takes line
    // breaks as they are.
    if (m_helpBox)
        m_helpBox->SetText(help);
    return S_OK;
}

HRESULT LAddEditStringTableEntryDlg::GetEntry(WString& id, WString& value, WString& help) const {
    AssertUIThread();
    if (!m_idBox)
        return E_FAIL;
    const WString typedId = m_idBox->GetText();
    if (typedId.IsEmpty())
        return E_FAIL;
    id = typedId;
    value = m_valueBox ? UnescapeEntryText(m_valueBox->GetText()) : WString();
    help = m_helpBox ? m_helpBox->GetText() : WString();
    return S_OK;
}

// --- The id rules ----------------------------------------------------------------------------

WString LAddEditStringTableEntryDlg::UpperCaseId(const WString& text) {
    std::wstring out(text.View());
    // Only a to z are moved, by their distance from a, so an accented letter stays as typed.
    for (wchar_t& c : out) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return WString(out);
}

bool LAddEditStringTableEntryDlg::AcceptsId(const WString& id) {
    if (id.IsEmpty())
        return false;
    // Upper-casing first gives an id in small letters the same answer as its upper-cased form. The
    // name made from the id is what gets tested, not the id itself.
    const std::string name = StringTableHeader::MakeStringIdName(UpperCaseId(id).ToStdString());
    return StringTableHeader::IsIdentifierText(name);
}

void LAddEditStringTableEntryDlg::UpperCaseProposedId(const RCPtr<LNotification>& notification) {
    // A notification without a parameter, or with one of another kind, is left untouched.
    auto* proposed =
        notification ? dynamic_cast<LTextValidationParams*>(notification->GetParam().Get()) : nullptr;
    if (proposed == nullptr)
        return;
    // Writes into the notification's own parameter, where the sender finds the answer.
    proposed->text = UpperCaseId(proposed->text);
    proposed->accept = true;
}

void LAddEditStringTableEntryDlg::CheckIdOnClosing(const LDialog& dialog, const LComboBox* idBox,
                                                   const RCPtr<LNotification>& notification) {
    // Leaving by another result than OK is not held up by a bad id.
    if (dialog.GetResult() != kResultOK || idBox == nullptr)
        return;
    auto* closing = notification ? dynamic_cast<LCancelArgs*>(notification->GetParam().Get()) : nullptr;
    if (closing != nullptr && !AcceptsId(idBox->GetText()))
        closing->cancel = true;
}

void LAddEditStringTableEntryDlg::ShowId(LComboBox& idBox, const WString& id) {
    const RCPtr<LListBox> list = idBox.GetListBox();
    if (!list)
        return;
    const int32_t found = list->SelectItemByText(id, -1, true);
    if (found >= 0) {
        idBox.SetSelectedIndex(found);
        return;
    }
    // The count before the insertion is the new item's index: with 5 items, 0 to 4, the new one
    // becomes 5. A negative answer from InsertItem leaves the selection alone.
    const int32_t end = static_cast<int32_t>(list->GetItemCount());
    if (idBox.InsertItem(end, LListBox::CreateItemData(id)) >= 0)
        idBox.SetSelectedIndex(end);
}

void LAddEditStringTableEntryDlg::OfferIds(LComboBox& idBox, const StringArray& ids) {
    if (idBox.HasTextBox())
        idBox.SetMatchTypedText(true);
    idBox.SetItemTexts(ids);
}

HRESULT LAddEditStringTableEntryDlg::OnIdValidating(const RCPtr<LNotificationDistributor>&,
                                                    const RCPtr<LNotification>& notification) {
    UpperCaseProposedId(notification);
    return 1;
}

HRESULT LAddEditStringTableEntryDlg::OnDialogClosing(const RCPtr<LNotificationDistributor>&,
                                                     const RCPtr<LNotification>& notification) {
    CheckIdOnClosing(*this, m_idBox.Get(), notification);
    return 1;
}

} // namespace TQ
