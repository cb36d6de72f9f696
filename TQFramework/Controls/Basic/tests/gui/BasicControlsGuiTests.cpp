// A button and a vertical scroll bar in a real framework window on an X
// display (Xvfb in CI): a press held on the button shows its pressed look,
// one held below the thumb pages with the repeat as the application clock
// moves, and each time the screen shows what an offscreen rendering of the
// same tree shows.
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/tests/BasicControlsTestSupport.h"
#include "testing/gui/ControlWindow.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace TQTest::BasicControls {
namespace {

[[maybe_unused]] const bool kBasicGuiGraphics = InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kBasicGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class BasicControlsGuiTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 260;
    static constexpr int32_t kHeight = 260;

    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        RegisterClasses(harness);
        // A button that takes no focus at (20, 20), and a vertical bar at
        // (200, 10) whose channel covers window (200, 26) to (216, 226).
        const std::string records =
            SubControl("button", "Framework.Button", "Arrow", 20, 20, 80, 30, CreateParams({kNotFocusable})) +
            ", " + SubControl("bar", "Framework.ScrollBar", "Vertical", 200, 10, 16, 232);
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(GroundDescriptor(kWidth, kHeight, records), &error), S_OK) << error;
        window = OpenControlWindow(40, 40, kWidth, kHeight, "basic controls test");
        ASSERT_TRUE(window);
        const TQ::RCPtr<TQ::LControl> root =
            ShowNamedControl(*window, harness.Factory(), L"main", kWidth, kHeight);
        ASSERT_TRUE(root);
        button = TQ::RCPtr<TQ::LButton>(dynamic_cast<TQ::LButton*>(root->FindChildByName(L"button").Get()));
        bar = TQ::RCPtr<TQ::LScrollbar>(dynamic_cast<TQ::LScrollbar*>(root->FindChildByName(L"bar").Get()));
        ASSERT_TRUE(button && bar);
    }
    void TearDown() override {
        button = nullptr;
        bar = nullptr;
        CloseControlWindow(window);
    }

    // Presses the left button at (x, y) of the window and keeps it down.
    void HoldAt(int32_t x, int32_t y) {
        const TQ::PointT<int32_t> screen = ScreenPointOf(*window, x, y);
        MovePointer(screen.x, screen.y);
        PressButton(1, true);
    }
    // The screen against the offscreen rendering, with colour probes on both.
    void ExpectScreenShows(const std::string& name, const std::vector<ScreenProbe>& probes) {
        ExpectScreenShowsOffscreen(*window, name, kWidth, kHeight, probes);
    }

    ControlHarness harness;
    std::unique_ptr<TQ::OSWindow> window;
    TQ::RCPtr<TQ::LButton> button;
    TQ::RCPtr<TQ::LScrollbar> bar;
};

TEST_F(BasicControlsGuiTest, AHeldButtonShowsItsPressedLookOnScreen) {
    HoldAt(60, 35);
    ASSERT_TRUE(PumpUntil([&] { return button->GetActiveLookIndex() == TQ::LButton::kOffPressed; }))
        << "look " << button->GetActiveLookIndex();
    ExpectScreenShows("BasicControlsButtonHeld",
                      {{60, 35, ButtonLookRgb(TQ::LButton::kOffPressed), "the pressed button"},
                       {10, 100, kGroundRgb, "the ground"},
                       {208, 100, kChannelRgb, "the channel"}});
    PressButton(1, false);
    ASSERT_TRUE(PumpUntil([&] { return button->GetActiveLookIndex() == TQ::LButton::kOffHover; }))
        << "released with the pointer over it: the hover look";
}

TEST_F(BasicControlsGuiTest, AHeldChannelPagesWithTheRepeatAndShowsThePagedPart) {
    bar->SetValue(0.5); // thumb at 90 .. 110 of the track: window 116 .. 136
    HoldAt(208, 216);
    ASSERT_TRUE(PumpUntil([&] { return bar->GetValue() > 0.69; })) << bar->GetValue();
    EXPECT_DOUBLE_EQ(bar->GetValue(), 0.7) << "one page at the press";
    harness.Clock().Advance(400);
    ASSERT_TRUE(PumpUntil([&] { return bar->GetValue() > 0.89; })) << bar->GetValue();
    EXPECT_DOUBLE_EQ(bar->GetValue(), 0.9) << "the repeat 0.4 s later";
    // The thumb at 162 .. 182 of the track: window 188 .. 208.
    ExpectScreenShows("BasicControlsScrollBarPaging",
                      {{208, 100, kChannelRgb, "above the thumb"},
                       {208, 198, ButtonLookRgb(TQ::LButton::kOff), "the thumb"},
                       {208, 215, kChannelPagedRgb, "below the thumb, paged"},
                       {60, 35, ButtonLookRgb(TQ::LButton::kOff), "the button"}});
    PressButton(1, false);
    ASSERT_TRUE(PumpUntil([&] { return bar->GetPageMode() == TQ::LScrollbar::kNoPage; }));
    ExpectScreenShows("BasicControlsScrollBarReleased", {{208, 215, kChannelRgb, "the channel whole again"}});
}

} // namespace
} // namespace TQTest::BasicControls
