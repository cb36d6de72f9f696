/*
 * Resolves a module request, given as a kind and an instance index, to a child control in two
 * steps. FindModulePath looks the pair up in one constant table, and FindModuleControl walks the
 * resulting path from this view. GetModulePaths exposes the same table, so callers listing the
 * modules see what the lookup uses.
 */
#include "testing/app/FixtureDeviceView.h"

#include "TQFramework/Controls/BindingTable.h"

namespace TQTest {

namespace {

using TQ::ModuleKind;

// The index counts instances within a kind and runs on across banks, while names restart in each
// bank. Pads go eight to a bank, so pad 9 is "padBank2/pad2"; knobs go four to a bank, so knob 5
// is "knobBank2/knob2". Keep each pair unique, since the lookup stops at the first match.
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
    // The span views a static table, so it stays valid for the whole run.
    return kModulePaths;
}

// Kind and index must both match: Joystick 1 gives "joystick/yAxis", Joystick 2 gives null.
const wchar_t* FixtureDeviceView::FindModulePath(ModuleKind kind, int32_t index) {
    for (const ModulePath& module : kModulePaths) {
        if (module.kind == kind && module.index == index)
            return module.path;
    }
    return nullptr;
}

FixtureDeviceView::FixtureDeviceView(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name)
    : LModuleDevice(parent, name) {}

FixtureDeviceView::~FixtureDeviceView() = default;

TQ::RCPtr<TQ::LControl> FixtureDeviceView::FindModuleControl(ModuleKind kind, int32_t index) {
    const wchar_t* path = FindModulePath(kind, index);
    // A pair without a path yields an empty pointer, and no search is made with a null path.
    return path ? TQ::FindControlAtPath(*this, path) : TQ::RCPtr<TQ::LControl>();
}

} // namespace TQTest
