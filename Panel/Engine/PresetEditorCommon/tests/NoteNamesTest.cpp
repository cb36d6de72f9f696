/*
 * Checks MidiNoteToName and IsBlackKey against tables of expected results. The name tests compare
 * whole strings, so note letter, octave arithmetic and format handling are judged together, while
 * the key test also passes numbers above 255.
 */
#include "Panel/Engine/PresetEditorCommon/NoteNames.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

using namespace TQ;

// The octave is note / 12 plus the offset, and the remainder picks the letter. Note 61 with offset
// -1 gives 5 - 1 = 4 and remainder 1, so C# 4; note 255 gives 21 and remainder 3, so D# 21.
TEST(NoteNames, NotesAreNamedWithTheirOctave) {
    struct Row {
        uint8_t note;
        int8_t octaveOffset;
        const wchar_t* format;
        const wchar_t* expected;
    };
    const Row rows[] = {
        {60, -1, L"%s (%d)", L"C (4)"},
        {61, -1, L"%s (%d)", L"C# (4)"},
        {0, -2, L"%s (%d)", L"C (-2)"},
        {127, 0, L"%s (%d)", L"G (10)"},
        {69, 0, L"%s%d", L"A5"},
        {71, -1, L"%s%d", L"B4"},
        {66, -1, L"%s %d", L"F# 4"},
        {68, -1, L"%s %d", L"G# 4"},
        {70, -1, L"%s %d", L"A# 4"},
        {63, -1, L"%s %d", L"D# 4"},
        {64, -1, L"%s %d", L"E 4"},
        {62, -1, L"%s %d", L"D 4"},
        {65, -1, L"%s %d", L"F 4"},
        {67, -1, L"%s %d", L"G 4"},
        {255, 0, L"%s %d", L"D# 21"},
        // The octave is a signed byte: it wraps.
        {0, -128, L"%s %d", L"C -128"},
        {12, 127, L"%s %d", L"C -128"},
        {0, 127, L"%s %d", L"C 127"},
    };
    for (const Row& row : rows) {
        // Both flag values must give the same text, sharps included.
        for (const bool alternateNames : {false, true}) {
            const WString name = MidiNoteToName(row.note, row.format, alternateNames, row.octaveOffset);
            EXPECT_EQ(name.ToStdWString(), std::wstring(row.expected))
                << "note " << int{row.note} << " offset " << int{row.octaveOffset} << " flag "
                << alternateNames;
        }
    }
}

// The format is the caller's: only a text and then a number placeholder are
// filled in; any other shape (which a printf-style formatter would read as
// arguments that are not there) gives the plain name and octave.
TEST(NoteNames, OnlyTheNameAndNumberFormatIsFilledIn) {
    struct Row {
        const wchar_t* format;
        const wchar_t* expected;
    };
    // A doubled percent sign is literal text and comes out as one, so it does not count as a
    // placeholder. A width, as in %5d, already makes the format unacceptable.
    const Row rows[] = {
        {L"%s (%d)", L"C# (4)"}, {L"100%% %s%d", L"100% C#4"}, {L"%s", L"C#4"},      {L"%d %s", L"C#4"},
        {L"%s %d %d", L"C#4"},   {L"%s %s %d", L"C#4"},        {L"%s %n%d", L"C#4"}, {L"%s %ls", L"C#4"},
        {L"%s %x", L"C#4"},      {L"%s %5d", L"C#4"},          {L"%s %d %", L"C#4"}, {L"%p%s%d", L"C#4"},
        {L"", L"C#4"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MidiNoteToName(61, row.format, false, -1).ToStdWString(), std::wstring(row.expected))
            << WString(row.format).ToStdString();
}

TEST(NoteNames, BlackKeysAreTheSharps) {
    // 257 tells a reduction to the low byte from a plain remainder: 257 % 12 is 5, a white key,
    // but its low byte is 1, a black one.
    for (const int32_t note : {1, 3, 6, 8, 10, 13, 70, 256 + 1})
        EXPECT_TRUE(IsBlackKey(note)) << note;
    for (const int32_t note : {0, 2, 4, 5, 7, 9, 11, 12, 127, 256})
        EXPECT_FALSE(IsBlackKey(note)) << note;
}
