#include "Panel/UI/PresetEditorCommon/EscapeClosingDialog.h"

#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/System/KeyCode.h"

using namespace TQ;

LEscapeClosingDialog::LEscapeClosingDialog(const RCPtr<LControl>& parent, const WString& name)
    : LDialog(parent, name) {}

LEscapeClosingDialog::~LEscapeClosingDialog() = default;

void LEscapeClosingDialog::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                               const RCPtr<LNotification>& notification) {
    if (!DispatchAtLevel(m_escapeHandlers, sender, notification))
        LDialog::ReceiveNotification(sender, notification);
}

HRESULT LEscapeClosingDialog::UnregisterNotification(LNotificationDistributor* distributor,
                                                     NotificationID id) {
    EraseAtLevel(m_escapeHandlers, distributor, id);
    return LDialog::UnregisterNotification(distributor, id);
}

HRESULT LEscapeClosingDialog::Initialize() {
    const HRESULT result = LDialog::Initialize();
    m_escapeHandlers = RCPtr<EscapeHandlerMap>(new EscapeHandlerMap(this));
    return result;
}

HRESULT LEscapeClosingDialog::RegisterWindowNotifications() {
    const HRESULT result = LDialog::RegisterWindowNotifications();
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (!window || !m_escapeHandlers)
        return result;
    static const KeyCode escape = KeyCode::FromString(WString(kEscapeKey));
    // A key the skin bound already keeps its binding.
    window->GetHotKeyManager().GetBindings().AddBinding(escape, kEscapeNotification);
    m_escapeHandlers->Register(&LEscapeClosingDialog::OnEscape, window.Get(), kEscapeNotification);
    return result;
}

HRESULT LEscapeClosingDialog::OnRemovingFromWindow() {
    if (const RCPtr<LRootWindow>& window = GetRootWindow(); window && m_escapeHandlers)
        m_escapeHandlers->Unregister(window.Get(), InternNotificationID(kEscapeNotification));
    return LDialog::OnRemovingFromWindow();
}

HRESULT LEscapeClosingDialog::OnEscape(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    Close(kResultCancel);
    return S_FALSE;
}
