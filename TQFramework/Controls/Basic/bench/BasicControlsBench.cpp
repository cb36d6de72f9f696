// A held arrow button's repeat step: one idle pass of the window, the
// button's count-down, its "NID_BUTTON_AUTOREPEAT", the scroll bar's line
// step and the thumb moved and invalidated; its floor is the idle pass with
// nothing to do. And a window of 300 labels and buttons whose parent is
// disabled and enabled again: the condition change reaches every child and
// each button selects its look anew; its floor is selecting those looks
// directly.
#include "TQFramework/Controls/Basic/tests/BasicControlsTestSupport.h"
#include "testing/BenchFloor.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using TQTest::ControlHarness;
namespace Basic = TQTest::BasicControls;

void BM_HeldArrowRepeatStep(benchmark::State& state) {
    ControlHarness harness;
    Basic::RegisterClasses(harness);
    harness.LoadDescriptor(Basic::GroundDescriptor(
        300, 300, Basic::SubControl("bar", "Framework.ScrollBar", "Vertical", 20, 30, 16, 232)));
    harness.Open(L"main");
    const TQ::RCPtr<TQ::LScrollbar> bar = harness.FindAs<TQ::LScrollbar>(L"bar");
    if (!bar) {
        state.SkipWithError("no scroll bar");
        return;
    }
    // Held on "inc": a repeat at every step of 0.1 s once the first delay is over.
    const TQ::PointT<int32_t> inc{28, 30 + 216 + 8};
    harness.Move(inc);
    harness.Press(inc);
    harness.Advance(300);
    int64_t repeats = 0;
    for (auto _ : state) {
        harness.Advance(100);
        ++repeats;
        if (bar->GetValue() >= 1.0) {
            state.PauseTiming();
            bar->SetValue(0.0);
            state.ResumeTiming();
        }
    }
    state.counters["steps"] = static_cast<double>(repeats);
    harness.Release(inc);
    TQ::Testing::ReportFloor(state, [&] { harness.RunIdle(1); });
}
BENCHMARK(BM_HeldArrowRepeatStep)->Unit(benchmark::kMicrosecond);

void BM_ParentConditionChangeReselectsLooks(benchmark::State& state) {
    ControlHarness harness;
    Basic::RegisterClasses(harness);
    // 150 labels and 150 buttons in a grid of 20 columns inside "panel".
    std::string children;
    for (int i = 0; i < 300; ++i) {
        const bool label = i % 2 == 0;
        children += (i == 0 ? "" : ", ") +
                    Basic::SubControl((label ? "label" : "button") + std::to_string(i),
                                      label ? "Framework.Label" : "Framework.Button", "Plain",
                                      (i % 20) * 30.0, (i / 20) * 20.0, 28, 18,
                                      label ? Basic::StringTable({{"LABEL", "Caption"}}) : std::string());
    }
    const std::string skins =
        R"(, {"class": "Test.Ground", "skin": "Panel", "lookList": ["Ground"], "subControls": [)" + children +
        R"(]}, {"class": "Framework.Label", "skin": "Plain", "lookList": ["Label0", "Label1", "Label2"]},
        {"class": "Framework.Button", "skin": "Plain", "lookList": )" +
        Basic::ButtonLookList() + "}";
    harness.LoadDescriptor(Basic::GroundDescriptor(
        620, 320, Basic::SubControl("panel", "Test.Ground", "Panel", 0, 0, 600, 300), skins));
    harness.Open(L"main");
    const TQ::RCPtr<TQ::LControl> panel = harness.Find(L"panel");
    if (!panel || panel->GetChildren().GetCount() != 300) {
        state.SkipWithError("no panel of 300 controls");
        return;
    }
    bool enabled = true;
    for (auto _ : state) {
        enabled = !enabled;
        panel->SetEnabled(enabled);
    }
    state.counters["controls"] = panel->GetChildren().GetCount();
    if (panel->GetChildren().GetAt(1)->GetActiveLookIndex() !=
        (enabled ? TQ::LButton::kOff : TQ::LButton::kOffDisabled))
        state.SkipWithError("a button did not follow its parent");
    // The floor: the same 300 looks selected one by one.
    uint32_t look = 0;
    TQ::Testing::ReportFloor(state, [&] {
        look = look == 0 ? 1 : 0;
        for (uint32_t i = 0; i < panel->GetChildren().GetCount(); ++i)
            panel->GetChildren().GetAt(i)->LControl::SelectLook(look);
    });
}
BENCHMARK(BM_ParentConditionChangeReselectsLooks)->Unit(benchmark::kMicrosecond);

} // namespace
