// A window's worth of controls: painting a 2,000-control tree through the
// recording renderer (so the control base's own walk is measured, not a back
// end's pixels), the hit test of a mouse move over it, and a whole mouse move
// routed by a root window (hit test, hover change, delivery).
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/RootWindow.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/RecordingRenderer.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using TQ::RCPtr;
using TQ::RectT;

// 10 panels of 10 groups of 19 buttons under one root: 2,010 controls, each
// with a look whose content is inset by 2.
struct Tree {
    Tree() {
        for (int p = 0; p < 10; ++p) {
            auto panel =
                TQTest::Place(root, L"", {0, p * 80.0, 1000, 80}, {TQTest::SolidLook(0xFF204060u, 2)});
            panel->SetName(TQ::WString::Format(L"panel%d", p));
            for (int g = 0; g < 10; ++g) {
                auto group =
                    TQTest::Place(panel, L"", {g * 99.0, 0, 99, 76}, {TQTest::SolidLook(0xFF406080u, 2)});
                group->SetName(TQ::WString::Format(L"group%d", g));
                for (int b = 0; b < 19; ++b) {
                    auto button = TQTest::Place(group, L"", {(b % 5) * 19.0, (b / 5) * 18.0, 18, 17},
                                                {TQTest::SolidLook(0xFF80A0C0u)});
                    button->SetName(TQ::WString::Format(L"button%d", b));
                }
            }
        }
    }
    ~Tree() { root->Close(); }

    RCPtr<TQTest::TreeControl> root =
        TQTest::Place(nullptr, L"root", {0, 0, 1000, 800}, {TQTest::SolidLook(0xFF000000u)});
};

void BM_PaintControlTree(benchmark::State& state) {
    Tree tree;
    const RCPtr<TQTest::RecordingRenderer> renderer = TQTest::RecordingRenderer::Create();
    renderer->BeginFrame({0, 0, 1000, 800});
    TQ::RectListT<long> dirty;
    dirty.AddRect(0, 0, 1000, 800);
    TQ::RCPtrArray<TQ::LControl> deferred;
    // One paint first, so the recorder's list has its room and the timed
    // paints measure the walk, not the list growing.
    tree.root->Draw(renderer.Get(), dirty, deferred, false);
    for (auto _ : state) {
        renderer->ClearOps();
        tree.root->Draw(renderer.Get(), dirty, deferred, false);
        deferred.RemoveAll();
    }
    state.counters["ops"] = static_cast<double>(renderer->Ops().size());
    renderer->EndFrame();
}
BENCHMARK(BM_PaintControlTree)->Unit(benchmark::kMillisecond);

void BM_FindControlAt(benchmark::State& state) {
    Tree tree;
    std::vector<TQ::PointT<double>> points;
    for (int i = 0; i < 64; ++i)
        points.push_back({(i * 137) % 1000 + 0.5, (i * 211) % 800 + 0.5});
    size_t next = 0;
    for (auto _ : state) {
        TQ::PointT<double> local;
        int32_t level = TQ::LControl::kLowestZLevel;
        benchmark::DoNotOptimize(tree.root->FindControlAt(points[next], true, local, level));
        next = (next + 1) % points.size();
    }
}
BENCHMARK(BM_FindControlAt)->Unit(benchmark::kMicrosecond);

// Each move lands on another button, so the hover changes every time.
void BM_RootWindowMouseMove(benchmark::State& state) {
    Tree tree;
    TQTest::FakeWindowOSServices host;
    host.active = true;
    const RCPtr<TQ::LRootWindow> window(new TQ::LRootWindow(nullptr, &host));
    TQTest::PinLayoutToBounds(*tree.root);
    window->SetRootControl(tree.root);
    std::vector<TQ::PointT<int32_t>> points;
    for (int i = 0; i < 64; ++i)
        points.push_back({(i * 137) % 1000, (i * 211) % 760});
    size_t next = 0;
    for (auto _ : state) {
        host.cursorPos = points[next];
        window->OnMouseMove(points[next], 0, 0);
        next = (next + 1) % points.size();
    }
    window->SetRootControl(nullptr);
}
BENCHMARK(BM_RootWindowMouseMove)->Unit(benchmark::kMicrosecond);

} // namespace
