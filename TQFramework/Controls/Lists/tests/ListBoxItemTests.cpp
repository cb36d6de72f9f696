// The list box item: its fourteen looks from the record and the pointer, its
// text, the row metrics it measures for the list, the texts it refuses, and
// SetItem doing nothing for the same record.
#include "TQFramework/Controls/Lists/tests/ListsTestSupport.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"

#include <gtest/gtest.h>
#include <string>

namespace TQTest::Lists {
namespace {

using TQ::LListBox;
using TQ::LListBoxItem;
using TQ::RCPtr;
using TQ::WString;

// Every table row brings item 1 into one state, then writes the selection and the alternate flag
// into its record and expects both look getters to agree on one index. The table also shows where
// looks merge: a selected alternate item that is disabled gives kSelectedDisabled, the same look
// as any separator.
TEST(ListBoxItemLooks, TheLookFollowsTheRecordAndThePointer) {
    // ForcedHover is set through the list while the pointer stays away. PressedInside and
    // PressedOutside differ only in whether the pointer leaves the row after the press.
    enum class State { Normal, Hover, ForcedHover, PressedInside, PressedOutside, Disabled, Separator };
    const struct {
        bool selected;
        bool alternate;
        State state;
        uint32_t look;
        const char* what;
    } rows[] = {
        {false, false, State::Normal, LListBoxItem::kUnselected, "normal"},
        {true, false, State::Normal, LListBoxItem::kSelected, "selected"},
        {false, true, State::Normal, LListBoxItem::kUnselectedAlt, "alternate"},
        {true, true, State::Normal, LListBoxItem::kSelectedAlt, "selected alternate"},
        {false, false, State::Hover, LListBoxItem::kUnselectedHover, "hovered"},
        {true, true, State::Hover, LListBoxItem::kSelectedAltHover, "selected alternate hovered"},
        {false, true, State::ForcedHover, LListBoxItem::kUnselectedAltHover, "forced hover"},
        {true, false, State::PressedInside, LListBoxItem::kSelectedPressed, "pressed"},
        {true, true, State::PressedInside, LListBoxItem::kSelectedAltPressed, "selected alternate pressed"},
        {false, false, State::PressedInside, LListBoxItem::kUnselectedPressed, "pressed, not selected"},
        {true, true, State::PressedOutside, LListBoxItem::kSelectedAltHover, "pressed, the pointer gone"},
        {false, false, State::PressedOutside, LListBoxItem::kUnselectedHover, "pressed, unselected, gone"},
        {false, false, State::Disabled, LListBoxItem::kUnselectedDisabled, "disabled"},
        {true, true, State::Disabled, LListBoxItem::kSelectedDisabled, "selected disabled"},
        {false, false, State::Separator, LListBoxItem::kSelectedDisabled, "separator"},
        {true, false, State::Separator, LListBoxItem::kSelectedDisabled, "selected separator"},
    };
    // A fresh fixture for every row of the table, so that a held button, a disabled list or a
    // separator does not carry over into the next case.
    for (const auto& row : rows) {
        ListFixture fixture;
        LListBox& list = *fixture.list;
        list.SetItemTexts(NumberedTexts(3));
        // Away from the list: nothing hovers.
        fixture.harness.Move({280, 230});
        // The list is not scrolled, so control 1 is the one that shows item 1.
        const RCPtr<LListBoxItem> item = list.GetItemControl(1);
        switch (row.state) {
        case State::Hover:
            fixture.harness.Move(ListFixture::RowPoint(1));
            break;
        case State::ForcedHover:
            list.SetItemForcedHover(1, true);
            break;
        case State::PressedInside:
        case State::PressedOutside:
            // The button is pressed and not released, so it is still down when the looks are read.
            // With the pointer moved off the row the expected look is the hovered one, neither the
            // pressed nor the normal one.
            fixture.harness.Press(ListFixture::RowPoint(1));
            if (row.state == State::PressedOutside)
                fixture.harness.Move({280, 230});
            break;
        case State::Disabled:
            list.SetEnabled(false);
            break;
        case State::Separator:
            // As a separator the row gives kSelectedDisabled whether its record is selected or
            // not; both cases stand in the table.
            list.SetItemSeparator(1, 1);
            break;
        case State::Normal:
            break;
        }
        // The press selected the item; the record says what the row shows.
        list.SetItemSelection(1, row.selected ? 1.0 : 0.0);
        // The flag's value 1 chooses the alternate looks. It is written last, so the look must
        // follow a change of the record made while the state already holds.
        list.SetItemFlag(1, row.alternate ? 1 : 0);
        EXPECT_EQ(item->GetLookIndex(), row.look) << row.what;
        EXPECT_EQ(item->GetActiveLookIndex(), row.look) << row.what;
    }
}

// Two items leave control 2 without a record. Separator and empty row are both disabled and
// without text, yet they differ in look: the separator takes the selected disabled one, the empty
// row the unselected disabled one.
TEST(ListBoxItemLooks, EmptyRowsAndSeparatorsShowNoTextAndAreDisabled) {
    ListFixture fixture;
    LListBox& list = *fixture.list;
    list.SetItemTexts(NumberedTexts(2));
    list.SetItemSeparator(1, 1);
    const RCPtr<LListBoxItem> separator = list.GetItemControl(1);
    const RCPtr<LListBoxItem> empty = list.GetItemControl(2);
    EXPECT_EQ(separator->GetText(), WString());
    EXPECT_FALSE(separator->IsEnabled(true));
    EXPECT_EQ(separator->GetActiveLookIndex(), LListBoxItem::kSelectedDisabled);
    EXPECT_EQ(empty->GetText(), WString());
    EXPECT_FALSE(empty->IsEnabled(true));
    EXPECT_EQ(empty->GetActiveLookIndex(), LListBoxItem::kUnselectedDisabled);
    // The separator's item is back: text, look and input again.
    list.SetItemSeparator(1, 0);
    // The separator flag only covers the item's text: clearing it brings "Item 1" back without the
    // text being set again.
    EXPECT_EQ(separator->GetText(), WString(L"Item 1"));
    EXPECT_TRUE(separator->IsEnabled(true));
    EXPECT_EQ(separator->GetActiveLookIndex(), LListBoxItem::kUnselected);
    EXPECT_EQ(separator->GetLookIndexName(LListBoxItem::kSelectedAltHover),
              WString(L"LB_ITEM_SELECTED_ALT_HOVER"));
    EXPECT_EQ(separator->GetLookIndexName(LListBoxItem::kUnselectedDisabled),
              WString(L"LB_ITEM_UNSELECTED_DISABLED"));
    // The looks are numbered 0 to 13, so 14 is the first index past them. It yields a readable
    // placeholder holding the number, not an empty name.
    EXPECT_EQ(separator->GetLookIndexName(14), WString(L"Undefined Look Index 14:"));
}

// SetText on the control is refused, since the record would no longer agree with what the row
// shows. The second half pins down what counts as a change of record: the data object and the
// values beside it, not the text inside the object.
TEST(ListBoxItemText, TheTextComesFromTheRecordOnly) {
    ListFixture fixture;
    LListBox& list = *fixture.list;
    list.SetItemTexts(Texts({L"first"}));
    const RCPtr<LListBoxItem> item = list.GetItemControl(0);
    EXPECT_EQ(item->SetText(WString(L"other")), E_FAIL);
    EXPECT_EQ(item->GetText(), WString(L"first"));
    // The same data object and values: nothing to do, even when its text
    // changed meanwhile.
    auto* wrapper = dynamic_cast<TQ::LWrapperStringable<WString>*>(list.GetItem(0).data.Get());
    // The pointer is used on the next line, so the test must stop here if the data is of another
    // type.
    ASSERT_NE(wrapper, nullptr);
    wrapper->SetValue(WString(L"changed"));
    // The record still holds the same data object, so SetItem returns S_FALSE and does not read
    // the text again. The control goes on showing "first" although the object now says "changed".
    EXPECT_EQ(item->SetItem(list.GetItem(0), true), S_FALSE);
    // The qualified call reads the text held by the base control, which is what the row last took
    // over, and not what the item's own GetText would answer.
    EXPECT_EQ(item->LControl::GetText(), WString(L"first"));
    // A refresh by the list passes the same object again and so changes nothing either. A new text
    // needs a new data object.
    list.RefreshItem(0);
    EXPECT_EQ(item->LControl::GetText(), WString(L"first"));
}

// Height and margin come from the template, not from the items. For the expanding template the
// height is 13 + 2 * 3 = 19, although the template itself is only 8 high.
TEST(ListBoxItemMetrics, TheRowsAreMeasuredFromTheTemplate) {
    const struct {
        const char* what;
        RowTemplate row;
        int32_t height;
        int32_t margin;
    } rows[] = {
        // Clipped: the template's own height; measured in a list shrunk to
        // its frame, a row as wide as the list has no margin.
        {"clipping", RowTemplate{20, kRowFont, "", "corner", 0}, 20, 0},
        // Sized from its text: a line of 13 and the text insets of 3.
        {"expanding",
         RowTemplate{8,
                     R"(, "font": {"family": "DejaVu Sans", "size": 10, "yOverflow": "expand", )"
                     R"("xOverflow": "expand"})",
                     "", "self", 1},
         13 + 2 * kRowTextInsetY, 2 * kRowTextInsetX},
        // No height at all: rows of 14.
        {"empty", RowTemplate{0, kRowFont, "", "corner", 0}, 14, 0},
    };
    for (const auto& row : rows) {
        ListFixture::Options options;
        // The template is part of the options the fixture is built from, so it has to be filled in
        // before the fixture is made.
        options.row = row.row;
        ListFixture fixture(options);
        LListBox& list = *fixture.list;
        list.SetItemTexts(NumberedTexts(30));
        EXPECT_EQ(list.GetItemHeight(), row.height) << row.what;
        EXPECT_EQ(list.GetItemTextMargin(), row.margin) << row.what;
        // One line step of the scrolling equals one row height, which keeps scrolling by lines on
        // whole rows.
        EXPECT_EQ(list.GetVerticalLineStep(), row.height) << row.what;
        // Even the template of height 0 must give a pool with at least one control; its rows fall
        // back to a height of 14.
        EXPECT_GE(list.GetPoolSize(), 1u) << row.what;
    }
}

// The width follows the widest item, in both directions, and grows by the bar's width once the bar
// shows.
TEST(ListBoxItemMetrics, AnAutoWidthListIsAsWideAsItsWidestItemAndItsBar) {
    ListFixture::Options options;
    options.row = RowTemplate{20, R"(, "font": {"family": "DejaVu Sans", "size": 10, "xOverflow": "expand"})",
                              "", "self", 1};
    // An auto-width list is at least as wide as its descriptor makes it.
    options.width = 50;
    // The width of 50 is less than any width expected below, so it cannot hide a wrong
    // measurement.
    ListFixture fixture(options);
    LListBox& list = *fixture.list;
    list.SetItemTexts(Texts({L"ab", L"abcdefghij", L"abc"}));
    // Text widths of 10 a character, the margins 8.
    EXPECT_EQ(list.MeasureItemWidth(1), 108);
    EXPECT_EQ(list.GetWidestItem(), 108);
    EXPECT_EQ(list.GetBounds().width, 108.0) << "no bar for three items";
    // The widest item becomes shorter. The list cannot keep the old maximum: the widths are now
    // 28, 48 and 38, so 48 is the new one.
    list.SetItemData(1, LListBox::CreateItemData(WString(L"abcd")));
    EXPECT_EQ(list.GetWidestItem(), 48);
    // The prefix has 14 characters and the numbers from 10 on add two, so the widest text has 16
    // characters: 160 and the margins of 8 give rows of 168. The bar adds 16 to the list, not to
    // the rows.
    list.SetItemTexts(NumberedTexts(30, "abcdefghijklmn"));
    EXPECT_TRUE(list.IsScrollBarShown(1));
    EXPECT_EQ(list.GetBounds().width, 8 + 160 + 16.0) << "the widest item and the bar";
    EXPECT_EQ(list.GetItemControl(0)->GetBounds().width, 168.0) << "every row as wide as the widest";
}

// Both measurements use the live control, so each must leave its record and its shown text as they
// were; otherwise the first row would show traces of the measuring.
TEST(ListBoxItemMetrics, SeparatorsMeasureTheirOwnHeight) {
    ListFixture fixture;
    fixture.list->SetItemTexts(NumberedTexts(2));
    const RCPtr<LListBoxItem> item = fixture.list->GetItemControl(0);
    EXPECT_EQ(item->MeasureSeparatorHeight(), 20);
    EXPECT_EQ(item->GetRecord().separator, 0) << "the flag is back";
    EXPECT_EQ(item->GetText(), WString(L"Item 0"));
    // Both values are filled by the call. They start at 0, so that the 20 below can only come from
    // the measurement.
    int32_t margin = 0;
    int32_t height = 0;
    EXPECT_EQ(item->MeasureItemMetrics(margin, height), S_OK);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(item->LControl::GetText(), WString(L"Item 0")) << "the shown text is back";
}

} // namespace
} // namespace TQTest::Lists
