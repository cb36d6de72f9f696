// One input or window event as the GTK glue reads it from a GdkEvent: plain
// values, so the event translator can be driven without a display. Positions
// are in window (client) pixels, the state mask and key value are GDK's own,
// the hardware key code is the X/evdev key code. Made and consumed on the
// user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

enum class InputKind {
    ButtonPress, // clickCount 1; GDK's 2BUTTON_PRESS and 3BUTTON_PRESS come as 2 and 3
    ButtonRelease,
    Motion,
    Scroll, // scrollDeltaX/Y in notches, GDK's signs (down and right positive)
    KeyPress,
    KeyRelease,
    Text,        // one code point committed by the input method
    Configure,   // x, y: window position on the screen; width, height: client size
    WindowState, // windowState: the kWindow* bits below
    Delete,      // the close box
    FocusIn,
    FocusOut,
    GrabBroken,     // the pointer grab went to another window
    DisplayChanged, // monitors were added, removed or resized
    FrameChanged,   // the window manager's frame around the window changed
    Expose,         // x, y, width, height: the area to paint
    DragEnter,      // files: the dropped paths (UTF-8)
    DragMotion,
    DragLeave,
    Drop,
};

struct InputRecord {
    static constexpr uint32_t kWindowMaximized = 1;
    static constexpr uint32_t kWindowMinimized = 2;

    InputKind kind = InputKind::Motion;
    double x = 0;
    double y = 0;
    double rootX = 0;
    double rootY = 0;
    uint32_t button = 0; // 1 left, 2 middle, 3 right
    int32_t clickCount = 1;
    uint32_t state = 0; // GdkModifierType, as the event carries it (before the event)
    uint32_t keyValue = 0;
    uint16_t hardwareKeyCode = 0;
    double scrollDeltaX = 0;
    double scrollDeltaY = 0;
    uint32_t time = 0; // milliseconds, wraps
    uint32_t character = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t windowState = 0;
    std::vector<std::string> files;
};

} // namespace Platform
