// A window of about 1,000 controls of the program's sixteen framework types
// (the first window's controls, more number fields, combo boxes, buttons
// and lists, and labels for the rest), measured and drawn by the Cairo
// renderer:
// - made: the framework's types registered as start-up registers them, then
//   the tree made by the root window from the skin. Floor: the controls
//   constructed and put in the tree without their descriptors (the
//   protocol's own steps left out).
// - laid out again after the window was made 40 pixels wider than its skin
//   and back (a main window smaller than its skin keeps the root at the
//   skin's size and scrolls it, so only a wider one lays the root out
//   anew), every label's width following the root (its text fitted anew).
//   Floor: each label's text measured once by the Cairo renderer.
// - painted whole into an offscreen surface. Floor: each showing control's
//   rectangle filled straight onto the surface.
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/Controls/tests/FirstWindowTestSupport.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "TQFramework/Renderer/Renderer.h"
#include "testing/BenchFloor.h"
#include "testing/ui/ControlHarness.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

namespace {

using TQTest::ControlHarness;
using TQTest::CountControls;
namespace FirstWindow = TQTest::FirstWindow;

constexpr int32_t kWidth = 1000;
constexpr int32_t kHeight = 800;
// Beside the first window's controls: these many of each, the rest labels.
constexpr int kNumberFields = 20;
constexpr int kComboBoxes = 10;
constexpr int kButtons = 40;
constexpr int kLists = 2;
constexpr int kLabels = 481;
// The labels stand in 20 columns, each as wide as this share of the ground.
constexpr int kLabelColumns = 20;
constexpr float kLabelShare = 0.045f;

// The records of the generated window: the first window's, then rows of
// number fields, combo boxes, buttons and lists, then labels in a grid whose
// places and widths follow the ground's.
std::string GeneratedRecords(const FirstWindow::Fonts& fonts) {
    using FirstWindow::Record;
    std::string records = FirstWindow::WindowRecords(fonts);
    for (int i = 0; i < kNumberFields; ++i)
        records += ", " + Record("number" + std::to_string(i), "Framework.NumericUpDown", "FieldWithSlider",
                                 {10 + (i % 8) * 125, 330 + (i / 8) * 30, 120, 24});
    for (int i = 0; i < kComboBoxes; ++i)
        records += ", " + Record("combo" + std::to_string(i), "Framework.ComboBox", "Combo",
                                 {10 + i * 125, 430, 120, 20},
                                 TQTest::Combos::ItemStrings(FirstWindow::kComboItems));
    for (int i = 0; i < kButtons; ++i)
        records += ", " + Record("button" + std::to_string(i), "Framework.Button", "Arrow",
                                 {10 + (i % 20) * 45, 460 + (i / 20) * 25, 40, 20});
    for (int i = 0; i < kLists; ++i)
        records += ", " + Record("list" + std::to_string(i), "Framework.ListBox", "List",
                                 {500 + i * 160, 30, 150, 120},
                                 TQTest::Combos::ItemStrings(
                                     {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"}));
    for (int i = 0; i < kLabels; ++i) {
        // Column c of 20 spans from c / 20 of the ground's width to
        // kLabelShare of it further.
        const float column = static_cast<float>(i % kLabelColumns) / kLabelColumns;
        TQTest::LayoutRecordJson layout;
        layout.x.relOffset = column;
        layout.x.sizeReference = "parent";
        layout.x.sizeRelOffset = column + kLabelShare;
        layout.y.offset = 520 + (i / kLabelColumns) * 10;
        layout.y.size = 10;
        records += R"(, {"name": "label)" + std::to_string(i) +
                   R"(", "class": "Framework.Label", "skin": "Caption", "layout": )" +
                   TQTest::LayoutJson(layout) + fonts.text +
                   TQTest::BasicControls::StringTable({{"LABEL", "Label " + std::to_string(i)}}) + "}";
    }
    return records;
}

// The harness of a Cairo window of the generated descriptor, started as the
// program starts; the tree is made by the benchmark.
struct GeneratedWindow {
    GeneratedWindow() : harness(Options()) {
        const FirstWindow::Fonts fonts = FirstWindow::CairoFonts();
        std::string error;
        started =
            FirstWindow::StartApplication(
                harness, FirstWindow::FirstWindowDescriptor(fonts, GeneratedRecords(fonts), kWidth, kHeight),
                &error) == S_OK;
        harness.App().SetMeasurementRenderer(harness.Window().GetRenderer());
    }
    ~GeneratedWindow() { TQ::LFrameworkApp::SetControlTypeRegistration(nullptr); }
    static ControlHarness::Options Options() {
        ControlHarness::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.cairo = true;
        return options;
    }
    bool Open() { return started && harness.Open(L"main"); }

    ControlHarness harness;
    bool started = false;
};

// Resizes the window as its host reports a new client size: the root
// control follows the client area.
void SizeWindow(ControlHarness& harness, int32_t width, int32_t height) {
    harness.Host().client = TQ::RectT<int32_t>(100, 50, width, height);
    harness.Window().OnLayoutChanged(TQ::PointT<double>(width, height));
}

void BM_MakeWindowOf1000Controls(benchmark::State& state) {
    GeneratedWindow window;
    if (!window.Open()) {
        state.SkipWithError("the generated window could not be made");
        return;
    }
    const int64_t controls = CountControls(*window.harness.Root());
    for (auto _ : state) {
        state.PauseTiming();
        window.harness.Window().SetRootControl(nullptr);
        const TQ::RCPtr<TQ::LControlFactory> factory = TQ::LControlFactory::Create(L"Registration");
        TQ::StringArray classNames;
        state.ResumeTiming();
        TQ::RegisterFrameworkControlTypes(*factory, classNames);
        window.harness.Window().CreateRootControl(L"main");
    }
    if (!window.harness.Root() || CountControls(*window.harness.Root()) != controls)
        state.SkipWithError("the window came out differently");
    state.counters["controls"] = static_cast<double>(controls);
    // Floor: as many plain controls constructed into a tree of the same
    // shape, without descriptors.
    TQ::Testing::ReportFloor(state, [&] {
        const TQ::RCPtr<TQ::LControl> root(new TQ::LControl(nullptr, L"root"));
        for (int64_t i = 1; i < controls; ++i)
            new TQ::LControl(root, TQ::WString::Format(L"c%lld", static_cast<long long>(i)));
        root->ReleaseReferences();
    });
}
BENCHMARK(BM_MakeWindowOf1000Controls)->Unit(benchmark::kMillisecond);

void BM_LayOutWindowAfterAResize(benchmark::State& state) {
    GeneratedWindow window;
    if (!window.Open()) {
        state.SkipWithError("the generated window could not be made");
        return;
    }
    TQ::LControl& root = *window.harness.Root();
    std::vector<TQ::LControl*> labels;
    for (int i = 0; i < kLabels; ++i)
        labels.push_back(root.FindChildByName(TQ::WString("label" + std::to_string(i))).Get());
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        SizeWindow(window.harness, wide ? kWidth + 40 : kWidth, kHeight);
    }
    const int32_t width = wide ? kWidth + 40 : kWidth;
    const double expected = width * kLabelShare;
    if (std::abs(root.GetBounds().width - width) > 0.5)
        state.SkipWithError("the root did not take the window's width");
    else if (labels.back() == nullptr || std::abs(labels.back()->GetBounds().width - expected) > 1.0)
        state.SkipWithError("the labels did not follow the root");
    state.counters["controls"] = static_cast<double>(CountControls(root));
    const TQ::RCPtr<TQ::LMeasurementRenderer> measure = window.harness.App().GetMeasurementRenderer();
    TQ::Testing::ReportFloor(state, [&] {
        for (TQ::LControl* label : labels)
            benchmark::DoNotOptimize(measure->MeasureText(label->GetText(), label->GetFont()));
    });
}
BENCHMARK(BM_LayOutWindowAfterAResize)->Unit(benchmark::kMillisecond);

void CollectShowing(TQ::LControl& control, std::vector<TQ::RectT<long>>& rects) {
    if (!control.IsShowing(false))
        return;
    const TQ::PointT<double> at = control.GetWindowPosition();
    rects.emplace_back(static_cast<long>(at.x), static_cast<long>(at.y),
                       static_cast<long>(control.GetBounds().width),
                       static_cast<long>(control.GetBounds().height));
    for (uint32_t i = 0; i < control.GetChildren().GetCount(); ++i)
        CollectShowing(*control.GetChildren().GetAt(i), rects);
}

void BM_PaintWindowOf1000Controls(benchmark::State& state) {
    GeneratedWindow window;
    if (!window.Open()) {
        state.SkipWithError("the generated window could not be made");
        return;
    }
    for (auto _ : state)
        window.harness.Paint();
    // The first window's caption, white, in the picture.
    if (window.harness.Pixel(FirstWindow::kCaption.x + FirstWindow::kCaption.width - 2,
                             FirstWindow::kCaption.y + 2) != 0xFFFFFFFF)
        state.SkipWithError("the window was not painted");
    std::vector<TQ::RectT<long>> rects;
    CollectShowing(*window.harness.Root(), rects);
    state.counters["painted"] = static_cast<double>(rects.size());
    const TQ::RectT<long> viewport(0, 0, kWidth, kHeight);
    TQ::RCPtr<TQ::LRenderer> renderer;
    TQ::LRenderer::Create(renderer, TQ::LRenderer::kGdiPlus, viewport, nullptr);
    TQ::RCPtr<TQ::LRenderContextInfo> context;
    if (!renderer || FAILED(renderer->InitRenderContextInfo(viewport, nullptr, true, context))) {
        state.SkipWithError("no Cairo render context");
        return;
    }
    TQ::Testing::ReportFloor(state, [&] {
        renderer->RenderStart(context);
        for (const TQ::RectT<long>& rect : rects)
            renderer->FillRect(rect, TQ::RGBAColor(0.5f, 0.5f, 0.5f, 1.0f), false);
        renderer->RenderFinish(context);
    });
}
BENCHMARK(BM_PaintWindowOf1000Controls)->Unit(benchmark::kMillisecond);

} // namespace
