#include "testing/gui/VirtualScreen.h"

#include <X11/Xlib.h>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gdk/gdkx.h>
#include <glib.h>
#include <poll.h>
#include <unistd.h>

namespace TQTest {

namespace {

constexpr int kStartTimeoutMs = 30000;

// Reads what the server writes to its display pipe (the display number and a
// line end) until the line ends, the pipe closes or the time is up.
std::string ReadDisplayNumber(int fd) {
    std::string text;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kStartTimeoutMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return {};
        char chunk[16];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        text.append(chunk, static_cast<size_t>(got));
        const size_t end = text.find('\n');
        if (end != std::string::npos)
            return text.substr(0, end);
    }
}

} // namespace

VirtualScreen::~VirtualScreen() {
    m_windowManager.Terminate(10000);
    // GDK would end the process when its server went away under it.
    if (m_display)
        gdk_display_close(static_cast<GdkDisplay*>(m_display));
    m_server.Terminate(10000);
}

std::string VirtualScreen::WindowManagerPath() {
    const std::string path = "/usr/bin/openbox";
    std::error_code error;
    return std::filesystem::exists(path, error) ? path : std::string();
}

bool VirtualScreen::StartWindowManager(std::string& reason) {
    if (!m_display) {
        reason = "no screen";
        return false;
    }
    const std::string path = WindowManagerPath();
    if (path.empty()) {
        reason = "openbox is not installed";
        return false;
    }
    // An empty folder for its configuration: its defaults, whatever the user has.
    m_windowManagerHome = std::make_unique<TQ::Testing::TempFolder>("tq-openbox");
    const std::string home = m_windowManagerHome->Path();
    if (!m_windowManager.Start(path, {"--sm-disable"},
                               {{"DISPLAY", m_name}, {"HOME", home}, {"XDG_CONFIG_HOME", home}},
                               "/dev/null")) {
        reason = "openbox could not be run";
        return false;
    }
    // It manages the screen once a window mapped now goes into its frame.
    // It owns the screen's manager selection long before: then it has yet
    // to redirect the root window's children to itself and to take in the
    // windows it finds, and a program's first window, mapped meanwhile,
    // stayed off the screen.
    ::Display* display = gdk_x11_display_get_xdisplay(static_cast<GdkDisplay*>(m_display));
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, probe, StructureNotifyMask);
    XMapWindow(display, probe);
    bool managed = false;
    for (int waited = 0; !managed && waited < kStartTimeoutMs; waited += 20) {
        XSync(display, False);
        for (XEvent event{}; XCheckTypedWindowEvent(display, probe, ReparentNotify, &event);)
            managed = true;
        if (managed || !m_windowManager.IsRunning())
            break;
        g_usleep(20 * 1000);
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    if (managed)
        return true;
    reason = "openbox did not take the screen";
    m_windowManager.Terminate(10000);
    return false;
}

bool VirtualScreen::Start(int32_t width, int32_t height, std::string& reason) {
    if (m_server.IsRunning()) {
        reason = "already started";
        return false;
    }
    int pipeEnds[2];
    // The write end is inherited by the server alone: no other process starts meanwhile.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0 || ::fcntl(pipeEnds[1], F_SETFD, 0) != 0) {
        reason = "no pipe";
        return false;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const bool started =
        m_server.Start("/usr/bin/Xvfb",
                       {"-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", size, "-nolisten", "tcp"},
                       {}, "/dev/null");
    ::close(pipeEnds[1]);
    const std::string number = started ? ReadDisplayNumber(pipeEnds[0]) : std::string();
    ::close(pipeEnds[0]);
    if (number.empty()) {
        reason = started ? "Xvfb did not start" : "Xvfb could not be run";
        m_server.Terminate(10000);
        return false;
    }
    m_name = ":" + number;
    m_display = gdk_display_open(m_name.c_str());
    if (!m_display) {
        reason = "no connection to " + m_name;
        m_server.Terminate(10000);
        return false;
    }
    return true;
}

} // namespace TQTest
