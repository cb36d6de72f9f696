// Traps the X errors of the test's own requests on one connection while it
// lives: a window of another process (or of the program under test) may go
// at any moment, and an error about it is expected. On a GDK display, GDK's
// own trap takes them (GDK would end the process on an untrapped error); on
// a connection of the test's own, the errors of the requests made on it
// while the trap lives are counted, and every other error (GDK's, another
// connection's) goes on to the handler in place before. Test thread.
#pragma once

#include <cstdint>

struct _XDisplay;
struct _GdkDisplay;

namespace TQTest {

class XErrorTrap {
    friend struct XErrorTrapHandler;

public:
    explicit XErrorTrap(_XDisplay* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // The errors trapped so far on a connection of the test's own (always 0
    // on a GDK display, whose trap drops them).
    int32_t Count() const { return m_count; }

private:
    _XDisplay* m_display;
    _GdkDisplay* m_gdkDisplay;
    unsigned long m_firstRequest = 0;
    int32_t m_count = 0;
    XErrorTrap* m_outer = nullptr;
    // The handler in place before (an XErrorHandler, whose argument type
    // cannot be named here).
    void (*m_previous)() = nullptr;
};

} // namespace TQTest
