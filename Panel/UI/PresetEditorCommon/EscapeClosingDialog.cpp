#include "Panel/UI/PresetEditorCommon/EscapeClosingDialog.h"

#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/System/KeyCode.h"

using namespace TQ;

LEscapeClosingDialog::LEscapeClosingDialog(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LEscapeClosingDialog::~LEscapeClosingDialog() = default;

HRESULT LEscapeClosingDialog::Initialize() {
    const HRESULT result = LDialog::Initialize();
    MakeHandlerMap();
    return result;
}

HRESULT LEscapeClosingDialog::RegisterWindowNotifications() {
    const HRESULT result = LDialog::RegisterWindowNotifications();
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (!window || !HasHandlerMap())
        return result;
    static const KeyCode escape = KeyCode::FromString(WString(kEscapeKey));
    // A key the skin bound already keeps its binding.
    window->GetHotKeyManager().GetBindings().AddBinding(escape, kEscapeNotification);
    RegisterHandler(&LEscapeClosingDialog::OnEscape, window.Get(), kEscapeNotification);
    return result;
}

HRESULT LEscapeClosingDialog::OnRemovingFromWindow() {
    if (const RCPtr<LRootWindow>& window = GetRootWindow(); window && HasHandlerMap())
        UnregisterHandler(window.Get(), kEscapeNotification);
    return LDialog::OnRemovingFromWindow();
}

HRESULT LEscapeClosingDialog::OnEscape(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    Close(kResultCancel);
    return S_FALSE;
}
