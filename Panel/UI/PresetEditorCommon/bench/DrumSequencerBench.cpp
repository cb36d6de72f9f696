// The drum grid: building it (64 step labels and 16 rows of 64 cells from
// the descriptor's templates, under the real main control) at both
// densities, with the heap the built tree holds and the process's resident
// memory; its floor is making as many bare controls under one parent. And a
// refresh of all 1,024 drum steps handed by the main control, alternating
// between two programs of which each lights a different half of the cells,
// so every refresh switches 1,024 cells; its floor is the walk over the
// list's entries.
#include "Panel/UI/PresetEditorCommon/DrumSequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "testing/BenchFloor.h"
#include "testing/app/DrumSequencerFixtureDescriptor.h"
#include "testing/app/EditorHarness.h"
#include "testing/app/GridBuildBench.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using TQ::RCPtr;
using TQTest::DrumSequencerFixture::Density;
using View = TQ::LDrumSequencerEditView;

constexpr int32_t kFirstStepID = View::kFirstStepID;
constexpr int32_t kCellCount = View::kCellCount;
// Controls the grid would be made of with every cell a control: step
// labels, rows, and in each row its label and cells (the floor makes as
// many).
constexpr int32_t kDrumGridControls = 64 + 16 * (1 + 1 + 64);

void BM_DrumSequencerGridBuilt(benchmark::State& state) {
    const Density density = state.range(0) != 0 ? Density::High : Density::Standard;
    TQTest::MeasureGridBuild(
        state, {TQTest::DrumSequencerFixture::Descriptor(density), TQTest::GridWindowOptions(),
                [](TQTest::ControlHarness& harness) { TQTest::DrumSequencerFixture::Register(harness); },
                [](const TQTest::ControlHarness& harness) {
                    const auto view = harness.FindAs<View>(L"viewDevice/sequencer/drumSequencer");
                    return view && view->GetRow(15);
                },
                kDrumGridControls});
}
BENCHMARK(BM_DrumSequencerGridBuilt)
    ->ArgName("highDensity")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(TQ::Testing::Iterations(5));

// A refresh of every drum step: the cells of one parity of pad + step lit
// (velocities 1 to 127), the others off.
RCPtr<TQ::LNotification> DrumRefreshOf(int32_t parity, RCPtr<LRootModuleEngine::ParamChangeList>& list) {
    std::vector<TQ::ParamValue> values;
    for (int32_t offset = 0; offset < kCellCount; ++offset) {
        const int32_t pad = offset % View::kPadCount;
        const int32_t step = offset / View::kPadCount;
        const uint8_t velocity = (pad + step) % 2 == parity ? static_cast<uint8_t>(1 + offset % 127) : 0;
        values.emplace_back(kFirstStepID + offset, TQ::Variant::FromBytes(&velocity, 1));
    }
    list = RCPtr<LRootModuleEngine::ParamChangeList>(new LRootModuleEngine::ParamChangeList());
    list->SetValues(values.data(), static_cast<uint32_t>(values.size()));
    return TQ::LNotification::Create(LRootModuleEngine::kParamModuleStateChange,
                                     RCPtr<TQ::LRefCountedObject>(list.Get()));
}

int32_t LitCells(const View& view) {
    int32_t lit = 0;
    for (int32_t pad = 0; pad < View::kPadCount; ++pad)
        for (int32_t step = 0; step < View::kStepCount; ++step)
            lit += view.IsCellOn(pad, step) ? 1 : 0;
    return lit;
}

void BM_DrumSequencerRefreshShown(benchmark::State& state) {
    TQTest::EditorHarness harness(TQTest::GridWindowOptions());
    TQTest::DrumSequencerFixture::Register(harness);
    if (!harness.OpenMainControl(TQTest::DrumSequencerFixture::Descriptor(Density::Standard))) {
        state.SkipWithError("no main control");
        return;
    }
    harness.Pump();
    const auto view = harness.FindAs<View>(L"viewDevice/sequencer/drumSequencer");
    RCPtr<LRootModuleEngine::ParamChangeList> lists[2];
    const RCPtr<TQ::LNotification> refreshes[2] = {DrumRefreshOf(0, lists[0]), DrumRefreshOf(1, lists[1])};
    const RCPtr<TQ::LNotificationCenter> center = TQ::GetApplicationNotificationCenter();
    center->Distribute(refreshes[0]);
    if (!view || LitCells(*view) != kCellCount / 2) {
        state.SkipWithError("the steps did not reach the grid");
        return;
    }
    int32_t which = 1;
    for (auto _ : state) {
        center->Distribute(refreshes[which]);
        which ^= 1;
    }
    state.counters["ids"] = kCellCount;
    state.counters["cells_lit"] = LitCells(*view);
    TQ::Testing::ReportFloor(state, [&] {
        TQ::ParamDescriptor descriptor;
        TQ::Variant value;
        for (const TQ::PackedRecord& record : lists[0]->GetRecords()) {
            TQ::ParamValues::ReadEntry(record, value, descriptor.id, descriptor.subAddress);
            benchmark::DoNotOptimize(descriptor.id);
        }
    });
}
BENCHMARK(BM_DrumSequencerRefreshShown)->Unit(benchmark::kMicrosecond);

} // namespace
