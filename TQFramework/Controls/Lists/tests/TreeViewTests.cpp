// Tree views: removing a subtree and the parents behind it, the expanders
// enabled for nodes with children, collapsing and expanding, the indent of
// the rows, what sends the check notice and what does not, moving a node
// under another parent (and its refusals), inserting before a child,
// selected nodes inside a removed subtree, expanders without auto-check,
// sorting refused and the idle processing ended.
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/IndexedDataParam.h"
#include "TQFramework/Controls/Lists/tests/TreeTestSupport.h"
#include "testing/NotificationRecorder.h"

#include <gtest/gtest.h>

namespace TQTest::Trees {
namespace {

using TQ::LCheckedListBox;
using TQ::LIndexedDataWithValueParam;
using TQ::LTreeView;
using TQ::RCPtr;

// N0 (N1 (N2, N3), N4), N5 (N6 (N7)), N8.
const std::vector<int32_t> kForest = {-1, 0, 1, 1, 0, -1, 5, 6, -1};

// One recorder takes both notices, so Count() covers the two together and Named() tells them
// apart. The tests call this after Build, which keeps the notices of the setup out of the counts.
RCPtr<NotificationRecorder> RecordChecks(LTreeView& tree) {
    const RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
    recorder->RegisterNotification(&tree, LCheckedListBox::kCheckChangeNotification);
    recorder->RegisterNotification(&tree, LCheckedListBox::kCheckBoxClickedNotification);
    return recorder;
}

TEST(TreeView, TheQueriesFollowTheParents) {
    TreeFixture fixture;
    // The fixture's constructor checks the tree with EXPECT, which does not stop the test, so each
    // test asserts it again before dereferencing the pointer.
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    fixture.Build(kForest);
    const struct {
        uint32_t node;
        uint32_t level;
        uint32_t descendants;
    } rows[] = {{0, 0, 4}, {1, 1, 2}, {2, 2, 0}, {4, 1, 0}, {5, 0, 2}, {7, 2, 0}, {8, 0, 0}, {9, 0, 0}};
    // The last row, node 9, is one past the last index of the nine nodes: both queries answer 0
    // there instead of failing.
    for (const auto& row : rows) {
        EXPECT_EQ(tree.GetItemLevel(row.node), row.level) << "node " << row.node;
        EXPECT_EQ(tree.GetDescendantCount(row.node), row.descendants) << "node " << row.node;
    }
    EXPECT_EQ(tree.GetParentIndex(3), 1);
    EXPECT_EQ(tree.GetParentIndex(9), -1) << "past the count";
    EXPECT_TRUE(tree.IsAncestorOf(0, 3));
    EXPECT_TRUE(tree.IsAncestorOf(5, 7));
    EXPECT_FALSE(tree.IsAncestorOf(3, 3)) << "a node is not its own ancestor";
    EXPECT_FALSE(tree.IsAncestorOf(1, 4)) << "a sibling";
    EXPECT_FALSE(tree.IsAncestorOf(0, 9));
    EXPECT_TRUE(tree.GetTreeItemControl(0));
    // The argument is the number of a row, not of a node; a number beyond the rows the tree holds
    // gives null.
    EXPECT_FALSE(tree.GetTreeItemControl(100));
}

TEST(TreeView, RemovingANodeRemovesItsSubtreeAndRenumbersTheParentsBehindIt) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    fixture.Build(kForest);
    // A node's expanded state is its check flag. Build sets it once for each node that others name
    // as parent: 0, 1, 5 and 6, so 4 although N0 and N1 are each named twice.
    ASSERT_EQ(tree.GetCheckedCount(), 4) << "N0, N1, N5, N6 expanded";
    // The result is the count left, 9 - 3 = 6. Parents are stored as indices, so those behind the
    // gap drop by 3: N6's goes from 5 to 2 and N7's from 6 to 3, while N4 keeps 0 because N0
    // stands before the gap.
    EXPECT_EQ(tree.RemoveItem(1), 6) << "N1, N2 and N3 go";
    EXPECT_EQ(fixture.Texts(), (std::vector<std::wstring>{L"N0", L"N4", L"N5", L"N6", L"N7", L"N8"}));
    EXPECT_EQ(fixture.Parents(), (std::vector<int32_t>{-1, 0, -1, 2, 3, -1}));
    EXPECT_EQ(tree.GetCheckedCount(), 3) << "the expanded N1 left the count";
    EXPECT_EQ(tree.RemoveItem(2), 3);
    EXPECT_EQ(fixture.Texts(), (std::vector<std::wstring>{L"N0", L"N4", L"N8"}));
    EXPECT_EQ(fixture.Parents(), (std::vector<int32_t>{-1, 0, -1}));
    // Three nodes are left, so 3 is the first index past the end, and both ways of removing refuse
    // it.
    EXPECT_EQ(tree.RemoveItem(3), E_INVALIDARG);
    EXPECT_EQ(tree.EraseItemRecord(3), E_INVALIDARG);
    // The rows show what is left.
    EXPECT_EQ(tree.GetItemControl(2)->GetText(), TQ::WString(L"N8"));
    // Rows outlast the nodes they showed: row 3 still exists and must have been emptied, not left
    // with an old text.
    EXPECT_EQ(tree.GetItemControl(3)->GetText(), TQ::WString());
}

TEST(TreeView, OnlyANodeWithDescendantsHasAnEnabledExpander) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    fixture.Build(kForest);
    // With every parent expanded no node is hidden, so row k shows node k and the flags can be
    // read against kForest: N0, N1, N5 and N6 have children.
    const bool enabled[] = {true, true, false, false, false, true, true, false};
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(tree.GetTreeItemControl(k)->GetCheckBox()->IsEnabled(false), enabled[k]) << "row " << k;
}

TEST(TreeView, CollapsingHidesTheDescendantsAndExpandingShowsThoseUnderExpandedNodes) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    // N1 collapsed: N2 and N3 hidden from the start.
    fixture.Build(kForest, {1});
    // These flags come from Build, which runs the visibility pass on each top-level node after the
    // check flags are set.
    EXPECT_EQ(fixture.Hidden(),
              (std::vector<bool>{false, false, true, true, false, false, false, false, false}));
    // Collapsing N0 hides everything below it.
    fixture.Harness().Click(TreeFixture::ExpanderPoint(0, 0));
    EXPECT_FALSE(tree.IsItemExpanded(0));
    // N2 and N3 were hidden before the click; N1 and N4 join them. N1's own collapsed flag is left
    // alone, which the second click below relies on.
    EXPECT_EQ(fixture.Hidden(),
              (std::vector<bool>{false, true, true, true, true, false, false, false, false}));
    EXPECT_EQ(tree.GetItemControl(1)->GetText(), TQ::WString(L"N5")) << "the hidden nodes take no rows";
    // Hidden nodes add no height: N0, N5, N6, N7 and N8 remain, five rows.
    EXPECT_EQ(tree.GetContentHeight(), 5 * static_cast<int32_t>(Lists::kRowHeight));
    // Expanding it again: N1 and N4 show, the grandchildren under the
    // collapsed N1 stay hidden.
    fixture.Harness().Click(TreeFixture::ExpanderPoint(0, 0));
    EXPECT_EQ(fixture.Hidden(),
              (std::vector<bool>{false, false, true, true, false, false, false, false, false}));
    EXPECT_EQ(tree.GetItemControl(2)->GetText(), TQ::WString(L"N4"));
}

TEST(TreeView, RowsAreIndentedByTheirLevelTimesTheExpandersWidth) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    fixture.Build(kForest);
    // Level times 16: N1 at level 1 stands at 16, N2 at level 2 at 32, and N5, back at the top
    // level, at 0.
    const double indents[] = {0, 16, 32, 32, 16, 0, 16, 32};
    for (uint32_t k = 0; k < 8; ++k) {
        TQ::PositionSpec position;
        TQ::SizeSpec size;
        tree.GetTreeItemControl(k)->GetPlacement(0, position, size);
        EXPECT_EQ(position.absOffset, indents[k]) << "row " << k << ": the template's 5 is replaced";
        // The placement above is what the row asks for; the bounds show that the layout has also
        // been carried out with it.
        EXPECT_EQ(tree.GetTreeItemControl(k)->GetBounds().x, indents[k]) << "row " << k;
    }
}

TEST(TreeView, RefreshingAndScrollingSendNothingAndAnExpanderClickSendsOneNoticeAndSelectsTheRow) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    std::vector<int32_t> parents;
    // Ten top-level nodes with three children each, 40 nodes in all, so there is something to
    // scroll. The parent's index is read right after its push: 0, 4, 8 and so on up to 36.
    for (int32_t top = 0; top < 10; ++top) {
        parents.push_back(-1);
        const auto parent = static_cast<int32_t>(parents.size() - 1);
        for (int c = 0; c < 3; ++c)
            parents.push_back(parent);
    }
    fixture.Build(parents, {4});
    const RCPtr<NotificationRecorder> recorder = RecordChecks(tree);
    tree.RefreshItemsFrom(0);
    // Scrolling gives the rows other nodes, whose expanders may be in another state; taking over
    // that state must not count as a click. The second call returns to the top, so that row 4
    // shows N4 again for the click below.
    tree.GetVerticalBar()->SetValue(0.5);
    tree.GetVerticalBar()->SetValue(0.0);
    // Setting the flag by code is silent too, even for N8, which has children.
    tree.SetItemChecked(8, false);
    EXPECT_EQ(recorder->Count(), 0u);
    // Row 4 shows N4 (collapsed): a click expands it.
    fixture.Harness().Click(TreeFixture::ExpanderPoint(4, 0));
    EXPECT_TRUE(tree.IsItemExpanded(4));
    const auto changes = recorder->Named(LCheckedListBox::kCheckChangeNotification);
    ASSERT_EQ(changes.size(), 1u);
    const auto* param = dynamic_cast<const LIndexedDataWithValueParam*>(changes[0].param.Get());
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->index, 4);
    // The value is the new state, 1.0 for expanded.
    EXPECT_EQ(param->value, 1.0);
    EXPECT_EQ(tree.GetSelectedIndices(), std::vector<uint32_t>{4u});
    // The recorder listens for both notices, so a total of one also shows that no click notice
    // comes with the change while auto-check is on.
    EXPECT_EQ(recorder->Count(), 1u);
}

TEST(TreeView, MovingANodeUnderAnotherParentIsRefusedWhereItCannotBe) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    fixture.Build(kForest);
    const struct {
        const char* what;
        uint32_t index;
        int32_t parent;
    } refusals[] = {
        {"the first node", 0, 5},
        {"its own parent", 4, 4},
        {"the parent it has", 2, 1},
        {"an index past the count", 9, 0},
        {"a parent past the count", 2, 9},
        {"below its own descendant", 1, 3},
        {"a top-level node to the top level", 5, -1},
    };
    const std::vector<int32_t> before = fixture.Parents();
    for (const auto& refusal : refusals) {
        // A refused move returns the index it was given, even one past the count. The result alone
        // does not tell a refusal from a move that leaves the node at its index, so the parents
        // are compared as well, after each case.
        EXPECT_EQ(tree.SetItemParent(refusal.index, refusal.parent), static_cast<int32_t>(refusal.index))
            << refusal.what;
        EXPECT_EQ(fixture.Parents(), before) << refusal.what;
    }
}

TEST(TreeView, MovingANodeTakesItsWholeSubtreeAndKeepsEveryParent) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    fixture.Build(kForest);
    // Selects N3, a node inside the subtree about to move, to see the caret and the selection
    // travel with it.
    tree.SetSelection(3, -1, true);
    // N1 with N2 and N3 becomes N5's last child, after N6 and N7.
    EXPECT_EQ(tree.SetItemParent(1, 5), 5);
    EXPECT_EQ(fixture.Texts(),
              (std::vector<std::wstring>{L"N0", L"N4", L"N5", L"N6", L"N7", L"N1", L"N2", L"N3", L"N8"}));
    EXPECT_EQ(fixture.Parents(), (std::vector<int32_t>{-1, 0, -1, 2, 3, 2, 5, 5, -1}));
    EXPECT_EQ(fixture.Hidden(), std::vector<bool>(9, false));
    EXPECT_EQ(tree.GetItemLevel(6), 2u);
    // The caret stayed on N3, now at 7, and so did the selection.
    EXPECT_EQ(tree.GetCaret(), 7);
    EXPECT_TRUE(tree.IsItemSelected(7));
    // Back to the top level: to the end, with its children.
    EXPECT_EQ(tree.SetItemParent(5, -1), 6);
    EXPECT_EQ(fixture.Texts(),
              (std::vector<std::wstring>{L"N0", L"N4", L"N5", L"N6", L"N7", L"N8", L"N1", L"N2", L"N3"}));
    EXPECT_EQ(fixture.Parents(), (std::vector<int32_t>{-1, 0, -1, 2, 3, -1, -1, 6, 6}));
    // And up again, before its old place: under N0, after N4.
    EXPECT_EQ(tree.SetItemParent(6, 0), 2);
    EXPECT_EQ(fixture.Texts(),
              (std::vector<std::wstring>{L"N0", L"N4", L"N1", L"N2", L"N3", L"N5", L"N6", L"N7", L"N8"}));
    EXPECT_EQ(fixture.Parents(), (std::vector<int32_t>{-1, 0, 0, 2, 2, -1, 5, 6, -1}));
    EXPECT_EQ(tree.GetItemControl(3)->GetText(), TQ::WString(L"N2")) << "the rows show the new order";
}

TEST(TreeView, ACollapsedNewParentIsOpenedAsByAClick) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    fixture.Build(kForest, {5});
    const RCPtr<NotificationRecorder> recorder = RecordChecks(tree);
    // N8 already stands right behind N5's subtree, so it keeps index 8 and just its parent
    // changes. This is a move that succeeds with the index it was given.
    EXPECT_EQ(tree.SetItemParent(8, 5), 8);
    EXPECT_EQ(fixture.Parents(), (std::vector<int32_t>{-1, 0, 1, 1, 0, -1, 5, 6, 5}));
    EXPECT_TRUE(tree.IsItemExpanded(5));
    EXPECT_EQ(fixture.Hidden(), std::vector<bool>(9, false));
    // Opening the new parent has the effects of a click on its expander: one check notice, and N5
    // selected rather than the moved N8.
    EXPECT_EQ(recorder->Named(LCheckedListBox::kCheckChangeNotification).size(), 1u);
    EXPECT_EQ(tree.GetSelectedIndices(), std::vector<uint32_t>{5u});
    EXPECT_EQ(tree.GetItemLevel(8), 1u);
}

TEST(TreeView, InsertingBeforeAChildKeepsEveryParent) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    fixture.Build(kForest);
    // The new node comes in at the top level, at index 5. N5 itself moves to 6, so a parent index
    // equal to the insertion point must shift too: N6's goes from 5 to 6 and N7's from 6 to 7.
    tree.InsertItem(5, LTreeView::CreateItemData(L"X"));
    EXPECT_EQ(fixture.Parents(), (std::vector<int32_t>{-1, 0, 1, 1, 0, -1, -1, 6, 7, -1}));
    tree.InsertItem(0, LTreeView::CreateItemData(L"Y"));
    // Every real parent index rises by one, N1's from 0 to 1, while the -1 of the top-level nodes
    // must stay as it is.
    EXPECT_EQ(fixture.Parents(), (std::vector<int32_t>{-1, -1, 1, 2, 2, 1, -1, -1, 7, 8, -1}));
    EXPECT_EQ(tree.GetParentIndex(9), 8) << "N7 under N6";
    EXPECT_EQ(tree.GetItem(8).data->ToString(), TQ::WString(L"N6"));
}

TEST(TreeView, RemovingASubtreeWithSelectedNodesKeepsTheSelectionRight) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    tree.SetMultipleSelection(true);
    fixture.Build(kForest);
    // The first call selects the range 2 to 3 and the second adds node 8 alone; false as the last
    // argument keeps what was selected before, hence the count of 3.
    tree.SetSelection(2, 3, false);
    tree.SetSelection(8, -1, false);
    ASSERT_EQ(tree.GetSelectedCount(), 3);
    const RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
    recorder->RegisterNotification(&tree, TQ::LListBox::kSelectionChangeNotification);
    // N1 is not selected; its children are.
    tree.RemoveItem(1);
    EXPECT_EQ(tree.GetSelectedCount(), 1);
    EXPECT_EQ(tree.GetSelectedIndices(), std::vector<uint32_t>{5u}) << "N8";
    EXPECT_EQ(recorder->Count(), 1u) << "one notice";
    EXPECT_EQ(tree.GetCaret(), 5);
    EXPECT_EQ(tree.GetAnchor(), 5);
    // A selected node whose subtree is selected too.
    tree.SetSelection(2, 4, false);
    ASSERT_EQ(tree.GetSelectedCount(), 4);
    tree.RemoveItem(2);
    EXPECT_EQ(tree.GetSelectedCount(), 1);
    EXPECT_EQ(tree.GetSelectedIndices(), std::vector<uint32_t>{2u});
    EXPECT_EQ(tree.GetItem(2).data->ToString(), TQ::WString(L"N8"));
}

TEST(TreeView, WithoutAutoCheckAnExpanderClickIsReportedByTheTreeAlone) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    fixture.Build(kForest);
    ASSERT_EQ(tree.SetAutoCheck(false), S_OK);
    const RCPtr<NotificationRecorder> recorder = RecordChecks(tree);
    // Row 1 shows N1, whose expander stands one level in. With auto-check off the click leaves the
    // node expanded but still selects its row.
    fixture.Harness().Click(TreeFixture::ExpanderPoint(1, 1));
    EXPECT_TRUE(tree.IsItemExpanded(1)) << "the owner decides";
    EXPECT_EQ(recorder->Named(LCheckedListBox::kCheckChangeNotification).size(), 0u);
    const auto clicks = recorder->Named(LCheckedListBox::kCheckBoxClickedNotification);
    ASSERT_EQ(clicks.size(), 1u) << "one notice, from the tree's own handler";
    const auto* param = dynamic_cast<const LIndexedDataWithValueParam*>(clicks[0].param.Get());
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->index, 1);
    EXPECT_EQ(param->value, 1.0);
    EXPECT_EQ(tree.GetSelectedIndices(), std::vector<uint32_t>{1u});
    // Expanding through the tree works without the expanders' own toggle.
    tree.SetItemChecked(5, false);
    // Applies the cleared flag to the nodes below N5, so that ExpandItem has N6 to show again.
    tree.UpdateDescendantVisibility(5);
    EXPECT_EQ(tree.ExpandItem(5), S_OK);
    EXPECT_TRUE(tree.IsItemExpanded(5));
    EXPECT_FALSE(tree.GetItem(6).hidden);
    // Back on: a click toggles again.
    tree.SetAutoCheck(true);
    fixture.Harness().Click(TreeFixture::ExpanderPoint(1, 1));
    EXPECT_FALSE(tree.IsItemExpanded(1));
    EXPECT_TRUE(tree.GetItem(2).hidden) << "the tree's handler hid the children";
    // The recorder has run since the first click, so these are totals for the test: one change,
    // and still the one click notice from the time without auto-check.
    EXPECT_EQ(recorder->Named(LCheckedListBox::kCheckChangeNotification).size(), 1u);
    EXPECT_EQ(recorder->Named(LCheckedListBox::kCheckBoxClickedNotification).size(), 1u);
}

TEST(TreeView, ExpandingANodeNoRowShowsChangesTheRecordsQuietly) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    std::vector<int32_t> parents = kForest;
    // Ten more top-level nodes, 19 in all, make the list long enough to scroll N5 out of view.
    parents.resize(parents.size() + 10, -1);
    fixture.Build(parents, {5});
    // Scrolled so that N5 is above the view.
    const RCPtr<NotificationRecorder> recorder = RecordChecks(tree);
    tree.GetVerticalBar()->SetValue(1.0);
    // A negative result means that no row shows the node. It is asserted because the silence
    // expected below is that of a node without a row.
    ASSERT_LT(tree.GetControlIndexOfItem(5), 0);
    EXPECT_EQ(tree.ExpandItem(5), S_OK);
    EXPECT_TRUE(tree.IsItemExpanded(5));
    EXPECT_EQ(recorder->Count(), 0u);
    EXPECT_FALSE(tree.GetItem(6).hidden);
    // The nodes are 0 to 18, so 19 is the first index past the end.
    EXPECT_EQ(tree.ExpandItem(19), E_INVALIDARG);
}

TEST(TreeView, ATreeIsNeverSorted) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    fixture.Build({-1, 0, -1});
    // N0, N1, N2 would already be in order, and a sort would go unnoticed. With "z" in front, any
    // sorting by text would move it behind N1 and N2.
    tree.SetItemData(0, LTreeView::CreateItemData(L"z"));
    EXPECT_EQ(tree.SortItems(), E_NOTIMPL);
    EXPECT_EQ(tree.SortRange(0, 3), E_NOTIMPL);
    EXPECT_EQ(fixture.Texts(), (std::vector<std::wstring>{L"z", L"N1", L"N2"}));
}

TEST(TreeView, IdleProcessingEndsAtTheFirstPass) {
    TreeFixture fixture;
    ASSERT_TRUE(fixture.tree);
    LTreeView& tree = *fixture.tree;
    ASSERT_EQ(tree.StartIdleProcessing(), S_OK);
    ASSERT_EQ(tree.GetIdleRequests(), 1);
    // One pass must withdraw the request made by the start above, taking the count from 1 to 0.
    fixture.Harness().RunIdle();
    EXPECT_EQ(tree.GetIdleRequests(), 0);
}

} // namespace
} // namespace TQTest::Trees
