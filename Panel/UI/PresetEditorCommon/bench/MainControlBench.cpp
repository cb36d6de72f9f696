// A refresh of a whole program (all 1,733 ids as one packed list, the form
// a program opened or fetched arrives in) handed by the main control to a
// panel tree that does nothing: the fixture device view with a panel for
// every module and, below the sequencer settings, the two sequencers with
// their steps and cells, so that every id finds its module. Its floor is
// the walk that reads the list's entries alone.
#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleMap.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "testing/BenchFloor.h"
#include "testing/app/EditorFixtureDescriptor.h"
#include "testing/app/EditorHarness.h"
#include "testing/app/FixtureDeviceView.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace {

using TQ::ModuleKind;
using TQ::RCPtr;

// Values handed to the modules below, counted.
int64_t g_shown = 0;

// A module without children that takes its values and does nothing more.
template <class Interface>
class NullModule : public Interface {
public:
    NullModule() : Interface(TQ::GetOwnParamCount(TQ::ModuleKindOfV<Interface>)) {}
    int32_t SetParamValueLocal(const TQ::ParamDescriptor&, const TQ::Variant&, bool) override {
        ++g_shown;
        return 0;
    }
};

// A container of equal steps, each made once.
template <class Interface, class Step>
class NullSteps : public Interface {
public:
    NullSteps() {
        const int32_t count = TQ::GetModuleClass(TQ::ModuleKindOfV<Interface>).children[0].count;
        for (int32_t i = 0; i < count; ++i)
            m_steps.emplace_back(new Step());
    }
    using Interface::GetStep;
    RCPtr<typename Interface::StepInterface> GetStep(int32_t index) override {
        return RCPtr<typename Interface::StepInterface>(m_steps[static_cast<size_t>(index)].Get());
    }

private:
    std::vector<RCPtr<Step>> m_steps;
};

using NullKeySeqStep = NullSteps<IKeySeqStep, NullModule<IStepNote>>;
using NullDrumSeqStep = NullSteps<IDrumSeqStep, NullModule<IDrumStep>>;
using NullKeyboardSequencer = NullSteps<IKeyboardSequencer, NullKeySeqStep>;
using NullDrumSequencer = NullSteps<IDrumSequencer, NullDrumSeqStep>;

// A panel of a module without children that does nothing with its values.
template <class Interface>
class NullPanel : public TQ::LControl, public Interface {
public:
    NullPanel(const RCPtr<TQ::LControl>& parent, const TQ::WString& name)
        : TQ::LControl(parent, name), Interface(TQ::GetOwnParamCount(TQ::ModuleKindOfV<Interface>)) {}
    int32_t SetParamValueLocal(const TQ::ParamDescriptor&, const TQ::Variant&, bool) override {
        ++g_shown;
        return 0;
    }
    using TQ::LControl::GetParent;
};

// The sequencer page: its own six values and the two sequencers below.
class NullSequencerSettings : public TQ::LControl, public ISequencerSettings {
public:
    NullSequencerSettings(const RCPtr<TQ::LControl>& parent, const TQ::WString& name)
        : TQ::LControl(parent, name), ISequencerSettings(TQ::GetOwnParamCount(ModuleKind::SequencerSettings)),
          m_keys(new NullKeyboardSequencer()), m_drums(new NullDrumSequencer()) {}
    using ISequencerSettings::GetDrumSequencer;
    using ISequencerSettings::GetKeyboardSequencer;
    RCPtr<IKeyboardSequencer> GetKeyboardSequencer() override {
        return RCPtr<IKeyboardSequencer>(m_keys.Get());
    }
    RCPtr<IDrumSequencer> GetDrumSequencer() override { return RCPtr<IDrumSequencer>(m_drums.Get()); }
    int32_t SetParamValueLocal(const TQ::ParamDescriptor&, const TQ::Variant&, bool) override {
        ++g_shown;
        return 0;
    }
    using TQ::LControl::GetParent;

private:
    RCPtr<NullKeyboardSequencer> m_keys;
    RCPtr<NullDrumSequencer> m_drums;
};

// The panel class of each module the fixture view finds.
const std::map<ModuleKind, std::string>& PanelTypes() {
    static const std::map<ModuleKind, std::string> types = {
        {ModuleKind::ProgramName, "Bench.ProgramName"},
        {ModuleKind::MidiChannelsAndAftertouch, "Bench.MidiChannels"},
        {ModuleKind::Keybed, "Bench.Keybed"},
        {ModuleKind::Transport, "Bench.Transport"},
        {ModuleKind::Arpeggiator, "Bench.Arpeggiator"},
        {ModuleKind::NoteRepeat, "Bench.NoteRepeat"},
        {ModuleKind::ControlVoltage, "Bench.ControlVoltage"},
        {ModuleKind::KeyboardScale, "Bench.KeyboardScale"},
        {ModuleKind::KeyboardChord, "Bench.KeyboardChord"},
        {ModuleKind::Joystick, "Bench.Joystick"},
        {ModuleKind::Pad, "Bench.Pad"},
        {ModuleKind::HardwareKnob, "Bench.HardwareKnob"},
        {ModuleKind::SequencerSettings, "Bench.SequencerSettings"},
    };
    return types;
}

void RegisterNullPanels(TQTest::EditorHarness& harness) {
    harness.Register<NullPanel<IProgramName>>(L"Bench.ProgramName");
    harness.Register<NullPanel<IMidiChannelsAndAftertouch>>(L"Bench.MidiChannels");
    harness.Register<NullPanel<IKeybed>>(L"Bench.Keybed");
    harness.Register<NullPanel<ITransport>>(L"Bench.Transport");
    harness.Register<NullPanel<IArpeggiator>>(L"Bench.Arpeggiator");
    harness.Register<NullPanel<INoteRepeat>>(L"Bench.NoteRepeat");
    harness.Register<NullPanel<IControlVoltage>>(L"Bench.ControlVoltage");
    harness.Register<NullPanel<IKeyboardScale>>(L"Bench.KeyboardScale");
    harness.Register<NullPanel<IKeyboardChord>>(L"Bench.KeyboardChord");
    harness.Register<NullPanel<IJoystick>>(L"Bench.Joystick");
    harness.Register<NullPanel<IPad>>(L"Bench.Pad");
    harness.Register<NullPanel<IHardwareKnob>>(L"Bench.HardwareKnob");
    harness.Register<NullSequencerSettings>(L"Bench.SequencerSettings");
}

// The fixture view with a null panel at every module path, banks as plain panels.
TQTest::EditorFixture::Node NullTree() {
    using TQTest::EditorFixture::Node;
    std::vector<Node> panels;
    for (const TQTest::FixtureDeviceView::ModulePath& module : TQTest::FixtureDeviceView::GetModulePaths()) {
        const std::string path = TQ::WString(module.path).ToStdString();
        const size_t slash = path.find('/');
        Node panel = TQTest::EditorFixture::Panel(path.substr(slash == std::string::npos ? 0 : slash + 1),
                                                  PanelTypes().at(module.kind), {});
        if (slash == std::string::npos) {
            panels.push_back(panel);
            continue;
        }
        const std::string bank = path.substr(0, slash);
        auto found =
            std::find_if(panels.begin(), panels.end(), [&](const Node& node) { return node.name == bank; });
        if (found == panels.end())
            found = panels.insert(panels.end(), TQTest::EditorFixture::Panel(bank, "Framework.Panel", {}));
        found->children.push_back(panel);
    }
    return TQTest::EditorFixture::MainControl({TQTest::EditorFixture::DeviceView(panels)});
}

void BM_WholeProgramRefreshDispatched(benchmark::State& state) {
    TQTest::EditorHarness harness;
    RegisterNullPanels(harness);
    const RCPtr<TQ::LMainControl> mainControl =
        harness.OpenMainControl(TQTest::EditorFixture::Descriptor(NullTree()));
    if (!mainControl) {
        state.SkipWithError("no main control");
        return;
    }
    harness.Pump();
    // The whole program as the engine reports it.
    TQ::Array<TQ::ParamValue> values;
    harness.Engine().GetParamValues(TQ::ParamRange{0, LRootModuleEngine::kParamCount}, values, 0);
    const RCPtr<LRootModuleEngine::ParamChangeList> list(new LRootModuleEngine::ParamChangeList());
    list->SetValues(values.GetDataConst(), values.GetCount());
    const RCPtr<TQ::LNotification> notification = TQ::LNotification::Create(
        LRootModuleEngine::kParamModuleStateChange, RCPtr<TQ::LRefCountedObject>(list.Get()));
    const RCPtr<TQ::LNotificationCenter> center = TQ::GetApplicationNotificationCenter();

    g_shown = 0;
    center->Distribute(notification);
    if (g_shown != LRootModuleEngine::kParamCount) {
        state.SkipWithError(("only " + std::to_string(g_shown) + " ids reached a panel").c_str());
        return;
    }
    for (auto _ : state)
        center->Distribute(notification);
    state.counters["ids"] = static_cast<double>(LRootModuleEngine::kParamCount);
    TQ::Testing::ReportFloor(state, [&] {
        TQ::ParamDescriptor descriptor;
        TQ::Variant value;
        for (const TQ::PackedRecord& record : list->GetRecords()) {
            TQ::ParamValues::ReadEntry(record, value, descriptor.id, descriptor.subAddress);
            benchmark::DoNotOptimize(descriptor.id);
        }
    });
}
BENCHMARK(BM_WholeProgramRefreshDispatched)->Unit(benchmark::kMicrosecond);

} // namespace
