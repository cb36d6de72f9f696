// A process whose X server goes away while its windows are open says so in
// one line and ends. The test starts an X server of its own (Xvfb) and a
// second run of this executable on it, then ends the server.
#include "Platform/Gtk/GtkRuntime.h"
#include "testing/CIRun.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 30000;

// Reads what fd gives until it ends or text holds until; false on timeout.
bool ReadUntil(int fd, std::string& text, const std::string& until, int timeoutMs) {
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000;
    while (until.empty() || text.find(until) == std::string::npos) {
        const gint64 left = (end - g_get_monotonic_time()) / 1000;
        if (left <= 0)
            return false;
        pollfd wait{fd, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[4096];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return until.empty();
        text.append(buffer, static_cast<size_t>(count));
    }
    return true;
}

// The exit status of pid, or -1 when it did not end in time (it is then killed).
int WaitForExit(GPid pid, int timeoutMs) {
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (g_get_monotonic_time() >= end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        g_usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The process that loses its display: GTK started on $DISPLAY, a window
// shown, "ready" on standard output, then the main loop until the end.
TEST(DisplayLost, DISABLED_ChildRunsUntilItsDisplayGoes) {
    std::string reason;
    ASSERT_TRUE(Platform::GtkRuntime::Start(reason)) << reason;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_show(window);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    gdk_display_sync(gdk_display_get_default());
    std::printf("ready\n");
    std::fflush(stdout);
    Platform::GtkRuntime::Run();
}

TEST(DisplayLost, TheProcessSaysSoInOneLineAndEnds) {
    gchar* server = g_find_program_in_path("Xvfb");
    if (server == nullptr) {
        if (TQTest::IsCI())
            FAIL() << "Xvfb is not installed";
        GTEST_SKIP() << "Xvfb is not installed";
    }
    // The server writes its display number on its standard output.
    gchar* serverArgs[] = {server,
                           const_cast<gchar*>("-displayfd"),
                           const_cast<gchar*>("1"),
                           const_cast<gchar*>("-nolisten"),
                           const_cast<gchar*>("tcp"),
                           const_cast<gchar*>("-screen"),
                           const_cast<gchar*>("0"),
                           const_cast<gchar*>("320x240x24"),
                           nullptr};
    GPid serverPid = 0;
    int serverOut = -1;
    GError* error = nullptr;
    const bool serverStarted =
        g_spawn_async_with_pipes(nullptr, serverArgs, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                 &serverPid, nullptr, &serverOut, nullptr, &error);
    g_free(server);
    ASSERT_TRUE(serverStarted) << (error ? error->message : "");
    std::string number;
    const bool numbered = ReadUntil(serverOut, number, "\n", kWaitMs);
    close(serverOut);
    if (!numbered) {
        kill(serverPid, SIGKILL);
        WaitForExit(serverPid, kWaitMs);
        FAIL() << "Xvfb gave no display number";
    }
    number.erase(number.find('\n'));

    gchar* self = g_file_read_link("/proc/self/exe", nullptr);
    ASSERT_NE(self, nullptr);
    gchar* childArgs[] = {self, const_cast<gchar*>("--gtest_filter=DisplayLost.DISABLED_*"),
                          const_cast<gchar*>("--gtest_also_run_disabled_tests"), nullptr};
    gchar** environment = g_environ_setenv(g_get_environ(), "DISPLAY", (":" + number).c_str(), TRUE);
    GPid childPid = 0;
    int childOut = -1;
    int childErr = -1;
    const bool childStarted =
        g_spawn_async_with_pipes(nullptr, childArgs, environment, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                 &childPid, nullptr, &childOut, &childErr, &error);
    g_strfreev(environment);
    g_free(self);
    std::string output;
    const bool ready = childStarted && ReadUntil(childOut, output, "ready\n", kWaitMs);

    // The server goes away while the child's window is open.
    kill(serverPid, SIGTERM);
    WaitForExit(serverPid, kWaitMs);
    ASSERT_TRUE(childStarted) << (error ? error->message : "");
    std::string errors;
    ReadUntil(childErr, errors, std::string(), kWaitMs);
    const int status = WaitForExit(childPid, kWaitMs);
    close(childOut);
    close(childErr);
    EXPECT_TRUE(ready) << output;
    EXPECT_EQ(status, 1) << errors;
    const std::string line = "the connection to the display was lost\n";
    const size_t at = errors.find(line);
    EXPECT_NE(at, std::string::npos) << errors;
    if (at != std::string::npos) {
        EXPECT_EQ(errors.find(line, at + 1), std::string::npos) << "said more than once: " << errors;
    }
}

} // namespace
