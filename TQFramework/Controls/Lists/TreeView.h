// The framework's tree view ("Framework.TreeView"): a tree shown as an
// indented list. It is a checked list whose check boxes are the nodes'
// expanders (on: expanded). The nodes are the list's records in depth-first
// order, each with the index of its parent (-1 at the top level); a node's
// descendants follow it without gaps. Collapsing a node hides its
// descendants through the records' hidden flag; each row is indented by its
// depth times the expander's width. No key expands or collapses, and a tree
// is never sorted. Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Lists/CheckedListBox.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace TQ {

class LTreeViewItem;

class LTreeView : public WithHandlerMap<LTreeView, LCheckedListBox> {
public:
    // One node: the checked list's record (checked: expanded) and its parent.
    struct NodeState : ItemState {
        int32_t parent = -1;
    };

    LTreeView(const RCPtr<LControl>& parent, const WString& name);
    ~LTreeView() override;

    // --- LControl ------------------------------------------------------------------
    // Ends the control's idle processing at its first pass.
    HRESULT OnIdle() override;
    // The checked list's, then this level's handler map.
    HRESULT Initialize() override;
    HRESULT ReleaseReferences() override;

    // --- Records ---------------------------------------------------------------------
    uint32_t GetItemCount() const override;
    // The list box's removal of the node, which takes its subtree with it;
    // every selected node of the subtree is unselected first (one selection
    // notice), so that the selected count and the marks stay right.
    HRESULT RemoveItem(uint32_t index) override;
    // A tree keeps its order: E_NOTIMPL, nothing changes.
    HRESULT SortItems() override;
    HRESULT SortRange(uint32_t start, uint32_t count) override;
    // The checked list's refresh (without a check notice), then the row's
    // expander is enabled exactly for a node with descendants and the row is
    // indented by the node's level.
    HRESULT RefreshItemControl(uint32_t index, int32_t& poolPosition) override;
    // Exchanges two nodes whole, parents included.
    HRESULT SwapItems(int32_t a, int32_t b) override;
    ItemRecord* GetItemAt(int32_t index) override;
    // A collapsed top-level node before index; every parent index at or
    // after index moves up by one, so the nodes keep their parents.
    HRESULT InsertItemRecord(int32_t index) override;
    void ReserveItemRecords(uint32_t count) override;
    // Removes the node and its subtree; the parent indexes behind them move
    // down. E_INVALIDARG past the count.
    HRESULT EraseItemRecord(int32_t index) override;

    // --- Checked list ----------------------------------------------------------------
    ItemState* GetItemState(int32_t index) override;
    // No: the fourth look's icons are not for expanders.
    bool TakesIconsFromLook() const override;

    // --- Tree ------------------------------------------------------------------------
    // Moves the node with its whole subtree to be the last child of
    // newParent (negative: a top-level node at the end), renumbering every
    // parent index; the new parent is expanded. Refused (nothing changes)
    // for the first node, an index past the count, a new parent past the
    // count, the node itself or one of its descendants. The node's index
    // after the move.
    virtual int32_t SetItemParent(uint32_t index, int32_t newParent);
    // -1 at the top level or past the count.
    virtual int32_t GetParentIndex(uint32_t index);
    // The number of ancestors; 0 past the count.
    virtual uint32_t GetItemLevel(uint32_t index);
    // The nodes of the subtree below index.
    virtual uint32_t GetDescendantCount(uint32_t index);
    // No range check: callers test GetItemCount first.
    virtual NodeState* GetNodeState(int32_t index);
    // Each descendant of index is hidden exactly when one of its ancestors
    // is collapsed. The caller refreshes the rows.
    virtual HRESULT UpdateDescendantVisibility(uint32_t index);

    // Whether ancestor lies on the way up from index (index itself does not);
    // false past the count.
    bool IsAncestorOf(uint32_t ancestor, uint32_t index);
    // The row at a pool position, or null.
    RCPtr<LTreeViewItem> GetTreeItemControl(uint32_t poolPosition) const;
    // Expands the node: through its expander when a row shows it (as a click
    // would: the row is selected and "NID_ITEM_CHECK_CHANGE" goes out), else
    // quietly in the records.
    HRESULT ExpandItem(uint32_t index);
    bool IsItemExpanded(uint32_t index) { return IsItemChecked(index); }

protected:
    // The expanders are routed to the tree's own handlers, also when
    // SetAutoCheck switches the mode.
    void WireCheckBox(LButton& box, bool autoCheck) override;
    void UnwireCheckBox(LButton& box) override;

private:
    // The end (one past the last node) of the subtree of index, from the
    // parent indexes: the nodes after index whose parent lies inside.
    uint32_t SubtreeEnd(uint32_t index) const;
    // Whether found answers true for a node on the way up from index (its
    // parent first).
    bool FindAncestor(uint32_t index, const std::function<bool(uint32_t)>& found) const;
    // Whether a node above index (from its parent up) is collapsed.
    bool HasCollapsedAncestor(uint32_t index) const;
    // Which nodes from index to the end lie in the subtree of index (the
    // node itself first), found through the parents wherever they stand.
    std::vector<uint8_t> MarkSubtree(uint32_t index) const;
    // The rows show the records again and the extent follows the rows.
    void RefreshRows();
    // Both handlers: count: the expanded flag and the count follow the box.
    void OnExpanderInput(const RCPtr<LNotificationDistributor>& sender, bool count, const wchar_t* notice);

    HRESULT OnExpanderValueChange(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);
    HRESULT OnExpanderClicked(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);

    std::vector<NodeState> m_nodeStates;
    // Set while a row is refreshed: the expander's value change is the
    // refresh's, not the user's.
    bool m_updatingRow = false;
};

} // namespace TQ
