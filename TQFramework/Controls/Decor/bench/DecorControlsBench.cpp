// The costs that recur while the user works: the idle pass of a window
// whose tool tip waits for the pointer to rest (it runs on every pass while
// the pointer rests; floor: the same pass without a tool tip), the key
// curve's graph of 255 points painted by the Cairo renderer (floor: the
// same paint with the lines off), and one drag step of a splitter between
// two panels of 200 children each (floor: a pointer move over the window
// with nothing held).
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Decor/tests/DecorTestSupport.h"
#include "testing/BenchFloor.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

namespace {

using TQTest::ControlHarness;
using TQTest::LayoutJson;
using TQTest::StringTable;
namespace Decor = TQTest::Decor;

[[maybe_unused]] const bool kDecorBenchGraphics = TQTest::InstallGraphicsEnvironment();

void BM_IdlePassWithWaitingToolTip(benchmark::State& state) {
    ControlHarness harness;
    const bool opened =
        Decor::OpenWindow(harness, 400, 300,
                          {Decor::Record("tipped", "Test.Ground", "Panel", LayoutJson(10, 10, 100, 50),
                                         StringTable({{"TOOLTIP", "Rest here"}})),
                           Decor::Record("plain", "Test.Ground", "Panel", LayoutJson(10, 100, 100, 50))});
    const TQ::RCPtr<TQ::LControl> tipped = harness.Find(L"tipped");
    if (!opened || !tipped) {
        state.SkipWithError("no window");
        return;
    }
    TQ::LRootWindow& window = harness.Window();
    // The pointer rests on a control without tool tip: the floor.
    harness.Move({40, 120});
    TQ::Testing::ReportFloor(state, [&] { window.ProcessQueues(true); });
    harness.Move({40, 30});
    const auto* tip = dynamic_cast<TQ::LToolTip*>(tipped->FindChildByName(L"toolTip").Get());
    if (tip == nullptr || tip->GetState() != TQ::LToolTip::kWaiting) {
        state.SkipWithError("no waiting tool tip");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(window.ProcessQueues(true));
    if (tip->GetState() != TQ::LToolTip::kWaiting)
        state.SkipWithError("the tool tip stopped waiting");
}
BENCHMARK(BM_IdlePassWithWaitingToolTip)->Unit(benchmark::kMicrosecond);

void BM_KeyCurveGraphCairoPaint(benchmark::State& state) {
    ControlHarness::Options options;
    options.cairo = true;
    options.width = 400;
    options.height = 300;
    ControlHarness harness(options);
    // Points of 6 x 6 centred on their place, as the key-curve dialog's.
    const std::string graphSkin =
        ", " + Decor::ControlSkin("PresetEditor.Graph", "Curve", {"Panel"},
                                  {Decor::PointTemplate(6, "Framework.Label", "Point")});
    const bool opened = Decor::OpenWindow(
        harness, 400, 300,
        {Decor::Record("graph", "PresetEditor.Graph", "Curve", LayoutJson(20, 20, 360, 260))}, {}, graphSkin);
    const TQ::RCPtr<TQ::LGraph> graph = harness.FindAs<TQ::LGraph>(L"graph");
    if (!opened || !graph) {
        state.SkipWithError("no graph");
        return;
    }
    // The key curve: x = 255 - V for V from 1 to 255, a velocity curve in y.
    graph->SetRange(255, 127, 1, 0);
    for (int32_t v = 1; v <= 255; ++v)
        graph->AddPoint({255.0 - v, 127.0 * std::pow(v / 255.0, 0.6)});
    graph->SetLineStyle(false, 0xFFFFFFFF, 2.0f);
    TQ::Testing::ReportFloor(state, [&] { harness.Paint(); });
    graph->SetLineStyle(true, 0xFFFFFFFF, 2.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(harness.Paint());
    state.counters["points"] = static_cast<double>(graph->GetPointCount());
}
BENCHMARK(BM_KeyCurveGraphCairoPaint)->Unit(benchmark::kMicrosecond);

// A panel of 200 children in 10 rows of 20 (a skin named skin).
std::string PanelOf200(const std::string& skin) {
    std::vector<std::string> children;
    for (int32_t i = 0; i < 200; ++i)
        children.push_back(Decor::Record("c" + std::to_string(i), "Test.Ground", "Panel",
                                         LayoutJson((i % 20) * 19.0, (i / 20) * 19.0, 17, 17)));
    return Decor::ControlSkin("Test.Ground", skin, {"Panel"}, children);
}

void BM_SplitterDragStepBetweenPanelsOf200(benchmark::State& state) {
    ControlHarness::Options options;
    options.width = 400;
    options.height = 600;
    ControlHarness harness(options);
    const std::string skins = ", " + PanelOf200("Upper") + ", " + PanelOf200("Lower") + ", " +
                              Decor::SplitPaneSkin("Pane", "Upper", "Lower", 250, false);
    const bool opened = Decor::OpenWindow(
        harness, 400, 600, {Decor::Record("pane", "Test.Ground", "Pane", LayoutJson(0, 0, 400, 600))}, {},
        skins);
    const TQ::RCPtr<TQ::LControl> topPanel = harness.Find(L"pane/top");
    if (!opened || !topPanel || topPanel->GetChildren().GetCount() != 200) {
        state.SkipWithError("no panels");
        return;
    }
    // Nothing held: the pointer moves over the ground.
    int32_t step = 0;
    TQ::Testing::ReportFloor(state, [&] { harness.Move({200, 400 + (++step % 2) * 10}); });
    harness.Move({200, 253});
    harness.Press({200, 253});
    harness.Move({200, 260});
    for (auto _ : state)
        harness.Move({200, 260 + (++step % 2) * 10});
    harness.Release({200, 260});
    if (topPanel->GetBounds().height < 256.0)
        state.SkipWithError("the splitter did not drag");
}
BENCHMARK(BM_SplitterDragStepBetweenPanelsOf200)->Unit(benchmark::kMicrosecond);

} // namespace
