// The root window's dirty region, its painting of the control tree (the
// deferred non-clipping controls on top, in zOrder) and its window size.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/OffscreenCairoSurface.h"
#include "testing/ui/RecordingRenderer.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace TQ {
namespace {

[[maybe_unused]] const bool kRootWindowPaintGraphics = TQTest::InstallGraphicsEnvironment();

using Edges = RectEdgesT<long>;

std::vector<Edges> EdgesOf(const RectListT<long>& region) {
    return std::vector<Edges>(region.begin(), region.end());
}

long AreaOf(const RectListT<long>& region) {
    long area = 0;
    for (const Edges& r : region)
        area += (r.right - r.left) * (r.bottom - r.top);
    return area;
}

bool AnyOverlap(const RectListT<long>& region) {
    const std::vector<Edges> rects = EdgesOf(region);
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t k = i + 1; k < rects.size(); ++k)
            if (rects[i].Overlaps(rects[k]))
                return true;
    return false;
}

// Logs "name" and the drawing origin each time its content is drawn.
class PaintedControl : public TQTest::RecordingControl {
public:
    struct Entry {
        std::wstring name;
        PointT<double> origin;
    };

    PaintedControl(const RCPtr<LControl>& parent, const wchar_t* name, std::vector<Entry>* log)
        : RecordingControl(parent, name), m_log(log) {}

    HRESULT DrawContent(LRenderer* renderer) override {
        m_log->push_back({GetName().GetString(), renderer->GetCurrentState()->origin});
        if (onDraw)
            onDraw();
        return S_OK;
    }

    // Runs inside the control's drawing, once logged.
    std::function<void()> onDraw;

private:
    std::vector<Entry>* m_log;
};

class RootWindowPaint : public testing::Test {
protected:
    RootWindowPaint() {
        services.client = {100, 50, 100, 100};
        window->GetWindowSize();
    }
    ~RootWindowPaint() override { window->ReleaseReferences(); }

    // A control at rect under parent (none: the root, installed over the
    // client area); clip off with zOrder z when unclipped.
    RCPtr<PaintedControl> Add(const RCPtr<LControl>& parent, const wchar_t* name, const RectT<double>& rect,
                              bool unclipped = false, int32_t z = 0) {
        RCPtr<PaintedControl> control(new PaintedControl(parent, name, &log));
        control->SetBounds(rect);
        control->SetZOrder(z);
        if (unclipped)
            control->SetClip(false);
        if (!parent) {
            root = control;
            EXPECT_EQ(window->SetRootControl(root), S_OK);
        }
        return control;
    }
    std::vector<std::wstring> PaintedNames() const {
        std::vector<std::wstring> names;
        for (const auto& entry : log)
            names.push_back(entry.name);
        return names;
    }
    // Takes the dirty region and paints it as the host window does.
    RectListT<long> Paint() {
        RectListT<long> region;
        window->TakeDirtyRegion(region);
        renderer->BeginFrame({0, 0, 100, 100});
        EXPECT_EQ(window->PaintRegion(region), S_OK);
        renderer->EndFrame();
        return region;
    }

    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeWindowOSServices services;
    RCPtr<TQTest::RecordingRenderer> renderer = TQTest::RecordingRenderer::Create();
    RCPtr<LRootWindow> window{new LRootWindow(renderer, &services)};
    RCPtr<LControl> root;
    std::vector<PaintedControl::Entry> log;
};

TEST_F(RootWindowPaint, InvalidationIsClippedToTheWindow) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        RectT<int32_t> asked;
        bool added;
        Edges recorded;
    };
    const Case cases[] = {
        {{-10, -10, 30, 30}, true, {0, 0, 20, 20}},
        {{90, 95, 20, 20}, true, {90, 95, 100, 100}},
        {{-5, 40, 200, 1}, true, {0, 40, 100, 41}},
        {{100, 0, 10, 10}, false, {}},
        {{0, -10, 10, 10}, false, {}},
        {{5, 5, 0, 10}, false, {}},
        {{5, 5, 10, -3}, false, {}},
        {{kMax - 1, 0, kMax, 10}, false, {}},
        {{-kMax, 0, kMax, 10}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.asked.x << "," << c.asked.y << "," << c.asked.width << "," << c.asked.height);
        services.invalidated.clear();
        EXPECT_EQ(window->Invalidate(c.asked), c.added ? S_OK : S_FALSE);
        RectListT<long> region;
        window->TakeDirtyRegion(region);
        if (!c.added) {
            EXPECT_TRUE(region.IsEmpty());
            EXPECT_TRUE(services.invalidated.empty()) << "the host is not asked";
            continue;
        }
        EXPECT_EQ(EdgesOf(region), std::vector<Edges>{c.recorded});
        const Edges& e = c.recorded;
        EXPECT_EQ(services.invalidated,
                  (std::vector<RectT<int32_t>>{{static_cast<int32_t>(e.left), static_cast<int32_t>(e.top),
                                                static_cast<int32_t>(e.right - e.left),
                                                static_cast<int32_t>(e.bottom - e.top)}}));
    }
}

TEST_F(RootWindowPaint, OverlappingInvalidationsAreHeldOnce) {
    window->GetWindowSize();
    window->Invalidate({0, 0, 50, 50});
    window->Invalidate({25, 25, 50, 50});
    window->Invalidate({30, 30, 10, 10});
    RectListT<long> region;
    window->TakeDirtyRegion(region);
    EXPECT_FALSE(AnyOverlap(region));
    EXPECT_EQ(AreaOf(region), 2500 + 2500 - 625);
    RectListT<long> again;
    window->TakeDirtyRegion(again);
    EXPECT_TRUE(again.IsEmpty()) << "taking empties the region";
}

TEST_F(RootWindowPaint, WithoutTheHostWindowTheRegionIsStillKept) {
    RCPtr<LRootWindow> bare(new LRootWindow(renderer, nullptr));
    EXPECT_EQ(bare->GetWindowSize(), PointT<int32_t>(1024, 768)) << "until a host window measures it";
    EXPECT_EQ(bare->Invalidate({1000, 700, 100, 100}), S_OK);
    RectListT<long> region;
    bare->TakeDirtyRegion(region);
    EXPECT_EQ(EdgesOf(region), (std::vector<Edges>{{1000, 700, 1024, 768}}));
    EXPECT_EQ(bare->SetWindowRect({0, 0, 10, 10}), S_FALSE);
    bare->ReleaseReferences();
}

TEST_F(RootWindowPaint, TheWindowSizeComesFromTheHostAtOnce) {
    services.client = {300, 200, 640, 480};
    EXPECT_EQ(window->GetWindowSize(), PointT<int32_t>(640, 480)) << "not the 1,024 x 768 before measuring";
    EXPECT_EQ(window->GetWindowRect(), RectT<int32_t>(300, 200, 640, 480));
    EXPECT_TRUE(services.invalidated.empty()) << "measuring repaints nothing";

    services.client = {10, 20, 320, 240};
    EXPECT_EQ(window->FitToOSWindow(), S_OK);
    EXPECT_EQ(services.invalidated, (std::vector<RectT<int32_t>>{{0, 0, 320, 240}}));
    RectListT<long> region;
    window->TakeDirtyRegion(region);
    EXPECT_EQ(EdgesOf(region), (std::vector<Edges>{{0, 0, 320, 240}}));
}

// The size is asked for on every invalidation and layout; the origin on the
// screen is a round trip to the display server (an X request per repaint
// while a program's values are shown made the first frame wait).
TEST_F(RootWindowPaint, TheWindowSizeAsksTheHostNothingOfItsOrigin) {
    services.client = {300, 200, 640, 480};
    EXPECT_EQ(window->GetWindowSize(), PointT<int32_t>(640, 480));
    EXPECT_EQ(services.clientToScreenCount, 0);

    // A window moved by the user and placed back by the program moves.
    EXPECT_EQ(window->GetWindowRect(), RectT<int32_t>(300, 200, 640, 480));
    services.client = {50, 60, 640, 480};
    EXPECT_EQ(window->GetWindowSize(), PointT<int32_t>(640, 480));
    EXPECT_EQ(window->SetWindowRect({300, 200, 640, 480}), S_OK);
    EXPECT_EQ(services.windowRects, (std::vector<RectT<int32_t>>{{300, 200, 640, 480}}));
}

TEST_F(RootWindowPaint, AResizePaintsTheWholeWindowNextTime) {
    Add(nullptr, L"root", {0, 0, 100, 100});
    RectListT<long> region;
    window->TakeDirtyRegion(region);
    // The host grows the window; no control asked for anything.
    services.client = {100, 50, 160, 120};
    window->GetWindowSize();
    window->RequestFullRepaint();
    EXPECT_TRUE(window->IsFullRepaintPending());
    window->TakeDirtyRegion(region);
    EXPECT_FALSE(window->IsFullRepaintPending());
    EXPECT_EQ(EdgesOf(region), (std::vector<Edges>{{0, 0, 160, 120}}));
    window->TakeDirtyRegion(region);
    EXPECT_TRUE(region.IsEmpty()) << "once only";
}

TEST_F(RootWindowPaint, NothingIsPaintedWithoutARootOrARegion) {
    RectListT<long> region;
    region.AddRect(0, 0, 10, 10);
    renderer->BeginFrame({0, 0, 100, 100});
    EXPECT_EQ(window->PaintRegion(region), S_FALSE);
    Add(nullptr, L"root", {0, 0, 100, 100});
    EXPECT_EQ(window->PaintRegion(RectListT<long>()), S_FALSE);
    renderer->EndFrame();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(renderer->Named("PushClipRect").empty());
}

TEST_F(RootWindowPaint, WithoutARootControlTheSizeIsOnlyKeptPositive) {
    struct Case {
        PointT<int32_t> asked;
        PointT<int32_t> given;
        int32_t changed;
    };
    const Case cases[] = {{{0, -5}, {1, 1}, 1}, {{300, 200}, {300, 200}, 0}, {{1, 0}, {1, 1}, 1}};
    for (const Case& c : cases) {
        PointT<int32_t> size = c.asked;
        EXPECT_EQ(window->ConstrainClientSize(size), c.changed);
        EXPECT_EQ(size, c.given);
    }
}

TEST_F(RootWindowPaint, TheWorkAreaIsSeenFromTheClientOrigin) {
    // A panel along the top of the screen: the work area starts at y 40.
    app.SetWorkArea({0, 40, 1280, 984});
    services.client = {100, 50, 640, 480};
    RectT<double> area;
    PointT<double> pointer;
    window->GetLayoutReference(area, pointer);
    EXPECT_EQ(area, RectT<double>(-100, -10, 1280, 984)) << "the work area's origin in window coordinates";

    app.SetWorkArea({0, 0, 1280, 1024});
    window->GetLayoutReference(area, pointer);
    EXPECT_EQ(area, RectT<double>(-100, -50, 1280, 1024));
}

TEST_F(RootWindowPaint, ARootControlLaidOutAgainstTheWorkAreaStartsAtItsOrigin) {
    // A panel along the top of the screen: the work area starts at y 40,
    // the window's client area at (100, 50).
    app.SetWorkArea({0, 40, 1280, 984});
    RCPtr<PaintedControl> dialog(new PaintedControl(nullptr, L"dialog", &log));
    {
        const LControl::LayoutEdit layout = dialog->EditLayout();
        layout->xSize.absOffset = 100;
        layout->ySize.absOffset = 50;
    }
    // Installed without the window's own placement over the client area.
    ASSERT_EQ(dialog->SetRootWindow(window), S_OK);
    dialog->UpdateLayout();
    EXPECT_EQ(dialog->GetBounds(), RectT<double>(-100, -10, 100, 50))
        << "the work area's origin, seen from the window";
    dialog->Close();
}

TEST_F(RootWindowPaint, APaintInsideAPaintBecomesAFullPaintLater) {
    RCPtr<PaintedControl> control = Add(nullptr, L"root", {0, 0, 100, 100});
    RectListT<long> whole;
    whole.AddRect(0, 0, 100, 100);
    // What one paint of the window pushes.
    window->Invalidate({0, 0, 100, 100});
    Paint();
    const size_t pushes = renderer->Named("PushClipRect").size();
    renderer->ClearOps();
    log.clear();

    window->Invalidate({0, 0, 100, 100});
    HRESULT inner = S_OK;
    bool entered = false;
    // A paint that runs the message loop, which delivers another paint.
    control->onDraw = [&] {
        if (std::exchange(entered, true))
            return;
        inner = window->PaintRegion(whole);
    };
    Paint();
    EXPECT_EQ(inner, S_FALSE);
    EXPECT_EQ(services.invalidateAllCount, 1);
    EXPECT_EQ(PaintedNames(), std::vector<std::wstring>{L"root"}) << "the inner paint drew nothing";
    EXPECT_EQ(renderer->Named("PushClipRect").size(), pushes) << "the inner paint pushed nothing";
    EXPECT_EQ(renderer->Named("PopState").size(), pushes);
}

TEST_F(RootWindowPaint, TheFirstClipIsTheRegionsBoxWithinTheRootControl) {
    Add(nullptr, L"root", {0, 0, 100, 100});
    RectListT<long> region;
    region.AddRect(-20, 10, 10, 30);
    region.AddRect(60, 60, 150, 70);
    renderer->BeginFrame({0, 0, 100, 100});
    EXPECT_EQ(window->PaintRegion(region), S_OK);
    renderer->EndFrame();
    const std::vector<TQTest::RecordingRenderer::Op> pushes = renderer->Named("PushClipRect");
    ASSERT_FALSE(pushes.empty());
    EXPECT_EQ(pushes[0].rect, RectT<double>(0, 0, 100, 100)) << "the window";
    EXPECT_EQ(pushes[0].clipArg, RectT<double>(0, 10, 100, 60))
        << "the box around the region, cut to the root control";
    EXPECT_FALSE(pushes[0].flag) << "not relative";
}

TEST_F(RootWindowPaint, PlacingTheWindowRepaintsTheRootControl) {
    Add(nullptr, L"root", {0, 0, 100, 100});
    RectListT<long> region;
    window->TakeDirtyRegion(region);
    services.invalidated.clear();

    EXPECT_EQ(window->SetWindowRect({300, 200, 100, 100}), S_OK);
    EXPECT_EQ(services.windowRects, (std::vector<RectT<int32_t>>{{300, 200, 100, 100}}));
    window->TakeDirtyRegion(region);
    EXPECT_EQ(EdgesOf(region), (std::vector<Edges>{{0, 0, 100, 100}}));
    EXPECT_EQ(services.invalidated, (std::vector<RectT<int32_t>>{{0, 0, 100, 100}}));

    // Once the host reports where it is, the same rectangle moves nothing.
    EXPECT_EQ(window->GetWindowRect(), RectT<int32_t>(300, 200, 100, 100));
    EXPECT_EQ(window->SetWindowRect({300, 200, 100, 100}), S_FALSE);
    EXPECT_EQ(services.windowRects.size(), 1u);
    window->TakeDirtyRegion(region);
    EXPECT_TRUE(region.IsEmpty());
}

TEST_F(RootWindowPaint, TheClientSizeKeepsToTheRootControlsLimits) {
    Add(nullptr, L"root", {0, 0, 100, 100});
    {
        const LControl::LayoutEdit layout = root->EditLayout();
        layout->xMinSize.absOffset = 300;
        layout->yMaxSize.absOffset = 400;
    }
    struct Case {
        PointT<int32_t> asked;
        PointT<int32_t> given;
        int32_t changed;
    };
    const Case cases[] = {
        {{200, 500}, {300, 400}, 1}, {{350, 350}, {350, 350}, 0}, {{300, 400}, {300, 400}, 0},
        {{640, 480}, {640, 400}, 1}, {{0, -5}, {300, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked.x << "," << c.asked.y);
        PointT<int32_t> size = c.asked;
        EXPECT_EQ(window->ConstrainClientSize(size), c.changed);
        EXPECT_EQ(size, c.given);
    }
}

// A root control larger than a window held to the work area scrolls inside
// it: bars along the edges, the wheel and the bars move the control, and a
// control that takes the focus out of view is scrolled into it.
TEST_F(RootWindowPaint, ARootControlLargerThanTheWindowScrollsInsideIt) {
    services.holdSize = true;
    services.active = true;
    // The program's main window, held to 100 x 100, and its root control
    // of a skin 300 x 400 (at most), which it is laid out at.
    ASSERT_EQ(app.AddRootWindow(window), S_OK);
    const RCPtr<LControlDescriptor> skin = LControlDescriptor::Create(L"Test.Root", L"root", nullptr);
    const RCPtr<LLayoutDescriptor> skinLayout(new LLayoutDescriptor());
    skinLayout->xSize.absOffset = skinLayout->xMaxSize.absOffset = 300;
    skinLayout->ySize.absOffset = skinLayout->yMaxSize.absOffset = 400;
    skin->SetLayout(skinLayout);
    const RCPtr<PaintedControl> made(new PaintedControl(nullptr, L"root", &log));
    ASSERT_EQ(made->ApplyDescriptor(skin), S_OK);
    root = made;
    ASSERT_EQ(window->SetRootControl(root), S_OK);
    RCPtr<PaintedControl> low = Add(root, L"low", {20, 350, 40, 30});
    root->UpdateLayout();
    ASSERT_EQ(root->GetBounds(), RectT<double>(0, 0, 300, 400))
        << "the root control is " << root->GetBounds().width << " x " << root->GetBounds().height
        << ", not the skin's 300 x 400";
    const WindowViewport& viewport = window->GetViewport();
    ASSERT_TRUE(viewport.IsBarShown(0) && viewport.IsBarShown(1));
    const int32_t bar = viewport.GetBarThickness();
    const int32_t view = 100 - bar;

    // The bars are painted over the tree, and cover what lies beneath them.
    window->Invalidate({0, 0, 100, 100});
    renderer->ClearOps();
    Paint();
    EXPECT_EQ(renderer->Named("FillRect").size(), 5u) << "two tracks, two thumbs and the corner";
    PointT<double> local;
    EXPECT_EQ(window->FindControlAt({50, 95}, local, false), nullptr);
    EXPECT_EQ(window->FindControlAt({95, 50}, local, false), nullptr);

    EXPECT_EQ(window->OnMouseWheel({50, 50}, 0, LMouseWheelParam::kVerticalNegative), S_OK);
    EXPECT_EQ(root->GetBounds(), RectT<double>(0, -viewport.GetLineStep(), 300, 400)) << "a notch down";
    EXPECT_EQ(window->OnMouseWheel({50, 50}, KeyCode::kModAlt, LMouseWheelParam::kVerticalNegative), S_OK);
    EXPECT_EQ(root->GetBounds().x, -viewport.GetLineStep()) << "Alt: across";
    window->OnMouseWheel({50, 50}, 0, LMouseWheelParam::kHorizontalNegative);
    EXPECT_EQ(root->GetBounds().x, 0) << "tilted back";

    // A press on the vertical track below the thumb pages down; no control
    // under the bar gets it.
    window->OnMouseButton(0, 1, 0, {95, view - 2}, 0);
    EXPECT_EQ(root->GetBounds().y, -view) << "a page: the view less a line";
    EXPECT_EQ(window->GetCaptureControl(), nullptr);
    window->OnMouseButton(1, 1, 0, {95, view - 2}, 0);

    // Scrolled back to the top, the focus goes to the control at 350.
    for (int32_t notch = 0; notch < 10; ++notch)
        window->OnMouseWheel({50, 50}, 0, LMouseWheelParam::kVerticalPositive);
    ASSERT_EQ(root->GetBounds().y, 0);
    window->SetFocusControl(low);
    EXPECT_EQ(root->GetBounds().y, -(350 + 30 - view)) << "its bottom at the view's";
    EXPECT_EQ(low->GetWindowPosition(), PointT<double>(20, view - 30));
    low->Close();
}

// A main window made smaller than its skin, then given a larger size from
// outside (a window manager, a script): the root control is laid out for
// the size given, and the window is asked for no other (grown as for the
// size before, the root control would ask for that one back).
TEST_F(RootWindowPaint, ASizeGivenFromOutsideIsNotAskedBack) {
    ASSERT_EQ(app.AddRootWindow(window), S_OK);
    const RCPtr<LControlDescriptor> skin = LControlDescriptor::Create(L"Test.Root", L"root", nullptr);
    const RCPtr<LLayoutDescriptor> skinLayout(new LLayoutDescriptor());
    skinLayout->xSize.absOffset = skinLayout->xMaxSize.absOffset = 300;
    skinLayout->ySize.absOffset = 400;
    skinLayout->yMaxSize.absOffset = 500;
    skin->SetLayout(skinLayout);
    const RCPtr<PaintedControl> made(new PaintedControl(nullptr, L"root", &log));
    ASSERT_EQ(made->ApplyDescriptor(skin), S_OK);
    root = made;
    ASSERT_EQ(window->SetRootControl(root), S_OK);
    root->UpdateLayout();
    ASSERT_EQ(root->GetBounds(), RectT<double>(0, 0, 300, 400)) << "laid out at the skin's size";
    ASSERT_TRUE(window->GetViewport().IsScrollable());
    services.windowRects.clear();

    services.client = {100, 50, 300, 400};
    window->OnLayoutChanged({300, 400});
    EXPECT_TRUE(services.windowRects.empty())
        << "asked for " << services.windowRects.front().width << " x " << services.windowRects.front().height;
    EXPECT_EQ(root->GetBounds(), RectT<double>(0, 0, 300, 400));
    EXPECT_FALSE(window->GetViewport().IsScrollable());
}

// The window painting a tree for real through the Cairo back end into an
// offscreen surface of 100 x 100, as the host window drives it.
class RootWindowPixels : public testing::Test {
protected:
    static constexpr long kSide = 100;
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr uint32_t kGreen = 0xFF00FF00u;
    static constexpr uint32_t kYellow = 0xFFFFFF00u;
    static constexpr uint32_t kCyan = 0xFF00FFFFu;

    RootWindowPixels() {
        services.client = {0, 0, kSide, kSide};
        window = RCPtr<LRootWindow>(new LRootWindow(renderer, &services));
        window->GetWindowSize();
    }
    ~RootWindowPixels() override { window->ReleaseReferences(); }

    // Installs the tree of top where it was built.
    void Install(const RCPtr<LControl>& top) {
        TQTest::PinLayoutToBounds(*top);
        ASSERT_EQ(window->SetRootControl(top), S_OK);
    }
    // Takes the dirty region and paints it over a white surface.
    void PaintDirty() {
        RectListT<long> region;
        window->TakeDirtyRegion(region);
        ASSERT_EQ(renderer->RenderStart(context), S_OK);
        renderer->FillRect(RectT<long>(0, 0, kSide, kSide), RGBAColor().FromARGB(kWhite), false);
        EXPECT_EQ(window->PaintRegion(region), S_OK);
        renderer->RenderFinish(context);
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return surface.Pixel(x, y); }
    struct Probe {
        PointT<int32_t> at;
        uint32_t colour;
        const char* why;
    };
    void Check(std::initializer_list<Probe> probes) const {
        for (const Probe& probe : probes)
            EXPECT_EQ(Pixel(probe.at.x, probe.at.y), probe.colour)
                << probe.at.x << "," << probe.at.y << ": " << probe.why;
    }

    TQTest::FakeClock clock{1000};
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeWindowOSServices services;
    TQTest::OffscreenCairoSurface surface{kSide};
    const RCPtr<LRenderer>& renderer = surface.renderer;
    const RCPtr<LGDIRenderContextInfo>& context = surface.context;
    RCPtr<LRootWindow> window;
};

TEST_F(RootWindowPixels, ControlsThatShowOutsideTheirParentsArePaintedOnTopInZOrder) {
    using TQTest::kTreeBlue;
    using TQTest::kTreeRed;
    auto top = TQTest::Place(nullptr, L"top", {0, 0, kSide, kSide}, {TQTest::SolidLook(kGreen)});
    // Each under a group of its own, so they are left for later in the
    // order 5, 1, 5 (siblings would come in their parent's drawing order);
    // the first 5 defers a control of its own.
    const RCPtr<LControl> groups[] = {TQTest::Place(top, L"group0", {0, 0, kSide, kSide}, {}),
                                      TQTest::Place(top, L"group1", {0, 0, kSide, kSide}, {}),
                                      TQTest::Place(top, L"group2", {0, 0, kSide, kSide}, {})};
    auto first5 = TQTest::Place(groups[0], L"first5", {10, 10, 40, 40}, {TQTest::SolidLook(kTreeRed)});
    auto only1 = TQTest::Place(groups[1], L"only1", {20, 20, 40, 40}, {TQTest::SolidLook(kTreeBlue)});
    auto second5 = TQTest::Place(groups[2], L"second5", {40, 40, 40, 40}, {TQTest::SolidLook(kYellow)});
    auto nested = TQTest::Place(first5, L"nested", {20, 20, 20, 20}, {TQTest::SolidLook(kCyan)});
    const std::pair<LControl*, int32_t> orders[] = {
        {first5.Get(), 5}, {only1.Get(), 1}, {second5.Get(), 5}, {nested.Get(), 0}};
    for (const auto& [control, z] : orders) {
        control->SetZOrder(z);
        control->SetClip(false);
    }
    Install(top);
    PaintDirty();
    Check({
        {{5, 5}, kGreen, "the tree below"},
        {{15, 15}, kTreeRed, "first 5 alone"},
        {{58, 25}, kTreeBlue, "1 alone"},
        {{25, 25}, kTreeRed, "the first 5 over the 1"},
        {{35, 35}, kCyan, "its deferred control follows it, whatever its own zOrder"},
        {{45, 45}, kYellow, "the second 5 over the first and what it deferred"},
        {{55, 55}, kYellow, "the second 5 over the 1"},
        {{85, 85}, kGreen, ""},
    });
}

TEST_F(RootWindowPixels, AControlThatShowsOutsideItsParentIsPlacedAtTheParentsContent) {
    auto top = TQTest::Place(nullptr, L"top", {0, 0, kSide, kSide}, {TQTest::SolidLook(kGreen)});
    auto group = TQTest::Place(top, L"group", {5, 5, 90, 90}, {TQTest::SolidLook(kGreen)});
    // Content inset by 5, scrolled 4 down: its content starts at window
    // (5 + 15 + 5, 5 + 5 + 5 - 4) = (25, 11).
    auto panel = TQTest::Place(group, L"panel", {15, 5, 30, 30}, {TQTest::SolidLook(TQTest::kTreeRed, 5)});
    auto popup = TQTest::Place(panel, L"popup", {10, 10, 40, 10}, {TQTest::SolidLook(TQTest::kTreeBlue)});
    popup->SetClip(false);
    Install(top);
    ASSERT_EQ(panel->SetScrollOffset({0, 4}), S_OK);
    ASSERT_EQ(popup->GetBounds(), RectT<double>(10, 10, 40, 10));
    window->FitToOSWindow();
    PaintDirty();
    // The pop-up covers window (35, 21) to (75, 31), over the panel's edge.
    Check({
        {{35, 21}, TQTest::kTreeBlue, "top left"},
        {{74, 30}, TQTest::kTreeBlue, "bottom right, outside its panel"},
        {{34, 25}, TQTest::kTreeRed, "left of it, the panel"},
        {{40, 20}, TQTest::kTreeRed, "above it"},
        {{40, 31}, TQTest::kTreeRed, "below it"},
        {{75, 25}, kGreen, "right of it, the group"},
    });
}

} // namespace
} // namespace TQ
