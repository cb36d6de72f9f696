// A knob and a slider in a real framework window on an X display (Xvfb in
// CI): a drag of 64 pixels up on the linear knob moves its value by 64/127
// and the frame on screen follows, a slider's thumb dragged past its end
// reads 1, and each time the screen shows what an offscreen rendering of the
// same tree shows.
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Values/tests/ValuesTestSupport.h"
#include "testing/gui/ControlWindow.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace TQTest::Values {
namespace {

[[maybe_unused]] const bool kValuesGuiGraphics = InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kValuesGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class ValueControlsGuiTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kHeight = 200;

    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        RegisterValueClasses(harness);
        // A horizontal slider at (20, 30) whose track runs from window x 20
        // to 220 (its thumb 20 x 16), and a knob of 40 x 40 at (40, 100)
        // with its centre at (60, 120).
        const std::string records = BoxRecord("slider", "Framework.Slider", "Horizontal", {20, 30, 220, 16}) +
                                    ", " + BoxRecord("knob", "Framework.Knob", "Strip", {40, 100, 40, 40});
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(ValuesDescriptor(kWidth, kHeight, records, KnobSkinsJson()), &error),
                  S_OK)
            << error;
        window = OpenControlWindow(40, 40, kWidth, kHeight, "value controls test");
        ASSERT_TRUE(window);
        const TQ::RCPtr<TQ::LControl> root =
            ShowNamedControl(*window, harness.Factory(), L"main", kWidth, kHeight);
        ASSERT_TRUE(root);
        slider = TQ::RCPtr<TQ::LSlider>(dynamic_cast<TQ::LSlider*>(root->FindChildByName(L"slider").Get()));
        knob = TQ::RCPtr<TQ::LKnob>(dynamic_cast<TQ::LKnob*>(root->FindChildByName(L"knob").Get()));
        ASSERT_TRUE(slider && knob);
    }
    void TearDown() override {
        slider = nullptr;
        knob = nullptr;
        CloseControlWindow(window);
    }

    void MoveTo(int32_t x, int32_t y) {
        const TQ::PointT<int32_t> screen = ScreenPointOf(*window, x, y);
        MovePointer(screen.x, screen.y);
    }
    // The screen against the offscreen rendering, with colour probes on both.
    void ExpectScreenShows(const std::string& name, const std::vector<ScreenProbe>& probes) {
        ExpectScreenShowsOffscreen(*window, name, kWidth, kHeight, probes);
    }

    ControlHarness harness;
    std::unique_ptr<TQ::OSWindow> window;
    TQ::RCPtr<TQ::LSlider> slider;
    TQ::RCPtr<TQ::LKnob> knob;
};

TEST_F(ValueControlsGuiTest, ADragOf64PixelsUpTurnsTheKnobBy64StepsAndItsFrameFollows) {
    ExpectScreenShows("ValueControlsKnobAtRest", {{60, 120, KnobFrameRgb(0), "frame 0"}});
    MoveTo(60, 120);
    PressButton(1, true);
    MoveTo(60, 119);
    MoveTo(60, 90);
    MoveTo(60, 56);
    ASSERT_TRUE(PumpUntil([&] { return knob->GetValue() >= 64.0 / 127.0; })) << knob->GetValue();
    EXPECT_EQ(knob->GetValue(), 64.0 / 127.0);
    EXPECT_EQ(knob->GetActiveLookIndex(), 32u) << "63 x 64/127 = 31.7";
    PressButton(1, false);
    ASSERT_TRUE(PumpUntil([&] { return !knob->IsDragging(); }));
    EXPECT_EQ(knob->GetValue(), 64.0 / 127.0);
    ExpectScreenShows("ValueControlsKnobTurned",
                      {{60, 120, KnobFrameRgb(32), "frame 32"},
                       {41, 101, KnobFrameRgb(32), "frame 32, its corner"},
                       {30, 120, BasicControls::kGroundRgb, "the ground beside it"}});
}

TEST_F(ValueControlsGuiTest, ASliderDraggedPastItsEndReadsOne) {
    // The thumb at 0 .. 20 of the track, taken at its middle.
    MoveTo(30, 38);
    PressButton(1, true);
    MoveTo(31, 38);
    MoveTo(150, 40);
    MoveTo(290, 38);
    ASSERT_TRUE(PumpUntil([&] { return slider->GetValue() >= 1.0; })) << slider->GetValue();
    PressButton(1, false);
    ASSERT_TRUE(PumpUntil([&] { return !slider->IsDragging(); }));
    EXPECT_EQ(slider->GetValue(), 1.0);
    EXPECT_EQ(slider->GetThumbPosition(), TQ::PointT<int32_t>(200, 0));
    const uint32_t thumbLook = slider->GetThumb()->GetActiveLookIndex();
    ExpectScreenShows("ValueControlsSliderAtEnd",
                      {{230, 38, BasicControls::ButtonLookRgb(thumbLook), "the thumb at the end"},
                       {30, 38, kSliderRgb[slider->GetActiveLookIndex()], "the track where it was"}});
}

} // namespace
} // namespace TQTest::Values
