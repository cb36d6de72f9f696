/*
 * Turns a key into at most one notification: the name found in the bindings becomes the
 * notification's id and the key travels along as its parameter.
 */
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationDistributor.h"

namespace TQ {

LGlobalHotKeyManager::LGlobalHotKeyManager(const RCPtr<LNotificationReceiver>& receiver)
    : m_receiver(receiver) {}

HRESULT LGlobalHotKeyManager::HandleKey(const KeyCode& key) {
    AssertUIThread();
    const WString name = m_bindings.FindNotification(key);
    if (name.IsEmpty())
        return S_FALSE;
    RCPtr<LKeyParam> record;
    LKeyParam::Create(record, key, 1);
    const RCPtr<LNotification> notification = LNotification::Create(name.GetString(), record);
    // Without a receiver nothing is delivered, but the key was bound and the result is still S_OK,
    // so it counts as handled.
    if (notification && m_receiver)
        m_receiver->ReceiveNotification(RCPtr<LNotificationDistributor>(), notification);
    return S_OK;
}

KeyCode LGlobalHotKeyManager::GetFirstBinding(const wchar_t* name) const {
    return m_bindings.GetFirstBinding(name);
}

} // namespace TQ
