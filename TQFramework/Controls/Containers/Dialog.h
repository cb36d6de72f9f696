// The framework's dialog ("Framework.Dialog"): the root control of a modal
// dialog window. A scroll view that knows the standard buttons among its
// children ("buttonOK", "buttonCancel", ...), closes itself with their result
// codes, lets listeners veto the closing ("NID_DIALOG_CLOSING" with an
// LCancelArgs), and is shown through the application, whose modal loop
// answers the result code. The window's close box closes it with 2, and so
// does Escape in a dialog that asks for that. Enter runs the default button
// (the standard "buttonOK", or the one a dialog names) unless the focused
// control takes the key itself. Held by whoever shows it; user-interface
// thread only.
#pragma once

#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

#include <span>

namespace TQ {

// The parameter of "NID_DIALOG_CLOSING": a receiver that sets cancel keeps
// the dialog open. User-interface thread.
class LCancelArgs : public virtual LRefCountedObject {
public:
    bool cancel = false;
};

class LDialog : public WithHandlerMap<LDialog, LScrollView>, public IModalDialog {
public:
    // The result codes of the standard buttons.
    static constexpr int32_t kResultOK = 1;
    static constexpr int32_t kResultCancel = 2;
    static constexpr int32_t kResultAbort = 3;
    static constexpr int32_t kResultRetry = 4;
    static constexpr int32_t kResultIgnore = 5;
    static constexpr int32_t kResultYes = 6;
    static constexpr int32_t kResultNo = 7;

    // A standard button: its child name, the code it closes with, and
    // whether it must take the focus first (a focused control that refuses
    // to let go keeps the dialog open).
    struct StandardButton {
        const wchar_t* name;
        int32_t result;
        bool takesFocusFirst;
    };
    static std::span<const StandardButton> GetStandardButtons();

    // What Escape is bound to in the window of a dialog that it closes.
    static constexpr const wchar_t* kEscapeNotification = L"NID_DIALOG_ESCAPE_REQ";
    static constexpr const wchar_t* kEscapeKey = L"VKEY_ESCAPE";
    // What Enter is bound to in the window of a dialog with a default button.
    static constexpr const wchar_t* kEnterNotification = L"NID_DIALOG_ENTER_REQ";
    static constexpr const wchar_t* kEnterKey = L"VKEY_RETURN";
    // The default button of a dialog that names none.
    static constexpr const wchar_t* kDefaultButtonName = L"buttonOK";

    LDialog(const RCPtr<LControl>& parent, const WString& name);
    ~LDialog() override;

    // --- LControl ------------------------------------------------------------------
    // Routes the clicks of the standard buttons there are.
    HRESULT Initialize() override;
    // Installed in a window, a dialog that Escape closes binds the key there
    // to kEscapeNotification, and a dialog with a default button Enter to
    // kEnterNotification (unless the skin's "GHK" entries bound them
    // already), and listens for them.
    HRESULT RegisterWindowNotifications() override;
    // A dialog that opens on its default button gives it the focus when
    // nothing inside holds the focus yet; else the scroll view's.
    HRESULT SetFocus(bool forward) override;
    // Leaving its window: stops listening there.
    HRESULT OnRemovingFromWindow() override;

    // --- Dialog ---------------------------------------------------------------------
    // Shows the dialog through the application's ShowDialog (as a modal
    // child of the active window) and answers the code it closed with, or
    // the application's failure (E_FAIL without an application).
    virtual int32_t ShowModal();
    // Called at the end of a Close that went through.
    virtual HRESULT OnClosed();
    // Stores result and asks the listeners ("NID_DIALOG_CLOSING"); false when
    // one cancelled. Else the window's modal loop ends with result,
    // "NID_DIALOG_CLOSED" goes out, OnClosed runs: true. The close box comes
    // here too.
    bool Close(int32_t result) override;
    // The control's own Close (out of its parent and window) stays.
    using LScrollView::Close;
    // The code of the last Close.
    int32_t GetResult() const { return m_result; }
    // The child Enter runs; null when the dialog has none.
    RCPtr<LControl> GetDefaultButton() const;

protected:
    // A standard button's "NID_LEFT_CLICK". 1: the notice ends here.
    HRESULT OnStandardButtonClick(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);
    // Escape closes the dialog with kResultCancel wherever the focus is in
    // it: the key is bound in the dialog's window, the last stop of a key no
    // control took, so a field that uses the key itself (an open drop-down
    // list) keeps it. Set before the dialog is installed in its window.
    void SetClosesOnEscape(bool closes) { m_closesOnEscape = closes; }
    // Names the default button (kDefaultButtonName unless set); opensOnIt:
    // the dialog opens with that button focused, so that the focus shows
    // what Enter does. Set before the dialog is installed in its window.
    void SetDefaultButton(const wchar_t* name, bool opensOnIt);

private:
    // Closes the dialog with kResultCancel. 1.
    HRESULT OnEscape(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    // Enter that no control took: the default button clicks, when it can. 1.
    HRESULT OnEnter(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    int32_t m_result = 0;
    bool m_closesOnEscape = false;
    const wchar_t* m_defaultButtonName = kDefaultButtonName;
    bool m_opensOnDefaultButton = false;
};

} // namespace TQ
