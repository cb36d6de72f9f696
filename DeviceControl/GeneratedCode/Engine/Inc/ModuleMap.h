// The map of one program's parameter space as constant tables: for every module
// class its own parameters (width, default, editor control name), the first-id
// offsets it may be numbered at, and, for containers, the layout of its children.
// Every module, the per-id table and the tests read these; the data never changes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class LParameterizedModule;

namespace TQ {

template <class T>
class RCPtr;

// One value per module class of the tree.
enum class ModuleKind : uint8_t {
    Device,
    ProgramName,
    MidiChannelsAndAftertouch,
    Keybed,
    Transport,
    Arpeggiator,
    NoteRepeat,
    ControlVoltage,
    KeyboardScale,
    KeyboardChord,
    Joystick,
    Pad,
    HardwareKnob,
    SequencerSettings,
    KeyboardSequencer,
    KeySeqStep,
    StepNote,
    DrumSequencer,
    DrumSeqStep,
    DrumStep,
    Count
};

// How a parameter's default follows from the module's instance index i.
enum class DefaultRule : uint8_t {
    Bytes,      // the fixed bytes of the row
    PadNumber,  // 16 + i for pads 0 - 7, 24 + i for pads 8 - 15
    KnobNumber, // 16 + i
    KnobName,   // "KNOB " and the digit of i + 1, padded with spaces to 16 bytes
};

inline constexpr uint32_t kMaxParamWidth = 16;

// One parameter of a module, at the offset of its row.
struct ParamSpec {
    const char* controlName; // the editor control that shows it
    uint8_t width;           // bytes of its value: 1, 2, 3 or 16
    DefaultRule rule;
    std::array<uint8_t, kMaxParamWidth> bytes; // the default for DefaultRule::Bytes (first `width` bytes)
};

// Fetches instance `index` of one kind of child through the container's accessor;
// null when the container has no such child.
using ChildFetch = RCPtr<LParameterizedModule> (*)(LParameterizedModule& container, int32_t index);

// One kind of child of a container: `count` instances, instance k numbered at the
// container's first id + offset + k x (ids covered by one child).
struct ChildSlot {
    ModuleKind kind;
    int32_t offset;
    int32_t count;
    ChildFetch fetch;
};

struct ModuleClassSpec {
    const char* className; // as it appears in error texts, "TQ::LPad"
    std::span<const ParamSpec> params;
    // First-id offsets (from the top of the parent chain) the class may be
    // numbered at: allowedFirst + k x allowedStep for k = 0 .. allowedCount - 1.
    int32_t allowedFirst;
    int32_t allowedCount;
    int32_t allowedStep;
    std::span<const ChildSlot> children; // in numbering order, offsets ascending
};

const ModuleClassSpec& GetModuleClass(ModuleKind kind);

// Number of ids a module of this class covers: its own and all of its subtree's.
int32_t GetIdSpan(ModuleKind kind);

// Number of parameters the class owns itself.
inline uint32_t GetOwnParamCount(ModuleKind kind) {
    return static_cast<uint32_t>(GetModuleClass(kind).params.size());
}

// The default bytes of parameter `offset` of a module of this class with the
// given instance index. Answers the width; `offset` must be below the class's
// own parameter count.
uint32_t GetDefaultBytes(ModuleKind kind, int32_t instanceIndex, uint32_t offset,
                         std::array<uint8_t, kMaxParamWidth>& out);

} // namespace TQ
