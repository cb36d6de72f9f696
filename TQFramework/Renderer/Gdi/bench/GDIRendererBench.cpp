// A full frame of the main window's default size through the GDI+ renderer,
// presenting a whole frame onto the window, a window's surface from its
// making to its first frame, and the measuring of one label.
#include "Platform/Graphics/GdiBitmap.h"
#include "Platform/Graphics/GdiGraphics.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "TQFramework/Renderer/Gdi/GDIRenderer.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"

#include <benchmark/benchmark.h>
#include <memory>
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

// What a window paint costs beyond drawing: the whole 1,024 x 768 update
// copied from the back surface onto a window-sized Cairo target (the
// cairo_t a GTK draw handler hands over; here over an image of that size).
void PresentFullUpdate(benchmark::State& state) {
    RCPtr<LGDIRenderer> renderer = MakeRenderer();
    RCPtr<LRenderContextInfo> made;
    renderer->InitRenderContextInfo(RectT<long>(0, 0, 1024, 768), nullptr, false, made);
    auto* context = dynamic_cast<LGDIRenderContextInfo*>(made.Get());
    std::unique_ptr<Platform::GdiBitmap> window = Platform::GdiBitmap::Create(1024, 768);
    Platform::GdiGraphics windowGraphics(*window);
    context->updateRegion.AddRect(0, 0, 1024, 768);
    // A back surface with something on it (no drawing target yet: nothing is presented).
    renderer->RenderStart(made);
    for (int i = 0; i < 200; ++i)
        renderer->FillRect(RectT<long>((i * 37) % 1000, (i * 53) % 740, 40, 30),
                           RGBAColor(0.2f, 0.3f, 0.4f, (i % 2) ? 1.0f : 0.5f), true);
    renderer->RenderFinish(made);
    context->drawingTarget = windowGraphics.GetNativeContext();
    for (auto _ : state) {
        context->Present();
        windowGraphics.Flush();
    }
    // The window shows what the back surface holds.
    Platform::GdiBitmap* back = context->GetCurrentSurface()->GetBitmap();
    for (int32_t y = 0; y < 768; y += 7)
        for (int32_t x = 0; x < 1024; x += 5)
            if (window->GetPixel(x, y) != back->GetPixel(x, y)) {
                state.SkipWithError("the window does not show the back surface");
                return;
            }
}
BENCHMARK(PresentFullUpdate)->Unit(benchmark::kMillisecond);

// What a window's surface costs from the renderer's attachment to its first
// frame: the context made at the window's size (1166 x 799, or 2332 x 1598
// at high density), then the first paint, a full repaint, covering the whole
// window with an opaque fill as the main window's background does.
void AttachAndFirstFrame(benchmark::State& state) {
    RCPtr<LGDIRenderer> renderer = MakeRenderer();
    const long width = state.range(0);
    const long height = state.range(1);
    for (auto _ : state) {
        RCPtr<LRenderContextInfo> context;
        renderer->InitRenderContextInfo(RectT<long>(0, 0, width, height), nullptr, true, context);
        context->updateRegion.AddRect(0, 0, width, height);
        renderer->RenderStart(context);
        renderer->FillRect(RectT<long>(0, 0, width, height), RGBAColor(0.2f, 0.3f, 0.4f, 1.0f), true);
        renderer->RenderFinish(context);
        benchmark::DoNotOptimize(context.Get());
    }
}
BENCHMARK(AttachAndFirstFrame)->Args({1166, 799})->Args({2332, 1598})->Unit(benchmark::kMillisecond);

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
