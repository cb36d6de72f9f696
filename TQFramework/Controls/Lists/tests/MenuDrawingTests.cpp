// The bar's open "File" menu drawn by the Cairo renderer into an offscreen
// surface: each row in the look of its entry, separators in their own
// height, the check look in the box of a checked entry, the open bar entry.
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/tests/MenusTestSupport.h"

#include <gtest/gtest.h>

namespace TQTest::Menus {
namespace {

using TQ::LListBoxItem;
using TQ::LPopupMenu;
using TQ::RCPtr;

constexpr uint32_t OpaqueMenuPixel(uint32_t rgb) {
    return 0xFF000000u | rgb;
}

TEST(MenuDrawing, TheOpenFileMenuShowsItsRowsSeparatorsAndCheckMark) {
    MenuFixture::Options options;
    options.cairo = true;
    options.font = kCairoMenuFont;
    MenuFixture fixture(options);
    ASSERT_TRUE(fixture.file);
    const RCPtr<LPopupMenu> popup = fixture.file->GetPopupMenu();
    const uint32_t save = static_cast<uint32_t>(EntryIndex(*popup->GetMenuDescriptor(), L"Save Program "));
    ASSERT_EQ(popup->ApplyEntryState(save, {true, true, L"Save Program "}), S_OK);
    fixture.harness.Click(MenuFixture::Middle(*fixture.file));
    ASSERT_TRUE(fixture.file->IsDropDownOpen());
    // The pointer away from the menu and the bar: nothing shows hover.
    fixture.harness.Move({390, 290});
    ASSERT_EQ(fixture.harness.Paint(), S_OK);
    ControlHarness& harness = fixture.harness;
    const int32_t separatorHeight = popup->GetSeparatorHeight();
    ASSERT_EQ(separatorHeight, kSeparatorHeight);
    ASSERT_GT(popup->GetItemHeight(), separatorHeight) << "rows of text are taller";
    const TQ::PointT<double> origin = popup->GetWindowPosition();
    EXPECT_EQ(origin.y, kBarHeight + 0.0) << "below its bar entry";
    int32_t separators = 0;
    for (uint32_t i = 0; i < popup->GetItemCount(); ++i) {
        const RCPtr<LListBoxItem> row =
            popup->GetItemControl(static_cast<uint32_t>(popup->GetControlIndexOfItem(i)));
        ASSERT_TRUE(row) << i;
        const TQ::PointT<double> at = row->GetWindowPosition();
        const auto x = static_cast<int32_t>(at.x);
        const auto top = static_cast<int32_t>(at.y);
        const auto height = static_cast<int32_t>(row->GetBounds().height);
        const RCPtr<TQ::LMenuItemDescriptor> entry = popup->GetEntry(i);
        const uint32_t look = entry->separator       ? LListBoxItem::kSelectedDisabled
                              : entry->HasSubItems() ? LListBoxItem::kUnselectedAlt
                                                     : LListBoxItem::kUnselected;
        if (entry->separator) {
            ++separators;
            EXPECT_EQ(height, separatorHeight) << "entry " << i;
        } else {
            EXPECT_EQ(height, popup->GetItemHeight()) << "entry " << i;
        }
        // Edge to edge in the entry's look, just beside the check box.
        for (const int32_t y : {top, top + height / 2, top + height - 1})
            EXPECT_EQ(harness.Pixel(x + 1, y), OpaqueMenuPixel(MenuRowRgb(look)))
                << "entry " << i << " y " << y;
        if (entry->separator)
            continue;
        const uint32_t box = entry->checked ? TQ::LButton::kOn : TQ::LButton::kOff;
        EXPECT_EQ(harness.Pixel(x + kCheckX + kCheckSize / 2, top + kCheckY + kCheckSize / 2),
                  OpaqueMenuPixel(BasicControls::ButtonLookRgb(box)))
            << "the check box of entry " << i;
    }
    EXPECT_EQ(separators, 3);
    EXPECT_EQ(popup->GetBounds().height, 6.0 * popup->GetItemHeight() + 3 * separatorHeight);
    // Below the last row, the ground again; the open bar entry's look.
    const int32_t bottom = static_cast<int32_t>(origin.y + popup->GetBounds().height);
    EXPECT_EQ(harness.Pixel(static_cast<int32_t>(origin.x) + 1, bottom),
              OpaqueMenuPixel(BasicControls::kGroundRgb));
    EXPECT_EQ(harness.Pixel(2, 2), OpaqueMenuPixel(BarEntryRgb(TQ::LComboMenu::kEntryLookOpen)));
    EXPECT_EQ(harness.Pixel(kBarEntryWidth + 2, 2),
              OpaqueMenuPixel(BarEntryRgb(TQ::LComboMenu::kEntryLookClosed)));
}

} // namespace
} // namespace TQTest::Menus
