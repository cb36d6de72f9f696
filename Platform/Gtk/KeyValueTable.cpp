#include "Platform/Gtk/KeyValueTable.h"

#include "Platform/Gtk/HostMessage.h"

#include <gdk/gdkkeysyms.h>
#include <unordered_map>

namespace Platform {

namespace {

struct KeyValueRow {
    uint32_t keyValue;
    uint32_t virtualKey;
    uint32_t side;
};

// Keys named by their value. Windows reports both Shift keys as VK_SHIFT (and
// likewise Control and Alt), telling the side apart only through the key
// state; the side is kept here for that.
constexpr KeyValueRow kKeyValueRows[] = {
    {GDK_KEY_BackSpace, 0x08, 0},
    {GDK_KEY_Tab, 0x09, 0},
    {GDK_KEY_ISO_Left_Tab, 0x09, 0},
    {GDK_KEY_Clear, 0x0C, 0},
    {GDK_KEY_Return, 0x0D, 0},
    {GDK_KEY_Shift_L, 0x10, HostModifiers::kLeftShift},
    {GDK_KEY_Shift_R, 0x10, HostModifiers::kRightShift},
    {GDK_KEY_Control_L, 0x11, HostModifiers::kLeftControl},
    {GDK_KEY_Control_R, 0x11, HostModifiers::kRightControl},
    {GDK_KEY_Alt_L, 0x12, HostModifiers::kLeftAlt},
    {GDK_KEY_Alt_R, 0x12, HostModifiers::kRightAlt},
    {GDK_KEY_Meta_L, 0x12, HostModifiers::kLeftAlt},
    {GDK_KEY_Meta_R, 0x12, HostModifiers::kRightAlt},
    {GDK_KEY_ISO_Level3_Shift, 0x12, HostModifiers::kRightAlt}, // AltGr
    {GDK_KEY_Pause, 0x13, 0},
    {GDK_KEY_Caps_Lock, 0x14, 0},
    {GDK_KEY_Escape, 0x1B, 0},
    {GDK_KEY_space, 0x20, 0},
    {GDK_KEY_Page_Up, 0x21, 0},
    {GDK_KEY_Page_Down, 0x22, 0},
    {GDK_KEY_End, 0x23, 0},
    {GDK_KEY_Home, 0x24, 0},
    {GDK_KEY_Left, 0x25, 0},
    {GDK_KEY_Up, 0x26, 0},
    {GDK_KEY_Right, 0x27, 0},
    {GDK_KEY_Down, 0x28, 0},
    {GDK_KEY_Select, 0x29, 0},
    {GDK_KEY_Print, 0x2C, 0},
    {GDK_KEY_Execute, 0x2B, 0},
    {GDK_KEY_Insert, 0x2D, 0},
    {GDK_KEY_Delete, 0x2E, 0},
    {GDK_KEY_Help, 0x2F, 0},
    {GDK_KEY_Super_L, 0x5B, HostModifiers::kLeftCommand},
    {GDK_KEY_Super_R, 0x5C, HostModifiers::kRightCommand},
    {GDK_KEY_Menu, 0x5D, 0},
    // The keypad: digits, operators and Enter stay distinct from the main
    // keys; with Num Lock off its keys are the navigation keys, as on Windows.
    {GDK_KEY_KP_0, 0x60, 0},
    {GDK_KEY_KP_1, 0x61, 0},
    {GDK_KEY_KP_2, 0x62, 0},
    {GDK_KEY_KP_3, 0x63, 0},
    {GDK_KEY_KP_4, 0x64, 0},
    {GDK_KEY_KP_5, 0x65, 0},
    {GDK_KEY_KP_6, 0x66, 0},
    {GDK_KEY_KP_7, 0x67, 0},
    {GDK_KEY_KP_8, 0x68, 0},
    {GDK_KEY_KP_9, 0x69, 0},
    {GDK_KEY_KP_Multiply, 0x6A, 0},
    {GDK_KEY_KP_Add, 0x6B, 0},
    {GDK_KEY_KP_Separator, 0x6C, 0},
    {GDK_KEY_KP_Subtract, 0x6D, 0},
    {GDK_KEY_KP_Decimal, 0x6E, 0},
    {GDK_KEY_KP_Divide, 0x6F, 0},
    {GDK_KEY_KP_Enter, 0x0D, 0},
    {GDK_KEY_KP_Home, 0x24, 0},
    {GDK_KEY_KP_End, 0x23, 0},
    {GDK_KEY_KP_Page_Up, 0x21, 0},
    {GDK_KEY_KP_Page_Down, 0x22, 0},
    {GDK_KEY_KP_Left, 0x25, 0},
    {GDK_KEY_KP_Up, 0x26, 0},
    {GDK_KEY_KP_Right, 0x27, 0},
    {GDK_KEY_KP_Down, 0x28, 0},
    {GDK_KEY_KP_Begin, 0x0C, 0},
    {GDK_KEY_KP_Insert, 0x2D, 0},
    {GDK_KEY_KP_Delete, 0x2E, 0},
    {GDK_KEY_Num_Lock, 0x90, 0},
    {GDK_KEY_Scroll_Lock, 0x91, 0},
};

// Keys named by their position on the US layout (X/evdev hardware codes):
// the digit row, the letters and the punctuation keys. A layout whose keys
// give other values (Shift+1, a Cyrillic letter, a German umlaut) still
// reports the key Windows would.
struct PositionRow {
    uint16_t hardwareKeyCode;
    uint32_t virtualKey;
};

constexpr PositionRow kPositionRows[] = {
    {10, '1'},  {11, '2'},  {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'},  {18, '9'},
    {19, '0'},  {20, 0xBD}, // - VK_OEM_MINUS
    {21, 0xBB},             // = VK_OEM_PLUS
    {24, 'Q'},  {25, 'W'},  {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'},  {32, 'O'},
    {33, 'P'},  {34, 0xDB}, // [ VK_OEM_4
    {35, 0xDD},             // ] VK_OEM_6
    {38, 'A'},  {39, 'S'},  {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'},  {46, 'L'},
    {47, 0xBA}, // ; VK_OEM_1
    {48, 0xDE}, // ' VK_OEM_7
    {49, 0xC0}, // ` VK_OEM_3
    {51, 0xDC}, // backslash VK_OEM_5
    {52, 'Z'},  {53, 'X'},  {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'}, {59, 0xBC}, // ,
                                                                                               // VK_OEM_COMMA
    {60, 0xBE}, // . VK_OEM_PERIOD
    {61, 0xBF}, // / VK_OEM_2
    {94, 0xE2}, // the extra key of ISO keyboards, VK_OEM_102
};

const std::unordered_map<uint32_t, VirtualKey>& ValueMap() {
    static const std::unordered_map<uint32_t, VirtualKey> map = [] {
        std::unordered_map<uint32_t, VirtualKey> m;
        for (const KeyValueRow& row : kKeyValueRows)
            m.emplace(row.keyValue, VirtualKey{row.virtualKey, row.side});
        for (uint32_t i = 0; i < 24; ++i) // F1 to F24
            m.emplace(GDK_KEY_F1 + i, VirtualKey{0x70 + i, 0});
        for (uint32_t i = 0; i < 10; ++i)
            m.emplace(GDK_KEY_0 + i, VirtualKey{'0' + i, 0});
        for (uint32_t i = 0; i < 26; ++i) {
            m.emplace(GDK_KEY_a + i, VirtualKey{'A' + i, 0});
            m.emplace(GDK_KEY_A + i, VirtualKey{'A' + i, 0});
        }
        return m;
    }();
    return map;
}

} // namespace

VirtualKey KeyValueTable::Lookup(uint32_t keyValue, uint16_t hardwareKeyCode) {
    const auto& values = ValueMap();
    if (auto it = values.find(keyValue); it != values.end())
        return it->second;
    for (const PositionRow& row : kPositionRows)
        if (row.hardwareKeyCode == hardwareKeyCode)
            return VirtualKey{row.virtualKey, 0};
    return VirtualKey{};
}

} // namespace Platform
