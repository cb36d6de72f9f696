// A panel of 2,000 children, its extent following them, whose first child
// grows and shrinks: the later children are placed again, the extent is
// computed anew and the bars are laid out; its floor is one pass over the
// 2,000 child rectangles (the extent alone). And one wheel notch over a
// scroll view of 2,000 children: the hit test, the bar's value, the offset,
// every child told of the scroll and the view invalidated; its floor is the
// children told of the scroll alone.
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "testing/BenchFloor.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

using TQTest::ControlHarness;
namespace Containers = TQTest::Containers;

constexpr int kChildren = 2000;

// "view", a panel of 300 x 200 with both bars, holding kChildren children
// of 20 x 10 in 40 columns ("c0000" ... in insertion order).
TQ::RCPtr<TQ::LPanel> OpenManyChildren(ControlHarness& harness) {
    Containers::RegisterContainerClasses(harness);
    std::string children;
    for (int i = 0; i < kChildren; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "c%04d", i);
        children +=
            (i == 0 ? "" : ", ") + Containers::ContentChild(name, (i % 40) * 25.0, (i / 40) * 15.0, 20, 10);
    }
    harness.LoadDescriptor(Containers::ContainerDescriptor(
        400, 300, Containers::SubControl("view", "Framework.Panel", "Many", 10, 10, 300, 200),
        Containers::ScrollViewSkinJson("Framework.Panel", "Many", children)));
    harness.Open(L"main");
    const TQ::RCPtr<TQ::LPanel> view = harness.FindAs<TQ::LPanel>(L"view");
    if (view)
        view->SetAutoClientExtent(TQ::LScrollView::kAutoExtentBoth, 0, 0);
    return view;
}

void BM_AutomaticExtentAfterAChildGrows(benchmark::State& state) {
    ControlHarness harness;
    const TQ::RCPtr<TQ::LPanel> view = OpenManyChildren(harness);
    if (!view || view->GetChildren().GetCount() != kChildren + 3) {
        state.SkipWithError("no panel of 2,000 children");
        return;
    }
    const TQ::RCPtr<TQ::LControl> first = harness.Find(L"view/c0000");
    TQ::PositionSpec position;
    TQ::SizeSpec size;
    first->GetPlacement(1, position, size);
    // Past the others' bottom (750): each step moves the extent.
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        size.absOffset = tall ? 801 : 800;
        first->SetPlacement(1, position, size);
    }
    if (view->GetClientExtentSize().y != (tall ? 801.0 : 800.0) || !view->IsScrollBarShown(1))
        state.SkipWithError("the extent did not follow the child");
    state.counters["children"] = kChildren;
    TQ::Testing::ReportFloor(state, [&] { benchmark::DoNotOptimize(view->GetChildrenExtent()); });
}
BENCHMARK(BM_AutomaticExtentAfterAChildGrows)->Unit(benchmark::kMicrosecond);

void BM_WheelNotchOverManyChildren(benchmark::State& state) {
    ControlHarness harness;
    const TQ::RCPtr<TQ::LPanel> view = OpenManyChildren(harness);
    if (!view || !view->IsScrollBarShown(1)) {
        state.SkipWithError("no scrolled panel of 2,000 children");
        return;
    }
    // Away and back, so the offset stays in range: each notch moves it.
    bool down = false;
    for (auto _ : state) {
        down = !down;
        harness.Wheel({60, 60}, down ? TQ::LMouseWheelParam::kVerticalNegative
                                     : TQ::LMouseWheelParam::kVerticalPositive);
    }
    if ((view->GetScrollOffset().y > 0.0) != down)
        state.SkipWithError("the wheel did not scroll the view");
    state.counters["children"] = kChildren;
    const TQ::PointT<double> offset = view->GetScrollOffset();
    TQ::Testing::ReportFloor(state, [&] {
        for (uint32_t i = 0; i < view->GetChildren().GetCount(); ++i)
            view->GetChildren().GetAt(i)->OnParentScrolled(offset, offset);
    });
}
BENCHMARK(BM_WheelNotchOverManyChildren)->Unit(benchmark::kMicrosecond);

} // namespace
