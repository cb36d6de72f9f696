/*
 * Answers one-off questions about monitors, keys and the pointer by asking GDK, or the X server
 * through the X11 helpers, afresh on each call; nothing is kept between calls. A query first
 * checks GtkRuntime::IsStarted, then the display, monitor or pointer it needs, and answers false
 * when one is missing. Work area and scale share one choice of monitor, while the desktop bounds
 * join them all. Key queries draw on three sources: the pointer's state mask for mouse buttons,
 * the keymap for locks, and the server's key bits, translated back to virtual keys, for what is
 * held down.
 */
#include "Platform/Gtk/SystemState.h"

#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/HostMessage.h"
#include "Platform/Gtk/KeyValueTable.h"
#include "Platform/Gtk/X11Handles.h"

#include <gtk/gtk.h>

namespace Platform {

namespace {

// The sided modifier keys of Windows and the generic key and side they are.
struct SidedKeyRow {
    uint32_t virtualKey;
    uint32_t genericKey;
    uint32_t side;
};
// KeyValueTable::Lookup reports a modifier as its generic key plus a side bit, so a sided query is
// rewritten in those terms: 0xA3 becomes kControl with kRightControl.
constexpr SidedKeyRow kSidedKeyRows[] = {
    {0xA0, KeyValueTable::kShift, HostModifiers::kLeftShift},
    {0xA1, KeyValueTable::kShift, HostModifiers::kRightShift},
    {0xA2, KeyValueTable::kControl, HostModifiers::kLeftControl},
    {0xA3, KeyValueTable::kControl, HostModifiers::kRightControl},
    {0xA4, KeyValueTable::kMenu, HostModifiers::kLeftAlt},
    {0xA5, KeyValueTable::kMenu, HostModifiers::kRightAlt},
};

// The mouse buttons as virtual keys and their GDK state bits.
struct ButtonKeyRow {
    uint32_t virtualKey;
    uint32_t mask;
};
// GDK counts the middle button as 2 and the right one as 3, the virtual keys the other way round,
// hence the crossed masks.
constexpr ButtonKeyRow kButtonKeyRows[] = {
    {0x01, GDK_BUTTON1_MASK},
    {0x02, GDK_BUTTON3_MASK},
    {0x04, GDK_BUTTON2_MASK},
};

// Reads the pointer against the root window, so the answer does not depend on a window of this
// program. The mask also holds modifier bits; the caller picks out its button. 0, which reads as
// no button down, without a pointer or root window.
uint32_t PointerMask(GdkDisplay* display) {
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
    if (!pointer || !root)
        return 0;
    GdkModifierType mask = GdkModifierType(0);
    gdk_window_get_device_position(root, pointer, nullptr, nullptr, &mask);
    return mask;
}

// Whether any key the keyboard maps to the virtual key (and side) is down:
// the keys held are read once, and only those are translated.
bool AnyKeyDown(GdkDisplay* display, uint32_t virtualKey, uint32_t side) {
    unsigned char held[32] = {};
    if (!X11QueryKeys(display, held))
        return false;
    GdkKeymap* keymap = gdk_keymap_get_for_display(display);
    // X key codes lie between 8 and 255, so the first byte of held names no key.
    const gint minCode = 8;
    const gint maxCode = 255;
    for (gint code = minCode; code <= maxCode; ++code) {
        // Code 38, for example, is bit 6 of byte 4.
        if ((held[code / 8] >> (code % 8) & 1u) == 0)
            continue;
        guint keyValue = 0;
        // Translated as if no modifier were held and in the first group, so a Shift that is down
        // does not change the value another key gives. A code without a value is skipped.
        if (!gdk_keymap_translate_keyboard_state(keymap, static_cast<guint>(code), GdkModifierType(0), 0,
                                                 &keyValue, nullptr, nullptr, nullptr))
            continue;
        const VirtualKey key = KeyValueTable::Lookup(keyValue, static_cast<uint16_t>(code));
        // Side 0 accepts both sides, which is how the generic Shift matches Shift_L as well as
        // Shift_R.
        if (key.key == virtualKey && (side == 0 || key.side == side))
            return true;
    }
    return false;
}

// The primary monitor, else the first; null without a display or monitor.
GdkMonitor* PrimaryOrFirstMonitor() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return nullptr;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // A display need not name a primary monitor, so the first one stands in.
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    return monitor;
}

} // namespace

bool SystemState::GetWorkArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    GdkMonitor* monitor = GtkRuntime::IsStarted() ? PrimaryOrFirstMonitor() : nullptr;
    if (!monitor)
        return false;
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    x = area.x;
    y = area.y;
    width = area.width;
    height = area.height;
    return true;
}

bool SystemState::GetDesktopBounds(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    GdkDisplay* display = GtkRuntime::IsStarted() ? gdk_display_get_default() : nullptr;
    const int count = display ? gdk_display_get_n_monitors(display) : 0;
    if (count <= 0)
        return false;
    // The first monitor's area replaces this empty rectangle instead of being joined to it, since
    // a union would pull the point (0, 0) into the box. Two monitors 1920 wide at x = 0 and x =
    // 1920 give x = 0, width 3840.
    GdkRectangle bounds{};
    for (int i = 0; i < count; ++i) {
        GdkRectangle area{};
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
        if (i == 0)
            bounds = area;
        else
            gdk_rectangle_union(&bounds, &area, &bounds);
    }
    x = bounds.x;
    y = bounds.y;
    width = bounds.width;
    height = bounds.height;
    return true;
}

bool SystemState::GetScaleFactor(int32_t& scale) {
    GdkMonitor* monitor = GtkRuntime::IsStarted() ? PrimaryOrFirstMonitor() : nullptr;
    if (!monitor)
        return false;
    scale = gdk_monitor_get_scale_factor(monitor);
    return true;
}

bool SystemState::GetKeyState(uint32_t virtualKey, bool& down, bool& toggled) {
    // Cleared before the first check, so both are defined even when the answer is false.
    down = false;
    toggled = false;
    if (!GtkRuntime::IsStarted())
        return false;
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return false;
    for (const ButtonKeyRow& row : kButtonKeyRows)
        if (row.virtualKey == virtualKey) {
            down = (PointerMask(display) & row.mask) != 0;
            return true;
        }
    GdkKeymap* keymap = gdk_keymap_get_for_display(display);
    // A lock can be on while its key is up, so this sets only toggled and the key itself is still
    // looked up below.
    switch (virtualKey) {
    case 0x14: // Caps Lock
        toggled = gdk_keymap_get_caps_lock_state(keymap);
        break;
    case 0x90: // Num Lock
        toggled = gdk_keymap_get_num_lock_state(keymap);
        break;
    case 0x91: // Scroll Lock
        toggled = gdk_keymap_get_scroll_lock_state(keymap);
        break;
    default:
        break;
    }
    uint32_t key = virtualKey;
    uint32_t side = 0;
    for (const SidedKeyRow& row : kSidedKeyRows)
        if (row.virtualKey == virtualKey) {
            key = row.genericKey;
            side = row.side;
        }
    down = AnyKeyDown(display, key, side);
    return true;
}

bool SystemState::GetPointerPosition(int32_t& x, int32_t& y) {
    if (!GtkRuntime::IsStarted())
        return false;
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer)
        return false;
    gint screenX = 0;
    gint screenY = 0;
    gdk_device_get_position(pointer, nullptr, &screenX, &screenY);
    x = screenX;
    y = screenY;
    return true;
}

bool SystemState::WarpPointer(int32_t x, int32_t y) {
    if (!GtkRuntime::IsStarted())
        return false;
    // A null display is caught by X11WarpPointer.
    return X11WarpPointer(gdk_display_get_default(), x, y);
}

} // namespace Platform
