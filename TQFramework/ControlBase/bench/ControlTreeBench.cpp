// A window's worth of controls: painting a 2,000-control tree (and one ten
// times larger) through a renderer that records nothing (so the control
// base's own walk is measured), through the Cairo renderer into an offscreen
// surface (what a real paint costs) and through the recording renderer the
// tests use; the hit test of a mouse move over it, and a whole mouse move
// routed by a root window (hit test, hover change, delivery).
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "testing/BenchFloor.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/RecordingRenderer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

using TQ::RCPtr;
using TQ::RectT;

// Panels of 10 groups of 19 buttons under one root, 201 controls a panel,
// each with a look whose content is inset by 2. Panels of 1,000 x 80 stand in
// columns of at most 25: 10 panels make the 1,000 x 800 window of 2,011
// controls, 100 make 20,101 controls on 4,000 x 2,000.
struct Tree {
    explicit Tree(int panels = 10)
        : width(1000 * ((panels + kPanelsPerColumn - 1) / kPanelsPerColumn)),
          height(80 * std::min(panels, kPanelsPerColumn)),
          root(TQTest::Place(nullptr, L"root", {0, 0, double(width), double(height)},
                             {TQTest::SolidLook(0xFF000000u)})) {
        for (int p = 0; p < panels; ++p) {
            const double x = 1000.0 * (p / kPanelsPerColumn);
            const double y = 80.0 * (p % kPanelsPerColumn);
            auto panel = TQTest::Place(root, L"", {x, y, 1000, 80}, {TQTest::SolidLook(0xFF204060u, 2)});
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

    static constexpr int kPanelsPerColumn = 25;
    long width;
    long height;
    RCPtr<TQTest::TreeControl> root;
};

// Draws nothing and records nothing: the base's state stack, clips and
// translations still run, as they do under every back end.
class NullRenderer : public TQ::LRenderer {
public:
    class Context : public TQ::LRenderContextInfo {
    public:
        explicit Context(const RectT<long>& viewport) : LRenderContextInfo(viewport, nullptr, true) {}
        void GetMaxViewportSize(int32_t& maxWidth, int32_t& maxHeight) const override {
            maxWidth = 1 << 20;
            maxHeight = 1 << 20;
        }
    };

    HRESULT GetFontMetrics(const RCPtr<TQ::LFont>&, int32_t& lineHeight, int32_t& ascent,
                           int32_t& descent) override {
        lineHeight = 12;
        ascent = -10;
        descent = 2;
        return S_OK;
    }
    RectT<float> MeasureText(const TQ::WString&, const RCPtr<TQ::LFont>&) override { return {}; }
    int32_t GetRendererType() const override { return kGdiPlus; }
    HRESULT InitRenderContextInfo(const RectT<long>& viewport, void*, bool,
                                  RCPtr<TQ::LRenderContextInfo>& out) override {
        out = RCPtr<TQ::LRenderContextInfo>(new Context(viewport));
        return S_OK;
    }
    void DrawText(const TQ::WString&, const RCPtr<TQ::LFont>&, const TQ::PointT<long>&,
                  const TQ::RGBAColor&) override {}
    void DrawRect(const RectT<long>&, const TQ::RGBAColor&, float) override {}
    void FillRect(const RectT<long>&, const TQ::RGBAColor&, bool) override {}
    void FillAndFrameRect(const RectT<long>&, const TQ::RGBAColor&, const TQ::RGBAColor&, float) override {}
    void FillColorRectList(TQ::ColorRectListT<float>&, const TQ::PointT<double>&, bool) override {}
    void DrawLine(const TQ::PointT<float>&, const TQ::PointT<float>&, const TQ::RGBAColor&, float) override {}
    void DrawBitmap(const RCPtr<TQ::LBitmap>&, const RectT<long>&, int32_t) override {}
    HRESULT CopyContextRect(const RCPtr<TQ::LRenderContextInfo>&, const TQ::PointT<long>&,
                            const RectT<long>&) override {
        return S_OK;
    }
    HRESULT CopyContext(const RCPtr<TQ::LRenderContextInfo>&, const TQ::PointT<long>&) override {
        return S_OK;
    }

protected:
    void DrawFigure(TQ::PolylineT<float>&, const Figure&) override {}
};

// Every control of the tree once, depth first: what visiting them costs at least.
double WalkTree(const TQ::LControl& control) {
    double sum = control.GetBounds().width;
    const auto& children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
        sum += WalkTree(*children.GetAt(i));
    return sum;
}

// Paints the whole tree once into the renderer's current context.
void PaintWhole(Tree& tree, TQ::LRenderer& renderer, TQ::RCPtrArray<TQ::LControl>& deferred) {
    TQ::RectListT<long> dirty;
    dirty.AddRect(0, 0, tree.width, tree.height);
    tree.root->Draw(&renderer, dirty, deferred, false);
    deferred.RemoveAll();
}

// The argument is the number of panels: 10 (2,011 controls) and 100 (20,101).
void BM_PaintControlTreeNoRecording(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    const RCPtr<NullRenderer> renderer(new NullRenderer());
    RCPtr<TQ::LRenderContextInfo> context;
    renderer->InitRenderContextInfo({0, 0, tree.width, tree.height}, nullptr, true, context);
    renderer->RenderStart(context);
    TQ::RCPtrArray<TQ::LControl> deferred;
    for (auto _ : state)
        PaintWhole(tree, *renderer, deferred);
    renderer->RenderFinish(context);
    state.counters["controls"] = 1 + 201.0 * static_cast<double>(state.range(0));
    // Floor: visiting every control of the tree once.
    TQ::Testing::ReportFloor(state, [&] { benchmark::DoNotOptimize(WalkTree(*tree.root)); });
}
BENCHMARK(BM_PaintControlTreeNoRecording)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The same through the Cairo renderer into an offscreen surface of the tree's size.
void BM_PaintControlTreeCairo(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    const RectT<long> viewport(0, 0, tree.width, tree.height);
    RCPtr<TQ::LRenderer> renderer;
    TQ::LRenderer::Create(renderer, TQ::LRenderer::kGdiPlus, viewport, nullptr);
    RCPtr<TQ::LRenderContextInfo> context;
    if (!renderer || FAILED(renderer->InitRenderContextInfo(viewport, nullptr, true, context))) {
        state.SkipWithError("no Cairo render context");
        return;
    }
    TQ::RCPtrArray<TQ::LControl> deferred;
    for (auto _ : state) {
        renderer->RenderStart(context);
        PaintWhole(tree, *renderer, deferred);
        renderer->RenderFinish(context);
    }
    // Floor: the same fills straight onto the surface, each where the paint
    // put it and cut to the clip it had, without the tree, its clips and its
    // translations.
    const RCPtr<TQTest::RecordingRenderer> recorder = TQTest::RecordingRenderer::Create();
    // About 34 operations a control: room made once rather than grown.
    recorder->ReserveOps(static_cast<size_t>(34 * (1 + 201 * state.range(0))));
    recorder->BeginFrame(viewport);
    PaintWhole(tree, *recorder, deferred);
    recorder->EndFrame();
    struct Fill {
        RectT<long> rect;
        TQ::RGBAColor color;
        bool blend;
    };
    std::vector<Fill> fills;
    for (const TQTest::RecordingRenderer::Op& op : recorder->Named("FillRect")) {
        const RectT<double> cut = TQ::IntersectRects(op.rect, op.clip);
        if (cut.width <= 0 || cut.height <= 0)
            continue;
        fills.push_back(
            {TQ::RoundRect(RectT<double>(cut.x + op.origin.x, cut.y + op.origin.y, cut.width, cut.height)),
             op.color, op.flag});
    }
    state.counters["fills"] = static_cast<double>(fills.size());
    TQ::Testing::ReportFloor(state, [&] {
        renderer->RenderStart(context);
        for (const Fill& fill : fills)
            renderer->FillRect(fill.rect, fill.color, fill.blend);
        renderer->RenderFinish(context);
    });
}
BENCHMARK(BM_PaintControlTreeCairo)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The recording renderer the tests use: most of this figure is its own
// bookkeeping (an entry with strings for every call), not the controls'.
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
