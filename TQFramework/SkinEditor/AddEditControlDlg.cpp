/*
 * Collects the class, name and skin of a control, keeping the skin list in step with the class and
 * the OK button in step with the name. A change of class refills the skin list through
 * RefreshSkinList, so a skin has to be chosen after the class. A change of name, or of the names
 * in use, runs UpdateOkButton, which asks AcceptsName. OnDialogClosing makes a last check of what
 * the button does not cover, and the opener then reads the values through the getters.
 */
#include "TQFramework/SkinEditor/AddEditControlDlg.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/StringItems.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"

namespace TQ {

namespace {

// Bind is given the values of the Child enum, so these rows must keep its order.
constexpr ChildBinding kControlChildren[] = {
    BindChild<LComboBox>(L"comboTextBoxControlClassName", "TQ::LComboBox", BindingNeed::Required),
    BindChild<LTextBox>(L"textBoxControlName", "TQ::LTextBox", BindingNeed::Required),
    BindChild<LListBox>(L"listBoxSkinName", "TQ::LListBox", BindingNeed::Required),
    BindChild<LButton>(L"buttonOK", "TQ::LButton", BindingNeed::Required),
};
constexpr TextBinding kControlTexts[] = {
    {L"LABEL_EDIT_CHILD_DIALOG", TextTable::Control, L"", ""},
};
constexpr BindingTable kControlBindings("TQ::LAddEditControlDlg", kControlChildren, kControlTexts);

constexpr const wchar_t* kNameTextChange = L"NID_TEXTBOX_TEXT_CHANGE";

} // namespace

const BindingTable& LAddEditControlDlg::GetBindingTable() {
    return kControlBindings;
}

LAddEditControlDlg::LAddEditControlDlg(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {
    // Its text boxes and the skin list pass Escape on: the key cancels, as
    // the Cancel button does.
    SetClosesOnEscape(true);
}

LAddEditControlDlg::~LAddEditControlDlg() = default;

HRESULT LAddEditControlDlg::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(MakeHandlerMap()))
        return result;
    m_classBox = kControlBindings.Bind<LComboBox>(*this, kClassBox);
    m_nameBox = kControlBindings.Bind<LTextBox>(*this, kNameBox);
    m_skinList = kControlBindings.Bind<LListBox>(*this, kSkinList);
    if (m_classBox && m_classBox->HasTextBox())
        m_classBox->SetMatchTypedText(true);
    // AcceptsName looks only at emptiness and clashes, so the limit to letters and digits rests on
    // this filter.
    if (m_nameBox)
        m_nameBox->SetAcceptedCharacters(WString(kNameCharacters), true);
    // Filled before the selection handler is registered, so filling the list does not run it.
    if (m_classBox) {
        StringArray classNames;
        GetRegisteredControlClassNames(classNames);
        m_classBox->SetItems(MakeStringItemArray(classNames));
    }
    RegisterHandler(&LAddEditControlDlg::OnDialogClosing, this, L"NID_DIALOG_CLOSING");
    if (m_classBox)
        RegisterHandler(&LAddEditControlDlg::OnClassSelectionChanged, m_classBox.Get(),
                        LComboBox::kSelectionChangeNotification);
    if (m_nameBox)
        RegisterHandler(&LAddEditControlDlg::OnNameTextChanged, m_nameBox.Get(), kNameTextChange);
    if (m_classBox) {
        m_classBox->SetSelectedIndex(0);
        // Called directly, so the skins are listed whether or not choosing item 0 raises a
        // notification. If it does, the second run starts by clearing the list and ends with the
        // same items.
        RefreshSkinList(m_classBox->GetText());
    }
    // Bound last; until then UpdateOkButton finds no button and does nothing. The button starts
    // disabled and is judged again when the name or the names in use change.
    m_okButton = kControlBindings.Bind<LButton>(*this, kOkButton);
    if (m_okButton)
        m_okButton->SetEnabled(false);
    return S_OK;
}

// Replaces the whole list and reports the number of skins as the result: three skins give 3, which
// is not a failure code, and 0 means none or no list box.
HRESULT LAddEditControlDlg::RefreshSkinList(const WString& className) {
    if (!m_skinList)
        return 0;
    m_skinList->RemoveAllItems();
    StringArray skins;
    const uint32_t count = SkinUtils::GetSecondNamesOf(className, skins);
    m_skinList->SetItemTexts(skins);
    // Choosing the first skin at once means OK is not held back for want of a skin; an empty list
    // has nothing to choose.
    if (m_skinList->GetItemCount() > 0)
        m_skinList->SetSelection(0, -1, true);
    return static_cast<HRESULT>(count);
}

HRESULT LAddEditControlDlg::SetClassAndName(const WString& className, const WString& controlName) {
    AssertUIThread();
    SetText(kControlBindings.GetText(*this, kEditTitle));
    if (className.IsEmpty() || controlName.IsEmpty())
        return E_FAIL;
    if (m_classBox) {
        const RCPtr<LListBox> list = m_classBox->GetListBox();
        int32_t found = list ? list->FindItemByText(className, true) : -1;
        // A class that is not registered is appended and then looked up again, so its index does
        // not depend on where the box placed it. Without a list, found stays -1.
        if (found < 0 && list) {
            m_classBox->AddItem(className);
            found = list->FindItemByText(className, true);
        }
        m_classBox->SetSelectedIndex(found);
    }
    // Set before the name box, because the text change can run AcceptsName, which would find the
    // control's own name among those in use and disable OK.
    m_ownName = controlName;
    if (m_nameBox)
        m_nameBox->SetText(controlName);
    UpdateOkButton();
    return S_OK;
}

HRESULT LAddEditControlDlg::SetSkinName(const WString& skinName) {
    AssertUIThread();
    if (skinName.IsEmpty())
        return 1;
    if (!m_skinList)
        return E_FAIL;
    if (m_skinList->SelectItemByText(skinName, -1, true) >= 0)
        return S_OK;
    // Something stays chosen even when the wanted skin is gone, since closing with OK is refused
    // while skins are listed and none is selected. E_FAIL tells the caller of the substitution.
    if (m_skinList->GetItemCount() > 0)
        m_skinList->SetSelection(0, -1, true);
    return E_FAIL;
}

HRESULT LAddEditControlDlg::SetUsedNames(const StringArray& names) {
    AssertUIThread();
    // Skips the copy when handed the member itself; the button is judged again either way.
    if (&names != &m_usedNames)
        m_usedNames = names;
    UpdateOkButton();
    return S_OK;
}

HRESULT LAddEditControlDlg::GetClassAndName(WString& className, WString& controlName) const {
    AssertUIThread();
    if (!m_classBox)
        return E_FAIL;
    // Both texts are read into locals first, so the outs change together or not at all. A missing
    // name box counts as an empty name.
    const WString typedClass = m_classBox->GetText();
    const WString typedName = m_nameBox ? m_nameBox->GetText() : WString();
    if (typedClass.IsEmpty() || typedName.IsEmpty())
        return E_FAIL;
    className = typedClass;
    controlName = typedName;
    return S_OK;
}

int32_t LAddEditControlDlg::GetChosenSkin() const {
    if (!m_skinList || m_skinList->GetSelectedCount() <= 0)
        return -1;
    const std::vector<uint32_t>& selected = m_skinList->GetSelectedIndices();
    // Gives the first of the selected indices. The vector is tested separately because front() on
    // an empty one is undefined.
    return selected.empty() ? -1 : static_cast<int32_t>(selected.front());
}

HRESULT LAddEditControlDlg::GetSkinName(WString& skinName) const {
    AssertUIThread();
    const int32_t chosen = GetChosenSkin();
    // An index of 0 or more also proves that the list exists, since GetChosenSkin gives -1 without
    // one.
    const RCPtr<LTaggableObject>& data = chosen >= 0 ? m_skinList->GetItem(static_cast<uint32_t>(chosen)).data
                                                     : RCPtr<LTaggableObject>::Null();
    // Overwritten in every case, unlike the outs of GetClassAndName: with nothing chosen the
    // caller's string becomes empty.
    skinName = data ? data->ToString() : WString();
    return skinName.IsEmpty() ? 1 : S_OK;
}

bool LAddEditControlDlg::AcceptsName(const WString& name) const {
    if (name.IsEmpty())
        return false;
    for (const WString& used : m_usedNames) {
        // With "Title" and "Body" in use and "Title" as the control's own name, "title" is
        // accepted and "BODY" refused. When adding, the own name is empty and exempts nothing.
        if (IsEqualNoCase(used, name) && !(!m_ownName.IsEmpty() && IsEqualNoCase(used, m_ownName)))
            return false;
    }
    return true;
}

void LAddEditControlDlg::UpdateOkButton() {
    if (m_okButton)
        m_okButton->SetEnabled(AcceptsName(m_nameBox ? m_nameBox->GetText() : WString()));
}

HRESULT LAddEditControlDlg::OnNameTextChanged(const RCPtr<LNotificationDistributor>&,
                                              const RCPtr<LNotification>&) {
    UpdateOkButton();
    return 1;
}

// The refill chooses the first skin of the new class, so a skin picked before the change is not
// kept.
HRESULT LAddEditControlDlg::OnClassSelectionChanged(const RCPtr<LNotificationDistributor>&,
                                                    const RCPtr<LNotification>&) {
    if (m_classBox)
        RefreshSkinList(m_classBox->GetText());
    return 1;
}

HRESULT LAddEditControlDlg::OnDialogClosing(const RCPtr<LNotificationDistributor>&,
                                            const RCPtr<LNotification>& notification) {
    // Only a close with OK is checked, so cancelling works with the form half filled.
    if (GetResult() != kResultOK || !m_nameBox || !m_classBox)
        return 1;
    auto* closing = notification ? dynamic_cast<LCancelArgs*>(notification->GetParam().Get()) : nullptr;
    if (closing == nullptr)
        return 1;
    WString skin;
    // A missing skin matters only while the list offers some: a class with two skins and none
    // selected is held back, a class without skins is not.
    const bool skinMissing = GetSkinName(skin) != S_OK && m_skinList && m_skinList->GetItemCount() > 0;
    // The class is tested here because the OK button follows the name alone and stays enabled when
    // the class text is cleared.
    if (skinMissing || m_classBox->GetText().IsEmpty() || m_nameBox->GetText().IsEmpty())
        closing->cancel = true;
    return 1;
}

} // namespace TQ
