// A program a test starts as a process of its own and drives as its user
// would: started with a temporary HOME and the environment the test gives, on
// the test's display or on a screen of its own size (VirtualScreen), its
// windows found by their X11 class, where they are on the screen, clicks at
// points of a window, screenshots of a window, round trips through its main
// loop, and at the end how it ended and what it wrote to its standard error.
// Test thread, GTK running.
#pragma once

#include "testing/ChildProcess.h"
#include "testing/TempFolder.h"
#include "testing/gui/GuiTest.h"
#include "testing/gui/VirtualScreen.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TQTest {

class ProgramUnderTest {
public:
    struct Options {
        std::string path;
        std::vector<std::string> arguments;
        // Set after HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and
        // XDG_RUNTIME_DIR (folders of the temporary home) and NO_AT_BRIDGE=1.
        TQ::Testing::ChildProcess::Environment environment;
        // A screen of this size of the program's own; 0 x 0: the test's display.
        int32_t screenWidth = 0;
        int32_t screenHeight = 0;
        // On its own screen: a window manager (openbox) runs there too.
        bool windowManager = false;
    };
    struct Rect {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    ProgramUnderTest();
    // Kills the program when it still runs, then stops its screen.
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // Starts the program; again once it ended, with the same home and
    // screen (the screen's size of the first start); false with the reason.
    bool Start(const Options& options, std::string& reason);

    // Waits up to timeoutMs for a shown window of the X11 class instance
    // name instanceName that is none of besides: its X11 id, 0 on time-out.
    unsigned long WaitForWindow(const std::string& instanceName, int timeoutMs = 60000,
                                const std::vector<unsigned long>& besides = {}) const;
    // The shown windows of that class now.
    std::vector<unsigned long> ShownWindows(const std::string& instanceName) const;
    // A window's area on the screen; nothing when it is gone.
    std::optional<Rect> WindowRect(unsigned long window) const;
    // Clicks (XTest) at x, y of a window's area with button (1 left, 2
    // middle, 3 right, 4 and 5 the wheel up and down), the window given the
    // keyboard focus first as a window manager would.
    void Click(unsigned long window, int32_t x, int32_t y, uint32_t button = 1) const;
    // The same click with nothing done first: the program activates its
    // window itself, or the window manager running does what it does.
    void ClickAsIs(unsigned long window, int32_t x, int32_t y, uint32_t button = 1) const;
    // A double click of the left button there, with nothing done first.
    void DoubleClickAsIs(unsigned long window, int32_t x, int32_t y) const;
    // A window's area as the screen shows it; false when it is not shown.
    // out's pixels are reused: a test that polls a picture keeps one.
    bool Screenshot(unsigned long window, TQTest::Screenshot& out) const;
    // The part of it at area (the window's pixels), for a probe.
    bool Screenshot(unsigned long window, const Rect& area, TQTest::Screenshot& out) const;

    // A round trip through the program's main loop: window (a top-level
    // window of the program's) is pinged as a window manager pings it
    // (_NET_WM_PING), and GDK answers from its event dispatch, which takes
    // the events that reached the program one by one in the order they came.
    // So once the answer is back the program has handled every key, press,
    // move and message sent to it before (what it then posts for later,
    // such as a paint, may still wait). False when no answer came within
    // timeoutMs: the window is gone, or the program hangs.
    bool Sync(unsigned long window, int timeoutMs = 20000) const;
    // Waits until the program has painted what it had to paint for what it
    // handled so far: a corner of window is covered by a window of the
    // test's and uncovered, and the program, which takes that expose after
    // everything sent before and paints all that waits in one go, paints the
    // corner again. False when it did not within timeoutMs (or the window
    // is gone).
    bool SyncPaint(unsigned long window, int timeoutMs = 20000) const;

    // Keys and text (GuiTest.h's PressKeys and TypeText) on the program's screen.
    void PressKeys(const std::string& keys) const;
    void TypeText(const std::string& text) const;
    // Waits up to timeoutMs for a shown window of any process on the
    // program's screen titled title: its X11 id, 0 on time-out.
    unsigned long WaitForWindowTitled(const std::string& title, int timeoutMs = 20000) const;

    // Asks window to close as its close box does, then waits for the
    // program to end: its exit code (128 + signal), nothing on time-out.
    std::optional<int> Close(unsigned long window, int timeoutMs = 60000);
    // Waits for the program to end, as Close does.
    std::optional<int> Wait(int timeoutMs);
    // Its process id; -1 when it does not run.
    int Pid() const { return m_process.IsRunning() ? m_process.Pid() : -1; }
    // What the program wrote to its standard error so far.
    std::string StandardError() const;
    // The program's temporary home folder.
    const std::string& Home() const { return m_home.Path(); }
    // The display it runs on for GuiTest.h's functions (null: the test's own).
    void* Display() const { return m_screen ? m_screen->Display() : nullptr; }

private:
    TQ::Testing::TempFolder m_home;
    std::unique_ptr<VirtualScreen> m_screen;
    TQ::Testing::ChildProcess m_process;
    // The test's own connection to the program's screen (an Xlib
    // Display*) for Sync and SyncPaint, made on the first; GDK's connection
    // is synchronised first.
    void* Connection() const;
    mutable void* m_connection = nullptr;
    mutable long m_lastPing = 0;
};

} // namespace TQTest
