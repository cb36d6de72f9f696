/*
 * Checks the translation of a GDK key value plus a hardware key code into a Windows virtual key
 * and a left/right modifier bit. Each table row feeds both inputs to one lookup and compares both
 * results, with the row's name printed on a mismatch. The rows pin down when the layout's symbol
 * decides and when the physical position does.
 */
#include "Platform/Gtk/HostMessage.h"
#include "Platform/Gtk/KeyValueTable.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace {

using Platform::HostModifiers;
using Platform::KeyValueTable;

struct KeyCase {
    const char* name;
    uint32_t keyValue;
    // Matters where the symbol alone does not settle the key. GDK_KEY_y at code 52, the US Z
    // position, still gives 'Y', but GDK_KEY_exclam at code 10 gives '1' and GDK_KEY_Cyrillic_ef
    // at code 38 gives 'A'.
    uint16_t hardwareKeyCode;
    // 0 when neither input is known, as for GDK_KEY_VoidSymbol with code 250.
    uint32_t virtualKey;
    // Tells apart modifiers that share a virtual key: both Shift keys give 0x10, so only this bit
    // separates them. It is 0 for keys that are not modifiers.
    uint32_t side;
};

// Hardware codes are the X/evdev codes of a US keyboard.
const KeyCase kCases[] = {
    {"lower letter", GDK_KEY_a, 38, 'A', 0},
    {"upper letter", GDK_KEY_Z, 52, 'Z', 0},
    {"letter by the layout, not the position", GDK_KEY_y, 52, 'Y', 0},
    {"digit", GDK_KEY_7, 16, '7', 0},
    {"shifted digit goes by position", GDK_KEY_exclam, 10, '1', 0},
    {"F4", GDK_KEY_F4, 70, 0x73, 0},
    {"F24", GDK_KEY_F24, 0, 0x87, 0},
    {"keypad digit stays distinct", GDK_KEY_KP_5, 84, 0x65, 0},
    {"keypad add", GDK_KEY_KP_Add, 86, 0x6B, 0},
    {"keypad decimal", GDK_KEY_KP_Decimal, 91, 0x6E, 0},
    {"keypad Enter is Return", GDK_KEY_KP_Enter, 104, 0x0D, 0},
    {"keypad without Num Lock navigates", GDK_KEY_KP_Home, 79, 0x24, 0},
    {"page down", GDK_KEY_Page_Down, 117, 0x22, 0},
    {"delete", GDK_KEY_Delete, 119, 0x2E, 0},
    {"insert", GDK_KEY_Insert, 118, 0x2D, 0},
    {"backspace", GDK_KEY_BackSpace, 22, 0x08, 0},
    {"shift tab", GDK_KEY_ISO_Left_Tab, 23, 0x09, 0},
    {"escape", GDK_KEY_Escape, 9, 0x1B, 0},
    {"space", GDK_KEY_space, 65, 0x20, 0},
    {"minus by position", GDK_KEY_minus, 20, 0xBD, 0},
    {"semicolon by position", GDK_KEY_semicolon, 47, 0xBA, 0},
    {"colon is the same key", GDK_KEY_colon, 47, 0xBA, 0},
    {"German umlaut on the semicolon key", GDK_KEY_odiaeresis, 47, 0xBA, 0},
    {"Cyrillic letter on the A key", GDK_KEY_Cyrillic_ef, 38, 'A', 0},
    {"slash", GDK_KEY_slash, 61, 0xBF, 0},
    {"grave", GDK_KEY_grave, 49, 0xC0, 0},
    {"ISO extra key", GDK_KEY_less, 94, 0xE2, 0},
    {"left shift", GDK_KEY_Shift_L, 50, 0x10, HostModifiers::kLeftShift},
    {"right shift", GDK_KEY_Shift_R, 62, 0x10, HostModifiers::kRightShift},
    {"left control", GDK_KEY_Control_L, 37, 0x11, HostModifiers::kLeftControl},
    {"right control", GDK_KEY_Control_R, 105, 0x11, HostModifiers::kRightControl},
    {"left alt", GDK_KEY_Alt_L, 64, 0x12, HostModifiers::kLeftAlt},
    {"right alt", GDK_KEY_Alt_R, 108, 0x12, HostModifiers::kRightAlt},
    {"left super", GDK_KEY_Super_L, 133, 0x5B, HostModifiers::kLeftCommand},
    {"right super", GDK_KEY_Super_R, 134, 0x5C, HostModifiers::kRightCommand},
    {"unknown key", GDK_KEY_VoidSymbol, 250, 0, 0},
};

TEST(KeyValueTable, MapsKeysAsWindowsNamesThem) {
    for (const KeyCase& c : kCases) {
        const Platform::VirtualKey key = KeyValueTable::Lookup(c.keyValue, c.hardwareKeyCode);
        EXPECT_EQ(key.key, c.virtualKey) << c.name;
        EXPECT_EQ(key.side, c.side) << c.name;
    }
}

} // namespace
