#include "TQFramework/ControlBase/Input/HotKeyMap.h"

#include "TQFramework/System/StringTable.h"

namespace TQ {
namespace {

bool ContainsMatch(const Array<KeyCode>& keys, const KeyCode& key) {
    // From the last binding to the first.
    for (uint32_t i = keys.GetCount(); i-- > 0;) {
        if (HotKeyMap::Matches(*keys.GetAt(i), key))
            return true;
    }
    return false;
}

} // namespace

bool HotKeyMap::Matches(const KeyCode& bound, const KeyCode& pressed) {
    const uint32_t a = bound.code;
    const uint32_t b = pressed.code;
    const bool exact = ((a | b) & KeyCode::kVirtualKeyMask) != 0 || ((a | b) & KeyCode::kNoKey) != 0;
    if (exact)
        return a == b;
    const uint32_t ignored = KeyCode::kControl | KeyCode::kShift;
    return (a & ~ignored) == (b & ~ignored);
}

HRESULT HotKeyMap::LoadFromStringTable(const RCPtr<LStringTable>& table, const WString& group) {
    if (!table)
        return E_INVALIDARG;
    const WString prefix = group + WString(L".");
    // Only the group's entries: every control with a string table reads its
    // keys as it is made, and most tables hold none.
    StringPairArray entries;
    table->GetEntriesWithPrefix(prefix, entries);
    for (const auto& entry : entries) {
        const std::wstring_view id = entry.first.View();
        const WString name(id.substr(id.rfind(L'.') + 1));
        const KeyCode key = KeyCode::FromString(entry.second);
        if (!key.IsEmpty())
            AddBinding(key, name.GetString());
    }
    return S_OK;
}

HRESULT HotKeyMap::AddBinding(const KeyCode& key, const wchar_t* name) {
    for (const auto& [id, keys] : m_bindings) {
        if (ContainsMatch(keys, key))
            return E_INVALIDARG;
    }
    const NotificationID id = InternNotificationID(name);
    if (!id)
        return E_INVALIDARG;
    // A key already bound to this very name was refused above too, so a new
    // binding only ever appends.
    m_bindings[id].Add(key);
    return S_OK;
}

WString HotKeyMap::FindNotification(const KeyCode& key) const {
    for (const auto& [id, keys] : m_bindings) {
        if (ContainsMatch(keys, key))
            return GetNotificationName(id);
    }
    return WString();
}

Array<KeyCode> HotKeyMap::GetBindings(const wchar_t* name) const {
    const NotificationID id = name && *name ? InternNotificationID(name) : nullptr;
    const auto found = id ? m_bindings.find(id) : m_bindings.end();
    return found == m_bindings.end() ? Array<KeyCode>() : found->second;
}

KeyCode HotKeyMap::GetFirstBinding(const wchar_t* name) const {
    const Array<KeyCode> keys = GetBindings(name);
    return keys.GetCount() > 0 ? *keys.GetAt(0) : KeyCode::Empty();
}

bool HotKeyMap::HasBindings(const wchar_t* name) const {
    if (!name || !*name)
        return false;
    return m_bindings.count(InternNotificationID(name)) != 0;
}

} // namespace TQ
