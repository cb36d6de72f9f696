// GTK started on a real X display (Xvfb in CI) without GDK's own OpenGL:
// the system's GL driver stays unloaded, and the environment programs
// started from here inherit is the one the process was given.
#include "Platform/Gtk/GtkRuntime.h"
#include "testing/gui/GuiTest.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <optional>
#include <string>

namespace {

// GDK_GL as the process was started with it, read before any test starts GTK.
std::optional<std::string> GdkGlOf() {
    const char* value = std::getenv("GDK_GL");
    return value ? std::optional<std::string>(value) : std::nullopt;
}
const std::optional<std::string> kGdkGlAtStart = GdkGlOf();

TEST(GtkRuntimeGuiTest, StartingLeavesTheEnvironmentAsItWas) {
    TQ_DISPLAY_OR_SKIP();
    EXPECT_EQ(GdkGlOf(), kGdkGlAtStart);
}

TEST(GtkRuntimeGuiTest, GdkMakesNoGlContextAndNoGlDriverIsLoaded) {
    TQ_DISPLAY_OR_SKIP();
    if (kGdkGlAtStart)
        GTEST_SKIP() << "GDK_GL is set for this run: " << *kGdkGlAtStart;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(window);
    GError* error = nullptr;
    GdkGLContext* context = gdk_window_create_gl_context(gtk_widget_get_window(window), &error);
    EXPECT_EQ(context, nullptr);
    EXPECT_TRUE(error && g_error_matches(error, GDK_GL_ERROR, GDK_GL_ERROR_NOT_AVAILABLE))
        << (error ? error->message : "no error");
    if (context)
        g_object_unref(context);
    if (error)
        g_error_free(error);
    gtk_widget_destroy(window);

    // Mesa's GLX driver (and the LLVM it brings) is not in the process.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        EXPECT_EQ(line.find("libGLX_mesa"), std::string::npos) << line;
        EXPECT_EQ(line.find("_dri.so"), std::string::npos) << line;
    }
}

} // namespace
