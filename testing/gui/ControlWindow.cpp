#include "testing/gui/ControlWindow.h"

#include "Platform/Graphics/GdiBitmap.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "TQFramework/Renderer/Gdi/GDIRendererOffscreenSurface.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "TQFramework/Renderer/Renderer.h"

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
    made->GetHost()->SetClientRect(x, y, width, height);
    if (made->CreateRenderer(TQ::LRenderer::kGdiPlus) != S_OK)
        return nullptr;
    return made;
}

bool ShowControlTree(TQ::OSWindow& window, const TQ::RCPtr<TQ::LControl>& root, int32_t width,
                     int32_t height) {
    if (!window.GetRootWindow() || window.GetRootWindow()->SetRootControl(root) != S_OK)
        return false;
    window.Show(1);
    const bool sized = PumpUntil([&] {
        TQ::RectT<int32_t> client;
        window.GetClientRect(client);
        return client.width == width && client.height == height;
    });
    PumpPending();
    return sized;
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
    const auto* context = dynamic_cast<TQ::LGDIRenderContextInfo*>(made.Get());
    if (!context)
        return picture;
    TQ::RectListT<long> whole;
    whole.AddRect(0, 0, client.width, client.height);
    renderer->RenderStart(made);
    root->PaintRegion(whole);
    renderer->RenderFinish(made);
    const Platform::GdiBitmap* bitmap = context->GetCurrentSurface()->GetBitmap();
    picture.width = bitmap->GetWidth();
    picture.height = bitmap->GetHeight();
    picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            picture.pixels.push_back(bitmap->GetPixel(x, y) & 0x00FFFFFFu);
    return picture;
}

namespace {

// Both pictures and their difference, nothing kept.
ScreenComparison TakeComparison(TQ::OSWindow& window, bool& shot) {
    ScreenComparison comparison;
    PumpPending();
    shot = TakeScreenshot(window.GetHost()->GetNativeWindow(), comparison.screen);
    comparison.offscreen = RenderOffscreen(window);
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
    PumpUntil(
        [&] {
            comparison = TakeComparison(window, shot);
            return comparison.differing == 0;
        },
        timeoutMs);
    KeepComparison(comparison, shot, name);
    return comparison;
}

} // namespace TQTest
