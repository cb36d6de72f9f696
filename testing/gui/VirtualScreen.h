// An X server of the test's own (Xvfb) with one screen of a chosen size, for
// a program that needs a screen other than the test's display, opened by GDK
// beside the test's display: the functions of GuiTest.h that take a display
// act on it through Display(); optionally with a window manager running on
// it, as a desktop has one. Test thread, GTK running.
#pragma once

#include "testing/ChildProcess.h"
#include "testing/TempFolder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace TQTest {

class VirtualScreen {
public:
    VirtualScreen() = default;
    // Lets GDK's connection go, then stops the server.
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    // Starts a server with one screen of width x height at 24 bits on a free
    // display number and connects to it; false with the reason.
    bool Start(int32_t width, int32_t height, std::string& reason);
    // Runs the window manager openbox on the screen (with no configuration
    // of the user's) and waits until it manages the screen; false with the
    // reason (also when openbox is not installed: see WindowManagerPath).
    bool StartWindowManager(std::string& reason);
    // Where the window manager is looked for; empty when it is not installed.
    static std::string WindowManagerPath();
    // The display's name for DISPLAY (":N"); empty before Start.
    const std::string& Name() const { return m_name; }
    // GDK's connection to it (a GdkDisplay*); null before Start.
    void* Display() const { return m_display; }

private:
    TQ::Testing::ChildProcess m_server;
    TQ::Testing::ChildProcess m_windowManager;
    std::unique_ptr<TQ::Testing::TempFolder> m_windowManagerHome;
    std::string m_name;
    void* m_display = nullptr;
};

} // namespace TQTest
