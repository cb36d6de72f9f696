// Real framework windows holding control trees, for the GUI tests of the
// controls: open a default window with the Cairo (GDI+) renderer, install a
// tree and show it, and compare what the screen shows with an offscreen
// rendering of the same tree by the same renderer, so every such test checks
// its screenshot the same way. Test thread (the user-interface thread).
#pragma once

#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "testing/gui/GuiTest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TQ {
class LControl;
class LControlFactory;
} // namespace TQ

namespace TQTest {

// A default framework window whose client area covers (x, y, width,
// height), with the Cairo renderer, not shown yet; null when it cannot be made.
std::unique_ptr<TQ::OSWindow> OpenControlWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                                                const std::string& title = "control window test");
// Installs root as the window's root control, shows the window and runs the
// main loop until its client area is width x height and what that brought
// has run; false when it did not get there.
bool ShowControlTree(TQ::OSWindow& window, const TQ::RCPtr<TQ::LControl>& root, int32_t width,
                     int32_t height);
// The root control named name of factory's current skin, made and shown in
// window as ShowControlTree does; null when it cannot be made or shown.
TQ::RCPtr<TQ::LControl> ShowNamedControl(TQ::OSWindow& window, TQ::LControlFactory& factory,
                                         const wchar_t* name, int32_t width, int32_t height);
// Takes the tree out of window, lets the window go and runs what that
// brought, leaving the main loop ready for the next test.
void CloseControlWindow(std::unique_ptr<TQ::OSWindow>& window);
// The screen position of the point (x, y) of the window's client area.
TQ::PointT<int32_t> ScreenPointOf(TQ::OSWindow& window, int32_t x, int32_t y);
// The window's tree painted whole by the window's renderer into an offscreen
// surface of the client size, as 0x00RRGGBB pixels (empty on failure).
Screenshot RenderOffscreen(TQ::OSWindow& window);

// What the screen shows of a window against the offscreen rendering.
struct ScreenComparison {
    Screenshot screen;
    Screenshot offscreen;
    // Pixels differing by more than 2 in a channel; -1 when either picture
    // could not be had.
    int64_t differing = -1;
};
// A dialog as the application shell shows one: control in a new framework
// window as big as the control, a modal child of the active framework window
// (kept above it, which is disabled meanwhile), run in the window's nested
// modal loop. script, when given, runs from that loop once the window shows
// at its size. The code the loop ends with (-1 when the application quit);
// E_INVALIDARG for null, E_FAIL when no window could be made. The window goes
// afterwards. FakeFrameworkApp's dialogWindows can route ShowDialog here.
int32_t RunDialogWindow(const TQ::RCPtr<TQ::LControl>& control,
                        const std::function<void(TQ::OSWindow& dialog)>& script = nullptr);

// Takes both pictures, keeps them as artefacts <name> and <name>Offscreen,
// and counts the pixels that differ.
ScreenComparison CompareScreenWithOffscreen(TQ::OSWindow& window, const std::string& name);
// A colour the screen and the offscreen rendering must both show at (x, y).
struct ScreenProbe {
    int32_t x;
    int32_t y;
    uint32_t rgb;
    const char* what;
};
// AwaitScreenShowingOffscreen as a test's expectations: both pictures of
// the window's client size width x height, no pixel differing, and each
// probe's colour on both (a failure names the picture and the probe). The
// comparison.
ScreenComparison ExpectScreenShowsOffscreen(TQ::OSWindow& window, const std::string& name, int32_t width,
                                            int32_t height, const std::vector<ScreenProbe>& probes = {});
// CompareScreenWithOffscreen again and again, running the main loop between,
// until no pixel differs or timeoutMs passes: after a change the host paints
// at its next frame, which may come after everything pending has run. The
// last comparison (kept as CompareScreenWithOffscreen keeps it).
ScreenComparison AwaitScreenShowingOffscreen(TQ::OSWindow& window, const std::string& name,
                                             int32_t timeoutMs = 5000);

} // namespace TQTest
