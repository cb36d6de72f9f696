/*
 * Pins down the packed key-code word, its two text forms and the tables behind them. Texts go
 * through FromString into a word, and the tests compare that word bit by bit before formatting it
 * again with ToDisplayString and ToString. The makers build the same words from key messages,
 * characters and virtual keys. Some information is lost on the way to text and back, and the
 * expected values record exactly what.
 */
#include "TQFramework/System/KeyCode.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace TQ {
namespace {

// Gives a code as eight hex digits, so a failed comparison shows the modifier and key fields
// directly. The text needs 11 bytes with its terminator and fits the buffer of 16.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Reading shortcut texts, and both text forms of what was read.
TEST(KeyCodeTest, ShortcutTextsReadAndFormatAsStored) {
    // A virtual-key word has 0x20000000 for pressed, then 0x01000000 for Control, 0x02000000 for
    // Shift, 0x04000000 for Alt and 0x08000000 for Command, with the key in bits 16 to 23. So
    // Shift+Ctrl+Alt+VKEY_DELETE is 0x27 in the top byte and 0x2E below it. A character word lacks
    // the pressed bit and keeps the character in the low 16 bits: [65537] is 0x10001 and is cut to
    // 1.
    struct Row {
        const wchar_t* text;
        uint32_t code;
        const wchar_t* display;
        const wchar_t* machine;
    } rows[] = {
        {L"Ctrl+VKEY_C", 0x21430000, L"Ctrl+C", L"Ctrl+VKEY_C"},
        {L"ctrl+vkey_c", 0x21430000, L"Ctrl+C", L"Ctrl+VKEY_C"},
        {L"CTRL-VKEY_C", 0x21430000, L"Ctrl+C", L"Ctrl+VKEY_C"},
        {L"Alt+VKEY_F4", 0x24730000, L"Alt+F4", L"Alt+VKEY_F4"},
        {L"Shift+Ctrl+Alt+VKEY_DELETE", 0x272E0000, L"Ctrl+Alt+Shift+Del", L"Ctrl+Alt+Shift+VKEY_DELETE"},
        {L"VKEY_DELETE", 0x202E0000, L"Del", L"VKEY_DELETE"},
        // A name that contains a modifier word sets that modifier too.
        {L"VKEY_LSHIFT", 0x22A00000, L"Shift+Left Shift", L"Shift+VKEY_LSHIFT"},
        // An unknown name is virtual key 0, pressed; it shows nothing.
        {L"VKEY_NOSUCHKEY", 0x20000000, L"", L"[0]"},
        {L"VKEY_CCTRL", 0x21000000, L"Ctrl+", L"Ctrl+[0]"},
        {L"COMMAND+VKEY_S", 0x28530000, L"Cmd+S", L"Cmd+VKEY_S"},
        {L"VKEY_PAGEDN", 0x20220000, L"Page Down", L"VKEY_PAGEDN"},
        {L"VKEY_NUMPAD0", 0x20600000, L"Numpad 0", L"VKEY_NUMPAD0"},
        {L"VKEY_F24", 0x20870000, L"F24", L"VKEY_F24"},
        {L"VKEY_7", 0x20370000, L"7", L"VKEY_7"},
        // Backspace and Tab have names but no display text.
        {L"Ctrl+VKEY_BACK", 0x21080000, L"Ctrl+", L"Ctrl+VKEY_BACK"},
        {L"VKEY_TAB", 0x20090000, L"", L"VKEY_TAB"},
        // Shared codes: the display table keeps the first text, the machine
        // form the first name in name order.
        {L"VKEY_HANGUL", 0x20150000, L"Kana", L"VKEY_HANGEUL"},
        {L"VKEY_KANJI", 0x20190000, L"Hanja", L"VKEY_HANJA"},
        {L"VKEY_OEM_NEC_EQUAL", 0x20920000, L"NEC Equal", L"VKEY_OEM_FJ_JISHO"},
        // Character forms carry only Alt.
        {L"[65]", 0x00000041, L"A", L"[65]"},
        {L"Ctrl+[65]", 0x00000041, L"A", L"[65]"},
        {L"Alt+[65]", 0x04000041, L"Alt+A", L"Alt+[65]"},
        {L"[ +66]", 0x00000042, L"B", L"[66]"},
        {L"[65537]", 0x00000001, L"Ctrl+A", L"[1]"},
        {L"[-1]", 0x0000FFFF, L"", L"[65535]"},
        // As a 32-bit long reads it: too large saturates to 0x7FFFFFFF.
        {L"[99999999999]", 0x0000FFFF, L"", L"[65535]"},
        {L"[65", 0x20000000, L"", L"[0]"},
        {L"Q", 0x00000051, L"Q", L"[81]"},
        {L"Ctrl+q", 0x00000071, L"q", L"[113]"},
        {L"Shift+Alt+/", 0x0400002F, L"Alt+/", L"Alt+[47]"},
        {L"", 0x20000000, L"", L"[0]"},
        // A character above U+FFFF is read as its last UTF-16 unit.
        {L"\U0001F600", 0x0000DE00, L"", L"[56832]"},
    };
    // The word is compared first, then both texts are made from that same key, so a wrong text
    // beside a right word points at the formatting and not at the reading.
    for (const Row& row : rows) {
        const KeyCode key = KeyCode::FromString(row.text);
        EXPECT_EQ(Hex(key.code), Hex(row.code)) << WString(row.text);
        // Text has no way to name a left or right modifier or a repeat count, so both stay zero,
        // even for VKEY_LSHIFT.
        EXPECT_EQ(key.sides, 0u) << WString(row.text);
        EXPECT_EQ(key.repeat, 0) << WString(row.text);
        EXPECT_EQ(KeyCode::ToDisplayString(key), WString(row.display)) << WString(row.text);
        EXPECT_EQ(KeyCode::ToString(key), WString(row.machine)) << WString(row.text);
    }
}

// These keys come from the makers, so they include words that FromString cannot produce, such as a
// character with Control. Of the characters without modifiers, 1 to 26 show as Ctrl+A to Ctrl+Z
// (26 is Ctrl+Z), 0x7E shows as itself, and a space, 0x7F and 0xE9 show nothing. The machine form
// still gives the number for each of them.
TEST(KeyCodeTest, DisplayOfCharactersAndEmptyKeys) {
    struct Row {
        KeyCode key;
        const wchar_t* display;
        const wchar_t* machine;
    } rows[] = {
        // Control characters show as Ctrl+letter, on top of the Control word.
        {KeyCode::FromCharacter(1, KeyCode::kModControl), L"Ctrl+Ctrl+A", L"Ctrl+[1]"},
        {KeyCode::FromCharacter(26, 0), L"Ctrl+Z", L"[26]"},
        {KeyCode::FromCharacter(0x20, 0), L"", L"[32]"},
        {KeyCode::FromCharacter(0x7E, 0), L"~", L"[126]"},
        {KeyCode::FromCharacter(0x7F, 0), L"", L"[127]"},
        {KeyCode::FromCharacter(0xE9, 0), L"", L"[233]"},
        {KeyCode::FromCharacter(0, 0), L"", L"[0]"},
        {KeyCode::FromVirtualKey(0x15, 0), L"Kana", L"VKEY_HANGEUL"},
        {KeyCode::FromVirtualKey(0x01, 0), L"", L""}, // the left mouse button has no name
        {KeyCode::FromVirtualKey(0x41, KeyCode::kModFifth), L"A", L"VKEY_A"},
        {KeyCode::Empty(), L"", L""},
    };
    for (size_t k = 0; k < std::size(rows); ++k) {
        EXPECT_EQ(KeyCode::ToDisplayString(rows[k].key), WString(rows[k].display)) << "row " << k;
        EXPECT_EQ(KeyCode::ToString(rows[k].key), WString(rows[k].machine)) << "row " << k;
    }
    // A negative word shows only its modifier words.
    KeyCode negative = KeyCode::FromVirtualKey(0x41, KeyCode::kModControl);
    // Adding this bit to a valid Ctrl+A word makes the key part disappear from both texts while
    // the Control prefix stays.
    negative.code |= KeyCode::kNoKey;
    EXPECT_EQ(KeyCode::ToDisplayString(negative), WString(L"Ctrl+"));
    EXPECT_EQ(KeyCode::ToString(negative), WString(L"Ctrl+"));
}

// Follows keys through ToString and FromString and fixes what is lost. A change to either side of
// the pair has to keep the other in step, because stored shortcuts depend on both.
TEST(KeyCodeTest, MachineFormReadsBackWithoutCommandAndSides) {
    const uint32_t all = KeyCode::kModControl | KeyCode::kModLeftControl | KeyCode::kModShift |
                         KeyCode::kModRightShift | KeyCode::kModAlt | KeyCode::kModLeftAlt |
                         KeyCode::kModCommand;
    // The key carries four modifiers, three sides and a repeat count of 1. Only Control, Shift and
    // Alt come back: 0x20 + 0x01 + 0x02 + 0x04 gives the 0x27 in the top byte.
    const KeyCode pressed = KeyCode::FromKeyMessage(0x2E, true, 1, all);
    const KeyCode back = KeyCode::FromString(KeyCode::ToString(pressed));
    EXPECT_EQ(Hex(back.code), Hex(0x272E0000)); // Command lost: "Cmd+" is not "COMMAND"
    EXPECT_EQ(back.sides, 0u);
    EXPECT_EQ(back.repeat, 0);

    const KeyCode command = KeyCode::FromString(L"COMMAND+VKEY_S");
    // The word 0x28530000 is written as Cmd+VKEY_S, and reading that finds no known modifier, so
    // 0x08000000 is missing afterwards.
    EXPECT_EQ(KeyCode::FromString(KeyCode::ToString(command)).code, 0x20530000u);

    // A character keeps itself and Alt only.
    const KeyCode typed = KeyCode::FromCharacter(0x41, KeyCode::kModControl | KeyCode::kModAlt);
    // Control is written into the text, but a bracketed character is read with Alt alone, which
    // leaves 0x04000000 + 0x41.
    EXPECT_EQ(Hex(KeyCode::FromString(KeyCode::ToString(typed)).code), Hex(0x04000041));

    // Every named key survives the round trip.
    for (const auto& [name, virtualKey] : GetKeyNameTable()) {
        // Only the virtual key is compared, not the name or the whole word. Names that share a
        // code come back as the first of them, as VKEY_KANJI does through VKEY_HANJA, and a name
        // such as VKEY_LSHIFT adds a modifier when read.
        const KeyCode key = KeyCode::FromVirtualKey(virtualKey, KeyCode::kModControl);
        const KeyCode read = KeyCode::FromString(KeyCode::ToString(key));
        EXPECT_EQ(read.GetVirtualKey(), virtualKey) << name;
    }
}

// Checks where each maker puts its arguments in the word. A side is recorded only when its general
// modifier is in the same mask.
TEST(KeyCodeTest, MakersPlaceKeysModifiersAndSides) {
    const uint32_t mask = KeyCode::kModShift | KeyCode::kModLeftShift | KeyCode::kModRightControl |
                          KeyCode::kModAlt | KeyCode::kModRightAlt | KeyCode::kModFifth;
    const KeyCode released = KeyCode::FromKeyMessage(0x1B, false, 1, mask);
    // The 0x16 in the top byte holds 0x04 for Alt and 0x02 for Shift, and the pressed bit 0x20 is
    // absent because the message was a release.
    EXPECT_EQ(Hex(released.code), Hex(0x161B0000));
    // Right Control without Control counts for nothing.
    EXPECT_EQ(released.sides, KeyCode::kSideLeftShift | KeyCode::kSideRightAlt);
    EXPECT_EQ(released.repeat, 1);

    const KeyCode character = KeyCode::FromCharacter(0x1234ABCD, KeyCode::kModControl);
    // The character is cut to its low 16 bits, so 0x1234ABCD keeps 0xABCD and its upper half
    // cannot spill into the modifier bits.
    EXPECT_EQ(Hex(character.code), Hex(0x0100ABCD));
    EXPECT_EQ(character.repeat, 0);

    const KeyCode tab = KeyCode::FromVirtualKey(9, KeyCode::kModControl | KeyCode::kModShift);
    EXPECT_EQ(Hex(tab.code), Hex(0x23090000));

    // One row for each side together with its general modifier. The last row has four left sides
    // and no general modifier, and has to give 0.
    struct Side {
        uint32_t mask;
        uint32_t sides;
    } sides[] = {
        {KeyCode::kModShift | KeyCode::kModLeftShift, KeyCode::kSideLeftShift},
        {KeyCode::kModShift | KeyCode::kModRightShift, KeyCode::kSideRightShift},
        {KeyCode::kModControl | KeyCode::kModLeftControl, KeyCode::kSideLeftControl},
        {KeyCode::kModControl | KeyCode::kModRightControl, KeyCode::kSideRightControl},
        {KeyCode::kModAlt | KeyCode::kModLeftAlt, KeyCode::kSideLeftAlt},
        {KeyCode::kModAlt | KeyCode::kModRightAlt, KeyCode::kSideRightAlt},
        {KeyCode::kModCommand | KeyCode::kModLeftCommand, KeyCode::kSideLeftCommand},
        {KeyCode::kModCommand | KeyCode::kModRightCommand, KeyCode::kSideRightCommand},
        {KeyCode::kModLeftShift | KeyCode::kModLeftControl | KeyCode::kModLeftAlt | KeyCode::kModLeftCommand,
         0},
    };
    for (const Side& s : sides)
        EXPECT_EQ(KeyCode::SideMaskFromModifiers(s.mask), s.sides) << Hex(s.mask);
}

// The sizes catch an entry that was added, lost or merged with another by a duplicate key. Change
// them together with the tables.
TEST(KeyCodeTest, TablesHoldEveryNameAndDisplayText) {
    EXPECT_EQ(GetKeyNameTable().size(), 149u);
    EXPECT_EQ(GetKeyDisplayNameTable().size(), 143u);
    EXPECT_EQ(GetKeyNameTable().at(L"VKEY_RETURN"), 0x0Du);
    EXPECT_EQ(GetKeyNameTable().at(L"VKEY_LAUNCH_APP2"), 0xB7u);
    // Lookup in the table itself depends on case, although FromString accepts vkey_c, so code that
    // searches the table directly must use the upper-case name.
    EXPECT_EQ(GetKeyNameTable().count(L"vkey_return"), 0u);
    EXPECT_EQ(GetKeyDisplayNameTable().count(0x08), 0u);
    EXPECT_EQ(GetKeyDisplayNameTable().count(0x09), 0u);
    EXPECT_EQ(GetKeyDisplayNameTable().at(0x5A), WString(L"Z"));
    // A new element of a key-code array is the empty key.
    const KeyCode fresh{};
    // A value-initialised key must not be the word 0, because that is character 0, which has the
    // machine form [0].
    EXPECT_TRUE(fresh.IsEmpty());
    EXPECT_EQ(fresh.code, 0x80000000u);
}

// Eight threads look up the same shortcut at about the same time. A thread that saw an unfinished
// name table could read the key as unknown and get 0x24000000 in place of 0x24730000.
TEST(KeyCodeTest, TablesAreBuiltOnceWhateverThreadAsksFirst) {
    std::vector<std::thread> threads;
    // The vector has its full size before any thread starts, so no element moves, and each thread
    // writes only its own element without a lock.
    std::vector<uint32_t> codes(8);
    for (size_t k = 0; k < codes.size(); ++k)
        threads.emplace_back([&codes, k] { codes[k] = KeyCode::FromString(L"Alt+VKEY_F4").code; });
    // Joining makes the writes of the threads visible here, so the codes may be read only after
    // this loop.
    for (std::thread& thread : threads)
        thread.join();
    // The set folds equal codes into one element, so a single deviating thread makes it differ
    // from the expected set.
    EXPECT_EQ(std::set<uint32_t>(codes.begin(), codes.end()), std::set<uint32_t>{0x24730000u});
}

} // namespace
} // namespace TQ
