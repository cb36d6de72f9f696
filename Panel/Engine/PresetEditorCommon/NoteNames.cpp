#include "Panel/Engine/PresetEditorCommon/NoteNames.h"

#include <array>

namespace TQ {

namespace {

constexpr int32_t kNotesPerOctave = 12;

constexpr std::array<const char*, kNotesPerOctave> kNoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                 "F#", "G",  "G#", "A",  "A#", "B"};

constexpr std::array<bool, kNotesPerOctave> kBlackKeys = {false, true,  false, true,  false, false,
                                                          true,  false, true,  false, true,  false};

} // namespace

WString MidiNoteToName(uint8_t note, const WString& format, bool alternateNames, int8_t octaveOffset) {
    const char* name = kNoteNames[note % kNotesPerOctave];
    // The octave wraps like the signed byte it is kept in.
    const auto octave = static_cast<int8_t>(static_cast<uint8_t>(note / kNotesPerOctave + octaveOffset));
    return WString::Format(format.GetString(), name, static_cast<int>(octave));
}

bool IsBlackKey(int32_t note) {
    return kBlackKeys[static_cast<uint8_t>(note) % kNotesPerOctave];
}

} // namespace TQ
