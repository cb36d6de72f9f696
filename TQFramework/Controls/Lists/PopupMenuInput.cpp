// LPopupMenu: the hover delay and the help texts, the mouse passing between
// the pop-ups of a chain and the bar entries, the keys, activation, and
// closing by focus, Escape and choice.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/ComboMenu.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Lists/MenuListBoxItem.h"
#include "TQFramework/Controls/Lists/PopupMenu.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

namespace TQ {

namespace {

// Precondition: key isn't null, since it is dereferenced here; OnKeyDown tests it before the first
// call.
bool IsPopupKey(const RCPtr<LKeyParam>& key, const wchar_t* shortcut) {
    return HotKeyMap::Matches(KeyCode::FromString(WString(shortcut)), key->GetKey());
}

// Without an application every reading is 0, so the elapsed time stays 0 and the hover delay never
// runs out.
uint32_t PopupClockMs() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetMultimediaTime() : 0;
}

} // namespace

// --- Hover ---------------------------------------------------------------------------------

void LPopupMenu::StartHoverTimer() {
    // Calling this again restarts the delay from now, but idle processing is started just once, so
    // that the single stop in StopHoverTimer balances it.
    m_hoverStart = PopupClockMs();
    if (!m_hoverTimerRunning) {
        m_hoverTimerRunning = true;
        StartIdleProcessing();
    }
}

void LPopupMenu::StopHoverTimer() {
    // Returning early keeps the idle start and stop paired, so callers may stop a timer that isn't
    // running.
    if (!m_hoverTimerRunning)
        return;
    m_hoverTimerRunning = false;
    StopIdleProcessing();
}

bool LPopupMenu::PointerInsideEntry(uint32_t index) {
    const RCPtr<LRootWindow>& window = GetRootWindow();
    // An entry may have no row; the negative position then leaves row null and the answer is
    // false.
    const int32_t position = GetControlIndexOfItem(index);
    const RCPtr<LListBoxItem> row = position >= 0 ? GetItemControl(static_cast<uint32_t>(position)) : nullptr;
    if (!window || !row)
        return false;
    const PointT<int32_t> cursor = window->GetCursorPos();
    // Cursor and row origin are both in window coordinates; their difference is the pointer within
    // the row. The left and top edges count, the right and bottom don't: with the row's origin at
    // x 40 and a width of 120, a cursor at 159 gives 119 and is inside, one at 160 gives 120 and
    // is outside.
    const PointT<long> origin = PointT<double>::Round(row->GetWindowPosition());
    const double x = static_cast<double>(cursor.x) - static_cast<double>(origin.x);
    const double y = static_cast<double>(cursor.y) - static_cast<double>(origin.y);
    const RectT<double>& bounds = row->GetBounds();
    return x >= 0.0 && y >= 0.0 && x < bounds.width && y < bounds.height;
}

// Moving within a sub-menu keeps the parent on the entry that opened it, even if the pointer
// crossed other parent rows on its way. The entry is found by identity, not by label or index, and
// the selection is set only when the parent's caret stands elsewhere.
void LPopupMenu::SyncParentSelection() {
    LPopupMenu* parent = ParentPopup();
    if (parent == nullptr || !parent->m_openSubMenuEntry)
        return;
    const RCPtr<LControl> keepParent(parent);
    const RCPtr<LMenuDescriptor>& menu = parent->m_menu;
    for (uint32_t i = 0; menu && i < menu->GetItemCount(); ++i) {
        if (menu->GetItemAt(i).Get() != parent->m_openSubMenuEntry.Get())
            continue;
        if (parent->GetCaret() != static_cast<int32_t>(i))
            parent->SetSelection(static_cast<int32_t>(i), -1, true);
        break;
    }
    // A delay begun by crossing the parent's other rows would otherwise run out in the parent's
    // OnIdle and close the sub-menu the pointer is now in.
    parent->StopHoverTimer();
}

void LPopupMenu::OnSelectionChanged() {
    LCheckedListBox::OnSelectionChanged();
    // The calls below can reach code that closes the pop-up; the reference keeps it alive until
    // the method returns. The other methods here hold themselves, or a parent, for the same
    // reason.
    const RCPtr<LControl> keep(this);
    if (IsSubMenu())
        SyncParentSelection();
    const int32_t caret = GetCaret();
    const RCPtr<LMenuItemDescriptor> entry =
        caret >= 0 ? GetEntry(static_cast<uint32_t>(caret)) : RCPtr<LMenuItemDescriptor>();
    // Returning to the entry whose sub-menu is already open cancels a pending close. For another
    // entry with a sub-menu the delay starts only if the pointer is on its row, so moving there by
    // key opens nothing by itself.
    if (entry && entry->HasSubItems()) {
        if (entry.Get() == m_openSubMenuEntry.Get())
            StopHoverTimer();
        else if (PointerInsideEntry(static_cast<uint32_t>(caret)))
            StartHoverTimer();
    } else if (m_openSubMenu) {
        // Resting on another entry closes the sub-menu.
        StartHoverTimer();
    }
}

HRESULT LPopupMenu::OnIdle() {
    LCheckedListBox::OnIdle();
    // Unsigned subtraction stays right when the millisecond counter wraps: a start 100 ms before
    // the wrap and a reading of 151 give 251, which is past 250. A difference of exactly 250 still
    // waits.
    if (!m_hoverTimerRunning || PopupClockMs() - m_hoverStart <= kHoverDelayMs)
        return S_OK;
    const RCPtr<LControl> keep(this);
    // Closing also stops the timer, so the delay acts once. The caret is read afterwards: what
    // counts is the entry current now, not the one that started the delay, and a plain entry only
    // gets the old sub-menu closed.
    CloseSubMenu();
    const int32_t caret = GetCaret();
    const RCPtr<LMenuItemDescriptor> entry =
        caret >= 0 ? GetEntry(static_cast<uint32_t>(caret)) : RCPtr<LMenuItemDescriptor>();
    if (entry && entry->HasSubItems())
        OpenSubMenu(static_cast<uint32_t>(caret));
    return S_OK;
}

HRESULT LPopupMenu::OnEntryHoverChange(const RCPtr<LNotificationDistributor>& sender,
                                       const RCPtr<LNotification>& notification) {
    // A missing notification or a parameter of another type ends as null here and is ignored
    // below, with S_OK.
    const auto* conditions =
        notification ? dynamic_cast<const LConditionsParam*>(notification->GetParam().Get()) : nullptr;
    const auto* row = dynamic_cast<const LMenuListBoxItem*>(sender.Get());
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    // Only the rows' hover: the menu's other children (its scroll bar) say nothing here.
    if (conditions == nullptr || app == nullptr || row == nullptr)
        return S_OK;
    // Without a status bar both answer E_FAIL: the menu has nowhere to show help.
    if (conditions->TurnedOn(kConditionHover)) {
        // An entry without help text leaves the status text as it is; the refresh comes when the
        // hover ends.
        const LMenuItemDescriptor* entry = row->GetEntry();
        if (entry != nullptr && !entry->helpText.IsEmpty())
            app->SetStatusText(entry->helpText, false);
    } else if (conditions->TurnedOff(kConditionHover)) {
        app->RefreshStatusText(false);
    }
    // The list selects by hover as well.
    return S_OK;
}

// --- The mouse -----------------------------------------------------------------------------

HRESULT LPopupMenu::OnMouseActivate(LControl*) {
    return S_OK;
}

bool LPopupMenu::IsInPopupChain(const LPopupMenu* other) const {
    // Searches down through the open sub-menus, then up through the parents. The pop-up itself is
    // not part of the answer, and null gives false.
    for (const LPopupMenu* sub = m_openSubMenu.Get(); sub != nullptr; sub = sub->m_openSubMenu.Get()) {
        if (sub == other)
            return true;
    }
    for (const LPopupMenu* parent = ParentPopup(); parent != nullptr; parent = parent->ParentPopup()) {
        if (parent == other)
            return true;
    }
    return false;
}

HRESULT LPopupMenu::OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) {
    const HRESULT result = LCheckedListBox::OnMouseMove(param);
    constexpr uint32_t kHeld = kConditionLeftPressed | kConditionLeftDragging;
    if (!param || (GetConditions() & kHeld) == 0)
        return result;
    // Coordinates are relative to this pop-up, so a negative value or one at or past the size
    // means the pointer has left it. Inside, the list's own handling above is enough.
    const RectT<double>& bounds = GetBounds();
    if (param->x >= 0 && param->y >= 0 && param->x < bounds.width && param->y < bounds.height)
        return result;
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (!window)
        return result;
    const RCPtr<LControl> keep(this);
    const PointT<long> at = PointT<double>::Round(GetWindowPosition());
    // Back to window coordinates for the search: a pop-up at (200, 50) with the pointer at (-30,
    // 10) looks at (170, 60).
    const PointT<int32_t> inWindow(static_cast<int32_t>(at.x) + param->x,
                                   static_cast<int32_t>(at.y) + param->y);
    PointT<double> local;
    const RCPtr<LControl> under = window->FindControlAt(inWindow, local, false);
    if (!under || under.Get() == this)
        return result;
    // The press goes on where the pointer went: on another entry of the bar,
    // whose menu then opens, or in a pop-up of this chain.
    if (auto* entry = dynamic_cast<LComboMenu*>(under.Get())) {
        const RCPtr<LControl> held(entry);
        window->SetHoverControl(held);
        entry->BeginMouseCapture(LMouseButtonParam::kLeft, RoundToInt32(local.x), RoundToInt32(local.y));
        return result;
    }
    // The control found may be a row or something deeper, so the walk goes up to the nearest
    // pop-up. Only that one is judged: if it is this pop-up or lies outside the chain, the press
    // isn't passed on.
    for (LControl* control = under.Get(); control != nullptr; control = control->GetParent().Get()) {
        auto* popup = dynamic_cast<LPopupMenu*>(control);
        if (popup == nullptr)
            continue;
        if (popup != this && IsInPopupChain(popup)) {
            const RCPtr<LControl> held(popup);
            // The point found is relative to the control under the pointer; the capture needs it
            // relative to the pop-up that takes over.
            const PointT<double> inPopup = popup->ConvertPointFrom(under.Get(), local);
            popup->BeginMouseCapture(LMouseButtonParam::kLeft, RoundToInt32(inPopup.x),
                                     RoundToInt32(inPopup.y));
        }
        break;
    }
    return result;
}

// --- Keys ----------------------------------------------------------------------------------

void LPopupMenu::SelectFirstEntry() {
    // When no entry can be selected, the selection stays as it was.
    for (uint32_t i = 0; i < GetItemCount(); ++i) {
        if (IsItemSelectable(i)) {
            SetSelection(static_cast<int32_t>(i), -1, true);
            return;
        }
    }
}

HRESULT LPopupMenu::OnKeyDown(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    // In an outermost pop-up there is no level to go back to; the key is still consumed and
    // doesn't reach the list.
    if (IsPopupKey(key, L"VKEY_LEFT")) {
        // Back one level.
        if (LPopupMenu* parent = ParentPopup()) {
            const RCPtr<LControl> held(parent);
            parent->CloseSubMenu();
        }
        return S_OK;
    }
    if (IsPopupKey(key, L"VKEY_RIGHT")) {
        const int32_t caret = GetCaret();
        const RCPtr<LMenuItemDescriptor> entry =
            caret >= 0 ? GetEntry(static_cast<uint32_t>(caret)) : RCPtr<LMenuItemDescriptor>();
        // Opening by key also selects the sub-menu's first usable entry, which opening by hover in
        // OnIdle doesn't do. On a plain entry the key is consumed without effect.
        if (entry && entry->HasSubItems() && SUCCEEDED(OpenSubMenu(static_cast<uint32_t>(caret)))) {
            if (const RCPtr<LPopupMenu> sub = m_openSubMenu)
                sub->SelectFirstEntry();
        }
        return S_OK;
    }
    if (IsPopupKey(key, L"VKEY_ESCAPE")) {
        // Unlike Left, this closes every level, because Dismiss passes the call up to the root. A
        // pop-up that leaves closing to its owner consumes the key and stays.
        if (m_closesItself && !m_dismissed)
            Dismiss();
        return S_OK;
    }
    return LCheckedListBox::OnKeyDown(key);
}

// --- Activation ----------------------------------------------------------------------------

bool LPopupMenu::CanActivate() {
    const int32_t caret = GetCaret();
    const RCPtr<LMenuItemDescriptor> entry =
        caret >= 0 ? GetEntry(static_cast<uint32_t>(caret)) : RCPtr<LMenuItemDescriptor>();
    if (!entry)
        return false;
    const RCPtr<LControl> keep(this);
    // An entry that has both a sub-menu and a notification of its own isn't caught here: it is
    // activated like a plain one.
    if (entry->HasSubItems() && entry->notificationId.IsEmpty()) {
        // The chain stays open: nothing hides, nothing is reported.
        if (entry.Get() != m_openSubMenuEntry.Get() && SUCCEEDED(OpenSubMenu(static_cast<uint32_t>(caret)))) {
            if (const RCPtr<LPopupMenu> sub = m_openSubMenu)
                sub->SelectFirstEntry();
        }
        return false;
    }
    // Must be set before the activation hides this pop-up: if the focus then returns to the
    // parent, its SetFocus would take that as a reason to dismiss the chain.
    if (LPopupMenu* parent = ParentPopup())
        parent->m_keepOpenOnce = true;
    ActivateEntry(*entry);
    return true;
}

HRESULT LPopupMenu::ActivateEntry(const LMenuItemDescriptor& entry) {
    const RCPtr<LControl> keep(this);
    // Closing the menu or the receiver's handler may drop the menu that owns the entry; this
    // reference keeps its notification id readable until the end.
    const RCPtr<LMenuItemDescriptor> chosen(const_cast<LMenuItemDescriptor*>(&entry));
    // A bar's menu gives the focus back to where it was before the menu.
    for (LControl* control = GetParent().Get(); control != nullptr; control = control->GetParent().Get()) {
        if (auto* bar = dynamic_cast<LMainMenu*>(control)) {
            const RCPtr<LControl> before = bar->GetFocusBeforeMenu();
            // A control that has left its window since the menu was opened can't take the focus
            // back and is skipped.
            if (before && before->GetRootWindow())
                before->SetFocus(true);
            break;
        }
    }
    // Hidden before the notification, since the receiver runs synchronously and may take long or
    // open something itself. Moving the focus above may already have dismissed the pop-up, hence
    // the test.
    if (m_closesItself && !m_dismissed)
        SetVisible(false);
    if (const RCPtr<LNotificationReceiver> receiver = GetTargetReceiver()) {
        const int32_t caret = GetCaret();
        // The receiver gets a valid row index or -1: with 5 items a caret of 3 stays 3, while 5 or
        // a negative caret becomes -1.
        const int32_t index = caret >= 0 && static_cast<uint32_t>(caret) < GetItemCount() ? caret : -1;
        // The owner of the chain learns of the choice at any depth.
        const RCPtr<LControl> root(GetRootPopup());
        // Sent before the entry's own notification, and also for an entry that has none.
        root->SendNotification(kItemActivatedNotification);
        if (!chosen->notificationId.IsEmpty()) {
            RCPtr<LMenuActivationParam> param;
            LMenuActivationParam::Create(param, m_menu, index);
            const RCPtr<LNotification> notification = LNotification::Create(
                chosen->notificationId.GetString(), RCPtr<LRefCountedObject>(param.Get()));
            if (notification)
                receiver->ReceiveNotification(RCPtr<LNotificationDistributor>(), notification);
        }
    }
    // Tested again because the handlers called above may have dismissed the chain in the meantime.
    if (m_closesItself && !m_dismissed)
        Dismiss();
    return S_OK;
}

// --- Closing -------------------------------------------------------------------------------

HRESULT LPopupMenu::CloseSubMenu() {
    StopHoverTimer();
    if (m_openSubMenu) {
        const RCPtr<LControl> keep(this);
        // The local reference outlives the member, which is cleared below, and any change to it
        // made by the calls in between.
        const RCPtr<LPopupMenu> sub = m_openSubMenu;
        // The focus comes back from the sub-menu without closing this one.
        m_keepOpenOnce = true;
        // The deepest level goes first: with A showing B and B showing C, closing from A hides C,
        // then B. Removal is deferred because a handler of the child may still be running, as when
        // Left in the sub-menu leads here.
        sub->CloseSubMenu();
        sub->SetVisible(false);
        DeferredRemoveChild(RCPtr<LControl>(sub.Get()));
        m_openSubMenu = nullptr;
    }
    m_openSubMenuEntry = nullptr;
    return S_OK;
}

HRESULT LPopupMenu::Dismiss() {
    const RCPtr<LControl> keep(this);
    // Set before going up, so each pop-up from here to the root is marked before anything is
    // hidden. The focus changes that hiding causes then find the flag and don't dismiss a second
    // time.
    m_dismissed = true;
    if (LPopupMenu* parent = ParentPopup()) {
        const RCPtr<LControl> held(parent);
        return parent->Dismiss();
    }
    StopHoverTimer();
    // Reached only in the outermost pop-up; closing its sub-menu takes the whole chain below with
    // it. S_FALSE means that there was no parent to be removed from.
    CloseSubMenu();
    const RCPtr<LControl> parent = GetParent();
    return parent ? parent->DeferredRemoveChild(RCPtr<LControl>(this)) : S_FALSE;
}

bool LPopupMenu::CloseForPressOutside(const LControl& pressed) {
    // A pop-up already dismissed but still waiting for its deferred removal must not answer for a
    // second press.
    if (m_dismissed || !IsShowing())
        return false;
    const RCPtr<LControl> keep(this);
    if (auto* entry = dynamic_cast<LComboMenu*>(GetParent().Get())) {
        // The entry's own press closes its menu (or opens it again) itself.
        if (pressed.IsWithin(*entry))
            return false;
        const RCPtr<LControl> held(entry);
        entry->ShowDropDown(false);
        return true;
    }
    // A pop-up that leaves closing to its owner is only hidden and stays a child, so it can be
    // shown again.
    if (m_closesItself) {
        Dismiss();
    } else {
        SetVisible(false);
    }
    return true;
}

HRESULT LPopupMenu::SetFocus(bool forward) {
    const RCPtr<LControl> keep(this);
    // Runs before the base call, while the old focus state still holds: a pop-up receiving the
    // focus for the first time doesn't have it yet and stays open.
    if (HasOrContainsFocus() && !m_keepOpenOnce && m_closesItself && !m_dismissed)
        Dismiss();
    // Cleared whether or not it was needed, so it excuses one focus change only.
    m_keepOpenOnce = false;
    return LCheckedListBox::SetFocus(forward);
}

HRESULT LPopupMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    const RCPtr<LControl> keep(this);
    const HRESULT result = LCheckedListBox::OnConditionsChanged(param);
    if (!param)
        return result;
    constexpr uint32_t kFocusBits = kConditionHasFocus | kConditionContainsFocus;
    const RectT<double>& bounds = GetBounds();
    // The exclusive or finds a change in either focus bit, and the current state then decides.
    // When the focus moves from the pop-up into a child, one bit goes off and the other on; it
    // still contains the focus and stays open. Hidden or empty pop-ups aren't dismissed here, nor
    // are sub-menus, whose root watches for the chain.
    if (((param->previous ^ param->current) & kFocusBits) != 0 && !IsSubMenu() && !HasOrContainsFocus() &&
        GetLayout()->visible && bounds.width > 0.0 && bounds.height > 0.0 && m_closesItself && !m_dismissed)
        Dismiss();
    // Entry states are asked at each showing, so they are current when the menu appears. On
    // hiding, only the outermost pop-up closes its sub-menu, and CloseSubMenu carries that down
    // the chain.
    if (param->TurnedOn(kConditionShowing))
        UpdateEntryStates();
    else if (param->TurnedOff(kConditionShowing) && !IsSubMenu())
        CloseSubMenu();
    return result;
}

} // namespace TQ
