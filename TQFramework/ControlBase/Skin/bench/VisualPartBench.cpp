// The visual part's hot paths: the colour lookup that hit testing makes on
// every mouse move, and drawing a stretched part (through the recording
// renderer, so only the part's own work is measured).
#include "TQFramework/ControlBase/Skin/VisualPart.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/ui/RecordingRenderer.h"

#include <benchmark/benchmark.h>

namespace {

TQ::RCPtr<TQ::LVisualPart> StretchedPart(TQ::RCPtr<TQ::LVisualPartDescriptor>& descriptor) {
    const TQ::RCPtr<TQ::LBitmap> image =
        TQ::LBitmap::CreateFilledBitmap({64, 64}, TQ::RGBAColor(0.2f, 0.4f, 0.6f, 1.0f));
    descriptor = TQ::LVisualPartDescriptor::CreateForControl(image, TQ::ResizeType::Stretch, 1.0f, {});
    return TQ::LVisualPartDescriptor::GetVisualPart(descriptor);
}

// range(0): the box the part is drawn into (64 is its own size, 32 a
// reduction sampling 2 x 2 pixels, 100 an enlargement).
void BM_GetColorAtPoint(benchmark::State& state) {
    TQ::RCPtr<TQ::LVisualPartDescriptor> descriptor;
    const TQ::RCPtr<TQ::LVisualPart> part = StretchedPart(descriptor);
    const float box = static_cast<float>(state.range(0));
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            part->GetColorAtPoint(TQ::PointT<float>(x, box * 0.5f), TQ::PointT<float>(box, box)));
        x = x + 1.0f < box ? x + 1.0f : 0.0f;
    }
}
BENCHMARK(BM_GetColorAtPoint)->Arg(64)->Arg(32)->Arg(100);

void BM_DrawStretched(benchmark::State& state) {
    TQ::RCPtr<TQ::LVisualPartDescriptor> descriptor;
    const TQ::RCPtr<TQ::LVisualPart> part = StretchedPart(descriptor);
    const TQ::RCPtr<TQTest::RecordingRenderer> renderer = TQTest::RecordingRenderer::Create();
    for (auto _ : state) {
        part->Draw(*renderer, TQ::PointT<float>(120.0f, 80.0f));
        renderer->ClearOps();
    }
}
BENCHMARK(BM_DrawStretched);

} // namespace
