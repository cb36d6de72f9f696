// The framework's dialog ("Framework.Dialog"): the root control of a modal
// dialog window. A scroll view that knows the standard buttons among its
// children ("buttonOK", "buttonCancel", ...), closes itself with their result
// codes, lets listeners veto the closing ("NID_DIALOG_CLOSING" with an
// LCancelArgs), and is shown through the application, whose modal loop
// answers the result code. The window's close box closes it with 2. Held by
// whoever shows it; user-interface thread only.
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

    LDialog(const RCPtr<LControl>& parent, const WString& name);
    ~LDialog() override;

    // --- LControl ------------------------------------------------------------------
    // Routes the clicks of the standard buttons there are.
    HRESULT Initialize() override;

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

protected:
    // A standard button's "NID_LEFT_CLICK". 1: the notice ends here.
    HRESULT OnStandardButtonClick(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);

private:
    int32_t m_result = 0;
};

} // namespace TQ
