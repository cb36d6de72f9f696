// The start-up splash: the product image centred on the work area with a
// progress bar over it, which moves by itself through an animated run while
// the program starts. The window lives on the user-interface thread (GTK
// belongs to one thread); its ticks come from the main loop, and each call
// here runs the pending window events so the splash paints before the
// program's main loop runs. Owned by the start-up code; user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <memory>

namespace Platform {
class SplashWindow;
}

namespace TQ {

class LBitmap;

class LSplashScreen {
public:
    // Time between two steps of an animated run.
    static constexpr int32_t kStepIntervalMs = 250;

    LSplashScreen();
    ~LSplashScreen();
    LSplashScreen(const LSplashScreen&) = delete;
    LSplashScreen& operator=(const LSplashScreen&) = delete;

    // Takes the image to show when none was taken yet (it is held until the
    // splash is destroyed); later calls change nothing. Before Start.
    void SetImage(const RCPtr<LBitmap>& image);
    // Shows the splash window (installed splash back end) unless it is shown
    // already. Without an image, a back end, or when the window cannot be
    // made, nothing is shown ("Error starting SplashThread" goes to the debug
    // output in the last case) and the other calls do nothing.
    void Start();
    // Sets the bar to position (0 to 100), making the bar on first use.
    void SetProgress(int32_t position);
    // Starts an animated run: the bar jumps to from, then moves by
    // (to - from) / (4 * seconds) every kStepIntervalMs, 4 * seconds times
    // (from and to taken as 16-bit values). A run of 0 seconds (or less)
    // jumps to to at once. False when no splash is shown.
    bool PostMessage(int32_t from, int32_t to, int32_t seconds);
    // Stops the run and destroys the window; nothing refers to this object
    // afterwards. Nothing happens when no splash is shown.
    void Close();

    bool IsRunning() const { return m_window != nullptr; }
    // The bar's position; the step and the steps left of the current run.
    int32_t GetProgress() const { return m_position; }
    int32_t GetStep() const { return m_step; }
    int32_t GetRemainingSteps() const { return m_remainingSteps; }
    // One step of the run, as the tick does it (tests call it directly).
    void StepOnce();

private:
    void ShowPosition(int32_t position);
    void StopRun();

    RCPtr<LBitmap> m_image;
    WString m_text;
    std::unique_ptr<Platform::SplashWindow> m_window;
    int32_t m_position = 0;
    int32_t m_step = 0;
    int32_t m_remainingSteps = 0;
};

} // namespace TQ
