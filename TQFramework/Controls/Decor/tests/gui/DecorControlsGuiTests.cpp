// A tool tip and a graph in a real framework window on an X display (Xvfb
// in CI): the pointer resting on a control shows its tool tip 20 below it
// once the application clock has passed the wait, and the graph's lines join
// its points; each time the screen shows what an offscreen rendering of the
// same tree shows.
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Decor/tests/DecorTestSupport.h"
#include "testing/gui/ControlWindow.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace TQTest::Decor {
namespace {

[[maybe_unused]] const bool kDecorGuiGraphics = InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kDecorGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class DecorControlsGuiTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kHeight = 240;

    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        RegisterClasses(harness);
        TQ::LToolTip::SetLastHideTime(0);
        // A control with a tool tip at (20, 20), and a graph of 260 x 100 at
        // (20, 120) whose points of 8 x 8 are centred on their places.
        const std::string skins =
            ", " +
            ControlSkin("Test.Ground", "Window", {"Ground"},
                        {Record("tipped", "Test.Ground", "Panel", LayoutJson(20, 20, 120, 60),
                                StringTable({{"TOOLTIP", "Hello"}})),
                         Record("graph", "PresetEditor.Graph", "Curve", LayoutJson(20, 120, 260, 100))}) +
            ", " + ControlSkin("PresetEditor.Graph", "Curve", {"Panel"}, {PointTemplate(8)});
        std::string error;
        ASSERT_EQ(
            harness.LoadDescriptor(
                DescriptorJson(
                    {SkinJson("Standard", kWidth, kHeight, "Window",
                              {ToolTipRecord(60, 20, R"(, "font": {"family": "DejaVu Sans", "size": 9})")})},
                    skins),
                &error),
            S_OK)
            << error;
        window = OpenControlWindow(40, 40, kWidth, kHeight, "decor controls test");
        ASSERT_TRUE(window);
        const TQ::RCPtr<TQ::LControl> root =
            ShowNamedControl(*window, harness.Factory(), L"main", kWidth, kHeight);
        ASSERT_TRUE(root);
        tipped = root->FindChildByName(L"tipped");
        graph = TQ::RCPtr<TQ::LGraph>(dynamic_cast<TQ::LGraph*>(root->FindChildByName(L"graph").Get()));
        ASSERT_TRUE(tipped && graph);
    }
    void TearDown() override {
        tipped = nullptr;
        graph = nullptr;
        CloseControlWindow(window);
    }

    TQ::RCPtr<TQ::LToolTip> Tip() const {
        return TQ::RCPtr<TQ::LToolTip>(
            dynamic_cast<TQ::LToolTip*>(tipped->FindChildByName(L"toolTip").Get()));
    }
    // The screen against the offscreen rendering; the pixels of both pictures.
    ScreenComparison ExpectScreenShowsOffscreen(const std::string& name) {
        const ScreenComparison pictures = AwaitScreenShowingOffscreen(*window, name);
        EXPECT_EQ(pictures.screen.width, kWidth);
        EXPECT_EQ(pictures.screen.height, kHeight);
        EXPECT_EQ(pictures.offscreen.width, kWidth);
        EXPECT_EQ(pictures.differing, 0) << name;
        return pictures;
    }

    ControlHarness harness;
    std::unique_ptr<TQ::OSWindow> window;
    TQ::RCPtr<TQ::LControl> tipped;
    TQ::RCPtr<TQ::LGraph> graph;
};

TEST_F(DecorControlsGuiTest, ThePointerRestingOnAControlShowsItsToolTipBelowIt) {
    const TQ::PointT<int32_t> at = ScreenPointOf(*window, 60, 40);
    MovePointer(at.x, at.y);
    ASSERT_TRUE(PumpUntil([&] { return Tip() && Tip()->GetState() == TQ::LToolTip::kWaiting; }))
        << "the hovered control made its tool tip";
    EXPECT_FALSE(Tip()->IsShowing(true));
    harness.Clock().Advance(600);
    ASSERT_TRUE(PumpUntil([&] { return Tip() && Tip()->IsShowing(true); })) << "shown after the wait";
    EXPECT_EQ(Tip()->GetWindowPosition().x, 60.0);
    EXPECT_EQ(Tip()->GetWindowPosition().y, 60.0);
    const ScreenComparison pictures = ExpectScreenShowsOffscreen("DecorToolTipShown");
    if (pictures.differing != 0)
        return;
    // The tool tip's right end (its text is on the left), and the control
    // around it.
    EXPECT_EQ(pictures.screen.At(116, 76), kTipRgb);
    EXPECT_EQ(pictures.screen.At(130, 30), kPanelRgb);
    EXPECT_EQ(pictures.screen.At(160, 60), kGroundRgb);

    // Away onto the ground: the tool tip goes.
    const TQ::PointT<int32_t> away = ScreenPointOf(*window, 200, 60);
    MovePointer(away.x, away.y);
    ASSERT_TRUE(PumpUntil([&] { return !Tip() && tipped->GetChildren().GetCount() == 0; }))
        << "hidden and removed";
    const ScreenComparison after = ExpectScreenShowsOffscreen("DecorToolTipGone");
    if (after.differing == 0) {
        EXPECT_EQ(after.screen.At(116, 76), kPanelRgb);
    }
}

TEST_F(DecorControlsGuiTest, TheGraphsLinesJoinItsPointsOnScreen) {
    graph->SetRange(100, 100, 0, 0);
    graph->SetLineStyle(true, 0xFFFF0000, 3.0f);
    const TQ::PointT<double> values[] = {{10, 20}, {40, 80}, {70, 50}, {95, 95}};
    std::vector<TQ::PointT<double>> centres;
    for (const TQ::PointT<double>& value : values) {
        ASSERT_GE(graph->AddPoint(value), 0);
        centres.push_back(graph->LineEnd(*graph->GetPointControl(static_cast<int32_t>(centres.size()))) +
                          TQ::PointT<double>(20, 120));
    }
    const ScreenComparison pictures = ExpectScreenShowsOffscreen("DecorGraphLines");
    if (pictures.differing != 0)
        return;
    for (size_t i = 0; i + 1 < centres.size(); ++i) {
        for (const double t : {0.3, 0.5, 0.7}) {
            const int32_t x =
                static_cast<int32_t>(std::lround(centres[i].x + t * (centres[i + 1].x - centres[i].x)));
            const int32_t y =
                static_cast<int32_t>(std::lround(centres[i].y + t * (centres[i + 1].y - centres[i].y)));
            const uint32_t pixel = pictures.screen.At(x, y);
            EXPECT_GE((pixel >> 16) & 0xFF, 0xE0u)
                << "line " << i << " at " << t << std::hex << ": " << pixel;
            EXPECT_LE((pixel >> 8) & 0xFF, 0x30u) << "line " << i << " at " << t << std::hex << ": " << pixel;
        }
        EXPECT_EQ(pictures.screen.At(static_cast<int32_t>(centres[i].x), static_cast<int32_t>(centres[i].y)),
                  kPointRgb)
            << "point " << i << " over the lines";
    }
    // Dragging is the user's: a point set anew moves its lines with it.
    graph->SetPoint(3, {95, 10});
    const ScreenComparison moved = ExpectScreenShowsOffscreen("DecorGraphPointMoved");
    if (moved.differing == 0) {
        const TQ::PointT<double> end =
            graph->LineEnd(*graph->GetPointControl(3)) + TQ::PointT<double>(20, 120);
        EXPECT_EQ(moved.screen.At(static_cast<int32_t>(end.x), static_cast<int32_t>(end.y)), kPointRgb);
        EXPECT_EQ(moved.screen.At(static_cast<int32_t>(centres[3].x), static_cast<int32_t>(centres[3].y)),
                  kPanelRgb)
            << "nothing left where the point was";
    }
}

} // namespace
} // namespace TQTest::Decor
