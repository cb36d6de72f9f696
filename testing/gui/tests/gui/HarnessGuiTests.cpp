// The display support itself on a real X display (Xvfb in CI): an error
// trap on a connection of the test's own takes that connection's errors
// only, and a window manager that does not restack a window fails the
// picture that needed it, saying so.
#include "testing/gui/GuiTest.h"
#include "testing/gui/VirtualScreen.h"
#include "testing/gui/XErrorTrap.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

class HarnessGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
};

// Errors that reached the handler in place before the trap.
int g_passedOn = 0;
int CountPassedOn(Display*, XErrorEvent*) {
    ++g_passedOn;
    return 0;
}

// Asks connection to map a window that is gone (a BadWindow error) and
// waits for the answer.
void MapGoneWindow(Display* connection, Window gone) {
    XMapWindow(connection, gone);
    XSync(connection, False);
}

TEST_F(HarnessGuiTest, ATrapOnTheTestsConnectionTakesItsErrorsAndPassesOthersOn) {
    const char* name = gdk_display_get_name(gdk_display_get_default());
    Display* own = XOpenDisplay(name);
    Display* other = XOpenDisplay(name);
    ASSERT_TRUE(own && other);
    const Window gone = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(own, gone);
    XSync(own, False);

    g_passedOn = 0;
    const XErrorHandler before = XSetErrorHandler(&CountPassedOn);
    int32_t trapped = 0;
    {
        const TQTest::XErrorTrap trap(own);
        MapGoneWindow(own, gone);
        MapGoneWindow(other, gone);
        trapped = trap.Count();
    }
    MapGoneWindow(own, gone);
    XSetErrorHandler(before);
    XCloseDisplay(other);
    XCloseDisplay(own);
    EXPECT_EQ(trapped, 1) << "the trap counts its own connection's error only";
    EXPECT_EQ(g_passedOn, 2) << "the other connection's error, and the one after the trap, reach the handler "
                                "that was in place";
}

TEST_F(HarnessGuiTest, AWindowManagerThatDoesNotRestackFailsThePictureSayingSo) {
    TQTest::VirtualScreen screen;
    std::string reason;
    ASSERT_TRUE(screen.Start(400, 300, reason)) << reason;
    Display* display = gdk_x11_display_get_xdisplay(static_cast<GdkDisplay*>(screen.Display()));
    const Window root = DefaultRootWindow(display);
    // A window manager in name only: it owns the screen's selection and
    // never stacks anything.
    const Window manager = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, XInternAtom(display, "WM_S0", False), manager, CurrentTime);
    const Window covered = XCreateSimpleWindow(display, root, 10, 10, 100, 100, 0, 0, 0);
    const Window over = XCreateSimpleWindow(display, root, 50, 50, 100, 100, 0, 0, 0);
    XMapWindow(display, covered);
    XMapWindow(display, over);
    XSync(display, False);

    EXPECT_NONFATAL_FAILURE(TQTest::RaiseWindowWhile(covered, screen.Display()).reset(),
                            "the window manager did not stack window");
    XDestroyWindow(display, over);
    XDestroyWindow(display, covered);
    XDestroyWindow(display, manager);
    XSync(display, False);
}

} // namespace
