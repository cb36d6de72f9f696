#include "Platform/Gtk/X11Handles.h"

#include <gdk/gdkx.h>

namespace Platform {

unsigned long X11WindowOf(GdkWindow* window) {
    if (!window || !GDK_IS_X11_WINDOW(window) || !gdk_window_ensure_native(window))
        return 0;
    return gdk_x11_window_get_xid(window);
}

void* X11DisplayOf(GdkDisplay* display) {
    return display && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

bool X11KeyCodeDown(GdkDisplay* display, unsigned keyCode) {
    if (!display || !GDK_IS_X11_DISPLAY(display) || keyCode > 255)
        return false;
    char keys[32] = {};
    XQueryKeymap(gdk_x11_display_get_xdisplay(display), keys);
    return (static_cast<unsigned char>(keys[keyCode / 8]) >> (keyCode % 8) & 1u) != 0;
}

} // namespace Platform
