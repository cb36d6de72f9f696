#include "Platform/Gtk/GtkScreenInfo.h"

#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/SystemState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtk/gtk.h>

namespace Platform {

namespace {

constexpr int32_t kLogicalInchPixels = 96;

// GTK runs its windows at scale 1 (the program picks its dense skin itself),
// so the desktop's own scale is the one it was started with.
int32_t DesktopScaleFactor() {
    if (const char* scale = std::getenv("GDK_SCALE"); scale != nullptr && *scale != '\0') {
        const int value = std::atoi(scale);
        if (value > 0)
            return value;
    }
    int32_t scale = 1;
    SystemState::GetScaleFactor(scale);
    return scale;
}

} // namespace

int32_t GtkScreenInfo::CombineDensity(int32_t scaleFactor, double resolution) {
    const int32_t scaled = kLogicalInchPixels * std::max(scaleFactor, 1);
    const int32_t measured = resolution > 0.0 ? static_cast<int32_t>(std::lround(resolution)) : 0;
    return std::max(scaled, measured);
}

int32_t GtkScreenInfo::GetPixelsPerInch() {
    if (!GtkRuntime::IsStarted())
        return kLogicalInchPixels;
    GdkScreen* screen = gdk_screen_get_default();
    const double resolution = screen != nullptr ? gdk_screen_get_resolution(screen) : -1.0;
    return CombineDensity(DesktopScaleFactor(), resolution);
}

} // namespace Platform
