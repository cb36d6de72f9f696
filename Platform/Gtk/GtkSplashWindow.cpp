/*
 * Shows an undecorated start-up image with an optional progress bar over its lower edge. Open
 * converts the pixels into a Cairo surface and shows the window; SetProgress only stores a
 * position and asks for a repaint, so nothing changes on the screen until the main context runs,
 * for which RunPending gives it a bounded turn. GTK's draw signal and the timer both reach the
 * object through a raw pointer, so it must stay at one address while they are connected.
 */
#include "Platform/Gtk/GtkSplashWindow.h"

#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/GuardedCall.h"
#include "Platform/Gtk/SystemState.h"

#include <algorithm>
#include <gtk/gtk.h>

namespace Platform {

namespace {

// Geometry of the bar within the image: its distance from the bottom edge,
// its height, and the side margin as a fraction of the width.
constexpr int32_t kSplashBarBottomOffset = 20;
constexpr int32_t kSplashBarHeight = 16;
constexpr int32_t kSplashBarMarginDivisor = 25;
// Rounds of the main context RunPending runs at most (an always-ready source
// must not hold start-up).
constexpr int32_t kSplashPendingRounds = 64;

// Premultiplies a straight 0xAARRGGBB pixel for Cairo.
uint32_t PremultipliedSplashPixel(uint32_t argb) {
    // Adding 127 before the division rounds to nearest: 0x80FF0000 has alpha 128, its red becomes
    // (255 * 128 + 127) / 255 = 128, and the result is 0x80800000.
    const uint32_t a = argb >> 24;
    auto channel = [a](uint32_t value) { return (value * a + 127) / 255; };
    return (a << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) |
           channel(argb & 0xFF);
}

} // namespace

struct GtkSplashWindowCallbacks {
    static gboolean Draw(GtkWidget*, cairo_t* cr, gpointer self) {
        static_cast<const GtkSplashWindow*>(self)->Draw(cr);
        // TRUE ends the signal's emission, so GTK's default drawing does not run over the image.
        return TRUE;
    }
    static gboolean Tick(gpointer self) { return static_cast<GtkSplashWindow*>(self)->Tick() ? TRUE : FALSE; }
};

GtkSplashWindow::~GtkSplashWindow() {
    // The timer goes first, as its source holds this object's pointer; the window goes before the
    // surface its draw handler paints from.
    StopTicks();
    if (m_window != nullptr)
        gtk_widget_destroy(m_window);
    if (m_image != nullptr)
        cairo_surface_destroy(m_image);
}

bool GtkSplashWindow::Open(const std::string& title, int32_t width, int32_t height,
                           const std::vector<uint32_t>& pixels) {
    // The product is taken in size_t, so large dimensions do not overflow int32_t before the
    // comparison.
    if (m_window != nullptr || !GtkRuntime::IsStarted() || width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    m_image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports a failed creation through the status of the surface, not by a null pointer.
    if (cairo_surface_status(m_image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(m_image);
        m_image = nullptr;
        return false;
    }
    cairo_surface_flush(m_image);
    unsigned char* data = cairo_image_surface_get_data(m_image);
    const int stride = cairo_image_surface_get_stride(m_image);
    for (int32_t y = 0; y < height; ++y) {
        // The stride counts bytes, so the row's address is worked out before the cast to pixels.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int32_t x = 0; x < width; ++x)
            row[x] = PremultipliedSplashPixel(pixels[static_cast<size_t>(y) * width + x]);
    }
    cairo_surface_mark_dirty(m_image);
    m_width = width;
    m_height = height;

    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(m_window);
    gtk_window_set_title(window, title.c_str());
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_accept_focus(window, FALSE);
    gtk_window_set_focus_on_map(window, FALSE);
    gtk_widget_set_app_paintable(m_window, TRUE);
    gtk_widget_set_size_request(m_window, width, height);
    gtk_window_set_default_size(window, width, height);
    g_signal_connect(m_window, "draw", G_CALLBACK(&GtkSplashWindowCallbacks::Draw), this);

    // Centred on the primary monitor's work area.
    GdkRectangle area{0, 0, width, height};
    // The area starts out as the image's own size, so if it is left unchanged the window goes to
    // 0, 0.
    SystemState::GetWorkArea(area.x, area.y, area.width, area.height);
    gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
    gtk_widget_show(m_window);
    return true;
}

void GtkSplashWindow::Draw(cairo_t* cr) const {
    // Black lies under the image, so its translucent pixels darken instead of showing what was
    // there before.
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_paint(cr);
    if (m_image != nullptr) {
        cairo_set_source_surface(cr, m_image, 0.0, 0.0);
        cairo_paint(cr);
    }
    if (!m_hasBar)
        return;
    // For a 500 by 300 image the margin is 20, the bar is 460 wide and starts at y 280; at
    // position 50 the fill is 458 * 50 / 100 = 229 wide.
    const int32_t margin = m_width / kSplashBarMarginDivisor;
    const double x = margin;
    const double y = m_height - kSplashBarBottomOffset;
    const double width = m_width - 2 * margin;
    // Trough, then the filled share, then a one-pixel frame.
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_rectangle(cr, x, y, width, kSplashBarHeight);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.02, 0.69, 0.16);
    cairo_rectangle(cr, x + 1, y + 1, (width - 2) * m_position / 100.0, kSplashBarHeight - 2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    cairo_set_line_width(cr, 1.0);
    // The half-pixel offset centres the one-pixel line on whole pixels, which keeps it sharp.
    cairo_rectangle(cr, x + 0.5, y + 0.5, width - 1, kSplashBarHeight - 1);
    cairo_stroke(cr);
}

void GtkSplashWindow::SetProgress(int32_t position) {
    if (m_window == nullptr)
        return;
    m_hasBar = true;
    m_position = std::clamp(position, 0, 100);
    gtk_widget_queue_draw(m_window);
}

bool GtkSplashWindow::Tick() {
    if (!m_tick)
        return false;
    GuardedCall("splash step", m_tick);
    // The step may have stopped the ticks itself.
    return m_tickSource != 0;
}

void GtkSplashWindow::StartTicks(int32_t intervalMs, std::function<void()> tick) {
    // Replaces a running timer, so two never tick at once.
    StopTicks();
    m_tick = std::move(tick);
    m_tickSource =
        g_timeout_add(static_cast<guint>(std::max(intervalMs, 1)), &GtkSplashWindowCallbacks::Tick, this);
}

void GtkSplashWindow::StopTicks() {
    if (m_tickSource != 0) {
        g_source_remove(m_tickSource);
        // Zero makes a second stop harmless, and tells Tick to end the timer when the step itself
        // called this.
        m_tickSource = 0;
    }
    // m_tick stays: a step may stop the ticks while it runs.
}

void GtkSplashWindow::RunPending() {
    for (int32_t round = 0; round < kSplashPendingRounds && g_main_context_pending(nullptr); ++round)
        g_main_context_iteration(nullptr, FALSE);
}

} // namespace Platform
