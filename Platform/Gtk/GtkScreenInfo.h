// The screen's density on GTK: 96 pixels per logical inch times the
// monitor's scale factor, or the screen's resolution (the desktop's font
// DPI) when that is larger. Owned by the application shell (or a test);
// user-interface thread, after GtkRuntime::Start.
#pragma once

#include "Platform/ScreenInfo.h"

namespace Platform {

class GtkScreenInfo : public ScreenInfo {
public:
    int32_t GetPixelsPerInch() override;

    // The density of a scale factor and a resolution (0 or less: unknown).
    static int32_t CombineDensity(int32_t scaleFactor, double resolution);
};

} // namespace Platform
