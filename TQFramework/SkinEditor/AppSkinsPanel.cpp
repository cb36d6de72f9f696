/*
 * Shows an application descriptor's skins as list rows and turns the buttons beside the list into
 * changes of that descriptor. Initialize binds the children and handlers, and
 * SetApplicationDescriptor then fills the rows so that a row's index is also the skin's index in
 * the descriptor. Button clicks lead to loading, removing, adding or renaming the selected skin;
 * removing, adding and renaming end in a value-change notification, while loading ends in a
 * selection change. Filling the list sets m_updating, which keeps selection changes the list
 * reports meanwhile from being passed on to the panel's listeners. The skin in use is barred from
 * editing and removal.
 */
#include "TQFramework/SkinEditor/AppSkinsPanel.h"

#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/SentBy.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/SkinEditor/AddEditAppSkinDlg.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/LRCPtrArray.h"
#include "TQFramework/Utilities/Storage/TextFormat.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

namespace {

// Initialize binds these children from the panel. They are marked Required, yet the code below
// still checks the list and the buttons for null before it calls them.
constexpr ChildBinding kSkinsPanelChildren[] = {
    BindChild<LMultiColumnListBox>(L"multiColumnListBox", "TQ::LMultiColumnListBox", BindingNeed::Required),
    BindChild<LButton>(L"buttonAddSkin", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonEditSkin", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonRemoveSkin", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonLoadSelectedSkin", "TQ::LButton", BindingNeed::Required),
};
constexpr BindingTable kSkinsPanelBindings("TQ::LAppSkinsPanel", kSkinsPanelChildren);

using SkinCells = LRCPtrArray<LTaggableObject>;

constexpr const wchar_t* kSkinsValueChange = L"NID_VALUE_CHANGE";
// Used in both directions: the panel listens for this name on its list and sends the same name to
// its own listeners.
constexpr const wchar_t* kSkinsSelectionChange = L"NID_SELECTION_CHANGE";

// ".hd.dark" for the suffixes hd and dark; empty without suffixes.
WString SuffixText(const AppSkinName& name) {
    std::wstring text;
    for (uint32_t i = 0; i < name.suffixes.GetCount(); ++i) {
        text += L'.';
        text += name.suffixes.GetAt(i)->View();
    }
    return WString(text);
}

} // namespace

const BindingTable& LAppSkinsPanel::GetBindingTable() {
    return kSkinsPanelBindings;
}

LAppSkinsPanel::LAppSkinsPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LAppSkinsPanel::~LAppSkinsPanel() = default;

// The handler map has to exist before the first RegisterHandler call. An exception while binding
// is logged and becomes E_FAIL, and m_updating is cleared on that path too, since a flag left set
// would silence OnSelectionChanged for good.
HRESULT LAppSkinsPanel::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(result))
        return result;
    MakeHandlerMap();
    m_updating = true;
    try {
        m_list = kSkinsPanelBindings.Bind<LMultiColumnListBox>(*this, kList);
        m_addButton = kSkinsPanelBindings.Bind<LButton>(*this, kAddButton);
        m_editButton = kSkinsPanelBindings.Bind<LButton>(*this, kEditButton);
        m_removeButton = kSkinsPanelBindings.Bind<LButton>(*this, kRemoveButton);
        m_loadButton = kSkinsPanelBindings.Bind<LButton>(*this, kLoadButton);
        if (m_list) {
            m_list->SetColumnHeaderText(kNameColumn, WString(L"Skin Name"));
            m_list->SetColumnHeaderText(kSuffixColumn, WString(L"Skin Suffixes"));
        }
        for (LButton* button :
             {m_addButton.Get(), m_editButton.Get(), m_removeButton.Get(), m_loadButton.Get()})
            if (button)
                RegisterHandler(&LAppSkinsPanel::OnButtonClicked, button, L"NID_LEFT_CLICK");
        if (m_list)
            RegisterHandler(&LAppSkinsPanel::OnSelectionChanged, m_list.Get(), kSkinsSelectionChange);
    } catch (const std::exception& error) {
        DebugLog(std::string("The skins panel could not bind its children: ") + error.what());
        m_updating = false;
        return E_FAIL;
    }
    m_updating = false;
    return S_OK;
}

// Without an application the result is -1, which matches no row: no skin is then flagged or
// selected as the one in use, and RemoveSkin shifts no index.
int32_t LAppSkinsPanel::CurrentSkinIndex() {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetCurrentSkinIndex() : -1;
}

// Rebuilds the rows from nothing, so a selection made before the call is lost and goes back to the
// skin in use. AddOrEdit calls this with the descriptor already held, to refresh the rows after a
// change. A null descriptor leaves the list empty and the buttons disabled.
void LAppSkinsPanel::SetApplicationDescriptor(const RCPtr<LApplicationDescriptor>& descriptor) {
    AssertUIThread();
    m_updating = true;
    m_descriptor = descriptor;
    if (m_list) {
        m_list->RemoveAllItems();
        const int32_t current = CurrentSkinIndex();
        const uint32_t count = m_descriptor ? m_descriptor->GetSkins().GetCount() : 0;
        for (uint32_t i = 0; i < count; ++i) {
            const RCPtr<LAppSkin>& skin = *m_descriptor->GetSkins().GetAt(i);
            // The name cell holds the skin object itself, which GetSelectedSkin later reads back
            // from the row; the suffix cell holds only text. A null skin still gets a row, so that
            // later rows keep the index of their skin.
            const RCPtr<SkinCells> cells = SkinCells::Create(2);
            *cells->GetAt(kNameColumn) = RCPtr<LTaggableObject>(skin.Get());
            *cells->GetAt(kSuffixColumn) =
                RCPtr<LTaggableObject>(LWrapperStringable<WString>::CreateItemData(
                                           skin ? SuffixText(skin->GetSkinName()) : WString())
                                           .Get());
            m_list->InsertRow(m_list->GetRowCount(), cells);
            m_list->SetRowFlag(i, static_cast<int32_t>(i) == current ? 1 : 0);
        }
        // The rows were all new: only the skin in use is selected (none
        // when the index is past the skins).
        if (current >= 0 && static_cast<uint32_t>(current) < count)
            m_list->SetSelection(current, -1, true);
    }
    UpdateButtons();
    m_updating = false;
}

RCPtr<LAppSkin> LAppSkinsPanel::GetSelectedSkin() const {
    const int32_t row = GetSelectedSkinIndex();
    // GetSelectedSkinIndex gives -1 when there is no list, so this test also covers the use of
    // m_list below.
    if (row < 0)
        return nullptr;
    return ToAppSkin(m_list->GetItem(kNameColumn, static_cast<uint32_t>(row)).data);
}

int32_t LAppSkinsPanel::GetSelectedSkinIndex() const {
    return m_list ? m_list->GetSelectedRow() : -1;
}

const AppSkinName& LAppSkinsPanel::GetSelectedSkinName() const {
    // Static because the function returns a reference, which must outlive the call when nothing is
    // selected. In the other case the name belongs to the skin, and the local handle is gone on
    // return, so a caller may use the reference only while something else holds the skin.
    static const AppSkinName kNoSkin;
    const RCPtr<LAppSkin> skin = GetSelectedSkin();
    return skin ? skin->GetSkinName() : kNoSkin;
}

// Removes the skin from the descriptor and its row from the list together, which keeps both
// indexes in step. E_FAIL, with nothing changed, when there is no descriptor, the index is out of
// range, the skin is the last one left or it is the one in use.
HRESULT LAppSkinsPanel::RemoveSkin(uint32_t index) {
    AssertUIThread();
    if (!m_descriptor)
        return E_FAIL;
    LApplicationDescriptor::SkinList& skins = m_descriptor->GetSkins();
    const uint32_t count = skins.GetCount();
    const int32_t current = CurrentSkinIndex();
    if (index >= count || count <= 1 || static_cast<int32_t>(index) == current)
        return E_FAIL;
    RCPtr<LAppSkin> removed;
    skins.RemoveItem(index, removed);
    if (m_list) {
        m_list->RemoveRow(index);
        // Selects the row before the removed one: removing row 2 selects row 1, and removing row 0
        // selects the new row 0. At least one row remains, because the last skin is refused above.
        m_list->SetSelection(index == 0 ? 0 : static_cast<int32_t>(index) - 1, -1, true);
    }
    // Skins behind the removed one move down by one, so the index of the skin in use must follow
    // or it would name its neighbour. With skin 2 in use, removing skin 0 makes it 1, in the
    // factory and in the user's settings file; removing skin 3 leaves it at 2.
    if (static_cast<int32_t>(index) < current) {
        if (LControlFactory* factory = LControlFactory::GetCurrent())
            factory->SetCurrentSkinIndex(current - 1);
        if (LFrameworkApp* app = LFrameworkApp::GetCurrent()) {
            IIniFileManager* settings = app->GetSettingsManager();
            if (const IniFileHandle user = app->GetSettingsFile(1); settings && user)
                settings->SetInt(user, WString(L"CurrentSkinIndex"), current - 1);
        }
    }
    // Repeated here because the buttons depend on the current skin index, which may have changed
    // after the selection was set.
    UpdateButtons();
    SendValueChange(nullptr);
    return S_OK;
}

HRESULT LAppSkinsPanel::OnButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                                        const RCPtr<LNotification>&) {
    // Holds the panel for the whole click, since the actions below open dialogs or switch the skin
    // of running windows and the panel's last other reference could go meanwhile.
    const RCPtr<LControl> keep(this);
    if (IsSentBy(sender, m_loadButton.Get()))
        LoadSelected();
    else if (IsSentBy(sender, m_removeButton.Get()))
        AskAndRemoveSelected();
    else if (IsSentBy(sender, m_addButton.Get()))
        AddOrEdit(true);
    else if (IsSentBy(sender, m_editButton.Get()))
        AddOrEdit(false);
    return 1;
}

void LAppSkinsPanel::LoadSelected() {
    const int32_t selected = GetSelectedSkinIndex();
    if (selected < 0)
        return;
    // The switch comes before UpdateButtons, which reads the current skin index anew.
    LAppEditDlg::ApplySkinToRunningWindows(selected);
    for (uint32_t row = 0; row < m_list->GetRowCount(); ++row)
        m_list->SetRowFlag(row, static_cast<int32_t>(row) == selected ? 1 : 0);
    // The skin just loaded is the one in use now: it can no longer be
    // edited or removed.
    UpdateButtons();
    // No skin changed (which skin the program shows is the user's setting,
    // not the skins' files): the editor hears a selection, so that it
    // follows the skin in use, and has nothing new to export.
    SendNotification(kSkinsSelectionChange, nullptr);
}

// The removal needs a Yes in the message box; without an application there is nobody to ask, so
// nothing is removed. RemoveSkin checks the index again itself.
void LAppSkinsPanel::AskAndRemoveSelected() {
    const int32_t selected = GetSelectedSkinIndex();
    const RCPtr<LAppSkin> skin = GetSelectedSkin();
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (selected < 0 || !skin || app == nullptr)
        return;
    constexpr const wchar_t* kFormat = L"Are you sure you want to remove Skin: %s";
    const WString text = FormatTableText(WString(kFormat), {FormatArg::Text(skin->GetFullName())},
                                         WString(kFormat), "TQ::LAppSkinsPanel");
    if (app->ShowMessageBox(text, WString(L"Remove Skin"), Platform::MessageBoxes::kYesNo) ==
        Platform::MessageBoxes::kAnswerYes)
        RemoveSkin(static_cast<uint32_t>(selected));
}

void LAppSkinsPanel::AddOrEdit(bool add) {
    if (!m_descriptor)
        return;
    const int32_t selected = GetSelectedSkinIndex();
    // Add copies the selected skin: without one there is nothing to copy.
    if (selected < 0)
        return;
    const RCPtr<LAddEditAppSkinDlg> dialog =
        LAppEditDlg::CreateEditorControl<LAddEditAppSkinDlg>(L"dialogAddEditSkin");
    if (!dialog)
        return;
    Array<AppSkinName> names;
    // A null skin adds an empty name instead of being left out, so that the selected index passed
    // to SetSkins still points at the right entry. Add passes -1 in its place.
    for (const RCPtr<LAppSkin>& skin : m_descriptor->GetSkins())
        names.Add(skin ? skin->GetSkinName() : AppSkinName());
    dialog->SetSkins(names, add ? -1 : selected);
    if (dialog->ShowModal() != LDialog::kResultOK)
        return;
    AppSkinName newName;
    if (FAILED(dialog->GetAppSkinName(newName)))
        return;
    const RCPtr<LAppSkin> source = *m_descriptor->GetSkins().GetAt(static_cast<uint32_t>(selected));
    if (!source)
        return;
    RCPtr<LAppSkin> changed = source;
    // The keys of the open control edit dialogs of the renamed skin's
    // top-level controls, which the new name changes.
    const WString oldFullName = source->GetFullName();
    std::vector<std::pair<WString, RCPtr<LControlDescriptor>>> renamed;
    if (add) {
        // A copy to the last control: an edit of the new skin's looks must
        // not reach the skin it was copied from (nor the running windows
        // showing that one), nor the entries the export writes for it.
        changed = LAppSkin::CopyAs(*source, newName);
        // The copy goes to the end, so existing indexes, including that of the skin in use, stay
        // valid: with three skins the new one gets index 3.
        m_descriptor->GetSkins().Add(changed);
    } else {
        // Must run before SetName: each key is made while the skin still has its old name, and is
        // paired with its control so that FollowDescriptor can be given the old key afterwards.
        for (const RCPtr<LControlDescriptor>& control : source->GetControls())
            if (control)
                renamed.emplace_back(LControlEditDlg::MakeDescriptorKey(control), control);
        // Renames the skin object in place, so its position in the descriptor and every other
        // holder of the object stay as they are.
        changed->SetName(newName);
    }
    SetApplicationDescriptor(m_descriptor);
    SendValueChange(changed);
    // An edit that leaves the full name as it was has changed no keys, so the open control edit
    // dialogs have nothing to follow.
    if (!add && !(oldFullName == changed->GetFullName())) {
        LControlEditDlg::FollowAppSkinRename(oldFullName, changed->GetFullName());
        for (const auto& [key, control] : renamed)
            LControlEditDlg::FollowDescriptor(key, control);
    }
}

HRESULT LAppSkinsPanel::OnSelectionChanged(const RCPtr<LNotificationDistributor>&,
                                           const RCPtr<LNotification>& notification) {
    // The list's own parameter is passed on unchanged. Nothing is sent when no row is selected or
    // while the panel fills the list, but the buttons are brought up to date in those cases too.
    if (GetSelectedSkinIndex() >= 0 && !m_updating)
        SendNotification(kSkinsSelectionChange, notification ? notification->GetParam() : nullptr);
    UpdateButtons();
    return 0;
}

// Without a selection all three buttons are disabled. The skin in use can be loaded again but not
// edited or removed: with skin 1 in use, selecting row 1 enables only the load button, and
// selecting row 0 enables all three. A row named kEditorSkinName enables none of them.
void LAppSkinsPanel::UpdateButtons() {
    const int32_t selected = GetSelectedSkinIndex();
    bool editable = false;
    bool loadable = false;
    if (selected >= 0) {
        const WString name = m_list->GetCellText(kNameColumn, static_cast<uint32_t>(selected));
        const bool editorSkin = !name.IsEmpty() && name == WString(SkinUtils::kEditorSkinName);
        editable = !editorSkin && selected != CurrentSkinIndex();
        loadable = !editorSkin;
    }
    if (m_editButton)
        m_editButton->SetEnabled(editable);
    if (m_removeButton)
        m_removeButton->SetEnabled(editable);
    if (m_loadButton)
        m_loadButton->SetEnabled(loadable);
}

// The parameter is the skin that was added or renamed, and null after a removal, so listeners must
// accept null.
void LAppSkinsPanel::SendValueChange(const RCPtr<LAppSkin>& skin) {
    SendNotification(kSkinsValueChange, RCPtr<LRefCountedObject>(skin.Get()));
}

} // namespace TQ
