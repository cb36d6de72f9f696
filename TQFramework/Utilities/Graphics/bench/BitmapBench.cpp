// The bitmap hot paths: Load of a name already in the cache (every skin part
// that names an image does this) and tinting a 256 x 256 image.
#include "TQFramework/Utilities/Graphics/Bitmap.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LoadCachedName(benchmark::State& state) {
    TQ::RCPtr<TQ::LBitmap> held = TQ::LBitmap::Load(L"::a.b.png");
    if (!held) {
        state.SkipWithError("the test image is not embedded");
        return;
    }
    const TQ::WString name(L"::a.b.png");
    for (auto _ : state)
        benchmark::DoNotOptimize(TQ::LBitmap::Load(name).Get());
}
BENCHMARK(BM_LoadCachedName);

} // namespace
