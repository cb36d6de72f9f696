// Key bindings: notification id -> the key codes bound to it, in binding
// order. No key is bound to two notifications: the first binding of a key
// wins. Held by the application's and each root window's hot-key manager and
// by each control; user-interface thread only.
#pragma once

#include "TQFramework/Notification/NotificationIDRegistry.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/KeyCode.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <map>

namespace TQ {

class LStringTable;

class HotKeyMap {
public:
    // Binds every entry "<group>.<...>.<notification>" of the table whose text
    // is a shortcut (for instance "GHK.NID_EDIT_DELETE_REQ" = "VKEY_DELETE")
    // to the notification named after the key's last ".". Entries come in id
    // order, so of two entries for one key the one whose id sorts first keeps
    // it. S_OK; E_INVALIDARG for a null table.
    HRESULT LoadFromStringTable(const RCPtr<LStringTable>& table, const WString& group);
    // S_OK when bound; E_INVALIDARG when a matching key is bound already (to
    // this or any other name), or for an empty name.
    HRESULT AddBinding(const KeyCode& key, const wchar_t* name);
    // The name bound to a matching key, or an empty text.
    WString FindNotification(const KeyCode& key) const;
    // The keys bound to name, in binding order (empty for none).
    Array<KeyCode> GetBindings(const wchar_t* name) const;
    // The first key bound to name, or an empty key.
    KeyCode GetFirstBinding(const wchar_t* name) const;
    bool HasBindings(const wchar_t* name) const;
    bool IsEmpty() const { return m_bindings.empty(); }
    // Drops every binding.
    void Clear() { m_bindings.clear(); }

    // Whether a pressed key triggers a bound one. Only the code words count:
    // virtual keys and empty keys match exactly (press bit and modifiers
    // included); characters match ignoring Control and Shift.
    static bool Matches(const KeyCode& bound, const KeyCode& pressed);

private:
    std::map<NotificationID, Array<KeyCode>> m_bindings;
};

} // namespace TQ
