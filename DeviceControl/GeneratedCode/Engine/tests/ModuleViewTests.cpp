// The module interfaces implemented the way editor panels and views implement
// them: own child storage, own notice handling, the interfaces' numbering.
#include "DeviceControl/GeneratedCode/Engine/tests/FakeRoot.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using ModelTest::FakeRoot;
using TQ::ModuleKind;
using TQ::RCPtr;

// Every view notes each notice it receives, in order.
struct NoticeLog {
    // Bare pointers, used to compare identity and to ask for ids. They are valid only while the
    // views live. One list belongs to BroadcastTreeA, the other to BroadcastTreeB.
    std::vector<const LParameterizedModule*> a;
    std::vector<const LParameterizedModule*> b;
};

// A view without children. Its handlers do not call the interface's version, so the walk ends
// here.
template <class I>
class LeafView final : public I {
public:
    explicit LeafView(NoticeLog& log) : I(0), m_log(log) {}
    void BroadcastTreeA() override { m_log.a.push_back(this); }
    void BroadcastTreeB() override { m_log.b.push_back(this); }

private:
    // Held by reference, so the log must outlive the views. The tests declare it before the view,
    // which destroys it afterwards.
    NoticeLog& m_log;
};

// A view of a container notes the notice, then passes it on the interface's way.
template <class I>
class ContainerView : public I {
public:
    explicit ContainerView(NoticeLog& log) : I(0), m_log(log) {}
    void BroadcastTreeA() override {
        m_log.a.push_back(this);
        // The qualified name skips virtual dispatch and runs the interface's own walk over the
        // children; a plain call would enter this method again without end. Noting before passing
        // on is what puts a container ahead of its children in the log.
        I::BroadcastTreeA();
    }
    void BroadcastTreeB() override {
        m_log.b.push_back(this);
        I::BroadcastTreeB();
    }

protected:
    // Protected because derived views also need it while they build their children.
    NoticeLog& m_log;
};

template <class I, class StepView>
class StepsView final : public ContainerView<I> {
public:
    // Creates all steps at once, so the interface can ask for any index below count as soon as the
    // view exists.
    StepsView(NoticeLog& log, int32_t count) : ContainerView<I>(log) {
        for (int32_t i = 0; i < count; ++i)
            m_steps.push_back(RCPtr<StepView>(new StepView(log)));
    }
    using I::GetStep;
    // This is how the interface gets at storage it knows nothing about: numbering, lookup and
    // notices reach the steps through this override. The using line keeps the inherited overloads
    // visible, which the override would otherwise hide. The index is not checked, so it must lie
    // in 0 to count - 1.
    RCPtr<typename I::StepInterface> GetStep(int32_t index) override { return m_steps[size_t(index)]; }

private:
    // Holds a reference on each step, so a step handed out and released again stays alive.
    std::vector<RCPtr<StepView>> m_steps;
};

// One step of a sequencer view with its N cells.
template <class I, class CellView, int32_t N>
class StepView final : public ContainerView<I> {
public:
    // The number of cells is part of the type, 8 for key steps and 16 for drum steps, and has to
    // agree with the count the interface uses to number them.
    explicit StepView(NoticeLog& log) : ContainerView<I>(log) {
        for (int32_t i = 0; i < N; ++i)
            m_cells.push_back(RCPtr<CellView>(new CellView(log)));
    }
    using I::GetStep;
    RCPtr<typename I::StepInterface> GetStep(int32_t index) override { return m_cells[size_t(index)]; }

private:
    std::vector<RCPtr<CellView>> m_cells;
};

using KeyStepView = StepView<IKeySeqStep, LeafView<IStepNote>, 8>;
using DrumStepView = StepView<IDrumSeqStep, LeafView<IDrumStep>, 16>;
using KeySequencerView = StepsView<IKeyboardSequencer, KeyStepView>;
using DrumSequencerView = StepsView<IDrumSequencer, DrumStepView>;

// Joins both sequencers under the settings. With 64 steps each this makes 1 + (1 + 64 + 512) + (1
// + 64 + 1024) = 1667 modules, nearly the whole tree.
class SequencerView final : public ContainerView<ISequencerSettings> {
public:
    explicit SequencerView(NoticeLog& log)
        : ContainerView(log), m_keys(new KeySequencerView(log, 64)), m_drums(new DrumSequencerView(log, 64)) {
    }
    using ISequencerSettings::GetDrumSequencer;
    using ISequencerSettings::GetKeyboardSequencer;
    // Stored under the concrete view type and converted to the interface on return, which takes a
    // further reference.
    RCPtr<IKeyboardSequencer> GetKeyboardSequencer() override { return m_keys; }
    RCPtr<IDrumSequencer> GetDrumSequencer() override { return m_drums; }

private:
    RCPtr<KeySequencerView> m_keys;
    RCPtr<DrumSequencerView> m_drums;
};

template <class I>
RCPtr<I> Leaf(NoticeLog& log) {
    // The explicit conversion to the interface pointer lets the members of the device view name
    // interfaces only.
    return RCPtr<I>(new LeafView<I>(log));
}

class DeviceView final : public ContainerView<IDevice> {
public:
    // withoutControlVoltage: a view that lacks that block, whose accessor answers null.
    explicit DeviceView(NoticeLog& log, bool withoutControlVoltage = false)
        : ContainerView(log), m_sequencer(new SequencerView(log)) {
        // The pointer stays null otherwise, and the interface has to cope with a null answer from
        // GetControlVoltage.
        if (!withoutControlVoltage)
            m_cv = Leaf<IControlVoltage>(log);
        // The arrays start out as null pointers, so each element must be filled here before the
        // view is numbered or walked.
        for (auto& j : m_joysticks)
            j = Leaf<IJoystick>(log);
        for (auto& p : m_pads)
            p = Leaf<IPad>(log);
        for (auto& k : m_knobs)
            k = Leaf<IHardwareKnob>(log);
    }
    using IDevice::GetArpeggiator;
    using IDevice::GetControlVoltage;
    using IDevice::GetHardwareKnob;
    using IDevice::GetJoystick;
    using IDevice::GetKeybed;
    using IDevice::GetKeyboardChord;
    using IDevice::GetKeyboardScale;
    using IDevice::GetMidiChannelsAndAftertouch;
    using IDevice::GetNoteRepeat;
    using IDevice::GetPad;
    using IDevice::GetProgramName;
    using IDevice::GetSequencerSettings;
    using IDevice::GetTransport;
    RCPtr<IProgramName> GetProgramName() override { return m_name; }
    RCPtr<IMidiChannelsAndAftertouch> GetMidiChannelsAndAftertouch() override { return m_midi; }
    RCPtr<IKeybed> GetKeybed() override { return m_keybed; }
    RCPtr<ITransport> GetTransport() override { return m_transport; }
    RCPtr<IArpeggiator> GetArpeggiator() override { return m_arp; }
    RCPtr<INoteRepeat> GetNoteRepeat() override { return m_repeat; }
    // May be null, unlike the other single blocks, which are created with the view.
    RCPtr<IControlVoltage> GetControlVoltage() override { return m_cv; }
    RCPtr<IKeyboardScale> GetKeyboardScale() override { return m_scale; }
    RCPtr<IKeyboardChord> GetKeyboardChord() override { return m_chord; }
    RCPtr<IJoystick> GetJoystick(int32_t i) override { return m_joysticks[size_t(i)]; }
    RCPtr<IPad> GetPad(int32_t i) override { return m_pads[size_t(i)]; }
    RCPtr<IHardwareKnob> GetHardwareKnob(int32_t i) override { return m_knobs[size_t(i)]; }
    RCPtr<ISequencerSettings> GetSequencerSettings() override { return m_sequencer; }

private:
    // The initialisers can use m_log because the base class is constructed before the members.
    RCPtr<IProgramName> m_name = Leaf<IProgramName>(m_log);
    RCPtr<IMidiChannelsAndAftertouch> m_midi = Leaf<IMidiChannelsAndAftertouch>(m_log);
    RCPtr<IKeybed> m_keybed = Leaf<IKeybed>(m_log);
    RCPtr<ITransport> m_transport = Leaf<ITransport>(m_log);
    RCPtr<IArpeggiator> m_arp = Leaf<IArpeggiator>(m_log);
    RCPtr<INoteRepeat> m_repeat = Leaf<INoteRepeat>(m_log);
    // Has no initialiser, since the constructor decides whether the block exists.
    RCPtr<IControlVoltage> m_cv;
    RCPtr<IKeyboardScale> m_scale = Leaf<IKeyboardScale>(m_log);
    RCPtr<IKeyboardChord> m_chord = Leaf<IKeyboardChord>(m_log);
    std::array<RCPtr<IJoystick>, 2> m_joysticks;
    std::array<RCPtr<IPad>, 16> m_pads;
    std::array<RCPtr<IHardwareKnob>, 8> m_knobs;
    RCPtr<SequencerView> m_sequencer;
};

TEST(ModuleViews, TreeNoticeVisitsEveryModuleOnceInNumberingOrder) {
    NoticeLog log;
    RCPtr<DeviceView> view(new DeviceView(log));
    // Numbers the whole tree from 0 without a parent. This must come before the order check below,
    // which compares first ids.
    view->SetFirstParamID(nullptr, 0, 0);
    view->BroadcastTreeA();

    // Made up of the device, nine single blocks, 2 joysticks, 16 pads, 8 knobs and the 1667
    // modules from the sequencer settings down: 1 + 9 + 26 + 1667 = 1703.
    EXPECT_EQ(log.a.size(), 1703u); // the modules of a complete tree
    EXPECT_TRUE(log.b.empty());
    std::map<const LParameterizedModule*, int> visits;
    for (const LParameterizedModule* m : log.a)
        ++visits[m];
    // The map has one key for each module seen, so a repeated visit would leave it smaller than
    // the log.
    EXPECT_EQ(visits.size(), log.a.size()) << "a module was visited twice";
    // Depth first in numbering order: first ids never go down, except that a
    // container comes before the children that share its first id.
    for (size_t i = 1; i < log.a.size(); ++i)
        ASSERT_LE(log.a[i - 1]->GetFirstParamID(), log.a[i]->GetFirstParamID()) << "visit " << i;
    EXPECT_EQ(log.a.front(), view.Get());
    // The walk ends at the last cell of the last drum step, which owns the highest id.
    EXPECT_EQ(log.a.back()->GetFirstParamID(), 1732);

    view->BroadcastTreeB();
    // Compares pointers in order, so the second notice must take exactly the same path as the
    // first.
    EXPECT_EQ(log.b, log.a);
}

// A missing block must leave a gap and not close it up. If later blocks moved down by the seven
// ids of the control voltage, the view and the model would disagree from id 26 onwards.
TEST(ModuleViews, ViewNumbersLikeTheModelAndSkipsAMissingBlock) {
    NoticeLog log;
    RCPtr<DeviceView> view(new DeviceView(log, true));
    view->SetFirstParamID(nullptr, 0, 0);
    const auto root = FakeRoot::Create();
    for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id) {
        if (id >= 19 && id <= 25) {
            EXPECT_EQ(view->GetParamModule(id).Get(), nullptr) << "id " << id; // the missing block
            continue;
        }
        const auto seen = view->GetParamModule(id);
        const auto model = root->GetParamModule(id);
        // Must stop on null, since the lines below dereference the module.
        ASSERT_TRUE(seen) << "id " << id;
        ASSERT_EQ(seen->GetFirstParamID(), model->GetFirstParamID()) << "id " << id;
        ASSERT_EQ(seen->GetInstanceIndex(), model->GetInstanceIndex()) << "id " << id;
    }
    // The sequencer view owns the sequencer settings' own six ids.
    EXPECT_EQ(view->GetParamModule(196).Get(), view->GetSequencerSettings().Get());
    view->BroadcastTreeA();
    // One fewer than a complete tree, because only the control voltage block is gone and it has no
    // children.
    EXPECT_EQ(log.a.size(), 1702u);
}

// Sends both notices through the model classes, which do not override them here for logging.
// Nothing may be written to the root, and the ids must stay as numbered.
TEST(ModuleViews, ModelTreeNoticeChangesNoModule) {
    const auto root = FakeRoot::Create();
    root->BroadcastTreeA();
    root->BroadcastTreeB();
    EXPECT_TRUE(root->writes.empty());
    EXPECT_TRUE(root->values.empty());
    EXPECT_EQ(root->GetParamModule(1732)->GetFirstParamID(), 1732);
    EXPECT_EQ(root->device->GetPad(15)->GetFirstParamID(), 144);
}

// The control-voltage editor panel derives from the model class.
class CVEditPanel final : public TQ::LControlVoltage {
public:
    static RCPtr<CVEditPanel> Create() { return RCPtr<CVEditPanel>(new CVEditPanel()); }

    // Calls the model first, so a refused first id throws before the bindings are touched and the
    // old map stays. After that each parameter gets the first id plus its position: gateMode, at
    // position 2, becomes 19 + 2 = 21.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override {
        LControlVoltage::SetFirstParamID(parent, firstParamID, instanceIndex);
        // Bindings from an earlier numbering must not survive a new one.
        bound.clear();
        const TQ::ModuleClassSpec& spec = TQ::GetModuleClass(ModuleKind::ControlVoltage);
        for (size_t i = 0; i < spec.params.size(); ++i)
            bound[spec.params[i].controlName] = firstParamID + static_cast<int32_t>(i);
    }

    std::map<std::string, int32_t> bound; // control name -> parameter id
};

TEST(ModuleViews, ControlVoltagePanelDerivesFromTheModel) {
    const auto root = FakeRoot::Create();
    auto panel = CVEditPanel::Create();
    // The device does not list the panel as a child and still holds its own control voltage
    // module. The parent link alone is enough for the panel's writes to reach the root.
    panel->SetFirstParamID(root->device.Get(), 19, 0);
    const std::map<std::string, int32_t> expected = {
        {"trigSource", 19}, {"notePriority", 20},    {"gateMode", 21},         {"modSource", 22},
        {"bendRange", 23},  {"clockInDivision", 24}, {"clockOutDivision", 25},
    };
    EXPECT_EQ(panel->bound, expected);
    EXPECT_EQ(panel->GetParamCount(), 7u);
    EXPECT_EQ(ModelTest::BytesOf(panel->GetParamValueDefault(23)), std::vector<uint8_t>{1});
    // The panel overrides no write method, so this goes the model's way: check the id, then pass
    // it up to the root.
    EXPECT_EQ(panel->SetParamValueLocal(TQ::ParamDescriptor(20), TQ::Variant::FromUInt8(3), false), 0);
    ASSERT_EQ(root->writes.size(), 1u);
    EXPECT_EQ(root->writes[0].id, 20);
    // The model's first-id check still applies to the panel.
    EXPECT_THROW(panel->SetFirstParamID(root->device.Get(), 20, 0), std::logic_error);
}

} // namespace
