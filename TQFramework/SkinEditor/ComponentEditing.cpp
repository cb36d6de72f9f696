/*
 * These free functions keep no state of their own and work on the controls and names handed to
 * them. A rename runs as one chain: the menu put on a name box sends a command, the chain
 * recognises it by the activated item's command text, the dialog supplies a new name, and only
 * then does the caller's rename function run. A refusal along the way ends the chain before that
 * function is called, and the caller shows the name that comes back.
 */
#include "TQFramework/SkinEditor/ComponentEditing.h"

#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/RenameSkinDlg.h"
#include "TQFramework/System/DebugOutput.h"

#include <functional>
#include <string>

namespace TQ::ComponentEditing {

namespace {

constexpr double kToggleOnValue = 0.5;
constexpr const wchar_t* kRenameDialogName = L"dialogRenameSkin";

} // namespace

void ExpandSection(LControl* section, bool expand, int32_t axis) {
    if (section == nullptr)
        return;
    if (expand)
        section->StartExpand(axis);
    else
        section->StartCollapse(axis);
}

bool IsOn(const LButton* toggle) {
    return toggle != nullptr && toggle->GetValue() >= kToggleOnValue;
}

void ShowName(LComboBox& combo, const WString& name) {
    const RCPtr<LListBox>& list = combo.GetListBox();
    // The empty test stands before the read of character 0. A name such as "*12" skips the search
    // and gives -1, so it is shown as text even if the list held it.
    const int32_t index = list && !name.IsEmpty() && name.GetString()[0] != L'*'
                              ? LComboBox::FindFirstExactText(*list, name)
                              : -1;
    // The answer is compared with the index asked for, so a selection the combo box did not take
    // falls through to plain text.
    if (index >= 0 && combo.SetSelectedIndex(index) == index)
        return;
    combo.SetSelectedIndex(-1);
    combo.SetText(name);
}

void InstallRenameMenu(LComboBox& combo, const RCPtr<LNotificationReceiver>& target, const wchar_t* label) {
    const RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    menu->InsertItem(0, RCPtr<LMenuItemDescriptor>(new LMenuItemDescriptor(
                            WString(label), WString(kRenameCommand), true, false, false)));
    combo.SetContextMenu(menu);
    combo.SetNotificationTarget(target);
}

bool IsRenameChoice(const RCPtr<LNotification>& notification) {
    if (!notification)
        return false;
    // A cast of a null pointer gives null, so a missing parameter and one of another kind end the
    // same way.
    const auto* activation = dynamic_cast<const LMenuActivationParam*>(notification->GetParam().Get());
    if (activation == nullptr)
        return false;
    const RCPtr<LMenuItemDescriptor> item = activation->GetItem();
    return item && item->notificationId == WString(kRenameCommand);
}

bool AskForNewName(const WString& kind, const WString& currentName, const StringArray& namesInUse,
                   WString& newName) {
    LControlFactory* factory = LControlFactory::GetCurrent();
    if (factory == nullptr)
        return false;
    const RCPtr<LControl> made =
        factory->CreateNamedControl(WString(kRenameDialogName), nullptr, LAppEditDlg::GetEditorSkin());
    const RCPtr<LRenameSkinDlg> dialog(dynamic_cast<LRenameSkinDlg*>(made.Get()));
    if (!dialog)
        return false;
    dialog->SetContext(kind, currentName, namesInUse);
    const int32_t result = dialog->ShowModal();
    WString typed;
    // The name is read even after a cancel; it reaches newName only when the four tests below
    // pass.
    const bool free = SUCCEEDED(dialog->GetNewName(typed));
    if (result != 1 || !free || typed.IsEmpty() || typed.GetString()[0] == L'*')
        return false;
    newName = typed;
    return true;
}

bool RenameFromMenu(const RCPtr<LNotification>& notification, const WString& kind, const WString& currentName,
                    const StringArray& namesInUse, RenameFunction rename, const char* owner, WString& shown,
                    const std::function<bool(const WString& newName)>& confirm) {
    WString newName;
    // The order matters: the dialog opens only for a rename choice, and confirm runs only once a
    // usable name exists.
    if (!IsRenameChoice(notification) || !AskForNewName(kind, currentName, namesInUse, newName) ||
        (confirm && !confirm(newName)))
        return false;
    const HRESULT renamed = rename(currentName, newName);
    if (FAILED(renamed))
        DebugLog(std::string(owner) + ": \"" + currentName.ToStdString() + "\" was not renamed to \"" +
                 newName.ToStdString() + "\"");
    // A failed rename of "A" to "B" still returns true, with "A" in shown, so the box goes back to
    // the name in force.
    shown = SUCCEEDED(renamed) ? newName : currentName;
    return true;
}

} // namespace TQ::ComponentEditing
