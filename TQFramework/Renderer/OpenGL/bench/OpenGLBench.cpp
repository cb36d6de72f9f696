// The OpenGL back end's hot paths on the machine's OpenGL (llvmpipe here):
// filling a texture from a 256 x 256 bitmap, laying out and measuring 1,000
// characters at 12 points once their glyphs are in the atlas, and the full
// frame of the Cairo renderer's benchmark drawn by the OpenGL renderer.
#include "Platform/Graphics/GLContext.h"
#include "Platform/Graphics/GraphicsShutdown.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"
#include "TQFramework/Renderer/OpenGL/GLGlyphRenderer.h"
#include "TQFramework/Renderer/OpenGL/GLRenderer.h"
#include "TQFramework/Renderer/OpenGL/GLTexture.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

void BM_SetBitmap256(benchmark::State& state) {
    std::string error;
    std::unique_ptr<Platform::GLContext> gl = Platform::GLContext::CreateOffscreen(16, 16, error);
    if (!gl || !gl->MakeCurrent()) {
        state.SkipWithError(("no offscreen OpenGL: " + error).c_str());
        return;
    }
    {
        const TQ::RCPtr<TQ::LBitmap> bitmap = TQ::LBitmap::CreateFilledBitmap(
            TQ::PointT<long>(256, 256), TQ::RGBAColor{0.2f, 0.4f, 0.6f, 0.8f});
        TQ::RCPtr<TQ::LGLTexture> texture(new TQ::LGLTexture);
        for (auto _ : state) {
            texture->SetBitmap(bitmap);
            glFinish();
        }
    }
    gl.reset();
    Platform::ShutdownGL();
}
BENCHMARK(BM_SetBitmap256)->Unit(benchmark::kMillisecond);

void BM_LayOutThousandCharactersWarm(benchmark::State& state) {
    {
        TQ::RCPtr<TQ::LGLGlyphRenderer> glyphs(new TQ::LGLGlyphRenderer);
        TQ::RCPtr<TQ::LFreetypeFontRenderer> fonts(
            new TQ::LFreetypeFontRenderer(TQ::RCPtr<TQ::LGlyphProcessor>(glyphs.Get())));
        TQ::RCPtr<TQ::LFont> font;
        TQ::LFont::Create(font, L"DejaVu Sans", 12.0f, 0);
        TQ::WString text;
        const wchar_t* sample = L"The quick brown fox jumps over the lazy dog 0123456789. ";
        while (text.GetLength() < 1000)
            text += sample;
        text = text.Mid(0, 1000);
        // Measuring (flags 3) needs no context; the first pass fills the atlas.
        fonts->RenderText(text, font, *glyphs, 0, 0.0f, TQ::LGlyphProcessor::kMeasureTextFlags);
        for (auto _ : state)
            benchmark::DoNotOptimize(
                fonts->RenderText(text, font, *glyphs, 0, 0.0f, TQ::LGlyphProcessor::kMeasureTextFlags));
        state.counters["chars"] = 1000;
    }
    Platform::ShutdownGraphics();
}
BENCHMARK(BM_LayOutThousandCharactersWarm)->Unit(benchmark::kMicrosecond);

// The main window's default size: 400 fills, 150 bitmaps from 15 images and
// 120 labels, finished (glFinish) in every iteration, after a first frame.
void BM_FullFrame(benchmark::State& state) {
    std::string error;
    if (!Platform::IsOffscreenGLAvailable(error)) {
        state.SkipWithError(("no offscreen OpenGL: " + error).c_str());
        return;
    }
    {
        TQ::RCPtr<TQ::LRenderer> renderer;
        TQ::LRenderer::Create(renderer, TQ::LRenderer::kOpenGL, TQ::RectT<long>(0, 0, 1024, 768), nullptr);
        TQ::RCPtr<TQ::LRenderContextInfo> context;
        renderer->InitRenderContextInfo(TQ::RectT<long>(0, 0, 1024, 768), nullptr, true, context);
        std::vector<TQ::RCPtr<TQ::LBitmap>> bitmaps;
        for (int i = 0; i < 15; ++i)
            bitmaps.push_back(TQ::LBitmap::CreateFilledBitmap(
                TQ::PointT<long>(16 + i, 16 + i), TQ::RGBAColor(0.1f * (i % 10), 0.5f, 0.3f, 0.8f)));
        TQ::RCPtr<TQ::LFont> font;
        TQ::LFont::Create(font, L"DejaVu Sans", 9, 0);
        const TQ::WString label(L"Filter Cutoff 12");
        const auto frame = [&] {
            renderer->RenderStart(context);
            for (int i = 0; i < 400; ++i)
                renderer->FillRect(TQ::RectT<long>((i * 37) % 1000, (i * 53) % 740, 24, 18),
                                   TQ::RGBAColor(0.2f, 0.3f, 0.4f, (i % 2) ? 1.0f : 0.5f), true);
            for (int i = 0; i < 150; ++i)
                renderer->DrawBitmap(bitmaps[static_cast<size_t>(i % 15)],
                                     TQ::RectT<long>((i * 61) % 980, (i * 29) % 720, 32, 32),
                                     TQ::LRenderer::kResizeStretch);
            for (int i = 0; i < 120; ++i)
                renderer->DrawText(label, font, TQ::PointT<long>((i * 83) % 900, (i * 47) % 740),
                                   TQ::RGBAColor(0, 0, 0, 1));
            renderer->RenderFinish(context);
            glFinish();
        };
        // The first frame fills the atlas and the textures and lets the
        // driver compile its shaders.
        frame();
        for (auto _ : state)
            frame();
    }
    Platform::ShutdownGL();
    Platform::ShutdownGraphics();
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

} // namespace
