// The control edit dialog's hot paths over a skin the size of the
// program's (testing/ui/GeneratedSkinDescriptor.h, about 2,000 controls):
// one property change of a running control whose definition ten controls
// use, with a live window of about 1,000 controls (the X position, then the
// visible toggle: working copy, the skin model's copies, the re-skin of the
// running control, the title); reloading an open dialog after another's
// change; and with five dialogs open, one change and the pump that reloads
// the other four; and filling the skin and look list page of a running
// control whose skin has 16 looks, each with overrides of its own.
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/SizeOrPositionPanel.h"
#include "testing/editor/EditorKit.h"
#include "testing/ui/ControlHarness.h"
#include "testing/ui/GeneratedSkinDescriptor.h"

#include <benchmark/benchmark.h>
#include <string>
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

constexpr uint32_t kLookCount = 16;

// One button whose skin "sixteen" has kLookCount looks, each with a text.
std::string SixteenLooksDescriptor() {
    std::vector<TQTest::SolidLookSpec> looks;
    std::string lookList;
    for (uint32_t i = 0; i < kLookCount; ++i) {
        TQTest::SolidLookSpec look;
        look.name = "Bench" + std::to_string(i);
        look.rgb = 0x101010u * (i + 1);
        look.showsText = true;
        look.textInsetX = static_cast<int32_t>(i);
        looks.push_back(look);
        if (i > 0)
            lookList.append(", ");
        lookList.append(1, '"').append(look.name).append(1, '"');
    }
    std::string text(1, '{');
    text.append(TQTest::SolidLooksJson(looks));
    text.append(R"(, "name": "Bench", "controls": [
        {"class": "Framework.Button", "skin": "sixteen", "lookList": [)");
    text.append(lookList);
    text.append(R"(]}],
      "skins": [{"name": "benchskin", "suffixes": [], "font": {"family": "DejaVu Sans", "size": 10, "style": 0},
        "subControls": [{"name": "knob", "class": "Framework.Button", "skin": "sixteen", "layout": )");
    text.append(TQTest::LayoutJson(0, 0, 80, 24));
    text.append(R"(}]}]})");
    return text;
}

void BM_RefreshLookListOfSixteenLooksWithOverrides(benchmark::State& state) {
    TQTest::EditorKit kit;
    if (kit.LoadDescriptor(SixteenLooksDescriptor()) != S_OK) {
        state.SkipWithError("the descriptor does not load");
        return;
    }
    kit.Harness().Factory().SetCurrentSkinIndex(0);
    const RCPtr<TQ::LControlDescriptor> model = *FirstSkin(kit)->GetControls().GetAt(0);
    // Every look overrides its client part (inset by its index) and its text.
    TQ::LSkinDescriptor::LookList& looks = *model->GetSkinDescriptor()->GetLookList();
    for (uint32_t i = 0; i < looks.GetCount(); ++i) {
        const RCPtr<TQ::LLookDescriptor> entry = TQ::LLookDescriptor::Create((*looks.GetAt(i))->GetBase());
        TQ::LDockedPart::Geometry geometry = entry->GetBase()->GetClientPart()->GetGeometry();
        geometry.offsetLeft = geometry.offsetTop = static_cast<int32_t>(i) + 1;
        TQ::LLookTextDescriptor::Placement placement;
        placement.leftAbsolute = static_cast<int32_t>(i);
        placement.rightRelative = placement.bottomRelative = 1.0f;
        entry->SetComponents(TQ::LDockedPart::Create(entry->GetBase()->GetClientPart()->GetPart(), geometry),
                             nullptr, TQ::LLookTextDescriptor::Create(placement, nullptr));
        *looks.GetAt(i) = entry;
    }
    const RCPtr<TQ::LControl> live =
        kit.Harness().Factory().CreateNamedControl(WString(L"knob"), nullptr, FirstSkin(kit));
    if (!live || FAILED(kit.App().OpenTopLevelWindow(live, true, true, false))) {
        state.SkipWithError("no live window");
        return;
    }
    const RCPtr<LControlEditDlg> dialog = LControlEditDlg::OpenForControl(live);
    if (!dialog || !dialog->GetSelectedLookBox()) {
        state.SkipWithError("no control edit dialog");
        return;
    }
    // Look 5 chosen: each refresh shows it again in both look panels.
    dialog->GetSelectedLookBox()->SetSelectedIndex(5);
    for (auto _ : state)
        dialog->RefreshLookList();
    state.counters["looks"] = static_cast<double>(looks.GetCount());
    state.counters["selected"] = static_cast<double>(dialog->GetSelectedLookBox()->GetSelectedIndex());
    CloseAll(state);
}
BENCHMARK(BM_RefreshLookListOfSixteenLooksWithOverrides)->Unit(benchmark::kMillisecond);

} // namespace
