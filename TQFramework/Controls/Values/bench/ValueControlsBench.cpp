// The value controls' steps that run while the user drags or a transfer
// runs: one drag step of a slider's thumb (the pointer move, the thumb
// constrained to the track and placed, the value and its notice; floor: the
// same move over the thumb with nothing held), one drag step of a knob (the
// value, the frame look selected, the invalidation; floor: the same move
// with nothing held), and 64 level meters updated by SetLevelAndPeak and
// repainted by the Cairo renderer, as a running transfer's meters are on
// every idle pass (floor: the same paint without the updates).
#include "TQFramework/Controls/Values/tests/ValuesTestSupport.h"
#include "testing/BenchFloor.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using TQTest::ControlHarness;
namespace Values = TQTest::Values;

[[maybe_unused]] const bool kValuesBenchGraphics = TQTest::InstallGraphicsEnvironment();

// The harness with the value classes and the descriptor of a ground of
// width x height holding records, its tree open; false when it did not open.
bool OpenValueTree(ControlHarness& harness, int32_t width, int32_t height, const std::string& records,
                   const std::string& extraSkins = "") {
    Values::RegisterValueClasses(harness);
    return harness.LoadDescriptor(Values::ValuesDescriptor(width, height, records, extraSkins)) == S_OK &&
           harness.Open(L"main");
}

ControlHarness::Options Window(int32_t width, int32_t height, bool cairo) {
    ControlHarness::Options options;
    options.width = width;
    options.height = height;
    options.cairo = cairo;
    return options;
}

void BM_SliderThumbDragStep(benchmark::State& state) {
    ControlHarness harness(Window(300, 100, false));
    // A horizontal slider at (20, 30): its thumb at window (20 .. 40, 30 .. 46).
    if (!OpenValueTree(harness, 300, 100,
                       Values::BoxRecord("slider", "Framework.Slider", "Horizontal", {20, 30, 220, 16}))) {
        state.SkipWithError("no window");
        return;
    }
    const TQ::RCPtr<TQ::LSlider> slider = harness.FindAs<TQ::LSlider>(L"slider");
    if (!slider || !slider->GetThumb()) {
        state.SkipWithError("no slider");
        return;
    }
    int32_t step = 0;
    TQ::Testing::ReportFloor(state, [&] { harness.Move({30 + (++step % 2), 38}); });
    harness.Move({30, 38});
    harness.Press({30, 38});
    harness.Move({31, 38});
    if (!slider->IsDragging()) {
        state.SkipWithError("the thumb did not drag");
        return;
    }
    // Each step moves the thumb by one pixel: a new value and its notice.
    for (auto _ : state)
        harness.Move({100 + (++step % 2), 38});
    harness.Release({100, 38});
    if (slider->GetValue() < 0.3)
        state.SkipWithError("the thumb did not follow");
}
BENCHMARK(BM_SliderThumbDragStep)->Unit(benchmark::kMicrosecond);

void BM_KnobDragStep(benchmark::State& state) {
    ControlHarness harness(Window(200, 200, false));
    // A linear knob of 64 frames at (20, 20), 40 x 40.
    if (!OpenValueTree(harness, 200, 200,
                       Values::BoxRecord("knob", "Framework.Knob", "Strip", {20, 20, 40, 40}),
                       Values::KnobSkinsJson())) {
        state.SkipWithError("no window");
        return;
    }
    const TQ::RCPtr<TQ::LKnob> knob = harness.FindAs<TQ::LKnob>(L"knob");
    if (!knob) {
        state.SkipWithError("no knob");
        return;
    }
    int32_t step = 0;
    TQ::Testing::ReportFloor(state, [&] { harness.Move({40 + (++step % 2), 40}); });
    knob->SetValue(0.5);
    harness.Move({40, 40});
    harness.Press({40, 40});
    harness.Move({41, 40});
    if (!knob->IsDragging()) {
        state.SkipWithError("the knob did not drag");
        return;
    }
    // Each step turns the knob by one unit.
    for (auto _ : state)
        harness.Move({40 + (++step % 2), 40});
    harness.Release({40, 40});
}
BENCHMARK(BM_KnobDragStep)->Unit(benchmark::kMicrosecond);

void BM_SixtyFourMetersUpdatedAndPainted(benchmark::State& state) {
    constexpr int32_t kColumns = 2;
    constexpr int32_t kRows = 32;
    constexpr int32_t kWidth = 430;
    constexpr int32_t kHeight = 14 * kRows + 10;
    ControlHarness harness(Window(kWidth, kHeight, true));
    std::string records;
    for (int32_t i = 0; i < kColumns * kRows; ++i)
        records += (i == 0 ? "" : ", ") +
                   Values::BoxRecord("meter" + std::to_string(i), "Framework.LevelMeter", "Meter",
                                     {10.0 + 210 * (i % kColumns), 10.0 + 14 * (i / kColumns), 200, 10});
    if (!OpenValueTree(harness, kWidth, kHeight, records, Values::MeterSkinJson("Meter", false, 200))) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<TQ::RCPtr<TQ::LLevelMeter>> meters;
    for (int32_t i = 0; i < kColumns * kRows; ++i)
        meters.push_back(harness.FindAs<TQ::LLevelMeter>(TQ::WString("meter" + std::to_string(i)).View()));
    for (const auto& meter : meters) {
        if (!meter) {
            state.SkipWithError("a meter is missing");
            return;
        }
    }
    TQ::Testing::ReportFloor(state, [&] { harness.Paint(); });
    int32_t pass = 0;
    for (auto _ : state) {
        ++pass;
        for (size_t i = 0; i < meters.size(); ++i) {
            // Levels that move on every pass, each meter its own.
            const double level = static_cast<double>((pass * 7 + static_cast<int32_t>(i) * 13) % 100) / 100.0;
            meters[i]->SetLevelAndPeak(level, std::min(1.0, level + 0.1));
        }
        benchmark::DoNotOptimize(harness.Paint());
    }
    state.counters["meters"] = static_cast<double>(meters.size());
}
BENCHMARK(BM_SixtyFourMetersUpdatedAndPainted)->Unit(benchmark::kMicrosecond);

} // namespace
