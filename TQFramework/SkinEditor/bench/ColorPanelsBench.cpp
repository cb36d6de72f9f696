// The colour selector's two hot paths: building the shared list of the 141
// named colours with their swatches (the first panel of a session, and the
// next after the last one went), and SetColor on a panel whose list exists,
// which the look editor calls for every look it loads: once with a named
// colour (the entry found in the list) and once with a colour of no entry (a
// fresh swatch made for the combo box). The floor of SetColor is the walk
// over the list comparing colorizers.
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/CheckedComboBox.h"
#include "TQFramework/SkinEditor/ColorizerColorSelectorPanel.h"
#include "testing/BenchFloor.h"
#include "testing/editor/EditorKit.h"
#include "testing/ui/OffscreenCairoSurface.h"

#include <benchmark/benchmark.h>

namespace {

using TQ::LColorizerColorSelectorPanel;

void BM_BuildNamedColourList(benchmark::State& state) {
    const TQ::RCPtr<LColorizerColorSelectorPanel::SharedList>& list =
        LColorizerColorSelectorPanel::GetSharedList();
    for (auto _ : state) {
        LColorizerColorSelectorPanel::BuildSharedList(TQ::PointT<long>(16, 16));
        state.PauseTiming();
        if (list->GetCount() != 141)
            state.SkipWithError("the list does not hold the 141 colours");
        list->RemoveAll();
        state.ResumeTiming();
    }
    state.counters["entries"] = 141;
}
BENCHMARK(BM_BuildNamedColourList)->Unit(benchmark::kMillisecond);

void BM_SetColor(benchmark::State& state) {
    const bool named = state.range(0) == 0;
    // Text measured by the program's renderer (Cairo), not the tests'
    // recording one, whose bookkeeping would be most of the figure.
    TQTest::ControlHarness::Options options;
    options.cairo = true;
    TQTest::EditorKit kit(options);
    // The fields' texts too: the harness paints with Cairo but measures
    // with the recording renderer unless told otherwise.
    TQTest::OffscreenCairoSurface measurer{16};
    kit.Harness().App().SetMeasurementRenderer(TQ::RCPtr<TQ::LMeasurementRenderer>(measurer.renderer.Get()));
    struct Unset {
        TQTest::EditorKit& kit;
        ~Unset() { kit.Harness().App().SetMeasurementRenderer(nullptr); }
    } unset{kit};
    const TQ::RCPtr<TQ::LControl> made = kit.CreateNamed(L"colorSelectorPanel");
    auto* panel = dynamic_cast<LColorizerColorSelectorPanel*>(made.Get());
    if (panel == nullptr) {
        state.SkipWithError("no colour selector in the editor skin");
        return;
    }
    kit.Harness().Window().SetRootControl(made);
    // Two colours in turn, so every call changes what the panel shows.
    TQ::RGBAColor colors[2];
    colors[0].FromARGB(named ? 0xFFFF0000u : 0xFF123456u);
    colors[1].FromARGB(named ? 0xFF0000FFu : 0xFF654321u);
    size_t turn = 0;
    uint32_t calls = 0;
    for (auto _ : state) {
        panel->SetColor(colors[turn]);
        turn ^= 1;
        // The tests' window keeps a record of every repaint asked of it,
        // which would grow through the run.
        if ((++calls & 1023u) == 0) {
            state.PauseTiming();
            kit.Harness().Host().calls.clear();
            state.ResumeTiming();
        }
    }
    if ((panel->GetColorCombo()->GetSelectedIndex() >= 0) != named)
        state.SkipWithError("the combo box does not show what the colour asks for");
    const TQ::RCPtr<TQ::LColorizer> wanted = TQ::LColorizer::FindOrCreate(
        colors[0], TQ::LColorizer::Solid, TQ::RGBAColor(), 0.0f, 0.0f, 0.0f, 0.0f);
    TQ::Testing::ReportFloor(state, [&] {
        for (uint32_t i = 0; i < 141; ++i)
            benchmark::DoNotOptimize(
                wanted->IsIdentical(LColorizerColorSelectorPanel::GetEntryColorizer(i).Get()));
    });
}
BENCHMARK(BM_SetColor)->ArgName("unnamed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
