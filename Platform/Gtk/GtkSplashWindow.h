// The splash window on GTK: an undecorated window of the splash type hint
// that takes no focus, centred on the primary monitor's work area, drawing
// the image over opaque black and the progress bar over the image; ticks
// from a GLib timeout source. Made by GtkSplashWindowMaker, owned by the
// splash screen; user-interface thread, after GtkRuntime::Start.
#pragma once

#include "Platform/SplashWindow.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _GtkWidget;
struct _cairo;
struct _cairo_surface;

namespace Platform {

class GtkSplashWindow : public SplashWindow {
public:
    GtkSplashWindow() = default;
    ~GtkSplashWindow() override;
    GtkSplashWindow(const GtkSplashWindow&) = delete;
    GtkSplashWindow& operator=(const GtkSplashWindow&) = delete;

    bool Open(const std::string& title, int32_t width, int32_t height,
              const std::vector<uint32_t>& pixels) override;
    void SetProgress(int32_t position) override;
    void StartTicks(int32_t intervalMs, std::function<void()> tick) override;
    void StopTicks() override;
    void RunPending() override;

    // The window (a GtkWindow*), or null before Open.
    void* GetNativeWindow() const { return m_window; }

private:
    friend struct GtkSplashWindowCallbacks;
    void Draw(_cairo* cr) const;
    bool Tick();

    _GtkWidget* m_window = nullptr;
    _cairo_surface* m_image = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_position = 0;
    bool m_hasBar = false;
    unsigned m_tickSource = 0;
    std::function<void()> m_tick;
};

class GtkSplashWindowMaker : public SplashWindowMaker {
public:
    std::unique_ptr<SplashWindow> Make() override { return std::make_unique<GtkSplashWindow>(); }
};

} // namespace Platform
