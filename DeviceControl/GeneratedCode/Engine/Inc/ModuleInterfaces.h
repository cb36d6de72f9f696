// The module interfaces, one per module class of the device tree. The model
// classes implement them, and so do the editor panels and views that show a
// module. Containers number their children, find the owner of an id and pass
// tree notices down here, against their abstract child accessors and the child
// layout of ModuleMap, so the same logic drives the model and the views.
// Threads: as LParameterizedModule.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleMap.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleRules.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParameterizedModule.h"

// Modules without children: their interfaces add nothing to the base.
class IProgramName : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class IMidiChannelsAndAftertouch : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class IKeybed : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class ITransport : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class IArpeggiator : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class INoteRepeat : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class IControlVoltage : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class IKeyboardScale : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class IKeyboardChord : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class IJoystick : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class IPad : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class IHardwareKnob : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class IStepNote : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};
class IDrumStep : public LParameterizedModule {
protected:
    using LParameterizedModule::LParameterizedModule;
};

namespace TQ {

// What every container interface does, from the child layout of its class.
template <ModuleKind Kind>
class IContainerModule : public LParameterizedModule {
public:
    // Stores the three fields, then numbers every present child in layout order.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override {
        LParameterizedModule::SetFirstParamID(parent, firstParamID, instanceIndex);
        ModuleRules::NumberChildren(*this, Kind);
    }
    // The child whose range holds the id asked in turn; null outside every range.
    RCPtr<LParameterizedModule> GetParamModule(int32_t id) override {
        return ModuleRules::FindParamModule(*this, Kind, id);
    }
    void BroadcastTreeA() override {
        ModuleRules::BroadcastTree(*this, Kind, &LParameterizedModule::BroadcastTreeA);
    }
    void BroadcastTreeB() override {
        ModuleRules::BroadcastTree(*this, Kind, &LParameterizedModule::BroadcastTreeB);
    }

protected:
    using LParameterizedModule::LParameterizedModule;
};

// A container of equal steps (or of a step's cells), reached by index.
template <class Step, ModuleKind Kind>
class IStepContainer : public IContainerModule<Kind> {
public:
    using StepInterface = Step;

    virtual ConstRCPtr<Step> GetStep(int32_t index) const {
        return const_cast<IStepContainer*>(this)->GetStep(index);
    }
    virtual RCPtr<Step> GetStep(int32_t index) = 0;

protected:
    using IContainerModule<Kind>::IContainerModule;
};

} // namespace TQ

// Key step s: 8 step notes.
class IKeySeqStep : public TQ::IStepContainer<IStepNote, TQ::ModuleKind::KeySeqStep> {
protected:
    using IStepContainer::IStepContainer;
};
// Drum step s: 16 pad-row cells.
class IDrumSeqStep : public TQ::IStepContainer<IDrumStep, TQ::ModuleKind::DrumSeqStep> {
protected:
    using IStepContainer::IStepContainer;
};
// 64 key steps of 8 ids each.
class IKeyboardSequencer : public TQ::IStepContainer<IKeySeqStep, TQ::ModuleKind::KeyboardSequencer> {
protected:
    using IStepContainer::IStepContainer;
};
// 64 drum steps of 16 ids each.
class IDrumSequencer : public TQ::IStepContainer<IDrumSeqStep, TQ::ModuleKind::DrumSequencer> {
protected:
    using IStepContainer::IStepContainer;
};

// The two step sequencers; the module also owns six parameters of its own.
class ISequencerSettings : public TQ::IContainerModule<TQ::ModuleKind::SequencerSettings> {
public:
    virtual TQ::ConstRCPtr<IKeyboardSequencer> GetKeyboardSequencer() const;
    virtual TQ::RCPtr<IKeyboardSequencer> GetKeyboardSequencer() = 0;
    virtual TQ::ConstRCPtr<IDrumSequencer> GetDrumSequencer() const;
    virtual TQ::RCPtr<IDrumSequencer> GetDrumSequencer() = 0;

protected:
    using IContainerModule::IContainerModule;
};

// Every block of the controller. Indexed accessors: joystick 0 - 1 (X, Y),
// pad 0 - 15, knob 0 - 7; callers pass indexes they have already tested.
class IDevice : public TQ::IContainerModule<TQ::ModuleKind::Device> {
public:
    virtual TQ::ConstRCPtr<IProgramName> GetProgramName() const;
    virtual TQ::RCPtr<IProgramName> GetProgramName() = 0;
    virtual TQ::ConstRCPtr<IMidiChannelsAndAftertouch> GetMidiChannelsAndAftertouch() const;
    virtual TQ::RCPtr<IMidiChannelsAndAftertouch> GetMidiChannelsAndAftertouch() = 0;
    virtual TQ::ConstRCPtr<IKeybed> GetKeybed() const;
    virtual TQ::RCPtr<IKeybed> GetKeybed() = 0;
    virtual TQ::ConstRCPtr<ITransport> GetTransport() const;
    virtual TQ::RCPtr<ITransport> GetTransport() = 0;
    virtual TQ::ConstRCPtr<IArpeggiator> GetArpeggiator() const;
    virtual TQ::RCPtr<IArpeggiator> GetArpeggiator() = 0;
    virtual TQ::ConstRCPtr<INoteRepeat> GetNoteRepeat() const;
    virtual TQ::RCPtr<INoteRepeat> GetNoteRepeat() = 0;
    virtual TQ::ConstRCPtr<IControlVoltage> GetControlVoltage() const;
    virtual TQ::RCPtr<IControlVoltage> GetControlVoltage() = 0;
    virtual TQ::ConstRCPtr<IKeyboardScale> GetKeyboardScale() const;
    virtual TQ::RCPtr<IKeyboardScale> GetKeyboardScale() = 0;
    virtual TQ::ConstRCPtr<IKeyboardChord> GetKeyboardChord() const;
    virtual TQ::RCPtr<IKeyboardChord> GetKeyboardChord() = 0;
    virtual TQ::ConstRCPtr<IJoystick> GetJoystick(int32_t index) const;
    virtual TQ::RCPtr<IJoystick> GetJoystick(int32_t index) = 0;
    virtual TQ::ConstRCPtr<IPad> GetPad(int32_t index) const;
    virtual TQ::RCPtr<IPad> GetPad(int32_t index) = 0;
    virtual TQ::ConstRCPtr<IHardwareKnob> GetHardwareKnob(int32_t index) const;
    virtual TQ::RCPtr<IHardwareKnob> GetHardwareKnob(int32_t index) = 0;
    virtual TQ::ConstRCPtr<ISequencerSettings> GetSequencerSettings() const;
    virtual TQ::RCPtr<ISequencerSettings> GetSequencerSettings() = 0;

protected:
    using IContainerModule::IContainerModule;
};

namespace TQ {

// The module class an interface stands for, so that code written against an
// interface (a panel implementing IPad, say) finds its class's parameters and
// control names in ModuleMap without naming the kind itself:
// ModuleKindOf<IPad>::value is ModuleKind::Pad. Not defined for other types.
template <class Interface>
struct ModuleKindOf;

#define TQ_MODULE_KIND_OF(Interface, Kind)                                                                   \
    template <>                                                                                              \
    struct ModuleKindOf<Interface> {                                                                         \
        static constexpr ModuleKind value = ModuleKind::Kind;                                                \
    }
TQ_MODULE_KIND_OF(IDevice, Device);
TQ_MODULE_KIND_OF(IProgramName, ProgramName);
TQ_MODULE_KIND_OF(IMidiChannelsAndAftertouch, MidiChannelsAndAftertouch);
TQ_MODULE_KIND_OF(IKeybed, Keybed);
TQ_MODULE_KIND_OF(ITransport, Transport);
TQ_MODULE_KIND_OF(IArpeggiator, Arpeggiator);
TQ_MODULE_KIND_OF(INoteRepeat, NoteRepeat);
TQ_MODULE_KIND_OF(IControlVoltage, ControlVoltage);
TQ_MODULE_KIND_OF(IKeyboardScale, KeyboardScale);
TQ_MODULE_KIND_OF(IKeyboardChord, KeyboardChord);
TQ_MODULE_KIND_OF(IJoystick, Joystick);
TQ_MODULE_KIND_OF(IPad, Pad);
TQ_MODULE_KIND_OF(IHardwareKnob, HardwareKnob);
TQ_MODULE_KIND_OF(ISequencerSettings, SequencerSettings);
TQ_MODULE_KIND_OF(IKeyboardSequencer, KeyboardSequencer);
TQ_MODULE_KIND_OF(IKeySeqStep, KeySeqStep);
TQ_MODULE_KIND_OF(IStepNote, StepNote);
TQ_MODULE_KIND_OF(IDrumSequencer, DrumSequencer);
TQ_MODULE_KIND_OF(IDrumSeqStep, DrumSeqStep);
TQ_MODULE_KIND_OF(IDrumStep, DrumStep);
#undef TQ_MODULE_KIND_OF

template <class Interface>
inline constexpr ModuleKind ModuleKindOfV = ModuleKindOf<Interface>::value;

} // namespace TQ
