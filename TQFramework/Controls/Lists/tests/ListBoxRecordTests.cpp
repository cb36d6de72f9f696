// The list box's records: searching and sorting by text, the items of a
// string table, counts, and removal and insertion keeping the selection's
// anchor and caret on their items.
#include "TQFramework/Controls/Lists/tests/ListsTestSupport.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"
#include "testing/NotificationRecorder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Lists {
namespace {

using TQ::LListBox;
using TQ::RCPtr;
using TQ::WString;

std::wstring TextOf(LListBox& list, uint32_t index) {
    const LListBox::ItemRecord& record = list.GetItem(index);
    return record.data ? record.data->ToString().ToStdWString() : std::wstring(L"<none>");
}

// The texts in item order, so that one comparison checks both the number of items and their
// places.
std::vector<std::wstring> AllTexts(LListBox& list) {
    std::vector<std::wstring> texts;
    for (uint32_t i = 0; i < list.GetItemCount(); ++i)
        texts.push_back(TextOf(list, i));
    return texts;
}

// The search begins at the item after the start and goes round. In a, B, c, b a start at 2 finds
// 3, a start at 3 goes round to 1, and both -1 and the out-of-range 7 begin at the first item. The
// last parameter set to true makes case count, so "b" from 0 passes over "B" and finds 3.
TEST(ListBoxText, SelectItemByTextSearchesAfterTheStartAndWraps) {
    ListFixture fixture;
    LListBox& list = *fixture.list;
    list.SetItemTexts(Texts({L"a", L"B", L"c", L"b"}));
    const struct {
        const wchar_t* text;
        int32_t start;
        bool exact;
        int32_t found;
    } rows[] = {
        {L"b", 2, false, 3}, {L"b", 3, false, 1}, {L"b", -1, false, 1},  {L"b", 7, false, 1},
        {L"b", 0, true, 3},  {L"B", 3, true, 1},  {L"d", -1, false, -1},
    };
    for (const auto& row : rows) {
        // The selection is cleared first, so the count of 1 can only come from the search; a
        // search that finds nothing returns -1.
        list.UnselectAll();
        EXPECT_EQ(list.SelectItemByText(WString(row.text), row.start, row.exact), row.found)
            << "\"" << WString(row.text).ToStdString() << "\" from " << row.start;
        if (row.found >= 0) {
            EXPECT_TRUE(list.IsItemSelected(static_cast<uint32_t>(row.found)));
            EXPECT_EQ(list.GetSelectedCount(), 1);
        }
    }
    // This search has no start and gives the highest matching index: without regard to case both 1
    // and 3 match, and 3 is returned. With case only 1 is left.
    EXPECT_EQ(list.FindItemByText(WString(L"B"), false), 3) << "the last match";
    EXPECT_EQ(list.FindItemByText(WString(L"B"), true), 1);
    EXPECT_EQ(list.FindItemByText(WString(L"e"), false), -1);
    // Items without data never match, not even an empty text.
    list.InsertItem(0, nullptr);
    EXPECT_EQ(list.FindItemByText(WString(), false), -1);
}

// Anchor, caret and selection belong to an item and not to a position, so sorting must move them
// along with the record.
TEST(ListBoxText, SortingFoldsCaseAndKeepsTheCaretOnItsItem) {
    ListFixture fixture;
    LListBox& list = *fixture.list;
    list.SetItemTexts(Texts({L"b", L"A", L"a"}));
    // "b" is selected at index 0 and will sort to index 2.
    list.SetSelection(0, -1, true);
    ASSERT_EQ(list.SortItems(), S_OK);
    const std::vector<std::wstring> sorted = AllTexts(list);
    EXPECT_EQ(sorted[2], L"b");
    // "A" and "a" are equal once case is folded, so either order of the two is accepted.
    EXPECT_TRUE((sorted[0] == L"A" && sorted[1] == L"a") || (sorted[0] == L"a" && sorted[1] == L"A"));
    EXPECT_EQ(list.GetCaret(), 2) << "the caret went with \"b\"";
    EXPECT_EQ(list.GetAnchor(), 2);
    EXPECT_TRUE(list.IsItemSelected(2));
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_EQ(list.GetItemControl(2)->GetText(), WString(L"b")) << "the rows show the new order";
    // A range, and a range past the end.
    list.SetItemTexts(Texts({L"z", L"y", L"x", L"w"}));
    // The second argument is a number of items: from 1, two of them, which exchanges only "y" and
    // "x". Three and two reach past the four items and are refused; a count of 0 is valid but does
    // nothing.
    EXPECT_EQ(list.SortRange(1, 2), S_OK);
    EXPECT_EQ(AllTexts(list), (std::vector<std::wstring>{L"z", L"x", L"y", L"w"}));
    EXPECT_EQ(list.SortRange(3, 2), E_INVALIDARG);
    EXPECT_EQ(list.SortRange(2, 0), S_FALSE);
}

TEST(ListBoxText, SortingPutsEveryRecordInItsPlace) {
    // Longer permutations than three: the swaps must leave every record,
    // with its selection, where its text sorts.
    ListFixture fixture;
    // All eleven words differ even without case, so there is exactly one right order.
    LListBox& list = *fixture.list;
    const std::vector<std::wstring> words = {L"kiwi",  L"Apple",  L"fig",  L"date",  L"Banana", L"elder",
                                             L"grape", L"cherry", L"Jack", L"honey", L"ice"};
    list.SetItemTexts(Texts(words));
    // Item 4 is "Banana", which sorts to index 1, right after "Apple".
    list.SetItemSelection(4, 1.0);
    ASSERT_EQ(list.SortItems(), S_OK);
    // The expected order is made with the same comparison the list is held to, not with the plain
    // order of wide strings, which would put capitals first.
    std::vector<std::wstring> expected = words;
    std::sort(expected.begin(), expected.end(), [](const std::wstring& a, const std::wstring& b) {
        return TQ::CompareNoCase(WString(a), WString(b)) < 0;
    });
    EXPECT_EQ(AllTexts(list), expected);
    EXPECT_EQ(list.GetSelectedIndices(), std::vector<uint32_t>{1u}) << "\"Banana\" keeps its selection";
}

// The order of a sort is the order of the plain sort of the item numbers by
// their texts under the same comparison, items of equal texts (in any case)
// included: texts alike in their first characters and different later, equal
// ones, and ones of characters beyond ASCII.
TEST(ListBoxText, SortingGivesTheOrderOfThePlainComparisonSortTiesIncluded) {
    // The texts are built to collide: some are identical, some differ only in case, and some share
    // a long beginning.
    std::vector<std::wstring> words;
    const std::wstring stems[] = {L"a",
                                  L"A",
                                  L"b",
                                  L"Same sixteen chars x",
                                  L"same SIXTEEN chars y",
                                  L"same sixteen chars",
                                  L"\u00e9t\u00e9",
                                  L"\U0001F600 smile",
                                  L""};
    // The stems come round every 9 items, the bare texts every 4 and the digits every 5, so the
    // pattern repeats after 180 items: items 180 to 299 have the same texts as 0 to 119.
    for (uint32_t i = 0; i < 300; ++i)
        words.push_back(stems[(i * 7) % std::size(stems)] + (i % 4 == 0 ? std::wstring() : std::to_wstring(i % 5)));
    ListFixture fixture;
    LListBox& list = *fixture.list;
    list.SetItemTexts(Texts(words));
    // Equal texts cannot tell items apart, so the data objects themselves serve as identities. The
    // list keeps them alive through the sort.
    std::vector<const TQ::LTaggableObject*> before;
    std::vector<WString> texts;
    for (uint32_t i = 0; i < list.GetItemCount(); ++i) {
        before.push_back(list.GetItem(i).data.Get());
        texts.push_back(list.GetItem(i).data->ToString());
    }
    // The item numbers start in their present order. std::sort does not promise to keep equal
    // elements in order, so where ties end up depends on this starting order too.
    std::vector<uint32_t> order(before.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Identical texts are answered without the full comparison. The answer is the same, false, so
    // the order of the result does not depend on this shortcut.
    std::sort(order.begin(), order.end(), [&texts](uint32_t a, uint32_t b) {
        return texts[a].GetString() != texts[b].GetString() && TQ::CompareNoCase(texts[a], texts[b]) < 0;
    });
    ASSERT_EQ(list.SortItems(), S_OK);
    // Place p must hold the very object that stood at order[p] before, which also checks the order
    // among equal texts.
    for (uint32_t p = 0; p < order.size(); ++p)
        ASSERT_EQ(list.GetItem(p).data.Get(), before[order[p]]) << "place " << p;
}

TEST(ListBoxText, AStringTableGivesItsItemsAtTheirNumbers) {
    const struct {
        std::vector<StringEntry> entries;
        std::vector<std::wstring> texts;
    } rows[] = {
        {{{"ITEM.02", "two"}}, {L"", L"", L"two"}},
        {{{"ITEM.01", "one"}, {"ITEM.00", "zero"}, {"LABEL", "not an item"}}, {L"zero", L"one"}},
        // No digits: item 0. A negative or absurd number names no item.
        {{{"ITEM.", "bare"}, {"ITEM.-1", "minus"}, {"ITEM.99999999", "far"}}, {L"bare"}},
    };
    for (const auto& row : rows) {
        ListFixture::Options options;
        // The table goes into the list's own descriptor, so the items are there as soon as the
        // fixture is open.
        options.more = StringTable(row.entries);
        ListFixture fixture(options);
        EXPECT_EQ(AllTexts(*fixture.list), row.texts);
    }
    ListFixture fixture;
    EXPECT_EQ(fixture.list->LoadItemsFromStringTable(nullptr), E_INVALIDARG);
}

// The call returns the new number of items. Items added this way take up height (5 * 20) but have
// no data, so their rows stay disabled like those without an item.
TEST(ListBoxText, SetItemCountAppendsEmptyItemsAndRemovesFromTheEnd) {
    ListFixture fixture;
    LListBox& list = *fixture.list;
    EXPECT_EQ(list.SetItemCount(5), 5);
    ASSERT_EQ(list.GetItemCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(list.GetItem(i).data) << i;
    EXPECT_EQ(list.GetContentHeight(), 100);
    EXPECT_FALSE(list.GetItemControl(0)->IsEnabled(true)) << "a row without data";
    EXPECT_EQ(list.SetItemCount(0), 0);
    EXPECT_EQ(list.GetItemCount(), 0u);
    EXPECT_EQ(list.GetContentHeight(), 0);
}

// Ten items "a0" ... "a9" with item 5 selected; the notices recorded.
struct SelectedFive {
    // The recorder is registered after the items are set and item 5 is selected, so the notices of
    // this preparation are not counted.
    SelectedFive() {
        fixture.list->SetItemTexts(NumberedTexts(10, "a"));
        fixture.list->SetSelection(5, -1, true);
        recorder->RegisterNotification(fixture.list.Get(), LListBox::kSelectionChangeNotification);
        recorder->RegisterNotification(fixture.list.Get(), LListBox::kItemActivatedNotification);
    }
    // Runs before the members are destroyed, so the list still exists when the recorder
    // unregisters from it.
    ~SelectedFive() { recorder->UnregisterAll(); }
    ListFixture fixture;
    RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
};

// Anchor and caret follow the item at 5: a removal above it gives 4, an insertion above it or
// right at it gives 6, and changes below leave 5. A mere shift of the index sends no selection
// notice; only removing the selected item does, and it sets both to -1.
TEST(ListBoxRecords, RemovalAndInsertionKeepTheSelectionOnItsItem) {
    const struct {
        bool insert;
        int32_t index;
        int32_t anchorAndCaret;
        size_t notices;
        const char* what;
    } rows[] = {
        {false, 2, 4, 0, "removing above the selection"},  {false, 5, -1, 1, "removing the selected item"},
        {false, 7, 5, 0, "removing below the selection"},  {true, 2, 6, 0, "inserting above the selection"},
        {true, 5, 6, 0, "inserting at the selected item"}, {true, 8, 5, 0, "inserting below the selection"},
    };
    for (const auto& row : rows) {
        SelectedFive five;
        LListBox& list = *five.fixture.list;
        // InsertItem returns the index of the new item, RemoveItem the number of items left, which
        // is 9 of the 10.
        if (row.insert)
            EXPECT_EQ(list.InsertItem(row.index, LListBox::CreateItemData(WString(L"new"))), row.index)
                << row.what;
        else
            EXPECT_EQ(list.RemoveItem(static_cast<uint32_t>(row.index)), 9) << row.what;
        EXPECT_EQ(list.GetAnchor(), row.anchorAndCaret) << row.what;
        EXPECT_EQ(list.GetCaret(), row.anchorAndCaret) << row.what;
        EXPECT_EQ(five.recorder->Named(LListBox::kSelectionChangeNotification).size(), row.notices)
            << row.what;
        // With the selected item removed there is nothing left to compare or to activate.
        if (row.anchorAndCaret < 0)
            continue;
        // The index alone could be right by chance; the text shows that the caret is still on the
        // same item.
        EXPECT_EQ(TextOf(list, static_cast<uint32_t>(list.GetCaret())), L"a5") << row.what;
        // Enter activates the selected item, also after an insertion above it.
        list.SetFocus(true);
        // Cleared so that only the notice caused by the Enter key is counted.
        five.recorder->Clear();
        five.fixture.harness.Key(L"VKEY_RETURN");
        EXPECT_EQ(five.recorder->Named(LListBox::kItemActivatedNotification).size(), 1u) << row.what;
        EXPECT_EQ(TextOf(list, static_cast<uint32_t>(list.GetCaret())), L"a5") << row.what;
    }
    SelectedFive five;
    // Valid indexes for a removal end at 9 here. A refused call returns E_INVALIDARG and not a
    // count or an index.
    EXPECT_EQ(five.fixture.list->RemoveItem(10), E_INVALIDARG);
    EXPECT_EQ(five.fixture.list->InsertItem(11, nullptr), E_INVALIDARG);
    EXPECT_EQ(five.fixture.list->InsertItem(-1, nullptr), E_INVALIDARG);
}

// Removing items while scrolled to the end must pull the view back, or it would show rows past the
// last item.
TEST(ListBoxRecords, RemovalShortensTheScrollRangeToTheLastRow) {
    ListFixture fixture;
    LListBox& list = *fixture.list;
    list.SetItemTexts(NumberedTexts(20));
    list.GetVerticalBar()->SetValue(1.0);
    // Twenty items less the 8 that fit fully.
    ASSERT_EQ(list.GetTopItem(), 12u);
    for (uint32_t i = 0; i < 6; ++i)
        list.RemoveItem(0);
    // 14 items: the last page starts at item 6, and the view ends at the last row.
    EXPECT_EQ(list.GetClientExtentSize().y, 14 * 20.0);
    EXPECT_EQ(list.GetTopItem(), 6u);
    // Six items went from the front, so the item now numbered 6 + 7 = 13 is the former "Item 19".
    EXPECT_EQ(list.GetItemControl(7)->GetText(), WString(L"Item 19"));
    // The range is the content less the view: 280 - 170 = 110. It ends half a row short of a whole
    // number of rows, because the view holds 8.5.
    EXPECT_EQ(list.GetScrollRange().height, 6 * 20.0 - 10.0);
    list.RemoveAllItems();
    EXPECT_EQ(list.GetClientExtentSize().y, 0.0);
    EXPECT_EQ(list.GetTopItem(), 0u);
    // Nothing is left to remove, which is reported as no change rather than as an error.
    EXPECT_EQ(list.RemoveAllItems(), S_FALSE);
}

// The selection is a fraction, not a yes or no: 1.0 and 0.7 count as selected and 0.2 does not.
// The count must follow when a whole record is replaced, in either direction.
TEST(ListBoxRecords, SetItemRecordKeepsTheSelectedCount) {
    ListFixture fixture;
    LListBox& list = *fixture.list;
    list.SetItemTexts(NumberedTexts(4));
    list.SetItemRecord(1, LListBox::CreateItemData(WString(L"one")), 1.0, 1, 0);
    list.SetItemRecord(2, LListBox::CreateItemData(WString(L"two")), 0.7, 0, 0);
    EXPECT_EQ(list.GetSelectedCount(), 2);
    EXPECT_EQ(list.GetSelectedIndices(), (std::vector<uint32_t>{1u, 2u}));
    // The same data with a lower selection value: the item leaves the count, and its flag of 1
    // still gives the row the alternate look.
    list.SetItemRecord(1, list.GetItem(1).data, 0.2, 1, 0);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_EQ(list.GetItemControl(1)->GetActiveLookIndex(), TQ::LListBoxItem::kUnselectedAlt);
    list.UnselectAll();
    EXPECT_EQ(list.GetSelectedCount(), 0);
    EXPECT_TRUE(list.GetSelectedIndices().empty());
}

} // namespace
} // namespace TQTest::Lists
