// The two fills of the children, string-table and create-parameter panel
// that grow with the skin: the string-table page of one language from a
// table of 2,000 entries in fifteen languages (choosing a language fills
// it again, so the two measured choices alternate), and the children page of
// a control with 500 children. Both panels stand in a window drawn by the
// Cairo renderer. The floors are the walks that make the rows' texts.
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/CheckedComboBox.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/tests/StringPropertyPanelTesting.h"
#include "testing/BenchFloor.h"
#include "testing/editor/EditorKit.h"

#include <benchmark/benchmark.h>

namespace {

using TQ::LControlEditStringPropertyPanel;
using TQ::RCPtr;
using TQ::WString;

constexpr uint32_t kEntries = 2000;
constexpr uint32_t kChildren = 500;

// The panel name made from the editor skin as the root of the kit's window,
// its texts measured by the window's Cairo renderer as the program's window
// measures them (the tests' recording renderer would mostly measure its own
// bookkeeping).
RCPtr<LControlEditStringPropertyPanel> OpenPanel(TQTest::EditorKit& kit, const wchar_t* name) {
    kit.App().SetMeasurementRenderer(
        RCPtr<TQ::LMeasurementRenderer>(kit.Harness().Window().GetRenderer().Get()));
    const RCPtr<TQ::LControl> made = kit.CreateNamed(name);
    RCPtr<LControlEditStringPropertyPanel> panel(dynamic_cast<LControlEditStringPropertyPanel*>(made.Get()));
    if (panel)
        kit.Harness().Window().SetRootControl(made);
    return panel;
}

TQTest::ControlHarness::Options WithCairo() {
    TQTest::ControlHarness::Options options;
    options.cairo = true;
    return options;
}

void BM_StringTablePage(benchmark::State& state) {
    TQTest::EditorKit kit(WithCairo());
    const RCPtr<LControlEditStringPropertyPanel> panel = OpenPanel(kit, L"panelStringEdit");
    if (!panel) {
        state.SkipWithError("no string-table page in the editor skin");
        return;
    }
    SkinEditorTesting::TextsById entries;
    std::vector<uint32_t> locales;
    for (const auto& language : LControlEditStringPropertyPanel::GetLanguages())
        locales.push_back(language.id);
    for (uint32_t i = 0; i < kEntries; ++i) {
        auto& texts = entries[WString::Format(L"STRING_ID_%04u", i).ToStdWString()];
        for (const auto& language : LControlEditStringPropertyPanel::GetLanguages())
            texts[language.id] = WString::Format(L"%ls text of entry %u", language.name, i).ToStdWString();
    }
    const RCPtr<TQ::LStringTable> table = SkinEditorTesting::TableOf(entries);
    const RCPtr<TQ::LApplicationDescriptor> application =
        SkinEditorTesting::ApplicationOf(table, L"Bench", locales, 9);
    if (panel->SetApplicationDescriptor(application, TQ::AppSkinName(WString(L"Bench"))) != S_OK) {
        state.SkipWithError("the page refused the descriptor");
        return;
    }
    TQ::LCheckedComboBox& languages = *panel->GetLanguageList();
    int32_t turn = 0;
    for (auto _ : state) {
        // German and English in turn.
        languages.SetSelectedIndex(turn == 0 ? 3 : 0);
        turn ^= 1;
    }
    kit.App().SetMeasurementRenderer(nullptr);
    if (panel->GetList()->GetRowCount() != kEntries)
        state.SkipWithError("the page does not show every entry");
    state.counters["entries"] = kEntries;
    TQ::Testing::ReportFloor(state, [&] {
        TQ::StringPairArray pairs;
        table->GetAllEntries(pairs);
        benchmark::DoNotOptimize(pairs.GetCount());
    });
}
BENCHMARK(BM_StringTablePage)->Unit(benchmark::kMillisecond);

void BM_ChildrenPage(benchmark::State& state) {
    TQTest::EditorKit kit(WithCairo());
    const RCPtr<LControlEditStringPropertyPanel> panel = OpenPanel(kit, L"panelChildView");
    if (!panel) {
        state.SkipWithError("no children page in the editor skin");
        return;
    }
    std::vector<SkinEditorTesting::ChildSpec> children;
    for (uint32_t i = 0; i < kChildren; ++i) {
        const auto order = static_cast<int32_t>(i);
        children.push_back({L"Framework.Button", L"button" + std::to_wstring(i), order, order, order % 7});
    }
    const RCPtr<TQ::LControlDescriptor> parent = SkinEditorTesting::ParentOf(children);
    for (auto _ : state)
        panel->SetControlDescriptor(parent);
    kit.App().SetMeasurementRenderer(nullptr);
    if (panel->GetList()->GetRowCount() != kChildren)
        state.SkipWithError("the page does not show every child");
    state.counters["children"] = kChildren;
    TQ::Testing::ReportFloor(state, [&] {
        for (const RCPtr<TQ::LControlDescriptor>& child : *parent->GetSkinDescriptor()->GetSubControls()) {
            benchmark::DoNotOptimize(child->GetName());
            benchmark::DoNotOptimize(WString::FromInt(child->GetLayout()->lOrder, 0));
            benchmark::DoNotOptimize(WString::FromInt(child->GetLayout()->tabStop, 0));
            benchmark::DoNotOptimize(WString::FromInt(child->GetLayout()->zOrder, 0));
        }
    });
}
BENCHMARK(BM_ChildrenPage)->Unit(benchmark::kMillisecond);

} // namespace
