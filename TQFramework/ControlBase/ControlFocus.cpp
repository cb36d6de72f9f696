// LControl's keyboard focus and Tab navigation, keys through the control's
// own bindings, its siblings and the global hot keys, edit operations, the
// context menu and the tool tip.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/ControlInternal.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/IPopupMenu.h"
#include "TQFramework/ControlBase/Input/IToolTip.h"
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/ControlBase/Input/MenuItemUpdater.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/SiblingKeyParam.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/StringTable.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

namespace TQ {

namespace {

// The string-table keys of context menus, and the framework descriptors of
// the pop-up menu and the tool tip.
constexpr const wchar_t* kContextMenuKeyPrefix = L"CONTEXT_MENU";
// One name serves twice: CreateFrameworkChild looks up the current skin's root descriptor by it,
// and ShowContextMenu finds a menu still open among the children by it. The tool tip's name below
// is used the same way.
constexpr const wchar_t* kContextMenuDescriptor = L"contextMenu";
constexpr const wchar_t* kToolTipDescriptor = L"toolTip";

// The Tab key pressed, whatever the modifiers.
bool IsTabPress(const KeyCode& key) {
    constexpr uint32_t kTabVirtualKey = 9;
    // The release of Tab fails this test and takes the route of the other keys in OnKey. Shift and
    // Ctrl are left to HandleNavigationKey, which reads them from the key code.
    return !key.IsEmpty() && key.IsPressed() && key.GetVirtualKey() == kTabVirtualKey;
}

// Tab past the end of child, which holds the focus and is the only child of
// its container that takes it: the focus goes round to child's first
// control (its last backwards), down the containers that hold the focus;
// the focused control alone keeps it.
HRESULT GoRoundInside(LControl& child, bool backwards) {
    // Each round goes one container deeper along the focus path. Say child holds B and C and C has
    // the focus: on Tab the first focusable child is B, which is off the path, so B gets the
    // focus. If B itself contained the focus, the search would go on inside B.
    for (LControl* holder = &child; holder != nullptr && holder->ContainsFocus();) {
        LControl* end = backwards ? holder->GetLastFocusableChild() : holder->GetFirstFocusableChild();
        if (end == nullptr || end->HasFocus())
            return S_FALSE;
        // Passing the direction on lets a container found here be entered at its first control
        // forwards and at its last one backwards.
        if (!end->ContainsFocus())
            return end->SetFocus(!backwards);
        holder = end;
    }
    return S_FALSE;
}

} // namespace

// --- Focus ---------------------------------------------------------------------------------------

bool LControl::IsNotFocusable(bool inherited) const {
    if (!inherited)
        return m_notFocusable;
    // The nearest decisive ancestor wins. A control's own mark is tested before its stop flag, so
    // a control that stops the inheritance can still be marked itself; the flag merely cuts off
    // the marks of the controls above it.
    for (const LControl* control = this; control; control = control->m_parent.Get()) {
        if (control->m_notFocusable)
            return true;
        if (control->m_stopsNotFocusableInheritance)
            return false;
    }
    return false;
}

// A container with a focusable child is not focusable itself: SetFocus hands the focus down to the
// child instead. It becomes focusable again when its last such child is hidden, disabled or
// marked.
bool LControl::IsFocusable() {
    return TakesFocusItself() && !ContainsFocusableChild();
}

bool LControl::CanTakeFocus() {
    // IsFocusable() || ContainsFocusableChild(), with the walk below made at
    // most once: asking both would walk every level twice, and so a chain
    // of containers exponentially often.
    return TakesFocusItself() || ContainsFocusableChild();
}

// The control's own conditions, without looking at its children; the inherited marks count here,
// so one on a container also reaches the controls inside it.
bool LControl::TakesFocusItself() const {
    return IsUsable() && !IsNotFocusable(true);
}

// Finds the child on the focus path from the children's flags alone, not from this control's
// m_containsFocus. ReleaseFocus and SetFocus rely on that, as they clear the flag before they call
// this.
LControl* LControl::GetFocusChild() const {
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        LControl* child = m_children.GetAt(i).Get();
        if (child->HasOrContainsFocus())
            return child;
    }
    return nullptr;
}

LControl* LControl::GetFirstFocusableChild() {
    return FindFocusableChildFromEnd(false);
}

LControl* LControl::GetLastFocusableChild() {
    return FindFocusableChildFromEnd(true);
}

LControl* LControl::FindFocusableChildFromEnd(bool last) {
    const uint32_t count = m_children.GetCount();
    if (count == 0)
        return nullptr;
    // The end child is tested by itself first, because with several children GetNextTabChild never
    // gives back the child it starts from.
    LControl* start = m_children.GetAt(last ? count - 1 : 0, kTabOrder).Get();
    const auto takes = [](LControl* child) { return child->CanTakeFocus(); };
    if (takes(start))
        return start;
    // The walk skips hidden and disabled children, so it may never come back
    // to a start that is one of them: it ends after one round at most.
    LControl* next = GetNextTabChild(start, last);
    // The bound of count steps ends the walk when start is hidden or disabled and next can
    // therefore never equal it.
    for (uint32_t steps = 0; next != nullptr && next != start && steps < count; ++steps) {
        if (takes(next))
            return next;
        next = GetNextTabChild(next, last);
    }
    return nullptr;
}

// Called by a child that has just taken the focus or come to contain it, to put the flags above it
// right. The child has set its own flag before the call, which is why the search for the former
// holder leaves it out. False means that the former holder was not found or not released, or that
// an ancestor reported so.
bool LControl::PropagateContainsFocus(LControl* child) {
    const RCPtr<LControl> keep = KeepAlive(this);
    HRESULT result = S_OK;
    if (!m_containsFocus) {
        // The flag goes up before the parent is told, so that the parent already sees this control
        // on the focus path. If this control held the focus itself, its ancestors contain the
        // focus already and the climb ends here.
        m_containsFocus = true;
        if (m_hasFocus)
            m_hasFocus = false; // the focus moves down into the child
        else if (m_parent)
            result = m_parent->PropagateContainsFocus(this) ? S_OK : E_FAIL;
        UpdateConditions();
    } else {
        // The focus moves between two children of this container. The ancestors' flags stay right,
        // so the work is to clear the old branch, found by its flags, down to the control that had
        // the focus.
        LControl* other = nullptr;
        for (uint32_t i = m_children.GetCount(); i-- > 0 && other == nullptr;) {
            LControl* candidate = m_children.GetAt(i).Get();
            if (candidate != child && candidate->HasOrContainsFocus())
                other = candidate;
        }
        result = other && other->ReleaseFocus() ? S_OK : E_FAIL;
    }
    return result >= 0;
}

// The place among the siblings in tab order, counted after the run of not-focusable ones at its
// front. With the order n, n, a, b, where both n are marked, a gets 2 - 2 = 0 and b gets 3 - 2 =
// 1. A marked sibling after that run still takes up a number. Without a parent the index is 0, for
// a marked control -1.
int32_t LControl::GetTabIndex() const {
    if (!m_parent)
        return 0;
    if (m_notFocusable)
        return -1;
    const ChildControlList& siblings = m_parent->m_children;
    const int32_t position = siblings.IndexOf(this, kTabOrder);
    int32_t leading = 0;
    while (leading < position && siblings.GetAt(static_cast<uint32_t>(leading), kTabOrder)->m_notFocusable)
        ++leading;
    return position - leading;
}

// Gives the focus to this control or to a control inside it. forward picks the end at which a
// container is entered: the first focusable child for true, the last for false. S_OK means the
// focus is set; S_FALSE means that nothing here could take it and the top-level control did not
// hold it either.
HRESULT LControl::SetFocus(bool forward) {
    AssertUIThread();
    const RCPtr<LControl> keep = KeepAlive(this);
    const RCPtr<LRootWindow> window = GetRootWindow();
    // The control that has the focus in the window may refuse to give it up. It is asked before a
    // flag changes, so a refusal leaves everything as it was.
    if (!m_hasFocus && window) {
        const RCPtr<LControl> focused = window->GetFocusControl();
        if (focused && !focused->CanReleaseFocus())
            return E_FAIL;
    }
    // Having the focus is not enough to stop here: when a child has become focusable since,
    // IsFocusable is false and the focus moves down to that child below.
    if (m_hasFocus && IsFocusable())
        return S_OK;
    if (ContainsFocusableChild()) {
        // A container that already contains the focus keeps it where it is, as long as that child
        // can still take it. This is how asking a whole container for the focus does not throw the
        // user back to its first control.
        if (m_containsFocus) {
            LControl* child = GetFocusChild();
            if (child && child->CanTakeFocus())
                return child->SetFocus(forward);
        }
        LControl* next = forward ? GetFirstFocusableChild() : GetLastFocusableChild();
        return next ? next->SetFocus(forward) : E_FAIL;
    }
    if (IsFocusable()) {
        // Set before the parent is told, because PropagateContainsFocus passes over the child that
        // calls it. The focus is taken even when the old holder's release fails below; the failure
        // then shows in the result alone.
        m_hasFocus = true;
        HRESULT result = S_OK;
        // A container whose children can no longer take the focus takes it back from them. Its
        // ancestors contain the focus already, so they are not told again; otherwise the news goes
        // up through the parent.
        if (m_containsFocus) {
            m_containsFocus = false;
            LControl* child = GetFocusChild();
            result = child && child->ReleaseFocus() ? S_OK : E_FAIL;
        } else if (m_parent) {
            result = m_parent->PropagateContainsFocus(this) ? S_OK : E_FAIL;
        }
        if (window)
            window->SetFocusControl(RCPtr<LControl>(this));
        UpdateConditions();
        return result;
    }
    // Nothing here can take the focus: it stays in (or goes back into) the
    // top-level control. A top-level control asking itself would never end.
    LControl* top = GetTopLevelControl();
    // These cases end the recursion: the top-level control cannot hand the request on to itself,
    // and a control that has the focus but may no longer keep it has nowhere to send it.
    if (m_hasFocus || top == nullptr || top == this)
        return E_FAIL;
    if (top->HasOrContainsFocus())
        return top->SetFocus(true);
    return S_FALSE;
}

// Keeps two records of one fact in step: the m_notFocusable flag and the sign of the layout's tab
// stop, negative for a control that is not focusable. S_FALSE means that both agreed with the
// request already and nothing was touched.
HRESULT LControl::SetNotFocusable(bool notFocusable) {
    const int32_t tabStop = m_layout->tabStop;
    const bool signAgrees = notFocusable ? tabStop < 0 : tabStop >= 0;
    if (m_notFocusable == notFocusable && signAgrees)
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    m_notFocusable = notFocusable;
    if (!signAgrees)
        ChangeLayout([notFocusable, tabStop](LLayoutDescriptor& layout) {
            // The sign flips and the amount stays, so 5 becomes -5 and comes back as 5. Zero has
            // no negative, so it becomes -1; switching that back gives 1, not 0.
            layout.tabStop = notFocusable ? (tabStop == 0 ? -1 : -tabStop) : -tabStop;
        });
    if (m_parent) {
        m_parent->m_children.MarkChanged();
        // The focus follows the change. A parent that had to hold the focus itself passes it to
        // this control once the control can take it; a control that loses the right while it has
        // the focus makes the parent choose again, and the parent skips it because CanTakeFocus
        // now fails.
        if (CanTakeFocus() && m_parent->m_hasFocus)
            SetFocus(true);
        else if (notFocusable && m_hasFocus)
            m_parent->SetFocus(true);
    }
    return S_OK;
}

// The container's own mark shuts out everything inside it for this search, even a child that stops
// the inheritance. Marks further up need no test here, since each child's TakesFocusItself walks
// the ancestors.
bool LControl::ContainsFocusableChild() {
    if (m_notFocusable || !IsUsable())
        return false;
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        LControl* child = m_children.GetAt(i).Get();
        if (child->CanTakeFocus())
            return true;
    }
    return false;
}

// The veto that SetFocus asks for: an override that returns false keeps the focus here while
// another control of the same window asks for it. ReleaseFocus does not ask.
bool LControl::CanReleaseFocus() {
    return true;
}

// Clears the flags from this control down to the one that has the focus, and says whether there
// was one to clear. The ancestors' m_containsFocus is not touched; that is left to the caller, as
// when PropagateContainsFocus moves the focus between two branches of one container.
bool LControl::ReleaseFocus() {
    const RCPtr<LControl> keep = KeepAlive(this);
    if (m_hasFocus) {
        m_hasFocus = false;
        UpdateConditions();
        const RCPtr<LRootWindow> window = GetRootWindow();
        // The window is told to let go only while it still names this control, so a focus it has
        // already recorded for another control survives.
        if (window && window->GetFocusControl().Get() == this)
            window->ReleaseFocusControl();
        return true;
    }
    m_containsFocus = false;
    LControl* child = GetFocusChild();
    if (child)
        child->ReleaseFocus();
    UpdateConditions();
    return child != nullptr;
}

// The next usable child in tab order, going round past the ends. Usable does not mean focusable: a
// label can come back, and the callers test CanTakeFocus themselves. An only child is its own
// successor if usable; with several children, null means that no other one is usable.
LControl* LControl::GetNextTabChild(LControl* current, bool backwards) {
    if (current == nullptr || current->m_parent.Get() != this)
        return nullptr;
    const uint32_t count = m_children.GetCount();
    const int32_t at = m_children.IndexOf(current, kTabOrder);
    if (at < 0)
        return nullptr;
    const auto canTakeTab = [](LControl* child) { return child->IsUsable(); };
    if (count == 1)
        return canTakeTab(current) ? current : nullptr;
    const auto start = static_cast<uint32_t>(at);
    const auto step = [&](uint32_t i) {
        // Wraps without going below zero in unsigned arithmetic: with three children, forwards
        // from 2 gives 0 and backwards from 0 gives 2.
        return backwards ? (i == 0 ? count - 1 : i - 1) : (i + 1 == count ? 0 : i + 1);
    };
    for (uint32_t i = step(start); i != start; i = step(i)) {
        LControl* child = m_children.GetAt(i, kTabOrder).Get();
        if (canTakeTab(child))
            return child;
    }
    return nullptr;
}

// --- Keys ----------------------------------------------------------------------------------------

HRESULT LControl::OnKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    if (!IsUsable())
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    // The control's own key bindings come first, even for the focused control.
    RCPtr<LSiblingKeyParam> own;
    // The bindings are asked through a notification the control sends to itself.
    // OnSiblingKeyNotification answers by setting targetIndex to 0, and that field, not a return
    // value, says that the key was taken.
    LSiblingKeyParam::Create(own, key->GetKey(), RCPtr<LControl>(this));
    ReceiveNotification(nullptr, LNotification::Create(ControlInternal::kSiblingKeyNotification,
                                                       RCPtr<LRefCountedObject>(own.Get())));
    if (own->targetIndex == 0)
        return S_OK;
    // S_FALSE alone lets the key travel on. Any other result, a failure included, ends the routing
    // and goes back to the caller.
    const HRESULT handled = OnKeyDown(key);
    if (handled != S_FALSE)
        return handled;
    // The parent reads the last target to learn from which child the key came: Tab moves on from
    // there, and a hot key is not offered back to it. So this must come before either call to the
    // parent.
    key->AppendTarget(RCPtr<LControl>(this));
    if (IsTabPress(key->GetKey())) {
        // A control that wants Tab for itself stops the navigation here, although OnKeyDown did
        // not claim the key.
        if (m_wantsTab)
            return S_FALSE;
        if (m_parent)
            return m_parent->HandleNavigationKey(key);
        if (const RCPtr<LRootWindow> window = GetRootWindow())
            return window->CycleWindowFocus(key);
        return S_FALSE;
    }
    if (m_parent)
        return m_parent->HandleHotKey(key);
    return OfferToGlobalHotKeys(key->GetKey());
}

HRESULT LControl::OnKeyDown(const RCPtr<LKeyParam>&) {
    return S_FALSE;
}

HRESULT LControl::OnSiblingKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    std::vector<RCPtr<LNotificationReceiver>> clients;
    // The children that take this control's keys, in the list's order:
    // CollectKeyTargets puts them in tab order.
    const auto takesKeysHere = [this](const LControl* control) {
        // Both links must point here: a child may have its keys taken by another control, and a
        // control that names this one as its key parent need not be its child.
        return control != nullptr && control->m_keyParent == this && control->m_parent.Get() == this;
    };
    for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
        const RCPtr<LControl>& child = m_children.GetAt(i);
        if (takesKeysHere(child.Get()))
            clients.emplace_back(child.Get());
    }
    // Clients registered here for the notice themselves, in their order.
    if (const RCPtr<LNotificationClientPool> pool =
            FindClientPool(InternNotificationID(ControlInternal::kSiblingKeyNotification))) {
        for (int32_t i = 0; i < pool->GetCount(); ++i) {
            RCPtr<LNotificationReceiver> client = pool->GetReceiverAt(i);
            // A child gathered above may also be in the pool; it is left out here so that the key
            // is not offered to it twice.
            if (client && !takesKeysHere(dynamic_cast<const LControl*>(client.Get())))
                clients.push_back(std::move(client));
        }
    }
    if (clients.empty())
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    std::vector<RCPtr<LNotificationReceiver>> order;
    CollectKeyTargets(key, clients, order);
    const RCPtrArray<LControl>& targets = key->GetTargets();
    const RCPtr<LControl> origin =
        targets.GetCount() > 0 ? *targets.GetAt(targets.GetCount() - 1) : RCPtr<LControl>();
    RCPtr<LSiblingKeyParam> offer;
    LSiblingKeyParam::Create(offer, key->GetKey(), origin);
    const RCPtr<LNotification> notification = LNotification::Create(ControlInternal::kSiblingKeyNotification,
                                                                    RCPtr<LRefCountedObject>(offer.Get()));
    const RCPtr<LNotificationDistributor> sender(this);
    // CollectKeyTargets puts the first to be asked at the end, hence the walk from the back. All
    // receivers share one offer, and the first to set targetIndex to 0 ends the round.
    for (size_t i = order.size(); i-- > 0;) {
        // A key is never offered back to the control it came from.
        if (origin && dynamic_cast<LControl*>(order[i].Get()) == origin.Get())
            continue;
        order[i]->ReceiveNotification(sender, notification);
        if (offer->targetIndex == 0)
            return S_OK;
    }
    return S_FALSE;
}

HRESULT LControl::OnSiblingKeyNotification(const RCPtr<LNotificationDistributor>&,
                                           const RCPtr<LNotification>& notification) {
    // The control's own key bindings: a bound key sends its notification to
    // the control itself and counts as handled.
    auto* key = notification ? dynamic_cast<LSiblingKeyParam*>(notification->GetParam().Get()) : nullptr;
    if (key == nullptr || !IsUsable())
        return S_FALSE;
    const WString name = m_keyBindings.FindNotification(key->key);
    if (name.IsEmpty())
        return S_FALSE;
    // The key is marked as taken before the bound notification goes out, so it counts as handled
    // whatever the receivers do with it. The S_FALSE returned at the end says nothing about that.
    key->targetIndex = 0;
    const RCPtr<LControl> keep = KeepAlive(this);
    ReceiveNotification(nullptr, LNotification::Create(name.GetString(), RCPtr<LRefCountedObject>(key)));
    return S_FALSE;
}

// The key is offered at this one level, to the control's own children and registered clients, and
// then goes straight to the global hot keys; it does not climb to the parent's children.
HRESULT LControl::HandleHotKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    if (OnSiblingKey(key) == S_OK)
        return S_OK;
    return OfferToGlobalHotKeys(key->GetKey());
}

HRESULT LControl::OfferToGlobalHotKeys(const KeyCode& key) {
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (window) {
        // No control took the key: the view goes back before a hot key acts.
        window->KeyPassedTheControls();
        // The window's hot keys come before the application's, so a key bound in both acts for the
        // window. A control outside a window still reaches the application's.
        if (window->GetHotKeyManager().HandleKey(key) == S_OK)
            return S_OK;
    }
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        return app->GetHotKeyManager().HandleKey(key) == S_OK ? S_OK : S_FALSE;
    return S_FALSE;
}

HRESULT LControl::PassNavigationUp(const RCPtr<LKeyParam>& key) {
    // Each level adds itself before it hands the key up, so the last target is a direct child of
    // the control that gets it. GetNextTabChild gives null for anything else.
    key->AppendTarget(RCPtr<LControl>(this));
    if (m_parent)
        return m_parent->HandleNavigationKey(key);
    if (const RCPtr<LRootWindow> window = GetRootWindow())
        return window->CycleWindowFocus(key);
    return S_FALSE;
}

HRESULT LControl::HandleNavigationKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(this);
    const uint32_t code = key->GetKey().code;
    if ((code & KeyCode::kControl) != 0) {
        // Ctrl+Tab leaves the container: a plain Tab that moves on past the
        // end of the order goes up.
        KeyCode tab;
        // Shift is kept so that Ctrl+Shift+Tab leaves backwards. The new key starts without
        // targets, and PassNavigationUp makes this container the first; without Ctrl in its code,
        // the parent treats it as a normal step between its children.
        tab.code = 9u | (code & KeyCode::kShift);
        tab.sides = 0;
        tab.repeat = 0;
        RCPtr<LKeyParam> onward;
        LKeyParam::Create(onward, tab, 0);
        return PassNavigationUp(onward);
    }
    const bool backwards = (code & KeyCode::kShift) != 0;
    const bool wraps = key->GetFlag() != 0;
    const RCPtrArray<LControl>& targets = key->GetTargets();
    // The child the key came from. If there is none, the search below finds nothing, and the key
    // goes up or, when wrapping, comes back as S_FALSE.
    LControl* last = targets.GetCount() > 0 ? targets.GetAt(targets.GetCount() - 1)->Get() : nullptr;
    LControl* next = GetNextTabChild(last, backwards);
    // Each step visits another child; a walk longer than the list would be
    // going round without end.
    for (uint32_t steps = 0; steps <= m_children.GetCount(); ++steps) {
        if (next == nullptr || next == last) {
            if (!wraps)
                return PassNavigationUp(key);
            // The one child that takes the focus: round inside it.
            return next == last && last != nullptr ? GoRoundInside(*last, backwards) : S_FALSE;
        }
        if (!wraps) {
            const int32_t from = m_children.IndexOf(last, kTabOrder);
            const int32_t to = m_children.IndexOf(next, kTabOrder);
            // GetNextTabChild goes round, so running off the end shows as a step against the
            // direction. With three children and the focus in position 2, Tab gives position 0; 2
            // >= 0, so the key goes up instead of starting again at the first child.
            if ((!backwards && from >= to) || (backwards && to >= from))
                return PassNavigationUp(key);
        }
        // The reversed flag makes Shift+Tab enter a container at its last control.
        if (next->CanTakeFocus())
            return next->SetFocus(!backwards);
        // The walk never returns to a hidden or disabled child, so such a starting point could not
        // end it by next == last. The first child found takes over as the mark to compare with.
        if (!last->IsUsable())
            last = next;
        next = GetNextTabChild(next, backwards);
    }
    return S_FALSE;
}

// Sets the order in which OnSiblingKey offers a key, last entry first. Say five focusable children
// stand at positions 0 to 4 and the key came from 2: k is 0, m is 3 and the order is 3, 4, 0, 1,
// 2. Read from the back, 2 is skipped as the origin, then 1, 0, 4 and 3 are asked.
HRESULT LControl::CollectKeyTargets(const RCPtr<LKeyParam>& key,
                                    const std::vector<RCPtr<LNotificationReceiver>>& clients,
                                    std::vector<RCPtr<LNotificationReceiver>>& order) {
    struct Entry {
        int64_t position;
        LControl* control;
        RCPtr<LNotificationReceiver> client;
    };
    // Tab positions of the children, found once rather than per client.
    std::unordered_map<const LControl*, int32_t> tabPositions;
    tabPositions.reserve(m_children.GetCount());
    for (uint32_t i = 0; i < m_children.GetCount(); ++i)
        tabPositions.emplace(m_children.GetAt(i, kTabOrder).Get(), static_cast<int32_t>(i));
    std::vector<Entry> entries;
    entries.reserve(clients.size());
    // Clients that are not children start far below zero, so they sort before every child and keep
    // the order they came in. Read from the back, that makes them the last to be asked.
    int64_t other = INT32_MIN;
    for (const RCPtr<LNotificationReceiver>& client : clients) {
        auto* control = dynamic_cast<LControl*>(client.Get());
        const auto found = control ? tabPositions.find(control) : tabPositions.end();
        if (found != tabPositions.end())
            entries.push_back({found->second, control, client});
        else
            entries.push_back({other++, nullptr, client});
    }
    // Positions are distinct: a child has one, the other clients count up.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.position < b.position; });
    // k: the first focusable child; m: the first from k after the origin.
    size_t k = 0;
    while (k < entries.size() && (entries[k].control == nullptr || entries[k].control->IsNotFocusable()))
        ++k;
    const RCPtrArray<LControl>* targets = key ? &key->GetTargets() : nullptr;
    const LControl* origin =
        targets && targets->GetCount() > 0 ? targets->GetAt(targets->GetCount() - 1)->Get() : nullptr;
    // Without an origin the position is -1, m stays at k, and the children are asked from the last
    // in tab order to the first.
    const int64_t originPosition = origin ? m_children.IndexOf(origin, kTabOrder) : -1;
    size_t m = k;
    while (m < entries.size() && entries[m].position <= originPosition)
        ++m;
    order.clear();
    order.reserve(entries.size());
    const auto append = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            order.push_back(entries[i].client);
    };
    // The front part, other clients and leading children that cannot be focused, stays in front
    // and is asked last. The two parts behind it change places, so that the siblings before the
    // origin are asked first, from the nearest backwards.
    append(0, k);
    append(m, entries.size());
    append(k, m);
    return S_OK;
}

KeyCode LControl::GetKeyBinding(const wchar_t* name) const {
    return m_keyBindings.GetFirstBinding(name);
}

// --- Edit operations -----------------------------------------------------------------------------

bool LControl::SupportsEdit() const {
    return false;
}

// The nearest control from here upwards that supports editing, so a part inside an editor leads to
// the editor; null when there is none up to the top.
LControl* LControl::GetEditTarget() {
    if (SupportsEdit())
        return this;
    return m_parent ? m_parent->GetEditTarget() : nullptr;
}

bool LControl::CanPerformEdit(int32_t) {
    return false;
}

HRESULT LControl::PerformEdit(int32_t) {
    // The default CanPerformEdit refuses every operation, so this is reached when a class allows
    // one without overriding this method, or when a caller has not asked first.
    TQ_THROW_LOGIC("LControl::PerformEdit must be overridden");
}

// --- Context menu --------------------------------------------------------------------------------

HRESULT LControl::SetContextMenu(const RCPtr<LMenuDescriptor>& menu) {
    // The old menu's handlers go before the new ones come. The other way round, a command found in
    // both menus would lose the handler just registered.
    if (m_contextMenu)
        RegisterMenuCommands(*m_contextMenu, false);
    m_contextMenu = menu;
    if (m_contextMenu)
        RegisterMenuCommands(*m_contextMenu, true);
    return S_OK;
}

void LControl::RegisterMenuCommands(const LMenuDescriptor& menu, bool registering) {
    const RCPtr<LRootWindow>& window = GetRootWindow();
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        const RCPtr<LMenuItemDescriptor> item = menu.GetItemAt(i);
        if (!item)
            continue;
        if (item->HasSubItems()) {
            // An item with sub-items counts as a menu here and not as a command: its own
            // notification name is not registered.
            RegisterMenuCommands(*item, registering);
            continue;
        }
        const wchar_t* name = item->notificationId.GetString();
        if (item->notificationId.IsEmpty())
            continue;
        // Only commands a global hot-key map knows have somewhere to go.
        const bool bound = (window && window->GetHotKeyManager().GetBindings().HasBindings(name)) ||
                           (app && app->GetHotKeyManager().GetBindings().HasBindings(name));
        if (!bound)
            continue;
        if (registering)
            RegisterAnySender(&LControl::OnContextMenuCommand, name);
        else if (m_handlerMap)
            m_handlerMap->Erase(nullptr, InternNotificationID(name));
    }
}

HRESULT LControl::SetNotificationTarget(const RCPtr<LNotificationReceiver>& target) {
    m_notificationTarget = target;
    return S_OK;
}

const RCPtr<LMenuDescriptor>& LControl::GetContextMenu() const {
    return m_contextMenu;
}

const RCPtr<LMenuItemUpdater>& LControl::GetMenuItemUpdater() {
    // Made at the first request and kept, so that later calls get the same updater.
    if (!m_menuItemUpdater) {
        m_menuItemUpdater = RCPtr<LMenuItemUpdater>(new LMenuItemUpdater(this));
        TakeHeldReference();
    }
    return m_menuItemUpdater;
}

HRESULT LControl::GetCommandState(LMenuDescriptor*, int32_t, const WString&, LMenuDescriptor::ItemState&) {
    return S_FALSE;
}

HRESULT LControl::OnContextMenuShowing(IPopupMenu*) {
    return S_OK;
}

bool LControl::ShowMenuForChildRightClick(LControl&) {
    return false;
}

HRESULT LControl::OnContextMenuCommand(const RCPtr<LNotificationDistributor>&,
                                       const RCPtr<LNotification>& notification) {
    if (!notification)
        return S_FALSE;
    const WString name = GetNotificationName(notification->GetID());
    // Queued like the notification of the command's key, so the command runs
    // on the next pump.
    LGlobalHotKeyManager* manager = nullptr;
    // The same preference as for keys: the window's manager if it has a binding for the command,
    // otherwise the application's. The new notification carries just the name, without the sender
    // or a parameter of the old one.
    if (const RCPtr<LRootWindow>& window = GetRootWindow();
        window && window->GetHotKeyManager().GetBindings().HasBindings(name.GetString()))
        manager = &window->GetHotKeyManager();
    else if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        manager = &app->GetHotKeyManager();
    if (manager && manager->GetReceiver())
        manager->GetReceiver()->ReceiveNotification(nullptr, LNotification::Create(name.GetString()));
    return S_FALSE;
}

RCPtr<LControl> LControl::CreateFrameworkChild(const wchar_t* name) {
    LControlFactory* factory = LControlFactory::GetCurrent();
    // The null skin means the current one. A descriptor implies a factory, so the use of factory
    // further down needs no test of its own. A null result has been logged here, and the callers
    // need not say why again.
    const RCPtr<LControlDescriptor> descriptor =
        factory ? factory->GetControlDescriptor(WString(name), nullptr) : RCPtr<LControlDescriptor>();
    if (!descriptor) {
        DebugLog(L"Control \"" + m_name.ToStdWString() + L"\": no \"" + name +
                 L"\" descriptor; nothing shown");
        return RCPtr<LControl>();
    }
    RCPtr<LControl> control = factory->CreateControl(descriptor, this);
    if (!control)
        DebugLog(L"Control \"" + m_name.ToStdWString() + L"\": the \"" + name +
                 L"\" descriptor made no control; nothing shown");
    return control;
}

HRESULT LControl::ShowContextMenu(const RCPtr<LMenuDescriptor>& menu) {
    if (!menu)
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(this);
    // A new menu replaces one still open on this control: the pop-up's name
    // is one child's only, so the old one must go first.
    if (const RCPtr<LControl> open = FindChildByName(WString(kContextMenuDescriptor)))
        open->Close();
    const RCPtr<LControl> control = CreateFrameworkChild(kContextMenuDescriptor);
    if (!control)
        return E_FAIL;
    auto* popup = dynamic_cast<IPopupMenu*>(control.Get());
    if (popup == nullptr) {
        DebugLog(L"Context menu: the descriptor \"contextMenu\" makes no pop-up menu; nothing shown");
        control->Close();
        return E_FAIL;
    }
    // Creation can succeed and still leave the pop-up elsewhere than under this control. It is
    // closed then, since FindChildByName could not find it here when the next menu replaces it.
    if (control->GetParent().Get() != this) {
        DebugLog(L"Context menu: the pop-up menu found no place under \"" + m_name.ToStdWString() +
                 L"\"; nothing shown");
        control->Close();
        return E_FAIL;
    }
    // Kept hidden until the items are set and OnContextMenuShowing has had its turn; PlaceAndShow
    // then places the finished menu. The hook's result is not looked at, so it can change the menu
    // but not stop it.
    control->SetVisible(false);
    if (m_notificationTarget)
        control->SetNotificationTarget(m_notificationTarget);
    popup->SetMenuDescriptor(menu);
    OnContextMenuShowing(popup);
    popup->PlaceAndShow();
    return S_OK;
}

HRESULT LControl::CreateMenuFromStringTable(RCPtrArray<LMenuDescriptor>& menus) {
    const RCPtr<LStringTable>& table = GetStringTable();
    if (!table)
        return S_FALSE;
    // Keys lose their group name and the character after it.
    const auto addMenu = [&menus](const StringPairArray& entries, int32_t cut) {
        StringPairArray pairs;
        for (uint32_t i = 0; i < entries.GetCount(); ++i) {
            const Pair<WString, WString>& entry = *entries.GetAt(i);
            pairs.Add(Pair<WString, WString>{entry.first.Mid(cut), entry.second});
        }
        menus.Add(LMenuDescriptor::CreateFromStringTable(pairs));
    };
    const WString prefix(kContextMenuKeyPrefix);
    StringPairArray entries;
    table->GetEntriesWithPrefix(prefix + WString(L"."), entries);
    if (entries.GetCount() > 0) {
        // The prefix has 12 characters, so the cut is 13 and "CONTEXT_MENU.Open" becomes "Open".
        // When such keys exist they make the one menu, and numbered or named groups are not looked
        // for.
        addMenu(entries, prefix.GetLength() + 1);
        return S_FALSE;
    }
    table->GetEntriesWithPrefix(prefix, entries);
    std::set<WString, StringIdLess> groups;
    for (uint32_t i = 0; i < entries.GetCount(); ++i) {
        const std::wstring_view key = entries.GetAt(i)->first.View();
        const size_t dot = key.find(L'.');
        // Gathers each group name once, in the set's order, which is also the order of the menus.
        // For the key "CONTEXT_MENU_A.Open" the group is "CONTEXT_MENU_A", 14 characters, and the
        // cut of 15 leaves "Open". Keys without a dot start no group.
        if (dot != std::wstring_view::npos)
            groups.insert(WString(key.substr(0, dot)));
    }
    for (const WString& group : groups) {
        StringPairArray lines;
        table->GetEntriesWithPrefix(group, lines);
        addMenu(lines, group.GetLength() + 1);
    }
    // The result is S_FALSE with or without menus; whether there were any shows in the array, to
    // which the menus are added.
    return S_FALSE;
}

// --- Tool tip ------------------------------------------------------------------------------------

WString LControl::GetToolTipText() const {
    return m_toolTipText;
}

HRESULT LControl::ShowToolTip(bool show) {
    if (!show) {
        // Held: hiding takes the tool tip out of this control.
        const RCPtr<LControl> child = FindChildByName(WString(kToolTipDescriptor));
        if (auto* tip = dynamic_cast<IToolTip*>(child.Get()))
            tip->Hide();
        return S_OK;
    }
    const WString text = GetToolTipText();
    // A control without text shows no tip, and that is a success, not a failure.
    if (text.IsEmpty())
        return S_OK;
    const RCPtr<LControl> keep = KeepAlive(this);
    RCPtr<LControl> control = FindChildByName(WString(kToolTipDescriptor));
    // A tip from an earlier call is used again with the new text. The cast fails for a missing
    // child as well as for one of that name that is no tool tip, and in both cases a new one is
    // made.
    if (!dynamic_cast<IToolTip*>(control.Get()))
        control = CreateFrameworkChild(kToolTipDescriptor);
    auto* tip = dynamic_cast<IToolTip*>(control.Get());
    if (tip == nullptr) {
        if (control) {
            DebugLog(L"Tool tip: the descriptor \"toolTip\" makes no tool tip; nothing shown");
            control->Close();
        }
        return E_FAIL;
    }
    // The text is set before Show, so the tip appears with the present text and not that of its
    // last use.
    control->SetText(text);
    tip->Show();
    return S_OK;
}

} // namespace TQ
