/*
 * Describes the whole parameter tree as constant tables: the parameters of each class with widths
 * and defaults, the child slots of each container, and the first ids each class may have. An id is
 * a first id plus an offset, so adding or removing a parameter moves what follows it. Spans are
 * computed from the tables, but slot offsets and allowed first ids are written by hand and must be
 * kept in step with them. Default bytes are either listed or derived from the instance index.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleMap.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"

namespace TQ {
namespace {

using R = DefaultRule;

// Own parameters of every class with parameters, in offset order.
constexpr ParamSpec kProgramNameParams[] = {
    {"editPanel", 16, R::Bytes, {'E', 'D', 'I', 'T', 'O', 'R'}}, // then ten 0 bytes, not a terminated text
};
constexpr ParamSpec kMidiChannelsParams[] = {
    {"padMidiChannel", 1, R::Bytes, {0}},
    {"padAftertouchType", 1, R::Bytes, {1}},
    {"joystickKnobKeybedSustainMidiChannel", 1, R::Bytes, {0}},
};
constexpr ParamSpec kKeybedParams[] = {
    {"octave", 1, R::Bytes, {4}},
    {"transpose", 1, R::Bytes, {12}},
};
constexpr ParamSpec kTransportParams[] = {
    {"transport", 1, R::Bytes, {0}},
};
// Each entry takes one id whatever its width. Tempo is at offset 7, so it has id 7 + 7 = 14 in the
// device, and gate has id 16, which leaves 17 for the next class.
constexpr ParamSpec kArpeggiatorParams[] = {
    {"arpOnOff", 1, R::Bytes, {0}},
    {"arpMode", 1, R::Bytes, {0}},
    {"timeDivision", 1, R::Bytes, {0}},
    {"clockSourceType", 1, R::Bytes, {0}},
    {"latchOnOff", 1, R::Bytes, {0}},
    {"swing", 1, R::Bytes, {0}},
    {"tempoTaps", 1, R::Bytes, {2}},
    {"tempo", 2, R::Bytes, {0, 120}}, // 7-bit halves, high first: 0 x 128 + 120
    {"arpOctave", 1, R::Bytes, {0}},
    {"gate", 1, R::Bytes, {10}},
};
constexpr ParamSpec kNoteRepeatParams[] = {
    {"repeatTimeDivision", 1, R::Bytes, {0}},
    {"repeatEnabled", 1, R::Bytes, {0}},
};
constexpr ParamSpec kControlVoltageParams[] = {
    {"trigSource", 1, R::Bytes, {0}},       {"notePriority", 1, R::Bytes, {0}},
    {"gateMode", 1, R::Bytes, {0}},         {"modSource", 1, R::Bytes, {0}},
    {"bendRange", 1, R::Bytes, {1}},        {"clockInDivision", 1, R::Bytes, {0}},
    {"clockOutDivision", 1, R::Bytes, {0}},
};
constexpr ParamSpec kKeyboardScaleParams[] = {
    {"keyScaleMode", 1, R::Bytes, {0}},
    {"keyScaleRoot", 1, R::Bytes, {0}},
    {"keyScaleType", 1, R::Bytes, {0}},
    {"keyScalePlayMode", 1, R::Bytes, {0}},
};
constexpr ParamSpec kKeyboardChordParams[] = {
    {"keyChordModeEnabled", 1, R::Bytes, {0}},
    {"keyChordModeType", 1, R::Bytes, {0}},
    {"keyChordModeInversion", 1, R::Bytes, {0}},
};
constexpr ParamSpec kJoystickParams[] = {
    {"type", 1, R::Bytes, {0}},
    {"cc1", 1, R::Bytes, {0}},
    {"cc2", 1, R::Bytes, {0}},
};
// The seven entries make a pad's span 7: pad 1 starts at 39 + 7 = 46 and its toggle is 46 + 4 =
// 50. Another entry would also change the step of 7 in the class row and the offsets of everything
// after the pads. The empty byte lists are not used as defaults; PadNumber computes those.
constexpr ParamSpec kPadParams[] = {
    {"note", 1, R::PadNumber, {}},     {"cc", 1, R::PadNumber, {}},  {"program", 1, R::PadNumber, {}},
    {"type", 1, R::Bytes, {0}},        {"toggle", 1, R::Bytes, {0}}, {"padOnColor", 1, R::Bytes, {19}},
    {"padOffColor", 1, R::Bytes, {1}},
};
// A knob spans five ids but 20 data bytes, because knobName alone is 16 wide.
constexpr ParamSpec kHardwareKnobParams[] = {
    {"ccValuePanel", 1, R::KnobNumber, {}}, {"minValuePanel", 1, R::Bytes, {0}},
    {"maxValuePanel", 1, R::Bytes, {127}},  {"knobMode", 1, R::Bytes, {0}},
    {"knobName", 16, R::KnobName, {}},
};
// These six come before the children, which is why the first child slot of this class starts at
// offset 6.
constexpr ParamSpec kSequencerSettingsParams[] = {
    {"sequencerLength", 1, R::Bytes, {16}},
    {"sequencerTranspose", 1, R::Bytes, {0}},
    {"sequencerTimeDivision", 1, R::Bytes, {0}},
    {"padSequencerMidiChannel", 1, R::Bytes, {0}},
    {"keyboardSequencerMidiChannel", 1, R::Bytes, {0}},
    {"sequencePadMode", 1, R::Bytes, {0}},
};
// Note number, velocity and length; zero velocity and length mark an empty note.
constexpr ParamSpec kStepNoteParams[] = {
    {"", 3, R::Bytes, {0, 0, 0}}, // shown by the key-sequencer grid, no control of its own
};
constexpr ParamSpec kDrumStepParams[] = {
    {"drumStepEdit", 1, R::Bytes, {0}},
};

// Child accessors, one per kind of child: through the container's interface,
// so the same layout serves the model and the views.
using Child = RCPtr<LParameterizedModule>;
using K = ModuleKind;

// The cast is not checked at run time, so a slot's accessor may be called only with a container of
// the class that lists the slot.
IDevice& Device(LParameterizedModule& c) {
    return static_cast<IDevice&>(c);
}
ISequencerSettings& Settings(LParameterizedModule& c) {
    return static_cast<ISequencerSettings&>(c);
}
// Works for any container interface with a GetStep, which covers both sequencers and both kinds of
// step.
template <class C>
Child FetchStep(LParameterizedModule& container, int32_t index) {
    return static_cast<C&>(container).GetStep(index);
}

// Each row gives kind, offset from the container's first id, count and accessor. An offset must
// equal the end of the slot before it: 33 + 2 x 3 = 39 for pads, 39 + 16 x 7 = 151 for knobs, 151
// + 8 x 5 = 191 for the sequencer settings. A gap would leave ids without an owner, and an overlap
// would give them to the earlier slot.
constexpr ChildSlot kDeviceChildren[] = {
    {K::ProgramName, 0, 1,
     [](LParameterizedModule& c, int32_t) -> Child { return Device(c).GetProgramName(); }},
    {K::MidiChannelsAndAftertouch, 1, 1,
     [](LParameterizedModule& c, int32_t) -> Child { return Device(c).GetMidiChannelsAndAftertouch(); }},
    {K::Keybed, 4, 1, [](LParameterizedModule& c, int32_t) -> Child { return Device(c).GetKeybed(); }},
    {K::Transport, 6, 1, [](LParameterizedModule& c, int32_t) -> Child { return Device(c).GetTransport(); }},
    {K::Arpeggiator, 7, 1,
     [](LParameterizedModule& c, int32_t) -> Child { return Device(c).GetArpeggiator(); }},
    {K::NoteRepeat, 17, 1,
     [](LParameterizedModule& c, int32_t) -> Child { return Device(c).GetNoteRepeat(); }},
    {K::ControlVoltage, 19, 1,
     [](LParameterizedModule& c, int32_t) -> Child { return Device(c).GetControlVoltage(); }},
    {K::KeyboardScale, 26, 1,
     [](LParameterizedModule& c, int32_t) -> Child { return Device(c).GetKeyboardScale(); }},
    {K::KeyboardChord, 30, 1,
     [](LParameterizedModule& c, int32_t) -> Child { return Device(c).GetKeyboardChord(); }},
    {K::Joystick, 33, 2,
     [](LParameterizedModule& c, int32_t i) -> Child { return Device(c).GetJoystick(i); }},
    {K::Pad, 39, 16, [](LParameterizedModule& c, int32_t i) -> Child { return Device(c).GetPad(i); }},
    {K::HardwareKnob, 151, 8,
     [](LParameterizedModule& c, int32_t i) -> Child { return Device(c).GetHardwareKnob(i); }},
    {K::SequencerSettings, 191, 1,
     [](LParameterizedModule& c, int32_t) -> Child { return Device(c).GetSequencerSettings(); }},
};
// The drum sequencer follows 64 steps of 8 notes: 6 + 512 = 518. Counted from the device these are
// 191 + 6 = 197 and 191 + 518 = 709, the values in the class rows.
constexpr ChildSlot kSequencerSettingsChildren[] = {
    {K::KeyboardSequencer, 6, 1,
     [](LParameterizedModule& c, int32_t) -> Child { return Settings(c).GetKeyboardSequencer(); }},
    {K::DrumSequencer, 518, 1,
     [](LParameterizedModule& c, int32_t) -> Child { return Settings(c).GetDrumSequencer(); }},
};
// Sequencers and steps have no parameters of their own, so their children start at offset 0.
constexpr ChildSlot kKeyboardSequencerChildren[] = {{K::KeySeqStep, 0, 64, &FetchStep<IKeyboardSequencer>}};
constexpr ChildSlot kDrumSequencerChildren[] = {{K::DrumSeqStep, 0, 64, &FetchStep<IDrumSequencer>}};
constexpr ChildSlot kKeySeqStepChildren[] = {{K::StepNote, 0, 8, &FetchStep<IKeySeqStep>}};
constexpr ChildSlot kDrumSeqStepChildren[] = {{K::DrumStep, 0, 16, &FetchStep<IDrumSeqStep>}};

// Rows in ModuleKind order. Allowed first-id offsets: single modules one value,
// repeated modules one per instance, sequencer cells any id of their range.
constexpr ModuleClassSpec kClasses[] = {
    {"TQ::LDevice", {}, 0, 1, 0, kDeviceChildren},
    {"TQ::LProgramName", kProgramNameParams, 0, 1, 0, {}},
    {"TQ::LMidiChannelsAndAftertouch", kMidiChannelsParams, 1, 1, 0, {}},
    {"TQ::LKeybed", kKeybedParams, 4, 1, 0, {}},
    {"TQ::LTransport", kTransportParams, 6, 1, 0, {}},
    {"TQ::LArpeggiator", kArpeggiatorParams, 7, 1, 0, {}},
    {"TQ::LNoteRepeat", kNoteRepeatParams, 17, 1, 0, {}},
    {"TQ::LControlVoltage", kControlVoltageParams, 19, 1, 0, {}},
    {"TQ::LKeyboardScale", kKeyboardScaleParams, 26, 1, 0, {}},
    {"TQ::LKeyboardChord", kKeyboardChordParams, 30, 1, 0, {}},
    {"TQ::LJoystick", kJoystickParams, 33, 2, 3, {}},
    {"TQ::LPad", kPadParams, 39, 16, 7, {}},
    {"TQ::LHardwareKnob", kHardwareKnobParams, 151, 8, 5, {}},
    {"TQ::LSequencerSettings", kSequencerSettingsParams, 191, 1, 0, kSequencerSettingsChildren},
    {"TQ::LKeyboardSequencer", {}, 197, 1, 0, kKeyboardSequencerChildren},
    {"TQ::LKeySeqStep", {}, 197, 64, 8, kKeySeqStepChildren},
    {"TQ::LStepNote", kStepNoteParams, 197, 512, 1, {}},
    {"TQ::LDrumSequencer", {}, 709, 1, 0, kDrumSequencerChildren},
    {"TQ::LDrumSeqStep", {}, 709, 64, 16, kDrumSeqStepChildren},
    {"TQ::LDrumStep", kDrumStepParams, 709, 1024, 1, {}},
};
// Catches a missing or extra row, but not two rows in the wrong order, which would give each class
// the other's description.
static_assert(std::size(kClasses) == static_cast<size_t>(ModuleKind::Count));

// Adds the class's own parameters to the spans of its children, repeated by count. Sequencer
// settings come to 6 + 512 + 1024 = 1542 and the device to 191 + 1542 = 1733. The recursion ends
// because no class contains itself, directly or further down.
int32_t ComputeIdSpan(ModuleKind kind) {
    const ModuleClassSpec& spec = kClasses[static_cast<size_t>(kind)];
    int32_t span = static_cast<int32_t>(spec.params.size());
    for (const ChildSlot& slot : spec.children)
        span += slot.count * ComputeIdSpan(slot.kind);
    return span;
}

} // namespace

// The kind is used as an index without a check, so it must be below ModuleKind::Count.
const ModuleClassSpec& GetModuleClass(ModuleKind kind) {
    return kClasses[static_cast<size_t>(kind)];
}

// The spans are computed together on the first call, because numbering and lookup ask for one at
// every slot and would otherwise repeat the recursion each time.
int32_t GetIdSpan(ModuleKind kind) {
    static const auto spans = [] {
        std::array<int32_t, static_cast<size_t>(ModuleKind::Count)> all{};
        for (size_t k = 0; k < all.size(); ++k)
            all[k] = ComputeIdSpan(static_cast<ModuleKind>(k));
        return all;
    }();
    return spans[static_cast<size_t>(kind)];
}

// The offset must lie within the class's own parameters. Only the first width bytes of the output
// belong to the value, and the width is the return value.
uint32_t GetDefaultBytes(ModuleKind kind, int32_t instanceIndex, uint32_t offset,
                         std::array<uint8_t, kMaxParamWidth>& out) {
    const ParamSpec& param = GetModuleClass(kind).params[offset];
    out.fill(0);
    switch (param.rule) {
    case DefaultRule::Bytes:
        out = param.bytes;
        break;
    // Pads 0 to 7 get 16 to 23, and pads 8 to 15 get 32 to 39.
    case DefaultRule::PadNumber:
        // The second bank starts at 32, not 24.
        out[0] = static_cast<uint8_t>(instanceIndex < 8 ? 16 + instanceIndex : 24 + instanceIndex);
        break;
    // Knobs 0 to 7 get 16 to 23.
    case DefaultRule::KnobNumber:
        out[0] = static_cast<uint8_t>(16 + instanceIndex);
        break;
    // Knob 0 becomes "KNOB 1" followed by ten spaces, filling all 16 bytes with no closing zero.
    // The single digit is enough for eight knobs.
    case DefaultRule::KnobName: {
        out.fill(' ');
        constexpr char kPrefix[] = "KNOB ";
        // Stops before the prefix's closing zero, copying five characters; the digit then goes to
        // index 5.
        for (size_t i = 0; i + 1 < sizeof(kPrefix); ++i)
            out[i] = static_cast<uint8_t>(kPrefix[i]);
        out[sizeof(kPrefix) - 1] = static_cast<uint8_t>('1' + instanceIndex);
        break;
    }
    }
    return param.width;
}

} // namespace TQ
