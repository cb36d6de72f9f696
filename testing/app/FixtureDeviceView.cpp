#include "testing/app/FixtureDeviceView.h"

#include "TQFramework/Controls/BindingTable.h"

namespace TQTest {

namespace {

using TQ::ModuleKind;

constexpr FixtureDeviceView::ModulePath kModulePaths[] = {
    {ModuleKind::ProgramName, 0, L"presetName"},
    {ModuleKind::MidiChannelsAndAftertouch, 0, L"midiChannels"},
    {ModuleKind::Keybed, 0, L"keyboard"},
    {ModuleKind::Transport, 0, L"transport"},
    {ModuleKind::Arpeggiator, 0, L"arpeggiator"},
    {ModuleKind::NoteRepeat, 0, L"noteRepeat"},
    {ModuleKind::ControlVoltage, 0, L"controlVoltage"},
    {ModuleKind::KeyboardScale, 0, L"keyScale"},
    {ModuleKind::KeyboardChord, 0, L"keyChord"},
    {ModuleKind::Joystick, 0, L"joystick/xAxis"},
    {ModuleKind::Joystick, 1, L"joystick/yAxis"},
    {ModuleKind::Pad, 0, L"padBank1/pad1"},
    {ModuleKind::Pad, 1, L"padBank1/pad2"},
    {ModuleKind::Pad, 2, L"padBank1/pad3"},
    {ModuleKind::Pad, 3, L"padBank1/pad4"},
    {ModuleKind::Pad, 4, L"padBank1/pad5"},
    {ModuleKind::Pad, 5, L"padBank1/pad6"},
    {ModuleKind::Pad, 6, L"padBank1/pad7"},
    {ModuleKind::Pad, 7, L"padBank1/pad8"},
    {ModuleKind::Pad, 8, L"padBank2/pad1"},
    {ModuleKind::Pad, 9, L"padBank2/pad2"},
    {ModuleKind::Pad, 10, L"padBank2/pad3"},
    {ModuleKind::Pad, 11, L"padBank2/pad4"},
    {ModuleKind::Pad, 12, L"padBank2/pad5"},
    {ModuleKind::Pad, 13, L"padBank2/pad6"},
    {ModuleKind::Pad, 14, L"padBank2/pad7"},
    {ModuleKind::Pad, 15, L"padBank2/pad8"},
    {ModuleKind::HardwareKnob, 0, L"knobBank1/knob1"},
    {ModuleKind::HardwareKnob, 1, L"knobBank1/knob2"},
    {ModuleKind::HardwareKnob, 2, L"knobBank1/knob3"},
    {ModuleKind::HardwareKnob, 3, L"knobBank1/knob4"},
    {ModuleKind::HardwareKnob, 4, L"knobBank2/knob1"},
    {ModuleKind::HardwareKnob, 5, L"knobBank2/knob2"},
    {ModuleKind::HardwareKnob, 6, L"knobBank2/knob3"},
    {ModuleKind::HardwareKnob, 7, L"knobBank2/knob4"},
    {ModuleKind::SequencerSettings, 0, L"sequencer"},
};

} // namespace

std::span<const FixtureDeviceView::ModulePath> FixtureDeviceView::GetModulePaths() {
    return kModulePaths;
}

const wchar_t* FixtureDeviceView::FindModulePath(ModuleKind kind, int32_t index) {
    for (const ModulePath& module : kModulePaths) {
        if (module.kind == kind && module.index == index)
            return module.path;
    }
    return nullptr;
}

FixtureDeviceView::FixtureDeviceView(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name)
    : TQ::LPanel(parent, name) {}

FixtureDeviceView::~FixtureDeviceView() = default;

template <class T>
TQ::RCPtr<T> FixtureDeviceView::Module(ModuleKind kind, int32_t index) {
    const wchar_t* path = FindModulePath(kind, index);
    if (path == nullptr)
        return TQ::RCPtr<T>();
    const TQ::RCPtr<TQ::LControl> control = TQ::FindControlAtPath(*this, path);
    return TQ::RCPtr<T>(control ? dynamic_cast<T*>(control.Get()) : nullptr);
}

TQ::RCPtr<IProgramName> FixtureDeviceView::GetProgramName() {
    return Module<IProgramName>(ModuleKind::ProgramName);
}

TQ::RCPtr<IMidiChannelsAndAftertouch> FixtureDeviceView::GetMidiChannelsAndAftertouch() {
    return Module<IMidiChannelsAndAftertouch>(ModuleKind::MidiChannelsAndAftertouch);
}

TQ::RCPtr<IKeybed> FixtureDeviceView::GetKeybed() {
    return Module<IKeybed>(ModuleKind::Keybed);
}

TQ::RCPtr<ITransport> FixtureDeviceView::GetTransport() {
    return Module<ITransport>(ModuleKind::Transport);
}

TQ::RCPtr<IArpeggiator> FixtureDeviceView::GetArpeggiator() {
    return Module<IArpeggiator>(ModuleKind::Arpeggiator);
}

TQ::RCPtr<INoteRepeat> FixtureDeviceView::GetNoteRepeat() {
    return Module<INoteRepeat>(ModuleKind::NoteRepeat);
}

TQ::RCPtr<IControlVoltage> FixtureDeviceView::GetControlVoltage() {
    return Module<IControlVoltage>(ModuleKind::ControlVoltage);
}

TQ::RCPtr<IKeyboardScale> FixtureDeviceView::GetKeyboardScale() {
    return Module<IKeyboardScale>(ModuleKind::KeyboardScale);
}

TQ::RCPtr<IKeyboardChord> FixtureDeviceView::GetKeyboardChord() {
    return Module<IKeyboardChord>(ModuleKind::KeyboardChord);
}

TQ::RCPtr<IJoystick> FixtureDeviceView::GetJoystick(int32_t index) {
    return Module<IJoystick>(ModuleKind::Joystick, index);
}

TQ::RCPtr<IPad> FixtureDeviceView::GetPad(int32_t index) {
    return Module<IPad>(ModuleKind::Pad, index);
}

TQ::RCPtr<IHardwareKnob> FixtureDeviceView::GetHardwareKnob(int32_t index) {
    return Module<IHardwareKnob>(ModuleKind::HardwareKnob, index);
}

TQ::RCPtr<ISequencerSettings> FixtureDeviceView::GetSequencerSettings() {
    return Module<ISequencerSettings>(ModuleKind::SequencerSettings);
}

} // namespace TQTest
