/*
 * Keeps one manager in a holder with its own lock, and the manager keeps the centres in a list
 * under a second lock. Lookups search that list and add a missing centre; pumping works on a copy
 * of it.
 */
#include "TQFramework/Notification/NotificationCenterManager.h"

#include <utility>

namespace TQ {

namespace {

struct Instance {
    std::mutex lock; // guards manager
    RCPtr<LNotificationCenterManager> manager;
};

// Never destroyed: the manager is let go at shut-down, not by static teardown.
Instance& GetInstanceHolder() {
    static Instance* instance = new Instance();
    return *instance;
}

} // namespace

RCPtr<LNotificationCenterManager> LNotificationCenterManager::GetInstance() {
    Instance& instance = GetInstanceHolder();
    std::lock_guard<std::mutex> hold(instance.lock);
    // Test and creation share one lock, so simultaneous first calls get the same manager.
    if (!instance.manager)
        instance.manager = new LNotificationCenterManager();
    return instance.manager;
}

void LNotificationCenterManager::ReleaseInstance() {
    RCPtr<LNotificationCenterManager> manager;
    {
        Instance& instance = GetInstanceHolder();
        std::lock_guard<std::mutex> hold(instance.lock);
        manager = std::move(instance.manager);
    }
    // Let go here, outside the lock: the centres shut down on the way.
}

bool LNotificationCenterManager::HasInstance() {
    Instance& instance = GetInstanceHolder();
    std::lock_guard<std::mutex> hold(instance.lock);
    return static_cast<bool>(instance.manager);
}

RCPtr<LNotificationCenter> LNotificationCenterManager::GetCenter(const StringT<wchar_t, char>& name) {
    if (name.GetLength() == 0)
        return nullptr;
    std::lock_guard<std::mutex> hold(m_lock);
    // The lock covers both search and insertion, so two threads asking for one new name cannot
    // create two centres. Comparing buffers first spares the text comparison when the strings
    // share one.
    for (const auto& center : m_centers) {
        const auto& own = center->GetName();
        if (own.GetString() == name.GetString() || own == name)
            return center;
    }
    m_centers.push_back(LNotificationCenter::Create(name));
    return m_centers.back();
}

bool LNotificationCenterManager::DispatchQueued(bool sendIdle) {
    std::vector<RCPtr<LNotificationCenter>> centers;
    {
        // Dispatching runs client code that may call GetCenter, which takes this non-recursive
        // lock. The copy lets the lock go first and keeps each centre alive through the pass.
        std::lock_guard<std::mutex> hold(m_lock);
        centers = m_centers;
    }
    bool remaining = false;
    for (auto it = centers.rbegin(); it != centers.rend(); ++it) {
        // A centre with entries left does not end the pass; the older ones still get their turn.
        if ((*it)->DispatchQueued(sendIdle))
            remaining = true;
    }
    return remaining;
}

int32_t LNotificationCenterManager::GetCenterCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int32_t>(m_centers.size());
}

RCPtr<LNotificationCenter> GetApplicationNotificationCenter() {
    // One string for every call: its buffer identifies the centre at once.
    static const StringT<wchar_t, char>* const name = new StringT<wchar_t, char>(L"application");
    return LNotificationCenterManager::GetInstance()->GetCenter(*name);
}

} // namespace TQ
