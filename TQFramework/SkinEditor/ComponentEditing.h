// What the editors of shared skin objects (the visual part, non-client list
// and look panels) do alike: sections shown and hidden by the timed motions
// of their height, toggles read as on or off, and the rename of a named
// object through its name combo box's context menu and the rename dialog.
// Shared objects are never changed in place; renaming is the one change a
// named object takes, and a new name that is empty or begins with "*" (the
// skin model's generated names) is never applied. User-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <functional>

namespace TQ {

class LButton;
class LComboBox;
class LControl;
class LNotification;
class LNotificationReceiver;

namespace ComponentEditing {

// The axes of the motions.
inline constexpr int32_t kHorizontal = 0;
inline constexpr int32_t kVertical = 1;
// The command of the rename entry of the name combo boxes' menus.
inline constexpr const wchar_t* kRenameCommand = L"NID_RENAME_COMPONENT";

// Starts expanding (or collapsing) section along axis; nothing for null.
void ExpandSection(LControl* section, bool expand, int32_t axis = kVertical);
// A toggle is on at a value of 0.5 or more; a missing one is off.
bool IsOn(const LButton* toggle);

// Shows name in combo: the item of exactly that text chosen, else (a
// generated "*" name, or one the list lacks) no item chosen and the name as
// the combo box's text.
void ShowName(LComboBox& combo, const WString& name);

// Gives combo a context menu of one entry, label, whose command goes to
// target (the editor panel, which routes kRenameCommand from any sender).
// The combo box then holds a reference to target: the panel counts it as
// one it holds on itself, and lets go of it in its ReleaseReferences.
void InstallRenameMenu(LComboBox& combo, const RCPtr<LNotificationReceiver>& target, const wchar_t* label);
// Whether notification is the choice of a rename entry: its parameter a
// menu activation whose item's command is exactly kRenameCommand.
bool IsRenameChoice(const RCPtr<LNotification>& notification);
// Shows the editor skin's rename dialog for an object of kind named
// currentName among namesInUse, modally. True with the typed name in
// newName when the user confirmed a name that may be applied (not empty,
// not beginning with "*"); false (newName untouched) otherwise, also when
// there is no factory or no such dialog.
bool AskForNewName(const WString& kind, const WString& currentName, const StringArray& namesInUse,
                   WString& newName);
// The registry's rename of a kind of shared object (LVisualPartDescriptor::
// Rename, LNonClientList::Rename).
using RenameFunction = HRESULT (*)(const WString& oldName, const WString& newName);
// The whole rename a name box's menu asks for: when notification is that
// choice (IsRenameChoice) and the user confirms a usable name for currentName
// (AskForNewName), and confirm (when given) agrees to the new name, rename
// runs (a failure is logged for owner). True, with the name to show now (the
// new one, or the old after a failure) in shown; false when nothing was
// renamed or asked.
bool RenameFromMenu(const RCPtr<LNotification>& notification, const WString& kind, const WString& currentName,
                    const StringArray& namesInUse, RenameFunction rename, const char* owner, WString& shown,
                    const std::function<bool(const WString& newName)>& confirm = {});

} // namespace ComponentEditing

} // namespace TQ
