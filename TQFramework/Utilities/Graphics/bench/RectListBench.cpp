// Building a dirty region: 500 random rectangles added, then optimized.
#include "TQFramework/Utilities/Graphics/RectList.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

void AddFiveHundredDirtyRectsAndOptimize(benchmark::State& state) {
    std::mt19937 random(42);
    std::uniform_int_distribution<long> position(0, 1900);
    std::uniform_int_distribution<long> extent(1, 120);
    std::vector<TQ::RectListT<long>::Edges> rects;
    for (int i = 0; i < 500; ++i) {
        const long left = position(random);
        const long top = position(random) / 2;
        rects.push_back({left, top, left + extent(random), top + extent(random)});
    }
    for (auto _ : state) {
        TQ::RectListT<long> region;
        for (const auto& r : rects)
            region.AddRect(r);
        region.Optimize();
        benchmark::DoNotOptimize(region.GetHead());
    }
}
BENCHMARK(AddFiveHundredDirtyRectsAndOptimize)->Unit(benchmark::kMicrosecond);

} // namespace
