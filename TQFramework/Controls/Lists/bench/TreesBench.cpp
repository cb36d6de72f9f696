// A tree view of 1,000 and of 10,000 nodes built (floor: the node records
// made), a tree view's node of 1,000 and of 10,000 children collapsed and expanded
// through its expander (the visibility of its descendants, the content
// extent and the rows; floor: one pass setting the hidden flag of as many
// node records), that node's subtree removed (floor: the same records
// erased from a plain array), a node inserted at the top of 10,000 (floor:
// one pass over their parents), and a table of two columns and 2,000 rows
// sorted by its first column (floor: std::sort of the 2,000 keys).
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/tests/TableTestSupport.h"
#include "TQFramework/Controls/Lists/tests/TreeTestSupport.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"
#include "testing/BenchFloor.h"
#include "testing/ui/OffscreenCairoSurface.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using TQ::RCPtr;
namespace Trees = TQTest::Trees;

// A root "N0" with children N1 .. N<children>, and ten top-level nodes after.
std::unique_ptr<Trees::TreeFixture> OpenTree(uint32_t children) {
    auto fixture = std::make_unique<Trees::TreeFixture>();
    std::vector<int32_t> parents(1 + children, 0);
    parents[0] = -1;
    parents.resize(parents.size() + 10, -1);
    if (fixture->tree)
        fixture->Build(parents);
    return fixture;
}

// A tree of n nodes built as the fixture builds one: the nodes' texts, then
// ten top-level nodes with n / 10 - 1 children each, expanded. Each size is
// built in a new tree outside the timing. Floor: the node records with their
// parents made and the texts' objects, as many.
void BM_BuildTree(benchmark::State& state) {
    const auto nodes = static_cast<uint32_t>(state.range(0));
    std::vector<int32_t> parents(nodes, -1);
    for (uint32_t i = 0; i < nodes; ++i)
        parents[i] = i % (nodes / 10) == 0 ? -1 : static_cast<int32_t>(i - i % (nodes / 10));
    // The texts measured by the Cairo renderer, as the program's window
    // measures them (the tests' recording renderer would mostly measure its
    // own bookkeeping, which grows with every call).
    TQTest::OffscreenCairoSurface measurer{16};
    std::unique_ptr<Trees::TreeFixture> fixture;
    const auto close = [&fixture] {
        if (fixture)
            fixture->Harness().App().SetMeasurementRenderer(nullptr);
        fixture.reset();
    };
    for (auto _ : state) {
        state.PauseTiming();
        close();
        fixture = std::make_unique<Trees::TreeFixture>();
        fixture->Harness().App().SetMeasurementRenderer(RCPtr<TQ::LMeasurementRenderer>(measurer.renderer.Get()));
        state.ResumeTiming();
        if (fixture->tree)
            fixture->Build(parents);
    }
    if (!fixture || !fixture->tree || fixture->tree->GetItemCount() != nodes ||
        fixture->tree->GetParentIndex(nodes - 1) != static_cast<int32_t>(nodes - nodes / 10))
        state.SkipWithError("the tree was not built");
    close();
    state.counters["nodes"] = nodes;
    const TQ::StringArray texts = TQTest::Lists::NumberedTexts(nodes, "N");
    TQ::Testing::ReportFloor(state, [&] {
        std::vector<TQ::LTreeView::NodeState> records(nodes);
        for (uint32_t i = 0; i < nodes; ++i) {
            records[i].data = TQ::LListBox::CreateItemData(*texts.GetAt(i));
            records[i].parent = parents[i];
        }
        benchmark::DoNotOptimize(records.data());
    });
}
BENCHMARK(BM_BuildTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CollapseAndExpand(benchmark::State& state) {
    const auto children = static_cast<uint32_t>(state.range(0));
    const std::unique_ptr<Trees::TreeFixture> fixture = OpenTree(children);
    TQ::LTreeView& tree = *fixture->tree;
    const RCPtr<TQ::LButton> expander = tree.GetTreeItemControl(0)->GetCheckBox();
    bool open = true;
    for (auto _ : state) {
        open = !open;
        expander->SetValue(open ? 1.0 : 0.0);
    }
    if (tree.IsItemExpanded(0) != open || (tree.GetItem(1).hidden != 0) == open)
        state.SkipWithError("the expander did not open and close the node");
    state.counters["descendants"] = children;
    state.counters["rows"] = tree.GetPoolSize();
    std::vector<TQ::LTreeView::NodeState> records(children);
    TQ::Testing::ReportFloor(state, [&] {
        open = !open;
        for (TQ::LTreeView::NodeState& record : records)
            record.hidden = open ? 0 : 1;
        benchmark::DoNotOptimize(records.data());
    });
}
BENCHMARK(BM_CollapseAndExpand)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RemoveSubtree(benchmark::State& state) {
    constexpr uint32_t kChildren = 10000;
    std::unique_ptr<Trees::TreeFixture> fixture;
    for (auto _ : state) {
        state.PauseTiming();
        // One application at a time; the last tree goes outside the timing.
        fixture.reset();
        fixture = OpenTree(kChildren);
        state.ResumeTiming();
        fixture->tree->RemoveItem(0);
    }
    if (!fixture || fixture->tree->GetItemCount() != 10)
        state.SkipWithError("the subtree was not removed");
    state.counters["descendants"] = kChildren;
    TQ::Testing::ReportFloor(state, [&] {
        std::vector<TQ::LTreeView::NodeState> records(kChildren + 11);
        records.erase(records.begin(), records.begin() + kChildren + 1);
        benchmark::DoNotOptimize(records.data());
    });
}
BENCHMARK(BM_RemoveSubtree)->Unit(benchmark::kMillisecond)->Iterations(TQ::Testing::Iterations(20));

void BM_InsertAtTheTop(benchmark::State& state) {
    constexpr uint32_t kChildren = 10000;
    const std::unique_ptr<Trees::TreeFixture> fixture = OpenTree(kChildren);
    TQ::LTreeView& tree = *fixture->tree;
    const RCPtr<TQ::LTaggableObject> data = TQ::LListBox::CreateItemData(L"top");
    for (auto _ : state) {
        tree.InsertItem(0, data);
        state.PauseTiming();
        tree.RemoveItem(0);
        state.ResumeTiming();
    }
    if (tree.GetParentIndex(1) != 0 || tree.GetParentIndex(kChildren) != 0 ||
        tree.GetParentIndex(kChildren + 1) != -1)
        state.SkipWithError("the parents moved");
    state.counters["nodes"] = tree.GetItemCount();
    std::vector<int32_t> parents(tree.GetItemCount(), 0);
    TQ::Testing::ReportFloor(state, [&] {
        for (int32_t& parent : parents) {
            if (parent >= 0)
                ++parent;
        }
        benchmark::DoNotOptimize(parents.data());
    });
}
BENCHMARK(BM_InsertAtTheTop)->Unit(benchmark::kMicrosecond);

void BM_SortTable(benchmark::State& state) {
    constexpr uint32_t kRows = 2000;
    TQTest::Tables::TableFixture::Options options;
    options.columns = 2;
    TQTest::Tables::TableFixture fixture(options);
    TQ::LMultiColumnListBox& table = *fixture.table;
    std::vector<std::vector<std::wstring>> rows;
    std::vector<TQ::WString> keys;
    for (uint32_t r = 0; r < kRows; ++r) {
        // Scattered keys of mixed case.
        const uint32_t scrambled = (r * 7919u) % kRows;
        const std::wstring key = (r % 2 ? L"Item " : L"item ") + std::to_wstring(scrambled);
        rows.push_back({key, std::to_wstring(r)});
        keys.emplace_back(key);
    }
    fixture.Fill(rows);
    table.SetRowFlag(5, 1);
    table.SetSelection(7, -1, true);
    for (auto _ : state)
        table.PerformSort(0);
    if (table.GetRowCount() != kRows || table.GetSelectedRows().size() != 1)
        state.SkipWithError("the table lost rows or its selection");
    state.counters["rows"] = kRows;
    TQ::Testing::ReportFloor(state, [&] {
        std::vector<TQ::WString> sorted = keys;
        std::sort(sorted.begin(), sorted.end(),
                  [](const TQ::WString& a, const TQ::WString& b) { return TQ::CompareNoCase(a, b) < 0; });
        benchmark::DoNotOptimize(sorted.data());
    });
}
BENCHMARK(BM_SortTable)->Unit(benchmark::kMillisecond);

} // namespace
