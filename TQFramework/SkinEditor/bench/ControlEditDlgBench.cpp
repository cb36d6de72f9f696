// The control edit dialog's hot paths over a skin the size of the
// program's (testing/ui/GeneratedSkinDescriptor.h, about 2,000 controls):
// one property change of a running control whose definition ten controls
// use, with a live window of about 1,000 controls (the X position, then the
// visible toggle: working copy, the skin model's copies, the re-skin of the
// running control, the title); reloading an open dialog after another's
// change; and with five dialogs open, one change and the pump that reloads
// the other four.
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/SizeOrPositionPanel.h"
#include "testing/editor/EditorKit.h"
#include "testing/ui/GeneratedSkinDescriptor.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using TQ::LControlEditDlg;
using TQ::RCPtr;
using TQ::WString;

// The generated skin in the kit's factory, its first skin current; false
// when it does not load.
bool LoadGeneratedSkin(TQTest::EditorKit& kit) {
    // The generated skin's one class is a plain container.
    kit.Harness().Register<TQ::LPanel>(L"Framework.Control");
    if (kit.LoadDescriptor(TQTest::GeneratedSkinDescriptor::DescriptorText()) != S_OK)
        return false;
    kit.Harness().Factory().SetCurrentSkinIndex(0);
    return true;
}

TQ::RCPtr<TQ::LAppSkin> FirstSkin(TQTest::EditorKit& kit) {
    return *kit.Harness().Factory().GetApplicationDescriptor()->GetSkins().GetAt(0);
}

// The first control below root whose definition is skinName, depth first.
RCPtr<TQ::LControl> FindBySkin(const TQ::LControl& root, const wchar_t* skinName) {
    TQ::RCPtrArray<TQ::LControl> all;
    root.GetDescendants(all);
    for (const RCPtr<TQ::LControl>& control : all)
        if (control && control->GetDescriptor() &&
            control->GetDescriptor()->GetSkinName() == WString(skinName))
            return control;
    return nullptr;
}

void CloseAll(benchmark::State&) {
    LControlEditDlg::CloseAllControlEditors(true);
}

void BM_ApplyOneChangeToARunningControl(benchmark::State& state) {
    TQTest::EditorKit kit;
    if (!LoadGeneratedSkin(kit)) {
        state.SkipWithError("the generated skin does not load");
        return;
    }
    const RCPtr<TQ::LControl> live =
        kit.Harness().Factory().CreateNamedControl(WString(L"control0"), nullptr, FirstSkin(kit));
    if (!live || FAILED(kit.App().OpenTopLevelWindow(live, true, true, false))) {
        state.SkipWithError("no live window");
        return;
    }
    TQ::RCPtrArray<TQ::LControl> all;
    live->GetDescendants(all);
    // A leaf definition ten controls of the skin use.
    const RCPtr<TQ::LControl> edited = FindBySkin(*live, L"Skin.200");
    const RCPtr<LControlEditDlg> dialog = edited ? LControlEditDlg::OpenForControl(edited) : nullptr;
    if (!dialog || !dialog->GetVisibleToggle()) {
        state.SkipWithError("no control edit dialog");
        return;
    }
    TQ::LSizeOrPositionPanel& position = *dialog->GetPlacementPanel(LControlEditDlg::kXPosition);
    TQ::PositionSpec spec;
    position.GetPositionSpec(spec);
    const double start = spec.absOffset;
    int64_t round = 0;
    for (auto _ : state) {
        // The X position, then the visible toggle: two changes a round.
        spec.absOffset = start + static_cast<double>(++round % 7);
        position.SetPositionSpec(spec, dialog->GetEarlierSiblings(), false);
        position.SendNotification(L"NID_VALUE_CHANGE");
        dialog->GetVisibleToggle()->SetChecked(!dialog->GetVisibleToggle()->IsOn());
    }
    state.counters["controls_live"] = static_cast<double>(all.GetCount());
    state.counters["changes"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()));
    state.counters["ms_per_change"] =
        benchmark::Counter(2.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    CloseAll(state);
}
BENCHMARK(BM_ApplyOneChangeToARunningControl)->Unit(benchmark::kMillisecond);

// Dialogs of the first count children of the first top-level control.
std::vector<RCPtr<LControlEditDlg>> OpenSiblings(TQTest::EditorKit& kit, uint32_t count) {
    std::vector<RCPtr<LControlEditDlg>> dialogs;
    const RCPtr<TQ::LAppSkin> skin = FirstSkin(kit);
    const RCPtr<TQ::LControlDescriptor> root = *skin->GetControls().GetAt(0);
    TQ::StringArray path;
    path.Add(skin->GetFullName());
    path.Add(root->GetName());
    const auto& children = *root->GetSkinDescriptor()->GetSubControls();
    for (uint32_t i = 0; i < count && i < children.GetCount(); ++i)
        if (const RCPtr<LControlEditDlg> dialog =
                LControlEditDlg::OpenForDescriptor(*children.GetAt(i), path))
            dialogs.push_back(dialog);
    return dialogs;
}

void BM_ReloadAnOpenDialog(benchmark::State& state) {
    TQTest::EditorKit kit;
    if (!LoadGeneratedSkin(kit)) {
        state.SkipWithError("the generated skin does not load");
        return;
    }
    const std::vector<RCPtr<LControlEditDlg>> dialogs = OpenSiblings(kit, 2);
    if (dialogs.size() != 2) {
        state.SkipWithError("no control edit dialogs");
        return;
    }
    for (auto _ : state)
        dialogs[1]->LoadDescriptor(dialogs[1]->GetWorkingDescriptor());
    CloseAll(state);
}
BENCHMARK(BM_ReloadAnOpenDialog)->Unit(benchmark::kMillisecond);

void BM_FiveDialogsOneChangeAndThePump(benchmark::State& state) {
    TQTest::EditorKit kit;
    if (!LoadGeneratedSkin(kit)) {
        state.SkipWithError("the generated skin does not load");
        return;
    }
    const std::vector<RCPtr<LControlEditDlg>> dialogs = OpenSiblings(kit, 5);
    if (dialogs.size() != 5) {
        state.SkipWithError("no control edit dialogs");
        return;
    }
    kit.Harness().RunIdle(2);
    const uint32_t before = dialogs[4]->GetLoadCount();
    for (auto _ : state) {
        dialogs[0]->GetVisibleToggle()->SetChecked(!dialogs[0]->GetVisibleToggle()->IsOn());
        kit.App().PumpNotifications(false);
    }
    state.counters["reloads_of_the_last"] = static_cast<double>(dialogs[4]->GetLoadCount() - before);
    CloseAll(state);
}
BENCHMARK(BM_FiveDialogsOneChangeAndThePump)->Unit(benchmark::kMillisecond);

} // namespace
