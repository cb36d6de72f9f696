// Laying out a window's worth of controls after its top control is resized:
// 10 panels of 10 groups of 19 buttons, every control placed relative to its
// parent, so a new width moves or resizes all 2,011 of them.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"

#include <benchmark/benchmark.h>

namespace {

using TQ::PositionReference;
using TQ::PositionSpec;
using TQ::RCPtr;
using TQ::SizeReference;
using TQ::SizeSpec;

PositionSpec BenchPosition(float rel, double abs) {
    PositionSpec spec;
    spec.reference = PositionReference::Parent;
    spec.relOffset = rel;
    spec.absOffset = abs;
    return spec;
}

SizeSpec BenchSize(SizeReference reference, float rel, double abs) {
    SizeSpec spec;
    spec.reference = reference;
    spec.relOffset = rel;
    spec.absOffset = abs;
    return spec;
}

// A control under parent placed by the given specs, with a look inset by 2.
RCPtr<TQTest::TreeControl> BenchControl(const RCPtr<TQ::LControl>& parent, const wchar_t* prefix, int index,
                                        const PositionSpec& x, const SizeSpec& width, const PositionSpec& y,
                                        const SizeSpec& height) {
    // The empty name and zero rectangle are placeholders: the next two calls supply the real name
    // and placement.
    auto control = TQTest::Place(parent, L"", {0, 0, 0, 0}, {TQTest::SolidLook(0xFF406080u, 2)});
    control->SetName(TQ::WString::Format(L"%ls%d", prefix, index));
    control->SetPlacements(x, width, y, height);
    return control;
}

// From top down the tree has 1 + 10 + 100 + 1,900 = 2,011 controls; window is their host and not
// in that count. Its initialiser runs before the constructor body, so top has a parent to be
// placed under.
struct LayoutTree {
    LayoutTree() {
        top = BenchControl(window, L"top", 0, BenchPosition(0, 0), BenchSize(SizeReference::Self, 0, 1000),
                           BenchPosition(0, 0), BenchSize(SizeReference::Self, 0, 800));
        for (int p = 0; p < 10; ++p) {
            // The size fraction is that of the far edge, (p + 1) / 10, not the tenth a panel
            // spans: panel 3 starts at 0.3 and gets 0.4 here. Groups do the same across the width.
            auto panel = BenchControl(top, L"panel", p, BenchPosition(0, 0),
                                      BenchSize(SizeReference::Parent, 1, 0), BenchPosition(p / 10.0f, 0),
                                      BenchSize(SizeReference::Parent, (p + 1) / 10.0f, 0));
            for (int g = 0; g < 10; ++g) {
                auto group = BenchControl(panel, L"group", g, BenchPosition(g / 10.0f, 0),
                                          BenchSize(SizeReference::Parent, (g + 1) / 10.0f, 0),
                                          BenchPosition(0, 0), BenchSize(SizeReference::Parent, 1, 0));
                for (int b = 0; b < 19; ++b) {
                    // b % 5 is the column and b / 5 the row, so the last of the four rows holds
                    // four buttons. Button 18, in column 3 and row 3, gets x 0.6 plus 1, width 0.8
                    // minus 1 and y 0.75 plus 1. The float divisors keep the fractions from being
                    // cut to 0.
                    BenchControl(group, L"button", b, BenchPosition((b % 5) / 5.0f, 1),
                                 BenchSize(SizeReference::Parent, (b % 5 + 1) / 5.0f, -1),
                                 BenchPosition((b / 5) / 4.0f, 1), BenchSize(SizeReference::Self, 0, 16));
                }
            }
        }
    }
    ~LayoutTree() { window->Close(); }

    RCPtr<TQTest::TreeControl> window =
        TQTest::Place(nullptr, L"window", {0, 0, 1200, 900}, {TQTest::SolidLook(0xFF000000u)});
    RCPtr<TQTest::TreeControl> top;
};

void BM_UpdateLayoutAfterResize(benchmark::State& state) {
    LayoutTree tree;
    double width = 1000;
    for (auto _ : state) {
        // Each pass needs a width unlike the last, or nothing would move. Starting from the tree's
        // own 1,000 makes the first pass a real change, to 1,001.
        width = width == 1000 ? 1001 : 1000;
        tree.top->SetPlacement(0, BenchPosition(0, 0), BenchSize(SizeReference::Self, 0, width));
    }
    // Written by hand, so it must follow the loops of LayoutTree.
    state.counters["controls"] = 2011;
}
BENCHMARK(BM_UpdateLayoutAfterResize)->Unit(benchmark::kMillisecond);

} // namespace
