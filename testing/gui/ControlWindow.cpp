/*
 * Puts control trees into real framework windows and checks what reaches the screen against the
 * same tree painted offscreen by the window's own renderer. A test opens a window, installs and
 * shows a tree, compares, and closes the window; the window is held by the caller and nothing is
 * kept here between calls. Showing and comparing run the main loop themselves, because the host
 * sizes and paints windows only as its events are handled. The comparing functions share one step
 * that takes both pictures, and differ in how often they take it and in what they expect of the
 * result. Dialogs go another way: their window is made, run modally and destroyed within one call.
 */
#include "testing/gui/ControlWindow.h"

#include "Platform/Graphics/GdiBitmap.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "TQFramework/Renderer/Gdi/GDIRendererOffscreenSurface.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>

namespace TQTest {

std::unique_ptr<TQ::OSWindow> OpenControlWindow(int32_t x, int32_t y, int32_t width, int32_t height,
                                                const std::string& title) {
    Platform::HostWindow::Options options;
    options.title = title;
    options.clientWidth = width;
    options.clientHeight = height;
    std::unique_ptr<TQ::OSWindow> made = TQ::OSWindow::Create(options);
    if (!made)
        return nullptr;
    // The options carry only a size, so the position is set here, before the window is ever shown.
    made->GetHost()->SetClientRect(x, y, width, height);
    if (made->CreateRenderer(TQ::LRenderer::kGdiPlus) != S_OK)
        return nullptr;
    return made;
}

bool ShowControlTree(TQ::OSWindow& window, const TQ::RCPtr<TQ::LControl>& root, int32_t width,
                     int32_t height) {
    // The tree goes in before the window is shown, so that the first frame already has it to
    // paint.
    if (!window.GetRootWindow() || window.GetRootWindow()->SetRootControl(root) != S_OK)
        return false;
    window.Show(1);
    const bool sized = PumpUntil([&] {
        TQ::RectT<int32_t> client;
        window.GetClientRect(client);
        return client.width == width && client.height == height;
    });
    // Runs after a timed-out wait as well; the result tells only whether the size was reached.
    PumpPending();
    return sized;
}

TQ::RCPtr<TQ::LControl> ShowNamedControl(TQ::OSWindow& window, TQ::LControlFactory& factory,
                                         const wchar_t* name, int32_t width, int32_t height) {
    const TQ::RCPtr<TQ::LControl> root =
        factory.CreateControl(factory.GetControlDescriptor(name, nullptr), nullptr);
    // When only the size was missed, the tree is already installed, so a null result does not mean
    // an empty window; CloseControlWindow takes the tree out.
    if (!root || !ShowControlTree(window, root, width, height))
        return nullptr;
    return root;
}

void CloseControlWindow(std::unique_ptr<TQ::OSWindow>& window) {
    // The tree is detached while its window still exists. A null window skips this, but the
    // pumping and the reset below still run.
    if (window && window->GetRootWindow())
        window->GetRootWindow()->SetRootControl(nullptr);
    window.reset();
    PumpPending();
    Platform::GtkRuntime::ResetQuitForTests();
}

TQ::PointT<int32_t> ScreenPointOf(TQ::OSWindow& window, int32_t x, int32_t y) {
    TQ::PointT<int32_t> screen;
    return window.ClientToScreen(screen, TQ::PointT<int32_t>(x, y));
}

Screenshot RenderOffscreen(TQ::OSWindow& window) {
    Screenshot picture;
    const TQ::RCPtr<TQ::LRootWindow>& root = window.GetRootWindow();
    if (!root)
        return picture;
    TQ::RectT<int32_t> client;
    window.GetClientRect(client);
    const TQ::RCPtr<TQ::LRenderer>& renderer = root->GetRenderer();
    TQ::RCPtr<TQ::LRenderContextInfo> made;
    if (FAILED(renderer->InitRenderContextInfo(TQ::RectT<long>(0, 0, client.width, client.height), nullptr,
                                               true, made)))
        return picture;
    // The bitmap is reached through the GDI context only; with another kind of context the picture
    // stays empty, which TakeComparison treats as not had.
    const auto* context = dynamic_cast<TQ::LGDIRenderContextInfo*>(made.Get());
    if (!context)
        return picture;
    TQ::RectListT<long> whole;
    whole.AddRect(0, 0, client.width, client.height);
    // The order of a frame: preparations first, then painting between start and finish. The bitmap
    // is read only after the finish, while made still holds the context.
    root->RunPaintPreparations();
    renderer->RenderStart(made);
    root->PaintRegion(whole);
    renderer->RenderFinish(made);
    const Platform::GdiBitmap* bitmap = context->GetCurrentSurface()->GetBitmap();
    picture.width = bitmap->GetWidth();
    picture.height = bitmap->GetHeight();
    // Written through a pointer: the test code is built unoptimised, where a
    // push_back per pixel of a window costs more than drawing it.
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    uint32_t* pixel = picture.pixels.data();
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            *pixel++ = bitmap->GetPixel(x, y) & 0x00FFFFFFu;
    return picture;
}

int32_t RunDialogWindow(const TQ::RCPtr<TQ::LControl>& control,
                        const std::function<void(TQ::OSWindow& dialog)>& script) {
    if (!control)
        return E_INVALIDARG;
    const TQ::LFrameworkApp* app = TQ::LFrameworkApp::GetCurrent();
    // Asked before the dialog's window is made, so the owner is the window that was active until
    // then.
    const TQ::RCPtr<TQ::LRootWindow> owner = app ? app->GetActiveRootWindow() : nullptr;
    auto* ownerWindow = owner ? dynamic_cast<TQ::OSWindow*>(owner->GetWindowServices()) : nullptr;
    // At least one pixel each way: a control with zero width still gets a window 1 wide.
    const int32_t width = std::max(1, TQ::RoundToInt32(control->GetBounds().width));
    const int32_t height = std::max(1, TQ::RoundToInt32(control->GetBounds().height));
    Platform::HostWindow::Options options;
    options.title = control->GetName().ToStdString();
    options.clientWidth = width;
    options.clientHeight = height;
    options.owner = ownerWindow ? ownerWindow->GetHost() : nullptr;
    std::unique_ptr<TQ::OSWindow> window = TQ::OSWindow::Create(options);
    if (!window || window->CreateRenderer(TQ::LRenderer::kGdiPlus) != S_OK)
        return E_FAIL;
    // Over the owner's client area, a little in from its corner.
    TQ::PointT<int32_t> at(60, 60);
    // With an owner whose client area starts at (100, 200) on the screen, the dialog goes to (140,
    // 240); without one it stays at (60, 60).
    if (ownerWindow)
        ownerWindow->ClientToScreen(at, TQ::PointT<int32_t>(40, 40));
    window->GetHost()->SetClientRect(at.x, at.y, width, height);
    if (window->GetRootWindow()->SetRootControl(control) != S_OK)
        return E_FAIL;
    // Set only after the last early return, so a failed start leaves the owner without a modal
    // child.
    if (owner)
        owner->SetModalChild(window->GetRootWindow());
    if (script) {
        TQ::OSWindow* shown = window.get();
        // Queued before the modal loop, which does not return until the dialog ends; the loop then
        // runs this as an idle step. The wait's result is not looked at: a script that closes the
        // dialog gets its turn even when the size was not reached.
        RunFromMainLoop([shown, width, height, script] {
            PumpUntil([&] {
                TQ::RectT<int32_t> client;
                shown->GetClientRect(client);
                return shown->GetHost()->IsVisible() && client.width == width && client.height == height;
            });
            PumpPending();
            script(*shown);
        });
    }
    const int32_t result = window->RunModalLoop();
    // The owner lets go of its modal child before that child's window is destroyed.
    if (owner)
        owner->SetModalChild(nullptr);
    window.reset();
    PumpPending();
    return result;
}

namespace {

// Both pictures and their difference, nothing kept.
ScreenComparison TakeComparison(TQ::OSWindow& window, bool& shot) {
    ScreenComparison comparison;
    PumpPending();
    shot = TakeScreenshot(window.GetHost()->GetNativeWindow(), comparison.screen);
    comparison.offscreen = RenderOffscreen(window);
    // A channel of 100 against 102 passes, against 103 the pixel counts. Pictures of different
    // sizes count as the larger one's pixels: 10 x 10 against 10 x 12 gives 120. Without both
    // pictures the count stays -1, which no caller can take for a match.
    if (shot && !comparison.offscreen.pixels.empty())
        comparison.differing = CountDifferentPixels(comparison.screen, comparison.offscreen, 2);
    return comparison;
}

void KeepComparison(const ScreenComparison& comparison, bool shot, const std::string& name) {
    if (shot)
        comparison.screen.Keep(name);
    comparison.offscreen.Keep(name + "Offscreen");
}

} // namespace

ScreenComparison CompareScreenWithOffscreen(TQ::OSWindow& window, const std::string& name) {
    bool shot = false;
    const ScreenComparison comparison = TakeComparison(window, shot);
    KeepComparison(comparison, shot, name);
    return comparison;
}

ScreenComparison AwaitScreenShowingOffscreen(TQ::OSWindow& window, const std::string& name,
                                             int32_t timeoutMs) {
    ScreenComparison comparison;
    bool shot = false;
    // Each round replaces the last, and only the final one is written to disk. A count of -1 is
    // not 0, so a picture that could not be had is tried again. The timeout is looked at between
    // rounds, so a round that settles slowly can overrun it.
    PumpUntil(
        [&] {
            comparison = TakeComparison(window, shot);
            return comparison.differing == 0;
        },
        timeoutMs);
    KeepComparison(comparison, shot, name);
    return comparison;
}

ScreenComparison ExpectScreenShowsOffscreen(TQ::OSWindow& window, const std::string& name, int32_t width,
                                            int32_t height, const std::vector<ScreenProbe>& probes) {
    const ScreenComparison pictures = AwaitScreenShowingOffscreen(window, name);
    const bool sized = pictures.screen.width == width && pictures.screen.height == height &&
                       pictures.offscreen.width == width && pictures.offscreen.height == height;
    EXPECT_TRUE(sized) << name << ": the screen " << pictures.screen.width << " x " << pictures.screen.height
                       << ", offscreen " << pictures.offscreen.width << " x " << pictures.offscreen.height;
    EXPECT_EQ(pictures.differing, 0) << name;
    // The probes are meant for the expected size; in a picture of another size their points would
    // name other pixels or lie outside it.
    if (!sized)
        return pictures;
    // Two blank pictures also agree with each other; the probes catch that. They compare exactly,
    // so 0x112030 for 0x102030 fails here although the count lets it pass.
    for (const ScreenProbe& probe : probes) {
        EXPECT_EQ(pictures.offscreen.At(probe.x, probe.y), probe.rgb) << name << ": " << probe.what;
        EXPECT_EQ(pictures.screen.At(probe.x, probe.y), probe.rgb) << name << ": " << probe.what;
    }
    return pictures;
}

} // namespace TQTest
