// A list box drawn by the Cairo renderer into an offscreen surface: after
// scrolling, each row shows the look of the item it now shows, the selected
// row its selected look and its text, and the rows end at the vertical bar.
#include "TQFramework/Controls/Lists/tests/ListsTestSupport.h"

#include <gtest/gtest.h>

namespace TQTest::Lists {
namespace {

using TQ::LListBoxItem;

constexpr uint32_t Opaque(uint32_t rgb) {
    return 0xFF000000u | rgb;
}

TEST(ListBoxDrawing, AfterScrollingTheSelectedRowIsDrawnWhereItsItemNowShows) {
    ListFixture::Options options;
    options.harness.cairo = true;
    options.row.font = kCairoRowFont;
    ListFixture fixture(options);
    ASSERT_TRUE(fixture.list);
    TQ::LListBox& list = *fixture.list;
    list.SetItemTexts(NumberedTexts(1000));
    list.SetSelection(12, -1, true);
    // Ten rows on: item 12 is the third row.
    list.GetVerticalBar()->SetValue(10.0 / 992.0);
    ASSERT_EQ(list.GetTopItem(), 10u);
    ASSERT_EQ(fixture.harness.Paint(), S_OK);
    const int32_t right = kListX + 150;
    const auto rowY = [](int32_t k) { return kListY + 20 * k + 10; };
    EXPECT_EQ(fixture.harness.Pixel(right, rowY(2)), Opaque(RowLookRgb(LListBoxItem::kSelected)));
    EXPECT_EQ(fixture.harness.Pixel(right, rowY(1)), Opaque(RowLookRgb(LListBoxItem::kUnselected)));
    EXPECT_EQ(fixture.harness.Pixel(right, rowY(3)), Opaque(RowLookRgb(LListBoxItem::kUnselected)));
    // The row's rectangle is the selected look's, edge to edge.
    EXPECT_EQ(fixture.harness.Pixel(kListX, kListY + 40), Opaque(RowLookRgb(LListBoxItem::kSelected)));
    EXPECT_EQ(fixture.harness.Pixel(kListX, kListY + 39), Opaque(RowLookRgb(LListBoxItem::kUnselected)));
    EXPECT_EQ(fixture.harness.Pixel(kListX + 183, kListY + 59), Opaque(RowLookRgb(LListBoxItem::kSelected)));
    // Its text ("Item 12") in black at its left.
    int32_t dark = 0;
    for (int32_t x = kListX + kRowTextInsetX; x < kListX + 60; ++x)
        for (int32_t y = kListY + 40; y < kListY + 60; ++y)
            dark += (fixture.harness.Pixel(x, y) & 0xFFFFFFu) < 0x404040u ? 1 : 0;
    EXPECT_GT(dark, 10) << "the row's text";
    // Beside the rows, the vertical bar (its upper arrow at the top).
    EXPECT_EQ(fixture.harness.Pixel(kListX + 192, kListY + 8),
              Opaque(BasicControls::ButtonLookRgb(TQ::LButton::kOff)));
    // The cut row at the bottom shows item 18, unselected, clipped by the list.
    EXPECT_EQ(fixture.harness.Pixel(right, kListY + 165), Opaque(RowLookRgb(LListBoxItem::kUnselected)));
    EXPECT_EQ(fixture.harness.Pixel(right, kListY + 172), Opaque(BasicControls::kGroundRgb));
}

} // namespace
} // namespace TQTest::Lists
