// The framework window on a real X display (Xvfb in CI): the renderer's
// picture reaches the screen through the window's paint, XTest input reaches
// the root window (a click on an inactive window after activating it, typed
// keys and characters), a resize repaints the whole new area and an
// invalidation from another thread repaints; a real control tree in a
// default window gets the click and the keys in its own handlers, and the
// screen shows what an offscreen rendering of the tree shows.
#include "Platform/Graphics/GdiBitmap.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/HostCursors.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "TQFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/KeyCode.h"
#include "testing/FakeClock.h"
#include "testing/NotificationRecorder.h"
#include "testing/gui/ControlWindow.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace TQ {
namespace {

// Runs as a namespace-scope initialiser, so the graphics environment is installed before a test
// body or fixture starts. The value itself is not read, hence maybe_unused.
[[maybe_unused]] const bool g_osWindowGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool g_osWindowNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// Paints a fixed picture for any region and records the input that reaches it.
class PictureRootWindow : public LRootWindow {
public:
    // The services pointer is the owning window. OnMouseButton asks it whether the window is
    // active.
    PictureRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
        : LRootWindow(renderer, services) {}

    HRESULT OnMouseButton(int32_t action, int32_t button, uint32_t, const PointT<int32_t>& point,
                          int32_t) override {
        // The active state is sampled while the event is being delivered, not when the test looks
        // at it later. That is what lets the click test prove that activation came before the
        // press. A missing services object counts as inactive.
        buttons.push_back({action, button, point, GetWindowServices() && GetWindowServices()->IsActive()});
        return S_OK;
    }
    // Keeps only the key code and answers S_OK without calling the base class, so a test sees the
    // codes in the order they arrived at the root.
    HRESULT DispatchKey(const RCPtr<LKeyParam>& key) override {
        keys.push_back(key->GetKey().code);
        return S_OK;
    }
    // The root reports no dirty area of its own, so the paints counted here are not ones it asked
    // for itself.
    void TakeDirtyRegion(RectListT<long>& out) override { out.Clear(); }
    // Draws the same full picture whatever region is asked for. Positions come from the viewport,
    // so after a resize the white square moves to the new far corner, while the red square stays
    // at (20, 20).
    HRESULT PaintRegion(const RectListT<long>& region) override {
        RectEdgesT<long> bounds{};
        region.GetBounds(bounds);
        // Records the size of the region's bounding box for partial paints too, not just whole
        // ones. A region from (10, 10) to (50, 40) is stored as 40 by 30, so a test that wants a
        // full repaint must look for the full size.
        wholePaints.push_back({bounds.right - bounds.left, bounds.bottom - bounds.top});
        const RectT<long>& viewport = GetRenderer()->GetCurrentContext()->viewport;
        // Only a GDI+ context has such a surface. With another renderer the cast gives null and
        // the surfaces list stays empty.
        if (const auto* gdi =
                dynamic_cast<const LGDIRenderContextInfo*>(GetRenderer()->GetCurrentContext())) {
            const Platform::GdiBitmap* surface = gdi->GetCurrentSurface()->GetBitmap();
            surfaces.push_back({surface, surface->IsMadeFor(gdi->drawingTarget)});
        }
        LRenderer& renderer = *GetRenderer();
        // With the default ground of 0x20 this gives 0x204099: 32/255 returns to 0x20, 0.25 * 255
        // = 63.75 rounds to 0x40 and 0.6 * 255 = 153 is 0x99. Changing the colour means changing
        // the probes in the tests.
        renderer.FillRect(viewport, RGBAColor(ground.load() / 255.0f, 0.25f, 0.6f, 1.0f), false);
        // Covers x 20 to 99 and y 20 to 79, since the rectangle is given as position and size. The
        // colour 0.9, 0.1, 0.1 comes out as about 0xE61A1A.
        renderer.FillRect(RectT<long>(20, 20, 80, 60), RGBAColor(0.9f, 0.1f, 0.1f, 1.0f), false);
        // Starts 30 pixels in from the far corner and is 20 wide, which leaves a 10 pixel margin
        // of ground. In a 240 by 180 window it covers x 210 to 229 and y 150 to 169.
        renderer.FillRect(RectT<long>(viewport.width - 30, viewport.height - 30, 20, 20),
                          RGBAColor(1.0f, 1.0f, 1.0f, 1.0f), false);
        // Counted last, so once a test sees the number rise, the size and surface entries of that
        // paint are already stored.
        ++paints;
        return S_OK;
    }

    struct Button {
        int32_t action;
        int32_t button;
        PointT<int32_t> point;
        bool active;
    };
    std::vector<Button> buttons;
    std::vector<uint32_t> keys;
    std::vector<PointT<long>> wholePaints;
    // The GDI+ renderer's surface each paint drew on, and whether it was made
    // for the window's display.
    struct Surface {
        // Not owned. It serves mainly as an identity, to tell whether two paints used the same
        // surface.
        const Platform::GdiBitmap* bitmap;
        bool madeForWindow;
    };
    std::vector<Surface> surfaces;
    std::atomic<int> paints{0};
    // The red channel of the ground, 0 to 255. It is atomic because one test changes it from a
    // worker thread while painting reads it.
    std::atomic<int> ground{0x20};
};

class PictureWindow : public OSWindow {
public:
    explicit PictureWindow(const HostMaker& maker) : OSWindow(maker) {}
    // The downcast holds because MakeRootWindow below makes nothing but a PictureRootWindow. It
    // dereferences the root, so the tests call it only after CreateRenderer.
    PictureRootWindow& Root() const { return static_cast<PictureRootWindow&>(*GetRootWindow()); }

protected:
    RCPtr<LRootWindow> MakeRootWindow(const RCPtr<LRenderer>& renderer) override {
        return RCPtr<LRootWindow>(new PictureRootWindow(renderer, this));
    }
};

class OSWindowGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    // The windows go first, while the application and clock still exist. The events left by their
    // closing are then pumped, and the quit state is reset last so that it does not carry over
    // into the next test.
    void TearDown() override {
        m_windows.clear();
        TQTest::PumpPending();
        Platform::GtkRuntime::ResetQuitForTests();
    }

    // A shown framework window with the Cairo (GDI+) renderer whose client
    // area covers the rectangle, painted once.
    PictureWindow& Open(int32_t x, int32_t y, int32_t width, int32_t height) {
        Platform::HostWindow::Options options;
        options.title = "framework window test";
        options.clientWidth = width;
        options.clientHeight = height;
        // The maker holds the options by reference, so it must run before they go out of scope.
        // The host check below shows that it has run by the end of the constructor.
        auto window = std::make_unique<PictureWindow>([&options](Platform::IHostWindowClient& client) {
            return Platform::HostWindow::Create(options, client);
        });
        // EXPECT rather than ASSERT, because the fatal macros return without a value and this
        // function has to return a reference.
        EXPECT_NE(window->GetHost(), nullptr);
        window->GetHost()->SetClientRect(x, y, width, height);
        EXPECT_EQ(window->CreateRenderer(LRenderer::kGdiPlus), S_OK);
        window->Show(1);
        // Stays valid after the move into m_windows, since moving a unique_ptr hands over
        // ownership without moving the window.
        PictureWindow& raw = *window;
        // Waits for a paint and for the requested size together, because a paint alone does not
        // show that the size has been applied.
        EXPECT_TRUE(TQTest::PumpUntil([&] {
            RectT<int32_t> client;
            raw.GetClientRect(client);
            return raw.Root().paints > 0 && client.width == width && client.height == height;
        })) << "the window was never painted at its size";
        m_windows.push_back(std::move(window));
        return raw;
    }

    // Turns a point in the window's client area into the screen position that the simulated
    // pointer needs.
    static PointT<int32_t> OnScreen(OSWindow& window, int32_t x, int32_t y) {
        PointT<int32_t> screen;
        return window.ClientToScreen(screen, PointT<int32_t>(x, y));
    }

    // The order of these members matters: the application uses the clock, and members are
    // destroyed in reverse order, so windows left in the list go before both.
    TQTest::FakeClock clock{1000};
    TQTest::FakeFrameworkApp app{clock};
    std::vector<std::unique_ptr<PictureWindow>> m_windows;
};

TEST_F(OSWindowGuiTest, TheApplicationAnswersTheDisplaysSystemCursors) {
    // The framework's own answer, not the fake application's stand-ins.
    const CursorHandle ibeam = app.LFrameworkApp::GetSystemCursor(32513);
    ASSERT_NE(ibeam, nullptr);
    EXPECT_EQ(ibeam, Platform::HostCursors::System(32513)) << "each cursor is made once";
    EXPECT_NE(app.LFrameworkApp::GetSystemCursor(32512), ibeam);
    EXPECT_EQ(app.LFrameworkApp::GetSystemCursor(12345), nullptr) << "an unknown number has no cursor";
    // Comes after the last comparison, as the handles compared above belong to the cursor store.
    Platform::HostCursors::Shutdown();
}

TEST_F(OSWindowGuiTest, WithoutAnActiveWindowTheApplicationAnswersTheSystemsPointer) {
    TQTest::MovePointer(321, 234);
    TQTest::PumpPending();
    PointT<int32_t> pointer;
    ASSERT_EQ(app.LFrameworkApp::GetPointerPosition(pointer), S_OK);
    EXPECT_EQ(pointer, PointT<int32_t>(321, 234));
}

TEST_F(OSWindowGuiTest, TheScreenShowsWhatTheRendererDrew) {
    PictureWindow& window = Open(40, 40, 240, 180);
    TQTest::PumpPending();
    TQTest::Screenshot shot;
    ASSERT_TRUE(TQTest::TakeScreenshot(window.GetHost()->GetNativeWindow(), shot));
    EXPECT_FALSE(shot.Keep("OSWindowPicture").empty());
    ASSERT_EQ(shot.width, 240);
    ASSERT_EQ(shot.height, 180);
    struct Probe {
        int32_t x;
        int32_t y;
        uint32_t rgb;
    };
    // The pairs sit on both sides of the edges, so a shift of one pixel shows. The red square
    // starts at 20 and is 80 wide, so x = 99 is still red and x = 100 is ground.
    const Probe probes[] = {
        {2, 2, 0x204099},     {239, 179, 0x204099}, // the ground, to the corners
        {20, 20, 0xE61A1A},   {99, 79, 0xE61A1A},   // the red square, first and last pixel
        {100, 80, 0x204099},  {19, 50, 0x204099},   // just outside it
        {210, 150, 0xFFFFFF}, {229, 169, 0xFFFFFF}, // the white square at the far corner
    };
    for (const Probe& probe : probes) {
        const uint32_t seen = shot.At(probe.x, probe.y);
        // Compares blue, green and red separately, with room for 2 steps of rounding. Comparing
        // the packed numbers instead would make a small change in red look huge.
        for (int shift = 0; shift < 24; shift += 8) {
            const int difference =
                static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((probe.rgb >> shift) & 0xFF);
            EXPECT_LE(std::abs(difference), 2)
                << "at " << probe.x << ", " << probe.y << ": " << std::hex << seen;
        }
    }
}

// Opened as the application opens its main window (the size given when the
// window is made, the renderer attached before it shows): the first paint
// draws on a surface of the window's size made for the window's display, so
// that presenting it copies no window-sized picture in the program, and later
// paints, whole or not, keep drawing on that surface.
TEST_F(OSWindowGuiTest, PaintsDrawOnOneSurfaceMadeForTheWindowsDisplay) {
    // Does not use Open, which sets the client rectangle after the window is made. Here the size
    // must come from the options alone, so that the first surface is already the right one.
    Platform::HostWindow::Options options;
    options.title = "framework window test";
    options.clientWidth = 260;
    options.clientHeight = 190;
    auto made = std::make_unique<PictureWindow>([&options](Platform::IHostWindowClient& client) {
        return Platform::HostWindow::Create(options, client);
    });
    PictureWindow& window = *made;
    m_windows.push_back(std::move(made));
    ASSERT_EQ(window.CreateRenderer(LRenderer::kGdiPlus), S_OK);
    window.Show(1);
    ASSERT_TRUE(TQTest::PumpUntil([&] { return window.Root().paints > 0; }));
    ASSERT_FALSE(window.Root().surfaces.empty());
    // A copy, not a reference: later paints append to the vector and may move its elements.
    const PictureRootWindow::Surface first = window.Root().surfaces.front();
    EXPECT_TRUE(first.madeForWindow);
    EXPECT_EQ(first.bitmap->GetWidth(), 260);
    EXPECT_EQ(first.bitmap->GetHeight(), 190);
    TQTest::PumpPending();
    TQTest::Screenshot shot;
    ASSERT_TRUE(TQTest::TakeScreenshot(window.GetHost()->GetNativeWindow(), shot));
    ASSERT_EQ(shot.width, 260);
    // The white square covers x 230 to 249 and y 160 to 179 here, so (235, 165) is inside it. Full
    // white has no rounding, so the match can be exact.
    EXPECT_EQ(shot.At(235, 165), 0xFFFFFFu) << "the white square in the far corner";

    const int before = window.Root().paints;
    window.InvalidateRect(RectT<int32_t>(10, 10, 40, 30));
    // Waiting for the partial paint before invalidating everything keeps the two requests from
    // being merged into one paint. The next wait then asks for one paint more.
    ASSERT_TRUE(TQTest::PumpUntil([&] { return window.Root().paints > before; }));
    window.InvalidateAll();
    ASSERT_TRUE(TQTest::PumpUntil([&] { return window.Root().paints > before + 1; }));
    for (const PictureRootWindow::Surface& surface : window.Root().surfaces)
        EXPECT_EQ(surface.bitmap, first.bitmap) << "a later paint made another surface";
}

TEST_F(OSWindowGuiTest, AClickOnAnInactiveWindowActivatesItAndReachesTheRootWindow) {
    PictureWindow& first = Open(40, 40, 200, 150);
    // Placed at x = 400, clear of the first window, which ends at 240, so the click cannot land on
    // the wrong one.
    PictureWindow& second = Open(400, 40, 200, 150);
    second.BringToTop();
    ASSERT_TRUE(TQTest::PumpUntil([&] { return second.IsActive() && !first.IsActive(); }));

    const PointT<int32_t> point = OnScreen(first, 30, 40);
    TQTest::Click(point.x, point.y);
    // Two entries are needed, the press and the release. Action 0 is the press and action 1 the
    // release.
    ASSERT_TRUE(TQTest::PumpUntil([&] { return first.Root().buttons.size() >= 2; }));
    const auto& buttons = first.Root().buttons;
    EXPECT_EQ(buttons[0].action, 0);
    EXPECT_EQ(buttons[0].button, 1);
    EXPECT_EQ(buttons[0].point, PointT<int32_t>(30, 40));
    EXPECT_TRUE(buttons[0].active) << "the window is active when the press reaches it";
    EXPECT_EQ(buttons[1].action, 1);
}

TEST_F(OSWindowGuiTest, TypedKeysAndCharactersReachTheRootWindow) {
    PictureWindow& window = Open(40, 40, 200, 150);
    window.SetFocus();
    ASSERT_TRUE(TQTest::PumpUntil([&] { return window.HasFocus(); }));
    // Drops whatever arrived while the window was gaining focus, so that index 0 below is the
    // first typed key.
    window.Root().keys.clear();

    TQTest::PressKeys("a");
    const uint32_t typedA = KeyCode::FromCharacter('a', 0).code;
    // One typed letter gives three entries in this order: key down for 0x41 (the key code of A),
    // the character 'a', then key up.
    ASSERT_TRUE(TQTest::PumpUntil([&] { return window.Root().keys.size() >= 3; }));
    EXPECT_EQ(window.Root().keys[0], KeyCode::FromKeyMessage(0x41, true, 0, 0).code);
    EXPECT_EQ(window.Root().keys[1], typedA);
    EXPECT_EQ(window.Root().keys[2], KeyCode::FromKeyMessage(0x41, false, 1, 0).code);

    window.Root().keys.clear();
    TQTest::PressKeys("ctrl+c");
    const uint32_t controlC = KeyCode::FromCharacter(3, KeyCode::kModControl).code;
    // Searches instead of checking fixed positions, because the Control key's own events arrive
    // around the character. Character 3 is the control code of C: 0x43 & 0x1F = 3.
    ASSERT_TRUE(TQTest::PumpUntil([&] {
        for (uint32_t key : window.Root().keys)
            if (key == controlC)
                return true;
        return false;
    })) << "Ctrl+C types character 3";
}

TEST_F(OSWindowGuiTest, AResizePaintsTheWholeNewArea) {
    PictureWindow& window = Open(40, 40, 200, 150);
    window.SetWindowRect(RectT<int32_t>(40, 40, 320, 240));
    // Looks through all the recorded paints, since paints of other sizes may come before or after
    // the one that covers 320 by 240.
    ASSERT_TRUE(TQTest::PumpUntil([&] {
        for (const PointT<long>& size : window.Root().wholePaints)
            if (size == PointT<long>(320, 240))
                return true;
        return false;
    }));
    EXPECT_EQ(window.GetRenderContext()->viewport, RectT<long>(0, 0, 320, 240));
    TQTest::PumpPending();
    TQTest::Screenshot shot;
    ASSERT_TRUE(TQTest::TakeScreenshot(window.GetHost()->GetNativeWindow(), shot));
    shot.Keep("OSWindowResized");
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 240);
    // What the paint at the new size drew, and nothing of the old picture.
    struct Probe {
        int32_t x;
        int32_t y;
        uint32_t rgb;
        const char* what;
    };
    // The old white square covered x 170 to 189 and y 120 to 139, so (175, 125) would still be
    // white if old pixels were kept. The new one starts at (290, 210).
    const Probe probes[] = {
        {295, 215, 0xFFFFFFu, "the white square at the new corner"},
        {175, 125, 0x204099u, "the ground where the old white square was"},
        {319, 239, 0x204099u, "the ground at the new far corner"},
        {319, 2, 0x204099u, "the ground at the new right edge"},
        {50, 50, 0xE61A1Au, "the red square"},
    };
    for (const Probe& probe : probes) {
        const uint32_t seen = shot.At(probe.x, probe.y);
        for (int shift = 0; shift < 24; shift += 8) {
            const int difference =
                static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((probe.rgb >> shift) & 0xFF);
            EXPECT_LE(std::abs(difference), 2) << probe.what << ": " << std::hex << seen;
        }
    }
}

TEST_F(OSWindowGuiTest, AnInvalidationFromAnotherThreadRepaints) {
    PictureWindow& window = Open(40, 40, 200, 150);
    TQTest::PumpPending();
    // Read before the worker starts, so a paint caused by its invalidation is sure to count as
    // new.
    const int before = window.Root().paints;
    std::thread worker([&] {
        // The colour is stored before the invalidation, so the paint that follows sees the new
        // value.
        window.Root().ground = 0x80;
        window.InvalidateRect(RectT<int32_t>(0, 0, 200, 150));
    });
    // Joined before any events are pumped, so InvalidateRect has to return without waiting for
    // this thread to paint. If it did wait, the test would hang here.
    worker.join();
    ASSERT_TRUE(TQTest::PumpUntil([&] { return window.Root().paints > before; }));
    TQTest::PumpPending();
    TQTest::Screenshot shot;
    ASSERT_TRUE(TQTest::TakeScreenshot(window.GetHost()->GetNativeWindow(), shot));
    shot.Keep("OSWindowInvalidatedFromThread");
    // The point (5, 5) is ground, outside the red square, and the shift by 16 picks out the red
    // channel that the worker changed.
    EXPECT_NEAR(static_cast<int>((shot.At(5, 5) >> 16) & 0xFF), 0x80, 2);
}

TEST_F(OSWindowGuiTest, AnOpenWindowRunsTheApplicationsIdlePasses) {
    const auto recorder = TQTest::NotificationRecorder::Create();
    // Registered before the window opens, so that no early idle notification is missed.
    recorder->RegisterNotification(app.GetNotificationRuntime().GetApplicationCenter().Get(), L"NID_IDLE");
    Open(40, 40, 120, 90);
    EXPECT_TRUE(TQTest::PumpUntil([&] { return !recorder->Named(L"NID_IDLE").empty(); }));
    recorder->UnregisterAll();
}

// A control of a real tree that logs the presses and releases its own
// handlers get (with whether its window was active then) and keeps the keys
// that reach its key handler.
class HandlerControl : public TQTest::TreeControl {
public:
    // The log is borrowed and must outlive the control. The fixture declares it before the window
    // and the control references, so it is destroyed after them.
    HandlerControl(const RCPtr<LControl>& parent, const wchar_t* name, std::vector<std::string>* log)
        : TreeControl(parent, name, nullptr), m_log(log) {}

    HRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& param) override {
        // Logged before the base handler runs, so the order of entries is the order in which the
        // controls received the event, even if the base class goes on to do more with it.
        Log(" down ", param->button);
        return TreeControl::OnMouseDown(param);
    }
    HRESULT OnMouseUp(const RCPtr<LMouseButtonParam>& param) override {
        Log(" up ", param->button);
        return TreeControl::OnMouseUp(param);
    }
    // Stores the code and does not call the base handler, so the base class does nothing further
    // with the key.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override {
        keys.push_back(key->GetKey().code);
        return S_OK;
    }

    std::vector<uint32_t> keys;

private:
    void Log(const char* what, int32_t button) {
        // The root window or its services may be null, and the checks stop at the first null. The
        // entry then simply lacks the " active" ending.
        const RCPtr<LRootWindow> window = GetRootWindow();
        const bool active = window && window->GetWindowServices() && window->GetWindowServices()->IsActive();
        // Builds entries such as "side down 1 active": control name, event, button number, then
        // the active mark. The test compares whole strings, so the spacing matters.
        m_log->push_back(GetName().ToStdString() + what + std::to_string(button) + (active ? " active" : ""));
    }
    std::vector<std::string>* m_log;
};

// A default framework window holding a small real tree: a ground, a framed
// panel, a focusable field in the panel and a second control beside it that
// takes no focus, all in solid looks.
class ControlTreeGuiTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 240;
    static constexpr int32_t kHeight = 180;

    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    void TearDown() override {
        // Detaches the tree while its window still exists, then drops the fixture's own
        // references, then the windows. The null checks cover a test that was skipped or failed
        // before the window was made.
        if (window && window->GetRootWindow())
            window->GetRootWindow()->SetRootControl(nullptr);
        field = nullptr;
        side = nullptr;
        window.reset();
        other.reset();
        TQTest::PumpPending();
        Platform::GtkRuntime::ResetQuitForTests();
    }

    // The tree's window at (x, y), shown and painted.
    void OpenTree(int32_t x, int32_t y) {
        window = OpenDefault(x, y);
        ASSERT_TRUE(window);
        // A null parent makes this the top of the tree. The other controls name their parent when
        // they are constructed.
        RCPtr<HandlerControl> ground(new HandlerControl(nullptr, L"ground", &log));
        ground->SetBounds(RectT<double>(0, 0, kWidth, kHeight));
        ground->AddLook(TQTest::SolidLook(0xFF203050u));
        ground->SelectLook(0);
        RCPtr<HandlerControl> panel(new HandlerControl(ground, L"panel", &log));
        panel->SetBounds(RectT<double>(20, 20, 120, 90));
        panel->AddLook(TQTest::SolidLook(TQTest::kTreeRed, 6));
        panel->SelectLook(0);
        field = RCPtr<HandlerControl>(new HandlerControl(panel, L"field", &log));
        field->SetBounds(RectT<double>(20, 30, 70, 40));
        field->AddLook(TQTest::SolidLook(0xFFF0F0E0u));
        field->SelectLook(0);
        // The field takes the focus; "side" does not.
        for (HandlerControl* focusable : {ground.Get(), panel.Get(), field.Get()})
            focusable->SetNotFocusable(false);
        // Made after the loop above, so it keeps the default of taking no focus. A click on it
        // should therefore leave the focus with the field.
        side = RCPtr<HandlerControl>(new HandlerControl(ground, L"side", &log));
        side->SetBounds(RectT<double>(160, 110, 60, 50));
        side->AddLook(TQTest::SolidLook(TQTest::kTreeBlue));
        side->SelectLook(0);
        // Called once the whole tree has its bounds, because the layout is pinned to them.
        TQTest::PinLayoutToBounds(*ground);
        ASSERT_TRUE(TQTest::ShowControlTree(*window, ground, kWidth, kHeight));
    }

    // A default window at (x, y) with the Cairo (GDI+) renderer, not shown.
    static std::unique_ptr<OSWindow> OpenDefault(int32_t x, int32_t y) {
        return TQTest::OpenControlWindow(x, y, kWidth, kHeight, "control tree test");
    }

    TQTest::FakeClock clock{1000};
    TQTest::FakeFrameworkApp app{clock};
    std::vector<std::string> log;
    std::unique_ptr<OSWindow> window;
    std::unique_ptr<OSWindow> other;
    RCPtr<HandlerControl> field;
    RCPtr<HandlerControl> side;
};

TEST_F(ControlTreeGuiTest, AClickOnAnInactiveWindowAndTypedKeysReachTheControlsOwnHandlers) {
    OpenTree(40, 40);
    // Focus is set before the second window takes over, so the test can later see it return to the
    // field.
    ASSERT_EQ(field->SetFocus(true), S_OK);
    other = OpenDefault(400, 40);
    ASSERT_TRUE(other);
    other->Show(1);
    other->BringToTop();
    ASSERT_TRUE(TQTest::PumpUntil([&] { return other->IsActive() && !window->IsActive(); }));
    // Cleared only once the other window is active, so the entries that follow come from the
    // click.
    log.clear();

    PointT<int32_t> screen;
    window->ClientToScreen(screen, PointT<int32_t>(180, 130)); // on "side"
    TQTest::Click(screen.x, screen.y);
    std::vector<std::string> onSide;
    ASSERT_TRUE(TQTest::PumpUntil([&] {
        // The condition runs again on each poll, so the list is rebuilt from empty. Otherwise the
        // same entries would be copied twice and two would be reached too early.
        onSide.clear();
        // Keeps only entries that begin with "side ", since other controls in the tree write to
        // the same log. With a start position of 0, rfind matches at the beginning of the string
        // or not at all.
        std::copy_if(log.begin(), log.end(), std::back_inserter(onSide),
                     [](const std::string& entry) { return entry.rfind("side ", 0) == 0; });
        return onSide.size() >= 2;
    }));
    // The window is activated before the press reaches the control.
    EXPECT_EQ(onSide, (std::vector<std::string>{"side down 1 active", "side up 1 active"}));

    // Keys are typed only after both the window focus and the control focus are back, or the first
    // ones could be lost or go elsewhere.
    ASSERT_TRUE(TQTest::PumpUntil([&] {
        return window->HasFocus() && window->GetRootWindow()->GetFocusControl().Get() == field.Get();
    })) << "activation gives the focus back to the field";
    TQTest::PressKeys("a");
    const uint32_t typedA = KeyCode::FromCharacter('a', 0).code;
    ASSERT_TRUE(TQTest::PumpUntil([&] { return field->keys.size() >= 3; }));
    EXPECT_EQ(field->keys[0], KeyCode::FromKeyMessage(0x41, true, 0, 0).code);
    EXPECT_EQ(field->keys[1], typedA);
    EXPECT_EQ(field->keys[2], KeyCode::FromKeyMessage(0x41, false, 1, 0).code);

    field->keys.clear();
    TQTest::PressKeys("ctrl+c");
    const uint32_t controlC = KeyCode::FromCharacter(3, KeyCode::kModControl).code;
    // Searches the list, because the Control key's own events are recorded in it as well.
    ASSERT_TRUE(TQTest::PumpUntil([&] {
        return std::find(field->keys.begin(), field->keys.end(), controlC) != field->keys.end();
    })) << "Ctrl+C reaches the field as character 3 with Control";
    EXPECT_TRUE(side->keys.empty()) << "keys go to the focused control only";
}

TEST_F(ControlTreeGuiTest, TheScreenShowsWhatAnOffscreenRenderingOfTheTreeShows) {
    OpenTree(40, 40);
    const TQTest::ScreenComparison pictures =
        TQTest::CompareScreenWithOffscreen(*window, "OSWindowControlTree");
    const TQTest::Screenshot& shot = pictures.screen;
    const TQTest::Screenshot& offscreen = pictures.offscreen;
    // The sizes are checked first, so the pixel count and the probes below refer to pictures of
    // the same shape.
    ASSERT_EQ(offscreen.width, kWidth);
    ASSERT_EQ(offscreen.height, kHeight);
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    // No tolerance here, unlike the picture tests: both sides render the same tree, and a single
    // differing pixel fails.
    EXPECT_EQ(pictures.differing, 0);
    // Both show the tree, not an empty ground: each control's colour where it lies.
    const struct {
        int32_t x;
        int32_t y;
        uint32_t rgb;
    } probes[] = {{5, 5, 0x203050}, {24, 24, 0xFF0000}, {60, 65, 0xF0F0E0}, {190, 135, 0x0000FF}};
    for (const auto& probe : probes) {
        // The colours match exactly because the looks are given as whole bytes, such as 0xFF203050
        // for the ground, not as fractions that need rounding.
        EXPECT_EQ(offscreen.At(probe.x, probe.y), probe.rgb) << probe.x << ", " << probe.y;
        EXPECT_EQ(shot.At(probe.x, probe.y), probe.rgb) << probe.x << ", " << probe.y;
    }
}

} // namespace
} // namespace TQ
