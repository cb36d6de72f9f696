// The model classes of the containers: the device module, the sequencer
// settings, the two sequencers and their steps. They store and create their
// children; numbering, routing and notices are their interfaces'. The root
// module owns the device, every container its children; threads as
// LParameterizedModule.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/LeafModules.h"

namespace TQ {

// Ties each container interface to its ModuleKind and to the concrete class of its children. The
// classes nest: LDevice holds LSequencerSettings, which holds the two sequencers, whose steps hold
// the note or drum cells. Each object comes from its Create. CreateChildModules has to run before
// SetFirstParamID, because numbering reaches only the children that are present.
class LKeySeqStep final : public LStepContainer<IKeySeqStep, ModuleKind::KeySeqStep, LStepNote> {
public:
    static RCPtr<LKeySeqStep> Create() { return CreateModule<LKeySeqStep>(); }

private:
    // Private, so code outside goes through Create. CreateModule builds the object and therefore
    // needs the friend declaration below.
    LKeySeqStep() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

// Same shape as the key step, but its cells are LDrumStep and there are 16 of them instead of 8.
class LDrumSeqStep final : public LStepContainer<IDrumSeqStep, ModuleKind::DrumSeqStep, LDrumStep> {
public:
    static RCPtr<LDrumSeqStep> Create() { return CreateModule<LDrumSeqStep>(); }

private:
    LDrumSeqStep() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

// The template names the concrete step class, while callers see IKeySeqStep. 64 steps of 8 ids
// make a range of 512 ids.
class LKeyboardSequencer final
    : public LStepContainer<IKeyboardSequencer, ModuleKind::KeyboardSequencer, LKeySeqStep> {
public:
    static RCPtr<LKeyboardSequencer> Create() { return CreateModule<LKeyboardSequencer>(); }

private:
    LKeyboardSequencer() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

// 64 steps of 16 ids make a range of 1024 ids, twice that of the keyboard sequencer.
class LDrumSequencer final : public LStepContainer<IDrumSequencer, ModuleKind::DrumSequencer, LDrumSeqStep> {
public:
    static RCPtr<LDrumSequencer> Create() { return CreateModule<LDrumSequencer>(); }

private:
    LDrumSequencer() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

// Not a step container: its two children have different classes, so each has its own accessor and
// member.
class LSequencerSettings final : public LTableModule<ISequencerSettings, ModuleKind::SequencerSettings> {
public:
    static RCPtr<LSequencerSettings> Create() { return CreateModule<LSequencerSettings>(); }

    using ISequencerSettings::GetDrumSequencer;
    using ISequencerSettings::GetKeyboardSequencer;
    // Declaring this override hides the base's const overload of the same name; the using lines
    // above make it callable again on this class.
    RCPtr<IKeyboardSequencer> GetKeyboardSequencer() override;
    RCPtr<IDrumSequencer> GetDrumSequencer() override;
    // Call it before SetFirstParamID, or the sequencers get no ids.
    void CreateChildModules() override;

private:
    LSequencerSettings() = default;
    template <class M>
    friend RCPtr<M> CreateModule();

    // Held as the concrete class; the accessor hands it out as the interface.
    RCPtr<LKeyboardSequencer> m_keyboardSequencer;
    RCPtr<LDrumSequencer> m_drumSequencer;
};

// The top container of the model. Single children have inline accessors that return the stored
// pointer; the indexed ones are defined out of line. A new child needs its accessor in IDevice, a
// using line, a member here and its place in the layout of ModuleMap.
class LDevice final : public LTableModule<IDevice, ModuleKind::Device> {
public:
    static RCPtr<LDevice> Create() { return CreateModule<LDevice>(); }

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
    RCPtr<IProgramName> GetProgramName() override { return m_programName; }
    RCPtr<IMidiChannelsAndAftertouch> GetMidiChannelsAndAftertouch() override {
        return m_midiChannelsAndAftertouch;
    }
    RCPtr<IKeybed> GetKeybed() override { return m_keybed; }
    RCPtr<ITransport> GetTransport() override { return m_transport; }
    RCPtr<IArpeggiator> GetArpeggiator() override { return m_arpeggiator; }
    RCPtr<INoteRepeat> GetNoteRepeat() override { return m_noteRepeat; }
    RCPtr<IControlVoltage> GetControlVoltage() override { return m_controlVoltage; }
    RCPtr<IKeyboardScale> GetKeyboardScale() override { return m_keyboardScale; }
    RCPtr<IKeyboardChord> GetKeyboardChord() override { return m_keyboardChord; }
    // Joystick 0 is the X axis, 1 the Y axis.
    RCPtr<IJoystick> GetJoystick(int32_t index) override;
    // Pads 0 - 7 are the first bank, 8 - 15 the second.
    RCPtr<IPad> GetPad(int32_t index) override;
    // Knobs 0 - 3 are the first bank, 4 - 7 the second.
    RCPtr<IHardwareKnob> GetHardwareKnob(int32_t index) override;
    RCPtr<ISequencerSettings> GetSequencerSettings() override { return m_sequencerSettings; }
    // Has to come before the device is numbered, since SetFirstParamID passes ids down only to
    // children that exist.
    void CreateChildModules() override;

private:
    LDevice() = default;
    template <class M>
    friend RCPtr<M> CreateModule();

    // Released in the reverse order when the device goes.
    RCPtr<LProgramName> m_programName;
    RCPtr<LMidiChannelsAndAftertouch> m_midiChannelsAndAftertouch;
    RCPtr<LKeybed> m_keybed;
    RCPtr<LTransport> m_transport;
    RCPtr<LArpeggiator> m_arpeggiator;
    RCPtr<LNoteRepeat> m_noteRepeat;
    RCPtr<LControlVoltage> m_controlVoltage;
    RCPtr<LKeyboardScale> m_keyboardScale;
    RCPtr<LKeyboardChord> m_keyboardChord;
    RCPtrArray<LJoystick, 1, 0> m_joysticks;
    RCPtrArray<LPad, 1, 0> m_pads;
    RCPtrArray<LHardwareKnob, 1, 0> m_hardwareKnobs;
    // Declared last, so its pointer is the first released and m_programName's the last. Moving a
    // member changes that order.
    RCPtr<LSequencerSettings> m_sequencerSettings;
};

} // namespace TQ
