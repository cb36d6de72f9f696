// The model classes of the modules that own parameters and have no children.
// Each is its row of ModuleMap over the shared LTableModule; only its factory
// makes it (TQ::LControlVoltage may also be derived from: the control-voltage
// editor panel is one). Owned by its parent container; threads as LParameterizedModule.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/TableModule.h"

namespace TQ {

// Gives each childless module a concrete class by pairing its interface with its ModuleKind;
// behaviour comes from LTableModule, so the classes differ only in that pair and in who may
// construct them. Create goes through CreateModule, which reaches the hidden constructor as a
// friend. A new object has no place in the tree until its container calls SetFirstParamID with the
// parent, first id and index.
class LProgramName final : public LTableModule<IProgramName, ModuleKind::ProgramName> {
public:
    static RCPtr<LProgramName> Create() { return CreateModule<LProgramName>(); }

private:
    LProgramName() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

// The kind must be the one ModuleKindOf gives for the same interface. Otherwise a panel written
// against the interface and this class would use different rows of ModuleMap.
class LMidiChannelsAndAftertouch final
    : public LTableModule<IMidiChannelsAndAftertouch, ModuleKind::MidiChannelsAndAftertouch> {
public:
    static RCPtr<LMidiChannelsAndAftertouch> Create() { return CreateModule<LMidiChannelsAndAftertouch>(); }

private:
    LMidiChannelsAndAftertouch() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

class LKeybed final : public LTableModule<IKeybed, ModuleKind::Keybed> {
public:
    static RCPtr<LKeybed> Create() { return CreateModule<LKeybed>(); }

private:
    // Private, so a keybed cannot be built on its own by outside code, for example on the stack.
    LKeybed() = default;
    // Befriends every specialisation of CreateModule, not just the one for this class.
    template <class M>
    friend RCPtr<M> CreateModule();
};

class LTransport final : public LTableModule<ITransport, ModuleKind::Transport> {
public:
    static RCPtr<LTransport> Create() { return CreateModule<LTransport>(); }

private:
    LTransport() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

class LArpeggiator final : public LTableModule<IArpeggiator, ModuleKind::Arpeggiator> {
public:
    static RCPtr<LArpeggiator> Create() { return CreateModule<LArpeggiator>(); }

private:
    LArpeggiator() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

class LNoteRepeat final : public LTableModule<INoteRepeat, ModuleKind::NoteRepeat> {
public:
    static RCPtr<LNoteRepeat> Create() { return CreateModule<LNoteRepeat>(); }

private:
    LNoteRepeat() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

// Also the base of the control-voltage editor panel, which builds it with this
// constructor and then binds its controls in its own SetFirstParamID.
class LControlVoltage : public LTableModule<IControlVoltage, ModuleKind::ControlVoltage> {
public:
    // Makes a plain LControlVoltage; a derived panel is not built through this function.
    static RCPtr<LControlVoltage> Create() { return CreateModule<LControlVoltage>(); }

protected:
    // Protected where the other leaf classes have it private, so that a derived class can call it.
    LControlVoltage() = default;
    // Friendship is not inherited: a derived class with a hidden constructor needs its own
    // declaration to be made by CreateModule.
    template <class M>
    friend RCPtr<M> CreateModule();
};

class LKeyboardScale final : public LTableModule<IKeyboardScale, ModuleKind::KeyboardScale> {
public:
    static RCPtr<LKeyboardScale> Create() { return CreateModule<LKeyboardScale>(); }

private:
    LKeyboardScale() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

class LKeyboardChord final : public LTableModule<IKeyboardChord, ModuleKind::KeyboardChord> {
public:
    static RCPtr<LKeyboardChord> Create() { return CreateModule<LKeyboardChord>(); }

private:
    LKeyboardChord() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

// One class serves both axes. The instance index and first id from SetFirstParamID tell the
// objects apart.
class LJoystick final : public LTableModule<IJoystick, ModuleKind::Joystick> {
public:
    static RCPtr<LJoystick> Create() { return CreateModule<LJoystick>(); }

private:
    LJoystick() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

// One object for each of the 16 pads over both banks; the class itself knows nothing of banks.
class LPad final : public LTableModule<IPad, ModuleKind::Pad> {
public:
    static RCPtr<LPad> Create() { return CreateModule<LPad>(); }

private:
    LPad() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

// One object for each of the 8 knobs, told apart by index as the pads are.
class LHardwareKnob final : public LTableModule<IHardwareKnob, ModuleKind::HardwareKnob> {
public:
    static RCPtr<LHardwareKnob> Create() { return CreateModule<LHardwareKnob>(); }

private:
    LHardwareKnob() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

// Child of LKeySeqStep. A key step has 8 notes over 8 ids, so each note owns one id, and 64 steps
// make 512 of these objects.
class LStepNote final : public LTableModule<IStepNote, ModuleKind::StepNote> {
public:
    static RCPtr<LStepNote> Create() { return CreateModule<LStepNote>(); }

private:
    LStepNote() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

// Child of LDrumSeqStep, one id each: 16 cells in 64 steps make 1024 objects, the most numerous
// class of the tree.
class LDrumStep final : public LTableModule<IDrumStep, ModuleKind::DrumStep> {
public:
    static RCPtr<LDrumStep> Create() { return CreateModule<LDrumStep>(); }

private:
    LDrumStep() = default;
    template <class M>
    friend RCPtr<M> CreateModule();
};

} // namespace TQ
