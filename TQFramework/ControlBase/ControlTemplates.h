// The template members of LControl: the creation protocol of a control class
// and the dispatch, child routes, key offers and unregistration of a derived
// class level with a handler map of its own. Part of LControl's declaration,
// included at the end of Control.h; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"

namespace TQ {

template <class T>
RCPtr<LControl>& LControl::CreateFromDescriptor(RCPtr<LControl>& out, LControl* parent,
                                                const RCPtr<LControlDescriptor>& descriptor) {
    // Constructed first and attached after: a constructor that throws
    // then leaves no freed control in the parent's list.
    RCPtr<LControl> control(new T(RCPtr<LControl>(), NameOf(descriptor)));
    control->JoinParent(RCPtr<LControl>(parent));
    control->FinishCreation(descriptor);
    out = control;
    return out;
}

template <class T>
bool LControl::DispatchAtLevel(const RCPtr<LNotificationHandler<T>>& map,
                               const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification) {
    if (!m_created || !map)
        return false;
    HRESULT result = S_OK;
    return map->Dispatch(sender, notification, result) && result != S_OK;
}

template <class T>
bool LControl::DispatchChildAtLevel(const RCPtr<LNotificationHandler<T>>& map, const RCPtr<LControl>& child,
                                    const RCPtr<LNotification>& notification) {
    if (!m_created || !map)
        return false;
    HRESULT result = S_OK;
    return map->DispatchRoute(ChildRouteKey(), RCPtr<LNotificationDistributor>(child.Get()), notification,
                              result) &&
           result != S_OK;
}

template <class Map, class Method>
HRESULT LControl::RouteKeysFromParent(Map& map, Method handler) {
    if (!m_parent)
        return S_FALSE;
    // The route's key is the parent as the distributor the offer comes from.
    const HRESULT routed =
        map.Route(handler, static_cast<LNotificationDistributor*>(m_parent.Get()), SiblingKeyNotice());
    if (SUCCEEDED(routed))
        m_keyParent = m_parent.Get();
    return routed;
}

template <class T>
void LControl::EraseAtLevel(const RCPtr<LNotificationHandler<T>>& map, LNotificationDistributor* distributor,
                            NotificationID id) {
    if (map)
        map->Erase(distributor, InternNotificationID(id));
}

} // namespace TQ
