/*
 * Converts between shortcut text, keyboard events and the packed key word. The rows and runs below
 * feed one set of lookup maps, filled once on first use and afterwards read without a lock.
 * FromString upper-cases the text, looks a key name up in those maps and passes the result to the
 * same factories that key events use, so parsed and live keys share one bit layout. ToString and
 * ToDisplayString go the other way, each through its own map from virtual key to text.
 */
#include "TQFramework/System/KeyCode.h"

#include <climits>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace TQ {
namespace {

// One row per key name. A code shared by several names has its display text
// on its first row only; Backspace and Tab have none.
struct KeyRow {
    uint32_t code;
    const wchar_t* name;
    // Null means no display entry is made; ToDisplayString then adds nothing after the modifier
    // words.
    const wchar_t* display;
};

// Names must be upper case, because FromString upper-cases its text before the lookup. They must
// also be unique: the name map keeps the first entry and drops a later one with the same name.
constexpr KeyRow kKeyRows[] = {
    {0x08, L"VKEY_BACK", nullptr},
    {0x09, L"VKEY_TAB", nullptr},
    {0x0C, L"VKEY_CLEAR", L"Clear"},
    {0x0D, L"VKEY_RETURN", L"Return"},
    {0x10, L"VKEY_SHIFT", L"Shift"},
    {0x11, L"VKEY_CONTROL", L"Control"},
    {0x12, L"VKEY_MENU", L"Menu"},
    {0x13, L"VKEY_PAUSE", L"Pause"},
    {0x14, L"VKEY_CAPITAL", L"Capital"},
    {0x15, L"VKEY_KANA", L"Kana"},
    {0x15, L"VKEY_HANGEUL", nullptr},
    {0x15, L"VKEY_HANGUL", nullptr},
    {0x17, L"VKEY_JUNJA", L"Junja"},
    {0x18, L"VKEY_FINAL", L"Final"},
    {0x19, L"VKEY_HANJA", L"Hanja"},
    {0x19, L"VKEY_KANJI", nullptr},
    {0x1B, L"VKEY_ESCAPE", L"Escape"},
    {0x1C, L"VKEY_CONVERT", L"Convert"},
    {0x1D, L"VKEY_NONCONVERT", L"Non-convert"},
    {0x1E, L"VKEY_ACCEPT", L"Accept"},
    {0x1F, L"VKEY_MODECHANGE", L"Mode Change"},
    {0x20, L"VKEY_SPACE", L"Space"},
    {0x21, L"VKEY_PAGEUP", L"Page Up"},
    {0x22, L"VKEY_PAGEDN", L"Page Down"},
    {0x23, L"VKEY_END", L"End"},
    {0x24, L"VKEY_HOME", L"Home"},
    {0x25, L"VKEY_LEFT", L"Left Arrow"},
    {0x26, L"VKEY_UP", L"Up Arrow"},
    {0x27, L"VKEY_RIGHT", L"Right Arrow"},
    {0x28, L"VKEY_DOWN", L"Down Arrow"},
    {0x29, L"VKEY_SELECT", L"Select"},
    {0x2A, L"VKEY_PRINT", L"Print"},
    {0x2B, L"VKEY_EXECUTE", L"Execute"},
    {0x2C, L"VKEY_SNAPSHOT", L"Snapshot"},
    {0x2D, L"VKEY_INSERT", L"Insert"},
    {0x2E, L"VKEY_DELETE", L"Del"},
    {0x2F, L"VKEY_HELP", L"Help"},
    {0x5B, L"VKEY_LWIN", L"Left Win"},
    {0x5C, L"VKEY_RWIN", L"Right Win"},
    {0x5D, L"VKEY_APPS", L"Apps"},
    {0x5F, L"VKEY_SLEEP", L"Sleep"},
    {0x6A, L"VKEY_MULTIPLY", L"*"},
    {0x6B, L"VKEY_ADD", L"+"},
    {0x6C, L"VKEY_SEPARATOR", L"Separator"},
    {0x6D, L"VKEY_SUBTRACT", L"-"},
    {0x6E, L"VKEY_DECIMAL", L"."},
    {0x6F, L"VKEY_DIVIDE", L"/"},
    {0x90, L"VKEY_NUMLOCK", L"Numlock"},
    {0x91, L"VKEY_SCROLL", L"Scroll"},
    {0x92, L"VKEY_OEM_NEC_EQUAL", L"NEC Equal"},
    {0x92, L"VKEY_OEM_FJ_JISHO", nullptr},
    {0x93, L"VKEY_OEM_FJ_MASSHOU", L"Masshou"},
    {0x94, L"VKEY_OEM_FJ_TOUROKU", L"Touroku"},
    {0x95, L"VKEY_OEM_FJ_LOYA", L"Loya"},
    {0x96, L"VKEY_OEM_FJ_ROYA", L"Roya"},
    {0xA0, L"VKEY_LSHIFT", L"Left Shift"},
    {0xA1, L"VKEY_RSHIFT", L"Right Shift"},
    {0xA2, L"VKEY_LCONTROL", L"Left Control"},
    {0xA3, L"VKEY_RCONTROL", L"Right Control"},
    {0xA4, L"VKEY_LMENU", L"Left Menu"},
    {0xA5, L"VKEY_RMENU", L"Right Menu"},
    {0xA6, L"VKEY_BROWSER_BACK", L"Browser Back"},
    {0xA7, L"VKEY_BROWSER_FORWARD", L"Browser Forward"},
    {0xA8, L"VKEY_BROWSER_REFRESH", L"Browser Refresh"},
    {0xA9, L"VKEY_BROWSER_STOP", L"Browser Stop"},
    {0xAA, L"VKEY_BROWSER_SEARCH", L"Browser Search"},
    {0xAB, L"VKEY_BROWSER_FAVORITES", L"Browser Favorites"},
    {0xAC, L"VKEY_BROWSER_HOME", L"Browser Home"},
    {0xAD, L"VKEY_VOLUME_MUTE", L"Volume Mute"},
    {0xAE, L"VKEY_VOLUME_DOWN", L"Volume Down"},
    {0xAF, L"VKEY_VOLUME_UP", L"Volume Up"},
    {0xB0, L"VKEY_MEDIA_NEXT_TRACK", L"Media Next Track"},
    {0xB1, L"VKEY_MEDIA_PREV_TRACK", L"Media Prev Track"},
    {0xB2, L"VKEY_MEDIA_STOP", L"Media Stop"},
    {0xB3, L"VKEY_MEDIA_PLAY_PAUSE", L"Media Play Pause"},
    {0xB4, L"VKEY_LAUNCH_MAIL", L"Launch Mail"},
    {0xB5, L"VKEY_LAUNCH_MEDIA_SELECT", L"Launch Media Select"},
    {0xB6, L"VKEY_LAUNCH_APP1", L"Launch App 1"},
    {0xB7, L"VKEY_LAUNCH_APP2", L"Launch App 2"},
};

// Runs of keys whose names and display texts count up together: the name is
// the prefix and the running text, the display text its own prefix and the
// same running text ("VKEY_F3" / "F3", "VKEY_NUMPAD3" / "Numpad 3").
struct KeyRun {
    uint32_t first;
    // Inclusive: the filling loop runs up to and including this code.
    uint32_t last;
    const wchar_t* namePrefix;
    const wchar_t* displayPrefix;
    int32_t firstNumber; // the running number of the first key; -1: the key's own character
};

// The two -1 runs work because the virtual keys of digits and letters equal their ASCII codes:
// 0x43 gives the running text "C", so "VKEY_C" shown as "C". The last run spans 24 keys, 0x70 to
// 0x87, and so names F1 to F24.
constexpr KeyRun kKeyRuns[] = {
    {0x30, 0x39, L"VKEY_", L"", -1},
    {0x41, 0x5A, L"VKEY_", L"", -1},
    {0x60, 0x69, L"VKEY_NUMPAD", L"Numpad ", 0},
    {0x70, 0x87, L"VKEY_F", L"F", 1},
};

// Written just by FillTables; the getters hand out references into it, so nothing may change it
// after that.
struct KeyTables {
    KeyNameTable names;
    KeyDisplayNameTable displays;
    // Virtual key -> the first name in the name table's order with that code.
    std::map<uint32_t, WString> machineNames;
};

// A local static is constructed on first use, so static initialisers in other source files can
// reach it too. It returns the maps even when they are still unfilled; callers other than
// FillTables go through BuildKeyTables first.
KeyTables& Tables() {
    static KeyTables tables;
    return tables;
}

std::once_flag g_tablesBuilt;

// emplace leaves an existing entry alone, so for a repeated code the first display text stays.
void AddKey(KeyTables& tables, uint32_t code, const std::wstring& name, const wchar_t* display) {
    tables.names.emplace(WString(name), code);
    if (display)
        tables.displays.emplace(code, WString(display));
}

// Runs inside call_once, so it must use Tables() directly: GetKeyNameTable() would enter the same
// once_flag again and hang.
void FillTables() {
    KeyTables& tables = Tables();
    for (const KeyRow& row : kKeyRows)
        AddKey(tables, row.code, row.name, row.display);
    for (const KeyRun& run : kKeyRuns) {
        for (uint32_t code = run.first; code <= run.last; ++code) {
            // For 0x72 in the F run the number is 1 + (0x72 - 0x70) = 3, giving "VKEY_F3" and
            // "F3".
            const std::wstring running = run.firstNumber < 0
                                             ? std::wstring(1, static_cast<wchar_t>(code))
                                             : std::to_wstring(run.firstNumber + int32_t(code - run.first));
            const std::wstring display = run.displayPrefix + running;
            AddKey(tables, code, run.namePrefix + running, display.c_str());
        }
    }
    // Needs the complete name map, so it comes last. The map is walked in name order and emplace
    // keeps the first hit: 0x15 becomes "VKEY_HANGEUL", ahead of HANGUL and KANA, although its
    // display text is "Kana".
    for (const auto& [name, code] : tables.names)
        tables.machineNames.emplace(code, name);
}

// Only ASCII letters change: every key name and modifier word is ASCII, and
// the result must not depend on the user's locale.
std::wstring UpperAscii(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return upper;
}

// The C library's decimal reading as a 32-bit long reads it: blanks, a sign,
// digits up to the first other character; out-of-range values saturate.
int32_t ReadDecimal(std::wstring_view text) {
    size_t at = 0;
    // The range from tab to carriage return covers tab, line feed, vertical tab, form feed and
    // carriage return.
    while (at < text.size() && (text[at] == L' ' || (text[at] >= L'\t' && text[at] <= L'\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-'))
        negative = text[at++] == L'-';
    int64_t value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        // Once the value exceeds 2^31 further digits are skipped, so the 64-bit number cannot
        // overflow however long the text is. The limit is INT32_MAX + 1 so that "-2147483648" is
        // still read exactly.
        if (value <= int64_t(INT32_MAX) + 1)
            value = value * 10 + (text[at] - L'0');
    }
    // The sign is applied before clamping because the negative range reaches one further.
    // "99999999999" ends as INT32_MAX; text without digits gives 0.
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The last UTF-16 unit of a wide character: the low half of a pair for one
// above U+FFFF.
uint32_t LastUtf16Unit(wchar_t c) {
    // Where wchar_t has 16 bits the unit is returned as it is. Where it has 32, U+1F600 becomes
    // 0xDC00 + (0xF600 & 0x3FF) = 0xDE00.
    const uint32_t point = static_cast<uint32_t>(c);
    if (point > 0xFFFF && point <= 0x10FFFF)
        return 0xDC00 + ((point - 0x10000) & 0x3FF);
    return point & KeyCode::kCharacterMask;
}

// The order is fixed whatever order the keys were pressed in, and each word brings its own "+".
// The fifth modifier has no word and leaves no trace in the text.
std::wstring ModifierWords(uint32_t code) {
    std::wstring words;
    if (code & KeyCode::kControl)
        words += L"Ctrl+";
    if (code & KeyCode::kAlt)
        words += L"Alt+";
    if (code & KeyCode::kShift)
        words += L"Shift+";
    if (code & KeyCode::kCommand)
        words += L"Cmd+";
    return words;
}

// kNoKey is the top bit, the sign bit if the word is read as a signed number. Both formatters then
// write the modifier words alone, so the default KeyCode gives an empty text.
bool IsNegative(uint32_t code) {
    return (code & KeyCode::kNoKey) != 0;
}

} // namespace

// Threads arriving during the first call wait until the tables are full; later calls return at
// once.
void BuildKeyTables() {
    std::call_once(g_tablesBuilt, FillTables);
}

const KeyNameTable& GetKeyNameTable() {
    BuildKeyTables();
    return Tables().names;
}

const KeyDisplayNameTable& GetKeyDisplayNameTable() {
    BuildKeyTables();
    return Tables().displays;
}

// The two masks order their bits differently, so each flag is mapped by itself: Control and Alt,
// 0x41, become 0x05000000. Left and right flags add nothing here; they go through
// SideMaskFromModifiers.
uint32_t KeyCode::CodeBitsFromModifiers(uint32_t modifiers) {
    uint32_t bits = 0;
    if (modifiers & kModControl)
        bits |= kControl;
    if (modifiers & kModShift)
        bits |= kShift;
    if (modifiers & kModAlt)
        bits |= kAlt;
    if (modifiers & kModCommand)
        bits |= kCommand;
    if (modifiers & kModFifth)
        bits |= kFifthModifier;
    return bits;
}

uint32_t KeyCode::SideMaskFromModifiers(uint32_t modifiers) {
    struct Side {
        uint32_t main;
        uint32_t side;
        uint32_t bit;
    };
    static constexpr Side kSides[] = {
        {kModShift, kModLeftShift, kSideLeftShift},
        {kModShift, kModRightShift, kSideRightShift},
        {kModControl, kModLeftControl, kSideLeftControl},
        {kModControl, kModRightControl, kSideRightControl},
        {kModAlt, kModLeftAlt, kSideLeftAlt},
        {kModAlt, kModRightAlt, kSideRightAlt},
        {kModCommand, kModLeftCommand, kSideLeftCommand},
        {kModCommand, kModRightCommand, kSideRightCommand},
    };
    uint32_t sides = 0;
    for (const Side& s : kSides) {
        // With 0x1C, that is Shift, left Shift and right Control, the result is 0x01: the right
        // Control flag is dropped because main Control is missing.
        if ((modifiers & s.main) && (modifiers & s.side))
            sides |= s.bit;
    }
    return sides;
}

KeyCode KeyCode::FromKeyMessage(uint32_t virtualKey, bool pressed, uint8_t repeat, uint32_t modifiers) {
    KeyCode key;
    // The 0xFF mask keeps a larger number from spilling into the modifier bits, which start right
    // above the virtual key. Pressing C (0x43) with Control gives 0x21430000. Assigning the whole
    // word also clears the default kNoKey bit.
    key.code = ((virtualKey & 0xFF) << kVirtualKeyShift) | (pressed ? kPressed : 0) |
               CodeBitsFromModifiers(modifiers);
    key.sides = SideMaskFromModifiers(modifiers);
    key.repeat = repeat;
    return key;
}

KeyCode KeyCode::FromCharacter(uint32_t character, uint32_t modifiers) {
    KeyCode key;
    // The pressed bit stays clear and the virtual key is 0, which is how the formatters tell a
    // character from a key.
    key.code = (character & kCharacterMask) | CodeBitsFromModifiers(modifiers);
    key.sides = SideMaskFromModifiers(modifiers);
    return key;
}

KeyCode KeyCode::FromVirtualKey(uint32_t virtualKey, uint32_t modifiers) {
    return FromKeyMessage(virtualKey, true, 0, modifiers);
}

KeyCode KeyCode::FromString(const WString& text) {
    KeyCode key;
    // Returned as it stands for empty text and for an unclosed "[": pressed, with key and
    // character 0. It differs from Empty(), since kNoKey is clear and IsEmpty() is false.
    key.code = kPressed;
    key.sides = 0;
    key.repeat = 0;
    const std::wstring_view original = text.View();
    if (original.empty())
        return key;

    // Modifier words count wherever they appear, separators or not.
    const std::wstring upper = UpperAscii(original);
    const bool alt = upper.find(L"ALT") != std::wstring::npos;
    uint32_t modifiers = alt ? kModAlt : 0;

    // A key name takes precedence over the bracket and character forms. The modifier searches
    // cover the name as well, so "VKEY_LSHIFT" also sets the Shift bit.
    const size_t name = upper.find(L"VKEY_");
    if (name != std::wstring::npos) {
        if (upper.find(L"CTRL") != std::wstring::npos)
            modifiers |= kModControl;
        if (upper.find(L"SHIFT") != std::wstring::npos)
            modifiers |= kModShift;
        if (upper.find(L"COMMAND") != std::wstring::npos)
            modifiers |= kModCommand;
        const KeyNameTable& names = GetKeyNameTable();
        // The name runs to the end of the text, so modifiers must stand before it: "Shift+VKEY_C"
        // finds 0x43, while "VKEY_C+Shift" finds no entry and yields key 0.
        const auto found = names.find(WString(std::wstring_view(upper).substr(name)));
        return FromVirtualKey(found == names.end() ? 0 : found->second, modifiers);
    }

    // Characters carry only Alt: Control and Shift change what is typed.
    const size_t open = upper.find(L'[');
    if (open != std::wstring::npos) {
        if (upper.find(L']') == std::wstring::npos)
            return key;
        // Reading stops at the first non-digit, normally the "]". "[65]" gives 65; the mask then
        // keeps the low 16 bits, so "[65537]" gives 1.
        const int32_t number = ReadDecimal(std::wstring_view(upper).substr(open + 1));
        return FromCharacter(static_cast<uint32_t>(number) & kCharacterMask, modifiers);
    }
    // Taken from the original text, not the upper-cased copy, so "q" stays 113 instead of becoming
    // 81. Just the last character counts: "Alt+q" is q with Alt.
    return FromCharacter(LastUtf16Unit(original.back()), modifiers);
}

WString KeyCode::ToDisplayString(const KeyCode& key) {
    std::wstring text = ModifierWords(key.code);
    const uint32_t virtualKey = key.GetVirtualKey();
    if (virtualKey != 0) {
        if (!IsNegative(key.code)) {
            const KeyDisplayNameTable& displays = GetKeyDisplayNameTable();
            const auto found = displays.find(virtualKey);
            if (found != displays.end())
                text += found->second.View();
        }
    } else if (!IsNegative(key.code)) {
        const uint32_t c = key.GetCharacter();
        // Codes 1 to 26 are the control characters typed with Ctrl and a letter; adding 64
        // recovers the letter, so 3 shows as "Ctrl+C". Apart from these, printable ASCII from 33
        // to 126 is shown, and other codes, space among them, add no text.
        if (c >= 1 && c <= 26) {
            text += L"Ctrl+";
            text += static_cast<wchar_t>(c + 64);
        } else if (c >= 33 && c <= 126) {
            text += static_cast<wchar_t>(c);
        }
    }
    return WString(text);
}

WString KeyCode::ToString(const KeyCode& key) {
    std::wstring text = ModifierWords(key.code);
    if (!IsNegative(key.code)) {
        const uint32_t virtualKey = key.GetVirtualKey();
        if (virtualKey != 0) {
            // machineNames has no getter that builds it on demand, so the tables are built here
            // before the reference is taken.
            BuildKeyTables();
            const auto& machineNames = Tables().machineNames;
            const auto found = machineNames.find(virtualKey);
            if (found != machineNames.end())
                text += found->second.View();
        } else {
            // Written for each character code, including 0 as "[0]", so unprintable units keep
            // their number in the text.
            text += L"[" + std::to_wstring(key.GetCharacter()) + L"]";
        }
    }
    return WString(text);
}

} // namespace TQ
