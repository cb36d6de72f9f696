// The interned skin-item registries: N skin identifiers, control identifiers,
// named colorizers and control descriptors registered and then released in
// another order, at N = 1,000 and 10,000 (Google Benchmark's fit to O(N log N)
// is printed too); and the look-up of an identifier that is registered
// already, with the heap allocations it makes as a counter.
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Controls/ControlIdentifier.h"
#include "TQFramework/Controls/SkinIdentifier.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

// Every heap allocation of the process is counted, so that a benchmark can
// tell how many its loop made.
namespace {
std::atomic<int64_t> g_allocations{0};
} // namespace

// GCC takes the replaced operators, once inlined, for a mismatched pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using TQ::RCPtr;
using TQ::WString;

// count texts "<prefix><n>" in a shuffled order.
std::vector<WString> ShuffledNames(const wchar_t* prefix, int64_t count, uint32_t seed) {
    std::vector<WString> names;
    for (int64_t i = 0; i < count; ++i)
        names.push_back(WString::Format(L"%ls%lld", prefix, static_cast<long long>(i)));
    std::shuffle(names.begin(), names.end(), std::mt19937(seed));
    return names;
}

// Registers an item of each of N names through make (item number, name),
// then releases them all in a shuffled order.
template <class T, class Make>
void RegisterAndRelease(benchmark::State& state, const wchar_t* prefix, uint32_t seed, Make make) {
    const std::vector<WString> names = ShuffledNames(prefix, state.range(0), seed);
    std::vector<RCPtr<T>> held;
    for (auto _ : state) {
        for (size_t i = 0; i < names.size(); ++i)
            held.push_back(make(i, names[i]));
        std::shuffle(held.begin(), held.end(), std::mt19937(7));
        while (!held.empty())
            held.pop_back();
    }
    state.SetComplexityN(state.range(0));
}

void BM_InternSkinIdentifiers(benchmark::State& state) {
    const WString owner(L"Framework.Knob");
    RegisterAndRelease<TQ::LSkinIdentifier>(state, L"Skin", 1, [&owner](size_t, const WString& name) {
        return TQ::LSkinIdentifier::FindOrCreate(owner, name);
    });
}

void BM_InternControlIdentifiers(benchmark::State& state) {
    const WString owner(L"Framework.Knob");
    const WString skin(L"HighDPI");
    RegisterAndRelease<TQ::LControlIdentifier>(state, L"control", 2, [&](size_t, const WString& name) {
        return TQ::LControlIdentifier::FindOrCreate(owner, skin, name);
    });
}

// Named items: each name is looked for before the item joins.
void BM_InternNamedColorizers(benchmark::State& state) {
    RegisterAndRelease<TQ::LColorizer>(state, L"colour", 3, [](size_t i, const WString& name) {
        const TQ::RGBAColor colour(static_cast<float>(i + 1) / 65536.0f, 0.5f, 0.25f, 1.0f);
        return TQ::LColorizer::CreateNamed(name, colour, TQ::LColorizer::Solid, colour, 0, 0, 0, 0);
    });
}

// Descriptors are kept in order of construction.
void BM_InternControlDescriptors(benchmark::State& state) {
    const WString className(L"Bench.Item");
    RegisterAndRelease<TQ::LControlDescriptor>(
        state, L"control", 4, [&className](size_t, const WString& name) {
            return TQ::LControlDescriptor::Create(className, name, nullptr);
        });
}

BENCHMARK(BM_InternSkinIdentifiers)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InternControlIdentifiers)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InternNamedColorizers)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InternControlDescriptors)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

// Asking for identifiers a registry of N already holds.
void BM_FindRegisteredIdentifier(benchmark::State& state) {
    const std::vector<WString> names = ShuffledNames(L"control", state.range(0), 5);
    const WString owner(L"Framework.Knob");
    const WString skin(L"HighDPI");
    std::vector<RCPtr<TQ::LControlIdentifier>> held;
    for (const WString& name : names)
        held.push_back(TQ::LControlIdentifier::FindOrCreate(owner, skin, name));
    size_t next = 0;
    const int64_t before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TQ::LControlIdentifier::FindOrCreate(owner, skin, names[next]).Get());
        next = (next + 1) % names.size();
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindRegisteredIdentifier)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Complexity(benchmark::oLogN)
    ->Unit(benchmark::kNanosecond);

} // namespace
