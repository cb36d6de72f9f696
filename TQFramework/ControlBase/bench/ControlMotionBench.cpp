// What runs at every mouse move of a drag and at every idle pass: a control
// dragged and dropped over a window of 2,000 controls (move, hit test, drop
// target search), and one idle pass of 200 controls with a running scroll
// motion each.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "TQFramework/Notification/Notification.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <benchmark/benchmark.h>

namespace {

using TQ::LControl;
using TQ::RCPtr;

// A drop site: accepts every control and scrolls to the right near its edge.
class BenchSite : public TQTest::TreeControl {
public:
    BenchSite(const RCPtr<LControl>& parent, const TQ::WString& name) : TreeControl(parent, name, nullptr) {}
    bool CanDropControl(LControl*) override { return true; }
    int32_t GetDropScrollDirections(LControl*) override { return kDropScrollRight; }
    using LControl::SetButtonState;
};

RCPtr<TQTest::TreeControl> BenchPlace(const RCPtr<LControl>& parent, const TQ::WString& name,
                                      const TQ::RectT<double>& rect) {
    RCPtr<TQTest::TreeControl> control = TQTest::Place(parent, L"", rect, {TQTest::SolidLook(0xFF406080u)});
    control->SetName(name);
    control->Create();
    return control;
}

// A 1,000 x 800 window of 10 x 10 drop sites holding 19 buttons each, and
// a 20 x 20 control placed by its layout at the window's origin.
struct DragTree {
    DragTree() {
        TQTest::KeepTopControlAt(*root, 1000.0, 800.0);
        root->AddLook(TQTest::SolidLook(0xFF000000u));
        root->SelectLook(0);
        root->Create();
        window->root = root.Get();
        root->SetRootWindow(window);
        for (int site = 0; site < 100; ++site) {
            RCPtr<BenchSite> control(new BenchSite(root, TQ::WString::Format(L"site%d", site)));
            control->SetBounds({(site % 10) * 100.0, (site / 10) * 80.0, 100, 80});
            control->AddLook(TQTest::SolidLook(0xFF802020u));
            control->SelectLook(0);
            control->Create();
            for (int button = 0; button < 19; ++button)
                BenchPlace(control, TQ::WString::Format(L"button%d", button),
                           {(button % 5) * 20.0, (button / 5) * 20.0, 18, 18});
        }
        dragged = RCPtr<BenchSite>(new BenchSite(root, L"dragged"));
        {
            const TQ::LControl::LayoutEdit layout = dragged->EditLayout();
            layout->xSize = TQ::SizeSpec{TQ::SizeReference::Self, {}, 0.0f, 20.0};
            layout->ySize = TQ::SizeSpec{TQ::SizeReference::Self, {}, 0.0f, 20.0};
        }
        dragged->Create();
        dragged->SetDragMode(LControl::kDragDrop, LControl::kDragX | LControl::kDragY);
        dragged->BeginMouseCapture(TQ::LMouseButtonParam::kLeft, 5, 5);
        dragged->SetButtonState(TQ::LMouseButtonParam::kLeft, false, true);
    }
    ~DragTree() {
        dragged->SetButtonState(TQ::LMouseButtonParam::kLeft, false, false);
        root->Close();
        window->ReleaseReferences();
    }

    TQTest::FakeClock clock{1000};
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeWindowOSServices services;
    RCPtr<TQTest::FakeRootWindow> window = TQTest::FakeRootWindow::Create(&services);
    RCPtr<TQTest::TreeControl> root{new TQTest::TreeControl(nullptr, L"root", nullptr)};
    RCPtr<BenchSite> dragged;
};

void BM_DragAndDropMove(benchmark::State& state) {
    DragTree tree;
    int32_t step = 0;
    for (auto _ : state) {
        // Across a row of sites and back, entering a new one every 100 units.
        step = (step + 7) % 1400;
        const int32_t x = step < 700 ? 50 + step : 1450 - step;
        const TQ::RectT<double>& at = tree.dragged->GetBounds();
        RCPtr<TQ::LPointWithModifiersParam> param;
        TQ::LPointWithModifiersParam::Create(
            param, {x - static_cast<int32_t>(at.x), 300 - static_cast<int32_t>(at.y)}, 0);
        tree.dragged->DragTo(param);
    }
    benchmark::DoNotOptimize(tree.dragged->GetDropTarget().Get());
    state.counters["controls"] = 2002;
}
BENCHMARK(BM_DragAndDropMove)->Unit(benchmark::kMicrosecond);

void BM_IdlePassOfScrollMotions(benchmark::State& state) {
    DragTree tree;
    RCPtr<TQ::LNotification> idle = TQ::LNotification::Create(L"NID_IDLE");
    for (uint32_t i = 0; i < 200; ++i) {
        const RCPtr<LControl>& site = tree.root->GetChildren().GetAt(i % 100);
        LControl* moving = i < 100 ? site.Get() : site->GetChildren().GetAt(0).Get();
        moving->StartScrollMotion(i % 2, 37.0, 0.0, 1.0e9, nullptr);
    }
    for (auto _ : state) {
        tree.clock.Advance(16);
        tree.window->Distribute(idle);
    }
    state.counters["motions"] = 200;
}
BENCHMARK(BM_IdlePassOfScrollMotions)->Unit(benchmark::kMicrosecond);

} // namespace
