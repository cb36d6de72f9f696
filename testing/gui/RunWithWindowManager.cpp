// Runs a command (a GUI test executable and its arguments) on a screen of its
// own with the window manager openbox running there, as a user's desktop has
// one: a VirtualScreen of the size tools/test gives the shared display, its
// name in the command's DISPLAY. Answers the command's exit code; 77 (a
// skipped test to CTest) when openbox is not installed outside CI, where a
// missing window manager fails the run as a missing display does.
#include "testing/CIRun.h"
#include "testing/ChildProcess.h"
#include "testing/gui/VirtualScreen.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSkipped = 77;
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 1024;

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [argument...]\n", argv[0]);
        return 2;
    }
    if (TQTest::VirtualScreen::WindowManagerPath().empty() && !TQTest::IsCI()) {
        std::fprintf(stderr, "openbox is not installed: skipped\n");
        return kSkipped;
    }
    TQTest::VirtualScreen screen;
    std::string reason;
    if (!screen.Start(kScreenWidth, kScreenHeight, reason) || !screen.StartWindowManager(reason)) {
        std::fprintf(stderr, "no screen with a window manager: %s\n", reason.c_str());
        return 1;
    }
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    // GDK would take a Wayland display over the X one.
    ::unsetenv("WAYLAND_DISPLAY");
    TQ::Testing::ChildProcess command;
    if (!command.Start(argv[1], arguments, {{"DISPLAY", screen.Name()}})) {
        std::fprintf(stderr, "could not start %s\n", argv[1]);
        return 1;
    }
    // CTest's time-out ends the whole process tree: this waits as long as the command runs.
    for (;;)
        if (const auto ended = command.Wait(60000))
            return *ended;
}
