// Wide trees: N children under one parent, built directly and through the
// control factory, and laid out again after the parent is resized. Each row
// runs at 100, 1,000 and 10,000 children, so that the cost per child shows
// as a ratio in one run (Google Benchmark's fit to O(N) is printed too).
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "testing/BenchFloor.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

using TQ::LControlDescriptor;
using TQ::RCPtr;
using TQ::WString;

class FlatControl : public TQ::LControl {
public:
    FlatControl(const RCPtr<TQ::LControl>& parent, const WString& name) : LControl(parent, name) {}
};

std::vector<WString> ChildNames(int64_t count) {
    std::vector<WString> names;
    for (int64_t i = 0; i < count; ++i)
        names.push_back(WString::Format(L"child%lld", static_cast<long long>(i)));
    return names;
}

// N children made under one parent, then the tree closed and released. The
// floor makes the same controls without a parent, holds them all and then
// releases them: what the children cost before anyone checks their names,
// with as much memory in use (beyond a few thousand controls, the caches no
// longer hold them, and each control costs more).
void BM_BuildFlatTree(benchmark::State& state) {
    const std::vector<WString> names = ChildNames(state.range(0));
    for (auto _ : state) {
        RCPtr<TQ::LControl> root(new FlatControl(nullptr, WString(L"root")));
        for (const WString& name : names)
            RCPtr<TQ::LControl>(new FlatControl(root, name));
        benchmark::DoNotOptimize(root->GetChildren().GetCount());
        root->Close();
    }
    state.SetComplexityN(state.range(0));
    std::vector<RCPtr<TQ::LControl>> held;
    held.reserve(names.size());
    TQ::Testing::ReportFloor(state, [&names, &held] {
        for (const WString& name : names)
            held.emplace_back(new FlatControl(nullptr, name));
        held.clear();
    });
}
BENCHMARK(BM_BuildFlatTree)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The factory's creation protocol for a root with N child descriptors; the
// tree is closed and released outside the timing.
void BM_CreateFlatTreeThroughFactory(benchmark::State& state) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    const RCPtr<TQ::LControlFactory> factory = TQ::LControlFactory::Create(L"Bench");
    for (const wchar_t* name : {L"Bench.Root", L"Bench.Item"})
        factory->RegisterControlCreateFunction(name, &TQ::LControl::CreateFromDescriptor<FlatControl>);
    app.SetControlFactory(factory);
    const auto describe = [](const RCPtr<LControlDescriptor>& parent, const wchar_t* className,
                             const WString& name) {
        RCPtr<LControlDescriptor> d(
            new LControlDescriptor(className, name, parent ? parent->GetClassName() : L"",
                                   parent ? parent->GetSkinName() : WString(L"Bench")));
        d->SetSkinDescriptor(TQ::LSkinDescriptor::Create(L"Bench", className, L"", L"", L""));
        d->SetLayout(RCPtr<TQ::LLayoutDescriptor>(new TQ::LLayoutDescriptor()));
        if (parent)
            parent->AddSubControl(d);
        return d;
    };
    const RCPtr<LControlDescriptor> root = describe(nullptr, L"Bench.Root", WString(L"root"));
    // Described in the order the parent keeps them (by name, their orders
    // being equal), so each is added at the end instead of moving the
    // others along: the same tree, without a setup quadratic in N.
    std::vector<WString> names = ChildNames(state.range(0));
    std::sort(names.begin(), names.end());
    for (const WString& name : names)
        describe(root, L"Bench.Item", name);
    for (auto _ : state) {
        RCPtr<TQ::LControl> tree = factory->CreateControl(root, nullptr);
        state.PauseTiming();
        if (tree->GetChildren().GetCount() != static_cast<uint32_t>(state.range(0)))
            state.SkipWithError("children missing");
        tree->Close();
        tree = nullptr;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    app.SetControlFactory(nullptr);
}
BENCHMARK(BM_CreateFlatTreeThroughFactory)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

TQ::PositionSpec FlatPosition(float rel, double abs) {
    TQ::PositionSpec spec;
    spec.reference = TQ::PositionReference::Parent;
    spec.relOffset = rel;
    spec.absOffset = abs;
    return spec;
}

TQ::SizeSpec FlatSize(TQ::SizeReference reference, float rel, double abs) {
    TQ::SizeSpec spec;
    spec.reference = reference;
    spec.relOffset = rel;
    spec.absOffset = abs;
    return spec;
}

// N siblings in rows of ten, each a tenth of the parent's width: a new
// parent width moves and resizes every one of them. The floor ("floor_us")
// is a bare walk over as many children.
void BM_LayoutFlatSiblings(benchmark::State& state) {
    // The parent sits in a window control, against which it is laid out.
    RCPtr<TQ::LControl> window(new FlatControl(nullptr, WString(L"window")));
    window->SetBounds({0, 0, 1200, 900});
    RCPtr<TQ::LControl> parent(new FlatControl(window, WString(L"parent")));
    parent->SetPlacements(FlatPosition(0, 0), FlatSize(TQ::SizeReference::Self, 0, 1000), FlatPosition(0, 0),
                          FlatSize(TQ::SizeReference::Self, 0, 800));
    int64_t index = 0;
    for (const WString& name : ChildNames(state.range(0))) {
        RCPtr<TQ::LControl> child(new FlatControl(parent, name));
        child->SetPlacements(FlatPosition(static_cast<float>(index % 10) / 10.0f, 0),
                             FlatSize(TQ::SizeReference::Parent, 0.1f, -1),
                             FlatPosition(0, static_cast<double>(index / 10) * 16.0),
                             FlatSize(TQ::SizeReference::Self, 0, 16));
        ++index;
    }
    double width = 1000;
    for (auto _ : state) {
        width = width == 1000 ? 1001 : 1000;
        parent->SetPlacement(0, FlatPosition(0, 0), FlatSize(TQ::SizeReference::Self, 0, width));
    }
    state.SetComplexityN(state.range(0));
    // Floor: a bare walk over the same children, reading each one's
    // placement and bounds (what any layout of them must touch), so that its
    // growth from 100 to 10,000 children shows beside the layout's.
    TQ::Testing::ReportFloor(state, [&parent] {
        double sum = 0;
        const TQ::LControl::ChildControlList& children = parent->GetChildren();
        for (uint32_t i = 0; i < children.GetCount(); ++i) {
            const RCPtr<TQ::LControl>& child = children.GetAt(i);
            TQ::PositionSpec position;
            TQ::SizeSpec size;
            child->GetPlacement(0, position, size);
            const TQ::RectT<double>& bounds = child->GetBounds();
            sum += bounds.x + bounds.width + position.relOffset + size.relOffset;
        }
        benchmark::DoNotOptimize(sum);
    });
    window->Close();
}
BENCHMARK(BM_LayoutFlatSiblings)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace
