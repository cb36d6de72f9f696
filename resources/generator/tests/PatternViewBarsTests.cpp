// The step grids' scroll bars in the generated skin, drawn for real: the
// program's main window built from the generated descriptor on a fake host,
// its sequencer page painted through the GDI+ renderer into an offscreen
// picture. The grids' rows and header run on under the docked bars, so a bar
// must cover what lies beneath it: its arrows look the same whichever rows
// the grid is scrolled to.
#include "DescriptorLintSupport.h"
#include "Panel/Main/tests/ApplicationTestSupport.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "TQFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "TQFramework/Utilities/Graphics/RectList.h"
#include "testing/ui/FakeHostWindow.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace DescriptorLint;

[[maybe_unused]] const bool kPatternViewBarsGraphics = TQTest::InstallGraphicsEnvironment();

// The first control named name below control (itself included), depth first.
TQ::RCPtr<TQ::LControl> FindBelow(const TQ::RCPtr<TQ::LControl>& control, const wchar_t* name) {
    if (!control)
        return {};
    if (control->GetName() == TQ::WString(name))
        return control;
    const auto& children = control->GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
        if (TQ::RCPtr<TQ::LControl> found = FindBelow(children.GetAt(i), name))
            return found;
    return {};
}

// The main window built in one skin on a fake host, the sequencer page shown.
class PatternViewBars : public AppTesting::ApplicationTest, public ::testing::WithParamInterface<SkinCase> {
protected:
    void SetUp() override {
        TQ::InstallFrameworkControlTypes();
        Start(EmbeddedText());
        ASSERT_TRUE(app);
        ASSERT_EQ(app->SetSkin(GetParam().index), S_OK);
        app->SetHostMaker(
            [](const Platform::HostWindow::Options& options, Platform::IHostWindowClient& client) {
                return TQTest::MakeFakeHost(options, client);
            });
        ASSERT_EQ(app->CreateMainWindow(LApplication::kRendererType), S_OK);
        ASSERT_FALSE(app->GetRootWindows().empty());
        window = app->GetRootWindows().front();
        const TQ::RCPtr<TQ::LControl> root = window->GetRootControl();
        auto* tabs = dynamic_cast<TQ::LTabControl*>(FindBelow(root, L"tabControl").Get());
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->SelectTab(L"sequencer"), S_OK);
        const TQ::RectT<double> bounds = root->GetBounds();
        width = static_cast<long>(bounds.width);
        height = static_cast<long>(bounds.height);
        TQ::RCPtr<TQ::LRenderContextInfo> made;
        ASSERT_EQ(window->GetRenderer()->InitRenderContextInfo(TQ::RectT<long>(0, 0, width, height), nullptr,
                                                               true, made),
                  S_OK);
        context = TQ::RCPtr<TQ::LGDIRenderContextInfo>(dynamic_cast<TQ::LGDIRenderContextInfo*>(made.Get()));
        ASSERT_TRUE(context);
    }
    void TearDown() override {
        context = nullptr;
        window = nullptr;
        AppTesting::ApplicationTest::TearDown();
    }

    void Paint() {
        TQ::RectListT<long> whole;
        whole.AddRect(0, 0, width, height);
        const TQ::RCPtr<TQ::LRenderContextInfo> target(context.Get());
        window->RunPaintPreparations();
        ASSERT_EQ(window->GetRenderer()->RenderStart(target), S_OK);
        EXPECT_EQ(window->PaintRegion(whole), S_OK);
        window->GetRenderer()->RenderFinish(target);
    }

    // The pixels of control's rectangle in the window, row by row.
    std::vector<uint32_t> PixelsOf(const TQ::LControl& control) const {
        const TQ::PointT<double> at = control.GetWindowPosition();
        const TQ::RectT<double> bounds = control.GetBounds();
        std::vector<uint32_t> pixels;
        const Platform::GdiBitmap& bitmap = *context->GetCurrentSurface()->GetBitmap();
        for (int32_t y = 0; y < static_cast<int32_t>(bounds.height); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(bounds.width); ++x)
                pixels.push_back(
                    bitmap.GetPixel(static_cast<int32_t>(at.x) + x, static_cast<int32_t>(at.y) + y));
        return pixels;
    }

    TQ::RCPtr<TQ::LRootWindow> window;
    TQ::RCPtr<TQ::LGDIRenderContextInfo> context;
    long width = 0;
    long height = 0;
};

// Scrolled to its start, a grid has rows and its header under both bars;
// scrolled to its end on both axes, nothing of them lies under either. Each
// arrow of each bar is drawn alike in both, and its corners show the
// pattern view's corner colour.
TEST_P(PatternViewBars, TheArrowsOfTheGridsBarsShowNothingOfTheRowsBeneath) {
    const TQ::RCPtr<TQ::LControl> root = window->GetRootControl();
    for (const wchar_t* name : {L"keySequencePatternView", L"drumSequencePatternView"}) {
        const std::string grid = TQ::WString(name).ToStdString();
        auto* view = dynamic_cast<TQ::LScrollView*>(FindBelow(root, name).Get());
        ASSERT_NE(view, nullptr) << grid;
        const TQ::RCPtr<TQ::LControl> self(view);
        const TQ::RCPtr<TQ::LControl> corner = FindBelow(self, L"corner");
        ASSERT_TRUE(corner) << grid;
        std::vector<TQ::RCPtr<TQ::LControl>> arrows;
        for (const wchar_t* bar : {L"hBar", L"vBar"})
            for (const wchar_t* arrow : {L"dec", L"inc"}) {
                arrows.push_back(FindBelow(FindBelow(self, bar), arrow));
                ASSERT_TRUE(arrows.back()) << grid;
                ASSERT_TRUE(arrows.back()->IsShowing(false)) << grid;
            }
        const TQ::RectT<double> range = view->GetScrollRange();
        ASSERT_GT(range.width, 0) << grid;
        ASSERT_GT(range.height, 0) << grid;

        view->SetScrollOffset({0, 0});
        Paint();
        std::vector<std::vector<uint32_t>> atStart;
        for (const TQ::RCPtr<TQ::LControl>& arrow : arrows)
            atStart.push_back(PixelsOf(*arrow));
        view->SetScrollOffset({range.width, range.height});
        Paint();
        const uint32_t cornerColour = PixelsOf(*corner).front();
        for (size_t i = 0; i < arrows.size(); ++i) {
            const std::string which = grid + " " + arrows[i]->GetParent()->GetName().ToStdString() + "/" +
                                      arrows[i]->GetName().ToStdString();
            const std::vector<uint32_t> atEnd = PixelsOf(*arrows[i]);
            size_t differing = 0;
            for (size_t k = 0; k < atEnd.size(); ++k)
                differing += atEnd[k] != atStart[i][k] ? 1 : 0;
            EXPECT_EQ(differing, 0u) << which << ": pixels that show what the grid scrolled under it";
            EXPECT_EQ(atStart[i].front(), cornerColour) << which << " at the start";
            EXPECT_EQ(atEnd.back(), cornerColour) << which << " at the end";
        }
    }
}

std::string BarsSkinName(const ::testing::TestParamInfo<SkinCase>& info) {
    return info.param.index == 0 ? "HighDensity" : "Standard";
}
INSTANTIATE_TEST_SUITE_P(BothSkins, PatternViewBars, ::testing::ValuesIn(kSkins), BarsSkinName);

} // namespace
