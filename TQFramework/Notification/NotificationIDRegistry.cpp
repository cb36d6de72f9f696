#include "TQFramework/Notification/NotificationIDRegistry.h"

#include <deque>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace TQ {

namespace {

// Entries are only appended, never changed or removed, so the characters of
// each entry (and with them every id) stay where they are. Two indexes make
// interning and naming one hash lookup each.
struct Registry {
    std::mutex lock; // guards everything below
    std::deque<WString> names;
    std::unordered_map<NotificationID, const WString*> byID;
    std::unordered_map<std::wstring_view, NotificationID> byText;
};

// Never destroyed: ids must stay valid while static objects are torn down.
Registry& GetRegistry() {
    static Registry* registry = new Registry();
    return *registry;
}

} // namespace

NotificationID InternNotificationID(const wchar_t* text) {
    if (text == nullptr || text[0] == L'\0')
        return nullptr;
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    if (registry.byID.count(text) != 0)
        return text;
    const std::wstring_view view(text);
    const auto found = registry.byText.find(view);
    if (found != registry.byText.end())
        return found->second;
    const WString& entry = registry.names.emplace_back(text);
    const NotificationID id = entry.GetString();
    registry.byID.emplace(id, &entry);
    registry.byText.emplace(std::wstring_view(id, view.size()), id);
    return id;
}

StringT<wchar_t, char> GetNotificationName(NotificationID id) {
    if (id != nullptr) {
        Registry& registry = GetRegistry();
        std::lock_guard<std::mutex> hold(registry.lock);
        const auto found = registry.byID.find(id);
        if (found != registry.byID.end())
            return *found->second;
    }
    return WString::GetEmptyString();
}

int32_t GetNotificationIDCount() {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    return static_cast<int32_t>(registry.names.size());
}

} // namespace TQ
