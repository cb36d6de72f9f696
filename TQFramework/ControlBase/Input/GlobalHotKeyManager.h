// The last stop of a key no control consumed: its bindings (a HotKeyMap) turn
// the key into the bound notification, posted with a key record through the
// receiver given at construction (the application's posting receiver, or a
// root window's). Owned by the application or a root window; user-interface
// thread.
#pragma once

#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/Notification/NotificationReceiver.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/System/KeyCode.h"

namespace TQ {

class LGlobalHotKeyManager : public virtual LRefCountedObject {
public:
    explicit LGlobalHotKeyManager(const RCPtr<LNotificationReceiver>& receiver);

    // S_OK when a binding matched and its notification was handed to the
    // receiver (an LKeyParam with the whole key and flag 1 as parameter);
    // S_FALSE when nothing is bound to the key.
    HRESULT HandleKey(const KeyCode& key);
    // The first key bound to name, or the empty key code; menus show it.
    KeyCode GetFirstBinding(const wchar_t* name) const;

    HotKeyMap& GetBindings() { return m_bindings; }
    // Where the bound notifications go (menu commands too).
    const RCPtr<LNotificationReceiver>& GetReceiver() const { return m_receiver; }
    const HotKeyMap& GetBindings() const { return m_bindings; }

private:
    HotKeyMap m_bindings;
    RCPtr<LNotificationReceiver> m_receiver;
};

} // namespace TQ
