// Maps a GDK key value and the key's hardware code to the Windows virtual key
// the framework's key codes use, and says which side's modifier key it is.
// Letters, digits, function, keypad, navigation, editing and modifier keys
// go by key value; punctuation (and any key the value table does not name)
// goes by its position on the US layout, read from the hardware code. The
// table is built once and then only read: any thread.
#pragma once

#include <cstdint>

namespace Platform {

struct VirtualKey {
    uint32_t key = 0;  // 0: no virtual key
    uint32_t side = 0; // for modifier keys: their HostModifiers side bit
};

class KeyValueTable {
public:
    static VirtualKey Lookup(uint32_t keyValue, uint16_t hardwareKeyCode);

    // Windows virtual keys this layer names.
    static constexpr uint32_t kBack = 0x08;
    static constexpr uint32_t kTab = 0x09;
    static constexpr uint32_t kReturn = 0x0D;
    static constexpr uint32_t kShift = 0x10;
    static constexpr uint32_t kControl = 0x11;
    static constexpr uint32_t kMenu = 0x12;
    static constexpr uint32_t kEscape = 0x1B;
    static constexpr uint32_t kLeftWindows = 0x5B;
    static constexpr uint32_t kRightWindows = 0x5C;
    static constexpr uint32_t kF1 = 0x70;
    static constexpr uint32_t kOem4 = 0xDB; // [ on the US layout
    static constexpr uint32_t kOem5 = 0xDC; // backslash
    static constexpr uint32_t kOem6 = 0xDD; // ]
};

} // namespace Platform
