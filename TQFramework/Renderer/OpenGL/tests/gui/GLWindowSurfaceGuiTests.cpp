// The OpenGL renderer drawing into a real GTK window through an EGL window
// surface on the X display (Xvfb in CI): fills, a bitmap and a frame nested
// on an offscreen context, presented by a buffer swap and read back from the
// X server as a user would see them.
#include "Platform/Graphics/GLContext.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/HostWindow.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/Renderer/OpenGL/GLRenderContextInfo.h"
#include "TQFramework/Renderer/OpenGL/GLRenderer.h"
#include "testing/FakeClock.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/TestImages.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace TQ {
namespace {

[[maybe_unused]] const bool g_glWindowGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process; its leak
// can only be suppressed with the slow unwinder, which deadlocks under
// llvmpipe's JIT, so this program runs GTK without the bridge.
[[maybe_unused]] const bool g_glWindowNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// Leaves the drawing area to OpenGL: GTK paints nothing there.
class GLWindowClient : public Platform::IHostWindowClient {
public:
    void OnHostMessage(const Platform::HostMessage&) override {}
    void OnPaint(const Platform::HostMessage&, void*) override { ++paints; }
    bool OnDragOver(const Platform::HostMessage&) override { return false; }
    bool OnDrop(const Platform::HostMessage&) override { return false; }
    void OnCopyData(uint32_t, const std::wstring&) override {}

    int32_t paints = 0;
};

uint32_t RGBOf(uint32_t argb) {
    return argb & 0x00FFFFFFu;
}

class GLWindowSurfaceGuiTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 200;
    static constexpr int32_t kHeight = 150;

    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        // The window handle the renderer is given is the HostWindow, as the
        // framework window hands it out.
        OSWindow::InstallGLWindowResolver();
        Platform::HostWindow::Options options;
        options.title = "OpenGL window surface";
        options.clientWidth = kWidth;
        options.clientHeight = kHeight;
        window = Platform::HostWindow::Create(options, client);
        ASSERT_NE(window, nullptr);
        window->SetClientRect(40, 40, kWidth, kHeight);
        window->Show(1);
        ASSERT_TRUE(TQTest::PumpUntil([&] {
            int32_t width = 0;
            int32_t height = 0;
            window->GetClientSize(width, height);
            return client.paints > 0 && width == kWidth && height == kHeight;
        })) << "the window was never shown at its size";
    }

    void TearDown() override {
        renderer = nullptr;
        window.reset();
        Platform::SetNativeGLWindowResolver(nullptr);
        TQTest::PumpPending();
        Platform::GtkRuntime::ResetQuitForTests();
    }

    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    GLWindowClient client;
    std::unique_ptr<Platform::HostWindow> window;
    RCPtr<LRenderer> renderer;
};

TEST_F(GLWindowSurfaceGuiTest, FrameDrawnThroughTheWindowSurfaceShowsOnTheScreen) {
    const RectT<long> client(0, 0, kWidth, kHeight);
    LRenderer::Create(renderer, LRenderer::kOpenGL, client, window.get());
    ASSERT_TRUE(renderer);
    auto* gl = dynamic_cast<LGLRenderer*>(renderer.Get());
    ASSERT_TRUE(gl);

    RCPtr<LRenderContextInfo> onWindow;
    ASSERT_EQ(renderer->InitRenderContextInfo(client, window.get(), false, onWindow), S_OK);
    auto* windowContext = dynamic_cast<LGLRenderContextInfo*>(onWindow.Get());
    ASSERT_TRUE(windowContext);
    // A real window surface, presented by swapping.
    EXPECT_TRUE(gl->IsDoubleBuffered());
    RCPtr<LRenderContextInfo> offscreen;
    ASSERT_EQ(renderer->InitRenderContextInfo(RectT<long>(0, 0, 32, 32), nullptr, true, offscreen), S_OK);

    const RCPtr<LBitmap> bitmap = TQTest::PatternBitmap(40, 30);
    ASSERT_EQ(renderer->RenderStart(onWindow), S_OK);
    renderer->FillRect(client, RGBAColor(0.0f, 0.0f, 1.0f, 1.0f), true);
    renderer->FillRect(RectT<long>(10, 10, 50, 40), RGBAColor(1.0f, 0.0f, 0.0f, 1.0f), true);
    // A frame on another context in the middle of the window's: the window's
    // context, viewport and origin come back when it ends.
    ASSERT_EQ(renderer->RenderStart(offscreen), S_OK);
    renderer->FillRect(RectT<long>(0, 0, 32, 32), RGBAColor(1.0f, 1.0f, 0.0f, 1.0f), true);
    renderer->RenderFinish(offscreen);
    renderer->FillRect(RectT<long>(120, 10, 60, 40), RGBAColor(0.0f, 1.0f, 0.0f, 1.0f), true);
    renderer->DrawBitmap(bitmap, RectT<long>(100, 90, 40, 30), 0);
    renderer->RenderFinish(onWindow);
    TQTest::PumpPending();

    TQTest::Screenshot shot;
    ASSERT_TRUE(TQTest::TakeScreenshot(window->GetNativeWindow(), shot));
    EXPECT_FALSE(shot.Keep("gl-window-surface").empty());
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);

    struct Probe {
        int32_t x;
        int32_t y;
        uint32_t rgb;
    };
    const Probe probes[] = {
        {2, 2, 0x0000FF},    {kWidth - 1, kHeight - 1, 0x0000FF}, // the ground, to the corners
        {10, 10, 0xFF0000},  {59, 49, 0xFF0000},                  // red square, first and last pixel
        {60, 50, 0x0000FF},  {9, 30, 0x0000FF},                   // just outside it
        {120, 10, 0x00FF00}, {179, 49, 0x00FF00},                 // green, drawn after the nested frame
        {180, 30, 0x0000FF}, {99, 100, 0x0000FF},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(shot.At(probe.x, probe.y), probe.rgb) << "at " << probe.x << ", " << probe.y;
    // The bitmap at its own size: every pixel of it lands where it belongs.
    int32_t wrong = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x)
            wrong += shot.At(100 + x, 90 + y) == RGBOf(TQTest::PatternPixel(x, y)) ? 0 : 1;
    EXPECT_EQ(wrong, 0);
    // The offscreen frame's yellow stays on its own surface.
    for (int32_t y = 0; y < kHeight; y += 4)
        for (int32_t x = 0; x < kWidth; x += 4)
            ASSERT_NE(shot.At(x, y), 0xFFFF00u) << "at " << x << ", " << y;
}

} // namespace
} // namespace TQ
