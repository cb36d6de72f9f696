// Opening a combo box of 128 and of 10,000 items: the notice, the room above
// and below the field, the list's side, maximum and height snapped to whole
// rows, the item of the shown text searched and scrolled into view, the list
// shown with the focus; then closing it. The shown text is the last item's,
// so the search passes over every text. The list shows only its visible rows,
// so the search is the only part that grows with the items: its floor is one
// pass over the texts.
#include "TQFramework/Controls/Lists/tests/ComboBoxTestSupport.h"
#include "testing/BenchFloor.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

using TQTest::Combos::ComboFixture;

void BM_OpenComboBox(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    ComboFixture::Options options;
    options.items = {};
    ComboFixture fixture(options);
    if (!fixture.combo || !fixture.list) {
        state.SkipWithError("no combo box");
        return;
    }
    TQ::LComboBox& combo = *fixture.combo;
    combo.SetItemTexts(TQTest::Lists::NumberedTexts(count));
    combo.SetSelectedIndex(static_cast<int32_t>(count) - 1);
    for (auto _ : state) {
        combo.ShowDropDown(true);
        combo.ShowDropDown(false);
    }
    combo.ShowDropDown(true);
    TQ::LListBox& list = *fixture.list;
    if (!combo.IsDropDownOpen() || !list.IsItemSelected(count - 1) || list.GetPoolSize() > 20)
        state.SkipWithError("the list did not open on the last item");
    state.counters["items"] = count;
    state.counters["pool"] = list.GetPoolSize();
    const TQ::WString shown = combo.GetText();
    TQ::Testing::ReportFloor(
        state, [&] { benchmark::DoNotOptimize(TQ::LComboBox::FindFirstExactText(list, shown)); });
}
BENCHMARK(BM_OpenComboBox)->Arg(128)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
