#include "Platform/Gtk/GtkRuntime.h"

#include <algorithm>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <vector>

namespace Platform {

namespace {

bool g_started = false;
bool g_quitting = false;
// The loops running now, innermost last.
std::vector<GMainLoop*> g_loops;

} // namespace

bool GtkRuntime::Start(std::string& reason) {
    if (g_started)
        return true;
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) {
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
    g_started = true;
    return true;
}

bool GtkRuntime::IsStarted() {
    return g_started;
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

} // namespace Platform
