// What the system says about the desktop and the input devices at this
// moment, as a Windows program asks it: the work area of the desktop and
// whether a key (by Windows virtual key, mouse buttons included) is down or
// its lock is on, and where the pointer is; and it moves the pointer.
// Stateless; user-interface thread, after GtkRuntime::Start (before it every
// query answers false).
#pragma once

#include <cstdint>

namespace Platform {

class SystemState {
public:
    // The work area (the desktop without panels and docks) of the primary
    // monitor, else the first, in screen coordinates.
    static bool GetWorkArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height);
    // The bounding box of every monitor (the whole desktop), in screen
    // coordinates.
    static bool GetDesktopBounds(int32_t& x, int32_t& y, int32_t& width, int32_t& height);
    // The scale factor of the same monitor (1 on an ordinary screen).
    static bool GetScaleFactor(int32_t& scale);
    // Whether the key of virtualKey is down now and whether its lock is on
    // (Caps Lock, Num Lock, Scroll Lock). The mouse buttons are virtual keys
    // 1 (left), 2 (right) and 4 (middle); the generic Shift, Control and Alt
    // keys are down when either side's is; the sided ones (0xA0 to 0xA5)
    // only for their own side.
    static bool GetKeyState(uint32_t virtualKey, bool& down, bool& toggled);
    // The pointer's position on the screen, wherever it is (also over other
    // programs' windows).
    static bool GetPointerPosition(int32_t& x, int32_t& y);
    // Moves the pointer to (x, y) on the screen (the X server's warp; on
    // XWayland the compositor may refuse it). False without an X display.
    static bool WarpPointer(int32_t x, int32_t y);
};

} // namespace Platform
