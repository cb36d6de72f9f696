// Starts GTK once for the process: GDK on its X11 back end (on a Wayland
// desktop that is XWayland: the EGL window surface, pointer positions outside
// our windows and moving the pointer need X11), windows in device pixels
// (scale 1), without GDK's own OpenGL (it would load the system's GL driver,
// which nothing here uses). When the display's connection breaks, the
// process ends (status 1) after one line, "the connection to the display was
// lost", on standard error and in the debug output. Also the way out of the main loop: Quit ends
// every running loop, the modal ones included. User-interface thread (the
// thread that started GTK).
#pragma once

#include <string>

struct _GMainLoop;

namespace Platform {

class GtkRuntime {
public:
    // True when GTK runs (started now or before); else false with the reason
    // (no X display can be opened). Starting again after a failure tries again.
    static bool Start(std::string& reason);
    static bool IsStarted();
    // Makes GTK's settings of the default screen now, when GTK runs: with
    // them GTK reads its theme, which the first window (or the first read of
    // the desktop's font) would otherwise read. Start-up does it while other
    // work runs on another thread.
    static void PrepareSettings();

    // Runs the application's main loop until Quit. Answers at once when Quit
    // was already called.
    static void Run();
    // Runs loop (on the default context) until it is quit, or at once when
    // Quit was called: the modal loops run through here so Quit reaches them.
    static void RunNested(_GMainLoop* loop);
    // Ends the main loop and every modal loop running inside it; each modal
    // loop then answers -1.
    static void Quit();
    static bool IsQuitting();
    // Tests: forgets an earlier Quit.
    static void ResetQuitForTests();
    // Lets GTK's font map go, with the fonts its widgets' texts left in
    // Cairo's caches (a later text makes a new one): before Cairo's and
    // fontconfig's process-wide data are freed at exit. Returns once the map
    // is gone, after Pango's own threads that still held it are done with
    // Cairo and fontconfig: true, also when GTK never ran. False (and a line
    // on standard error) when the map is still held after ten seconds: then
    // that data must not be freed.
    static bool ReleaseFonts();
};

} // namespace Platform
