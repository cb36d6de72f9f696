#include "Platform/Gtk/GtkRuntime.h"

#include "Platform/Console.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {

bool g_started = false;
bool g_quitting = false;
// The loops running now, innermost last.
std::vector<GMainLoop*> g_loops;
// GDK's own handler, which ends the process.
XIOErrorHandler g_gdkIOErrorHandler = nullptr;

// Xlib calls this when the display's connection breaks (the X server went
// away); the process cannot go on. GDK's handler ends it without a word.
int OnDisplayLost(Display* display) {
    Console::ReportLine("the connection to the display was lost");
    if (g_gdkIOErrorHandler)
        return g_gdkIOErrorHandler(display);
    _exit(1);
}

// GDK's own OpenGL serves GTK's GL widgets only; this program draws its
// windows with Cairo, and its GL renderer makes its contexts through EGL.
// Left on, GDK loads the system's GLX driver while the display opens (with
// Mesa that is LLVM: about 10 MB resident and a fifth of the start). GDK
// reads GDK_GL once, in gtk_init, so it is set for that call only (unless the
// user set it) and the environment is as it was afterwards: programs started
// from here (a document viewer) keep their GL.
bool InitWithoutGdkGl() {
    const bool userSet = g_getenv("GDK_GL") != nullptr;
    if (!userSet)
        g_setenv("GDK_GL", "disable", TRUE);
    const bool started = gtk_init_check(nullptr, nullptr);
    if (!userSet)
        g_unsetenv("GDK_GL");
    return started;
}

} // namespace

bool GtkRuntime::Start(std::string& reason) {
    if (g_started)
        return true;
    // GDK keeps a copy of the string and never frees the one it replaces:
    // set once, however often a start fails.
    static const bool backendsSet = (gdk_set_allowed_backends("x11"), true);
    (void)backendsSet;
    if (!InitWithoutGdkGl()) {
        const char* display = g_getenv("DISPLAY");
        reason = std::string("no X display could be opened (DISPLAY=") + (display ? display : "") + ")";
        return false;
    }
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) {
        reason = "GDK did not start on X11";
        return false;
    }
    // Device pixels: the program picks its dense skin itself.
    gdk_x11_display_set_window_scale(display, 1);
    XIOErrorHandler previous = XSetIOErrorHandler(&OnDisplayLost);
    if (previous != &OnDisplayLost)
        g_gdkIOErrorHandler = previous;
    g_started = true;
    return true;
}

bool GtkRuntime::IsStarted() {
    return g_started;
}

void GtkRuntime::PrepareSettings() {
    if (g_started)
        (void)gtk_settings_get_default();
}

void GtkRuntime::RunNested(GMainLoop* loop) {
    if (g_quitting)
        return;
    g_loops.push_back(loop);
    g_main_loop_run(loop);
    g_loops.erase(std::find(g_loops.begin(), g_loops.end(), loop));
}

void GtkRuntime::Run() {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    RunNested(loop);
    g_main_loop_unref(loop);
}

void GtkRuntime::Quit() {
    g_quitting = true;
    for (GMainLoop* loop : g_loops)
        g_main_loop_quit(loop);
}

bool GtkRuntime::IsQuitting() {
    return g_quitting;
}

void GtkRuntime::ResetQuitForTests() {
    g_quitting = false;
}

void GtkRuntime::ReleaseFonts() {
    if (g_started)
        pango_cairo_font_map_set_default(nullptr);
}

} // namespace Platform
