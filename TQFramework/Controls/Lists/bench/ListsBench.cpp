// A list box of 100 and of 10,000 items in the tests' view of 8.5 rows:
// scrolling by one row (the pool's nine controls take other records, their
// looks and repaints; floor: the nine controls taking those records alone)
// and painting the list through the Cairo renderer into an offscreen surface
// (floor: the same nine rows as plain rectangles with their texts). Only the
// visible rows may cost, so both stay within 1.2 times the 100-item figures.
// Then, for 10,000 items: SetItemTexts (floor: the records and their text
// objects allocated), SortItems at 10,000 and 100,000 items (floor: std::sort
// of the same texts with the same comparison), EnsureItemVisible on the last
// item, and SetSelection of one item at 10,000 and 100,000 items.
#include "TQFramework/Application/StringItems.h"
#include "TQFramework/Controls/Lists/tests/ListsTestSupport.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"
#include "testing/BenchFloor.h"
#include "testing/ui/OffscreenCairoSurface.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using TQ::RCPtr;
using TQTest::ControlHarness;
namespace Lists = TQTest::Lists;

// The main fixture of the tests with count items, its texts measured by the
// Cairo renderer as the program's window measures them (the tests' recording
// renderer would mostly measure its own bookkeeping); the Cairo option for
// painting.
struct BenchList {
    BenchList(uint32_t count, bool cairo) {
        Lists::ListFixture::Options options;
        options.harness.cairo = cairo;
        options.row.font = Lists::kCairoRowFont;
        fixture = std::make_unique<Lists::ListFixture>(options);
        fixture->harness.App().SetMeasurementRenderer(
            RCPtr<TQ::LMeasurementRenderer>(measurer.renderer.Get()));
        if (fixture->list)
            fixture->list->SetItemTexts(Lists::NumberedTexts(count));
    }
    ~BenchList() { fixture->harness.App().SetMeasurementRenderer(nullptr); }

    TQTest::OffscreenCairoSurface measurer{16};
    std::unique_ptr<Lists::ListFixture> fixture;
};

std::unique_ptr<BenchList> OpenList(uint32_t count, bool cairo) {
    return std::make_unique<BenchList>(count, cairo);
}

// The list of an empty bench; without one the benchmark is skipped (its
// loop then does not run).
TQ::LListBox* EmptyListOrSkip(BenchList& bench, benchmark::State& state) {
    TQ::LListBox* list = bench.fixture->list.Get();
    if (list == nullptr)
        state.SkipWithError("no list");
    return list;
}

// Texts in a shuffled order, the same for every run.
TQ::StringArray ShuffledTexts(uint32_t count) {
    std::vector<std::string> words;
    for (uint32_t i = 0; i < count; ++i)
        words.push_back((i % 3 == 0 ? "Item " : i % 3 == 1 ? "item " : "ITEM ") + std::to_string(i));
    std::shuffle(words.begin(), words.end(), std::mt19937(12345));
    TQ::StringArray texts;
    for (const std::string& word : words)
        texts.Add(TQ::WString(word));
    return texts;
}

void BM_ScrollOneRow(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    const auto bench = OpenList(count, false);
    Lists::ListFixture* fixture = bench->fixture.get();
    TQ::LListBox* list = fixture->list.Get();
    if (list == nullptr || list->GetPoolSize() != 9 || !list->IsScrollBarShown(1)) {
        state.SkipWithError("no list of nine rows");
        return;
    }
    // Half way down, one row on and back.
    const double lines = count - 8.0;
    const double row = std::floor(lines / 2);
    bool on = false;
    for (auto _ : state) {
        on = !on;
        list->GetVerticalBar()->SetValue((row + (on ? 1 : 0)) / lines);
    }
    if (list->GetTopItem() != static_cast<uint32_t>(row) + (on ? 1 : 0))
        state.SkipWithError("the bar did not scroll the list");
    state.counters["items"] = count;
    // Floor: the nine controls taking the records of one row on and back.
    TQ::Testing::ReportFloor(state, [&] {
        on = !on;
        const uint32_t top = static_cast<uint32_t>(row) + (on ? 1 : 0);
        for (uint32_t k = 0; k < list->GetPoolSize(); ++k)
            list->GetItemControl(k)->SetItem(list->GetItem(top + k), true);
    });
}
BENCHMARK(BM_ScrollOneRow)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PaintList(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    const auto bench = OpenList(count, true);
    Lists::ListFixture* fixture = bench->fixture.get();
    TQ::LListBox* list = fixture->list.Get();
    if (list == nullptr || list->GetPoolSize() != 9) {
        state.SkipWithError("no list of nine rows");
        return;
    }
    list->SetSelection(static_cast<int32_t>(count / 2), -1, true);
    for (auto _ : state)
        fixture->harness.Paint();
    state.counters["items"] = count;
    // Floor: the nine rows as rectangles of their look's colour with their
    // texts, straight onto a surface of the window's size.
    TQTest::OffscreenCairoSurface surface(300, 240);
    const RCPtr<TQ::LRenderContextInfo> context(surface.context.Get());
    const RCPtr<TQ::LFont> font = list->GetItemControl(0)->GetFont();
    const TQ::RGBAColor fill(0.2f, 0.8f, 0.3f, 1.0f);
    const TQ::RGBAColor ink(0.0f, 0.0f, 0.0f, 1.0f);
    TQ::Testing::ReportFloor(state, [&] {
        surface.renderer->RenderStart(context);
        for (uint32_t k = 0; k < list->GetPoolSize(); ++k) {
            const long top = Lists::kListY + 20 * static_cast<long>(k);
            surface.renderer->FillRect(TQ::RectT<long>(Lists::kListX, top, 184, 20), fill, false);
            surface.renderer->DrawText(list->GetItemControl(k)->GetText(), font,
                                       TQ::PointT<long>(Lists::kListX + Lists::kRowTextInsetX, top + 3), ink);
        }
        surface.renderer->RenderFinish(context);
    });
}
BENCHMARK(BM_PaintList)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SetItemTexts(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    const TQ::StringArray texts = Lists::NumberedTexts(count);
    const auto bench = OpenList(0, false);
    TQ::LListBox* list = EmptyListOrSkip(*bench, state);
    for (auto _ : state) {
        list->SetItemTexts(texts);
        state.PauseTiming();
        list->RemoveAllItems();
        state.ResumeTiming();
    }
    state.counters["items"] = count;
    // Floor: a record and a text object for every text.
    TQ::Testing::ReportFloor(state, [&] {
        std::vector<TQ::LListBox::ItemRecord> records(count);
        const RCPtr<TQ::LRCPtrArray<TQ::LTaggableObject>> data = TQ::MakeStringItemArray(texts);
        for (uint32_t i = 0; i < count; ++i)
            records[i].data = *data->GetAt(i);
        benchmark::DoNotOptimize(records.data());
    });
}
BENCHMARK(BM_SetItemTexts)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SortItems(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    const TQ::StringArray texts = ShuffledTexts(count);
    const auto bench = OpenList(0, false);
    TQ::LListBox* list = EmptyListOrSkip(*bench, state);
    for (auto _ : state) {
        state.PauseTiming();
        list->SetItemTexts(texts);
        list->SetSelection(static_cast<int32_t>(count / 3), -1, true);
        state.ResumeTiming();
        list->SortItems();
    }
    state.counters["items"] = count;
    // Floor: the same texts sorted with the same comparison.
    TQ::Testing::ReportFloor(state, [&] {
        std::vector<TQ::WString> sorted(texts.GetDataConst(), texts.GetDataConst() + texts.GetCount());
        std::sort(sorted.begin(), sorted.end(),
                  [](const TQ::WString& a, const TQ::WString& b) { return TQ::CompareNoCase(a, b) < 0; });
        benchmark::DoNotOptimize(sorted.data());
    });
}
BENCHMARK(BM_SortItems)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One item selected in a list of 10,000 and of 100,000 items, the selection
// moving between two items far apart (each call scrolls as well): only the
// items that change and the rows shown may cost. Floor: the two records'
// selection values written.
void BM_SetSelection(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    const auto bench = OpenList(count, false);
    TQ::LListBox* list = bench->fixture->list.Get();
    if (list == nullptr || list->GetItemCount() != count) {
        state.SkipWithError("no list");
        return;
    }
    const int32_t items[2] = {static_cast<int32_t>(count / 4), static_cast<int32_t>(count / 4 * 3)};
    size_t turn = 0;
    uint32_t calls = 0;
    for (auto _ : state) {
        list->SetSelection(items[turn], -1, true);
        turn ^= 1;
        // The tests' window keeps a record of every repaint asked of it,
        // which would grow through the run.
        if ((++calls & 1023u) == 0) {
            state.PauseTiming();
            bench->fixture->harness.Host().calls.clear();
            state.ResumeTiming();
        }
    }
    const int32_t last = items[turn ^ 1];
    if (list->GetSelectedCount() != 1 || !list->IsItemSelected(static_cast<uint32_t>(last)) ||
        list->GetAnchor() != last)
        state.SkipWithError("the selection is not the one item");
    state.counters["items"] = count;
    std::vector<TQ::LListBox::ItemRecord> records(2);
    TQ::Testing::ReportFloor(state, [&] {
        turn ^= 1;
        records[turn].selection = 1.0;
        records[turn ^ 1].selection = 0.0;
        benchmark::DoNotOptimize(records.data());
    });
}
BENCHMARK(BM_SetSelection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_EnsureLastItemVisible(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    const auto bench = OpenList(count, false);
    Lists::ListFixture* fixture = bench->fixture.get();
    TQ::LListBox* list = fixture->list.Get();
    if (list == nullptr) {
        state.SkipWithError("no list");
        return;
    }
    // To the last item and back to the first: each call scrolls.
    bool last = false;
    for (auto _ : state) {
        last = !last;
        list->EnsureItemVisible(last ? count - 1 : 0);
    }
    if (list->GetTopItem() != (last ? count - 8 : 0))
        state.SkipWithError("the list did not scroll");
    state.counters["items"] = count;
}
BENCHMARK(BM_EnsureLastItemVisible)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
