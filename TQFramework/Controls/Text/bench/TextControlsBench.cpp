// Editing in a text box measured by the Cairo renderer, as the program's
// windows measure: one character typed at the end of a 200-character text
// (the text applied, its extent, the caret placed and scrolled into sight,
// the looks), the hit test of a point on a 200-character line, one character
// typed in the middle of a 100,000-character line, and the caret moved by
// one character there. The floors: the text copied with the character
// inserted (the memory move any edit costs), the advances of the characters
// a hit test looks at, and the advance of one run of characters (what moving
// the caret needs to measure at most).
#include "TQFramework/Controls/Text/TextWidthIndex.h"
#include "TQFramework/Controls/Text/tests/TextControlsTestSupport.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "testing/BenchFloor.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using TQTest::ControlHarness;
namespace Text = TQTest::TextControls;

[[maybe_unused]] const bool kTextBenchGraphics = TQTest::InstallGraphicsEnvironment();

// A text of length characters: words of letters and digits between spaces.
std::wstring SampleText(size_t length) {
    std::wstring text(length, L' ');
    for (size_t i = 0; i < length; ++i)
        text[i] = i % 7 == 6 ? L' ' : static_cast<wchar_t>(L'a' + (i * 5) % 26);
    return text;
}

// A harness whose window paints and measures with Cairo, holding a focused
// box of 200 x 24 that keeps its caret in sight.
struct BenchBox {
    BenchBox() : harness(Options()) {
        Text::RegisterTextClasses(harness);
        harness.LoadDescriptor(Text::TextDescriptor(
            240, 60, Text::TextBoxRecord("box", 10, 10, 200, 24, "", Text::kCairoTextFont)));
        harness.App().SetMeasurementRenderer(harness.Window().GetRenderer());
        harness.Open(L"main");
        box = harness.FindAs<TQ::LTextBox>(L"box");
        if (box) {
            box->SetAutoScroll(false, true);
            box->SetFocus(true);
        }
    }
    static ControlHarness::Options Options() {
        ControlHarness::Options options;
        options.cairo = true;
        options.width = 240;
        options.height = 60;
        return options;
    }
    // The text set, the caret at position.
    void Reset(const std::wstring& text, int32_t position) {
        box->SetText(TQ::WString(text));
        box->SetCaretPosition(position, true);
    }
    void TypeOne() { box->OnKeyDown(Text::CharacterOf(L'x')); }

    ControlHarness harness;
    TQ::RCPtr<TQ::LTextBox> box;
};

// The text copied with one character inserted at position.
void InsertFloor(const TQ::WString& text, int32_t position) {
    TQ::WString copy(text);
    copy.Insert(position, L"x", 1);
    benchmark::DoNotOptimize(copy.GetBuffer().Get());
}

void BM_TypeAtTheEndOf200Characters(benchmark::State& state) {
    BenchBox bench;
    if (!bench.box) {
        state.SkipWithError("no text box");
        return;
    }
    const std::wstring text = SampleText(200);
    bench.Reset(text, 200);
    int64_t typed = 0;
    for (auto _ : state) {
        bench.TypeOne();
        // Back to 200 characters now and then: the text stays near its size.
        if (++typed % 50 == 0) {
            state.PauseTiming();
            bench.Reset(text, 200);
            state.ResumeTiming();
        }
    }
    if (bench.box->GetCaretPosition() != bench.box->GetTextLength())
        state.SkipWithError("the caret did not follow the typing");
    const TQ::WString whole(text);
    TQ::Testing::ReportFloor(state, [&] { InsertFloor(whole, 200); });
}
BENCHMARK(BM_TypeAtTheEndOf200Characters)->Unit(benchmark::kMicrosecond);

void BM_CharIndexAtOn200Characters(benchmark::State& state) {
    BenchBox bench;
    if (!bench.box) {
        state.SkipWithError("no text box");
        return;
    }
    bench.Reset(SampleText(200), 0);
    // Points across the box; the text is scrolled to its middle.
    bench.box->SetScrollOffset(TQ::PointT<double>(600.0, 0.0));
    double x = 0.0;
    int64_t sum = 0;
    for (auto _ : state) {
        x = x >= 200.0 ? 0.5 : x + 7.25;
        sum += bench.box->GetCharIndexAt(TQ::PointT<double>(x, 12.0));
    }
    benchmark::DoNotOptimize(sum);
    if (sum == 0)
        state.SkipWithError("every point hit the start");
    // The floor: the advances of the eight characters a binary search over
    // 200 looks at.
    TQ::LMeasurementRenderer& renderer = *bench.harness.App().GetMeasurementRenderer();
    const TQ::RCPtr<TQ::LFont> font = bench.box->GetFont();
    const TQ::WString one(L"m");
    TQ::Testing::ReportFloor(state, [&] {
        double advance = 0.0;
        for (int i = 0; i < 8; ++i)
            advance += renderer.MeasureAdvance(one, font);
        benchmark::DoNotOptimize(advance);
    });
}
BENCHMARK(BM_CharIndexAtOn200Characters)->Unit(benchmark::kMicrosecond);

constexpr int32_t kLongText = 100000;

void BM_TypeInTheMiddleOf100000Characters(benchmark::State& state) {
    BenchBox bench;
    if (!bench.box) {
        state.SkipWithError("no text box");
        return;
    }
    const std::wstring text = SampleText(kLongText);
    bench.Reset(text, kLongText / 2);
    int64_t typed = 0;
    for (auto _ : state) {
        bench.TypeOne();
        if (++typed % 1000 == 0) {
            state.PauseTiming();
            bench.Reset(text, kLongText / 2);
            state.ResumeTiming();
        }
    }
    if (bench.box->GetCaretPosition() != kLongText / 2 + static_cast<int32_t>(typed % 1000))
        state.SkipWithError("the caret did not follow the typing");
    const TQ::WString whole(text);
    TQ::Testing::ReportFloor(state, [&] { InsertFloor(whole, kLongText / 2); });
}
BENCHMARK(BM_TypeInTheMiddleOf100000Characters)->Unit(benchmark::kMicrosecond);

void BM_MoveTheCaretByOneIn100000Characters(benchmark::State& state) {
    BenchBox bench;
    if (!bench.box) {
        state.SkipWithError("no text box");
        return;
    }
    bench.Reset(SampleText(kLongText), kLongText / 2);
    const TQ::RCPtr<TQ::LKeyParam> right = Text::KeyOf(L"VKEY_RIGHT");
    const TQ::RCPtr<TQ::LKeyParam> left = Text::KeyOf(L"VKEY_LEFT");
    bool forward = false;
    for (auto _ : state) {
        forward = !forward;
        bench.box->OnKeyDown(forward ? right : left);
    }
    const int32_t caret = bench.box->GetCaretPosition();
    if (caret != kLongText / 2 && caret != kLongText / 2 + 1)
        state.SkipWithError("the caret went astray");
    // The floor: the advance of one run of characters.
    TQ::LMeasurementRenderer& renderer = *bench.harness.App().GetMeasurementRenderer();
    const TQ::RCPtr<TQ::LFont> font = bench.box->GetFont();
    const TQ::WString run(SampleText(TQ::TextWidthIndex::kRunLength));
    TQ::Testing::ReportFloor(state, [&] { benchmark::DoNotOptimize(renderer.MeasureAdvance(run, font)); });
}
BENCHMARK(BM_MoveTheCaretByOneIn100000Characters)->Unit(benchmark::kMicrosecond);

} // namespace
