// The skin editor's control edit dialog: one per edited control descriptor,
// kept in a process-wide registry of open dialogs. So far only the
// operations the other editor classes call are declared; until the dialog
// is built they answer that nothing opens (null, or E_NOTIMPL) and the
// registry stays empty. User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

namespace TQ {

class LControlEditDlg : public WithHandlerMap<LControlEditDlg, LDialog> {
public:
    LControlEditDlg(const RCPtr<LControl>& parent, const WString& name);
    ~LControlEditDlg() override;

    // --- Process-wide ----------------------------------------------------------------
    // Opens (or shows again) the dialog of descriptor, reached through path;
    // null while the dialog is not built.
    static RCPtr<LControlEditDlg> OpenForDescriptor(const RCPtr<LControlDescriptor>& descriptor,
                                                    const StringArray& path);
    // Opens (or shows again) the dialog of a running control; null while the
    // dialog is not built.
    static RCPtr<LControlEditDlg> OpenForControl(const RCPtr<LControl>& control);
    // The open dialog of control's descriptor; null when none is open.
    static RCPtr<LControlEditDlg> FindForControl(const RCPtr<LControl>& control);
    // Closes every open dialog; false while one refuses (unsaved changes).
    // forced: a dialog's unexported edits do not keep it open (they stay in
    // the running program). True over an empty registry.
    static bool CloseAllControlEditors(bool forced = false);
    // Whether a modal dialog runs over one of the open dialogs; that window
    // is then brought to the top.
    static bool IsModalDialogRunning();

    // --- The dialog ------------------------------------------------------------------
    // The dialog of a child of the edited control; null while the dialog is
    // not built.
    RCPtr<LControlEditDlg> OpenChildByName(const WString& childName);
};

} // namespace TQ
