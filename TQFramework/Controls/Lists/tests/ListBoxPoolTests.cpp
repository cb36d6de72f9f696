// The list box's pool of item controls: as many as the view holds plus the
// one cut by its bottom, whatever the number of items; scrolling hands other
// records to the same controls; hidden items take no row; EnsureItemVisible
// scrolls by whole rows; the drop-down height; fixed items as the pool.
#include "TQFramework/Controls/Lists/tests/ListsTestSupport.h"
#include "testing/NotificationRecorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Lists {
namespace {

using TQ::LListBox;
using TQ::LListBoxItem;
using TQ::RCPtr;
using TQ::WString;

// The pool's size is the view's height divided by the row height, rounded up: 170 / 20 = 8.5 gives
// 9 controls and 160 / 20 gives exactly 8. The number of items has no part in it, so an empty list
// has 9 controls too.
TEST(ListBoxPool, TheViewHoldsAsManyControlsAsRowsFitPlusTheOneItCuts) {
    const struct {
        int32_t height;
        uint32_t items;
        uint32_t controls;
        const char* what;
    } rows[] = {
        {kListHeight, 1000, 9, "8.5 rows of 1,000 items"},
        {160, 1000, 8, "exactly 8 rows"},
        {kListHeight, 2, 9, "8.5 rows of 2 items"},
        {kListHeight, 0, 9, "an empty list"},
    };
    for (const auto& row : rows) {
        ListFixture::Options options;
        options.height = row.height;
        ListFixture fixture(options);
        ASSERT_TRUE(fixture.list) << row.what;
        fixture.list->SetItemTexts(NumberedTexts(row.items));
        // The expected pool sizes hold only for rows of 20, so the test stops if the height
        // differs.
        ASSERT_EQ(fixture.list->GetItemHeight(), 20) << row.what;
        ASSERT_EQ(fixture.list->GetPoolSize(), row.controls) << row.what;
        for (uint32_t k = 0; k < row.controls; ++k) {
            const RCPtr<LListBoxItem> control = fixture.list->GetItemControl(k);
            // Names count from 1 and indexes from 0: control 0 is "ItemControl1".
            EXPECT_EQ(control->GetName(), WString::Format(L"ItemControl%u", k + 1)) << row.what;
            // Controls past the last item stay in the pool but show no record: no text, disabled,
            // and the unselected disabled look.
            const bool showsItem = k < row.items;
            EXPECT_EQ(control->IsEnabled(true), showsItem) << row.what << ", row " << k;
            EXPECT_EQ(control->GetText(), showsItem ? WString(L"Item " + std::to_wstring(k)) : WString())
                << row.what << ", row " << k;
            if (!showsItem) {
                EXPECT_EQ(control->GetActiveLookIndex(), LListBoxItem::kUnselectedDisabled) << row.what;
            }
        }
    }
}

// Scrolling leaves the controls where they are and hands them other records, so control k shows
// item top + k. The index functions have to translate between the two numberings.
TEST(ListBoxPool, ScrollingByTheBarChangesWhatTheControlsShowNotTheirNumberOrPlace) {
    ListFixture fixture;
    LListBox& list = *fixture.list;
    list.SetItemTexts(NumberedTexts(1000));
    ASSERT_TRUE(list.IsScrollBarShown(1));
    // The places before scrolling, compared below with those after it.
    std::vector<TQ::PointT<double>> places;
    for (uint32_t k = 0; k < list.GetPoolSize(); ++k)
        places.push_back(list.GetItemControl(k)->GetWindowPosition());
    // The bar counts rows: 992 of them can come to the top.
    list.GetVerticalBar()->SetValue(100.0 / 992.0);
    // The bar's value runs from 0 to 1 over the 992 possible top rows (1000 items less the 8 that
    // fit fully), so 100 / 992 puts item 100 at the top, at an offset of 100 * 20.
    EXPECT_EQ(list.GetTopItem(), 100u);
    EXPECT_EQ(list.GetScrollOffset().y, 2000.0);
    ASSERT_EQ(list.GetPoolSize(), 9u);
    for (uint32_t k = 0; k < list.GetPoolSize(); ++k) {
        EXPECT_EQ(list.GetItemControl(k)->GetWindowPosition(), places[k]) << "row " << k;
        EXPECT_EQ(list.GetItemControl(k)->GetText(), WString(L"Item " + std::to_wstring(100 + k)));
    }
    // Control 3 shows item 100 + 3. Item 108 sits in control 8, the cut one, which still counts as
    // showing it; item 99 has just left at the top and has no control.
    EXPECT_EQ(list.GetItemIndexOfControl(list.GetItemControl(3).Get()), 103);
    EXPECT_EQ(list.GetControlIndexOfItem(108), 8);
    EXPECT_EQ(list.GetControlIndexOfItem(99), -1);
    // The point is relative to the list: 65 / 20 falls in row 3, hence item 103.
    EXPECT_EQ(list.GetItemIndexAtPoint({30, 65}), 103);
    // To the end: the last row is the last item, the cut control shows none.
    list.GetVerticalBar()->SetValue(1.0);
    // The last top item is 1000 - 8 = 992, so control 7 shows item 999 and control 8 would need an
    // item 1000. It stays empty, and a point over it (165 / 20, row 8) belongs to no item.
    EXPECT_EQ(list.GetTopItem(), 992u);
    EXPECT_EQ(list.GetItemControl(7)->GetText(), WString(L"Item 999"));
    EXPECT_EQ(list.GetItemControl(8)->GetText(), WString());
    EXPECT_FALSE(list.GetItemControl(8)->IsEnabled(true));
    EXPECT_EQ(list.GetItemIndexAtPoint({30, 165}), -1) << "below the last item";
}

// Once an item is hidden, item indexes and rows no longer run in step. Every function that turns
// one into the other must skip the hidden items.
TEST(ListBoxPool, HiddenItemsTakeNoRow) {
    ListFixture fixture;
    LListBox& list = *fixture.list;
    list.SetItemTexts(NumberedTexts(10));
    ASSERT_EQ(list.SetItemHidden(3, true), S_OK);
    // Hiding an item twice is no error but reports that nothing changed. Index 10 is already past
    // the ten items.
    EXPECT_EQ(list.SetItemHidden(3, true), S_FALSE);
    EXPECT_EQ(list.SetItemHidden(10, true), E_INVALIDARG);
    list.RefreshItemsFrom(0);
    // Only the nine items still shown count towards the height.
    EXPECT_EQ(list.GetContentHeight(), 9 * 20);
    EXPECT_EQ(list.GetItemControl(3)->GetText(), WString(L"Item 4"));
    // With item 3 gone, each later item moves up one row: control 3 shows item 4, item 5 is in row
    // 4 and item 9 in control 8. The hidden item itself answers -1.
    EXPECT_EQ(list.GetItemIndexOfControl(list.GetItemControl(3).Get()), 4);
    EXPECT_EQ(list.GetControlIndexOfItem(3), -1);
    EXPECT_EQ(list.GetControlIndexOfItem(9), 8);
    EXPECT_EQ(list.GetRowOfItem(5), 4u);
    // Hiding the top item shows the next one at the top.
    ASSERT_EQ(list.SetItemHidden(0, true), S_OK);
    // The top is given as an item index, so it becomes 1 although the view is still at its first
    // row. With items 0 and 3 hidden, the rows show 1, 2, 4 and so on.
    EXPECT_EQ(list.GetTopItem(), 1u);
    EXPECT_EQ(list.GetItemControl(0)->GetText(), WString(L"Item 1"));
    EXPECT_EQ(list.GetItemControl(2)->GetText(), WString(L"Item 4"));
    // A hidden item is no longer selected, and the keys pass over it.
    list.SetSelection(2, -1, true);
    // The list takes the focus so that the key reaches it. From the caret at item 2 the Down key
    // then skips the hidden item 3 and lands on 4.
    list.SetFocus(true);
    fixture.harness.Key(L"VKEY_DOWN");
    EXPECT_EQ(list.GetCaret(), 4);
}

// Eight rows fit fully. An item below them is brought to the last of these, so the new top is item
// - 7: 20 gives 13, 8 gives 1 and 999 gives 992. An item above becomes the top itself, and a fully
// visible one moves nothing.
TEST(ListBoxPool, EnsureItemVisibleScrollsByWholeRows) {
    const struct {
        uint32_t top;
        uint32_t item;
        uint32_t newTop;
        const char* what;
    } rows[] = {
        {0, 20, 13, "below the view: the last fully visible row"},
        {0, 8, 1, "the row the view cuts"},
        {50, 40, 40, "above the view: the top row"},
        {50, 55, 50, "a visible row: nothing"},
        {50, 57, 50, "the last fully visible row: nothing"},
        {0, 999, 992, "the last item"},
    };
    for (const auto& row : rows) {
        ListFixture fixture;
        LListBox& list = *fixture.list;
        list.SetItemTexts(NumberedTexts(1000));
        // The starting position is set through the bar, whose full range is 992 top rows.
        list.GetVerticalBar()->SetValue(row.top / 992.0);
        ASSERT_EQ(list.GetTopItem(), row.top) << row.what;
        EXPECT_EQ(list.EnsureItemVisible(row.item), S_OK) << row.what;
        EXPECT_EQ(list.GetTopItem(), row.newTop) << row.what;
        EXPECT_EQ(list.GetScrollOffset().y, row.newTop * 20.0) << row.what;
        // The item's control is its distance from the new top: item 20 under top 13 is in control
        // 7, item 40 under top 40 in control 0.
        EXPECT_EQ(list.GetItemControl(row.item - row.newTop)->GetText(),
                  WString(L"Item " + std::to_wstring(row.item)))
            << row.what;
    }
    ListFixture empty;
    // An empty list has no valid index, so even 0 is refused, while its height and top item read
    // as 0.
    EXPECT_EQ(empty.list->EnsureItemVisible(0), E_INVALIDARG);
    EXPECT_EQ(empty.list->GetContentHeight(), 0);
    EXPECT_EQ(empty.list->GetTopItem(), 0u);
}

// Three rows of 20 need 60. Twenty would need 400 and are held to the ground's 240, and no items
// give a height of 0.
TEST(ListBoxPool, TheDropDownHeightIsTheContentUpToTheTopLevelControlPlusTheBorder) {
    const struct {
        uint32_t items;
        int32_t height;
    } rows[] = {
        {3, 3 * 20},
        // The ground is 240 high.
        {20, 240},
        {0, 0},
    };
    for (const auto& row : rows) {
        ListFixture fixture;
        LListBox& list = *fixture.list;
        // The mode is set before the items, so the list must work out its height anew when its
        // contents change.
        list.SetDropDownMode(true);
        list.SetItemTexts(NumberedTexts(row.items));
        EXPECT_EQ(list.GetBounds().height, row.height) << row.items << " items";
    }
    // With a frame around the content.
    ListFixture::Options options;
    options.framed = true;
    ListFixture framed(options);
    // Index -1 asks for the content area, which is the list's height less the frame at top and
    // bottom. The drop-down height adds the same two frame widths back to its rows.
    ASSERT_EQ(framed.list->GetLookBounds(-1).height, kListHeight - 2.0 * ListFixture::kFrame);
    framed.list->SetDropDownMode(true);
    framed.list->SetItemTexts(NumberedTexts(3));
    EXPECT_EQ(framed.list->GetBounds().height, 60.0 + 2 * ListFixture::kFrame);
}

// Growing from 170 to 230 takes the pool from 9 to 12 controls (230 / 20 = 11.5, rounded up). Only
// the three new ones are announced.
TEST(ListBoxPool, ATallerListMakesMoreRowsEachAnnounced) {
    ListFixture fixture;
    LListBox& list = *fixture.list;
    list.SetItemTexts(NumberedTexts(100));
    // With 100 items the top row can go up to 92, so this value scrolls to item 20 and the new
    // rows must continue from there.
    list.GetVerticalBar()->SetValue(20.0 / 92.0);
    const RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
    // Registered after the fixture is built, so the first nine controls are not among the recorded
    // notices.
    recorder->RegisterNotification(&list, LListBox::kItemControlCreatedNotification);
    TQ::PositionSpec position;
    TQ::SizeSpec size;
    // Direction 1 is the vertical one. The placement is read first and only its size offset
    // replaced, so the list keeps its position and the rest of its size.
    list.GetPlacement(1, position, size);
    size.absOffset = 230;
    list.SetPlacement(1, position, size);
    const std::vector<NotificationRecorder::Entry> created =
        recorder->Named(LListBox::kItemControlCreatedNotification);
    recorder->UnregisterAll();
    ASSERT_EQ(list.GetPoolSize(), 12u) << "11.5 rows";
    ASSERT_EQ(created.size(), 3u);
    // Each notice carries the control it announces, in the order of the pool: the third new one is
    // control 11.
    EXPECT_EQ(created[2].param.Get(), static_cast<TQ::LRefCountedObject*>(list.GetItemControl(11).Get()));
    // The new rows show the items that follow.
    EXPECT_EQ(list.GetItemControl(11)->GetText(),
              WString(L"Item " + std::to_wstring(list.GetTopItem() + 11)));
    // An item's rectangle is the bounds of the control showing it. Item 0 is scrolled out, has no
    // control and so gets an empty rectangle.
    EXPECT_EQ(list.GetItemRect(list.GetTopItem() + 11), list.GetItemControl(11)->GetBounds());
    EXPECT_EQ(list.GetItemRect(0), TQ::RectT<double>(0, 0, 0, 0)) << "no row shows it";
}

// Height and limits are rounded down to whole rows after the frame is taken off, and the frame is
// then added back. Framed: (170 - 4) / 20 gives 8 rows, so 164; the minimum 50 gives 2 rows, so
// 44; the maximum 230 gives 11, so 224. A limit of 0 stays 0.
TEST(ListBoxPool, FitHeightToRowsKeepsWholeRows) {
    const struct {
        bool framed;
        double height;
        double minimum;
        double maximum;
        double fittedHeight;
        double fittedMinimum;
        double fittedMaximum;
    } rows[] = {
        {false, 170, 50, 0, 160, 40, 0},
        {true, 170, 50, 230, 4 + 160, 4 + 40, 4 + 220},
        // Never less than one row.
        {false, 10, 0, 0, 20, 0, 0},
    };
    for (const auto& row : rows) {
        ListFixture::Options options;
        options.framed = row.framed;
        options.height = static_cast<int32_t>(row.height);
        ListFixture fixture(options);
        LListBox& list = *fixture.list;
        TQ::SizeLimitSpec minimum;
        TQ::SizeLimitSpec maximum;
        minimum.absOffset = row.minimum;
        maximum.absOffset = row.maximum;
        list.SetSizeLimits(1, minimum, maximum);
        list.FitHeightToRows();
        // The limits are read back into the same variables, which until here hold the values set
        // before the fitting.
        list.GetSizeLimits(1, minimum, maximum);
        EXPECT_EQ(list.GetBounds().height, row.fittedHeight) << row.height;
        EXPECT_EQ(minimum.absOffset, row.fittedMinimum) << row.height;
        EXPECT_EQ(maximum.absOffset, row.fittedMaximum) << row.height;
    }
}

// Controls already in the skin take the place of a template. They are ordered by name and not by
// their order in the descriptor, and each brings an item whose text is its "LABEL" string.
TEST(ListBoxPool, FixedItemsAreThePoolInNameOrder) {
    // item2 stands before item1 in the descriptor.
    const std::string fixed = SubControl("item2", "Framework.ListBoxItem", "Row", 0, 20, 180, 20,
                                         StringTable({{"LABEL", "second"}})) +
                              ", " +
                              SubControl("item1", "Framework.ListBoxItem", "Row", 0, 0, 180, 20,
                                         StringTable({{"LABEL", "first"}})) +
                              ", " +
                              SubControl("item3", "Framework.ListBoxItem", "Row", 0, 40, 180, 20,
                                         StringTable({{"LABEL", "third"}}));
    ListFixture::Options options;
    options.record =
        SubControl("list", "Framework.ListBox", "Fixed", kListX, kListY, kListWidth, kListHeight);
    ControlHarness harness;
    // The list classes are registered before the descriptor that uses them is loaded.
    RegisterListClasses(harness);
    std::string error;
    ASSERT_EQ(
        harness.LoadDescriptor(ListDescriptor(300, 240, options.record, RowTemplate(),
                                              Containers::ScrollViewSkinJson("Framework.ListBox", "Fixed",
                                                                             fixed, false, "ListNormal")),
                               &error),
        S_OK)
        << error;
    ASSERT_TRUE(harness.Open(L"main"));
    const RCPtr<LListBox> list = harness.FindAs<LListBox>(L"list");
    ASSERT_TRUE(list);
    // The names are read from the list at each call, because applying the descriptor below may
    // replace the controls.
    const auto names = [&list] {
        std::vector<std::wstring> seen;
        for (uint32_t k = 0; k < list->GetPoolSize(); ++k)
            seen.push_back(list->GetItemControl(k)->GetName().ToStdWString());
        return seen;
    };
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"item1", L"item2", L"item3"}));
    ASSERT_EQ(list->GetItemCount(), 3u);
    // "second" belongs to item2, which comes first in the descriptor but second in the pool.
    EXPECT_EQ(list->GetItem(1).data->ToString(), WString(L"second"));
    // A click selects the item of the control pressed.
    harness.Click({kListX + 30, kListY + 30});
    EXPECT_TRUE(list->IsItemSelected(1));
    // The descriptor applied again (a change of skin) gives the same pool.
    ASSERT_EQ(list->ApplyDescriptor(list->GetDescriptor()), S_OK);
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"item1", L"item2", L"item3"}));
    // 50 below the list's top lies in item3, which covers 40 to 60. Selecting it drops the
    // selection of item 1.
    harness.Click({kListX + 30, kListY + 50});
    EXPECT_TRUE(list->IsItemSelected(2));
    EXPECT_FALSE(list->IsItemSelected(1));
}

// Only the controls are made anew. The records, the selection and the scroll position survive:
// item 20 is still in control 7 under top item 13, and shows as selected.
TEST(ListBoxPool, ASkinAppliedAgainMakesThePoolAnewFromItsTemplate) {
    ListFixture fixture;
    LListBox& list = *fixture.list;
    list.SetItemTexts(NumberedTexts(50));
    // Selecting item 20 also scrolls it into the last full row, hence the top item 13 (20 - 7).
    list.SetSelection(20, -1, true);
    ASSERT_EQ(list.GetTopItem(), 13u);
    ASSERT_EQ(list.ApplyDescriptor(list.GetDescriptor()), S_OK);
    ASSERT_EQ(list.GetPoolSize(), 9u);
    EXPECT_EQ(list.GetItemHeight(), 20);
    EXPECT_EQ(list.GetItemControl(7)->GetText(), WString(L"Item 20"));
    EXPECT_EQ(list.GetItemControl(7)->GetActiveLookIndex(), LListBoxItem::kSelected);
    // The template is needed only to make the row controls and must not stay behind as a child of
    // the list.
    EXPECT_EQ(fixture.harness.Find(L"list/templateItem"), nullptr) << "the sample went";
}

} // namespace
} // namespace TQTest::Lists
