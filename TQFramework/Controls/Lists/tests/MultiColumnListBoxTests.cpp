// Multi-column tables: sorting by header clicks (direction per column, case
// folded, numbers as text, selection and flags following their rows, a
// column out of range, a selection route gone), selection and hover in step
// across the columns, the cell notices' (column, row), the row operations
// (a wrong datum count, a column that refuses an insertion), vertical
// scrolling in step, and a table without columns.
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/tests/TableTestSupport.h"
#include "TQFramework/Notification/NotificationIDRegistry.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "testing/ErrorText.h"
#include "testing/NotificationRecorder.h"

#include <gtest/gtest.h>

namespace TQTest::Tables {
namespace {

using TQ::LCellPair;
using TQ::LListBoxItem;
using TQ::LMultiColumnListBox;
using TQ::RCPtr;

using Texts = std::vector<std::wstring>;

// Each column keeps its own next direction, which flips after every sort of that column and is
// left alone by sorts of the others. Column 0 goes up, down, then, after two sorts by column 1, up
// again.
TEST(MultiColumnListBox, HeaderClicksSortAscendingThenDescendingEachColumnOnItsOwn) {
    TableFixture fixture;
    // ASSERT leaves the test at once, which is needed because the next line dereferences the
    // pointer; EXPECT would carry on into a null table.
    ASSERT_TRUE(fixture.table);
    LMultiColumnListBox& table = *fixture.table;
    fixture.Fill({{L"b", L"2", L"x"}, {L"A", L"3", L"y"}, {L"c", L"1", L"z"}});
    // -1 stands for "not sorted yet", so it can't be confused with column 0.
    EXPECT_EQ(table.GetLastSortColumn(), -1);
    const struct {
        uint32_t header;
        Texts first;
        Texts second;
    } clicks[] = {
        {0, {L"A", L"b", L"c"}, {L"3", L"2", L"1"}}, {0, {L"c", L"b", L"A"}, {L"1", L"2", L"3"}},
        {1, {L"c", L"b", L"A"}, {L"1", L"2", L"3"}}, {1, {L"A", L"b", L"c"}, {L"3", L"2", L"1"}},
        {0, {L"A", L"b", L"c"}, {L"3", L"2", L"1"}},
    };
    // The steps aren't independent: each click starts from the order and the directions the
    // previous one left, so the entries of the array can't be reordered or run alone.
    for (size_t i = 0; i < std::size(clicks); ++i) {
        fixture.harness.Click(TableFixture::Header(clicks[i].header));
        EXPECT_EQ(fixture.Column(0), clicks[i].first) << "click " << i;
        EXPECT_EQ(fixture.Column(1), clicks[i].second) << "click " << i;
        EXPECT_EQ(table.GetLastSortColumn(), static_cast<int32_t>(clicks[i].header)) << "click " << i;
    }
    // Column 0 was sorted three times (up, down, up), so its flag now says down; column 1 was
    // sorted twice, so its flag is back at up.
    EXPECT_FALSE(table.IsSortAscending(0)) << "the next sort of column 0 goes down";
    EXPECT_TRUE(table.IsSortAscending(1));
    // The rows stayed whole.
    EXPECT_EQ(fixture.Column(2), (Texts{L"y", L"x", L"z"}));
}

// The keys compare as folded text. "10" comes before "9" because '1' is less than '9', and "item"
// comes before "ITEM1" because, once case is ignored, it is a prefix of it.
TEST(MultiColumnListBox, KeysCompareWithCaseFoldedAndNumbersAsText) {
    const struct {
        Texts keys;
        Texts ascending;
    } cases[] = {
        {{L"b", L"A", L"c"}, {L"A", L"b", L"c"}},
        {{L"9", L"10"}, {L"10", L"9"}},
        {{L"item", L"Item2", L"ITEM1"}, {L"item", L"ITEM1", L"Item2"}},
    };
    // A fresh table for each case keeps rows and sort directions from carrying over to the next.
    for (const auto& row : cases) {
        TableFixture fixture;
        ASSERT_TRUE(fixture.table);
        std::vector<std::vector<std::wstring>> rows;
        for (const std::wstring& key : row.keys)
            rows.push_back({key, L"-", L"-"});
        fixture.Fill(rows);
        // SortByColumn is told its direction, unlike a header click, which takes it from the
        // column's flag.
        EXPECT_EQ(fixture.table->SortByColumn(0, true), S_OK);
        EXPECT_EQ(fixture.Column(0), row.ascending) << "sorting " << row.keys.front() << "...";
    }
}

// A sort moves whole rows, so whatever is attached to a row has to land at its new index in each
// column. Rows 1 (b) and 3 (a) are selected; sorted, a is at 0 and b at 1, so the selection must
// read {0, 1}.
TEST(MultiColumnListBox, SelectionAndAlternateFlagsFollowTheirRowsInEveryColumn) {
    TableFixture fixture;
    ASSERT_TRUE(fixture.table);
    LMultiColumnListBox& table = *fixture.table;
    // Multiple selection is a setting of the single column, so all three need it before two rows
    // can be selected together across the table.
    fixture.table->GetColumn(0)->SetMultipleSelection(true);
    for (uint32_t c = 1; c < 3; ++c)
        fixture.table->GetColumn(c)->SetMultipleSelection(true);
    fixture.Fill({{L"d", L"1", L"1"}, {L"b", L"2", L"2"}, {L"c", L"3", L"3"}, {L"a", L"4", L"4"}});
    table.SetSelection(1, -1, false);
    table.SetSelection(3, -1, false);
    table.SetRowFlag(2, 1);
    // The expectations after the sort are derived from this starting selection, so the test stops
    // here if it isn't in place.
    ASSERT_EQ(table.GetSelectedRows(), (std::vector<uint32_t>{1, 3}));
    // No direction is passed: column 0 hasn't been sorted before, so its first sort goes up.
    ASSERT_EQ(table.PerformSort(0), S_OK);
    // a (was 3), b (was 1), c (was 2, flagged), d.
    EXPECT_EQ(fixture.Column(0), (Texts{L"a", L"b", L"c", L"d"}));
    for (uint32_t c = 0; c < 3; ++c) {
        const TQ::LListBox& column = *table.GetColumn(c);
        EXPECT_EQ(const_cast<TQ::LListBox&>(column).GetSelectedIndices(), (std::vector<uint32_t>{0, 1}))
            << "column " << c;
        for (uint32_t r = 0; r < 4; ++r)
            EXPECT_EQ(table.GetItem(c, r).alternate, r == 2 ? 1 : 0) << "column " << c << " row " << r;
    }
}

// One click changes the selection of three lists, yet listeners of the table must hear of it once.
// Passing the selection on to the other columns must therefore not raise further notices.
TEST(MultiColumnListBox, SelectingARowInAnyColumnSelectsItInEveryColumnWithOneNotice) {
    TableFixture fixture;
    ASSERT_TRUE(fixture.table);
    LMultiColumnListBox& table = *fixture.table;
    fixture.Fill({{L"a", L"1", L"x"}, {L"b", L"2", L"y"}, {L"c", L"3", L"z"}});
    // The recorder is attached after the rows are filled in, so that only the selections made
    // below are counted.
    const RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
    recorder->RegisterNotification(&table, LMultiColumnListBox::kSelectionChangeNotification);
    // Cell takes the column first, then the row: this is row 1, clicked in the last column. The
    // next click goes through the first column, to show that it doesn't matter which column starts
    // the change.
    fixture.harness.Click(TableFixture::Cell(2, 1));
    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(table.GetColumn(c)->GetSelectedIndices(), std::vector<uint32_t>{1u}) << "column " << c;
    EXPECT_EQ(table.GetSelectedRow(), 1);
    // The recorder is not emptied between steps, so its count runs on: 1, 2, then 3.
    EXPECT_EQ(recorder->Count(), 1u);
    fixture.harness.Click(TableFixture::Cell(0, 2));
    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(table.GetColumn(c)->GetSelectedIndices(), std::vector<uint32_t>{2u}) << "column " << c;
    EXPECT_EQ(recorder->Count(), 2u);
    // The table's own selection: one notice too.
    EXPECT_EQ(table.SetSelection(0, -1, true), 0);
    EXPECT_EQ(table.GetColumn(1)->GetSelectedIndices(), std::vector<uint32_t>{0u});
    EXPECT_EQ(recorder->Count(), 3u);
}

// Hover belongs to the row, not the cell: pointing at one column must change the look of the same
// row in the other two, and leave the neighbouring row as it was.
TEST(MultiColumnListBox, PointingAtACellLightsTheWholeRow) {
    TableFixture fixture;
    ASSERT_TRUE(fixture.table);
    LMultiColumnListBox& table = *fixture.table;
    fixture.Fill({{L"a", L"1", L"x"}, {L"b", L"2", L"y"}, {L"c", L"3", L"z"}});
    fixture.harness.Move(TableFixture::Cell(1, 2));
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(table.GetColumn(c)->GetItemControl(2)->GetLookIndex(), LListBoxItem::kUnselectedHover)
            << "column " << c;
        EXPECT_EQ(table.GetColumn(c)->GetItemControl(1)->GetLookIndex(), LListBoxItem::kUnselected)
            << "column " << c;
    }
    // Moving on to row 0 must also take the hover look off row 2 in the columns the pointer was
    // never over.
    fixture.harness.Move(TableFixture::Cell(1, 0));
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(table.GetColumn(c)->GetItemControl(2)->GetLookIndex(), LListBoxItem::kUnselected)
            << "column " << c;
        EXPECT_EQ(table.GetColumn(c)->GetItemControl(0)->GetLookIndex(), LListBoxItem::kUnselectedHover)
            << "column " << c;
    }
}

// The table turns a column's notice into one of its own whose parameter is a pair, column first
// and row second. Column 1 and row 4 are different numbers, so a swapped pair would show.
TEST(MultiColumnListBox, CellNoticesCarryTheColumnAndTheRow) {
    TableFixture fixture;
    ASSERT_TRUE(fixture.table);
    LMultiColumnListBox& table = *fixture.table;
    std::vector<std::vector<std::wstring>> rows;
    for (int r = 0; r < 6; ++r)
        rows.push_back({L"a" + std::to_wstring(r), L"b" + std::to_wstring(r), L"c"});
    fixture.Fill(rows);
    const RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
    for (const wchar_t* notice : {L"NID_ITEM_RIGHT_CLICK", L"NID_ITEM_DOUBLE_CLICKED"})
        recorder->RegisterNotification(&table, notice);
    fixture.harness.Click(TableFixture::Cell(1, 4), ControlHarness::kRight);
    const auto right = recorder->Named(L"NID_ITEM_RIGHT_CLICK");
    ASSERT_EQ(right.size(), 1u);
    // The parameter arrives as a base pointer; the cast yields null for another type, and the
    // ASSERT below stops the test before the pair is read.
    const auto* cell = dynamic_cast<const LCellPair*>(right[0].param.Get());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->first, 1);
    EXPECT_EQ(cell->second, 4);
    // The pair's text holds the column alone; the row, 4, has to be read from second.
    EXPECT_EQ(cell->ToString(), TQ::WString(L"1"));
    fixture.harness.DoubleClick(TableFixture::Cell(1, 4));
    const auto doubles = recorder->Named(L"NID_ITEM_DOUBLE_CLICKED");
    ASSERT_EQ(doubles.size(), 1u);
    // A double click names the column only, so a handler that needs the row must not use second as
    // an index: it is -1 here.
    const auto* pair = dynamic_cast<const LCellPair*>(doubles[0].param.Get());
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->first, 1);
    EXPECT_EQ(pair->second, -1) << "the columns send no row with it";
    EXPECT_EQ(LMultiColumnListBox::SIndexToString(-12), TQ::WString(L"-12"));
}

// InsertRow answers with the new row's index or with a failure code in the same integer, so
// callers have to tell the two apart before using the result as an index.
TEST(MultiColumnListBox, InsertingARowTakesOneDatumPerColumn) {
    TableFixture fixture;
    ASSERT_TRUE(fixture.table);
    LMultiColumnListBox& table = *fixture.table;
    fixture.Fill({{L"a", L"1", L"x"}});
    // Two data for three columns would leave the columns with different lengths, so the call is
    // refused before any column grows.
    const auto two = TQ::LRCPtrArray<TQ::LTaggableObject>::Create(2);
    EXPECT_EQ(table.InsertRow(0, two), E_INVALIDARG);
    EXPECT_EQ(table.GetRowCount(), 1u);
    // Only the first datum is filled in; the other two stay null, and the row is still accepted,
    // since it is the number of data that has to match.
    const auto three = TQ::LRCPtrArray<TQ::LTaggableObject>::Create(3);
    *three->GetAt(0) = TQ::LListBox::CreateItemData(L"b");
    // Valid positions run from 0 to the row count inclusive. With one row, 2 is refused and 1
    // appends.
    EXPECT_EQ(table.InsertRow(2, three), E_INVALIDARG) << "past the row count";
    EXPECT_EQ(table.InsertRow(1, three), 1) << "at the count it appends";
    EXPECT_EQ(fixture.Column(0), (Texts{L"a", L"b"}));
    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(table.GetColumn(c)->GetItemCount(), 2u);
    // The other row operations keep the columns in step.
    EXPECT_EQ(table.SetRowData(1, three), S_OK);
    // Setting data needs an existing row: with two rows, index 2 is refused here, although an
    // insertion at 2 would append.
    EXPECT_EQ(table.SetRowData(2, three), E_INVALIDARG);
    EXPECT_EQ(table.RemoveRow(0), 1);
    // After the removal only "b" is left, at index 0, so index 1 no longer exists.
    EXPECT_EQ(table.RemoveRow(1), E_INVALIDARG);
    EXPECT_EQ(table.SetRowCount(4), 4);
    // Growing to four rows left "b" at row 0, and with false as the last argument the search for
    // "B" finds it despite the case.
    EXPECT_EQ(table.FindRowByText(L"B", 0, false), 0);
    EXPECT_EQ(table.FindRowByText(L"B", 3, false), -1);
    EXPECT_TRUE(table.RemoveAllItems());
    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(table.GetColumn(c)->GetItemCount(), 0u);
}

// SetRows takes the data by column, not by row: the outer list needs one array per column, and the
// arrays must agree in length, because that length becomes the row count.
TEST(MultiColumnListBox, AllRowsAtOnceTakeOneArrayPerColumnOfOneLength) {
    TableFixture fixture;
    ASSERT_TRUE(fixture.table);
    LMultiColumnListBox& table = *fixture.table;
    fixture.Fill({{L"old", L"0", L"o"}});
    using Column = RCPtr<TQ::LRCPtrArray<TQ::LTaggableObject>>;
    // The array starts empty and grows with each Add, so its length is exactly the number of texts
    // given.
    const auto column = [](std::initializer_list<const wchar_t*> texts) {
        const Column items = TQ::LRCPtrArray<TQ::LTaggableObject>::Create(0);
        for (const wchar_t* text : texts)
            items->Add(TQ::LListBox::CreateItemData(text));
        return items;
    };
    EXPECT_EQ(table.SetRows({column({L"a"}), column({L"1"})}), E_INVALIDARG)
        << "two arrays for three columns";
    // The lengths here are 1, 2 and 1. The first array alone would be fine, so all of them have to
    // be checked before the first column is written.
    EXPECT_EQ(table.SetRows({column({L"a"}), column({L"1", L"2"}), column({L"x"})}), E_INVALIDARG);
    // A null array is refused as well, rather than taken as an empty column.
    EXPECT_EQ(table.SetRows({column({L"a"}), Column(), column({L"x"})}), E_INVALIDARG);
    EXPECT_EQ(fixture.Column(0), (Texts{L"old"})) << "a refused call changes nothing";
    EXPECT_EQ(table.SetRows({column({L"a", L"b"}), column({L"1", L"2"}), column({L"x", L"y"})}), S_OK);
    EXPECT_EQ(fixture.Column(0), (Texts{L"a", L"b"}));
    EXPECT_EQ(fixture.Column(2), (Texts{L"x", L"y"}));
    // The new rows replace the old one: two rows, not three.
    EXPECT_EQ(table.GetRowCount(), 2u);
}

// A row is inserted column by column, so a refusal halfway would leave the columns with different
// lengths. The columns that already took the row must give it up again.
TEST(MultiColumnListBox, AColumnThatRefusesARowLeavesEveryColumnAsItWas) {
    TableFixture::Options options;
    // The column of the other type sits in the middle, so it has a neighbour on either side,
    // whichever end the insertion starts from.
    options.columnTypes = {"Framework.ListBox", "Framework.listboxNoScroll", "Framework.ListBox"};
    TableFixture fixture(options);
    ASSERT_TRUE(fixture.table);
    LMultiColumnListBox& table = *fixture.table;
    fixture.Fill({{L"a", L"1", L"x"}, {L"b", L"2", L"y"}});
    // The flag is static and so outlives this test. It is raised only after the table is filled,
    // and lowered again before the first check.
    RefusingColumn::refusing = true;
    const auto row = TQ::LRCPtrArray<TQ::LTaggableObject>::Create(3);
    const HRESULT result = table.InsertRow(1, row);
    RefusingColumn::refusing = false;
    // The arguments are valid (three data, row 1 of two), so the failure is E_FAIL and not
    // E_INVALIDARG.
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(fixture.Column(0), (Texts{L"a", L"b"}));
    EXPECT_EQ(fixture.Column(1), (Texts{L"1", L"2"}));
    EXPECT_EQ(fixture.Column(2), (Texts{L"x", L"y"})) << "the last column gave its new row back";
}

// The columns are 0 to 2, so 3 is the first index out of range. A refused sort must leave the sort
// state alone too, or the next header click would go in the wrong direction.
TEST(MultiColumnListBox, ASortColumnOutOfRangeChangesNothing) {
    TableFixture fixture;
    ASSERT_TRUE(fixture.table);
    LMultiColumnListBox& table = *fixture.table;
    fixture.Fill({{L"b", L"1", L"x"}, {L"a", L"2", L"y"}});
    EXPECT_EQ(table.PerformSort(3), E_INVALIDARG);
    EXPECT_EQ(table.SortByColumn(7, false), E_INVALIDARG);
    EXPECT_EQ(fixture.Column(0), (Texts{L"b", L"a"}));
    EXPECT_EQ(table.GetLastSortColumn(), -1);
    EXPECT_TRUE(table.IsSortAscending(0));
}

// Without columns, queries give empty values or -1, while operations that change or sort rows fail
// with E_FAIL or false, even for index 0.
TEST(MultiColumnListBox, ATableWithoutColumnsAnswersEmptyOrFailed) {
    TableFixture::Options options;
    options.columns = 0;
    TableFixture fixture(options);
    ASSERT_TRUE(fixture.table);
    LMultiColumnListBox& table = *fixture.table;
    EXPECT_EQ(table.GetColumnCount(), 0u);
    EXPECT_EQ(table.GetRowCount(), 0u);
    EXPECT_EQ(table.GetSelectedRow(), -1);
    EXPECT_TRUE(table.GetSelectedRows().empty());
    EXPECT_EQ(table.GetCellText(0, 0), TQ::WString());
    EXPECT_EQ(table.FindRowByText(L"a", 0, true), -1);
    // An array of no data matches the column count of 0, so it is the lack of columns that makes
    // this fail, not a wrong datum count.
    EXPECT_EQ(table.InsertRow(0, TQ::LRCPtrArray<TQ::LTaggableObject>::Create(0)), E_FAIL);
    EXPECT_EQ(table.RemoveRow(0), E_FAIL);
    EXPECT_EQ(table.SetRowCount(3), E_FAIL);
    EXPECT_EQ(table.SetSelection(0, -1, true), E_FAIL);
    EXPECT_FALSE(table.RemoveAllItems());
    EXPECT_FALSE(table.SetRowFlag(0, 1));
    EXPECT_EQ(table.PerformSort(0), E_FAIL);
    EXPECT_EQ(table.SortByColumn(0, true), E_FAIL);
    EXPECT_EQ(table.UpdateClientExtent(), E_FAIL);
    const TQ::RectT<double> viewport = table.GetViewportRect();
    EXPECT_EQ(viewport.width, 0.0);
    EXPECT_EQ(viewport.height, 0.0);
}

TEST(MultiColumnListBox, ScrollingMovesEveryColumnToTheSameVerticalOffset) {
    TableFixture fixture;
    ASSERT_TRUE(fixture.table);
    LMultiColumnListBox& table = *fixture.table;
    std::vector<std::vector<std::wstring>> rows;
    for (int r = 0; r < 30; ++r)
        rows.push_back({std::to_wstring(r), L"b", L"c"});
    fixture.Fill(rows);
    // The extent covers all the rows, not just the visible ones: at 20 a row, 30 rows make 600.
    EXPECT_EQ(table.GetClientExtentSize().y, 30 * Lists::kRowHeight);
    EXPECT_EQ(table.GetClientExtentSize().x, 3.0 * kColumnWidth);
    const TQ::RectT<double> viewport = table.GetViewportRect();
    // The viewport begins below the header, so its height is that of the columns alone.
    EXPECT_EQ(viewport.y, kHeaderHeight);
    EXPECT_EQ(viewport.width, 3.0 * kColumnWidth);
    EXPECT_EQ(viewport.height, kColumnHeight);
    // The horizontal offsets are noted beforehand, because the table's own x of 0 must not be
    // copied into the columns when it scrolls them vertically.
    const double horizontal[] = {table.GetColumn(0)->GetScrollOffset().x,
                                 table.GetColumn(1)->GetScrollOffset().x,
                                 table.GetColumn(2)->GetScrollOffset().x};
    table.SetScrollOffset(TQ::PointT<double>(0.0, 100.0));
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(table.GetColumn(c)->GetScrollOffset().y, 100.0) << "column " << c;
        EXPECT_EQ(table.GetColumn(c)->GetScrollOffset().x, horizontal[c]) << "column " << c;
        // An offset of 100 with rows of 20 puts row 5 at the top: 100 / 20 = 5.
        EXPECT_EQ(table.GetColumn(c)->GetTopItem(), 5u) << "column " << c;
    }
    // The columns and headers stay in place in the view.
    EXPECT_EQ(table.GetColumn(1)->GetBounds().y - table.GetScrollOffset().y, kHeaderHeight);
    // Bounds are measured in the scrolled content, so staying in place means moving along with the
    // offset: at 100 the header's y must be 100, which leaves 0 after the subtraction.
    EXPECT_EQ(table.GetHeaderButton(1)->GetBounds().y - table.GetScrollOffset().y, 0.0);
    // Column 0 scrolled by its keys: the table and the others follow.
    table.GetColumn(0)->EnsureItemVisible(20);
    // Row 20 spans 400 to 420, so it needs a larger offset than 100. The exact value depends on
    // the column height, so it is read from column 0 and the others are compared with it.
    const double y = table.GetColumn(0)->GetScrollOffset().y;
    EXPECT_GT(y, 100.0);
    EXPECT_EQ(table.GetScrollOffset().y, y);
    EXPECT_EQ(table.GetColumn(2)->GetScrollOffset().y, y);
}

// A sort takes the table off its columns' selection notices while it works and puts it back
// afterwards. If one of those routes is already missing, the sort throws before moving any row.
TEST(MultiColumnListBox, ASortFailsAloudWhenAColumnsSelectionRouteIsGone) {
    TableFixture fixture;
    ASSERT_TRUE(fixture.table);
    LMultiColumnListBox& table = *fixture.table;
    fixture.Fill({{L"b", L"1", L"x"}, {L"a", L"2", L"y"}});
    // Unregistering needs the interned id, whereas the recorder above is given the name as a
    // string.
    table.UnregisterNotification(table.GetColumn(1).Get(),
                                 TQ::InternNotificationID(LMultiColumnListBox::kSelectionChangeNotification));
    const std::string message =
        TQ::Testing::MessageOf<TQ::FailedResultException>([&] { table.PerformSort(0); });
    EXPECT_TRUE(TQ::Testing::StartsWith(message, "Failed Result")) << message;
    // The message has to name the method, so that a log shows which call failed.
    EXPECT_NE(message.find("LMultiColumnListBox::PerformSort"), std::string::npos) << message;
    EXPECT_EQ(fixture.Column(0), (Texts{L"b", L"a"})) << "nothing sorted";
    // The other columns' routes came back: selecting in column 2 still follows.
    fixture.harness.Click(TableFixture::Cell(2, 1));
    // This click goes through column 2, whose route must have been restored even though the sort
    // ended in an exception; otherwise column 0 would not follow to row 1.
    EXPECT_EQ(table.GetColumn(0)->GetSelectedIndices(), std::vector<uint32_t>{1u});
}

} // namespace
} // namespace TQTest::Tables
