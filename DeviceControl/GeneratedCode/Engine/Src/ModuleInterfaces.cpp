/*
 * Implements the const child accessors of the interfaces by calling the non-const accessor of the
 * same name and letting the result convert to a const pointer. An implementing class therefore
 * supplies one accessor per child, and both forms reach the same object. The non-const accessors
 * must not change the container, because these calls run them on objects the caller holds as
 * const.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"

// The const accessors answer what the non-const ones answer, as const pointers.
namespace {
// Overload choice depends on this cast: without it, each accessor below would pick its own const
// form and call itself without end.
template <class C>
C& Mutable(const C& container) {
    return const_cast<C&>(container);
}
} // namespace

TQ::ConstRCPtr<IKeyboardSequencer> ISequencerSettings::GetKeyboardSequencer() const {
    return Mutable(*this).GetKeyboardSequencer();
}
TQ::ConstRCPtr<IDrumSequencer> ISequencerSettings::GetDrumSequencer() const {
    return Mutable(*this).GetDrumSequencer();
}

TQ::ConstRCPtr<IProgramName> IDevice::GetProgramName() const {
    return Mutable(*this).GetProgramName();
}
TQ::ConstRCPtr<IMidiChannelsAndAftertouch> IDevice::GetMidiChannelsAndAftertouch() const {
    return Mutable(*this).GetMidiChannelsAndAftertouch();
}
TQ::ConstRCPtr<IKeybed> IDevice::GetKeybed() const {
    return Mutable(*this).GetKeybed();
}
TQ::ConstRCPtr<ITransport> IDevice::GetTransport() const {
    return Mutable(*this).GetTransport();
}
TQ::ConstRCPtr<IArpeggiator> IDevice::GetArpeggiator() const {
    return Mutable(*this).GetArpeggiator();
}
TQ::ConstRCPtr<INoteRepeat> IDevice::GetNoteRepeat() const {
    return Mutable(*this).GetNoteRepeat();
}
TQ::ConstRCPtr<IControlVoltage> IDevice::GetControlVoltage() const {
    return Mutable(*this).GetControlVoltage();
}
TQ::ConstRCPtr<IKeyboardScale> IDevice::GetKeyboardScale() const {
    return Mutable(*this).GetKeyboardScale();
}
TQ::ConstRCPtr<IKeyboardChord> IDevice::GetKeyboardChord() const {
    return Mutable(*this).GetKeyboardChord();
}
// The index passes through unchanged, so any range check is the one made by the non-const
// accessor.
TQ::ConstRCPtr<IJoystick> IDevice::GetJoystick(int32_t index) const {
    return Mutable(*this).GetJoystick(index);
}
TQ::ConstRCPtr<IPad> IDevice::GetPad(int32_t index) const {
    return Mutable(*this).GetPad(index);
}
TQ::ConstRCPtr<IHardwareKnob> IDevice::GetHardwareKnob(int32_t index) const {
    return Mutable(*this).GetHardwareKnob(index);
}
TQ::ConstRCPtr<ISequencerSettings> IDevice::GetSequencerSettings() const {
    return Mutable(*this).GetSequencerSettings();
}
