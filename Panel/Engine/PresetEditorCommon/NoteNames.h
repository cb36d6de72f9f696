// Names of MIDI notes ("C#" and an octave) and the colour of their keys, for
// the rows of the step-sequencer views. Free functions without state: any
// thread may call them.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

// The note's name from the table C, C#, D, ... B (note % 12) and its octave,
// note / 12 + octaveOffset wrapped to a signed byte, put into `format` in
// place of its "%s" (the name) and then its "%d" (the octave); "%%" is a
// percent sign: "%s (%d)" gives "C# (4)". The format is never handed to the
// printf family: one of any other shape (other conversions, the number first,
// a placeholder missing or twice) gives the name and octave as "C#4".
// `alternateNames` is taken for the callers' sake: no other set of names
// exists, so both of its values give the table above.
WString MidiNoteToName(uint8_t note, const WString& format, bool alternateNames, int8_t octaveOffset);

// True for the black keys: note % 12 (of its lowest 8 bits) is 1, 3, 6, 8 or 10.
bool IsBlackKey(int32_t note);

} // namespace TQ
