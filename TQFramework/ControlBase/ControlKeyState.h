// What a control keeps for the keyboard and its menus: whether it takes Tab,
// its own key bindings, its focus marks, the parent whose key offers it
// takes, its context menu and the receiver of the menus' commands, and its
// tool tip. A base of LControl, which alone writes it; user-interface thread
// only.
#pragma once

#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

class LControl;
class LMenuItemUpdater;
class LNotificationReceiver;

class LControlKeyState {
public:
    // The create parameter "WANTS_TAB".
    bool WantsTab() const { return m_wantsTab; }
    // A control that takes Tab itself (as "WANTS_TAB" makes it).
    void SetWantsTab(bool wantsTab) { m_wantsTab = wantsTab; }
    const HotKeyMap& GetKeyBindings() const { return m_keyBindings; }
    // Whether the control's own "LHK" bindings bind a key to name.
    bool HasKeyBindings(const wchar_t* name) const { return m_keyBindings.HasBindings(name); }
    bool StopsNotFocusableInheritance() const { return m_stopsNotFocusableInheritance; }
    void SetStopsNotFocusableInheritance(bool stops) { m_stopsNotFocusableInheritance = stops; }
    const RCPtr<LNotificationReceiver>& GetNotificationTarget() const { return m_notificationTarget; }
    // The create parameter "USE_PARENT_TOOLTIP": the control shows its
    // parent's tool tip when it has none of its own.
    bool UsesParentToolTip() const { return m_useParentToolTip; }
    void SetUsesParentToolTip(bool uses) { m_useParentToolTip = uses; }

private:
    friend class LControl;

    bool m_wantsTab = false;
    HotKeyMap m_keyBindings;
    bool m_notFocusable = true;
    bool m_stopsNotFocusableInheritance = false;
    // The parent whose key offers the control takes (RouteKeysFromParent);
    // compared only, never followed: offered while it is still the parent.
    const LControl* m_keyParent = nullptr;
    RCPtr<LMenuDescriptor> m_contextMenu;
    RCPtr<LNotificationReceiver> m_notificationTarget;
    WString m_toolTipText;
    bool m_useParentToolTip = false;
    RCPtr<LMenuItemUpdater> m_menuItemUpdater;
};

} // namespace TQ
