// The scroll bars of a window smaller than its root control: which bars
// show, how far they scroll, what a focused control, the wheel, a press on
// a track and a thumb's drag do to the offset.
#include "TQFramework/ControlBase/Window/WindowViewport.h"

#include <gtest/gtest.h>

namespace {

using TQ::PointT;
using TQ::RectT;
using TQ::WindowViewport;

// The expected sizes below are worked out with this thickness, so changing it means working them
// out again.
constexpr int32_t kBar = 12;

TEST(WindowViewportTest, BarsShowOnlyWhereTheContentDoesNotFit) {
    const struct {
        const char* what;
        PointT<int32_t> client;
        PointT<int32_t> content;
        bool horizontal;
        bool vertical;
        // The range is the content less the view left beside the bars. In 1170 x 700, the height
        // needs a vertical bar, which leaves 1158 of the width, 8 short of 1166; the horizontal
        // bar that follows leaves 688 of the height, 111 short of 799.
        PointT<int32_t> range;
    } rows[] = {
        {"fits", {1166, 799}, {1166, 799}, false, false, {0, 0}},
        {"smaller content", {1600, 1200}, {1166, 799}, false, false, {0, 0}},
        {"too tall", {1366, 743}, {1166, 799}, false, true, {0, 56}},
        {"too wide", {1000, 900}, {1166, 799}, true, false, {166, 0}},
        {"the vertical bar makes the horizontal one needed", {1170, 700}, {1166, 799}, true, true, {8, 111}},
        {"the horizontal bar makes the vertical one needed", {1000, 800}, {1166, 799}, true, true, {178, 11}},
        {"both", {1280, 1024}, {16384, 16384}, true, true, {16384 - 1268, 16384 - 1012}},
        {"too small for a bar", {20, 20}, {100, 100}, false, false, {0, 0}},
    };
    for (const auto& row : rows) {
        WindowViewport viewport(kBar);
        viewport.Update(row.client, row.content);
        // Axis 0 is horizontal and axis 1 vertical, here and in the wheel, bar and thumb calls.
        EXPECT_EQ(viewport.IsBarShown(0), row.horizontal) << row.what;
        EXPECT_EQ(viewport.IsBarShown(1), row.vertical) << row.what;
        EXPECT_EQ(viewport.GetRange(), row.range) << row.what;
        EXPECT_EQ(viewport.IsScrollable(), row.horizontal || row.vertical) << row.what;
        EXPECT_EQ(viewport.GetOffset(), (PointT<int32_t>(0, 0))) << row.what;
    }
}

TEST(WindowViewportTest, TheOffsetStaysInsideTheRangeAsTheWindowGrows) {
    WindowViewport viewport(kBar);
    EXPECT_TRUE(viewport.Update({1366, 743}, {1166, 799}));
    // Asking for too much is held to the range, 0 across and 56 down, and still counts as a move.
    EXPECT_TRUE(viewport.ScrollTo({500, 500}));
    EXPECT_EQ(viewport.GetOffset(), (PointT<int32_t>(0, 56)));
    EXPECT_FALSE(viewport.ScrollTo({0, 56})) << "no move";
    // The range shrinks to 799 - 780 = 19, so the old offset of 56 is pulled back with it.
    EXPECT_TRUE(viewport.Update({1366, 780}, {1166, 799}));
    EXPECT_EQ(viewport.GetOffset(), (PointT<int32_t>(0, 19)));
    EXPECT_TRUE(viewport.Update({1366, 900}, {1166, 799}));
    EXPECT_EQ(viewport.GetOffset(), (PointT<int32_t>(0, 0)));
    EXPECT_FALSE(viewport.IsScrollable());
    EXPECT_FALSE(viewport.Update({1366, 1000}, {1166, 799})) << "nothing shown changes";
}

TEST(WindowViewportTest, AFocusedControlIsScrolledIntoViewTheLeastWay) {
    // A 1000 x 600 view (bars 12) over 3000 x 2000, scrolled to 500, 500.
    const struct {
        const char* what;
        // Both bars show, so the visible part is 988 x 588. A control ending at 670 is 82 too low
        // and moves the offset to 582; one ending at 1030 is 42 too far right and gives 542. One
        // taller than the view is lined up by its top, and one that already covers the view moves
        // nothing.
        RectT<int32_t> control; // client coordinates at offset 500, 500
        PointT<int32_t> offset;
    } rows[] = {
        {"inside", {100, 100, 50, 20}, {500, 500}},
        {"below", {100, 650, 50, 20}, {500, 500 + 650 + 20 - 588}},
        {"cut at the bottom", {100, 580, 50, 20}, {500, 512}},
        {"above", {100, -40, 50, 20}, {500, 460}},
        {"left", {-10, 100, 50, 20}, {490, 500}},
        {"right", {980, 100, 50, 20}, {542, 500}},
        {"taller than the view, starting below its top", {100, 300, 50, 900}, {500, 800}},
        {"covering the view", {-100, -100, 2000, 2000}, {500, 500}},
    };
    for (const auto& row : rows) {
        // A new viewport for each row, so that no row starts from the offset the last one left.
        WindowViewport viewport(kBar);
        viewport.Update({1000, 600}, {3000, 2000});
        viewport.ScrollTo({500, 500});
        viewport.BringIntoView(row.control);
        EXPECT_EQ(viewport.GetOffset(), row.offset) << row.what;
    }
}

TEST(WindowViewportTest, TheWheelScrollsByLinesOrPagesUpToTheEnds) {
    WindowViewport viewport(kBar);
    viewport.Update({1000, 600}, {3000, 2000});
    EXPECT_TRUE(viewport.Wheel(1, true, false));
    EXPECT_EQ(viewport.GetOffset(), (PointT<int32_t>(0, viewport.GetLineStep())));
    // A page is the visible length less one line step, 988 less the step here, so a line of the
    // old view stays in sight.
    EXPECT_TRUE(viewport.Wheel(0, true, true));
    EXPECT_EQ(viewport.GetOffset(), (PointT<int32_t>(988 - viewport.GetLineStep(), viewport.GetLineStep())));
    // A page back from one line down stops at 0. That is still a move, so only the next notch
    // reports false.
    EXPECT_TRUE(viewport.Wheel(1, false, true));
    EXPECT_FALSE(viewport.Wheel(1, false, false)) << "at the top";
    EXPECT_EQ(viewport.GetOffset().y, 0);

    WindowViewport tall(kBar);
    tall.Update({1366, 743}, {1166, 799});
    EXPECT_FALSE(tall.Wheel(0, true, false)) << "no horizontal bar";
    // Five notches are enough to pass the range of 56, and the offset stops at its end.
    for (int32_t notch = 0; notch < 5; ++notch)
        tall.Wheel(1, true, false);
    EXPECT_EQ(tall.GetOffset(), (PointT<int32_t>(0, 56)));
}

TEST(WindowViewportTest, ThePointerPagesOnTheTrackAndDragsTheThumb) {
    WindowViewport viewport(kBar);
    // 400 high, content 1600: the thumb is a quarter of the track, 100 long.
    viewport.Update({400, 400}, {388, 1600});
    // The content is 388 wide, just what the vertical bar leaves of 400, so no horizontal bar is
    // needed.
    ASSERT_TRUE(viewport.IsBarShown(1));
    ASSERT_FALSE(viewport.IsBarShown(0));
    EXPECT_EQ(viewport.GetBarRect(1), (RectT<int32_t>(388, 0, 12, 400)));
    // The thumb is 2 in from either side of the bar, and its length is 400 * 400 / 1600 = 100.
    EXPECT_EQ(viewport.GetThumbRect(1), (RectT<int32_t>(390, 0, 8, 100)));
    EXPECT_EQ(viewport.OnPointer(WindowViewport::kMove, 0, {100, 100}), WindowViewport::Pointer::Passed);
    EXPECT_EQ(viewport.OnPointer(0, 1, {100, 100}), WindowViewport::Pointer::Passed) << "not on the bars";
    // A move over the bar is taken even with no drag under way and nothing to scroll.
    EXPECT_EQ(viewport.OnPointer(WindowViewport::kMove, 0, {393, 200}), WindowViewport::Pointer::Taken);

    EXPECT_EQ(viewport.OnPointer(0, 1, {393, 300}), WindowViewport::Pointer::Changed) << "below the thumb";
    EXPECT_EQ(viewport.GetOffset().y, 400 - viewport.GetLineStep());
    EXPECT_EQ(viewport.OnPointer(0, 3, {393, 390}), WindowViewport::Pointer::Taken) << "another button";

    // Back to the top, so that the thumb covers 0 to 100 again and the press at 50 lands on it.
    viewport.ScrollTo({0, 0});
    EXPECT_EQ(viewport.OnPointer(0, 1, {393, 50}), WindowViewport::Pointer::Changed) << "on the thumb";
    EXPECT_TRUE(viewport.IsDragging());
    // The pointer has left the bar sideways, yet the drag goes on; only the distance along the
    // track counts. From 50 to 150 is 100, and 100 * 1200 / 300 = 400.
    EXPECT_EQ(viewport.OnPointer(WindowViewport::kMove, 0, {200, 150}), WindowViewport::Pointer::Changed);
    EXPECT_EQ(viewport.GetOffset().y, 400) << "100 of the 300 free pixels: a third of the 1,200 range";
    viewport.OnPointer(WindowViewport::kMove, 0, {200, 5000});
    EXPECT_EQ(viewport.GetOffset().y, 1200) << "held at the end";
    EXPECT_EQ(viewport.GetThumbRect(1), (RectT<int32_t>(390, 300, 8, 100)));
    // The offset was already at its end, so Changed here reports the end of the drag, not a
    // scroll.
    EXPECT_EQ(viewport.OnPointer(1, 1, {200, 5000}), WindowViewport::Pointer::Changed)
        << "the release ends it";
    EXPECT_FALSE(viewport.IsDragging());
    EXPECT_EQ(viewport.OnPointer(1, 1, {200, 5000}), WindowViewport::Pointer::Passed);

    // A release lands where the pointer is let go, though no move came.
    EXPECT_EQ(viewport.OnPointer(0, 1, {393, 350}), WindowViewport::Pointer::Changed);
    // The offset was still 1200, so the press at 350 met the thumb at 300 to 400. Letting go 300
    // higher takes it back over the whole range.
    EXPECT_EQ(viewport.OnPointer(1, 1, {393, 50}), WindowViewport::Pointer::Changed);
    EXPECT_EQ(viewport.GetOffset().y, 0);
    // A drag whose release never came ends with the next press.
    viewport.OnPointer(0, 1, {393, 50});
    ASSERT_TRUE(viewport.IsDragging());
    // This press is off the bars, so it ends the stale drag and is still passed on.
    EXPECT_EQ(viewport.OnPointer(0, 1, {100, 100}), WindowViewport::Pointer::Passed) << "the press goes on";
    EXPECT_FALSE(viewport.IsDragging());
}

TEST(WindowViewportTest, TheBarsGrowWithTheDensity) {
    EXPECT_EQ(WindowViewport::BarThickness(96), kBar);
    // The thickness grows in whole multiples: 120 is 1.25 times 96 and stays at 12, while 144 is
    // 1.5 times and gives 24, not 18.
    EXPECT_EQ(WindowViewport::BarThickness(120), kBar);
    EXPECT_EQ(WindowViewport::BarThickness(144), 2 * kBar);
}

} // namespace
