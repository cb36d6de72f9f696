// Routes each (source distributor, notification id) pair to a member function
// of its owner T, a LNotificationClient that holds the handler object and
// switches it on once its set-up is done. CAutoNotificationDisabler suspends
// one route for a scope. Used on the thread that distributes to the owner.
#pragma once

#include "TQFramework/Notification/NotificationClient.h"
#include "TQFramework/Notification/NotificationDistributor.h"
#include "TQFramework/Notification/NotificationLog.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/RCPtr.h"

#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <utility>

namespace TQ {

// The owner keeps `handlers` and `handlersEnabled` and forwards its receiver
// operations: ReceiveNotification calls handlers->Dispatch(sender, n) when
// handlersEnabled is set; UnregisterNotification returns
// handlers->Unregister(distributor, id). A route without a source (any
// sender) serves the notifications handed to the owner directly, with a null
// sender; a distributor's notifications never reach it.
template <class T>
class LNotificationHandler : public virtual LRefCountedObject {
public:
    // What a handler answers is passed back by the three-argument Dispatch;
    // the owner decides what it means (controls: non-zero consumes).
    using Method = HRESULT (T::*)(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);

    explicit LNotificationHandler(T* owner) : m_owner(owner) {}

    // Registers the owner for text at source and routes (source, id) to
    // method. S_OK; E_INVALIDARG for a null source or method; E_FAIL when the
    // registration failed. A pair that already has a method keeps it.
    HRESULT Register(Method method, LNotificationDistributor* source, const wchar_t* text,
                     uint32_t flags = 0);
    // Routes (no source, id of text) to method, for notifications handed to
    // the owner without a distributor; registers nothing anywhere. S_OK;
    // E_INVALIDARG for a null method; E_FAIL when text has no id. A pair that
    // already has a method keeps it.
    HRESULT RegisterAnySender(Method method, const wchar_t* text);
    // Routes (key, id of text) to method without registering the owner
    // anywhere: for notifications the owner is handed some other way, found
    // with DispatchRoute. key is an address the owner picks (null is the
    // any-sender route). Results as RegisterAnySender's.
    HRESULT Route(Method method, const void* key, const wchar_t* text);

    // Calls the owner's method for (sender, id of notification); false when
    // the pair has none. A null sender finds only the any-sender routes.
    bool Dispatch(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    // The same, with the method's answer in result (left untouched when no
    // method was found).
    bool Dispatch(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification,
                  HRESULT& result);

    // Calls the owner's method routed for (key, id of notification), handing
    // it sender; false when the pair has none (result left untouched).
    bool DispatchRoute(const void* key, const RCPtr<LNotificationDistributor>& sender,
                       const RCPtr<LNotification>& notification, HRESULT& result);

    // Forgets the route for (distributor, id), then unregisters the owner there.
    HRESULT Unregister(LNotificationDistributor* distributor, NotificationID id);

    // The method routed for (source, id); false when there is none.
    bool Find(const LNotificationDistributor* source, NotificationID id, Method& method) const;
    // Forgets the route for (source, id); false when there was none.
    bool Erase(const LNotificationDistributor* source, NotificationID id);
    int32_t GetCount() const;
    T* GetOwner() const { return m_owner; }

private:
    // Ordered by source address, then by id address.
    using Key = std::pair<uintptr_t, uintptr_t>;
    static Key MakeKey(const void* source, NotificationID id) {
        return {reinterpret_cast<uintptr_t>(source), reinterpret_cast<uintptr_t>(id)};
    }
    bool FindKey(const void* key, NotificationID id, Method& method) const;

    T* const m_owner;          // the owner holds this object, not the other way round
    mutable std::mutex m_lock; // guards m_map
    std::map<Key, Method> m_map;
};

// Takes one route of a handler object and the owner's registration behind it
// away for the life of the scope, and puts both back, flags included, when
// the scope ends. Throws FailedResultException when either step fails.
template <class T>
class CAutoNotificationDisabler {
public:
    CAutoNotificationDisabler(const RCPtr<LNotificationHandler<T>>& handlers,
                              LNotificationDistributor* source, const wchar_t* text);
    // Throws only when no other exception is on its way: then the failure is logged.
    ~CAutoNotificationDisabler() noexcept(false);

    CAutoNotificationDisabler(const CAutoNotificationDisabler&) = delete;
    CAutoNotificationDisabler& operator=(const CAutoNotificationDisabler&) = delete;

private:
    using Method = typename LNotificationHandler<T>::Method;

    RCPtr<LNotificationHandler<T>> m_handlers;
    RCPtr<LNotificationDistributor> m_source;
    NotificationID m_id = nullptr;
    Method m_method = nullptr;
    uint32_t m_flags = 0;
    int m_uncaughtOnEntry = 0;
};

// ---------------------------------------------------------------------------

template <class T>
HRESULT LNotificationHandler<T>::Register(Method method, LNotificationDistributor* source,
                                          const wchar_t* text, uint32_t flags) {
    if (source == nullptr || method == nullptr)
        return E_INVALIDARG;
    LNotificationClient* client = m_owner;
    const NotificationID id = client->RegisterNotification(source, text, flags);
    if (id == nullptr)
        return E_FAIL;
    std::lock_guard<std::mutex> hold(m_lock);
    m_map.emplace(MakeKey(source, id), method);
    return S_OK;
}

template <class T>
HRESULT LNotificationHandler<T>::RegisterAnySender(Method method, const wchar_t* text) {
    return Route(method, nullptr, text);
}

template <class T>
HRESULT LNotificationHandler<T>::Route(Method method, const void* key, const wchar_t* text) {
    if (method == nullptr)
        return E_INVALIDARG;
    const NotificationID id = InternNotificationID(text);
    if (id == nullptr)
        return E_FAIL;
    std::lock_guard<std::mutex> hold(m_lock);
    m_map.emplace(MakeKey(key, id), method);
    return S_OK;
}

template <class T>
bool LNotificationHandler<T>::Dispatch(const RCPtr<LNotificationDistributor>& sender,
                                       const RCPtr<LNotification>& notification) {
    HRESULT ignored = S_OK;
    return Dispatch(sender, notification, ignored);
}

template <class T>
bool LNotificationHandler<T>::Dispatch(const RCPtr<LNotificationDistributor>& sender,
                                       const RCPtr<LNotification>& notification, HRESULT& result) {
    if (!notification)
        return false;
    Method method = nullptr;
    if (!Find(sender.Get(), notification->GetID(), method))
        return false;
    result = (m_owner->*method)(sender, notification);
    return true;
}

template <class T>
bool LNotificationHandler<T>::DispatchRoute(const void* key, const RCPtr<LNotificationDistributor>& sender,
                                            const RCPtr<LNotification>& notification, HRESULT& result) {
    if (!notification)
        return false;
    Method method = nullptr;
    if (!FindKey(key, notification->GetID(), method))
        return false;
    result = (m_owner->*method)(sender, notification);
    return true;
}

template <class T>
HRESULT LNotificationHandler<T>::Unregister(LNotificationDistributor* distributor, NotificationID id) {
    Erase(distributor, InternNotificationID(id));
    LNotificationClient* client = m_owner;
    return client->LNotificationClient::UnregisterNotification(distributor, id);
}

template <class T>
bool LNotificationHandler<T>::Find(const LNotificationDistributor* source, NotificationID id,
                                   Method& method) const {
    return FindKey(source, id, method);
}

template <class T>
bool LNotificationHandler<T>::FindKey(const void* key, NotificationID id, Method& method) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const auto found = m_map.find(MakeKey(key, id));
    if (found == m_map.end())
        return false;
    method = found->second;
    return true;
}

template <class T>
bool LNotificationHandler<T>::Erase(const LNotificationDistributor* source, NotificationID id) {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_map.erase(MakeKey(source, id)) != 0;
}

template <class T>
int32_t LNotificationHandler<T>::GetCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int32_t>(m_map.size());
}

template <class T>
CAutoNotificationDisabler<T>::CAutoNotificationDisabler(const RCPtr<LNotificationHandler<T>>& handlers,
                                                        LNotificationDistributor* source, const wchar_t* text)
    : m_handlers(handlers), m_source(source), m_id(InternNotificationID(text)),
      m_uncaughtOnEntry(std::uncaught_exceptions()) {
    if (!m_handlers)
        TQ_THROW_FAILED_RESULT(E_INVALIDARG);
    if (!m_handlers->Find(source, m_id, m_method))
        TQ_THROW_FAILED_RESULT(E_FAIL);
    LNotificationClient* owner = m_handlers->GetOwner();
    const HRESULT flagsResult = source->GetRegistrationFlags(owner, m_id, m_flags);
    if (FAILED(flagsResult))
        TQ_THROW_FAILED_RESULT(flagsResult);
    const HRESULT result = owner->LNotificationClient::UnregisterNotification(source, m_id);
    if (!m_handlers->Erase(source, m_id))
        TQ_THROW_FAILED_RESULT(E_FAIL);
    if (FAILED(result))
        TQ_THROW_FAILED_RESULT(result);
}

template <class T>
CAutoNotificationDisabler<T>::~CAutoNotificationDisabler() noexcept(false) {
    const HRESULT result = m_handlers->Register(m_method, m_source.Get(), m_id, m_flags);
    if (SUCCEEDED(result))
        return;
    if (std::uncaught_exceptions() > m_uncaughtOnEntry) {
        LogNotificationFault("TQ::CAutoNotificationDisabler::~CAutoNotificationDisabler",
                             FormatFailedResult(result).c_str());
        return;
    }
    TQ_THROW_FAILED_RESULT(result);
}

} // namespace TQ
