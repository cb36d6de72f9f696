// One message of the host window, as the event translator makes it from the
// system's events: what a Windows window procedure would have received, in
// plain values (client coordinates, the framework's modifier and button bits,
// Windows virtual keys, UTF-16 character units). The host window turns each
// into calls on its root window. User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

enum class HostMessageKind {
    MouseButton, // action 0 down, 1 up, 2 double click; button 1 left, 2 middle, 4 right
    MouseMove,
    MouseWheel, // direction 0/1 vertical down/up, 2/3 horizontal left/right
    Key,
    Character,
    Size,
    Move,
    Close,
    FocusIn,
    FocusOut,
    CaptureLost,
    DisplayChanged, // the screen's monitors changed
    FrameChanged,   // the frame around the window changed (the window manager's extents)
    Paint,
    DragEnter,
    DragOver,
    DragLeave,
    Drop,
};

// Bits of the modifier word. Mouse and wheel messages carry only Control,
// Shift and Alt; key messages add the sides and the Windows (Super) key;
// character messages carry only Control and Shift.
struct HostModifiers {
    static constexpr uint32_t kControl = 0x1;
    static constexpr uint32_t kLeftControl = 0x2;
    static constexpr uint32_t kRightControl = 0x4;
    static constexpr uint32_t kShift = 0x8;
    static constexpr uint32_t kLeftShift = 0x10;
    static constexpr uint32_t kRightShift = 0x20;
    static constexpr uint32_t kAlt = 0x40;
    static constexpr uint32_t kLeftAlt = 0x80;
    static constexpr uint32_t kRightAlt = 0x100;
    static constexpr uint32_t kCommand = 0x200;
    static constexpr uint32_t kLeftCommand = 0x400;
    static constexpr uint32_t kRightCommand = 0x800;
};

struct HostMessage {
    // Size types.
    static constexpr int32_t kSizeRestored = 0;
    static constexpr int32_t kSizeMinimized = 1;
    static constexpr int32_t kSizeMaximized = 2;

    HostMessageKind kind = HostMessageKind::MouseMove;
    // Client coordinates: the pointer (mouse, wheel, drag), the window's
    // screen position (Move) or the area's origin (Paint).
    int32_t x = 0;
    int32_t y = 0;
    // Mouse messages: the pointer in screen coordinates, for asking which
    // window is under it.
    int32_t screenX = 0;
    int32_t screenY = 0;
    uint32_t modifiers = 0;
    int32_t action = 0;
    uint32_t button = 0;
    uint32_t buttons = 0; // mouse buttons down after the event
    int32_t direction = 0;
    int32_t wheelDelta = 0; // +-120 per wheel message
    uint32_t virtualKey = 0;
    bool pressed = false;
    uint8_t repeat = 0;     // 1 for an auto-repeated press and for every release
    uint32_t character = 0; // one UTF-16 unit
    int32_t width = 0;      // Size, Paint
    int32_t height = 0;
    int32_t sizeType = kSizeRestored;
    std::vector<std::string> files; // DragEnter
};

} // namespace Platform
