// The build benchmark the step-sequencer grids share: opening a fixture's
// main control (timed) in a fresh editor harness per iteration, with the
// heap the built tree holds, the process's resident memory and the
// resident rise of the first build as counters, and as floor the making of
// as many bare controls under one parent. Header-only; for the benchmark
// executables.
#pragma once

#include "testing/BenchFloor.h"
#include "testing/PeakMemory.h"
#include "testing/app/EditorHarness.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <functional>
#include <string>

namespace TQTest {

struct GridBuild {
    // The fixture descriptor, whose root is "mainControl".
    std::string descriptor;
    // The window the grid is built in.
    ControlHarness::Options window;
    // Registers the fixture's types with the harness.
    std::function<void(ControlHarness&)> registerTypes;
    // Whether the opened harness holds the whole grid.
    std::function<bool(const ControlHarness&)> built;
    // The controls the grid is made of (the floor makes as many).
    int32_t controls = 0;
};

// The window both grids are built and refreshed in.
inline ControlHarness::Options GridWindowOptions() {
    ControlHarness::Options options;
    options.width = 1300;
    options.height = 900;
    return options;
}

inline void MeasureGridBuild(benchmark::State& state, const GridBuild& grid) {
    using TQ::Testing::PeakMemory;
    int64_t heapBytes = 0;
    int64_t firstRiseKiB = -1;
    int64_t residentKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            EditorHarness harness(grid.window);
            grid.registerTypes(harness);
            if (harness.LoadDescriptor(grid.descriptor) != S_OK) {
                state.SkipWithError("the fixture descriptor does not read");
                break;
            }
            PeakMemory::Restart();
            const int64_t residentBefore = PeakMemory::ResidentKiB();
            const int64_t heapBefore = PeakMemory::HeapInUseBytes();
            state.ResumeTiming();
            const TQ::RCPtr<TQ::LControl> root = harness.Open(L"mainControl");
            state.PauseTiming();
            if (!grid.built(harness)) {
                state.SkipWithError("no grid was built");
                break;
            }
            heapBytes = std::max(heapBytes, PeakMemory::HeapInUseBytes() - heapBefore);
            residentKiB = PeakMemory::ResidentKiB();
            if (firstRiseKiB < 0)
                firstRiseKiB = residentKiB - residentBefore;
        }
        state.ResumeTiming();
    }
    state.counters["controls"] = grid.controls;
    // The heap the built tree holds (the whole main control's, the grid
    // nearly all of it).
    state.counters["heap_MB"] = static_cast<double>(heapBytes) / (1024.0 * 1024.0);
    // The resident rise of the first build in this process: later builds
    // reuse pages an earlier one left.
    state.counters["first_rise_MB"] = static_cast<double>(firstRiseKiB) / 1024.0;
    state.counters["resident_MB"] = static_cast<double>(residentKiB) / 1024.0;
    const int32_t controls = grid.controls;
    TQ::Testing::ReportFloor(state, [controls] {
        const TQ::RCPtr<TQ::LControl> parent(new TQ::LControl(TQ::RCPtr<TQ::LControl>(), L"parent"));
        for (int32_t i = 0; i < controls; ++i)
            benchmark::DoNotOptimize(
                new TQ::LControl(parent, TQ::WString::FromUInt(static_cast<uint32_t>(i))));
        parent->ReleaseReferences();
    });
}

} // namespace TQTest
