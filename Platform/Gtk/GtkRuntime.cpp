#include "Platform/Gtk/GtkRuntime.h"

#include "Platform/Console.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <memory>
#include <mutex>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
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

// How long ReleaseFonts waits for Pango's threads to let the font map go.
// They match and sort the fonts of one text each, which takes milliseconds:
// a map still held after this is held by something that never lets it go.
constexpr auto kFontMapPatience = std::chrono::seconds(10);

// Told when a font map has been finalized, on the thread that let it go
// last: by then its fonts are given back to Cairo and every thread that held
// it is done with fontconfig. Shared with the map's data, which may outlive
// a wait that gave up.
class FontMapFinalized {
public:
    static void Attach(PangoFontMap* fontMap, const std::shared_ptr<FontMapFinalized>& finalized) {
        // The map's data is freed last of all it holds, after its fonts.
        g_object_set_qdata_full(G_OBJECT(fontMap), g_quark_from_static_string("tq-font-map-finalized"),
                                new std::shared_ptr<FontMapFinalized>(finalized), &FontMapFinalized::OnFreed);
    }
    bool WaitFor(std::chrono::milliseconds patience) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, patience, [&] { return m_finalized; });
    }

private:
    static void OnFreed(gpointer data) {
        auto* finalized = static_cast<std::shared_ptr<FontMapFinalized>*>(data);
        {
            std::lock_guard<std::mutex> hold((*finalized)->m_lock);
            (*finalized)->m_finalized = true;
        }
        (*finalized)->m_changed.notify_all();
        delete finalized;
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_finalized = false;
};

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

bool GtkRuntime::ReleaseFonts() {
    if (!g_started)
        return true;
    PangoFontMap* fontMap = pango_cairo_font_map_get_default();
    // The first font map reads fontconfig's configuration on a thread of
    // Pango's; asking for the configuration waits until that thread is done.
    if (PANGO_IS_FC_FONT_MAP(fontMap))
        (void)pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(fontMap));
    // Pango matches and sorts the fonts of each new text on two threads,
    // each holding the map until it is done with fontconfig; the text does
    // not wait for the sort. Whichever lets the map go last frees its fonts
    // (Cairo's), so Cairo's and fontconfig's data may be freed only after.
    const auto finalized = std::make_shared<FontMapFinalized>();
    FontMapFinalized::Attach(fontMap, finalized);
    pango_cairo_font_map_set_default(nullptr);
    if (finalized->WaitFor(kFontMapPatience))
        return true;
    Console::ReportLine("GTK's fonts are still in use at exit: Cairo's and fontconfig's data are kept");
    return false;
}

} // namespace Platform
