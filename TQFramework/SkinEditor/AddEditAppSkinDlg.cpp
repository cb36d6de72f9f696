/*
 * Lets the user enter a skin's name and suffixes, and refuses to close on OK while the entry would
 * clash or could not be stored. SetSkins keeps the list and the edited index, which CheckEntry
 * later uses to look for duplicates. On closing, OnDialogClosing passes the boxes' texts to
 * CheckEntry and vetoes the close when a reason comes back. The opener then reads the result
 * through GetAppSkinName, which splits the suffix text the same way the check did.
 */
#include "TQFramework/SkinEditor/AddEditAppSkinDlg.h"

#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"

#include <string_view>

namespace TQ {

namespace {

// Bind is given the values of the Child enum, so the rows must stay in that enum's order: name
// box, then suffix box.
constexpr ChildBinding kAddEditSkinChildren[] = {
    BindChild<LTextBox>(L"textBoxSkinName", "TQ::LTextBox", BindingNeed::Required),
    BindChild<LTextBox>(L"textBoxSkinSuffixes", "TQ::LTextBox", BindingNeed::Required),
};
constexpr TextBinding kAddEditSkinTexts[] = {
    {L"LABEL_EDIT_SKIN_DIALOG", TextTable::Control, L"", ""},
};
constexpr BindingTable kAddEditSkinBindings("TQ::LAddEditAppSkinDlg", kAddEditSkinChildren,
                                            kAddEditSkinTexts);

// Characters no file name may hold on any system the workspace goes to.
constexpr std::wstring_view kFileNameReserved = L"<>:\"/\\|?*";
// Between a skin's name and its suffixes in a full name, and between suffixes.
constexpr std::wstring_view kNameSeparator = L"--";
constexpr wchar_t kSuffixSeparator = L'_';
// The box that says why OK keeps the dialog open.
constexpr const wchar_t* kRefusalText = L"The skin cannot be named so: ";
constexpr const wchar_t* kRefusalCaption = L"Skin Name";

// The first search looks for any one of the characters, the second for the pair as a whole:
// "hd-dark" passes, "hd--dark" does not.
bool HoldsReserved(std::wstring_view text) {
    return text.find_first_of(kFileNameReserved) != std::wstring_view::npos ||
           text.find(kNameSeparator) != std::wstring_view::npos;
}

} // namespace

void SplitSkinSuffixes(const WString& text, StringArray& out) {
    out.RemoveAll();
    std::wstring piece;
    for (const wchar_t c : text.View()) {
        // Adds the piece even when it is empty, so ".hd" gives "" and "hd". CheckEntry relies on
        // this to refuse a doubled or leading dot.
        if (c == L'.') {
            out.Add(WString(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    // Without this test an empty box would yield one empty suffix, and a skin without suffixes
    // would be refused.
    if (!piece.empty())
        out.Add(WString(piece));
}

// Undoes SplitSkinSuffixes except for a final dot: "hd." splits to "hd" and comes back as "hd".
WString JoinSkinSuffixes(const StringArray& suffixes) {
    std::wstring joined;
    for (uint32_t i = 0; i < suffixes.GetCount(); ++i) {
        if (i > 0)
            joined += L'.';
        joined += suffixes.GetAt(i)->View();
    }
    return WString(joined);
}

const BindingTable& LAddEditAppSkinDlg::GetBindingTable() {
    return kAddEditSkinBindings;
}

LAddEditAppSkinDlg::LAddEditAppSkinDlg(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {
    // Its one field is a text box, which passes Escape on: the key cancels,
    // as the Cancel button does.
    SetClosesOnEscape(true);
}

LAddEditAppSkinDlg::~LAddEditAppSkinDlg() = default;

HRESULT LAddEditAppSkinDlg::Initialize() {
    WithHandlerMap::Initialize();
    // The handler map is made before RegisterHandler enters the closing handler into it.
    MakeHandlerMap();
    m_nameBox = kAddEditSkinBindings.Bind<LTextBox>(*this, kNameBox);
    m_suffixBox = kAddEditSkinBindings.Bind<LTextBox>(*this, kSuffixBox);
    RegisterHandler(&LAddEditAppSkinDlg::OnDialogClosing, this, L"NID_DIALOG_CLOSING");
    return S_OK;
}

HRESULT LAddEditAppSkinDlg::SetSkins(const Array<AppSkinName>& skins, int32_t index) {
    AssertUIThread();
    // Stored before any return, so that add mode, which reports E_FAIL, still has the list to
    // check for duplicates.
    m_skins = skins;
    m_editIndex = index;
    if (index < 0)
        return E_FAIL;
    SetText(kAddEditSkinBindings.GetText(*this, kEditTitle));
    // Negative values have already returned, so the cast keeps the index. One past the end stays
    // in m_editIndex but matches no skin, and CheckEntry then exempts none.
    if (static_cast<uint32_t>(index) >= m_skins.GetCount())
        return E_FAIL;
    const AppSkinName& skin = *m_skins.GetAt(static_cast<uint32_t>(index));
    if (m_nameBox)
        m_nameBox->SetText(skin.name);
    if (m_suffixBox)
        m_suffixBox->SetText(JoinSkinSuffixes(skin.suffixes));
    return S_OK;
}

HRESULT LAddEditAppSkinDlg::GetAppSkinName(AppSkinName& out) const {
    AssertUIThread();
    if (!m_nameBox || !m_suffixBox)
        return E_FAIL;
    const WString name = m_nameBox->GetText();
    StringArray suffixes;
    SplitSkinSuffixes(m_suffixBox->GetText(), suffixes);
    if (name.IsEmpty())
        return E_FAIL;
    // Written only after all the checks, so a failure leaves out untouched. Apart from emptiness
    // nothing is checked here; the rest was settled on closing.
    out.name = name;
    out.suffixes = suffixes;
    return S_OK;
}

// Returns the first reason that applies, as a fragment without capital or full stop, because the
// closing handler sets it into a sentence.
std::wstring LAddEditAppSkinDlg::CheckEntry(const WString& name, const WString& suffixText) const {
    if (name.IsEmpty())
        return L"the name is empty";
    if (HoldsReserved(name.View()))
        return L"the name holds \"--\" or a character no file name may hold";
    if (IsEqualNoCase(name, WString(SkinUtils::kEditorSkinName)))
        return L"the name is the editor's own skin's";
    StringArray suffixes;
    SplitSkinSuffixes(suffixText, suffixes);
    for (uint32_t i = 0; i < suffixes.GetCount(); ++i) {
        const std::wstring_view suffix = suffixes.GetAt(i)->View();
        if (suffix.empty())
            return L"a suffix is empty";
        // A "_" inside a suffix would make full names ambiguous: the single suffix "a_b" and the
        // two suffixes "a" and "b" both end in "--a_b".
        if (HoldsReserved(suffix) || suffix.find(kSuffixSeparator) != std::wstring_view::npos)
            return L"a suffix holds \"_\", \"--\" or a character no file name may hold";
    }
    const WString fullName = AppSkinName(name, suffixes).GetFullName();
    for (uint32_t i = 0; i < m_skins.GetCount(); ++i) {
        // Lets an edited skin keep its own name. In add mode the index is -1, so no entry is
        // skipped.
        if (static_cast<int32_t>(i) == m_editIndex)
            continue;
        if (IsEqualNoCase(m_skins.GetAt(i)->GetFullName(), fullName))
            return L"another skin has that full name";
    }
    return std::wstring();
}

HRESULT LAddEditAppSkinDlg::OnDialogClosing(const RCPtr<LNotificationDistributor>&,
                                            const RCPtr<LNotification>& notification) {
    // Only OK is checked; closing with another result goes through whatever the boxes hold.
    if (GetResult() != kResultOK || !m_nameBox || !m_suffixBox)
        return 1;
    auto* closing = notification ? dynamic_cast<LCancelArgs*>(notification->GetParam().Get()) : nullptr;
    if (closing == nullptr)
        return 1;
    const std::wstring reason = CheckEntry(m_nameBox->GetText(), m_suffixBox->GetText());
    if (reason.empty())
        return 1;
    // The veto travels in the notification's argument and not in the return value, which is 1 on
    // every path. It is set before the message, so it holds even when there is no application
    // object to show one.
    closing->cancel = true;
    // A refusal without a word looks like a dead button.
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        app->ShowMessageBox(WString(std::wstring(kRefusalText) + reason + L"."), WString(kRefusalCaption),
                            Platform::MessageBoxes::kIconWarning);
    return 1;
}

} // namespace TQ
