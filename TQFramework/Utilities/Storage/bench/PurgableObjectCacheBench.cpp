// A hit in a full renderer cache: the lookup every cached draw makes.
#include "TQFramework/Utilities/Storage/PurgableObjectCache.h"

#include <benchmark/benchmark.h>

namespace {

struct Cached : TQ::LRefCountedObject {};

uintptr_t IdOf(const uintptr_t& key) {
    return key;
}

void BM_AcquireHitInFullCache(benchmark::State& state) {
    TQ::PurgableObjectCache<Cached, uintptr_t, uintptr_t, &IdOf> cache(256);
    for (uintptr_t key = 1; key <= 256; ++key)
        cache.Acquire(key, false) = TQ::RCPtr<Cached>(new Cached);
    uintptr_t key = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.Acquire(key, false).Get());
        key = key % 256 + 1;
    }
}
BENCHMARK(BM_AcquireHitInFullCache);

} // namespace
