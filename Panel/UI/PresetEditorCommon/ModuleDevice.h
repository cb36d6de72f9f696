// A control that is the screen's device module (IDevice): every module
// getter answers the control FindModuleControl gives for the module (its
// kind and instance index) as the module's interface, null when there is
// none or it is of another kind. The device view and the panels' tests'
// fixture view differ only in where they find the panels. Base is the
// control class (a scroll view, a panel). Owned by its parent;
// user-interface thread only.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"
#include "TQFramework/ControlBase/Control.h"

#include <cstdint>

template <class Base>
class LModuleDevice : public Base, public IDevice {
public:
    using Base::Base;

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
    TQ::RCPtr<IProgramName> GetProgramName() override { return Module<IProgramName>(); }
    TQ::RCPtr<IMidiChannelsAndAftertouch> GetMidiChannelsAndAftertouch() override {
        return Module<IMidiChannelsAndAftertouch>();
    }
    TQ::RCPtr<IKeybed> GetKeybed() override { return Module<IKeybed>(); }
    TQ::RCPtr<ITransport> GetTransport() override { return Module<ITransport>(); }
    TQ::RCPtr<IArpeggiator> GetArpeggiator() override { return Module<IArpeggiator>(); }
    TQ::RCPtr<INoteRepeat> GetNoteRepeat() override { return Module<INoteRepeat>(); }
    TQ::RCPtr<IControlVoltage> GetControlVoltage() override { return Module<IControlVoltage>(); }
    TQ::RCPtr<IKeyboardScale> GetKeyboardScale() override { return Module<IKeyboardScale>(); }
    TQ::RCPtr<IKeyboardChord> GetKeyboardChord() override { return Module<IKeyboardChord>(); }
    TQ::RCPtr<IJoystick> GetJoystick(int32_t index) override { return Module<IJoystick>(index); }
    TQ::RCPtr<IPad> GetPad(int32_t index) override { return Module<IPad>(index); }
    TQ::RCPtr<IHardwareKnob> GetHardwareKnob(int32_t index) override { return Module<IHardwareKnob>(index); }
    TQ::RCPtr<ISequencerSettings> GetSequencerSettings() override { return Module<ISequencerSettings>(); }

    // Ambiguous between the bases: the control's parent is the tree's.
    using TQ::LControl::GetParent;

protected:
    // The control of module instance (kind, index); null when there is none.
    virtual TQ::RCPtr<TQ::LControl> FindModuleControl(TQ::ModuleKind kind, int32_t index) = 0;

private:
    template <class T>
    TQ::RCPtr<T> Module(int32_t index = 0) {
        const TQ::RCPtr<TQ::LControl> control = FindModuleControl(TQ::ModuleKindOfV<T>, index);
        return TQ::RCPtr<T>(control ? dynamic_cast<T*>(control.Get()) : nullptr);
    }
};
