// The framework's plain container ("Framework.Panel"): a scroll view that
// takes part in keyboard navigation. Tab moves the focus among its children
// and leaves the panel past its last one (or wraps around inside it with the
// wrap flag); keys its children do not take go to their siblings and then up
// the tree to the global hot keys; keys its parent offers to its siblings
// reach the panel's own children. Owned by its parent; user-interface thread
// only.
#pragma once

#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/WithHandlerMap.h"

namespace TQ {

class LPanel : public WithHandlerMap<LPanel, LScrollView> {
public:
    LPanel(const RCPtr<LControl>& parent, const WString& name);
    ~LPanel() override;

    // --- LControl ------------------------------------------------------------------
    // Takes the keys the parent offers its children ("NID_SIBLING_KEY",
    // routed without a registration at the parent); throws the failed result
    // naming this function when the route cannot be made.
    HRESULT Initialize() override;
    // The next child in tab order; inside a parent, a search that went round
    // past the end answers null (the focus leaves the panel) unless the
    // panel wraps.
    LControl* GetNextTabChild(LControl* current, bool backwards) override;
    // With the wrap flag Tab (without Ctrl) stops here: 0. Else 1.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // The siblings of the key's origin first; then up the tree, the panel
    // added to the key's path; a panel without a parent offers it to the
    // window's and the application's hot keys.
    HRESULT HandleHotKey(const RCPtr<LKeyParam>& key) override;
    // Tab (Shift: backwards) moves the focus to the next child that can take
    // it; past the end, or with Ctrl, the key goes up with the panel added to
    // its path (a panel without a parent hands it to its window's focus cycling).
    HRESULT HandleNavigationKey(const RCPtr<LKeyParam>& key) override;

    // --- Panel ---------------------------------------------------------------------
    // Tab navigation goes round inside the panel instead of leaving it.
    void SetTabWrap(bool wrap) { m_tabWrap = wrap; }
    bool GetTabWrap() const { return m_tabWrap; }

protected:
    // A key the parent offers its children: offered to the panel's own
    // children; a child that took it marks the offer taken (target index 0).
    // 1: the notice ends here.
    HRESULT OnParentSiblingKey(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification);

private:
    // Adds the panel to the key's path and hands the key to the parent's
    // navigation (the window's focus cycling without a parent).
    HRESULT PassNavigationKeyUp(const RCPtr<LKeyParam>& key);

    bool m_tabWrap = false;
};

} // namespace TQ
