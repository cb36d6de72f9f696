/*
 * Keeps one process-wide set of back-end pointers and answers the framework's desktop questions
 * through it. Install swaps the whole set and hands the old one back; message boxes and screen
 * density look it up on each call, so a swap takes effect at once. The dialog parent is found
 * along a chain from the current application to its active root window, that window's host and the
 * host's native window, and a missing link ends in null.
 */
#include "TQFramework/System/Desktop/DesktopServices.h"

#include "Platform/MessageBoxes.h"
#include "Platform/ScreenInfo.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace TQ {

namespace {

// Built on first use, so a lookup made before the first Install finds null pointers, even during
// static initialization.
DesktopBackends& InstalledDesktopBackends() {
    static DesktopBackends backends;
    return backends;
}

constexpr int32_t kStandardPixelsPerInch = 96;

// The override's value, or 0 when it is unset or not a positive whole number.
int32_t DensityOverrideFromEnvironment() {
    const char* text = std::getenv("CORDA_DPI");
    if (text == nullptr || *text == '\0')
        return 0;
    int32_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    // The whole text must be the number: "120" gives 120, but "120dpi" stops short of the end, "
    // 120" and "+120" do not parse, and a value too big for int32_t reports an error.
    if (error != std::errc() || stop != end || value <= 0)
        return 0;
    return value;
}

} // namespace

const DesktopBackends& DesktopServices::Get() {
    return InstalledDesktopBackends();
}

DesktopBackends DesktopServices::Install(const DesktopBackends& backends) {
    // Copied before the assignment, because a reference from Get names the same object and shows
    // the new back ends afterwards.
    const DesktopBackends previous = InstalledDesktopBackends();
    InstalledDesktopBackends() = backends;
    return previous;
}

RCPtr<LRootWindow> DesktopServices::GetActiveRootWindow() {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app != nullptr ? app->GetActiveRootWindow() : nullptr;
}

WindowHandle DesktopServices::GetDialogParent() {
    const RCPtr<LRootWindow> window = GetActiveRootWindow();
    return window ? GetToolkitWindow(*window) : nullptr;
}

Platform::HostWindow* DesktopServices::GetHostWindow(const LRootWindow& window) {
    // Only a framework window on the screen has a native window; its window
    // handle is the host object, not something a toolkit could parent to.
    auto* osWindow = dynamic_cast<OSWindow*>(window.GetWindowServices());
    return osWindow != nullptr ? osWindow->GetHost() : nullptr;
}

WindowHandle DesktopServices::GetToolkitWindow(const LRootWindow& window) {
    Platform::HostWindow* host = GetHostWindow(window);
    return host != nullptr ? host->GetNativeWindow() : nullptr;
}

int32_t DesktopServices::ShowMessageBox(WindowHandle parent, const WString& text, const WString& caption,
                                        uint32_t flags) {
    Platform::MessageBoxes* boxes = Get().messageBoxes;
    if (boxes == nullptr)
        return 0;
    return boxes->Show(parent, UTF8FromWide(text.View()), UTF8FromWide(caption.View()), flags);
}

int32_t DesktopServices::GetScreenDensity() {
    if (const int32_t forced = DensityOverrideFromEnvironment(); forced > 0)
        return forced;
    Platform::ScreenInfo* screen = Get().screen;
    if (screen == nullptr)
        return kStandardPixelsPerInch;
    const int32_t measured = screen->GetPixelsPerInch();
    // A zero or negative measurement counts as none, so the density returned is above 0 on every
    // path.
    return measured > 0 ? measured : kStandardPixelsPerInch;
}

} // namespace TQ
