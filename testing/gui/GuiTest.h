// Support for tests that open real windows (run under Xvfb by tools/test):
// starts GTK on the X display or ends the test (skipped on a developer's
// machine without a display, failed in CI, where that is a broken set-up),
// runs the main loop until a condition holds, reads a window's pixels back
// from the X server and keeps them as a PNG artefact, and sends pointer and
// key input through the XTest extension as a user would. Test thread (the
// user-interface thread of the test program).
//
// The folder: GuiTestSupport (this display support, screens of a chosen size
// in VirtualScreen.h, and programs started as processes in
// ProgramUnderTest.h: a home, environment and screen of their own, their
// windows found by class or title, clicked, typed into and photographed)
// and ControlGuiTestSupport (ControlWindow.h: framework windows holding a
// control tree compared with its offscreen rendering, dialogs in real modal
// child windows).
#pragma once

#include "testing/CIRun.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace TQTest {

// True when GTK runs on an X display; else false with the reason.
bool OpenDisplay(std::string& reason);

// Runs the main loop until condition answers true or timeoutMs passes;
// answers condition's last answer. The timeout only keeps a broken test from
// hanging: no result depends on it.
bool PumpUntil(const std::function<bool()>& condition, int32_t timeoutMs = 10000);
// Runs the main loop until the program has handled everything that reached
// it: the X server has handled every request sent so far (a round trip),
// GDK holds back no event (it does while it draws a frame) and no source of
// the main loop is ready to run. A condition of the program's that needs
// more (its own timers, another process) is waited for with PumpUntil.
void PumpPending();
// Whether the main loop has nothing to run and no timer armed: until input
// comes (an event, a wake-up from another thread), nothing runs in it.
bool IsMainLoopAtRest();
// Runs step once from the main loop, also from a loop nested in it (a
// modal loop the test's thread is blocked in), at the next idle moment.
void RunFromMainLoop(std::function<void()> step);

// Pixels read back from a window, straight 0x00RRGGBB (no alpha).
struct Screenshot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Writes the pixels as <artefact folder>/<name>.png and answers the path
    // (empty on failure). The folder is $TQ_TEST_ARTIFACTS, else
    // test-artifacts in the working folder.
    std::string Keep(const std::string& name) const;
};

// The window's client area (a GtkWindow*, as the host window hands out its
// native handle) as the X server shows it; false when it cannot be read.
bool TakeScreenshot(void* nativeWindow, Screenshot& out);
// The number of pixels whose red, green or blue differs by more than
// tolerance between a and b (of one size; every pixel when the sizes differ).
int64_t CountDifferentPixels(const Screenshot& a, const Screenshot& b, int32_t tolerance);
// Whether the red, green and blue of two 0xRRGGBB colours differ by at most
// tolerance each.
bool IsCloseColor(uint32_t rgb, uint32_t expected, int32_t tolerance = 2);

// The functions below that take a display act on that X display (a
// GdkDisplay*, such as a VirtualScreen's) and, without one, on the test's own.

// XTest input, in screen coordinates; each call returns once the program
// has handled it (as PumpPending).
void MovePointer(int32_t screenX, int32_t screenY, void* display = nullptr);
// Presses (down) or releases a button (1 left, 2 middle, 3 right) where the pointer is.
void PressButton(uint32_t button, bool down, void* display = nullptr);
// Moves there, then presses and releases button (1 left, 2 middle, 3 right).
void Click(int32_t screenX, int32_t screenY, uint32_t button = 1, void* display = nullptr);
// Moves there, then clicks button twice in one go: the server takes the four
// events together, so a busy machine never stretches them past the
// double-click time, as separate round trips may.
void DoubleClick(int32_t screenX, int32_t screenY, uint32_t button = 1, void* display = nullptr);
// Presses the keys of keys in order and releases them in reverse, by X key
// symbol names joined with '+': "a", "ctrl+c", "shift+Tab", "Return".
void PressKeys(const std::string& keys, void* display = nullptr);
// Types text (printable ASCII) key by key, with the shift key where the
// character needs it, into the window that has the keyboard focus.
void TypeText(const std::string& text, void* display = nullptr);

// The name of the pointer's cursor as the X server shows it now (XFixes):
// the name its theme file gave it ("wait", "default", ...), empty for a
// cursor without one.
std::string ShownCursorName(void* display = nullptr);

// Windows of any process on the display, by their X11 ids: the windows
// below the root whose class hint's instance name is instanceName, and the
// instance name of one window (empty without a class hint).
std::vector<unsigned long> FindWindowsByClass(const std::string& instanceName, void* display = nullptr);
std::string WindowClassOf(unsigned long window, void* display = nullptr);
// Whether a window is on the screen (mapped, and its parents too).
bool IsWindowShown(unsigned long window, void* display = nullptr);
// Whether a press at a point of the screen would go to window (or to a
// window inside it) as the X server stacks the windows now: false while
// another window, a window manager's frame among them, covers the point.
bool IsWindowAtPoint(unsigned long window, int32_t screenX, int32_t screenY, void* display = nullptr);
// The geometry of a window's area in screen coordinates; false when it is gone.
bool GetWindowScreenRect(unsigned long window, int32_t& x, int32_t& y, int32_t& width, int32_t& height,
                         void* display = nullptr);
// The frame a window manager put around a top-level window, as it reports
// it (_NET_FRAME_EXTENTS): the extra width left, right, top and bottom; all
// 0 when the window has none (no window manager runs). False when the
// window is gone.
bool GetFrameExtents(unsigned long window, int32_t& left, int32_t& right, int32_t& top, int32_t& bottom,
                     void* display = nullptr);
// The area of the screen windows may cover: the work area a window manager
// reports (_NET_WORKAREA, its first desktop), else the whole screen.
void GetScreenWorkArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height, void* display = nullptr);
// The area of any process's window (by its X11 id) as the X server shows
// it; false when the window is gone or not on the screen.
// out's pixels are reused: a test that polls a picture keeps one Screenshot.
bool TakeScreenshotOfWindow(unsigned long window, Screenshot& out, void* display = nullptr);
// The same for the part of the window at x, y (the window's pixels) of
// width x height, cut to the window: for a probe of a few pixels.
bool TakeScreenshotOfWindowPart(unsigned long window, int32_t x, int32_t y, int32_t width, int32_t height,
                                Screenshot& out, void* display = nullptr);
// Gives a shown window the keyboard focus, as a window manager does when
// the user clicks it (Xvfb runs none).
void FocusWindow(unsigned long window, void* display = nullptr);
// Waits until the X server's clock has passed the time of the user's last
// input as this process saw it (a press or a key): a focus moved afterwards
// then moved later than that input, and the server refuses a request for
// the focus that carries the input's time (as a window manager may).
void WaitUntilAfterLastInput(void* display = nullptr);
// The window that holds the keyboard focus now (0 for none).
unsigned long FocusedWindow(void* display = nullptr);
// Asks a window to close as its close box does (WM_DELETE_WINDOW).
void RequestWindowClose(unsigned long window, void* display = nullptr);
// A window's title (its UTF-8 name, else its name); empty without one.
std::string WindowTitleOf(unsigned long window, void* display = nullptr);
// The shown top-level windows of any process titled title (inside their
// frames when a window manager runs).
std::vector<unsigned long> FindShownWindowsByTitle(const std::string& title, void* display = nullptr);
// Moves a top-level window on the screen, as a window manager does when the
// user drags it.
void MoveWindow(unsigned long window, int32_t x, int32_t y, void* display = nullptr);
// Asks for a top-level window's size, as a tiling window manager or a script
// (xdotool windowsize) does: a window manager running takes the request.
void ResizeWindow(unsigned long window, int32_t width, int32_t height, void* display = nullptr);
// Puts a top-level window (its frame when a window manager runs) above all
// others, as a click on its title bar would, until the answer goes; then it
// goes back to its place in the stacking order, so that what a later click
// lands on stays as it was. Only a shown window that overlaps it makes it
// move, and a window manager running is asked to move it (its frames are
// its own to stack). Without a compositing manager (Xvfb runs none)
// the screen holds only the visible parts of a window: this lets a test
// photograph a window that others cover. Null for no window.
[[nodiscard]] std::shared_ptr<void> RaiseWindowWhile(unsigned long window, void* display = nullptr);

} // namespace TQTest

// In a test body (or a fixture's SetUp): GTK runs on a display, or the test
// ends (failed in CI, skipped elsewhere).
#define TQ_DISPLAY_OR_SKIP()                                                                                 \
    do {                                                                                                     \
        std::string displayReason_;                                                                          \
        if (!TQTest::OpenDisplay(displayReason_)) {                                                          \
            if (TQTest::IsCI())                                                                              \
                FAIL() << "no display: " << displayReason_;                                                  \
            GTEST_SKIP() << "no display: " << displayReason_;                                                \
        }                                                                                                    \
    } while (false)
