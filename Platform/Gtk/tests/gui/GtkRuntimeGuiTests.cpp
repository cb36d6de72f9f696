// GTK started on a real X display (Xvfb in CI) without GDK's own OpenGL:
// the system's GL driver stays unloaded, and the environment programs
// started from here inherit is the one the process was given. Its fonts let
// go at exit only once every thread that still held them is done.
#include "Platform/Graphics/GraphicsShutdown.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "testing/gui/GuiTest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <mutex>
#include <optional>
#include <pango/pangocairo.h>
#include <string>
#include <thread>
#include <unistd.h>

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

// A thread that holds GTK's font map as Pango's font-matching threads do
// (each holds it until it is done with fontconfig, and may outlive the text
// that started it): told when its reference is the last one, it keeps it
// until ReleaseFonts has returned, or for its work's length while
// ReleaseFonts waits for it. Whoever lets the map go last frees its fonts.
class FontMapHolder {
public:
    explicit FontMapHolder(PangoFontMap* fontMap) : m_fontMap(G_OBJECT(fontMap)) {
        g_object_weak_ref(m_fontMap, &FontMapHolder::OnGone, this);
        g_object_add_toggle_ref(m_fontMap, &FontMapHolder::OnToggle, this);
        m_thread = std::thread([this] { Hold(); });
    }
    ~FontMapHolder() { Join(); }

    void ReleaseFontsReturned() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_returned = true;
        }
        m_changed.notify_all();
    }
    void Join() {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool IsGone() const { return m_gone; }
    bool WasLastHolder() const { return m_wasLast; }

private:
    void Hold() {
        // The work of a font-matching thread, longer than a return takes.
        constexpr auto kWork = std::chrono::milliseconds(300);
        constexpr auto kPatience = std::chrono::seconds(10);
        std::unique_lock<std::mutex> hold(m_lock);
        m_wasLast = m_changed.wait_for(hold, kPatience, [&] { return m_last; });
        m_changed.wait_for(hold, kWork, [&] { return m_returned; });
        hold.unlock();
        g_object_remove_toggle_ref(m_fontMap, &FontMapHolder::OnToggle, this);
    }
    static void OnToggle(gpointer data, GObject*, gboolean isLastRef) {
        auto* self = static_cast<FontMapHolder*>(data);
        {
            std::lock_guard<std::mutex> hold(self->m_lock);
            self->m_last = isLastRef;
        }
        self->m_changed.notify_all();
    }
    static void OnGone(gpointer data, GObject*) { static_cast<FontMapHolder*>(data)->m_gone = true; }

    GObject* m_fontMap;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_last = false;
    bool m_returned = false;
    bool m_wasLast = false;
    std::atomic<bool> m_gone{false};
    std::thread m_thread;
};

TEST(GtkFontReleaseGuiTest, ReleaseFontsReturnsOnlyOnceAThreadHoldingTheFontMapLetItGo) {
    TQ_DISPLAY_OR_SKIP();
    PangoFontMap* fontMap = pango_cairo_font_map_get_default();
    // A text's fonts in the map, as a window's texts leave them.
    PangoContext* context = pango_font_map_create_context(fontMap);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, "Released", -1);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    g_object_unref(context);
    ASSERT_GT(width, 0);

    FontMapHolder holder(fontMap);
    const bool released = Platform::GtkRuntime::ReleaseFonts();
    const bool goneAtReturn = holder.IsGone();
    holder.ReleaseFontsReturned();
    holder.Join();
    ASSERT_TRUE(holder.WasLastHolder()) << "something besides GTK and the thread still holds the font map";
    EXPECT_TRUE(released);
    EXPECT_TRUE(goneAtReturn) << "ReleaseFonts returned while a thread still held the font map and its fonts";
    EXPECT_TRUE(holder.IsGone());
}

// A program that ends right after its first texts, as one ending in its
// start-up box does: Pango's threads still match and sort their fonts while
// the program lets the fonts go and frees Cairo's and fontconfig's data.
// Freed under a thread that still held the fonts, that data ended the
// process in Cairo's assertion (status 134) in about every third run of a
// busy machine. Each run is a process of its own (the test re-run up to
// the statement), in which Pango starts its threads anew.
TEST(GtkFontReleaseGuiTest, AProgramThatEndsRightAfterItsFirstTextsEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TQ_DISPLAY_OR_SKIP();
    const auto showTextsAndEnd = [] {
        // Each font asked for starts a match and a sort of its own.
        static const char* const kFonts[] = {
            "Sans 9", "Sans Bold 11", "Serif 10", "Monospace 8", "DejaVu Sans Condensed 12", "Sans Italic 7"};
        PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        for (const char* font : kFonts) {
            PangoLayout* layout = pango_layout_new(context);
            PangoFontDescription* description = pango_font_description_from_string(font);
            pango_layout_set_font_description(layout, description);
            pango_layout_set_text(layout, "Exit", -1);
            int width = 0;
            int height = 0;
            pango_layout_get_pixel_size(layout, &width, &height);
            pango_font_description_free(description);
            g_object_unref(layout);
        }
        g_object_unref(context);
        if (Platform::GtkRuntime::ReleaseFonts())
            Platform::ShutdownGraphics();
        _exit(0);
    };
    constexpr int kRuns = 12;
    for (int run = 0; run < kRuns; ++run)
        EXPECT_EXIT(showTextsAndEnd(), ::testing::ExitedWithCode(0), "") << "run " << run;
}

} // namespace
