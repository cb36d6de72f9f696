#include "testing/gui/XErrorTrap.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace TQTest {

namespace {

// The traps on connections of the test's own, innermost first.
XErrorTrap* g_innermost = nullptr;

} // namespace

// Reaches the traps' private parts from Xlib's handler.
struct XErrorTrapHandler {
    static int Handle(Display* display, XErrorEvent* error) {
        XErrorTrap* outermost = nullptr;
        for (XErrorTrap* trap = g_innermost; trap != nullptr; trap = trap->m_outer) {
            if (trap->m_display == display && error->serial >= trap->m_firstRequest) {
                ++trap->m_count;
                return 0;
            }
            outermost = trap;
        }
        const auto previous =
            outermost != nullptr ? reinterpret_cast<XErrorHandler>(outermost->m_previous) : nullptr;
        return previous != nullptr ? previous(display, error) : 0;
    }
};

XErrorTrap::XErrorTrap(_XDisplay* display)
    : m_display(display), m_gdkDisplay(gdk_x11_lookup_xdisplay(display)) {
    if (m_gdkDisplay != nullptr) {
        gdk_x11_display_error_trap_push(m_gdkDisplay);
        return;
    }
    m_firstRequest = NextRequest(display);
    m_outer = g_innermost;
    g_innermost = this;
    m_previous = reinterpret_cast<void (*)()>(XSetErrorHandler(&XErrorTrapHandler::Handle));
}

XErrorTrap::~XErrorTrap() {
    if (m_gdkDisplay != nullptr) {
        gdk_x11_display_error_trap_pop_ignored(m_gdkDisplay);
        return;
    }
    // The errors of the requests made meanwhile come back while trapped.
    XSync(m_display, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
    g_innermost = m_outer;
}

} // namespace TQTest
