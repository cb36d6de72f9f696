// Gives a control class a notification handler map of its own: one level of
// the class chain's dispatch, written once for every panel and view.
//
//   class LMyPanel : public TQ::WithHandlerMap<LMyPanel, TQ::LPanel> {
//       HRESULT Initialize() override {
//           const HRESULT result = WithHandlerMap::Initialize(); // the base's
//           MakeHandlerMap();
//           RegisterHandler(&LMyPanel::OnChange, child.Get(), L"NID_VALUE_CHANGE");
//           return result;
//       }
//   };
//
// RegisterChildHandler routes a notification every child sends with one
// entry of the map instead of a registration at each child;
// RegisterParentKeyHandler routes the keys the parent offers its children
// without a registration at the parent.
//
// ReceiveNotification looks (sender, notification id) up in this level's map
// once the control is created; a handler that answers non-zero ends the
// dispatch there, one that answers 0 (or no handler) passes the notification
// on to Base's handling. UnregisterNotification erases the route at this
// level, then Base's erases it at the levels below (down to LControl's own).
// A class derived from LMyPanel that needs handlers of its own derives from
// WithHandlerMap<LMyDerivedPanel, LMyPanel>: each level keeps its map. The
// map is made by MakeHandlerMap (normally in Initialize); until then nothing
// registers at this level. Owned with the control; user-interface thread.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Notification/NotificationHandler.h"
#include "TQFramework/ObjectBase/RCPtr.h"

#include <cstdint>
#include <exception>
#include <initializer_list>

namespace TQ {

template <class Derived, class Base>
class WithHandlerMap : public Base {
public:
    using ClassHandlerMap = LNotificationHandler<Derived>;
    // A handler of the class: (sender, notification) -> non-zero ends the dispatch.
    using ClassHandler = typename ClassHandlerMap::Method;

    using Base::Base;

    // This level's handler first (once created), then Base's handling.
    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override {
        if (!this->DispatchAtLevel(m_classHandlers, sender, notification))
            Base::ReceiveNotification(sender, notification);
    }
    // This level's child route first (once created), then Base's.
    void ReceiveChildNotification(const RCPtr<LControl>& child,
                                  const RCPtr<LNotification>& notification) override {
        if (!this->DispatchChildAtLevel(m_classHandlers, child, notification))
            Base::ReceiveChildNotification(child, notification);
    }
    // Erases the route here, then at the levels below.
    HRESULT UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) override {
        LControl::EraseAtLevel(m_classHandlers, distributor, id);
        return Base::UnregisterNotification(distributor, id);
    }

protected:
    // Makes this level's map: S_OK, S_FALSE when it exists already.
    HRESULT MakeHandlerMap() {
        if (m_classHandlers)
            return S_FALSE;
        m_classHandlers = RCPtr<ClassHandlerMap>(new ClassHandlerMap(static_cast<Derived*>(this)));
        return S_OK;
    }
    bool HasHandlerMap() const { return static_cast<bool>(m_classHandlers); }
    // The Initialize of a panel that binds its children in setUp: Base's
    // (a failure comes back as it is), this level's map, then setUp's
    // result; an exception on the way (a child of a broken skin) is E_FAIL.
    HRESULT InitializeWithMap(HRESULT (Derived::*setUp)()) {
        const HRESULT result = Base::Initialize();
        if (FAILED(result))
            return result;
        if (FAILED(MakeHandlerMap()))
            return result;
        try {
            return (static_cast<Derived*>(this)->*setUp)();
        } catch (const std::exception&) {
            return E_FAIL;
        }
    }
    // Forgets this level's routes, as a control letting go of its children does.
    void DropHandlerMap() { m_classHandlers = nullptr; }
    const RCPtr<ClassHandlerMap>& GetClassHandlerMap() const { return m_classHandlers; }

    // Registers the control for text at source and routes it to handler at
    // this level: LNotificationHandler::Register's results; E_FAIL before
    // MakeHandlerMap.
    HRESULT RegisterHandler(ClassHandler handler, LNotificationDistributor* source, const wchar_t* text,
                            uint32_t flags = 0) {
        if (!m_classHandlers)
            return E_FAIL;
        return m_classHandlers->Register(handler, source, text, flags);
    }
    // Routes text handed to the control without a distributor (a null
    // sender) to handler at this level; E_FAIL before MakeHandlerMap.
    HRESULT RegisterHandlerAnySender(ClassHandler handler, const wchar_t* text) {
        if (!m_classHandlers)
            return E_FAIL;
        return m_classHandlers->RegisterAnySender(handler, text);
    }
    // Routes text that any child of the control sends (SendNotification) to
    // handler at this level, the child as the sender, after the child's own
    // clients: one route serves every child, those made later as well, and
    // registers nothing at any of them. The handler tells its children apart
    // by the sender (a child it does not know answers 0). A level that also
    // registers at a child for text receives it from that child twice.
    // E_FAIL before MakeHandlerMap or for a text without id.
    HRESULT RegisterChildHandler(ClassHandler handler, const wchar_t* text) {
        if (!m_classHandlers)
            return E_FAIL;
        const HRESULT routed = m_classHandlers->Route(handler, LControl::ChildRouteKey(), text);
        if (SUCCEEDED(routed))
            this->TakeFromChildren(InternNotificationID(text));
        return routed;
    }
    // Routes the key offers of the control's parent ("NID_SIBLING_KEY", the
    // parent as the sender) to handler at this level, registering nothing at
    // the parent: the parent walks its children that take its keys
    // (LControl::RouteKeysFromParent). S_FALSE without a parent; E_FAIL
    // before MakeHandlerMap.
    HRESULT RegisterParentKeyHandler(ClassHandler handler) {
        if (!m_classHandlers)
            return E_FAIL;
        return this->RouteKeysFromParent(*m_classHandlers, handler);
    }
    // Takes this level's route for (source, text) away together with the
    // control's registration at source; E_FAIL before MakeHandlerMap.
    HRESULT UnregisterHandler(LNotificationDistributor* source, const wchar_t* text) {
        if (!m_classHandlers)
            return E_FAIL;
        return m_classHandlers->Unregister(source, InternNotificationID(text));
    }

    // Whether this level routes text from source.
    bool HasRoute(const LNotificationDistributor* source, const wchar_t* text) const {
        typename ClassHandlerMap::Method method = nullptr;
        return m_classHandlers && m_classHandlers->Find(source, InternNotificationID(text), method);
    }
    // UnregisterHandler of each text that this level routes from source.
    void UnregisterRoutedHandlers(LNotificationDistributor* source,
                                  std::initializer_list<const wchar_t*> texts) {
        for (const wchar_t* text : texts) {
            if (HasRoute(source, text))
                UnregisterHandler(source, text);
        }
    }

private:
    RCPtr<ClassHandlerMap> m_classHandlers;
};

} // namespace TQ
