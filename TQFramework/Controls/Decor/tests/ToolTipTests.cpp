// The tool tip: its wait, its quick show after another one went, its end
// after five seconds and its removal, on a clock that may wrap; where it is
// placed against the pointer and the window's edges; no tool tip for a
// control without a text.
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Decor/tests/DecorTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Decor {
namespace {

// A window of 400 x 300 holding "alpha" (10, 10, 100 x 50, tool tip
// "Alpha"), "beta" (150, 10, 100 x 50, tool tip "Beta") and "plain" (10,
// 100, 100 x 50, no tool tip), with a tool tip of tipWidth x tipHeight.
struct ToolTipWindow {
    explicit ToolTipWindow(uint64_t startMs = 1000, double tipWidth = 60, double tipHeight = 20,
                           const std::string& tipFont = "", const std::string& alphaTip = "Alpha")
        : harness(Options(startMs)) {
        // A tool tip of an earlier test is long gone.
        TQ::LToolTip::SetLastHideTime(static_cast<uint32_t>(startMs - 100000));
        opened = OpenWindow(harness, 400, 300,
                            {Record("alpha", "Test.Ground", "Panel", LayoutJson(10, 10, 100, 50),
                                    StringTable({{"TOOLTIP", alphaTip}})),
                             Record("beta", "Test.Ground", "Panel", LayoutJson(150, 10, 100, 50),
                                    StringTable({{"TOOLTIP", "Beta"}})),
                             Record("plain", "Test.Ground", "Panel", LayoutJson(10, 100, 100, 50))},
                            {ToolTipRecord(tipWidth, tipHeight, tipFont)});
        alpha = harness.Find(L"alpha");
        beta = harness.Find(L"beta");
        plain = harness.Find(L"plain");
    }
    static ControlHarness::Options Options(uint64_t startMs) {
        ControlHarness::Options options;
        options.startMs = startMs;
        return options;
    }
    // The tool tip child of owner, or null.
    static TQ::RCPtr<TQ::LToolTip> TipOf(const TQ::RCPtr<TQ::LControl>& owner) {
        return TQ::RCPtr<TQ::LToolTip>(dynamic_cast<TQ::LToolTip*>(owner->FindChildByName(L"toolTip").Get()));
    }
    static bool Shows(const TQ::RCPtr<TQ::LToolTip>& tip) { return tip && tip->IsShowing(true); }

    ControlHarness harness;
    bool opened = false;
    TQ::RCPtr<TQ::LControl> alpha;
    TQ::RCPtr<TQ::LControl> beta;
    TQ::RCPtr<TQ::LControl> plain;
};

TEST(ToolTip, ShowsOnlyOnceMoreThan500MillisecondsHavePassed) {
    ToolTipWindow window;
    ASSERT_TRUE(window.opened);
    window.harness.Move({40, 30});
    const TQ::RCPtr<TQ::LToolTip> tip = ToolTipWindow::TipOf(window.alpha);
    ASSERT_TRUE(tip) << "the hovered control made its tool tip";
    EXPECT_EQ(tip->GetText(), TQ::WString(L"Alpha"));
    EXPECT_EQ(tip->GetState(), TQ::LToolTip::kWaiting);
    EXPECT_FALSE(ToolTipWindow::Shows(tip));
    EXPECT_TRUE(tip->IsNotFocusable());

    window.harness.Advance(500);
    EXPECT_FALSE(ToolTipWindow::Shows(tip)) << "500 ms are not more than 500";
    window.harness.Advance(1);
    EXPECT_TRUE(ToolTipWindow::Shows(tip));
    EXPECT_EQ(tip->GetState(), TQ::LToolTip::kShown);
    // 20 below the pointer, in the window.
    EXPECT_EQ(tip->GetWindowPosition().x, 40.0);
    EXPECT_EQ(tip->GetWindowPosition().y, 50.0);

    // Shown again while it shows: it stays, with one idle request still.
    window.harness.Advance(100);
    EXPECT_EQ(tip->Show(), S_OK);
    EXPECT_TRUE(ToolTipWindow::Shows(tip));
    EXPECT_EQ(tip->GetState(), TQ::LToolTip::kShown);
    EXPECT_EQ(tip->GetIdleRequests(), 1);
}

TEST(ToolTip, ShowsAtOnceWhenTheLastOneWentLessThan50MillisecondsBefore) {
    const struct {
        uint64_t gap;
        bool atOnce;
    } rows[] = {{0, true}, {49, true}, {50, false}, {400, false}};
    for (const auto& row : rows) {
        ToolTipWindow window;
        ASSERT_TRUE(window.opened);
        window.harness.Move({40, 30});
        window.harness.Advance(600);
        ASSERT_TRUE(ToolTipWindow::Shows(ToolTipWindow::TipOf(window.alpha)));
        // Away onto a control without tool tip: alpha's goes.
        window.harness.Move({40, 120});
        EXPECT_FALSE(ToolTipWindow::TipOf(window.alpha)) << "a hidden tool tip steps aside at once";
        window.harness.Clock().Advance(row.gap);
        window.harness.Move({180, 30});
        const TQ::RCPtr<TQ::LToolTip> tip = ToolTipWindow::TipOf(window.beta);
        ASSERT_TRUE(tip) << "gap " << row.gap;
        EXPECT_EQ(ToolTipWindow::Shows(tip), row.atOnce) << "gap " << row.gap;
        EXPECT_EQ(tip->GetState(), row.atOnce ? TQ::LToolTip::kShown : TQ::LToolTip::kWaiting)
            << "gap " << row.gap;
    }
}

TEST(ToolTip, HidesAfterMoreThan5000MillisecondsAndLeavesAtTheOwnersNextIdleStep) {
    ToolTipWindow window;
    ASSERT_TRUE(window.opened);
    window.harness.Move({40, 30});
    window.harness.Advance(501);
    const TQ::RCPtr<TQ::LToolTip> tip = ToolTipWindow::TipOf(window.alpha);
    ASSERT_TRUE(ToolTipWindow::Shows(tip));
    const uint32_t shownAt = tip->GetStateStart();

    window.harness.Advance(5000);
    EXPECT_TRUE(ToolTipWindow::Shows(tip)) << "5,000 ms are not more than 5,000";
    window.harness.Advance(1);
    EXPECT_FALSE(ToolTipWindow::Shows(tip));
    EXPECT_EQ(tip->GetState(), TQ::LToolTip::kIdle);
    EXPECT_EQ(TQ::LToolTip::GetLastHideTime(), shownAt + 5001);
    EXPECT_EQ(tip->GetParent().Get(), window.alpha.Get()) << "still a child until the owner's idle step";
    window.harness.RunIdle();
    EXPECT_FALSE(tip->GetParent());
    EXPECT_EQ(window.alpha->GetChildren().GetCount(), 0u);
    EXPECT_EQ(tip->GetIdleRequests(), 0);
}

TEST(ToolTip, TimesByDifferencesThatHoldWhenTheClockWraps) {
    // The multimedia clock passes 2^32 during the wait and while it shows.
    ToolTipWindow window((uint64_t{1} << 32) - 300);
    ASSERT_TRUE(window.opened);
    window.harness.Move({40, 30});
    const TQ::RCPtr<TQ::LToolTip> tip = ToolTipWindow::TipOf(window.alpha);
    ASSERT_TRUE(tip);
    window.harness.Advance(500);
    EXPECT_FALSE(ToolTipWindow::Shows(tip));
    window.harness.Advance(1);
    EXPECT_TRUE(ToolTipWindow::Shows(tip)) << "the clock read " << tip->GetStateStart();
    EXPECT_EQ(tip->GetStateStart(), 201u) << "past the wrap";
    window.harness.Advance(5000);
    EXPECT_TRUE(ToolTipWindow::Shows(tip));
    window.harness.Advance(1);
    EXPECT_FALSE(ToolTipWindow::Shows(tip));
}

TEST(ToolTip, StaysInsideTheWindowNearItsEdgesAndStartsAtZeroWhenLarger) {
    // The window is 400 x 300: a pointer near its corner, and a tool tip
    // taller than the window.
    const struct {
        const char* what;
        double width;
        double height;
        TQ::PointT<double> pointerAt;
        TQ::PointT<double> expected;
    } edges[] = {
        {"room enough: 20 below the pointer", 60, 20, {100, 100}, {100, 120}},
        {"right edge", 60, 20, {385, 100}, {340, 120}},
        {"bottom edge", 60, 20, {100, 290}, {100, 280}},
        {"both edges", 60, 20, {395, 295}, {340, 280}},
        {"taller than the window", 60, 400, {100, 100}, {100, 0}},
    };
    for (const auto& row : edges) {
        ToolTipWindow window(1000, row.width, row.height);
        ASSERT_TRUE(window.opened);
        // Alpha alone spans the window for these: the pointer rests on it anywhere.
        window.beta->SetVisible(false);
        window.plain->SetVisible(false);
        TQ::PositionSpec position;
        TQ::SizeSpec size;
        for (int32_t axis = 0; axis < 2; ++axis) {
            window.alpha->GetPlacement(axis, position, size);
            position.absOffset = 0;
            size.absOffset = axis == 0 ? 400 : 300;
            window.alpha->SetPlacement(axis, position, size);
        }
        const TQ::PointT<int32_t> pointer(static_cast<int32_t>(row.pointerAt.x),
                                          static_cast<int32_t>(row.pointerAt.y));
        window.harness.Move(pointer);
        window.harness.Advance(501);
        const TQ::RCPtr<TQ::LToolTip> tip = ToolTipWindow::TipOf(window.alpha);
        ASSERT_TRUE(tip && tip->GetState() == TQ::LToolTip::kShown) << row.what;
        EXPECT_EQ(tip->GetWindowPosition().x, row.expected.x) << row.what;
        EXPECT_EQ(tip->GetWindowPosition().y, row.expected.y) << row.what;
    }
}

TEST(ToolTip, IsNeverWiderThanTheWindowLessEight) {
    // Texts of 10 units a character in a tool tip that grows with its text.
    const std::string font = R"(, "font": {"family": "DejaVu Sans", "size": 10, "xOverflow": "expand"})";
    const struct {
        std::string text;
        double width;
    } rows[] = {{std::string(60, 'x'), 392.0}, {"Short", 50.0}};
    for (const auto& row : rows) {
        ToolTipWindow window(1000, 20, 20, font, row.text);
        ASSERT_TRUE(window.opened);
        window.harness.Move({40, 30});
        const TQ::RCPtr<TQ::LToolTip> tip = ToolTipWindow::TipOf(window.alpha);
        ASSERT_TRUE(tip) << row.text;
        TQ::SizeLimitSpec minimum;
        TQ::SizeLimitSpec maximum;
        tip->GetSizeLimits(0, minimum, maximum);
        EXPECT_FALSE(maximum.toControl);
        EXPECT_EQ(maximum.absOffset, 392.0) << "the client width less 8";
        EXPECT_EQ(tip->GetBounds().width, row.width) << row.text;
    }
}

TEST(ToolTip, AControlWithoutToolTipTextGetsNone) {
    ToolTipWindow window;
    ASSERT_TRUE(window.opened);
    window.harness.Move({40, 120});
    EXPECT_EQ(window.harness.Window().GetHoverControl().Get(), window.plain.Get());
    EXPECT_EQ(window.plain->GetChildren().GetCount(), 0u);
    EXPECT_FALSE(window.harness.Window().GetToolTipControl());
    window.harness.Advance(1000);
    EXPECT_EQ(window.plain->GetChildren().GetCount(), 0u);
}

TEST(ToolTip, ComingBackBeforeTheIdleStepShowsANewToolTipThatStays) {
    ToolTipWindow window;
    ASSERT_TRUE(window.opened);
    window.harness.Move({40, 30});
    window.harness.Advance(501);
    const TQ::RCPtr<TQ::LToolTip> first = ToolTipWindow::TipOf(window.alpha);
    ASSERT_TRUE(ToolTipWindow::Shows(first));
    // Away and back before any idle step removed the first one.
    window.harness.Move({40, 120});
    window.harness.Move({45, 30});
    const TQ::RCPtr<TQ::LToolTip> second = ToolTipWindow::TipOf(window.alpha);
    ASSERT_TRUE(second);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_TRUE(ToolTipWindow::Shows(second)) << "within 50 ms of the first one's hide";
    window.harness.RunIdle();
    EXPECT_FALSE(first->GetParent()) << "the first one left";
    EXPECT_TRUE(ToolTipWindow::Shows(second)) << "the second one stays";
    EXPECT_EQ(window.alpha->GetChildren().GetCount(), 1u);
}

TEST(ToolTip, ThePointerPassesThroughItToWhatLiesBeneath) {
    // Near the bottom the tool tip is pushed up under the pointer.
    ToolTipWindow window(1000, 60, 290);
    ASSERT_TRUE(window.opened);
    window.harness.Move({40, 30});
    window.harness.Advance(501);
    const TQ::RCPtr<TQ::LToolTip> tip = ToolTipWindow::TipOf(window.alpha);
    ASSERT_TRUE(ToolTipWindow::Shows(tip));
    ASSERT_LT(tip->GetWindowPosition().y, 30.0);
    window.harness.Move({42, 32});
    EXPECT_EQ(window.harness.Window().GetHoverControl().Get(), window.alpha.Get());
    EXPECT_TRUE(ToolTipWindow::Shows(tip)) << "the tool tip under the pointer does not hide itself";
}

} // namespace
} // namespace TQTest::Decor
