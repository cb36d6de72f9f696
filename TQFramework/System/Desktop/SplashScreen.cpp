/*
 * Copies an image's pixels into a splash window and drives the progress bar on it. The window
 * pointer is the shared state: it is set only once a window has opened, and while it is null the
 * progress calls return early. PostMessage works out the step and the count of a run and starts
 * the ticks, each tick goes through StepOnce, and every move of the bar passes ShowPosition.
 */
#include "TQFramework/System/Desktop/SplashScreen.h"

#include "Platform/SplashWindow.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <algorithm>
#include <vector>

namespace TQ {

namespace {

constexpr int32_t kSplashStepsPerSecond = 1000 / LSplashScreen::kStepIntervalMs;

} // namespace

LSplashScreen::LSplashScreen() = default;

LSplashScreen::~LSplashScreen() {
    Close();
}

void LSplashScreen::SetImage(const RCPtr<LBitmap>& image) {
    if (!m_image)
        m_image = image;
}

void LSplashScreen::Start() {
    if (m_window)
        return;
    Platform::SplashWindowMaker* maker = DesktopServices::Get().splash;
    if (!m_image || maker == nullptr)
        return;
    const int32_t width = m_image->GetWidth();
    const int32_t height = m_image->GetHeight();
    std::vector<uint32_t> pixels;
    if (width > 0 && height > 0) {
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                pixels.push_back(m_image->GetPixelARGB(x, y));
    }
    std::unique_ptr<Platform::SplashWindow> window = maker->Make();
    // An image without area leaves pixels empty and fails here like a window that will not open.
    // m_window stays null, so Start can be tried again.
    if (!window || pixels.empty() || !window->Open(UTF8FromWide(m_text.View()), width, height, pixels)) {
        DebugOutput::Instance().Log(std::string_view("Error starting SplashThread\n"));
        return;
    }
    m_window = std::move(window);
    m_position = 0;
    m_step = 0;
    m_remainingSteps = 0;
    m_window->RunPending();
}

void LSplashScreen::ShowPosition(int32_t position) {
    m_position = std::clamp(position, 0, 100);
    m_window->SetProgress(m_position);
}

void LSplashScreen::SetProgress(int32_t position) {
    if (!m_window)
        return;
    ShowPosition(position);
    m_window->RunPending();
}

bool LSplashScreen::PostMessage(int32_t from, int32_t to, int32_t seconds) {
    if (!m_window)
        return false;
    // Ends a run still going, so that its ticks cannot move the bar of the new one.
    StopRun();
    const int32_t first = from & 0xFFFF;
    const int32_t last = to & 0xFFFF;
    if (seconds <= 0) {
        // No time to animate in: the run is over at once.
        ShowPosition(last);
    } else {
        ShowPosition(first);
        m_remainingSteps = kSplashStepsPerSecond * seconds;
        // Whole-number division: 0 to 100 in 5 seconds gives 20 steps of 5, and in 3 seconds 12
        // steps of 8, which end at 96.
        m_step = (last - first) / m_remainingSteps;
        m_window->StartTicks(kStepIntervalMs, [this] { StepOnce(); });
    }
    m_window->RunPending();
    return true;
}

void LSplashScreen::StepOnce() {
    if (!m_window || m_remainingSteps <= 0)
        return;
    ShowPosition(m_position + m_step);
    // With one step left the run ends its own ticks, so a count of 20 moves the bar 20 times.
    if (m_remainingSteps >= 2) {
        --m_remainingSteps;
    } else {
        m_remainingSteps = 0;
        m_window->StopTicks();
    }
}

void LSplashScreen::StopRun() {
    m_remainingSteps = 0;
    if (m_window)
        m_window->StopTicks();
}

void LSplashScreen::Close() {
    if (!m_window)
        return;
    // The ticks call back into this object, so they stop before the window goes. The image is kept
    // for another Start.
    StopRun();
    m_window.reset();
    m_text = WString();
}

} // namespace TQ
