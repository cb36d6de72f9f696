// The centred slider: the bounds panels on the thumb's centre along the
// track as the value and a drag move it, presses through the panels to the
// track, a skin without bounds, and a skin without a thumb.
#include "TQFramework/Controls/Values/tests/ValuesTestSupport.h"
#include "testing/ErrorText.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>

namespace TQTest::Values {
namespace {

// Initialising this constant at namespace scope runs the installation during static
// initialisation, so the graphics environment is in place before a test body opens a window.
[[maybe_unused]] const bool kCenteredGraphics = InstallGraphicsEnvironment();

using TQ::LCenteredSlider;
using TQ::PointT;

// The bounds panels' origins along x and y.
PointT<double> BoundsAt(const TQ::RCPtr<TQ::LControl>& bounds) {
    // The size is left out on purpose: the tests compare only where a panel starts, in the
    // slider's own coordinates.
    return {bounds->GetBounds().x, bounds->GetBounds().y};
}

// A vertical centred slider skin "Upright": markers of 16 x 20 at y 0 and
// 100, bounds of 16 x 30 at y 20 and 60.
std::string UprightSkin() {
    // The markers lie 100 apart, so the thumb travels 100 along y. The panels are laid out at y 20
    // and 60, neither of them a place the tests expect, so a panel that was not moved shows up.
    return ControlSkinJson(
        "Framework.CenteredSlider", "Upright", R"("Slider0", "Slider1", "Slider2")",
        MarkerRecords({0, 0, 16, 20}, {0, 100, 16, 20}) + ", " +
            BoxRecord("lowRangeBounds", "Framework.CenteredSliderBounds", "Bounds", {0, 20, 16, 30}) + ", " +
            BoxRecord("highRangeBounds", "Framework.CenteredSliderBounds", "Bounds", {0, 60, 16, 30}));
}

// A centred slider "slider" of skin at (20, 30) on a ground of 400 x 300.
struct CenteredTree : ValueTree {
    // The upright and the bare skins are loaded for every tree, whichever one is used, so a test
    // picks its skin by name alone. The slider may be null, which is why the tests assert it
    // before use.
    explicit CenteredTree(const std::string& skin = "Centred", const Box& box = {20, 30, 220, 16})
        : ValueTree(BoxRecord("slider", "Framework.CenteredSlider", skin, box), UprightSkin() + BareSkin()) {
        slider = Get<LCenteredSlider>(L"slider");
    }
    // These skins each lack something: "CentredBare" has no bounds panels, "Thumbless" has an
    // empty second marker list, and "FilllessBounds" has only a low panel, whose skin "Hollow"
    // holds no fill. The function is static so that a test can load them without building a tree.
    static std::string BareSkin() {
        return ControlSkinJson("Framework.CenteredSlider", "CentredBare",
                               R"("Slider0", "Slider1", "Slider2")",
                               MarkerRecords({0, 0, 20, 16}, {200, 0, 20, 16})) +
               ControlSkinJson("Framework.CenteredSlider", "Thumbless", R"("Slider0", "Slider1", "Slider2")",
                               MarkerRecords({0, 0, 20, 16}, {})) +
               ControlSkinJson("Framework.CenteredSlider", "FilllessBounds",
                               R"("Slider0", "Slider1", "Slider2")",
                               MarkerRecords({0, 0, 20, 16}, {200, 0, 20, 16}) + ", " +
                                   BoxRecord("lowRangeBounds", "Framework.CenteredSliderBounds", "Hollow",
                                             {60, 0, 40, 16})) +
               ControlSkinJson("Framework.CenteredSliderBounds", "Hollow", R"("Bounds")");
    }
    TQ::RCPtr<LCenteredSlider> slider;
};

TEST(CenteredSlider, TheBoundsFollowTheThumbsCentreInTheSameCallAsTheThumb) {
    // The thumb's origin is the value times the travel, and the panels start half a thumb further
    // on. For 0.25 over a travel of 200 that is 50, then 50 + 20 / 2 = 60; upright, 0.75 of 100 is
    // 75, then 75 + 20 / 2 = 85.
    const struct {
        const char* skin;
        Box box;
        double value;
        PointT<double> thumb;
        PointT<double> low;
        PointT<double> high;
    } rows[] = {
        // A thumb of 20 at 100: its centre at 110; the y stays as laid out.
        {"Centred", {20, 30, 220, 16}, 0.5, {100, 0}, {110, 0}, {110, 0}},
        {"Centred", {20, 30, 220, 16}, 0.25, {50, 0}, {60, 0}, {60, 0}},
        // Along y: a thumb 20 high at 75 puts both at 85; the x stays.
        {"Upright", {20, 30, 16, 120}, 0.75, {0, 75}, {0, 85}, {0, 85}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.skin) + " at " + std::to_string(row.value));
        CenteredTree tree(row.skin, row.box);
        ASSERT_TRUE(tree.slider);
        const TQ::RCPtr<TQ::LControl> low = tree.slider->GetLowRangeBounds();
        const TQ::RCPtr<TQ::LControl> high = tree.slider->GetHighRangeBounds();
        ASSERT_TRUE(low && high);
        EXPECT_EQ(tree.slider->SetValue(row.value), row.value);
        // Nothing is painted or dispatched between SetValue and these reads, so thumb and panels
        // must all have moved before SetValue returned.
        EXPECT_EQ(PointT<double>(tree.slider->GetThumbPosition().x, tree.slider->GetThumbPosition().y),
                  row.thumb);
        EXPECT_EQ(BoundsAt(low), row.low);
        EXPECT_EQ(BoundsAt(high), row.high);
    }
}

TEST(CenteredSlider, TheBoundsFollowADraggedThumb) {
    CenteredTree tree;
    ASSERT_TRUE(tree.slider);
    ControlHarness& harness = tree.harness;
    // Window x 30 is the middle of the thumb at value 0. Moving to 80 shifts it by 50 of its 200
    // pixels of travel, which gives the 0.25 checked at the end.
    harness.Move({30, 38});
    harness.Press({30, 38});
    harness.Move({80, 38});
    EXPECT_TRUE(tree.slider->IsDragging());
    EXPECT_EQ(tree.slider->GetThumbPosition(), PointT<int32_t>(50, 0));
    // Read before the release, so panels that caught up only when the drag ends would fail here.
    EXPECT_EQ(BoundsAt(tree.slider->GetLowRangeBounds()), PointT<double>(60, 0));
    EXPECT_EQ(BoundsAt(tree.slider->GetHighRangeBounds()), PointT<double>(60, 0));
    harness.Release({80, 38});
    EXPECT_DOUBLE_EQ(tree.slider->GetValue(), 0.25);
}

TEST(CenteredSlider, APressOnABoundsPanelOrItsFillLandsOnTheTrack) {
    for (const int32_t y : {2, 8}) { // the panel's own part, its fill
        CenteredTree tree;
        ASSERT_TRUE(tree.slider);
        tree.slider->SetValue(0.5); // bounds from 110, 40 wide
        EXPECT_TRUE(tree.slider->GetLowRangeBounds()->IsPassThrough());
        EXPECT_TRUE(tree.slider->GetLowRangeBounds()->FindChildByName(L"fill")->IsPassThrough());
        // Slider x 140 lies right of the thumb (100 to 120) but still on the panels (110 to 150).
        // Only if both the panel and its fill let the press through does the track receive it.
        const PointT<int32_t> at(20 + 140, 30 + y);
        tree.harness.Move(at);
        tree.harness.Click(at);
        EXPECT_NEAR(tree.slider->GetValue(), 0.6, 1e-9) << "one track step at " << y;
        // The track step of 0.1 moves the thumb by 20 to 120, so its centre, and with it the
        // panel, goes from 110 to 130.
        EXPECT_EQ(BoundsAt(tree.slider->GetHighRangeBounds()), PointT<double>(130, 0));
    }
}

TEST(CenteredSlider, WithoutBoundsItIsASlider) {
    // A low panel without a fill, and with no high panel beside it, must count as no bounds at
    // all: the slider neither fails nor behaves differently from the bare one.
    for (const char* skin : {"CentredBare", "FilllessBounds"}) {
        SCOPED_TRACE(skin);
        CenteredTree tree(skin);
        ASSERT_TRUE(tree.slider);
        tree.slider->SetValue(0.5);
        EXPECT_EQ(tree.slider->GetThumbPosition(), PointT<int32_t>(100, 0));
        // At 0.5 the thumb covers window x 120 to 140, so the press takes it at its middle. The 40
        // pixels to 170 bring it from 100 to 140, and 140 / 200 is 0.7.
        tree.harness.Move({130, 38});
        tree.harness.Press({130, 38});
        tree.harness.Move({170, 38});
        tree.harness.Release({170, 38});
        EXPECT_DOUBLE_EQ(tree.slider->GetValue(), 0.7);
    }
}

TEST(CenteredSlider, ASkinWithoutThumbRaisesItsErrorFromTheInitialisation) {
    // The harness is driven directly here instead of through CenteredTree: the descriptor has to
    // load without error, and only Open runs where the exception is caught.
    ControlHarness harness;
    RegisterValueClasses(harness);
    ASSERT_EQ(harness.LoadDescriptor(ValuesDescriptor(
                  400, 300, BoxRecord("slider", "Framework.CenteredSlider", "Thumbless", {20, 30, 220, 16}),
                  CenteredTree::BareSkin())),
              S_OK);
    const std::string text = TQ::Testing::MessageOf<std::runtime_error>([&] { harness.Open(L"main"); });
    // Only the start of the message is compared; whatever follows the function's name is left
    // open.
    EXPECT_TRUE(TQ::Testing::StartsWith(text, "Runtime Error : Null Pointer : Thumb Child was not created. : "
                                              "TQ::LCenteredSlider::SetBoundsPosFromThumbPos : "))
        << text;
    EXPECT_FALSE(harness.Root()) << "the window keeps no half-made tree";
}

} // namespace
} // namespace TQTest::Values
