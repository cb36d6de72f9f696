// Building a dirty region: 500 random rectangles added, then optimized; and
// regions of N rectangles, random (overlapping, so that each addition cuts
// what it meets) and side by side (none overlapping), at N = 1,000 and
// 10,000. Beside each region row, its floor: the same rectangles pushed into a
// region without any subtraction; and for the random ones, how many held
// rectangles an addition meets on average.
#include "TQFramework/Utilities/Graphics/RectList.h"
#include "testing/BenchFloor.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

using Edges = TQ::RectListT<long>::Edges;

// count rectangles up to 120 pixels wide and high over a 2,000 by 1,000 area.
std::vector<Edges> RandomRects(int64_t count) {
    std::mt19937 random(42);
    std::uniform_int_distribution<long> position(0, 1900);
    std::uniform_int_distribution<long> extent(1, 120);
    std::vector<Edges> rects;
    for (int64_t i = 0; i < count; ++i) {
        const long left = position(random);
        const long top = position(random) / 2;
        rects.push_back({left, top, left + extent(random), top + extent(random)});
    }
    return rects;
}

// count cells of 10 by 10 pixels in rows of 100, none touching another.
std::vector<Edges> DisjointRects(int64_t count) {
    std::vector<Edges> rects;
    for (int64_t i = 0; i < count; ++i) {
        const long left = (i % 100) * 12;
        const long top = (i / 100) * 12;
        rects.push_back({left, top, left + 10, top + 10});
    }
    return rects;
}

void ReportPushFloor(benchmark::State& state, const std::vector<Edges>& rects) {
    TQ::RectListT<long> source;
    for (const Edges& r : rects) {
        TQ::RectListT<long> one;
        one.AddRect(r);
        source.AddList(one);
    }
    TQ::Testing::ReportFloor(state, [&source] {
        TQ::RectListT<long> region;
        region.AddList(source);
        benchmark::DoNotOptimize(region.GetHead());
    });
}

void AddFiveHundredDirtyRectsAndOptimize(benchmark::State& state) {
    const std::vector<Edges> rects = RandomRects(500);
    for (auto _ : state) {
        TQ::RectListT<long> region;
        for (const auto& r : rects)
            region.AddRect(r);
        region.Optimize();
        benchmark::DoNotOptimize(region.GetHead());
    }
}
BENCHMARK(AddFiveHundredDirtyRectsAndOptimize)->Unit(benchmark::kMicrosecond);

// How many held rectangles each addition meets and cuts, on average: the
// work the list's own rule asks for, which grows as the region fills with
// the slivers of earlier cuts.
double MetPerAddition(const std::vector<Edges>& rects) {
    TQ::RectListT<long> region;
    int64_t met = 0;
    for (const Edges& r : rects) {
        for (const Edges& held : region)
            met += held.Overlaps(r) ? 1 : 0;
        region.AddRect(r);
    }
    return static_cast<double>(met) / static_cast<double>(rects.size());
}

// Adds the rectangles to a new region, each time round; beside it, the floor
// and the count of rectangles the region holds in the end.
void BuildRegion(benchmark::State& state, const std::vector<Edges>& rects) {
    uint32_t held = 0;
    for (auto _ : state) {
        TQ::RectListT<long> region;
        for (const auto& r : rects)
            region.AddRect(r);
        held = region.GetCount();
    }
    state.counters["held"] = held;
    state.SetComplexityN(state.range(0));
    ReportPushFloor(state, rects);
}

void BM_RegionOfRandomRects(benchmark::State& state) {
    const std::vector<Edges> rects = RandomRects(state.range(0));
    BuildRegion(state, rects);
    state.counters["met_per_add"] = MetPerAddition(rects);
}

void BM_RegionOfDisjointRects(benchmark::State& state) {
    BuildRegion(state, DisjointRects(state.range(0)));
}

BENCHMARK(BM_RegionOfRandomRects)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionOfDisjointRects)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
