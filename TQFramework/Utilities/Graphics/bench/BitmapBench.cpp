// The bitmap hot paths: Load of a name already in the cache (every skin part
// that names an image does this) and tinting a 256 x 256 image.
#include "TQFramework/ControlBase/Skin/Colorizer.h"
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

void BM_ApplyColorizer256(benchmark::State& state) {
    const TQ::RCPtr<TQ::LBitmap> image =
        TQ::LBitmap::CreateFilledBitmap({256, 256}, TQ::RGBAColor(0.3f, 0.6f, 0.9f, 0.8f));
    const TQ::RCPtr<TQ::LColorizer> colorizer = TQ::LColorizer::FindOrCreate(
        TQ::RGBAColor(1, 0.5f, 0, 1), TQ::LColorizer::Solid, TQ::RGBAColor(), 0, 0, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(TQ::LBitmap::ApplyColorizer(colorizer, 0.7f, {0, 0}, image, nullptr).Get());
}
BENCHMARK(BM_ApplyColorizer256)->Unit(benchmark::kMicrosecond);

} // namespace
