// An X server of the test's own (Xvfb) with one screen of a chosen size, for
// a program that needs a screen other than the test's display, opened by GDK
// beside the test's display: the functions of GuiTest.h that take a display
// act on it through Display(). Test thread, GTK running.
#pragma once

#include "testing/ChildProcess.h"

#include <cstdint>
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
    // The display's name for DISPLAY (":N"); empty before Start.
    const std::string& Name() const { return m_name; }
    // GDK's connection to it (a GdkDisplay*); null before Start.
    void* Display() const { return m_display; }

private:
    TQ::Testing::ChildProcess m_server;
    std::string m_name;
    void* m_display = nullptr;
};

} // namespace TQTest
