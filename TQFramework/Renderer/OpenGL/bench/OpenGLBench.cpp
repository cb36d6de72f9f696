// The OpenGL back end's hot paths on the machine's OpenGL (llvmpipe here):
// filling a texture from a 256 x 256 bitmap, and laying out and measuring
// 1,000 characters at 12 points once their glyphs are in the atlas.
#include "Platform/Graphics/GLContext.h"
#include "Platform/Graphics/GraphicsShutdown.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"
#include "TQFramework/Renderer/OpenGL/GLGlyphRenderer.h"
#include "TQFramework/Renderer/OpenGL/GLTexture.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"

#include <benchmark/benchmark.h>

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

} // namespace
