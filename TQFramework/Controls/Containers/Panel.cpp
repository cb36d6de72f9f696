/*
 * Routes keys between a panel's children and the controls above it. Hot keys and navigation keys
 * are tried inside the panel first, then travel up: the panel adds itself to the key's targets and
 * hands the key to its parent. Where there is no parent, the route ends at the global hot keys or
 * at the window's focus cycling. In the other direction, a key offered among the parent's children
 * reaches this panel's children through OnParentSiblingKey. The m_tabWrap flag decides whether Tab
 * goes round inside the panel or leaves it.
 */
#include "TQFramework/Controls/Containers/Panel.h"

#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/SiblingKeyParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ObjectBase/Exception.h"

namespace TQ {

namespace {

constexpr uint32_t kPanelTabKey = 9;

// Showing and enabled through the ancestors: a child the search may pass.
bool IsUsableChild(const LControl* control) {
    return control->IsShowing(true) && control->IsEnabled(true);
}

} // namespace

LPanel::LPanel(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LPanel::~LPanel() = default;

HRESULT LPanel::Initialize() {
    const HRESULT result = LScrollView::Initialize();
    if (FAILED(result))
        return result;
    // A panel without a parent has no siblings to receive keys from, so it needs no handler map
    // here.
    if (GetParent()) {
        MakeHandlerMap();
        const HRESULT routed = RegisterParentKeyHandler(&LPanel::OnParentSiblingKey);
        if (FAILED(routed))
            TQ_THROW_FAILED_RESULT(routed);
    }
    return result;
}

// Takes the scroll view's answer and turns it into null when the search passed the end of the tab
// order, so that the caller moves on to the parent. With three children, forward from index 2 to 0
// counts as going round, as does backwards from 0 to 2. A child that is its own successor counts
// too. A panel that wraps or has no parent keeps the answer unchanged.
LControl* LPanel::GetNextTabChild(LControl* current, bool backwards) {
    LControl* next = LScrollView::GetNextTabChild(current, backwards);
    if (next == nullptr || m_tabWrap || !GetParent())
        return next;
    const int32_t from = GetChildIndex(current, kTabOrder);
    const int32_t to = GetChildIndex(next, kTabOrder);
    const bool wentRound = backwards ? to >= from : to <= from;
    return wentRound ? nullptr : next;
}

HRESULT LPanel::OnKeyDown(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const KeyCode& code = key->GetKey();
    // Tab, with or without Shift, counts as handled in a wrapping panel, while Ctrl+Tab is left to
    // others.
    if (m_tabWrap && !code.IsEmpty() && code.GetVirtualKey() == kPanelTabKey &&
        (code.code & KeyCode::kControl) == 0)
        return S_OK;
    return S_FALSE;
}

HRESULT LPanel::HandleHotKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const HRESULT offered = OnSiblingKey(key);
    // Failures end the route here as well; only S_FALSE means that no child wanted the key.
    if (offered != S_FALSE)
        return offered;
    if (const RCPtr<LControl> parent = GetParent()) {
        key->AppendTarget(RCPtr<LControl>(this));
        return parent->HandleHotKey(key);
    }
    return OfferToGlobalHotKeys(key->GetKey());
}

HRESULT LPanel::HandleNavigationKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const uint32_t code = key->GetKey().code;
    // With Ctrl held the children are not searched at all, so Ctrl+Tab climbs to the window even
    // out of a wrapping panel.
    if ((code & KeyCode::kControl) != 0)
        return PassNavigationKeyUp(key);
    const bool backwards = (code & KeyCode::kShift) != 0;
    const RCPtrArray<LControl>& path = key->GetTargets();
    // The last target is the child that passed the key up, and the search starts after it. Without
    // targets start is null.
    LControl* start = path.GetCount() > 0 ? path.GetAt(path.GetCount() - 1)->Get() : nullptr;
    LControl* next = GetNextTabChild(start, backwards);
    // Each step visits another child: a walk longer than the list goes round.
    for (uint32_t steps = 0; next != nullptr && steps <= GetChildren().GetCount(); ++steps) {
        // Back at start, no other child could take the focus. The break matters for a panel
        // without a parent, where GetNextTabChild goes round even when m_tabWrap is off.
        if (next == start) {
            if (!m_tabWrap)
                break;
            // Round the whole panel and back: the focus moves on inside start.
            if (start->HasOrContainsFocus()) {
                if (LControl* inner = start->GetNextTabChild(start->GetFocusChild(), backwards))
                    return inner->SetFocus(!backwards);
            }
            // Reports the key as handled although the focus stays where it is; passing it up would
            // let Tab leave a wrapping panel.
            return S_OK;
        }
        // A container that is not focusable itself is still entered when something inside it is.
        if (next->IsFocusable() || next->ContainsFocusableChild())
            return next->SetFocus(!backwards);
        // A start that no longer shows is never met again: the loop ends at
        // the first child it passed instead.
        if (start == nullptr || !IsUsableChild(start))
            start = next;
        next = GetNextTabChild(next, backwards);
    }
    return PassNavigationKeyUp(key);
}

HRESULT LPanel::PassNavigationKeyUp(const RCPtr<LKeyParam>& key) {
    // Must come before the call: a parent panel reads the last target as the child to search on
    // from.
    key->AppendTarget(RCPtr<LControl>(this));
    if (const RCPtr<LControl> parent = GetParent())
        return parent->HandleNavigationKey(key);
    if (const RCPtr<LRootWindow> window = GetRootWindow())
        return window->CycleWindowFocus(key);
    return S_FALSE;
}

HRESULT LPanel::OnParentSiblingKey(const RCPtr<LNotificationDistributor>&,
                                   const RCPtr<LNotification>& notification) {
    auto* offer = notification ? dynamic_cast<LSiblingKeyParam*>(notification->GetParam().Get()) : nullptr;
    if (offer == nullptr)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // A key of its own for the panel's children: none of them passed it on.
    RCPtr<LKeyParam> key;
    LKeyParam::Create(key, offer->key, 1);
    // Whether the key was taken is told through targetIndex alone, because the handler returns
    // S_FALSE in both cases. A failure leaves the offer as it was.
    if (OnSiblingKey(key) == S_OK)
        offer->targetIndex = 0;
    return S_FALSE;
}

} // namespace TQ
