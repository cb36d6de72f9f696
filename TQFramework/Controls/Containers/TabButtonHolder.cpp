/*
 * Makes a tab control's button row act as one stop for focus and keys. GetTabControl sets the
 * mode: when no tab control has bound this row as its holder, the handlers fall back to LPanel.
 * Otherwise focus goes to the selected tab's button, arrows run LTabControl::ChooseTab, and other
 * unclaimed keys climb with their target path extended, so a receiver can tell where they came
 * through.
 */
#include "TQFramework/Controls/Containers/TabButtonHolder.h"

#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Containers/TabControl.h"

namespace TQ {

LTabButtonHolder::LTabButtonHolder(const RCPtr<LControl>& parent, const WString& name)
    : LPanel(parent, name) {}

LTabButtonHolder::~LTabButtonHolder() = default;

// Being the child of a tab control is not enough: the answer stays null until
// LTabControl::Initialize has bound this row as its holder.
LTabControl* LTabButtonHolder::GetTabControl() const {
    auto* tabs = dynamic_cast<LTabControl*>(GetParent().Get());
    return tabs && tabs->GetButtonHolder().Get() == this ? tabs : nullptr;
}

HRESULT LTabButtonHolder::SetFocus(bool forward) {
    if (LTabControl* tabs = GetTabControl()) {
        const RCPtr<LControl> selected = tabs->GetTabButtonAt(tabs->GetSelectedIndex());
        if (selected && selected->IsFocusable())
            return selected->SetFocus(forward);
    }
    return LPanel::SetFocus(forward);
}

HRESULT LTabButtonHolder::HandleHotKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const RCPtr<LTabControl> tabs(GetTabControl());
    if (!tabs)
        return LPanel::HandleHotKey(key);
    // ChooseTab notifies listeners, which may drop the last outside reference to this row.
    const RCPtr<LControl> keep(this);
    static const KeyCode left = KeyCode::FromString(WString(L"VKEY_LEFT"));
    static const KeyCode right = KeyCode::FromString(WString(L"VKEY_RIGHT"));
    const bool back = HotKeyMap::Matches(left, key->GetKey());
    if (back || HotKeyMap::Matches(right, key->GetKey())) {
        const RCPtrArray<LControl>& path = key->GetTargets();
        // The last target is the control that handed the key on; if it is no direct child, the key
        // is consumed and the selection stays.
        LControl* from = path.GetCount() > 0 ? path.GetAt(path.GetCount() - 1)->Get() : nullptr;
        const ChildControlList& buttons = GetChildren();
        const int32_t at = from ? buttons.IndexOf(from, kTabOrder) : -1;
        if (at < 0)
            return S_OK;
        // The next usable tab that way; none past the ends.
        const int32_t step = back ? -1 : 1;
        // With A, B, C and B hidden, Right on A starts at 1, skips B and chooses C; Right on C
        // starts at 3 and ends at once.
        for (int32_t i = at + step; i >= 0 && i < static_cast<int32_t>(buttons.GetCount()); i += step) {
            const RCPtr<LControl> button = buttons.GetAt(static_cast<uint32_t>(i), kTabOrder);
            if (button->IsShowing(true) && button->IsEnabled(true) && tabs->FindTab(button->GetName()) >= 0) {
                tabs->ChooseTab(button);
                break;
            }
        }
        // Taken also where no tab lies that way.
        return S_OK;
    }
    // The row's own children first (as a panel offers a key), then the tab
    // control's parent: the pages are passed over.
    const HRESULT offered = OnSiblingKey(key);
    if (offered != S_FALSE)
        return offered;
    // The tab control is appended last, so its parent sees the key as coming from it although its
    // own handler was skipped.
    key->AppendTarget(RCPtr<LControl>(this));
    key->AppendTarget(RCPtr<LControl>(tabs.Get()));
    if (const RCPtr<LControl> above = tabs->GetParent())
        return above->HandleHotKey(key);
    return OfferToGlobalHotKeys(key->GetKey());
}

HRESULT LTabButtonHolder::HandleNavigationKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const RCPtr<LControl> parent = GetParent();
    if (!GetTabControl() || !parent)
        return LPanel::HandleNavigationKey(key);
    key->AppendTarget(RCPtr<LControl>(this));
    return parent->HandleNavigationKey(key);
}

} // namespace TQ
