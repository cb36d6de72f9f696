// The control edit dialog: the skin and look list page. Which skin of its
// class the control uses (taking another, branching a new one, renaming),
// whether that skin is saved to a file of its own, the skin's look list
// (edited in the look-list dialog), the look shown in the two look panels
// (the base look and this control's overrides), renaming a look, copying a
// text layout to every look, and renaming the control class.
#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/AppSkinName.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Window/AutoWaitCursor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Notification/SentBy.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ComponentEditing.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/EditLookListDlg.h"
#include "TQFramework/SkinEditor/LookEditPanel.h"
#include "TQFramework/SkinEditor/RenameNeeds.h"
#include "TQFramework/SkinEditor/RenameSkinDlg.h"
#include "TQFramework/Utilities/Storage/TextFormat.h"

#include <functional>
#include <set>

namespace TQ {

namespace {

constexpr const wchar_t* kNoActiveSuffixes = L"No Active Suffixes";
constexpr const wchar_t* kLoadingLookList = L"Loading LookList Edit Dialog...";
constexpr const wchar_t* kEditLookListDialog = L"dialogEditLookList";
constexpr const wchar_t* kRenameDialog = L"dialogRenameSkin";
// The kinds the rename dialog names.
constexpr const wchar_t* kSkinKind = L"Skin";
constexpr const wchar_t* kClassKind = L"Control Class";
constexpr const wchar_t* kLookKind = L"Look";
// What the page shows when the skin's texts take other conversions.
constexpr const wchar_t* kLookCountFallback = L"Looks: %d";
constexpr const wchar_t* kLookListTitleFallback = L"Look List: %s : %s";
constexpr const wchar_t* kLookHeaderFallback = L"The look of the skin (controls sharing it: %d)";
constexpr const wchar_t* kLookSkinsHeaderFallback =
    L"The look of the skin (controls sharing it: %d, in %d skins)";
// The reach of a look's rename, as the header above says an edit's.
constexpr const wchar_t* kLookReachFormat = L"controls sharing it: %d";
constexpr const wchar_t* kLookReachSkinsFormat = L"controls sharing it: %d, in %d skins";
constexpr const wchar_t* kRenameLookCaption = L"Rename Look";
// Deeper than any skin's tree: a sub-control list that held itself ends here.
constexpr int32_t kMaxSkinTreeDepth = 64;

// Whether a control's skin is one the count is of.
using SkinTest = std::function<bool(const LSkinDescriptor& skin)>;

// How many controls of descriptor's tree (itself and below) have a skin that
// passes uses; a sub-control list shared by several controls counts under each.
uint32_t CountSkinUsers(const LControlDescriptor& descriptor, const SkinTest& uses, int32_t depth) {
    const LSkinDescriptor* skin = descriptor.GetSkinDescriptor().Get();
    if (skin == nullptr || depth > kMaxSkinTreeDepth)
        return 0;
    uint32_t count = uses(*skin) ? 1 : 0;
    if (const RCPtr<LSkinDescriptor::SubControlList>& children = skin->GetSubControls())
        for (const RCPtr<LControlDescriptor>& child : *children)
            if (child)
                count += CountSkinUsers(*child, uses, depth + 1);
    return count;
}

// How many controls have a skin that passes uses, in all the application's
// skins, shown or not: what an edit of a shared item reaches. skins: in how
// many of those skins.
uint32_t CountInAllSkins(const SkinTest& uses, uint32_t& skins) {
    skins = 0;
    const RCPtr<LApplicationDescriptor>& application = LApplicationDescriptor::GetCurrent();
    if (!application)
        return 0;
    uint32_t count = 0;
    for (const RCPtr<LAppSkin>& appSkin : application->GetSkins()) {
        uint32_t inSkin = 0;
        if (appSkin)
            for (const RCPtr<LControlDescriptor>& root : appSkin->GetControls())
                if (root)
                    inSkin += CountSkinUsers(*root, uses, 0);
        count += inSkin;
        skins += inSkin > 0 ? 1 : 0;
    }
    return count;
}

constexpr const char* kFormatSource = "LControlEditDlg";

// How many controls have look in their look lists, in all the application's
// skins, which its rename reaches; skins: in how many of those skins.
uint32_t CountLookUsers(const LLookDescriptorBase& look, uint32_t& skins) {
    return CountInAllSkins(
        [&look](const LSkinDescriptor& its) {
            if (const LSkinDescriptor::LookList* looks = its.GetLookList().Get())
                for (const RCPtr<LLookDescriptor>& entry : *looks)
                    if (entry && entry->GetBase().Get() == &look)
                        return true;
            return false;
        },
        skins);
}

// How far a rename reaches, as the Look tab's header says an edit's.
WString LookReach(uint32_t count, uint32_t skins) {
    if (skins > 1)
        return FormatTableText(WString(kLookReachSkinsFormat),
                               {FormatArg::Number(count), FormatArg::Number(skins)},
                               WString(kLookReachSkinsFormat), kFormatSource);
    return FormatTableText(WString(kLookReachFormat), {FormatArg::Number(count)}, WString(kLookReachFormat),
                           kFormatSource);
}

// Before the look oldName takes newName: says how many controls, in how many
// skins, the rename reaches and asks (Yes goes on); true at once when no
// control of the application uses it.
bool ConfirmLookRename(const WString& oldName, const WString& newName) {
    const RCPtr<LLookDescriptorBase> look = LLookDescriptorBase::Find(oldName, false);
    uint32_t skins = 0;
    const uint32_t count = look ? CountLookUsers(*look, skins) : 0;
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    // A look no control of the application uses reaches nothing to tell of.
    if (count == 0 || app == nullptr)
        return true;
    const WString question = WString(L"Renaming the look \"") + oldName + WString(L"\" to \"") + newName +
                             WString(L"\" renames it wherever it is used (") + LookReach(count, skins) +
                             WString(L").\n\nRename it?");
    return app->ShowMessageBox(question, WString(kRenameLookCaption),
                               Platform::MessageBoxes::kYesNo | Platform::MessageBoxes::kIconQuestion) ==
           Platform::MessageBoxes::kAnswerYes;
}

// Whether two look lists hold the same entries (the same objects) in the
// same order; a missing list counts as empty.
bool HasSameEntries(const LSkinDescriptor::LookList* a, const LSkinDescriptor::LookList* b) {
    const uint32_t count = a != nullptr ? a->GetCount() : 0;
    if (count != (b != nullptr ? b->GetCount() : 0))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (a->GetAt(i)->Get() != b->GetAt(i)->Get())
            return false;
    }
    return true;
}

// A name a skin may take: not empty, not generated, and without "--"
// (which the skin file names use to mark suffixes).
bool IsUsableSkinName(const WString& name) {
    return !name.IsEmpty() && !name.StartsWith(WString(L"*")) &&
           name.View().find(L"--") == std::wstring_view::npos;
}

// Whether a registered descriptor of the skin identifier is saved to a file
// of its own.
bool IsStoredSeparately(const LSkinIdentifier* identifier) {
    for (const RCPtr<LSkinDescriptor>& skin : LSkinDescriptor::Registry().GetItems()) {
        if (skin->GetSkinIdentifier().Get() == identifier && skin->IsStoredSeparately())
            return true;
    }
    return false;
}

// Adds descriptor and everything below it to out, each sub-control list
// once (instances share their definition's).
void CollectTree(const RCPtr<LControlDescriptor>& descriptor, LControlDescriptor::ControlDescriptorArray& out,
                 std::set<const LSkinDescriptor::SubControlList*>& visited) {
    if (!descriptor)
        return;
    out.Add(descriptor);
    const LSkinDescriptor* skin = descriptor->GetSkinDescriptor().Get();
    const LSkinDescriptor::SubControlList* children =
        skin != nullptr ? skin->GetSubControls().Get() : nullptr;
    if (children == nullptr || !visited.insert(children).second)
        return;
    for (const RCPtr<LControlDescriptor>& child : *children)
        CollectTree(child, out, visited);
}

// The editor's own descriptors: a class of the application renamed in the
// editor must not rename the editor's windows (they could not be made again).
LControlDescriptor::ControlDescriptorArray EditorSkinDescriptors() {
    LControlDescriptor::ControlDescriptorArray out;
    std::set<const LSkinDescriptor::SubControlList*> visited;
    if (const RCPtr<LAppSkin> editorSkin = LAppEditDlg::GetEditorSkin()) {
        for (const RCPtr<LControlDescriptor>& root : editorSkin->GetControls())
            CollectTree(root, out, visited);
    }
    return out;
}

} // namespace

// --- Filling the page ------------------------------------------------------------------------

HRESULT LControlEditDlg::RefreshLookList() {
    AssertUIThread();
    if (!m_working)
        return 0;
    const RCPtr<LControl> keep(this);
    const FlagScope updating(m_updating);
    m_lookPageOutOfDate = false;
    const RCPtr<LSkinDescriptor> skin = m_working->GetSkinDescriptor();

    if (m_skinBox) {
        StringArray names;
        SkinUtils::GetSecondNamesOf(m_working->GetClassName(), names);
        m_skinBox->SetItemTexts(names);
        m_skinBox->SetText(skin ? skin->GetSkinName() : WString());
    }
    if (m_externalFileToggle)
        m_externalFileToggle->SetChecked(skin && skin->IsStoredSeparately());

    if (m_suffixBox) {
        AppSkinName inUse;
        LFrameworkApp* app = LFrameworkApp::GetCurrent();
        const RCPtr<LApplicationDescriptor>& application = LApplicationDescriptor::GetCurrent();
        const int32_t index = app != nullptr ? app->GetCurrentSkinIndex() : -1;
        if (application && index >= 0 && static_cast<uint32_t>(index) < application->GetSkins().GetCount()) {
            if (const RCPtr<LAppSkin>& appSkin = *application->GetSkins().GetAt(static_cast<uint32_t>(index)))
                inUse = appSkin->GetSkinName();
        }
        if (inUse.suffixes.GetCount() > 0) {
            m_suffixBox->SetEnabled(true);
            m_suffixBox->SetText(m_suffixBox->GetStringTableText(WString(L"LABEL")));
            m_suffixBox->SetItemTexts(inUse.suffixes);
        } else {
            m_suffixBox->SetItemTexts(StringArray());
            m_suffixBox->SetText(WString(kNoActiveSuffixes));
            m_suffixBox->SetEnabled(false);
        }
    }

    const LSkinDescriptor::LookList* looks = skin ? skin->GetLookList().Get() : nullptr;
    const uint32_t count = looks != nullptr ? looks->GetCount() : 0;
    ShowLookCount(count);
    ShowLookIndexNames(count);
    ShowLookHeader(!m_lookTabControl || m_lookTabControl->GetSelectedIndex() <= 0);

    if (m_lookNameBox) {
        StringArray names;
        LLookDescriptorBase::GetAllNames(names, false);
        m_lookNameBox->SetItemTexts(names);
    }

    int32_t selected = m_selectedLookBox ? m_selectedLookBox->GetSelectedIndex() : -1;
    if (selected < 0 || static_cast<uint32_t>(selected) >= count)
        selected = 0;
    ReselectLook(selected);
    return 0;
}

uint32_t LControlEditDlg::CountSkinSharers(uint32_t& skins) const {
    skins = 0;
    const LSkinDescriptor* skin = m_working ? m_working->GetSkinDescriptor().Get() : nullptr;
    if (skin == nullptr)
        return 0;
    // The edit reaches every control of the skin, in whichever application
    // skin, shown or not: the count says so.
    const LSkinIdentifier* identifier = skin->GetSkinIdentifier().Get();
    return CountInAllSkins(
        [identifier](const LSkinDescriptor& its) { return its.GetSkinIdentifier().Get() == identifier; },
        skins);
}

void LControlEditDlg::ShowLookHeader(bool base) {
    if (!m_lookListHeaderLabel)
        return;
    if (!base) {
        m_lookListHeaderLabel->SetText(
            m_lookListHeaderLabel->GetStringTableText(WString(L"LABEL_OVERRIDES")));
        return;
    }
    // An edit of the look is one of the skin: it reaches every control
    // that shares it.
    uint32_t skins = 0;
    const uint32_t count = CountSkinSharers(skins);
    if (skins > 1) {
        const WString format = m_lookListHeaderLabel->GetStringTableText(WString(L"LABEL_SKINS"));
        m_lookListHeaderLabel->SetText(FormatTableText(format,
                                                       {FormatArg::Number(count), FormatArg::Number(skins)},
                                                       WString(kLookSkinsHeaderFallback), kFormatSource));
        return;
    }
    const WString format = m_lookListHeaderLabel->GetStringTableText(WString(L"LABEL"));
    m_lookListHeaderLabel->SetText(
        FormatTableText(format, {FormatArg::Number(count)}, WString(kLookHeaderFallback), kFormatSource));
}

void LControlEditDlg::ShowLookCount(uint32_t count) {
    if (!m_lookCountLabel)
        return;
    const WString format = m_lookCountLabel->GetStringTableText(WString(L"LABEL"));
    m_lookCountLabel->SetText(
        FormatTableText(format, {FormatArg::Number(count)}, WString(kLookCountFallback), kFormatSource));
}

void LControlEditDlg::ShowLookIndexNames(uint32_t count) {
    if (!m_selectedLookBox)
        return;
    m_selectedLookBox->SetItemCount(count);
    for (uint32_t i = 0; i < count; ++i)
        m_selectedLookBox->SetItemText(i, LEditLookListDlg::MakeRowLabel(m_runtimeControl.Get(), i));
}

void LControlEditDlg::ReselectLook(int32_t index) {
    if (!m_selectedLookBox)
        return;
    m_selectedLookBox->SetSelectedIndex(-1);
    if (index >= 0)
        m_selectedLookBox->SetSelectedIndex(index);
}

void LControlEditDlg::ShowSelectedLook() {
    const int32_t index = m_selectedLookBox->GetSelectedIndex();
    if (index < 0)
        return;
    const RCPtr<LSkinDescriptor>& skin = m_working->GetSkinDescriptor();
    const LSkinDescriptor::LookList* looks = skin ? skin->GetLookList().Get() : nullptr;
    const RCPtr<LLookDescriptor> entry = looks != nullptr && static_cast<uint32_t>(index) < looks->GetCount()
                                             ? *looks->GetAt(static_cast<uint32_t>(index))
                                             : RCPtr<LLookDescriptor>();
    if (!entry) {
        // An empty slot shows the look before it.
        m_selectedLookBox->SetSelectedIndex(index - 1);
        return;
    }
    const RCPtr<LFontDescriptor> font = GetEditedFont();
    if (m_baseLookPanel)
        m_baseLookPanel->SetLook(entry, false, font);
    if (m_overrideLookPanel)
        m_overrideLookPanel->SetLook(entry, true, font);
    if (m_lookNameBox) {
        // Only shown: choosing the name here would put a plain entry of that
        // look in place of this one and drop its overrides.
        const FlagScope updating(m_updating);
        ComponentEditing::ShowName(*m_lookNameBox,
                                   entry->GetBase() ? entry->GetBase()->GetName() : WString());
    }
}

bool LControlEditDlg::IsLookPageShown() const {
    if (!m_tabControl || !m_lookListPage)
        return true;
    return m_tabControl->GetSelectedPage().Get() == static_cast<const LControl*>(m_lookListPage.Get());
}

void LControlEditDlg::BringLookPageUpToDate() {
    if (m_lookPageOutOfDate)
        RefreshLookList();
}

// --- Handlers ----------------------------------------------------------------------------------

HRESULT LControlEditDlg::OnPageTabSelected(const RCPtr<LNotificationDistributor>&,
                                           const RCPtr<LNotification>&) {
    if (IsLookPageShown())
        BringLookPageUpToDate();
    return 0;
}

HRESULT LControlEditDlg::OnLookTabSelected(const RCPtr<LNotificationDistributor>&,
                                           const RCPtr<LNotification>&) {
    if (!m_lookTabControl)
        return 0;
    const bool base = m_lookTabControl->GetSelectedIndex() == 0;
    ShowLookHeader(base);
    // The look list belongs to the skin, not to this control's overrides.
    if (m_editLookListButton)
        m_editLookListButton->SetEnabled(base);
    return 0;
}

HRESULT LControlEditDlg::OnLookListCommand(const RCPtr<LNotificationDistributor>& sender,
                                           const RCPtr<LNotification>& notification) {
    if (!m_working)
        return 0;
    const RCPtr<LControl> keep(this);
    if (IsSentBy(sender, m_skinBox.Get())) {
        if (!m_updating)
            ChooseSkin(m_skinBox->GetText());
    } else if (IsSentBy(sender, m_selectedLookBox.Get())) {
        if (IsNamed(notification, LComboBox::kSelectionChangeNotification))
            ShowSelectedLook();
    } else if (IsSentBy(sender, m_externalFileToggle.Get())) {
        ToggleExternalFile();
    } else if (IsSentBy(sender, m_editLookListButton.Get())) {
        EditLookList();
    } else if (IsSentBy(sender, m_renameSkinButton.Get())) {
        RenameSkin();
    } else if (IsSentBy(sender, m_renameClassButton.Get())) {
        RenameClass();
    }
    return 1;
}

// --- The skin ----------------------------------------------------------------------------------

void LControlEditDlg::ChooseSkin(const WString& name) {
    const RCPtr<LSkinDescriptor> skin = m_working->GetSkinDescriptor();
    if (!skin || name == skin->GetSkinName())
        return;
    if (!IsUsableSkinName(name)) {
        // Nothing could find a skin of that name again: the box shows the
        // skin in use.
        const FlagScope updating(m_updating);
        if (m_skinBox)
            m_skinBox->SetText(skin->GetSkinName());
        return;
    }
    if (const RCPtr<LSkinDescriptor> found = SkinUtils::CopySkinDescriptor(m_working->GetClassName(), name)) {
        if (m_selectedLookBox)
            m_selectedLookBox->SetSelectedIndex(-1);
        if (const RCPtr<LSkinDescriptor::LookList>& looks = skin->GetLookList())
            found->CopyLookOverrides(looks.Get());
        // The skin model's copies start without the flag, and the apply
        // hands the working copy's to every user of the skin taken.
        const bool separately = IsStoredSeparately(found->GetSkinIdentifier().Get());
        m_working->SetSkinDescriptor(found);
        m_working->GetSkinDescriptor()->SetStoredSeparately(separately);
        RefreshLookList();
    } else {
        // A new name branches: this control goes on with a copy of its skin
        // under that name, and the other users of the old skin keep it.
        const RCPtr<LSkinDescriptor> branch = skin->Clone(name, false);
        branch->SetStoredSeparately(skin->IsStoredSeparately());
        TakeBranch(branch);
    }
    ApplySkinChange();
}

void LControlEditDlg::TakeBranch(const RCPtr<LSkinDescriptor>& branch) {
    // The copy shares the old skin's children, which the old skin owns:
    // the branch gets copies of its own, or an edit of a child in one skin
    // would show in the other.
    const RCPtr<LSkinDescriptor::SubControlList> children = branch->GetSubControls();
    branch->SetSubControlList(nullptr);
    const bool separately = branch->IsStoredSeparately();
    m_working->SetSkinDescriptor(branch);
    m_working->GetSkinDescriptor()->SetStoredSeparately(separately);
    if (children) {
        for (const RCPtr<LControlDescriptor>& child : *children) {
            if (child)
                m_working->AddSubControlCopy(*child);
        }
    }
}

void LControlEditDlg::ApplySkinChange() {
    // The panels still show a look of the skin before: stored now, it would
    // take the place of the new skin's look.
    if (m_selectedLookBox)
        m_selectedLookBox->SetSelectedIndex(-1);
    RequestUpdate(true);
}

void LControlEditDlg::ToggleExternalFile() {
    const RCPtr<LSkinDescriptor>& skin = m_working->GetSkinDescriptor();
    if (!skin || !m_externalFileToggle)
        return;
    skin->SetStoredSeparately(m_externalFileToggle->IsOn());
    RequestUpdate(false);
}

void LControlEditDlg::RenameSkin() {
    const RCPtr<LSkinDescriptor> skin = m_working->GetSkinDescriptor();
    const RCPtr<LRenameSkinDlg> dialog = LAppEditDlg::CreateEditorControl<LRenameSkinDlg>(kRenameDialog);
    if (!skin || !dialog)
        return;
    const WString className = m_working->GetClassName();
    const WString oldName = skin->GetSkinName();
    StringArray names;
    SkinUtils::GetSecondNamesOf(className, names);
    dialog->SetContext(WString(kSkinKind), oldName, names);
    dialog->ShowBranchOptions(true);
    if (dialog->ShowModal() != LDialog::kResultOK)
        return;
    WString newName;
    int32_t action = LRenameSkinDlg::RenameAllInstances;
    if (FAILED(dialog->GetRenameResult(newName, action)) || !IsUsableSkinName(newName))
        return;
    if (!m_working->GetSkinDescriptor())
        return;

    if (action == LRenameSkinDlg::RenameAllInstances) {
        LControlDescriptor::ControlDescriptorArray exclusions;
        exclusions.Add(m_working);
        if (m_saved)
            exclusions.Add(m_saved);
        LControlDescriptor::RenameSkin(skin->GetSkinIdentifier().Get(), newName, exclusions);
    } else {
        // Made now: the revert below replaces the working copy.
        const RCPtr<LSkinDescriptor> branch = skin->Clone(newName, false);
        branch->SetStoredSeparately(skin->IsStoredSeparately());
        if (action == LRenameSkinDlg::BranchAndRevertAllOthers && m_saved && m_saved->GetSkinDescriptor()) {
            // The saved skin goes back to every other user of the old one.
            const RCPtr<LSkinDescriptor>& saved = m_saved->GetSkinDescriptor();
            m_working->SetSkinDescriptor(saved->Clone(WString(), false));
            m_working->GetSkinDescriptor()->SetStoredSeparately(saved->IsStoredSeparately());
            RefreshLookList();
            ApplySkinChange();
        }
        TakeBranch(branch);
        ApplySkinChange();
    }

    {
        const FlagScope updating(m_updating);
        if (m_skinBox) {
            SkinUtils::GetSecondNamesOf(className, names);
            m_skinBox->SetItemTexts(names);
            m_skinBox->SetText(newName);
        }
    }
    // The box's new name is taken as chosen there: after a rename of the
    // others this control follows them; after a branch it is its skin already.
    ChooseSkin(newName);
}

void LControlEditDlg::RenameClass() {
    const RCPtr<LRenameSkinDlg> dialog = LAppEditDlg::CreateEditorControl<LRenameSkinDlg>(kRenameDialog);
    if (!dialog || !m_classNameBox)
        return;
    const WString oldName = m_classNameBox->GetText();
    StringArray names;
    GetRegisteredControlClassNames(names);
    dialog->SetContext(WString(kClassKind), oldName, names);
    if (dialog->ShowModal() != LDialog::kResultOK)
        return;
    WString newName;
    if (FAILED(dialog->GetNewName(newName)) || newName.IsEmpty() || newName.StartsWith(WString(L"*")))
        return;
    // The rename is exported at once: the next start must not fail unasked.
    if (!RenameNeeds::Confirm(RenameNeeds::OfClassRename(oldName, newName)))
        return;
    LControlDescriptor::RenameClass(oldName, newName, EditorSkinDescriptors());
    m_classNameBox->SetText(newName);
    LoadDescriptor(m_working);
    if (LAppEditDlg::GetOpenAppEditor())
        LAppEditDlg::ExportAppEdits();
}

// --- The look list -------------------------------------------------------------------------------

void LControlEditDlg::EditLookList() {
    const RCPtr<LSkinDescriptor> skin = m_working->GetSkinDescriptor();
    const RCPtr<LEditLookListDlg> dialog =
        LAppEditDlg::CreateEditorControl<LEditLookListDlg>(kEditLookListDialog);
    if (!skin || !dialog)
        return;
    const WString format = dialog->GetStringTableText(WString(L"LABEL"));
    dialog->SetText(FormatTableText(
        format, {FormatArg::Text(skin->GetClassName()), FormatArg::Text(m_working->GetName())},
        WString(kLookListTitleFallback), kFormatSource));
    {
        const CAutoWaitCursor wait{WString(kLoadingLookList)};
        dialog->SetLookList(skin->GetLookList(), m_runtimeControl);
    }
    if (dialog->ShowModal() != LDialog::kResultOK)
        return;
    RCPtr<LSkinDescriptor::LookList> edited;
    dialog->GetLookList(edited);
    // The dialog gives back the entries it was given for the rows it kept:
    // the same entries in the same order are no edit.
    if (!edited || HasSameEntries(edited.Get(), skin->GetLookList().Get()))
        return;
    skin->SetLookList(edited);
    int32_t selected = m_selectedLookBox ? m_selectedLookBox->GetSelectedIndex() : -1;
    if (m_selectedLookBox)
        m_selectedLookBox->SetSelectedIndex(-1);
    const uint32_t count = edited->GetCount();
    if (selected >= 0 && static_cast<uint32_t>(selected) >= count)
        selected = static_cast<int32_t>(count) - 1;
    ShowLookCount(count);
    ShowLookIndexNames(count);
    if (m_selectedLookBox && selected >= 0)
        m_selectedLookBox->SetSelectedIndex(selected);
    RequestUpdate(false);
}

// --- Looks ---------------------------------------------------------------------------------------

HRESULT LControlEditDlg::OnRenameLook(const RCPtr<LNotificationDistributor>&,
                                      const RCPtr<LNotification>& notification) {
    if (!m_working || !m_lookNameBox)
        return 0;
    const RCPtr<LControl> keep(this);
    StringArray names;
    LLookDescriptorBase::GetAllNames(names, true);
    WString shown;
    // A look is a shared item: the rename reaches every control using it,
    // in every skin, and says so first.
    const WString oldName = m_lookNameBox->GetText();
    if (!ComponentEditing::RenameFromMenu(
            notification, WString(kLookKind), oldName, names, &LLookDescriptorBase::Rename, kFormatSource,
            shown, [&](const WString& newName) { return ConfirmLookRename(oldName, newName); }))
        return 0;
    const FlagScope updating(m_updating);
    LLookDescriptorBase::GetAllNames(names, false);
    m_lookNameBox->SetItemTexts(names);
    const int32_t index =
        m_lookNameBox->GetListBox() ? LComboBox::FindFirstExactText(*m_lookNameBox->GetListBox(), shown) : -1;
    if (index >= 0)
        m_lookNameBox->SetSelectedIndex(index);
    else
        ComponentEditing::ShowName(*m_lookNameBox, shown);
    return 0;
}

HRESULT LControlEditDlg::OnCopyTextDescriptor(const RCPtr<LNotificationDistributor>& sender,
                                              const RCPtr<LNotification>&) {
    if (!m_working)
        return 0;
    const bool fromBase = IsSentBy(sender, m_baseLookPanel.Get());
    const bool fromOverride = IsSentBy(sender, m_overrideLookPanel.Get());
    const RCPtr<LSkinDescriptor>& skin = m_working->GetSkinDescriptor();
    LSkinDescriptor::LookList* looks = skin ? skin->GetLookList().Get() : nullptr;
    if ((!fromBase && !fromOverride) || looks == nullptr)
        return 0;
    const RCPtr<LControl> keep(this);

    RCPtr<LLookTextDescriptor> text;
    if (fromBase) {
        RCPtr<LLookDescriptor> look;
        m_baseLookPanel->GetLook(look);
        if (!look)
            return 0;
        text = look->GetTextOverride();
        // A base look has no text where an entry shows none.
        if (text.Get() == LLookTextDescriptor::Default().Get())
            text = nullptr;
        else if (!text && look->GetBase())
            text = look->GetBase()->GetText();
    } else {
        // The override panel gives its overrides only into an entry: a
        // scratch one over any look takes them.
        RCPtr<LLookDescriptorBase> anyBase;
        for (const RCPtr<LLookDescriptor>& entry : *looks) {
            if (entry && entry->GetBase()) {
                anyBase = entry->GetBase();
                break;
            }
        }
        const RCPtr<LLookDescriptor> scratch = anyBase ? LLookDescriptor::Create(anyBase) : nullptr;
        if (!scratch || FAILED(m_overrideLookPanel->StoreOverrides(scratch)))
            return 0;
        text = scratch->GetTextOverride();
        // No text override shown: nothing to copy.
        if (!text)
            return 0;
    }

    for (uint32_t i = 0; i < looks->GetCount(); ++i) {
        const RCPtr<LLookDescriptor> entry = *looks->GetAt(i);
        if (!entry || !entry->GetBase())
            continue;
        const LLookDescriptorBase& old = *entry->GetBase();
        RCPtr<LLookDescriptorBase> base = entry->GetBase();
        if (fromBase) {
            base = LLookDescriptorBase::FindOrCreate(
                entry->GetClientPartOverride() ? entry->GetClientPartOverride() : old.GetClientPart(),
                entry->GetNonClientListOverride() ? entry->GetNonClientListOverride()
                                                  : old.GetNonClientList(),
                text);
        }
        const RCPtr<LLookDescriptor> replaced = base ? LLookDescriptor::Create(base) : nullptr;
        if (!replaced)
            continue;
        replaced->SetComponents(entry->GetClientPartOverride(), entry->GetNonClientListOverride(),
                                fromBase ? entry->GetTextOverride() : text);
        *looks->GetAt(i) = replaced;
    }
    // The panels show the new entries, and the copy is applied at once.
    ReselectLook(m_selectedLookBox ? m_selectedLookBox->GetSelectedIndex() : -1);
    RequestUpdate(false);
    return 0;
}

} // namespace TQ
