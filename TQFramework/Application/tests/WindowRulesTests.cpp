/*
 * Pins down, mostly with tables of worked cases, how windows are sized and placed: when size
 * limits fix a window or forbid maximising it, how fractional or huge coordinates become 32-bit
 * integers, and how stored, restored and dialog rectangles are checked, cut or moved. Two helpers
 * build the layouts that the size limit cases need. Rectangles are left, top, width and height,
 * except the input of the stored rectangle check, which is four edges. Table rows carry a text
 * that is streamed into the failure message, so a failing row names itself.
 */
#include "TQFramework/Application/WindowRules.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace TQ {
namespace {

SizeLimitSpec Extent(double absolute, float relative = 0.0f, bool toControl = false) {
    SizeLimitSpec limit;
    limit.absOffset = absolute;
    limit.relOffset = relative;
    limit.toControl = toControl;
    // Only a limit that refers to a control gets a reference name; a numeric one keeps the
    // default.
    if (toControl)
        limit.referenceName = WString(L"Children");
    return limit;
}

// Takes both minimums first and then both maximums, x before y in each pair. The other fields of
// the descriptor keep their defaults.
RCPtr<LLayoutDescriptor> Layout(const SizeLimitSpec& xMin, const SizeLimitSpec& yMin,
                                const SizeLimitSpec& xMax, const SizeLimitSpec& yMax) {
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    layout->xMinSize = xMin;
    layout->yMinSize = yMin;
    layout->xMaxSize = xMax;
    layout->yMaxSize = yMax;
    return layout;
}

// Fixed needs the minimum to match the maximum on both axes, in the absolute and the relative part
// alike: 500 x 300 to 500 x 301 is not fixed. The maximise box needs both axes free of a maximum;
// a minimum does not matter to it.
TEST(WindowRulesTest, TheFixedSizeRuleAndTheMaximiseBoxFollowTheSizeLimits) {
    const SizeLimitSpec none;
    // One value serves for all four limits, so the row where all refer to controls also has equal
    // minimums and maximums.
    const SizeLimitSpec child = Extent(0, 0, true);
    const struct {
        const char* what;
        RCPtr<LLayoutDescriptor> layout;
        bool fixed;
        bool canMaximize;
    } rows[] = {
        {"no limits at all", Layout(none, none, none, none), false, true},
        {"the program's main control: 400 x 60 to 1166 x 799",
         Layout(Extent(400), Extent(60), Extent(1166), Extent(799)), false, false},
        {"minimum equal to maximum", Layout(Extent(500), Extent(300), Extent(500), Extent(300)), true, false},
        {"equal on one axis only", Layout(Extent(500), Extent(300), Extent(500), Extent(301)), false, false},
        {"equal but relative parts differ", Layout(Extent(500, 0.5f), Extent(300), Extent(500), Extent(300)),
         false, false},
        {"a relative minimum equal to its maximum",
         Layout(Extent(0, 0.5f), Extent(0, 0.5f), Extent(0, 0.5f), Extent(0, 0.5f)), true, false},
        {"a minimum only", Layout(Extent(200), Extent(100), none, none), false, true},
        {"all four refer to controls", Layout(child, child, child, child), true, false},
        {"three refer to controls", Layout(child, child, child, none), false, false},
        {"a maximum referring to a control", Layout(none, none, child, none), false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(WindowRules::IsFixedSize(*row.layout), row.fixed) << row.what;
        EXPECT_EQ(WindowRules::MainWindowCanMaximize(*row.layout), row.canMaximize) << row.what;
    }
}

// The cut is towards zero, not down: -3.7 gives -3, where a floor would give -4.
TEST(WindowRulesTest, TheLayoutRectangleIsItsAbsoluteOffsetsCutToWholeNumbers) {
    LLayoutDescriptor layout;
    layout.xPosition.absOffset = 10.9;
    layout.yPosition.absOffset = -3.7;
    layout.xSize.absOffset = 1166.5;
    // Far beyond 32 bits, where a plain cast would be undefined; the rule has to stop at the
    // largest int32_t.
    layout.ySize.absOffset = 5e12;
    const RectT<int32_t> rect = WindowRules::LayoutRect(layout);
    EXPECT_EQ(rect, RectT<int32_t>(10, -3, 1166, std::numeric_limits<int32_t>::max()));
}

// Halves move away from zero on both sides: 10.5 gives 11 and -10.5 gives -11, while 99.49 stays
// at 99.
TEST(WindowRulesTest, AControlsRectangleIsRoundedHalfAwayFromZero) {
    EXPECT_EQ(WindowRules::RoundRect(RectT<double>(10.5, -10.5, 99.49, 0.5)), RectT<int32_t>(11, -11, 99, 1));
    // Values out of range stop at the nearest 32-bit limit. NaN needs a case of its own, since it
    // compares false with everything and would slip through a clamp; it becomes 0.
    EXPECT_EQ(
        WindowRules::RoundRect(RectT<double>(-1e300, std::numeric_limits<double>::quiet_NaN(), 1e300, 2)),
        RectT<int32_t>(std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 2));
}

// The window is moved before it is made smaller than stored: at 900, 900 with 800 x 600 it would
// end at 1700, 1500, so it goes to 1280 - 800 = 480 and 1024 - 600 = 424 with its size kept.
TEST(WindowRulesTest, ARestoredWindowIsFittedToTheDesktop) {
    const RectT<int32_t> desktop(0, 0, 1280, 1024);
    // The root control allows at most 1166 x 799 and at least 400 x 60.
    const auto limits = [](RectT<int32_t>& rect) {
        // Changes the size in place and leaves the position alone, so the position has to be
        // settled against the size that comes out of here.
        rect.width = std::clamp(rect.width, 400, 1166);
        rect.height = std::clamp(rect.height, 60, 799);
    };
    const struct {
        const char* what;
        RectT<int32_t> stored;
        RectT<int32_t> opened;
    } rows[] = {
        {"on the desktop: as it was", {100, 80, 800, 600}, {100, 80, 800, 600}},
        {"partly left of the desktop: at left 0", {-300, 80, 800, 600}, {0, 80, 800, 600}},
        {"partly above the desktop: at top 0", {100, -50, 800, 600}, {100, 0, 800, 600}},
        {"past the right and bottom edges: against them", {900, 900, 800, 600}, {480, 424, 800, 600}},
        {"larger than the desktop: cut, then to the limits", {-10, -10, 5000, 4000}, {0, 0, 1166, 799}},
        {"smaller than the limits: grown", {10, 10, 100, 20}, {10, 10, 400, 60}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WindowRules::FitToDesktop(row.stored, desktop, limits), row.opened) << row.what;

    // A desktop narrower than the window's smallest size: the window is cut
    // to it after the limits, so that all of it, title included, is on it.
    const struct {
        const char* what;
        RectT<int32_t> desktop;
        // With a desktop 300 wide, the limits would ask for at least 400, yet 300 is expected. On
        // the desktop 50 high, left stays 50, because 50 + 800 still fits into 1280: the axes are
        // fitted independently.
        RectT<int32_t> opened;
    } small[] = {
        {"narrower", {0, 0, 300, 1024}, {0, 0, 300, 600}},
        {"lower", {0, 0, 1280, 50}, {50, 0, 800, 50}},
        {"both, away from the origin", {100, 40, 200, 30}, {100, 40, 200, 30}},
    };
    for (const auto& row : small)
        EXPECT_EQ(WindowRules::FitToDesktop({50, 0, 800, 600}, row.desktop, limits), row.opened) << row.what;
}

// A stored rectangle is checked before it is used: one that is not ordered,
// whose size leaves the 32-bit range, or that lies wholly off the screens is
// no placement at all.
TEST(WindowRulesTest, AStoredRectangleIsCheckedBeforeUse) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const RectT<int32_t> screens(0, 0, 1280, 1024);
    const struct {
        const char* what;
        // Edges, not a size: 100 to 900 across is a width of 800.
        int32_t left, top, right, bottom;
        // Empty when the edges must be refused. An accepted rectangle comes back unfitted, even
        // when it is larger than the screens or partly off them.
        std::optional<RectT<int32_t>> rect;
    } rows[] = {
        {"on the screens", 100, 80, 900, 680, RectT<int32_t>(100, 80, 800, 600)},
        {"partly off the screens", -300, 80, 500, 680, RectT<int32_t>(-300, 80, 800, 600)},
        {"larger than the screens", -5, -5, 3000, 2000, RectT<int32_t>(-5, -5, 3005, 2005)},
        {"inverted across", 900, 80, 100, 680, std::nullopt},
        {"inverted down", 100, 680, 900, 80, std::nullopt},
        {"no width", 100, 80, 100, 680, std::nullopt},
        {"the whole 32-bit range", kMin, kMin, kMax, kMax, std::nullopt},
        {"wider than 32 bits can say", kMin, 0, 1, 600, std::nullopt},
        {"as wide as 32 bits can say", kMin + 2, 0, 1, 600, RectT<int32_t>(kMin + 2, 0, kMax, 600)},
        {"beyond the right edge", 1280, 80, 2080, 680, std::nullopt},
        {"above the top edge", 100, -700, 900, 0, std::nullopt},
    };
    // The width has to be worked out in more than 32 bits. From kMin + 2 to 1 it is 2147483647,
    // which just fits; from kMin to 1 it is 2147483649, which would wrap. Touching an edge is not
    // overlap either: left 1280 or bottom 0 shares no pixel with the screens.
    for (const auto& row : rows)
        EXPECT_EQ(WindowRules::StoredRect(row.left, row.top, row.right, row.bottom, screens), row.rect)
            << row.what;
    // Screens that are not known check only the rectangle itself.
    EXPECT_EQ(WindowRules::StoredRect(5000, 80, 5800, 680, std::nullopt), RectT<int32_t>(5000, 80, 800, 600));
    // Inverted edges are refused even when there are no screens to compare with.
    EXPECT_EQ(WindowRules::StoredRect(900, 80, 100, 680, std::nullopt), std::nullopt);
}

// A dialog is only moved, never resized. When it does not fit, the top left corner wins over the
// right and bottom edges.
TEST(WindowRulesTest, ADialogIsHeldInsideTheWorkArea) {
    // The area starts at 30 and is 994 high, so its bottom edge is 1024: a dialog 200 high is held
    // at 824 at the lowest.
    const RectT<int32_t> area(0, 30, 1280, 994);
    const struct {
        const char* what;
        RectT<int32_t> dialog;
        RectT<int32_t> held;
    } rows[] = {
        {"inside: unchanged", {200, 200, 300, 200}, {200, 200, 300, 200}},
        {"past the right edge", {1100, 200, 300, 200}, {980, 200, 300, 200}},
        {"past the bottom edge", {200, 900, 300, 200}, {200, 824, 300, 200}},
        {"above the panel", {200, 10, 300, 200}, {200, 30, 300, 200}},
        {"left of the screen", {-40, 200, 300, 200}, {0, 200, 300, 200}},
        {"larger than the area: its top left corner inside", {500, 500, 2000, 1200}, {0, 30, 2000, 1200}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WindowRules::KeepInside(row.dialog, area), row.held) << row.what;
}

} // namespace
} // namespace TQ
