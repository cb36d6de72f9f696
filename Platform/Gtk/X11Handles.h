// The X11 handles behind GDK objects, for code that must not see Xlib's
// macros (they take names such as FocusIn and KeyPress). User-interface thread.
#pragma once

typedef struct _GdkWindow GdkWindow;
typedef struct _GdkDisplay GdkDisplay;
typedef struct _GtkWidget GtkWidget;

namespace Platform {

// The X window of a GDK window, made native first; 0 when it has none.
unsigned long X11WindowOf(GdkWindow* window);
// The Xlib Display of a GDK display.
void* X11DisplayOf(GdkDisplay* display);
// The keys down now, one bit per X key code (bit k % 8 of byte k / 8); false,
// with keys untouched, on a display that is not X11.
bool X11QueryKeys(GdkDisplay* display, unsigned char (&keys)[32]);
// Gives the X window of a realised top-level GDK window the class hint
// (instance name, class name) tools find it by; false on a display that is
// not X11.
bool X11SetWindowClass(GdkWindow* window, const char* instanceName, const char* className);
// A new window embedded into the foreign X window socketId (an XEmbed
// socket): a GtkPlug, floating as gtk_window_new's windows are.
GtkWidget* X11NewPlug(unsigned long socketId);
// Whether the server's keyboard focus is on the X window of a GDK window or
// inside it (asked now, a round trip); false on a display that is not X11.
bool X11HasInputFocus(GdkWindow* window);
// Moves the pointer to (x, y) on the default screen's root window and sends
// the request; false on a display that is not X11.
bool X11WarpPointer(GdkDisplay* display, int x, int y);

} // namespace Platform
