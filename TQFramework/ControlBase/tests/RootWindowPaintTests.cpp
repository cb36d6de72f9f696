// The root window's dirty region, its painting of the control tree (the
// deferred non-clipping controls on top, in zOrder) and its window size.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/RootWindow.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/RecordingRenderer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace TQ {
namespace {

// Initialised for its side effect: the call runs during static initialisation, ahead of the test
// bodies, and nothing reads the result, hence maybe_unused.
[[maybe_unused]] const bool kRootWindowPaintGraphics = TQTest::InstallGraphicsEnvironment();

using Edges = RectEdgesT<long>;

std::vector<Edges> EdgesOf(const RectListT<long>& region) {
    return std::vector<Edges>(region.begin(), region.end());
}

// Adds up each rectangle separately, with right and bottom as exclusive edges. An area covered
// twice would count twice, so the sum is the true covered area only when AnyOverlap is false.
long AreaOf(const RectListT<long>& region) {
    long area = 0;
    for (const Edges& r : region)
        area += (r.right - r.left) * (r.bottom - r.top);
    return area;
}

// Compares each pair once: k starts after i, so no rectangle meets itself and a region of zero or
// one rectangle gives false.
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

    // Only logs, so the order of entries is the order in which the controls' content was drawn.
    HRESULT DrawContent(LRenderer* renderer) override {
        m_log->push_back({GetName().GetString(), renderer->GetCurrentState()->origin});
        return S_OK;
    }

private:
    // Not owned. It points at the fixture's log, which has to exist for as long as the control may
    // be drawn.
    std::vector<Entry>* m_log;
};

class RootWindowPaint : public testing::Test {
protected:
    // The client area is 100 x 100 at (100, 50) on the screen. Asking for the size makes the
    // window measure it now; otherwise a test would start from the unmeasured 1024 x 768.
    RootWindowPaint() {
        services.client = {100, 50, 100, 100};
        window->GetWindowSize();
    }
    // The root is closed before the window lets go of its references. Both happen in the
    // destructor body, while the services, renderer and log are still alive, since members are
    // destroyed only afterwards.
    ~RootWindowPaint() override {
        if (root)
            root->Close();
        window->ReleaseReferences();
    }

    // A control at rect under parent (none: the root, installed); clip off
    // with zOrder z when unclipped.
    RCPtr<PaintedControl> Add(const RCPtr<LControl>& parent, const wchar_t* name, const RectT<double>& rect,
                              bool unclipped = false, int32_t z = 0) {
        RCPtr<PaintedControl> control(new PaintedControl(parent, name, &log));
        control->SetBounds(rect);
        control->GetLayout()->zOrder = z;
        if (unclipped)
            control->SetClip(false);
        // Bounds, zOrder and clip are already set when the root is installed. Only a control
        // without a parent is stored in root, which is what the destructor closes; children hang
        // below it.
        if (!parent) {
            root = control;
            EXPECT_EQ(root->SetRootWindow(window), S_OK);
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

    // The declaration order matters: app is built on clock, and window on renderer and services.
    // Members are destroyed in reverse, so the window reference goes before the services it was
    // given a pointer to.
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
    // Asked rectangles are x, y, width, height; recorded ones are edges. {-10, -10, 30, 30} spans
    // -10 to 20 and keeps 0 to 20. {100, 0, 10, 10} starts on the exclusive right edge, so nothing
    // is left. With x = kMax - 1 and width kMax the right edge does not fit in 32 bits and must
    // not wrap round into the window; with x = -kMax it is exactly 0, just outside.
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
        // The fake services collect requests across calls, so each case starts from an empty list.
        // The window's own region is emptied by TakeDirtyRegion below.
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
        // The host receives the clipped rectangle, not the one asked for, as position and size:
        // edges {90, 95, 100, 100} become {90, 95, 10, 5}.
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
    // The second square starts at (25, 25), so it shares 25 x 25 = 625 with the first. The third
    // lies inside both and adds nothing, which leaves 4375. How the region is split into
    // rectangles is left open; only the area and the lack of overlap count.
    EXPECT_EQ(AreaOf(region), 2500 + 2500 - 625);
    RectListT<long> again;
    window->TakeDirtyRegion(again);
    EXPECT_TRUE(again.IsEmpty()) << "taking empties the region";
}

TEST_F(RootWindowPaint, WithoutTheHostWindowTheRegionIsStillKept) {
    RCPtr<LRootWindow> bare(new LRootWindow(renderer, nullptr));
    EXPECT_EQ(bare->GetWindowSize(), PointT<int32_t>(1024, 768)) << "until a host window measures it";
    // The right edge would be 1100 and the bottom 800; both are cut to the default size, 1024 and
    // 768.
    EXPECT_EQ(bare->Invalidate({1000, 700, 100, 100}), S_OK);
    RectListT<long> region;
    bare->TakeDirtyRegion(region);
    EXPECT_EQ(EdgesOf(region), (std::vector<Edges>{{1000, 700, 1024, 768}}));
    // Without OS services there is no host window to move, so the call reports S_FALSE instead of
    // failing.
    EXPECT_EQ(bare->SetWindowRect({0, 0, 10, 10}), S_FALSE);
    bare->ReleaseReferences();
}

TEST_F(RootWindowPaint, TheWindowSizeComesFromTheHostAtOnce) {
    services.client = {300, 200, 640, 480};
    EXPECT_EQ(window->GetWindowSize(), PointT<int32_t>(640, 480)) << "not the 1,024 x 768 before measuring";
    EXPECT_EQ(window->GetWindowRect(), RectT<int32_t>(300, 200, 640, 480));
    EXPECT_TRUE(services.invalidated.empty()) << "measuring repaints nothing";

    services.client = {10, 20, 320, 240};
    // Unlike GetWindowSize, this measures and also asks for a repaint of the whole client area.
    // The new screen position (10, 20) does not show up in the request, as dirty rectangles are in
    // window coordinates.
    EXPECT_EQ(window->FitToOSWindow(), S_OK);
    EXPECT_EQ(services.invalidated, (std::vector<RectT<int32_t>>{{0, 0, 320, 240}}));
    RectListT<long> region;
    window->TakeDirtyRegion(region);
    EXPECT_EQ(EdgesOf(region), (std::vector<Edges>{{0, 0, 320, 240}}));
}

TEST_F(RootWindowPaint, AResizePaintsTheWholeWindowNextTime) {
    Add(nullptr, L"root", {0, 0, 100, 100});
    // The host grows the window; no control asked for anything.
    services.client = {100, 50, 160, 120};
    // Measures the grown client area before the region is taken. The full repaint below then
    // covers 160 x 120 and not the 100 x 100 measured by the fixture.
    window->GetWindowSize();
    window->RequestFullRepaint();
    EXPECT_TRUE(window->IsFullRepaintPending());
    RectListT<long> region;
    window->TakeDirtyRegion(region);
    EXPECT_FALSE(window->IsFullRepaintPending());
    EXPECT_EQ(EdgesOf(region), (std::vector<Edges>{{0, 0, 160, 120}}));
    // The same list is passed again while it still holds the first result, so this also checks
    // that taking replaces the list's content and does not append to it.
    window->TakeDirtyRegion(region);
    EXPECT_TRUE(region.IsEmpty()) << "once only";
}

// Each call lacks one of the two needs: the first has a region but no root, the second a root but
// an empty region. Both return S_FALSE before any clip is pushed or content drawn.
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

// The size is changed in place and the result tells whether it was. {0, -5} has both axes raised
// to 1 and still gives 1, so the result does not count axes.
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
    // The client origin is subtracted from the work area's origin: 0 - 100 = -100 and 40 - 50 =
    // -10. The width and height pass through unchanged. With the panel gone, y becomes 0 - 50 =
    // -50.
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
    // Built by hand and not through Add, which would set bounds and store it in root. The fixture
    // therefore does not know this control, and the test closes it itself at the end.
    RCPtr<PaintedControl> dialog(new PaintedControl(nullptr, L"dialog", &log));
    LLayoutDescriptor& layout = *dialog->GetLayout();
    // The layout is given only a size, 100 x 50, so the position expected below comes from the
    // layout reference alone.
    layout.xSize.absOffset = 100;
    layout.ySize.absOffset = 50;
    // Installed without the window's own placement over the client area.
    ASSERT_EQ(dialog->SetRootWindow(window), S_OK);
    dialog->UpdateLayout();
    EXPECT_EQ(dialog->GetBounds(), RectT<double>(-100, -10, 100, 50))
        << "the work area's origin, seen from the window";
    dialog->Close();
}

} // namespace
} // namespace TQ
