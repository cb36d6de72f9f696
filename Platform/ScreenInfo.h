// What the skins need to know of the screen: its density in pixels per
// logical inch. The GTK back end measures the desktop's; tests use a fake.
// User-interface thread.
#pragma once

#include <cstdint>

namespace Platform {

class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;

    // Pixels per logical inch (96 on a standard screen).
    virtual int32_t GetPixelsPerInch() = 0;
};

} // namespace Platform
