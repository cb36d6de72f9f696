// The value of every key event and shortcut: a virtual key or a typed UTF-16
// unit with the modifier keys held, as one 32-bit word, plus which side's
// modifier keys were down and an auto-repeat byte. Virtual keys keep the
// Windows numbering, so stored shortcut texts ("Ctrl+VKEY_C") read the same
// everywhere. A plain value; the key tables behind the parser and formatters
// are built once, by whichever thread first needs them.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <map>

namespace TQ {

struct KeyCode {
    // Bits of the code word.
    static constexpr uint32_t kCharacterMask = 0x0000FFFFu;
    static constexpr uint32_t kVirtualKeyMask = 0x00FF0000u;
    static constexpr int kVirtualKeyShift = 16;
    static constexpr uint32_t kControl = 1u << 24;
    static constexpr uint32_t kShift = 1u << 25;
    static constexpr uint32_t kAlt = 1u << 26;
    static constexpr uint32_t kCommand = 1u << 27;
    static constexpr uint32_t kFifthModifier = 1u << 28;
    static constexpr uint32_t kPressed = 1u << 29;
    static constexpr uint32_t kNoKey = 1u << 31;

    // The modifier mask of input events.
    static constexpr uint32_t kModControl = 0x1;
    static constexpr uint32_t kModLeftControl = 0x2;
    static constexpr uint32_t kModRightControl = 0x4;
    static constexpr uint32_t kModShift = 0x8;
    static constexpr uint32_t kModLeftShift = 0x10;
    static constexpr uint32_t kModRightShift = 0x20;
    static constexpr uint32_t kModAlt = 0x40;
    static constexpr uint32_t kModLeftAlt = 0x80;
    static constexpr uint32_t kModRightAlt = 0x100;
    static constexpr uint32_t kModCommand = 0x200;
    static constexpr uint32_t kModLeftCommand = 0x400;
    static constexpr uint32_t kModRightCommand = 0x800;
    static constexpr uint32_t kModFifth = 0x1000;

    // Bits of the side mask.
    static constexpr uint32_t kSideLeftShift = 0x01;
    static constexpr uint32_t kSideRightShift = 0x02;
    static constexpr uint32_t kSideLeftControl = 0x04;
    static constexpr uint32_t kSideRightControl = 0x08;
    static constexpr uint32_t kSideLeftAlt = 0x10;
    static constexpr uint32_t kSideRightAlt = 0x20;
    static constexpr uint32_t kSideLeftCommand = 0x40;
    static constexpr uint32_t kSideRightCommand = 0x80;

    // The default value is the empty key code: no key.
    uint32_t code = kNoKey;
    uint32_t sides = 0;
    uint8_t repeat = 0;

    static constexpr KeyCode Empty() { return KeyCode(); }

    // Reads a shortcut text such as "Ctrl+VKEY_C", "VKEY_DELETE", "[65]" or
    // "Q". Never fails; unknown key names give virtual key 0, pressed.
    static KeyCode FromString(const WString& text);
    // Text for users, for instance beside a menu item ("Ctrl+C", "Alt+F4").
    static WString ToDisplayString(const KeyCode& key);
    // The machine form with the name table's key names ("Ctrl+VKEY_C", "[65]").
    static WString ToString(const KeyCode& key);

    // virtualKey 0-255; repeat is 1 for an auto-repeated press and for releases.
    static KeyCode FromKeyMessage(uint32_t virtualKey, bool pressed, uint8_t repeat, uint32_t modifiers);
    // One UTF-16 unit; a character above U+FFFF arrives as its two halves.
    static KeyCode FromCharacter(uint32_t character, uint32_t modifiers);
    static KeyCode FromVirtualKey(uint32_t virtualKey, uint32_t modifiers);
    // The side bits of a modifier mask; a side flag without its main flag
    // counts for nothing.
    static uint32_t SideMaskFromModifiers(uint32_t modifiers);
    // The code-word modifier bits of a modifier mask.
    static uint32_t CodeBitsFromModifiers(uint32_t modifiers);

    bool IsEmpty() const { return (code & kNoKey) != 0; }
    uint32_t GetVirtualKey() const { return (code & kVirtualKeyMask) >> kVirtualKeyShift; }
    uint32_t GetCharacter() const { return code & kCharacterMask; }
    bool IsPressed() const { return (code & kPressed) != 0; }

    friend bool operator==(const KeyCode& a, const KeyCode& b) {
        return a.code == b.code && a.sides == b.sides && a.repeat == b.repeat;
    }
};

// Key name ("VKEY_RETURN") -> virtual key, ordered by code units: 149 names.
using KeyNameTable = std::map<WString, uint32_t>;
// Virtual key -> display text ("Return"): 143 keys.
using KeyDisplayNameTable = std::map<uint32_t, WString>;

// Fills both tables the first time it is called (from any thread); the tables
// live until the process ends.
void BuildKeyTables();
const KeyNameTable& GetKeyNameTable();
const KeyDisplayNameTable& GetKeyDisplayNameTable();

} // namespace TQ
