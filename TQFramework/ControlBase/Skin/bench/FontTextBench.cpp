// Laying out a control's label: a 400-character text wrapped in a 120-pixel
// box and measured with the drawing renderer, first with nothing cached (a
// new box each time) and then as drawing again finds it. Beside them, one
// measurement of a character and of a short line, which a cold layout makes
// about twice per line. And a cold wrap of N characters (1,000 and 10,000) in
// the same box, beside its floor: measuring each of the lines it gives once.
#include "Platform/Clock.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/Utilities/Storage/StringArray.h"
#include "testing/BenchFloor.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace TQ;

// The application whose measuring renderer the layout asks.
class BenchApp : public LFrameworkApp {
public:
    BenchApp() : LFrameworkApp(Platform::Clock::System()) {
        LRenderer::Create(m_renderer, LRenderer::kGdiPlus, RectT<long>(0, 0, 400, 400), nullptr);
    }
    RCPtr<LMeasurementRenderer> GetMeasurementRenderer() const override { return m_renderer; }

private:
    RCPtr<LRenderer> m_renderer;
};

// Words in an order that never repeats a line, so no measurement is reused.
WString LongText(size_t length = 400) {
    const wchar_t* const words[] = {
        L"filter",  L"cutoff", L"resonance", L"envelope", L"amount", L"velocity",  L"arpeggiator", L"gate",
        L"swing",   L"step",   L"pattern",   L"octave",   L"pad",    L"knob",      L"joystick",    L"sustain",
        L"release", L"attack", L"decay",     L"program",  L"bank",   L"channel",   L"transpose",   L"latch",
        L"tempo",   L"sync",   L"curve",     L"range",    L"pitch",  L"modulation"};
    std::wstring text;
    uint32_t state = 12345;
    while (text.size() < length) {
        state = state * 1103515245u + 12345u;
        text += std::wstring(words[(state >> 16) % std::size(words)]) + L" ";
    }
    return WString(text.substr(0, length));
}

RCPtr<LFontText> MakeText(size_t length = 400) {
    RCPtr<LFont> font;
    LFont::Create(font, L"DejaVu Sans", 9, 0);
    RCPtr<LFontText> text = LFontText::Create();
    text->SetText(LongText(length));
    text->SetFont(font);
    text->SetWordWrap(true);
    text->SetBoxSize(120, 400);
    return text;
}

void LayoutCold(benchmark::State& state) {
    BenchApp app;
    RCPtr<LFontText> text = MakeText();
    int32_t height = 400;
    for (auto _ : state) {
        // A new box empties the caches.
        text->SetBoxSize(120, ++height);
        benchmark::DoNotOptimize(text->Layout());
    }
}
BENCHMARK(LayoutCold)->Unit(benchmark::kMicrosecond);

void BM_WrapLongText(benchmark::State& state) {
    BenchApp app;
    RCPtr<LFontText> text = MakeText(static_cast<size_t>(state.range(0)));
    int32_t height = 400;
    for (auto _ : state) {
        text->SetBoxSize(120, ++height);
        benchmark::DoNotOptimize(text->Layout());
    }
    state.SetComplexityN(state.range(0));
    StringArray lines;
    text->WrapLines(app.GetMeasurementRenderer().Get(), 120.0f, lines);
    state.counters["lines"] = lines.GetCount();
    RCPtr<LFont> font;
    LFont::Create(font, L"DejaVu Sans", 9, 0);
    Testing::ReportFloor(state, [&] {
        for (const WString& line : lines.Items())
            benchmark::DoNotOptimize(app.GetMeasurementRenderer()->MeasureText(line, font));
    });
}
BENCHMARK(BM_WrapLongText)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

void LayoutCached(benchmark::State& state) {
    BenchApp app;
    RCPtr<LFontText> text = MakeText();
    text->Layout();
    for (auto _ : state)
        benchmark::DoNotOptimize(text->Layout());
}
BENCHMARK(LayoutCached)->Unit(benchmark::kNanosecond);

void MeasureOneLine(benchmark::State& state) {
    BenchApp app;
    RCPtr<LFont> font;
    LFont::Create(font, L"DejaVu Sans", 9, 0);
    const WString line(state.range(0) ? L"arpeggiator gate" : L"a");
    for (auto _ : state)
        benchmark::DoNotOptimize(app.GetMeasurementRenderer()->MeasureText(line, font));
}
BENCHMARK(MeasureOneLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
