/*
 * Lists an application skin's top-level controls by class and name and lets the user add, edit,
 * remove or open them. SetAppSkin fills the list from the skin, which holds the data, and the rows
 * follow the skin's control order. A button leads to AskAndRemoveSelected or AddOrEdit, which
 * change the skin, send the value change and then call SetAppSkin again to rebuild the rows. The
 * menu commands change nothing here but ask the enclosing LAppEditDlg to open a control's editor.
 * Initialize has to bind the list and buttons before a skin can be shown.
 */
#include "TQFramework/SkinEditor/AppChildrenPanel.h"

#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/SentBy.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/SkinEditor/AddEditControlDlg.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/RenameNeeds.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/LRCPtrArray.h"
#include "TQFramework/Utilities/Storage/TextFormat.h"

#include <exception>
#include <string>

namespace TQ {

namespace {

constexpr ChildBinding kChildrenPanelChildren[] = {
    BindChild<LMultiColumnListBox>(L"multiColumnListBox", "TQ::LMultiColumnListBox", BindingNeed::Required),
    BindChild<LButton>(L"buttonAddChild", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonEditChild", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonRemoveChild", "TQ::LButton", BindingNeed::Required),
};
constexpr BindingTable kChildrenPanelBindings("TQ::LAppChildrenPanel", kChildrenPanelChildren);

using ChildCells = LRCPtrArray<LTaggableObject>;

// Sent after the skin's control list or one of its descriptors was changed, so that listeners can
// take up the edit.
constexpr const wchar_t* kChildrenValueChange = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kGoToChildCommand = L"NID_MENU_GOTO_CHILD";
constexpr const wchar_t* kGoToControlCommand = L"NID_MENU_GOTO_CONTROL";

// A row takes its cells as LTaggableObject, so the text is wrapped; GetCellText gives it back when
// a row is acted on.
RCPtr<LTaggableObject> ChildCell(const WString& text) {
    return RCPtr<LTaggableObject>(LWrapperStringable<WString>::CreateItemData(text).Get());
}

} // namespace

const BindingTable& LAppChildrenPanel::GetBindingTable() {
    return kChildrenPanelBindings;
}

LAppChildrenPanel::LAppChildrenPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LAppChildrenPanel::~LAppChildrenPanel() = default;

HRESULT LAppChildrenPanel::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(result))
        return result;
    // A std::exception thrown during the set-up is logged and turned into E_FAIL rather than
    // passed to the caller.
    try {
        MakeHandlerMap();
        m_list = kChildrenPanelBindings.Bind<LMultiColumnListBox>(*this, kList);
        m_addButton = kChildrenPanelBindings.Bind<LButton>(*this, kAddButton);
        m_editButton = kChildrenPanelBindings.Bind<LButton>(*this, kEditButton);
        m_removeButton = kChildrenPanelBindings.Bind<LButton>(*this, kRemoveButton);
        if (m_list) {
            m_list->SetColumnHeaderText(kClassColumn, WString(L"Control Class"));
            m_list->SetColumnHeaderText(kNameColumn, WString(L"Control Name"));
        }
        for (LButton* button : {m_addButton.Get(), m_editButton.Get(), m_removeButton.Get()})
            if (button)
                RegisterHandler(&LAppChildrenPanel::OnButtonClicked, button, L"NID_LEFT_CLICK");
        if (m_list) {
            RegisterHandler(&LAppChildrenPanel::OnSelectionChanged, m_list.Get(), L"NID_SELECTION_CHANGE");
            RegisterHandler(&LAppChildrenPanel::OnItemRightClick, m_list.Get(), L"NID_ITEM_RIGHT_CLICK");
        }
        RCPtrArray<LMenuDescriptor> menus;
        CreateMenuFromStringTable(menus);
        // Which of several menus would be meant cannot be told: none then.
        if (menus.GetCount() == 1 && *menus.GetAt(0)) {
            SetContextMenu(*menus.GetAt(0));
            RouteMenuCommands(**menus.GetAt(0));
        }
    } catch (const std::exception& error) {
        DebugLog(std::string("The top-level controls panel could not be set up: ") + error.what());
        return E_FAIL;
    }
    return S_OK;
}

// Walks the menu tree and registers OnContextMenuCommand for the id of each leaf item. An item
// with a submenu is entered instead of registered, even if it has an id of its own; null items and
// leaves without an id are passed over.
void LAppChildrenPanel::RouteMenuCommands(const LMenuDescriptor& menu) {
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        const RCPtr<LMenuItemDescriptor> item = menu.GetItemAt(i);
        if (!item)
            continue;
        if (item->HasSubItems()) {
            RouteMenuCommands(*item);
            continue;
        }
        if (item->notificationId.IsEmpty())
            continue;
        // No sender is named, so the command is handled whichever object sends it. A failure is
        // thrown, which ends the walk through all levels at once.
        if (FAILED(RegisterHandlerAnySender(&LAppChildrenPanel::OnContextMenuCommand,
                                            item->notificationId.GetString())))
            TQ_THROW_FAILED_RESULT(E_FAIL);
    }
}

RCPtr<LControlDescriptor> LAppChildrenPanel::CreateChildDescriptor(const WString& className,
                                                                   const WString& controlName,
                                                                   const RCPtr<LAppSkin>& skin) {
    return RCPtr<LControlDescriptor>(new LControlDescriptor(className, controlName, skin.Get()));
}

// Takes over skin and rebuilds the rows from it. The panel also calls this with its own m_skin
// after a change, which serves as the refresh.
HRESULT LAppChildrenPanel::SetAppSkin(const RCPtr<LAppSkin>& skin) {
    AssertUIThread();
    if (!skin)
        return E_INVALIDARG;
    m_skin = skin;
    if (!m_list)
        return S_OK;
    m_list->RemoveAllItems();
    // A null descriptor still gets a row, with two empty cells. That keeps row numbers equal to
    // positions in the skin's control list, which AddOrEdit relies on when it selects a row by a
    // control's index.
    for (const RCPtr<LControlDescriptor>& control : m_skin->GetControls()) {
        const RCPtr<ChildCells> cells = ChildCells::Create(2);
        *cells->GetAt(kClassColumn) = ChildCell(control ? control->GetClassName() : WString());
        *cells->GetAt(kNameColumn) = ChildCell(control ? control->GetName() : WString());
        m_list->InsertRow(m_list->GetRowCount(), cells);
    }
    // Choosing the first row when none is chosen gives the Edit and Remove buttons something to
    // act on in a filled list.
    if (m_list->GetRowCount() > 0 && m_list->GetSelectedRow() < 0)
        m_list->SetSelection(0, -1, true);
    // Called here as well since an empty list chooses no row, and the buttons then have to be
    // disabled.
    UpdateButtons();
    return S_OK;
}

HRESULT LAppChildrenPanel::OnButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                                           const RCPtr<LNotification>&) {
    // Holds the panel for the length of the call, as the modal questions and dialogs below let
    // other code run that could release it.
    const RCPtr<LControl> keep(this);
    if (IsSentBy(sender, m_removeButton.Get()))
        AskAndRemoveSelected();
    else if (IsSentBy(sender, m_addButton.Get()))
        AddOrEdit(true);
    else if (IsSentBy(sender, m_editButton.Get()))
        AddOrEdit(false);
    return 1;
}

void LAppChildrenPanel::AskAndRemoveSelected() {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    const int32_t row = m_list ? m_list->GetSelectedRow() : -1;
    if (row < 0 || !m_skin || app == nullptr)
        return;
    const WString name = m_list->GetCellText(kNameColumn, static_cast<uint32_t>(row));
    constexpr const wchar_t* kCaption = L"Remove Control";
    // This first look-up serves the question only. A name that is not found leaves control null
    // and leads to the plain question.
    const int32_t found = m_skin->FindChildIndex(name);
    const RCPtr<LControlDescriptor> control =
        found >= 0 ? *m_skin->GetControls().GetAt(static_cast<uint32_t>(found)) : RCPtr<LControlDescriptor>();
    // A control the program opens by name: the question says what the next
    // start needs, in place of the plain one.
    if (const WString needs = control ? RenameNeeds::OfControlRemoval(*control, nullptr) : WString();
        !needs.IsEmpty()) {
        if (!RenameNeeds::Confirm(needs, kCaption))
            return;
    } else {
        constexpr const wchar_t* kFormat = L"Are you sure you want to remove Control: %s";
        const WString text = FormatTableText(WString(kFormat), {FormatArg::Text(name)}, WString(kFormat),
                                             "TQ::LAppChildrenPanel");
        if (app->ShowMessageBox(text, WString(kCaption), Platform::MessageBoxes::kYesNo) !=
            Platform::MessageBoxes::kAnswerYes)
            return;
    }
    // Looked up again because the skin's list may have changed while the question was open; the
    // earlier index could then remove another control. If the name is gone, nothing is removed or
    // sent.
    const int32_t index = m_skin->FindChildIndex(name);
    if (index < 0)
        return;
    RCPtr<LControlDescriptor> removed;
    m_skin->GetControls().RemoveItem(static_cast<uint32_t>(index), removed);
    SendValueChange();
    SetAppSkin(m_skin);
}

// Runs the same dialog for both tasks and writes to the skin only after it has closed with OK.
// Before that only copies of class, name and skin name are in play.
void LAppChildrenPanel::AddOrEdit(bool add) {
    if (!m_skin || !m_list)
        return;
    const RCPtr<LAddEditControlDlg> dialog =
        LAppEditDlg::CreateEditorControl<LAddEditControlDlg>(L"dialogAddEditChildControl");
    if (!dialog)
        return;
    WString oldClass, oldName, oldSkin;
    if (!add) {
        const int32_t row = m_list->GetSelectedRow();
        if (row < 0)
            return;
        oldClass = m_list->GetCellText(kClassColumn, static_cast<uint32_t>(row));
        oldName = m_list->GetCellText(kNameColumn, static_cast<uint32_t>(row));
    }
    // One pass gathers the names for the dialog, the edited control's own among them, and finds
    // the edited control's skin name, which the list has no column for.
    StringArray names;
    for (const RCPtr<LControlDescriptor>& control : m_skin->GetControls()) {
        names.Add(control ? control->GetName() : WString());
        if (!add && control && control->GetName() == oldName && control->GetClassName() == oldClass)
            oldSkin = control->GetSkinName();
    }
    if (!add) {
        dialog->SetClassAndName(oldClass, oldName);
        dialog->SetSkinName(oldSkin);
    }
    dialog->SetUsedNames(names);
    if (dialog->ShowModal() != LDialog::kResultOK)
        return;
    WString newClass, newName, newSkin;
    if (FAILED(dialog->GetClassAndName(newClass, newName)) || FAILED(dialog->GetSkinName(newSkin)))
        return;
    if (add || oldName.IsEmpty()) {
        const RCPtr<LControlDescriptor> added = CreateChildDescriptor(newClass, newName, m_skin);
        const RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
        // Puts a default layout in place unless the new descriptor already has an equal one.
        if (!added->GetLayout() || !added->GetLayout()->IsEqual(*layout))
            added->SetLayout(layout);
        added->SetSkinDescriptor(LControlEditStringPropertyPanel::MakeChildSkin(newClass, newName, newSkin));
        m_skin->GetControls().Add(added);
    } else {
        // OK on what the dialog was given changes nothing: the application
        // stays unedited.
        if (newClass == oldClass && newName == oldName && newSkin == oldSkin)
            return;
        // The search uses the old name since the descriptor has not been renamed yet.
        const int32_t index = m_skin->FindChildIndex(oldName);
        if (index >= 0) {
            // The control changes where it stands: the top-level list's order
            // is the skin's, and the list never lacks it while the
            // application editor applies the change to the running windows.
            const RCPtr<LControlDescriptor> edited =
                *m_skin->GetControls().GetAt(static_cast<uint32_t>(index));
            // Asked before the first write, so a refusal leaves the descriptor as it was.
            if (edited &&
                !RenameNeeds::Confirm(RenameNeeds::OfControlRename(*edited, nullptr, newName, newClass),
                                      RenameNeeds::CaptionOfControlRename(*edited, newName, newClass)))
                return;
            if (edited) {
                // The key has to be made before the class and name change, since FollowDescriptor
                // is given the old one to find an open editor by.
                const WString oldKey = LControlEditDlg::MakeDescriptorKey(edited);
                // The skin first: renaming the class moves the skin
                // descriptor, which another control may still share.
                if (const RCPtr<LSkinDescriptor> skin =
                        LControlEditStringPropertyPanel::EditedChildSkin(*edited, newClass, newName, newSkin);
                    skin != edited->GetSkinDescriptor())
                    edited->SetSkinDescriptor(skin);
                edited->SetClassName(newClass);
                edited->SetName(newName);
                edited->BindToAppSkin(m_skin.Get());
                SendValueChange();
                // An open editor of the control goes on with it.
                LControlEditDlg::FollowDescriptor(oldKey, edited);
                SetAppSkin(m_skin);
                // SetAppSkin emptied the list and with it the choice, so the edited control's row
                // is chosen again. The range test covers a list that the listeners of the value
                // change made shorter.
                if (m_list && static_cast<uint32_t>(index) < m_list->GetRowCount())
                    m_list->SetSelection(index, -1, true);
                return;
            }
        }
    }
    SendValueChange();
    SetAppSkin(m_skin);
}

HRESULT LAppChildrenPanel::OnSelectionChanged(const RCPtr<LNotificationDistributor>&,
                                              const RCPtr<LNotification>&) {
    UpdateButtons();
    return 0;
}

HRESULT LAppChildrenPanel::OnItemRightClick(const RCPtr<LNotificationDistributor>&,
                                            const RCPtr<LNotification>& notification) {
    const RCPtr<LControl> keep(this);
    // The pair's second number is the row that was clicked. Choosing it first makes the menu
    // commands, which act on the chosen row, meet the control under the pointer; a negative row
    // leaves the choice alone.
    if (auto* cell = notification ? dynamic_cast<LCellPair*>(notification->GetParam().Get()) : nullptr) {
        if (m_list && cell->second >= 0)
            m_list->SetSelection(cell->second, -1, true);
    }
    if (const RCPtr<LMenuDescriptor>& menu = GetContextMenu())
        ShowContextMenu(menu);
    return 1;
}

HRESULT LAppChildrenPanel::OnContextMenuCommand(const RCPtr<LNotificationDistributor>&,
                                                const RCPtr<LNotification>& notification) {
    const RCPtr<LControl> keep(this);
    WString command;
    if (auto* activation =
            notification ? dynamic_cast<LMenuActivationParam*>(notification->GetParam().Get()) : nullptr) {
        if (const RCPtr<LMenuItemDescriptor> item = activation->GetItem())
            command = item->notificationId;
    }
    // Both commands open the control's editor and differ only in the flag: NID_MENU_GOTO_CHILD
    // passes false, NID_MENU_GOTO_CONTROL passes true. Another command of the menu is answered
    // with 1 and does nothing.
    const bool descriptor = command == WString(kGoToChildCommand);
    if (!descriptor && command != WString(kGoToControlCommand))
        return 1;
    const int32_t row = m_list ? m_list->GetSelectedRow() : -1;
    const WString name = row >= 0 ? m_list->GetCellText(kNameColumn, static_cast<uint32_t>(row)) : WString();
    // Works only inside an application editor dialog; under another top-level control the cast
    // gives null and the command has no effect.
    if (auto* dialog = dynamic_cast<LAppEditDlg*>(GetTopLevelControl()))
        dialog->OpenControlEditor(name, !descriptor);
    return 1;
}

void LAppChildrenPanel::UpdateButtons() {
    // Edit and Remove need a chosen row; Add is left alone because it does not.
    const bool selected = m_list && m_list->GetSelectedRow() >= 0;
    if (m_editButton)
        m_editButton->SetEnabled(selected);
    if (m_removeButton)
        m_removeButton->SetEnabled(selected);
}

void LAppChildrenPanel::SendValueChange() {
    SendNotification(kChildrenValueChange);
}

} // namespace TQ
