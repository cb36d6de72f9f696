// A borderless window centred on the work area that shows a start-up image
// with a progress bar over it, and the ticks that animate the bar. The GTK
// back end serves the program; tests use a fake. Made by a SplashWindowMaker
// and owned by the splash screen; user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class SplashWindow {
public:
    virtual ~SplashWindow() = default;

    // Shows the image (straight 0xAARRGGBB pixels, row by row, drawn over
    // opaque black) without taking the focus; false when no window could be made.
    virtual bool Open(const std::string& title, int32_t width, int32_t height,
                      const std::vector<uint32_t>& pixels) = 0;
    // Shows the progress bar (made on first use: 20 pixels above the bottom,
    // 16 high, margins of a twenty-fifth of the width) at position 0 to 100.
    virtual void SetProgress(int32_t position) = 0;
    // Calls tick every intervalMs from the main loop until StopTicks.
    virtual void StartTicks(int32_t intervalMs, std::function<void()> tick) = 0;
    virtual void StopTicks() = 0;
    // Runs what the main loop has pending, so the window paints before the
    // program's main loop runs.
    virtual void RunPending() = 0;
};

class SplashWindowMaker {
public:
    virtual ~SplashWindowMaker() = default;
    virtual std::unique_ptr<SplashWindow> Make() = 0;
};

} // namespace Platform
