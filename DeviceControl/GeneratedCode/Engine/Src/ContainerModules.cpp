#include "DeviceControl/GeneratedCode/Engine/Inc/ContainerModules.h"

namespace TQ {
namespace {

// Number of children of one kind in a container's layout.
size_t ChildCount(ModuleKind container, ModuleKind child) {
    for (const ChildSlot& slot : GetModuleClass(container).children)
        if (slot.kind == child)
            return static_cast<size_t>(slot.count);
    return 0;
}

// A freshly made array of children of one kind, each with its subtree.
template <class M>
std::vector<RCPtr<M>> CreateChildren(ModuleKind container, ModuleKind child) {
    std::vector<RCPtr<M>> children(ChildCount(container, child));
    for (RCPtr<M>& module : children)
        module = M::Create();
    return children;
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
    ModuleRules::CheckChildIndex(ModuleKind::Device, "GetJoystick", index, m_joysticks.size());
    return m_joysticks[static_cast<size_t>(index)];
}

RCPtr<IPad> LDevice::GetPad(int32_t index) {
    ModuleRules::CheckChildIndex(ModuleKind::Device, "GetPad", index, m_pads.size());
    return m_pads[static_cast<size_t>(index)];
}

RCPtr<IHardwareKnob> LDevice::GetHardwareKnob(int32_t index) {
    ModuleRules::CheckChildIndex(ModuleKind::Device, "GetHardwareKnob", index, m_hardwareKnobs.size());
    return m_hardwareKnobs[static_cast<size_t>(index)];
}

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
    m_joysticks = CreateChildren<LJoystick>(ModuleKind::Device, ModuleKind::Joystick);
    m_pads = CreateChildren<LPad>(ModuleKind::Device, ModuleKind::Pad);
    m_hardwareKnobs = CreateChildren<LHardwareKnob>(ModuleKind::Device, ModuleKind::HardwareKnob);
    m_sequencerSettings = LSequencerSettings::Create();
}

} // namespace TQ
