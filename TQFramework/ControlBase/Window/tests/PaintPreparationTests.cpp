// The steps a control asks to run before the next paint run before that
// paint starts its frame, once per paint, for every painter: the framework
// window painting what the host exposes, and the offscreen paint of the
// tests' harness. A step asked for while the steps run waits for the paint
// after, and what a step invalidates is painted by the paint that ran it.
#include "Platform/Gtk/HostMessage.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "testing/FakeClock.h"
#include "testing/ui/ControlHarness.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeHostWindow.h"
#include "testing/ui/RecordingControl.h"
#include "testing/ui/RecordingRenderer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace TQ {
namespace {

// A window whose root control is a 400 x 300 RecordingControl, and the way
// one painter paints it.
class PreparedPainter {
public:
    virtual ~PreparedPainter() = default;
    virtual LRootWindow& Window() = 0;
    // Paints as the painter does; the region the paint drew.
    virtual RectListT<long> Paint() = 0;
    // Whether a frame is open on the window's renderer.
    bool InFrame() { return Window().GetRenderer()->GetCurrentContext() != nullptr; }
};

// The framework window on a fake host, painting a small exposed area: what
// it draws is the dirty region it takes.
class HostPainter : public PreparedPainter {
public:
    HostPainter() {
        EXPECT_EQ(m_window.AttachRenderer(m_renderer), S_OK);
        static_cast<TQTest::FakeHostWindow*>(m_window.GetHost())->visible = true;
        m_root->SetBounds({0, 0, 400, 300});
        EXPECT_EQ(Window().SetRootControl(m_root), S_OK);
        RectListT<long> first;
        Window().TakeDirtyRegion(first);
    }
    ~HostPainter() override { Window().SetRootControl(nullptr); }
    LRootWindow& Window() override { return *m_window.GetRootWindow(); }
    RectListT<long> Paint() override {
        Platform::HostMessage expose;
        expose.kind = Platform::HostMessageKind::Paint;
        expose.x = 390;
        expose.y = 290;
        expose.width = 10;
        expose.height = 10;
        int target = 0;
        m_window.OnPaint(expose, &target);
        RectListT<long> painted;
        painted.AddList(m_window.GetRenderContext()->updateRegion);
        return painted;
    }

private:
    TQTest::FakeClock m_clock{1000};
    TQTest::FakeFrameworkApp m_app{m_clock};
    RCPtr<TQTest::RecordingRenderer> m_renderer = TQTest::RecordingRenderer::Create();
    OSWindow m_window{TQTest::FakeHostMaker()};
    RCPtr<LControl> m_root{new TQTest::RecordingControl(nullptr, L"root")};
};

// The tests' harness painting the whole window through Cairo offscreen.
class HarnessPainter : public PreparedPainter {
public:
    HarnessPainter() : m_harness(Cairo()) {
        m_root->SetBounds({0, 0, 400, 300});
        EXPECT_EQ(Window().SetRootControl(m_root), S_OK);
    }
    LRootWindow& Window() override { return m_harness.Window(); }
    RectListT<long> Paint() override {
        EXPECT_EQ(m_harness.Paint(), S_OK);
        RectListT<long> whole;
        whole.AddRect(0, 0, 400, 300);
        return whole;
    }

private:
    static TQTest::ControlHarness::Options Cairo() {
        TQTest::ControlHarness::Options options;
        options.cairo = true;
        return options;
    }
    TQTest::ControlHarness m_harness;
    RCPtr<LControl> m_root{new TQTest::RecordingControl(nullptr, L"root")};
};

struct PainterCase {
    const char* what;
    std::function<std::unique_ptr<PreparedPainter>()> make;
};

const PainterCase kPreparedPainters[] = {
    {"the framework window's paint", [] { return std::make_unique<HostPainter>(); }},
    {"the harness's offscreen paint", [] { return std::make_unique<HarnessPainter>(); }},
};

bool RegionCovers(const RectListT<long>& region, const RectEdgesT<long>& rect) {
    for (const RectEdgesT<long>& part : region) {
        if (part.left <= rect.left && part.top <= rect.top && part.right >= rect.right &&
            part.bottom >= rect.bottom)
            return true;
    }
    return false;
}

TEST(PaintPreparations, EachStepRunsOnceBeforeItsPaintsFrameAndWhatItAsksForWaitsForTheNext) {
    for (const PainterCase& c : kPreparedPainters) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<PreparedPainter> painter = c.make();
        LRootWindow& window = painter->Window();
        const RCPtr<LControl> owner = window.GetRootControl();
        ASSERT_TRUE(owner);
        // Each run: the paint it ran for, whether inside a frame; and it asks
        // for itself again and invalidates a corner of the window.
        int32_t paint = 0;
        std::vector<std::string> runs;
        std::function<void()> step;
        step = [&] {
            runs.push_back(std::to_string(paint) + (painter->InFrame() ? " inside the frame" : " before it"));
            window.Invalidate({0, 0, 10, 10});
            window.RunBeforeNextPaint(owner, step);
        };
        window.RunBeforeNextPaint(owner, step);
        for (paint = 1; paint <= 3; ++paint) {
            const RectListT<long> painted = painter->Paint();
            EXPECT_TRUE(RegionCovers(painted, RectEdgesT<long>{0, 0, 10, 10}))
                << "paint " << paint << " left what its step invalidated to another";
        }
        EXPECT_EQ(runs, (std::vector<std::string>{"1 before it", "2 before it", "3 before it"}));
    }
}

} // namespace
} // namespace TQ
