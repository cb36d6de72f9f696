/*
 * Turns GDK windows and displays into their Xlib handles and makes the X calls that build on them.
 * Helpers that take a window go through X11WindowOf, whose 0 means no X window; those that take a
 * display check its backend before the cast. On another backend they therefore answer null, 0 or
 * false without reaching Xlib.
 */
#include "Platform/Gtk/X11Handles.h"

#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtkx.h>
#include <string>

namespace Platform {

unsigned long X11WindowOf(GdkWindow* window) {
    if (!window || !GDK_IS_X11_WINDOW(window) || !gdk_window_ensure_native(window))
        return 0;
    return gdk_x11_window_get_xid(window);
}

void* X11DisplayOf(GdkDisplay* display) {
    return display && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

bool X11QueryKeys(GdkDisplay* display, unsigned char (&keys)[32]) {
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return false;
    XQueryKeymap(gdk_x11_display_get_xdisplay(display), reinterpret_cast<char*>(keys));
    return true;
}

bool X11SetWindowClass(GdkWindow* window, const char* instanceName, const char* className) {
    const unsigned long xid = X11WindowOf(window);
    if (xid == 0)
        return false;
    // Xlib takes the texts as writable, though it only reads them.
    std::string instance(instanceName);
    std::string klass(className);
    XClassHint hint{instance.data(), klass.data()};
    XSetClassHint(gdk_x11_display_get_xdisplay(gdk_window_get_display(window)), xid, &hint);
    return true;
}

GtkWidget* X11NewPlug(unsigned long socketId) {
    return gtk_plug_new(static_cast<Window>(socketId));
}

bool X11HasInputFocus(GdkWindow* window) {
    const unsigned long xid = X11WindowOf(window);
    if (xid == 0)
        return false;
    GdkDisplay* display = gdk_window_get_display(window);
    Display* xDisplay = gdk_x11_display_get_xdisplay(display);
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(xDisplay, &focus, &revertTo);
    // The focus may rest on a window inside this one, and one of another
    // program's may go while it is asked about.
    gdk_x11_display_error_trap_push(display);
    bool inside = false;
    // Climbs from the focus window through its parents until it meets xid or a child of the root.
    // None and PointerRoot are not windows that can be queried, and the depth limit bounds the
    // round trips.
    for (int depth = 0; !inside && focus != None && focus != PointerRoot && depth < 64; ++depth) {
        inside = focus == xid;
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(xDisplay, focus, &root, &parent, &children, &count))
            break;
        // Only the parent is wanted, but Xlib allocates the child list and the caller must free
        // it.
        if (children)
            XFree(children);
        focus = parent == root ? None : parent;
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    return inside;
}

bool X11WarpPointer(GdkDisplay* display, int x, int y) {
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return false;
    Display* xDisplay = gdk_x11_display_get_xdisplay(display);
    XWarpPointer(xDisplay, None, DefaultRootWindow(xDisplay), 0, 0, 0, 0, x, y);
    // Xlib buffers requests, so without the flush the pointer could stay put until something else
    // sends the buffer.
    XFlush(xDisplay);
    return true;
}

} // namespace Platform
