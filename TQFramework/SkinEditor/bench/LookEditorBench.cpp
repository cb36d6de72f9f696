// The look editor's two hot paths, among skin registries of a large skin's
// size (1,000 visual parts, 300 look definitions, as many as every edit
// adds one): GetLook, which the control edit dialog calls after every edit
// (the registry's look definition of the values shown), and SetLook of a
// look with a client part, a non-client list of four docked parts and a
// text, in base mode and as one control's overrides of another look.
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/SkinEditor/LookEditPanel.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "testing/editor/EditorKit.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using TQ::LDockedPart;
using TQ::LLookDescriptor;
using TQ::LLookDescriptorBase;
using TQ::LLookTextDescriptor;
using TQ::LNonClientList;
using TQ::LVisualPartDescriptor;
using TQ::RCPtr;

constexpr int32_t kRegisteredParts = 1000;
constexpr int32_t kRegisteredLooks = 300;
constexpr int32_t kAllEdges =
    LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeRight | LDockedPart::EdgeBottom;

RCPtr<LVisualPartDescriptor> BenchPart(uint32_t argb, int32_t width, int32_t height) {
    const RCPtr<TQ::LColorizer> colorizer = TQ::LColorizer::FindOrCreate(
        TQ::RGBAColor().FromARGB(argb), TQ::LColorizer::Solid, TQ::RGBAColor(), 0, 0, 0, 0);
    return LVisualPartDescriptor::FindOrCreate(colorizer, TQ::PointT<int32_t>(width, height),
                                               TQ::ResizeType::Stretch, 1.0f, TQ::ImageFileRef());
}

RCPtr<LDockedPart> BenchDocked(const RCPtr<LVisualPartDescriptor>& part, int32_t edges, int32_t offset) {
    LDockedPart::Geometry geometry;
    geometry.edges = edges;
    geometry.offsetLeft = offset;
    geometry.offsetTop = offset;
    geometry.offsetRight = -offset;
    geometry.offsetBottom = -offset;
    return LDockedPart::Create(part, geometry);
}

// The registries' contents while the benchmark runs, and the look it edits.
struct LargeSkin {
    LargeSkin() {
        for (int32_t i = 0; i < kRegisteredParts; ++i)
            parts.push_back(
                BenchPart(0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8), 4 + i % 40, 4 + i / 40));
        for (int32_t i = 0; i < kRegisteredLooks; ++i)
            looks.push_back(
                LLookDescriptorBase::FindOrCreate(BenchDocked(parts[i], kAllEdges, i % 7), nullptr, nullptr));
        TQ::RCPtrArray<LDockedPart, 1, 0> frame;
        frame.Add(
            BenchDocked(parts[1], LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeBottom, 0));
        frame.Add(BenchDocked(parts[2],
                              LDockedPart::EdgeRight | LDockedPart::EdgeTop | LDockedPart::EdgeBottom, 0));
        frame.Add(
            BenchDocked(parts[3], LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeRight, 0));
        frame.Add(BenchDocked(parts[4],
                              LDockedPart::EdgeLeft | LDockedPart::EdgeBottom | LDockedPart::EdgeRight, 0));
        list = LNonClientList::FindOrCreate(frame);
        LLookTextDescriptor::Placement placement;
        placement.leftAbsolute = 4;
        placement.rightRelative = 1.0f;
        placement.rightAbsolute = -4;
        placement.bottomRelative = 1.0f;
        placement.yAlignment = 0.5f;
        text = LLookTextDescriptor::Create(placement, BenchPart(0xFF101010u, 4, 4));
        client = BenchDocked(parts[5], kAllEdges, 2);
    }

    std::vector<RCPtr<LVisualPartDescriptor>> parts;
    std::vector<RCPtr<LLookDescriptorBase>> looks;
    RCPtr<LNonClientList> list;
    RCPtr<LLookTextDescriptor> text;
    RCPtr<LDockedPart> client;
};

// The control edit dialog's look editor in the kit's window (text measured
// by the program's renderer, Cairo), over the large skin.
struct LookEditorBench {
    LookEditorBench() : kit(Options()) {
        const RCPtr<TQ::LControl> made = kit.CreateNamed(L"controlEditorLookEditPanel");
        kit.Harness().Window().SetRootControl(made);
        panel = RCPtr<TQ::LLookEditPanel>(dynamic_cast<TQ::LLookEditPanel*>(made.Get()));
    }
    static TQTest::ControlHarness::Options Options() {
        TQTest::ControlHarness::Options options;
        options.cairo = true;
        options.width = 400;
        options.height = 400;
        return options;
    }
    // The look of a client part, the four-part list and the text.
    RCPtr<LLookDescriptor> FullLook() const {
        return LLookDescriptor::Create(LLookDescriptorBase::FindOrCreate(skin.client, skin.list, skin.text));
    }

    TQTest::EditorKit kit;
    const LargeSkin skin;
    RCPtr<TQ::LLookEditPanel> panel;
};

void BM_LookEditorGetLook(benchmark::State& state) {
    LookEditorBench bench;
    if (!bench.panel) {
        state.SkipWithError("no look editor in the editor skin");
        return;
    }
    const RCPtr<LLookDescriptor> look = bench.FullLook();
    bench.panel->SetLook(look, false, TQ::LFontDescriptor::Create());
    RCPtr<LLookDescriptor> built;
    for (auto _ : state) {
        bench.panel->GetLook(built);
        benchmark::DoNotOptimize(built.Get());
    }
    if (!built || built->GetBase().Get() != look->GetBase().Get())
        state.SkipWithError("the look built is not the registry's look of the values shown");
    state.counters["parts"] = static_cast<double>(LVisualPartDescriptor::Registry().GetCount());
    state.counters["looks"] = static_cast<double>(LLookDescriptorBase::Registry().GetCount());
}
BENCHMARK(BM_LookEditorGetLook)->Unit(benchmark::kMicrosecond);

void BM_LookEditorSetLook(benchmark::State& state) {
    const bool overrides = state.range(0) == 1;
    LookEditorBench bench;
    if (!bench.panel) {
        state.SkipWithError("no look editor in the editor skin");
        return;
    }
    // As overrides: of a plain look, the three components the control's own.
    const RCPtr<LLookDescriptor> look =
        overrides ? LLookDescriptor::Create(bench.skin.looks[7]) : bench.FullLook();
    if (overrides)
        look->SetComponents(bench.skin.client, bench.skin.list, bench.skin.text);
    const RCPtr<TQ::LFontDescriptor> font = TQ::LFontDescriptor::Create();
    // Two looks in turn, so every call changes what the panel shows.
    const RCPtr<LLookDescriptor> other = LLookDescriptor::Create(bench.skin.looks[9]);
    bool turn = false;
    for (auto _ : state) {
        bench.panel->SetLook(turn ? other : look, overrides, font);
        turn = !turn;
    }
    state.counters["parts"] = static_cast<double>(LVisualPartDescriptor::Registry().GetCount());
}
BENCHMARK(BM_LookEditorSetLook)->ArgName("overrides")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
