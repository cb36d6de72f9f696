// Rounding of points and rectangles to window coordinates, snapping, and
// integer rectangles widened to doubles.
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

using TQ::PointT;
using TQ::RectT;

// The limits are those of 32 bits even where long is wider. Limiting and rounding work together:
// 2147483646.6 rounds to the maximum itself, and 1e10 is held there. NaN becomes the minimum and
// leaves the other coordinate alone.
TEST(GeometryRounding, PointsRoundHalfAwayFromZeroIntoThe32BitRange) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double x, y;
        long rx, ry;
    };
    const Row rows[] = {
        {2.5, -2.5, 3, -3},
        {2.49, -2.49, 2, -2},
        {0.5, -0.5, 1, -1},
        {1e10, -1e10, INT32_MAX, INT32_MIN},
        {2147483647.4, -2147483648.4, INT32_MAX, INT32_MIN},
        {2147483646.6, -2147483647.6, INT32_MAX, INT32_MIN},
        {kNaN, 7.0, INT32_MIN, 7},
        {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), INT32_MAX,
         INT32_MIN},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PointT<double>::Round({row.x, row.y}), PointT<long>(row.rx, row.ry))
            << row.x << ", " << row.y;
    }
    EXPECT_EQ(TQ::RoundRect({1.5, -1.5, 10.49, kNaN}), RectT<long>(2, -2, 10, INT32_MIN));
}

TEST(GeometryRounding, SnapDownTurnsNegativeExtentsAndSnapsEachEdge) {
    // Edges are snapped, not sizes: the bottom 2.2 + 3.9 = 6.1 becomes 6, so the height is 6 - 2 =
    // 4.
    EXPECT_EQ(RectT<double>(1.5, 2.2, 3.0, 3.9).SnapDown(), RectT<double>(1, 2, 3, 4));
    // The negative width turns x into 3.5 - 2 = 1.5 with the right edge at 3.5; these snap to 1
    // and 3.
    EXPECT_EQ(RectT<double>(3.5, 5.0, -2.0, -1.5).SnapDown(), RectT<double>(1, 3, 2, 2));
    // Snapping goes towards minus infinity, not towards zero: -1.5 becomes -2.
    EXPECT_EQ(RectT<double>(-1.5, -0.5, 1.0, 1.0).SnapDown(), RectT<double>(-2, -1, 1, 1));
    // An edge a rounding error below a whole number counts as that number.
    EXPECT_EQ(RectT<double>(std::nextafter(3.0, 0.0), 0, 1, 1).SnapDown().x, 3.0);
    EXPECT_EQ(RectT<double>(2.999, 0, 1, 1).SnapDown().x, 2.0);
}

TEST(GeometryRounding, IntegerRectanglesWidenWithinTwoToThe52) {
    EXPECT_EQ(TQ::ToDoubleRect(RectT<int32_t>(-3, 4, 5, 6)), RectT<double>(-3, 4, 5, 6));
    // Needs a 64-bit long. Positions are held at 2 to the 52, while the small extents pass
    // unchanged.
    constexpr long kHuge = 1L << 60;
    EXPECT_EQ(TQ::ToDoubleRect(RectT<long>(kHuge, -kHuge, 1, 2)),
              RectT<double>(4503599627370496.0, -4503599627370496.0, 1, 2));
}

} // namespace
