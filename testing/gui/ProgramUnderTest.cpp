/*
 * Prepares a home folder, an environment and, if asked, a screen for a program, starts it there,
 * and sends it input and looks at its windows through the display it runs on. Start comes first,
 * since it makes the screen that the other calls reach through Display(). Window searches repeat
 * under PumpUntil until they match or time runs out. Sync and SyncPaint use a second, plain Xlib
 * connection instead, which opens at first use, stays until destruction, and is used only after
 * GDK's own connection has been synchronised.
 */
#include "testing/gui/ProgramUnderTest.h"

#include "testing/gui/XErrorTrap.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <filesystem>
#include <gdk/gdkx.h>
#include <glib.h>
#include <poll.h>

namespace TQTest {

namespace {

// Lies in the program's home: Start directs standard error there and StandardError reads it back.
constexpr const char* kStandardErrorFile = "stderr.txt";

// A colour the program never paints, for the test's window that covers a
// corner of the program's (0xRRGGBB, as a 24-bit screen's pixel).
constexpr unsigned long kCoverColour = 0xFF00FF;
// One side length for the cover and for the part read back, so that no pixel outside the cover is
// judged.
constexpr int kCoverSize = 4;

// Whether event is GDK's answer to the ping numbered token.
bool IsPingAnswer(const XEvent& event, Atom protocols, Atom ping, long token) {
    return event.type == ClientMessage && event.xclient.message_type == protocols &&
           static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[3] == token;
}

} // namespace

ProgramUnderTest::ProgramUnderTest() : m_home("tq-program") {}

ProgramUnderTest::~ProgramUnderTest() {
    // The program goes before its screen, which would take it down with an X error.
    m_process.Terminate(10000);
    // Closed while its server still runs: Xlib ends the whole process when it finds a connection's
    // server gone.
    if (m_connection)
        XCloseDisplay(static_cast<::Display*>(m_connection));
    m_screen.reset();
}

bool ProgramUnderTest::Start(const Options& options, std::string& reason) {
    if (m_process.IsRunning()) {
        reason = "already started";
        return false;
    }
    if (m_home.Path().empty()) {
        reason = "no temporary home";
        return false;
    }
    TQ::Testing::ChildProcess::Environment environment{
        {"HOME", m_home.Path()},
        {"XDG_CONFIG_HOME", m_home / "config"},
        {"XDG_DATA_HOME", m_home / "data"},
        {"XDG_CACHE_HOME", m_home / "cache"},
        {"XDG_RUNTIME_DIR", m_home / "runtime"},
        {"NO_AT_BRIDGE", "1"},
        // GTK's settings (the file chooser keeps its own) stay in the
        // process: no D-Bus session or dconf database behind a test.
        {"GSETTINGS_BACKEND", "memory"},
    };
    std::error_code ignored;
    // GTK's carets (a chooser's entry, a box's) do not blink: a picture of
    // its windows settles once the program has painted what it handled.
    const std::string gtkSettings = m_home / "config/gtk-3.0";
    std::filesystem::create_directories(gtkSettings, ignored);
    TQ::Testing::WriteText(gtkSettings + "/settings.ini", "[Settings]\ngtk-cursor-blink = false\n");
    std::filesystem::create_directories(m_home / "runtime", ignored);
    // The runtime folder is for its owner alone (mode 0700), as the XDG rules ask.
    std::filesystem::permissions(m_home / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
    // A screen kept from an earlier start wins over the size in options. With no such screen and a
    // size of 0 x 0, no DISPLAY is added here and Display() stays null.
    if (m_screen)
        environment.emplace_back("DISPLAY", m_screen->Name());
    else if (options.screenWidth > 0 && options.screenHeight > 0) {
        m_screen = std::make_unique<VirtualScreen>();
        if (!m_screen->Start(options.screenWidth, options.screenHeight, reason) ||
            (options.windowManager && !m_screen->StartWindowManager(reason))) {
            // A screen without the window manager asked for is not kept, or the next Start would
            // take it for a finished one.
            m_screen.reset();
            return false;
        }
        environment.emplace_back("DISPLAY", m_screen->Name());
    }
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    if (!m_process.Start(options.path, options.arguments, environment, m_home / kStandardErrorFile)) {
        reason = "could not start " + options.path;
        return false;
    }
    return true;
}

std::vector<unsigned long> ProgramUnderTest::ShownWindows(const std::string& instanceName) const {
    std::vector<unsigned long> shown;
    for (const unsigned long window : FindWindowsByClass(instanceName, Display()))
        if (IsWindowShown(window, Display()))
            shown.push_back(window);
    return shown;
}

unsigned long ProgramUnderTest::WaitForWindow(const std::string& instanceName, int timeoutMs,
                                              const std::vector<unsigned long>& besides) const {
    unsigned long found = 0;
    // Looks afresh each time, so a window that appears during the wait is found. With besides {A}
    // and A and B shown, the answer is B; with A alone shown the wait goes on, and found stays 0
    // if time runs out.
    PumpUntil(
        [&] {
            for (const unsigned long window : ShownWindows(instanceName))
                if (std::find(besides.begin(), besides.end(), window) == besides.end()) {
                    found = window;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

std::optional<ProgramUnderTest::Rect> ProgramUnderTest::WindowRect(unsigned long window) const {
    Rect rect;
    if (!GetWindowScreenRect(window, rect.x, rect.y, rect.width, rect.height, Display()))
        return std::nullopt;
    return rect;
}

void ProgramUnderTest::Click(unsigned long window, int32_t x, int32_t y, uint32_t button) const {
    // The place is read at each click, since the window may have moved. A window at 100, 50
    // clicked at 10, 5 gets the press at 110, 55 of the screen; one that is gone gets none.
    const std::optional<Rect> rect = WindowRect(window);
    if (!rect)
        return;
    FocusWindow(window, Display());
    TQTest::Click(rect->x + x, rect->y + y, button, Display());
}

void ProgramUnderTest::ClickAsIs(unsigned long window, int32_t x, int32_t y, uint32_t button) const {
    const std::optional<Rect> rect = WindowRect(window);
    if (rect)
        TQTest::Click(rect->x + x, rect->y + y, button, Display());
}

void ProgramUnderTest::DoubleClickAsIs(unsigned long window, int32_t x, int32_t y) const {
    const std::optional<Rect> rect = WindowRect(window);
    if (rect)
        TQTest::DoubleClick(rect->x + x, rect->y + y, 1, Display());
}

bool ProgramUnderTest::Screenshot(unsigned long window, TQTest::Screenshot& out) const {
    return TakeScreenshotOfWindow(window, out, Display());
}

bool ProgramUnderTest::Screenshot(unsigned long window, const Rect& area, TQTest::Screenshot& out) const {
    return TakeScreenshotOfWindowPart(window, area.x, area.y, area.width, area.height, out, Display());
}

// Nothing here ends the program by force: one that goes on running after the request gives an
// empty result at the time-out.
std::optional<int> ProgramUnderTest::Close(unsigned long window, int timeoutMs) {
    RequestWindowClose(window, Display());
    return m_process.Wait(timeoutMs);
}

void* ProgramUnderTest::Connection() const {
    GdkDisplay* display =
        m_screen ? static_cast<GdkDisplay*>(m_screen->Display()) : gdk_display_get_default();
    if (!display)
        return nullptr;
    // What the test sent through GDK's connection (keys, presses, moves)
    // has reached the program before what it sends next on its own.
    XSync(gdk_x11_display_get_xdisplay(display), False);
    // Opened by the name of GDK's display, so both connections reach the same server. A failed
    // attempt leaves null, and the next call tries again.
    if (!m_connection)
        m_connection = XOpenDisplay(gdk_display_get_name(display));
    return m_connection;
}

bool ProgramUnderTest::Sync(unsigned long window, int timeoutMs) const {
    // 0 is what WaitForWindow answers on time-out, so its result can be passed on as it is.
    auto* connection = static_cast<::Display*>(Connection());
    if (!connection || window == 0)
        return false;
    const Window root = DefaultRootWindow(connection);
    const Atom protocols = XInternAtom(connection, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(connection, "_NET_WM_PING", False);
    // A new number for each ping: when ping 4 timed out and its answer comes during ping 5, the 4
    // does not match and the wait goes on.
    const long token = ++m_lastPing;
    // The program's windows may go at any moment.
    const XErrorTrap errors(connection);
    // GDK sends the answer to the root window, for those who watch its
    // children (so also beside a window manager, which redirects them).
    XSelectInput(connection, root, SubstructureNotifyMask);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = static_cast<long>(window);
    event.xclient.data.l[3] = token;
    // With an empty event mask the server hands the message to the client that created the window.
    // The root window's events were selected before, so even a very quick answer is not missed.
    XSendEvent(connection, window, False, NoEventMask, &event);
    // Waits for the server to take the message, so a window already gone shows up in the error
    // count before the loop begins.
    XSync(connection, False);
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000;
    bool answered = false;
    while (!answered && errors.Count() == 0) {
        // Empties Xlib's queue before any sleep: events already read from the socket would not
        // wake poll.
        while (!answered && XPending(connection) > 0) {
            XEvent next{};
            XNextEvent(connection, &next);
            answered = IsPingAnswer(next, protocols, ping, token);
        }
        // Microseconds to whole milliseconds, so less than 1 ms left counts as none. The answer is
        // tested before the time, so one found at the last moment still counts.
        const gint64 left = (end - g_get_monotonic_time()) / 1000;
        if (answered || left <= 0)
            break;
        // Sleeps until the server sends something or the time is up. The result is not needed,
        // since the loop looks at the queue and the clock again.
        pollfd ready{ConnectionNumber(connection), POLLIN, 0};
        ::poll(&ready, 1, static_cast<int>(left));
    }
    // The other windows' news is no concern of the test's.
    XSelectInput(connection, root, NoEventMask);
    // Throws away the events still queued, after the selection has ended, so that the next Sync
    // does not begin with old ones.
    XSync(connection, True);
    return answered;
}

bool ProgramUnderTest::SyncPaint(unsigned long window, int timeoutMs) const {
    auto* connection = static_cast<::Display*>(Connection());
    if (!connection || window == 0)
        return false;
    // The program's windows may go at any moment.
    const XErrorTrap errors(connection);
    XWindowAttributes attributes{};
    // A window that is not viewable has nothing on the screen to cover or read back.
    if (!XGetWindowAttributes(connection, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    int x = 0;
    int y = 0;
    Window child = 0;
    const Window root = DefaultRootWindow(connection);
    // The cover is a child of the root window, so it needs the corner's place in root coordinates.
    XTranslateCoordinates(connection, window, root, 0, 0, &x, &y, &child);
    // Covered and uncovered: the program is sent an expose of the corner,
    // which shows the cover's colour until it paints there again.
    XSetWindowAttributes cover{};
    // Keeps a window manager from framing or moving the cover, which has to lie exactly on the
    // corner.
    cover.override_redirect = True;
    cover.background_pixel = kCoverColour;
    const Window covering =
        XCreateWindow(connection, root, x, y, kCoverSize, kCoverSize, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
    XMapRaised(connection, covering);
    XSync(connection, False);
    XDestroyWindow(connection, covering);
    XSync(connection, False);
    const auto showsCover = [&] {
        XImage* image = XGetImage(connection, window, 0, 0, kCoverSize, kCoverSize, AllPlanes, ZPixmap);
        // No image ends the loop below as a painted corner does; the error count at the end tells
        // the two apart when the window went.
        if (!image)
            return false;
        bool shows = false;
        // One pixel of the 16 in the cover's colour is enough, so a corner painted in part still
        // counts as waiting. The mask drops whatever lies above the 24 colour bits: 0xFFFF00FF
        // becomes 0xFF00FF.
        for (int row = 0; row < kCoverSize; ++row)
            for (int column = 0; column < kCoverSize; ++column)
                shows = shows || (XGetPixel(image, column, row) & 0xFFFFFF) == kCoverColour;
        XDestroyImage(image);
        return shows;
    };
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000;
    while (showsCover() && errors.Count() == 0) {
        if (g_get_monotonic_time() >= end)
            return false;
        // A short pause between looks, so that the wait does not keep the server busy with image
        // requests.
        g_usleep(2 * 1000);
    }
    // The loop also ends on an X error, which must not pass for a finished paint.
    return errors.Count() == 0;
}

void ProgramUnderTest::PressKeys(const std::string& keys) const {
    TQTest::PressKeys(keys, Display());
}

void ProgramUnderTest::TypeText(const std::string& text) const {
    TQTest::TypeText(text, Display());
}

unsigned long ProgramUnderTest::WaitForWindowTitled(const std::string& title, int timeoutMs) const {
    unsigned long found = 0;
    PumpUntil(
        [&] {
            const std::vector<unsigned long> windows = FindShownWindowsByTitle(title, Display());
            // The first of several matches is taken. An empty search sets 0 again, which is then
            // the answer on time-out.
            found = windows.empty() ? 0 : windows.front();
            return found != 0;
        },
        timeoutMs);
    return found;
}

std::optional<int> ProgramUnderTest::Wait(int timeoutMs) {
    return m_process.Wait(timeoutMs);
}

std::string ProgramUnderTest::StandardError() const {
    // Read from the file at each call, so it can be asked while the program runs and after it has
    // ended.
    return TQ::Testing::ReadText(m_home / kStandardErrorFile);
}

} // namespace TQTest
