// A dialog of the program that the Escape key closes with kResultCancel (2),
// wherever the focus is inside it: the key is bound in the window that holds
// the dialog, the last stop of a key no control took, so a field that uses
// the key itself keeps it. The About box and the key-curve dialog derive
// from it. Owned like every control; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Controls/WithHandlerMap.h"

class LEscapeClosingDialog : public TQ::WithHandlerMap<LEscapeClosingDialog, TQ::LDialog> {
public:
    // What Escape is bound to in the dialog's window.
    static constexpr const wchar_t* kEscapeNotification = L"NID_DIALOG_ESCAPE_REQ";
    static constexpr const wchar_t* kEscapeKey = L"VKEY_ESCAPE";

    LEscapeClosingDialog(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~LEscapeClosingDialog() override;

    // --- LControl ------------------------------------------------------------------
    // The dialog's own, then the handler map of the Escape notice.
    HRESULT Initialize() override;
    // Installed in a window: Escape is bound there to kEscapeNotification
    // (unless the skin's "GHK" entries bound the key already) and the dialog
    // listens for it.
    HRESULT RegisterWindowNotifications() override;
    // Leaving its window: stops listening there.
    HRESULT OnRemovingFromWindow() override;

private:
    // Closes the dialog with kResultCancel. 1.
    HRESULT OnEscape(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                     const TQ::RCPtr<TQ::LNotification>& notification);
};
