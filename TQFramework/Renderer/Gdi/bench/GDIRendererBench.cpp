// A full frame of the main window's default size through the GDI+ renderer,
// and the measuring of one label.
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/Gdi/GDIRenderer.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace TQ;

RCPtr<LGDIRenderer> MakeRenderer() {
    RCPtr<LRenderer> made;
    LRenderer::Create(made, LRenderer::kGdiPlus, RectT<long>(0, 0, 1024, 768), nullptr);
    return RCPtr<LGDIRenderer>(dynamic_cast<LGDIRenderer*>(made.Get()));
}

void FullFrame(benchmark::State& state) {
    RCPtr<LGDIRenderer> renderer = MakeRenderer();
    RCPtr<LRenderContextInfo> context;
    renderer->InitRenderContextInfo(RectT<long>(0, 0, 1024, 768), nullptr, true, context);
    std::vector<RCPtr<LBitmap>> bitmaps;
    for (int i = 0; i < 15; ++i)
        bitmaps.push_back(LBitmap::CreateFilledBitmap(PointT<long>(16 + i, 16 + i),
                                                      RGBAColor(0.1f * (i % 10), 0.5f, 0.3f, 0.8f)));
    RCPtr<LFont> font;
    LFont::Create(font, L"DejaVu Sans", 9, 0);
    const WString label(L"Filter Cutoff 12");
    for (auto _ : state) {
        renderer->RenderStart(context);
        for (int i = 0; i < 400; ++i)
            renderer->FillRect(RectT<long>((i * 37) % 1000, (i * 53) % 740, 24, 18),
                               RGBAColor(0.2f, 0.3f, 0.4f, (i % 2) ? 1.0f : 0.5f), true);
        for (int i = 0; i < 150; ++i)
            renderer->DrawBitmap(bitmaps[static_cast<size_t>(i % 15)],
                                 RectT<long>((i * 61) % 980, (i * 29) % 720, 32, 32),
                                 LRenderer::kResizeStretch);
        for (int i = 0; i < 120; ++i)
            renderer->DrawText(label, font, PointT<long>((i * 83) % 900, (i * 47) % 740),
                               RGBAColor(0, 0, 0, 1));
        renderer->RenderFinish(context);
    }
}
BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond);

void MeasureLabel(benchmark::State& state) {
    RCPtr<LGDIRenderer> renderer = MakeRenderer();
    RCPtr<LFont> font;
    LFont::Create(font, L"DejaVu Sans", 9, 0);
    const WString label(L"Resonance Amount 100");
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer->MeasureText(label, font));
}
BENCHMARK(MeasureLabel)->Unit(benchmark::kMicrosecond);

} // namespace
