/*
 * Brings the ways of closing a dialog together in Close: the click handler of the standard buttons
 * and the Escape handler both end there with a result code. Close first lets listeners veto
 * through an LCancelArgs, and only then ends the window's modal loop and announces the closing.
 * Enter does not close anything itself but simulates a click on the default button. Initialize has
 * to run before the dialog is installed in a window, because it makes the handler map without
 * which the window's keys are neither registered nor unregistered.
 */
#include "TQFramework/Controls/Containers/Dialog.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/System/KeyCode.h"

#include <iterator>

namespace TQ {

namespace {

// Both rows that close with kResultOK take the focus first, so a control that will not give it up
// can hold them back. The other rows close without asking for the focus.
constexpr LDialog::StandardButton kStandardButtons[] = {
    {L"buttonOK", LDialog::kResultOK, true},          {L"buttonClose", LDialog::kResultOK, true},
    {L"buttonCancel", LDialog::kResultCancel, false}, {L"buttonAbort", LDialog::kResultAbort, false},
    {L"buttonRetry", LDialog::kResultRetry, false},   {L"buttonIgnore", LDialog::kResultIgnore, false},
    {L"buttonYes", LDialog::kResultYes, false},       {L"buttonNo", LDialog::kResultNo, false},
};

} // namespace

std::span<const LDialog::StandardButton> LDialog::GetStandardButtons() {
    return kStandardButtons;
}

LDialog::LDialog(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LDialog::~LDialog() = default;

HRESULT LDialog::Initialize() {
    const HRESULT result = LScrollView::Initialize();
    MakeHandlerMap();
    // The test compares before it decrements, so the unsigned index runs from 7 down to 0 without
    // wrapping. Buttons that the dialog does not have are skipped.
    for (size_t i = std::size(kStandardButtons); i-- > 0;) {
        if (const RCPtr<LControl>& button = FindChildByName(WString(kStandardButtons[i].name)))
            RegisterHandler(&LDialog::OnStandardButtonClick, button.Get(), L"NID_LEFT_CLICK");
    }
    return result;
}

HRESULT LDialog::RegisterWindowNotifications() {
    const HRESULT result = LScrollView::RegisterWindowNotifications();
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (!window || !HasHandlerMap())
        return result;
    // The window's bindings are the last stop of a key no control took, so a
    // control that uses the key itself keeps it; a key the skin bound
    // already keeps its binding.
    if (m_closesOnEscape) {
        static const KeyCode escape = KeyCode::FromString(WString(kEscapeKey));
        window->GetHotKeyManager().GetBindings().AddBinding(escape, kEscapeNotification);
        RegisterHandler(&LDialog::OnEscape, window.Get(), kEscapeNotification);
    }
    // The default button is looked up by name each time, so it must already be among the children
    // when the dialog enters its window.
    if (GetDefaultButton()) {
        static const KeyCode enter = KeyCode::FromString(WString(kEnterKey));
        window->GetHotKeyManager().GetBindings().AddBinding(enter, kEnterNotification);
        RegisterHandler(&LDialog::OnEnter, window.Get(), kEnterNotification);
    }
    return result;
}

HRESULT LDialog::OnRemovingFromWindow() {
    // Repeats the conditions of RegisterWindowNotifications. The Escape flag and the default
    // button must be the same as they were there, or a handler stays registered or one is removed
    // that was not.
    if (const RCPtr<LRootWindow>& window = GetRootWindow(); window && HasHandlerMap()) {
        if (m_closesOnEscape)
            UnregisterHandler(window.Get(), kEscapeNotification);
        if (GetDefaultButton())
            UnregisterHandler(window.Get(), kEnterNotification);
    }
    return LScrollView::OnRemovingFromWindow();
}

HRESULT LDialog::SetFocus(bool forward) {
    // Only a forward entry from outside goes to the default button. A backward one, or a button
    // that is missing or not focusable, falls through to the scroll view's own choice.
    if (m_opensOnDefaultButton && forward && !HasOrContainsFocus()) {
        const RCPtr<LControl> button = GetDefaultButton();
        if (button && button->IsFocusable())
            return button->SetFocus(true);
    }
    return LScrollView::SetFocus(forward);
}

RCPtr<LControl> LDialog::GetDefaultButton() const {
    return FindChildByName(WString(m_defaultButtonName));
}

void LDialog::SetDefaultButton(const wchar_t* name, bool opensOnIt) {
    m_defaultButtonName = name;
    m_opensOnDefaultButton = opensOnIt;
}

HRESULT LDialog::OnEnter(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    const RCPtr<LControl> button = GetDefaultButton();
    // A button that cannot be used now (disabled, hidden) does nothing, as a
    // click on it would.
    if (auto* clickable = dynamic_cast<LButton*>(button.Get());
        clickable && clickable->IsShowing() && clickable->IsEnabled())
        clickable->SimulateClick();
    return S_FALSE;
}

HRESULT LDialog::OnEscape(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    Close(kResultCancel);
    return S_FALSE;
}

int32_t LDialog::ShowModal() {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (app == nullptr)
        return E_FAIL;
    return app->ShowDialog(RCPtr<LControl>(this), 1);
}

HRESULT LDialog::OnClosed() {
    return S_OK;
}

bool LDialog::Close(int32_t result) {
    AssertUIThread();
    // Listeners and the end of the modal loop may drop the last other reference; this one keeps
    // the dialog alive until OnClosed has run.
    const RCPtr<LControl> keep(this);
    // Stored before the listeners are asked, so after a veto GetResult already answers the refused
    // code.
    m_result = result;
    const RCPtr<LCancelArgs> closing(new LCancelArgs());
    SendNotification(L"NID_DIALOG_CLOSING", closing);
    // Read as soon as the notification returns, so a receiver has to set cancel while it handles
    // the notification.
    if (closing->cancel)
        return false;
    // A dialog that is in no window has no loop to end, but still sends the closed notification
    // and runs OnClosed.
    if (const RCPtr<LRootWindow> window = GetRootWindow())
        window->EndModal(result);
    SendNotification(L"NID_DIALOG_CLOSED");
    OnClosed();
    return true;
}

HRESULT LDialog::OnStandardButtonClick(const RCPtr<LNotificationDistributor>& sender,
                                       const RCPtr<LNotification>&) {
    const RCPtr<LControl> button(dynamic_cast<LControl*>(sender.Get()));
    if (!button)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    for (const StandardButton& standard : kStandardButtons) {
        // The name of the sender selects the row: "buttonYes" passes over six rows, matches the
        // seventh and closes with 6.
        if (button->GetName() != WString(standard.name))
            continue;
        // Only a failure code keeps the dialog open; S_FALSE from SetFocus is a success code and
        // lets the closing go on.
        if (standard.takesFocusFirst && FAILED(button->SetFocus(true)))
            return S_FALSE;
        Close(standard.result);
        return S_FALSE;
    }
    return S_FALSE;
}

} // namespace TQ
