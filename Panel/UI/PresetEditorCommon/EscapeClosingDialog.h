// A dialog of the program that the Escape key closes with kResultCancel (2),
// wherever the focus is inside it, as LDialog does for a dialog that asks
// for it: the key is bound in the window that holds the dialog, the last
// stop of a key no control took, so a field that uses the key itself keeps
// it. The About box and the key-curve dialog derive from it. Owned like
// every control; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Controls/WithHandlerMap.h"

class LEscapeClosingDialog : public TQ::WithHandlerMap<LEscapeClosingDialog, TQ::LDialog> {
public:
    // What Escape is bound to in the dialog's window (LDialog's).
    static constexpr const wchar_t* kEscapeNotification = TQ::LDialog::kEscapeNotification;
    static constexpr const wchar_t* kEscapeKey = TQ::LDialog::kEscapeKey;

    // A dialog that Escape closes (LDialog::SetClosesOnEscape).
    LEscapeClosingDialog(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~LEscapeClosingDialog() override;

    // --- LControl ------------------------------------------------------------------
    // The dialog's own, then this level's handler map.
    HRESULT Initialize() override;
};
