/*
 * Keeps a tree as one flat vector of records and shows it through the rows of the checked list it
 * extends. Parent links are positions in that vector, so each insertion, removal or move that
 * shifts records also rewrites the links. A node's checked flag means expanded; a change to it
 * takes effect in steps: UpdateDescendantVisibility turns the flags into hidden marks, then the
 * rows are refreshed. Expander input comes in through routed handlers and ends in OnExpanderInput,
 * while m_updatingRow keeps a row refresh from being taken for input. The subtree queries rely on
 * depth-first order, which SetItemParent rebuilds when it moves a node.
 */
#include "TQFramework/Controls/Lists/TreeView.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Lists/IndexedDataParam.h"
#include "TQFramework/Controls/Lists/TreeViewItem.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace TQ {

namespace {

constexpr const wchar_t* kExpanderValueChange = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kExpanderLeftClick = L"NID_LEFT_CLICK";

} // namespace

LTreeView::LTreeView(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LTreeView::~LTreeView() = default;

// --- LControl ------------------------------------------------------------------------------

HRESULT LTreeView::OnIdle() {
    StopIdleProcessing();
    return LCheckedListBox::OnIdle();
}

HRESULT LTreeView::Initialize() {
    const HRESULT result = LCheckedListBox::Initialize();
    // WireCheckBox may already have made the map while the base class initialised; this call
    // covers a tree that wired no expander by then. The base's result is returned either way.
    MakeHandlerMap();
    return result;
}

HRESULT LTreeView::ReleaseReferences() {
    // The base goes first, while the records still exist, because its code reads them through the
    // overridden getters.
    const HRESULT result = LCheckedListBox::ReleaseReferences();
    m_nodeStates.clear();
    return result;
}

bool LTreeView::TakesIconsFromLook() const {
    return false;
}

// --- Records -------------------------------------------------------------------------------

uint32_t LTreeView::GetItemCount() const {
    return static_cast<uint32_t>(m_nodeStates.size());
}

// This getter and the next two return the same element under three static types, so list code and
// tree code change one record. The index is unchecked, and the pointer must not be kept across an
// insertion, a removal or a move.
LListBox::ItemRecord* LTreeView::GetItemAt(int32_t index) {
    return &m_nodeStates[static_cast<size_t>(index)];
}

LCheckedListBox::ItemState* LTreeView::GetItemState(int32_t index) {
    return &m_nodeStates[static_cast<size_t>(index)];
}

LTreeView::NodeState* LTreeView::GetNodeState(int32_t index) {
    return &m_nodeStates[static_cast<size_t>(index)];
}

HRESULT LTreeView::InsertItemRecord(int32_t index) {
    // The nodes behind the new one move down by one: their parents' indexes
    // too. A parent stands before its children, so only the nodes from index
    // on can name a parent at or after it; an insertion at the end moves none.
    for (size_t i = static_cast<size_t>(index); i < m_nodeStates.size(); ++i) {
        // With parents -1, 0, 0, -1, 3 and an insertion at 3, the last node's parent becomes 4 and
        // the result is -1, 0, 0, -1, -1, 4.
        if (m_nodeStates[i].parent >= index)
            ++m_nodeStates[i].parent;
    }
    // The new record has parent -1. Placed inside a subtree, it ends that subtree for SubtreeEnd
    // until its parent is set; MarkSubtree still finds the nodes behind it.
    m_nodeStates.insert(m_nodeStates.begin() + index, NodeState());
    return S_OK;
}

void LTreeView::ReserveItemRecords(uint32_t count) {
    m_nodeStates.reserve(count);
}

// The result is indexed from the node, not from the start of the vector. The index must be below
// the count, or count - index wraps round. Parents -1, 0, 1, 0, -1 and index 1 give 1, 1, 0, 0 for
// nodes 1 to 4.
std::vector<uint8_t> LTreeView::MarkSubtree(uint32_t index) const {
    const auto count = static_cast<uint32_t>(m_nodeStates.size());
    std::vector<uint8_t> marks(count - index, 0);
    marks[0] = 1;
    for (uint32_t i = index + 1; i < count; ++i) {
        const int32_t parent = m_nodeStates[i].parent;
        // A node takes its parent's mark, so membership passes down through all levels in one
        // pass. The parent must stand before i, since its mark has to be final already.
        if (parent >= static_cast<int32_t>(index) && static_cast<uint32_t>(parent) < i)
            marks[i - index] = marks[static_cast<uint32_t>(parent) - index];
    }
    return marks;
}

HRESULT LTreeView::EraseItemRecord(int32_t index) {
    const auto count = static_cast<uint32_t>(m_nodeStates.size());
    if (index < 0 || static_cast<uint32_t>(index) >= count)
        return E_INVALIDARG;
    const auto first = static_cast<uint32_t>(index);
    const std::vector<uint8_t> gone = MarkSubtree(first);
    // One pass: the nodes that stay close up, their parents follow them.
    std::vector<int32_t> newIndex(count - first, -1);
    uint32_t write = first;
    int32_t expandedGone = 0;
    for (uint32_t i = first; i < count; ++i) {
        NodeState& node = m_nodeStates[i];
        if (gone[i - first] != 0) {
            // Counted before the record is overwritten, so that the checked list's total can be
            // corrected once at the end.
            expandedGone += node.checked ? 1 : 0;
            continue;
        }
        newIndex[i - first] = static_cast<int32_t>(write);
        // The parent was handled earlier in the loop, and a node that stays has no removed parent,
        // so the -1 filler is not read here. Erasing node 1 from -1, 0, 1, 0, 3 moves nodes 3 and
        // 4 to 1 and 2, and the parent 3 becomes 1.
        if (node.parent >= index && static_cast<uint32_t>(node.parent) < i)
            node.parent = newIndex[static_cast<uint32_t>(node.parent) - first];
        if (write != i)
            m_nodeStates[write] = std::move(node);
        ++write;
    }
    m_nodeStates.erase(m_nodeStates.begin() + write, m_nodeStates.end());
    AddToCheckedCount(-expandedGone);
    return S_OK;
}

HRESULT LTreeView::SwapItems(int32_t a, int32_t b) {
    std::swap(m_nodeStates[static_cast<size_t>(a)], m_nodeStates[static_cast<size_t>(b)]);
    return S_OK;
}

HRESULT LTreeView::RemoveItem(uint32_t index) {
    AssertUIThread();
    if (index >= GetItemCount())
        return E_INVALIDARG;
    // The notices sent from here can run code that drops the last outside reference; this one
    // keeps the tree alive until the return.
    const RCPtr<LControl> keep(this);
    // The subtree goes with the node: its selected nodes leave the selection
    // first, quietly; the list box unselects the node itself.
    const std::vector<uint8_t> subtree = MarkSubtree(index);
    bool unselected = false;
    for (uint32_t i = 1; i < subtree.size(); ++i) {
        if (subtree[i] != 0 && IsItemSelected(index + i)) {
            SetItemSelection(index + i, 0.0);
            unselected = true;
        }
    }
    // Read before the removal, because afterwards the index names another node or none.
    const bool nodeSelected = IsItemSelected(index);
    const HRESULT result = LCheckedListBox::RemoveItem(index);
    // When the node itself was selected, the notice is left to the list box's removal, so the
    // change is not reported twice.
    if (unselected && !nodeSelected)
        NotifySelectionChanged();
    return result;
}

// Sorting records by themselves would pull subtrees apart and leave the parent indexes pointing at
// the wrong nodes.
HRESULT LTreeView::SortItems() {
    return E_NOTIMPL;
}

HRESULT LTreeView::SortRange(uint32_t, uint32_t) {
    return E_NOTIMPL;
}

// --- The rows ------------------------------------------------------------------------------

HRESULT LTreeView::RefreshItemControl(uint32_t index, int32_t& poolPosition) {
    HRESULT result = S_OK;
    {
        // The base sets the expander's value here, which raises the same notice as a user's click;
        // the flag makes OnExpanderValueChange ignore it.
        const FlagScope updating(m_updatingRow);
        result = LCheckedListBox::RefreshItemControl(index, poolPosition);
    }
    if (FAILED(result) || poolPosition < 0 || index >= GetItemCount())
        return result;
    const RCPtr<LTreeViewItem> row = GetTreeItemControl(static_cast<uint32_t>(poolPosition));
    if (!row)
        return result;
    const FlagScope updating(m_updatingRow);
    // Only a node with descendants can be opened.
    const bool hasChildren =
        index + 1 < GetItemCount() && m_nodeStates[index + 1].parent == static_cast<int32_t>(index);
    // Looking at the next record is enough, as a first child stands directly behind its parent.
    // With parents -1, 0, 0 the expander is enabled for node 0 and disabled for nodes 1 and 2.
    if (const RCPtr<LButton> expander = row->GetCheckBox())
        expander->SetEnabled(hasChildren);
    row->SetIndentLevel(GetItemLevel(index));
    return result;
}

RCPtr<LTreeViewItem> LTreeView::GetTreeItemControl(uint32_t poolPosition) const {
    // Gives null when the pool holds no control there or one of another type, so callers test the
    // result.
    return RCPtr<LTreeViewItem>(dynamic_cast<LTreeViewItem*>(GetItemControl(poolPosition).Get()));
}

void LTreeView::RefreshRows() {
    RefreshItemsFrom(GetTopItem());
    UpdateContentExtent();
}

// --- Tree queries --------------------------------------------------------------------------

int32_t LTreeView::GetParentIndex(uint32_t index) {
    return index < GetItemCount() ? m_nodeStates[index].parent : -1;
}

// The first read is unchecked, so callers test the index beforehand. The walk stops as soon as
// found answers true; a callback that keeps answering false sees the whole chain, which is how
// GetItemLevel counts.
bool LTreeView::FindAncestor(uint32_t index, const std::function<bool(uint32_t)>& found) const {
    const auto count = static_cast<uint32_t>(m_nodeStates.size());
    // At most count steps, whatever the parents say.
    uint32_t steps = 0;
    for (int32_t parent = m_nodeStates[index].parent;
         parent >= 0 && static_cast<uint32_t>(parent) < count && steps < count;
         parent = m_nodeStates[static_cast<uint32_t>(parent)].parent, ++steps) {
        if (found(static_cast<uint32_t>(parent)))
            return true;
    }
    return false;
}

uint32_t LTreeView::GetItemLevel(uint32_t index) {
    if (index >= GetItemCount())
        return 0;
    uint32_t level = 0;
    FindAncestor(index, [&level](uint32_t) {
        ++level;
        return false;
    });
    return level;
}

uint32_t LTreeView::SubtreeEnd(uint32_t index) const {
    const auto count = static_cast<uint32_t>(m_nodeStates.size());
    // With parents -1, 0, 1, 0, -1 the subtree of node 0 ends at 4 and that of node 1 at 3, where
    // the parent 0 lies before it. A leaf gives index + 1.
    uint32_t end = index + 1;
    // Depth first: a node whose parent lies inside the subtree so far is in it.
    while (end < count && m_nodeStates[end].parent >= static_cast<int32_t>(index) &&
           static_cast<uint32_t>(m_nodeStates[end].parent) < end)
        ++end;
    return end;
}

uint32_t LTreeView::GetDescendantCount(uint32_t index) {
    return index < GetItemCount() ? SubtreeEnd(index) - index - 1 : 0;
}

bool LTreeView::IsAncestorOf(uint32_t ancestor, uint32_t index) {
    const uint32_t count = GetItemCount();
    return ancestor < count && index < count &&
           FindAncestor(index, [ancestor](uint32_t parent) { return parent == ancestor; });
}

bool LTreeView::HasCollapsedAncestor(uint32_t index) const {
    return FindAncestor(index, [this](uint32_t parent) { return !m_nodeStates[parent].checked; });
}

// --- Tree changes --------------------------------------------------------------------------

HRESULT LTreeView::UpdateDescendantVisibility(uint32_t index) {
    AssertUIThread();
    if (index >= GetItemCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const uint32_t end = SubtreeEnd(index);
    // Per node of the subtree: whether its children are hidden (it is hidden
    // itself or collapsed). Parents come before their children, so one pass.
    std::vector<uint8_t> hidesChildren(end - index);
    // The ancestors are walked once, for the top node; the nodes below read their parent's entry
    // instead. The hidden mark of index itself is not touched.
    hidesChildren[0] = HasCollapsedAncestor(index) || !m_nodeStates[index].checked ? 1 : 0;
    for (uint32_t i = index + 1; i < end; ++i) {
        const auto parent = static_cast<uint32_t>(m_nodeStates[i].parent);
        const bool hidden = hidesChildren[parent - index] != 0;
        SetItemHidden(i, hidden);
        // A hidden node hides its children whatever its own flag says, yet keeps that flag, so
        // reopening an ancestor brings back the earlier shape. If node 0 is expanded and its child
        // 1 collapsed, 1 shows and the children of 1 are hidden.
        hidesChildren[i - index] = hidden || !m_nodeStates[i].checked ? 1 : 0;
    }
    return S_OK;
}

HRESULT LTreeView::ExpandItem(uint32_t index) {
    AssertUIThread();
    if (index >= GetItemCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const int32_t position = GetControlIndexOfItem(index);
    const RCPtr<LTreeViewItem> row =
        position >= 0 ? GetTreeItemControl(static_cast<uint32_t>(position)) : RCPtr<LTreeViewItem>();
    const RCPtr<LButton> expander = row ? row->GetCheckBox() : RCPtr<LButton>();
    // Without automatic checking the expander is wired to the click notice, so setting its value
    // would not reach the handler that updates the record.
    if (expander && IsAutoCheck()) {
        // As a click on it: the handler opens the node, selects its row and
        // reports the change.
        expander->SetValue(1.0);
        return S_OK;
    }
    // No row shows the node, or the expanders do not open by themselves.
    SetItemChecked(index, true);
    UpdateDescendantVisibility(index);
    RefreshRows();
    return S_OK;
}

// A refusal returns the index unchanged, but so can a successful move: with two top-level nodes,
// putting 1 below 0 also returns 1. Compare the parent to tell them apart.
int32_t LTreeView::SetItemParent(uint32_t index, int32_t newParent) {
    AssertUIThread();
    const uint32_t count = GetItemCount();
    const auto refused = static_cast<int32_t>(index);
    if (newParent < 0)
        newParent = -1;
    if (index >= count || index == 0 || static_cast<int32_t>(index) == newParent ||
        (newParent >= 0 && static_cast<uint32_t>(newParent) >= count))
        return refused;
    // A node cannot go below itself.
    if (newParent >= 0 && IsAncestorOf(index, static_cast<uint32_t>(newParent)))
        return refused;
    // A node already below this parent keeps its place among its siblings; it is not moved to the
    // end.
    if (m_nodeStates[index].parent == newParent)
        return refused;
    const RCPtr<LControl> keep(this);
    // The subtree [index, end) goes behind the new parent's subtree (its
    // last child), or to the end at the top level.
    const uint32_t end = SubtreeEnd(index);
    // A position in the old numbering. As the new parent lies outside the moved subtree, this is
    // at most index or at least end, which are the two cases below.
    const uint32_t destination = newParent < 0 ? count : SubtreeEnd(static_cast<uint32_t>(newParent));
    std::vector<uint32_t> order;
    order.reserve(count);
    const auto append = [&order](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i)
            order.push_back(i);
    };
    // With parents -1, 0, -1, 2, -1, moving node 4 below 0 gives destination 2 and the order 0, 1,
    // 4, 2, 3. The new parents are -1, 0, 0, -1, 3.
    if (destination <= index) {
        append(0, destination);
        append(index, end);
        append(destination, index);
        append(end, count);
    } else {
        append(0, index);
        append(end, destination);
        append(index, end);
        append(destination, count);
    }
    // The inverse of order: order gives the old index at each new position, newPlace the new
    // position of each old index, which is what parent links need.
    std::vector<uint32_t> newPlace(count);
    for (uint32_t position = 0; position < count; ++position)
        newPlace[order[position]] = position;
    std::vector<NodeState> moved;
    moved.reserve(count);
    for (uint32_t position = 0; position < count; ++position) {
        NodeState node = std::move(m_nodeStates[order[position]]);
        if (node.parent >= 0 && static_cast<uint32_t>(node.parent) < count)
            node.parent = static_cast<int32_t>(newPlace[static_cast<uint32_t>(node.parent)]);
        moved.push_back(std::move(node));
    }
    const uint32_t movedIndex = newPlace[index];
    const int32_t parentIndex =
        newParent < 0 ? -1 : static_cast<int32_t>(newPlace[static_cast<uint32_t>(newParent)]);
    // Set after the loop, which had translated the old parent for this node as for the others.
    moved[movedIndex].parent = parentIndex;
    m_nodeStates = std::move(moved);
    // The anchor, caret and pressed item stay on their nodes.
    RemapSelectionMarks(0, newPlace);
    // ExpandItem looks up a row by item index, so the rows have to show the new order before it
    // runs.
    RefreshRows();
    if (parentIndex >= 0) {
        ExpandItem(static_cast<uint32_t>(parentIndex));
        // Repeated whichever way ExpandItem took, so that the moved nodes get their hidden marks
        // from their new ancestors.
        UpdateDescendantVisibility(static_cast<uint32_t>(parentIndex));
    } else {
        // A top-level node has no ancestor to hide it, but may have been hidden below its old
        // parent; UpdateDescendantVisibility would leave its own mark as it was.
        SetItemHidden(movedIndex, false);
        UpdateDescendantVisibility(movedIndex);
    }
    RefreshRows();
    return static_cast<int32_t>(movedIndex);
}

// --- The expanders -------------------------------------------------------------------------

void LTreeView::WireCheckBox(LButton& box, bool autoCheck) {
    // The checked list makes its rows before this level's initialisation.
    MakeHandlerMap();
    if (autoCheck)
        RegisterHandler(&LTreeView::OnExpanderValueChange, &box, kExpanderValueChange);
    else
        RegisterHandler(&LTreeView::OnExpanderClicked, &box, kExpanderLeftClick);
}

void LTreeView::UnwireCheckBox(LButton& box) {
    // Both notices are named, so this works whichever mode the box was wired for.
    UnregisterRoutedHandlers(&box, {kExpanderValueChange, kExpanderLeftClick});
}

void LTreeView::OnExpanderInput(const RCPtr<LNotificationDistributor>& sender, bool count,
                                const wchar_t* notice) {
    const int32_t index = ItemOfCheckBox(sender);
    if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount())
        return;
    const RCPtr<LControl> keep(this);
    const double value = dynamic_cast<const LControl&>(*sender).GetValue();
    // Index and value are captured before the steps below, so the notice describes the input as it
    // arrived.
    const RCPtr<LIndexedDataWithValueParam> param =
        LIndexedDataWithValueParam::Create(RCPtr<LRefCountedObject>(), index, value);
    if (count) {
        NodeState& node = m_nodeStates[static_cast<uint32_t>(index)];
        const bool expanded = value >= 0.5;
        // The total moves by one only on a real change; a repeated value would otherwise make it
        // drift from the flags.
        if (node.checked != expanded) {
            node.checked = expanded;
            AddToCheckedCount(expanded ? 1 : -1);
        }
    }
    UpdateDescendantVisibility(static_cast<uint32_t>(index));
    // Rows before the node are unaffected by its opening or closing, so the refresh starts here.
    RefreshItemsFrom(static_cast<uint32_t>(index));
    UpdateContentExtent();
    SetSelection(index, index, !IsMultipleSelection());
    // Sent last, when flags, hidden marks, rows and selection already agree, so a listener can
    // query or change the tree.
    SendNotification(notice, RCPtr<LRefCountedObject>(param.Get()));
}

HRESULT LTreeView::OnExpanderValueChange(const RCPtr<LNotificationDistributor>& sender,
                                         const RCPtr<LNotification>&) {
    // A refresh showing a node's state is no click.
    if (!m_updatingRow)
        OnExpanderInput(sender, true, kCheckChangeNotification);
    return S_FALSE;
}

HRESULT LTreeView::OnExpanderClicked(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>&) {
    // In this mode the record's flag stays as it is, and the listener decides whether the node
    // opens.
    OnExpanderInput(sender, false, kCheckBoxClickedNotification);
    return S_FALSE;
}

} // namespace TQ
