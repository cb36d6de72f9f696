/*
 * Builds the children of the two containers whose children differ in type, and hands them out as
 * interface pointers. CreateChildModules runs as the last step of CreateModule and makes each
 * child through its own factory; the getters then return a reference to the stored child. Counts
 * of repeated children come from the class layout, the same table that numbering and id lookup
 * walk, so arrays and ids agree.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/ContainerModules.h"

namespace TQ {
namespace {

// Number of children of one kind in a container's layout.
uint32_t ChildCount(ModuleKind container, ModuleKind child) {
    // Relies on a kind filling at most one slot of a layout, since the first match wins. Device
    // with Pad gives 16.
    for (const ChildSlot& slot : GetModuleClass(container).children)
        if (slot.kind == child)
            return static_cast<uint32_t>(slot.count);
    return 0;
}

} // namespace

RCPtr<IKeyboardSequencer> LSequencerSettings::GetKeyboardSequencer() {
    return m_keyboardSequencer;
}

RCPtr<IDrumSequencer> LSequencerSettings::GetDrumSequencer() {
    return m_drumSequencer;
}

void LSequencerSettings::CreateChildModules() {
    m_keyboardSequencer = LKeyboardSequencer::Create();
    m_drumSequencer = LDrumSequencer::Create();
}

RCPtr<IJoystick> LDevice::GetJoystick(int32_t index) {
    // The check sees the signed index; the cast below would turn -1 into 4294967295.
    ModuleRules::CheckChildIndex(ModuleKind::Device, "GetJoystick", index, m_joysticks.GetCount());
    return *m_joysticks.GetAt(static_cast<uint32_t>(index));
}

RCPtr<IPad> LDevice::GetPad(int32_t index) {
    ModuleRules::CheckChildIndex(ModuleKind::Device, "GetPad", index, m_pads.GetCount());
    return *m_pads.GetAt(static_cast<uint32_t>(index));
}

RCPtr<IHardwareKnob> LDevice::GetHardwareKnob(int32_t index) {
    ModuleRules::CheckChildIndex(ModuleKind::Device, "GetHardwareKnob", index, m_hardwareKnobs.GetCount());
    return *m_hardwareKnobs.GetAt(static_cast<uint32_t>(index));
}

// Creation order decides no ids: NumberChildren derives them later from slot offsets and instance
// numbers.
void LDevice::CreateChildModules() {
    m_programName = LProgramName::Create();
    m_midiChannelsAndAftertouch = LMidiChannelsAndAftertouch::Create();
    m_keybed = LKeybed::Create();
    m_transport = LTransport::Create();
    m_arpeggiator = LArpeggiator::Create();
    m_noteRepeat = LNoteRepeat::Create();
    m_controlVoltage = LControlVoltage::Create();
    m_keyboardScale = LKeyboardScale::Create();
    m_keyboardChord = LKeyboardChord::Create();
    FillChildren(m_joysticks, ChildCount(ModuleKind::Device, ModuleKind::Joystick));
    FillChildren(m_pads, ChildCount(ModuleKind::Device, ModuleKind::Pad));
    FillChildren(m_hardwareKnobs, ChildCount(ModuleKind::Device, ModuleKind::HardwareKnob));
    m_sequencerSettings = LSequencerSettings::Create();
}

} // namespace TQ
