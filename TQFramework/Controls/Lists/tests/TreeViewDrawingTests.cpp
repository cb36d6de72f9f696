// A tree of three levels drawn by the Cairo renderer into an offscreen
// surface: each row's expander stands at its level times the expander's
// width (on for an open node, off for a closed one, disabled for a leaf),
// the list shows left of it, and a closed node's children take no rows.
#include "TQFramework/Controls/Lists/tests/TreeTestSupport.h"

#include <gtest/gtest.h>

namespace TQTest::Trees {
namespace {

using TQ::LButton;

constexpr uint32_t OpaqueRgb(uint32_t rgb) {
    return 0xFF000000u | rgb;
}

TEST(TreeViewDrawing, EachRowsExpanderStandsAtItsLevelAndClosedNodesChildrenTakeNoRows) {
    TreeFixture fixture(true);
    ASSERT_TRUE(fixture.tree);
    // N0 (N1 (N2, N3)), N4 closed (N5 (N6)), N7.
    fixture.Build({-1, 0, 1, 1, -1, 4, 5, -1}, {4});
    ASSERT_EQ(fixture.Harness().Paint(), S_OK);
    const struct {
        const char* node;
        uint32_t level;
        uint32_t expanderLook;
    } rows[] = {
        {"N0", 0, LButton::kOn},          {"N1", 1, LButton::kOn},  {"N2", 2, LButton::kOffDisabled},
        {"N3", 2, LButton::kOffDisabled}, {"N4", 0, LButton::kOff}, {"N7", 0, LButton::kOffDisabled},
    };
    for (int32_t k = 0; k < 6; ++k) {
        const auto& row = rows[k];
        const int32_t top = Lists::kListY + static_cast<int32_t>(Lists::kRowHeight) * k;
        const int32_t expanderX = Lists::kListX + static_cast<int32_t>(row.level) * kExpanderWidth;
        EXPECT_EQ(fixture.Harness().Pixel(expanderX + 8, top + kExpanderY + 8),
                  OpaqueRgb(BasicControls::ButtonLookRgb(row.expanderLook)))
            << row.node;
        // Its left edge: the expander's first column, the list's ground before it.
        EXPECT_EQ(fixture.Harness().Pixel(expanderX, top + kExpanderY + 8),
                  OpaqueRgb(BasicControls::ButtonLookRgb(row.expanderLook)))
            << row.node;
        if (row.level > 0) {
            EXPECT_EQ(fixture.Harness().Pixel(expanderX - 1, top + 10), OpaqueRgb(Lists::kListRgb))
                << row.node;
        }
        // The row's own look right of it.
        EXPECT_EQ(fixture.Harness().Pixel(Lists::kListX + 150, top + 10),
                  OpaqueRgb(Lists::RowLookRgb(TQ::LListBoxItem::kUnselected)))
            << row.node;
    }
    // Below the six rows: the rows that show no node.
    const int32_t below = Lists::kListY + static_cast<int32_t>(Lists::kRowHeight) * 6 + 10;
    EXPECT_NE(fixture.Harness().Pixel(Lists::kListX + 8, below),
              OpaqueRgb(BasicControls::ButtonLookRgb(LButton::kOff)))
        << "no seventh expander";
}

} // namespace
} // namespace TQTest::Trees
