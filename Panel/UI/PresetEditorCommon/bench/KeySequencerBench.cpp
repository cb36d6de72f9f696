// The key sequencer's grid: building it (64 step labels and 128 rows of 64
// cells from the descriptor's templates, under the real main control) at
// both densities, with the heap the built tree holds and the process's
// resident memory; its floor is making as many bare controls under one
// parent. And a refresh of the 512
// step notes handed by the main control, alternating between two programs of
// 40 notes each, so every refresh forgets 40 notes and shows 40 others; its
// floor is the walk over the list's entries.
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "testing/BenchFloor.h"
#include "testing/app/EditorHarness.h"
#include "testing/app/GridBuildBench.h"
#include "testing/app/KeySequencerFixtureDescriptor.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using TQ::RCPtr;
using TQTest::KeySequencerFixture::Density;

constexpr int32_t kFirstSlotID = 197;
constexpr int32_t kSlotCount = TQ::LKeySequencerEditView::kSlotCount;
// Controls the grid would be made of with every cell a control: step
// labels, rows, and in each row its label and cells (the floor makes as
// many).
constexpr int32_t kKeyGridControls = 64 + 128 * (1 + 1 + 64);

void BM_KeySequencerGridBuilt(benchmark::State& state) {
    const Density density = state.range(0) != 0 ? Density::High : Density::Standard;
    TQTest::MeasureGridBuild(
        state, {TQTest::KeySequencerFixture::Descriptor(density), TQTest::GridWindowOptions(),
                [](TQTest::ControlHarness& harness) { TQTest::KeySequencerFixture::Register(harness); },
                [](const TQTest::ControlHarness& harness) {
                    const auto view =
                        harness.FindAs<TQ::LKeySequencerEditView>(L"viewDevice/sequencer/keySequencer");
                    return view && view->GetRow(0);
                },
                kKeyGridControls});
}
BENCHMARK(BM_KeySequencerGridBuilt)
    ->ArgName("highDensity")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(TQ::Testing::Iterations(5));

// The step notes of a program of 40 notes (lengths 1 to 4, their
// continuations included), each program with notes of its own.
std::vector<std::vector<uint8_t>> ProgramNotes(int32_t seed) {
    std::vector<std::vector<uint8_t>> slots(kSlotCount, std::vector<uint8_t>{0, 0, 0});
    std::vector<int32_t> used(64, 0);
    for (int32_t n = 0; n < 40; ++n) {
        const int32_t step = (n * 3 + seed) % 60;
        const uint8_t pitch = static_cast<uint8_t>(36 + (n * 7 + seed * 5) % 60);
        const int32_t length = 1 + (n + seed) % 4;
        if (used[static_cast<size_t>(step)] >= 8)
            continue;
        slots[static_cast<size_t>(step * 8 + used[static_cast<size_t>(step)]++)] = {
            pitch, 100, static_cast<uint8_t>(length)};
        for (int32_t i = 1; i < length && step + i < 64; ++i) {
            int32_t& count = used[static_cast<size_t>(step + i)];
            if (count < 8)
                slots[static_cast<size_t>((step + i) * 8 + count++)] = {pitch, 100, 127};
        }
    }
    return slots;
}

RCPtr<TQ::LNotification> RefreshOf(const std::vector<std::vector<uint8_t>>& slots,
                                   RCPtr<LRootModuleEngine::ParamChangeList>& list) {
    std::vector<TQ::ParamValue> values;
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        values.emplace_back(kFirstSlotID + slot,
                            TQ::Variant::FromBytes(slots[static_cast<size_t>(slot)].data(), 3));
    list = RCPtr<LRootModuleEngine::ParamChangeList>(new LRootModuleEngine::ParamChangeList());
    list->SetValues(values.data(), static_cast<uint32_t>(values.size()));
    return TQ::LNotification::Create(LRootModuleEngine::kParamModuleStateChange,
                                     RCPtr<TQ::LRefCountedObject>(list.Get()));
}

void BM_KeySequencerRefreshShown(benchmark::State& state) {
    TQTest::EditorHarness harness(TQTest::GridWindowOptions());
    TQTest::KeySequencerFixture::Register(harness);
    if (!harness.OpenMainControl(TQTest::KeySequencerFixture::Descriptor(Density::Standard))) {
        state.SkipWithError("no main control");
        return;
    }
    harness.Pump();
    const auto view = harness.FindAs<TQ::LKeySequencerEditView>(L"viewDevice/sequencer/keySequencer");
    RCPtr<LRootModuleEngine::ParamChangeList> lists[2];
    const RCPtr<TQ::LNotification> refreshes[2] = {RefreshOf(ProgramNotes(0), lists[0]),
                                                   RefreshOf(ProgramNotes(1), lists[1])};
    const RCPtr<TQ::LNotificationCenter> center = TQ::GetApplicationNotificationCenter();
    center->Distribute(refreshes[0]);
    if (!view || view->GetShownNoteCount() < 30) {
        state.SkipWithError("the notes did not reach the grid");
        return;
    }
    size_t shown = 0;
    int32_t which = 1;
    for (auto _ : state) {
        center->Distribute(refreshes[which]);
        shown = view->GetShownNoteCount();
        which ^= 1;
    }
    state.counters["ids"] = kSlotCount;
    state.counters["notes_shown"] = static_cast<double>(shown);
    TQ::Testing::ReportFloor(state, [&] {
        TQ::ParamDescriptor descriptor;
        TQ::Variant value;
        for (const TQ::PackedRecord& record : lists[0]->GetRecords()) {
            TQ::ParamValues::ReadEntry(record, value, descriptor.id, descriptor.subAddress);
            benchmark::DoNotOptimize(descriptor.id);
        }
    });
}
BENCHMARK(BM_KeySequencerRefreshShown)->Unit(benchmark::kMicrosecond);

} // namespace
