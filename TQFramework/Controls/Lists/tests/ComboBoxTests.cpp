// The combo box: where its list opens (a table of rooms and maximums, then
// the real list snapped to whole rows), the choice made at creation, by a
// press dragged into the list, by clicks and by keys, the item highlighted on
// opening, the items changing under a choice, an editable combo box (its
// Tab and Escape among the window's fields, the menu of a right click on its
// text), the looks, and a combo box without a list.
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/tests/ComboBoxTestSupport.h"
#include "TQFramework/Controls/NumberText.h"
#include "testing/ui/FakePopupMenu.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Combos {
namespace {

using TextControls::KeyOf;

// The tests work a real LComboBox in a harness window by pointer, keys and calls, and check that
// its chosen index, its shown text and the selection in its list agree. The selection in an open
// list is a highlight that may run ahead of the choice until a release, a click or Enter takes it
// over. ComboFixture gives window points for the field and for the rows; a row's point is of use
// once the list is open, since opening places it. Notices are counted from the moment a recorder
// is registered, so most tests make theirs after the setup.
std::vector<int32_t> SelectedItems(TQ::LListBox& list) {
    const std::vector<uint32_t>& selected = list.GetSelectedIndices();
    return std::vector<int32_t>(selected.begin(), selected.end());
}

// Builds the array that SetItemTexts takes, in the order of the words.
TQ::StringArray TextsOf(const std::vector<std::wstring>& words) {
    TQ::StringArray texts;
    for (const std::wstring& word : words)
        texts.Add(TQ::WString(word));
    return texts;
}

// Watches a combo box's notices from its construction on, so the ones sent
// while it is made are seen too.
class WatchedComboBox : public TQ::LComboBox {
public:
    // The recorder is made in the initialiser list and registered in the body, when the base class
    // is complete and can be observed.
    WatchedComboBox(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name)
        : LComboBox(parent, name), notices(NotificationRecorder::Create()) {
        notices->RegisterNotification(this, kSelectionChangeNotification);
    }
    // Public so that the test can read the count and end the watching itself; this class has no
    // destructor that does it.
    TQ::RCPtr<NotificationRecorder> notices;
};

// The selection notices of a combo box.
class SelectionNotices {
public:
    // Counts from here on, so a choice made before this object exists is not among the notices.
    explicit SelectionNotices(TQ::LComboBox& combo) : m_recorder(NotificationRecorder::Create()) {
        m_recorder->RegisterNotification(&combo, TQ::LComboBox::kSelectionChangeNotification);
    }
    // The tests declare this object after their fixture, so it goes first and the watching ends
    // while the combo box is still there.
    ~SelectionNotices() { m_recorder->UnregisterAll(); }
    // A copy would share the recorder, and the first of the two to be destroyed would end the
    // watching for both.
    SelectionNotices(const SelectionNotices&) = delete;
    SelectionNotices& operator=(const SelectionNotices&) = delete;
    size_t Count() const { return m_recorder->Count(); }
    void Clear() { m_recorder->Clear(); }

private:
    TQ::RCPtr<NotificationRecorder> m_recorder;
};

// PlaceList is a static calculation on plain numbers, so the table needs no window. The side is
// picked first, from the height of the rows or the maximum, and the height is then held to the
// room on that side.
TEST(ComboBoxPlacement, TheListOpensOnTheSideWithRoomAtMostAsHighAsTheRoom) {
    using Space = TQ::LComboBox::ListSpace;
    const struct {
        Space space; // items, row, frame, above, below, descriptor maximum, maximum now
        bool below;
        // Nought means that the list gets no maximum.
        double maximum;
        // The height of the rows and the frame, cut to the room on the chosen side but not to the
        // maximum. With 20 rows of 20, a room of 200 above and a maximum of 80, the height is 200
        // while the maximum stays 80.
        double height;
        const char* what;
    } rows[] = {
        {{2, 20, 0, 150, 300, 0, 0}, true, 0, 40, "two rows fit below: no maximum"},
        {{20, 20, 0, 150, 250, 0, 0}, true, 250, 250, "neither side holds 400: below has more"},
        {{20, 20, 0, 300, 100, 0, 0}, false, 300, 300, "above has more"},
        {{20, 20, 0, 200, 60, 80, 80}, false, 80, 200, "the maximum fits above only"},
        {{20, 20, 0, 200, 100, 80, 80}, true, 80, 100, "the maximum fits below"},
        {{20, 20, 0, 60, 50, 80, 80}, false, 60, 60, "the maximum fits nowhere: the larger side"},
        {{20, 20, 0, 60, 50, 80, 0}, false, 60, 60, "no maximum now: the descriptor's is only a limit"},
        {{3, 20, 0, 300, 60, 0, 0}, true, 0, 60, "what fits below opens below"},
        {{2, 20, 4, 150, 300, 0, 0}, true, 0, 44, "the frame counts with the rows"},
        {{20, 20, 0, -30, -10, 0, 0}, true, 20, 20, "a window too small shows one row"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const TQ::LComboBox::ListPlacement placed = TQ::LComboBox::PlaceList(row.space);
        // The comparisons are exact; all the inputs are whole numbers that doubles hold without
        // rounding.
        EXPECT_EQ(placed.below, row.below);
        EXPECT_EQ(placed.maximum, row.maximum);
        EXPECT_EQ(placed.height, row.height);
    }
}

TEST(ComboBoxPlacement, TheOpenListSnapsToWholeRowsBelowOrAboveTheField) {
    // A window 400 high: at y 125 the field leaves 250 below (less the
    // margin) and 120 above; at y 295, 80 below and 290 above.
    const struct {
        // The field is 20 high. At 125 it ends at 145, and the 250 below hold 12 whole rows, so
        // the list is 240 high from 145. At 295 the 290 above hold 14 rows, 280 high, so the list
        // starts at 295 - 280 = 15.
        double fieldY;
        double listY;
        double height;
    } cases[] = {{125, 145, 240}, {295, 15, 280}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fieldY);
        ComboFixture::Options options;
        options.groundHeight = 400;
        options.y = c.fieldY;
        // Twenty rows need 400, more than either side has in both cases, so the room decides the
        // height.
        options.items = ItemNames(20);
        ComboFixture fixture(options);
        ASSERT_TRUE(fixture.list);
        ASSERT_EQ(fixture.combo->ShowDropDown(true), S_OK);
        EXPECT_TRUE(fixture.combo->IsDropDownOpen());
        EXPECT_EQ(fixture.list->GetWindowPosition().y, c.listY);
        EXPECT_EQ(fixture.list->GetBounds().height, c.height);
        EXPECT_EQ(fixture.list->GetBounds().width, 120.0) << "as wide as the field";
        TQ::SizeLimitSpec minimum;
        TQ::SizeLimitSpec maximum;
        // Axis 1 is the vertical one: the height after snapping to whole rows has become the
        // list's maximum as well.
        fixture.list->GetSizeLimits(1, minimum, maximum);
        EXPECT_EQ(maximum.absOffset, c.height);
    }
    // Two items open below, as high as they are, without a maximum.
    ComboFixture fixture;
    fixture.combo->ShowDropDown(true);
    // The default field starts at 10 and is 20 high, so the list begins right under it at 30.
    EXPECT_EQ(fixture.list->GetWindowPosition().y, 30.0);
    EXPECT_EQ(fixture.list->GetBounds().height, 2 * kRowHeight);
}

TEST(ComboBoxCreation, TheStringTableGivesTheItemsAndTheFirstIsChosenWithoutANotice) {
    ComboFixture::Options options;
    options.registerFirst = [](ControlHarness& harness) {
        // Puts the watched class under the type name the descriptor uses, so that loading makes it
        // in place of the plain combo box.
        harness.Register<WatchedComboBox>(L"Framework.ComboBox");
    };
    ComboFixture fixture(options);
    // The fixture finds it as an LComboBox; the cast proves that the watched class is the one that
    // was made.
    auto* combo = dynamic_cast<WatchedComboBox*>(fixture.combo.Get());
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->GetText(), TQ::WString(L"OFF"));
    EXPECT_EQ(combo->GetSelectedIndex(), 0);
    EXPECT_EQ(fixture.list->GetItemCount(), 2u);
    EXPECT_EQ(SelectedItems(*fixture.list), std::vector<int32_t>{0});
    EXPECT_FALSE(combo->IsDropDownOpen());
    EXPECT_EQ(combo->notices->Count(), 0u) << "no selection notice while it is made";
    // Ends the watching before the fixture takes the combo box down.
    combo->notices->UnregisterAll();
}

TEST(ComboBoxCreation, TheInitialIndexIsTakenWhenItNamesAnItem) {
    const struct {
        // There are two items, so "1" names the last one, while "2" and "-1" name none and leave
        // the combo box without a choice or a text. A value that is not a number leaves the first
        // item chosen.
        const char* value;
        int32_t index;
        const wchar_t* text;
    } cases[] = {{"1", 1, L"ON"}, {"2", -1, L""}, {"-1", -1, L""}, {"x", 0, L"OFF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ComboFixture::Options options;
        options.more = CreateParams({{"INITIAL_SELECTED_INDEX", "integer", c.value}});
        ComboFixture fixture(options);
        // The initial index is kept as it was read, even where it names no item and the selected
        // index is -1.
        EXPECT_EQ(fixture.combo->GetInitialSelectedIndex(),
                  TQ::NumberText::ReadInteger(TQ::WString(c.value).View()));
        EXPECT_EQ(fixture.combo->GetSelectedIndex(), c.index);
        EXPECT_EQ(fixture.combo->GetText(), TQ::WString(c.text));
    }
}

TEST(ComboBoxCreation, WithoutAListEveryOperationSaysSoAndNothingBreaks) {
    ComboFixture::Options options;
    options.skin.listBox = false;
    ComboFixture fixture(options);
    TQ::LComboBox& combo = *fixture.combo;
    EXPECT_FALSE(combo.GetListBox());
    EXPECT_EQ(combo.ShowDropDown(true), E_FAIL);
    EXPECT_FALSE(combo.IsDropDownOpen());
    EXPECT_EQ(combo.SetItemCount(3), E_FAIL);
    EXPECT_EQ(combo.InsertItem(0, TQ::LListBox::CreateItemData(TQ::WString(L"A"))), E_FAIL);
    EXPECT_EQ(combo.AddItem(TQ::WString(L"A")), E_FAIL);
    EXPECT_EQ(combo.SetItemTexts(TextsOf({L"A"})), E_FAIL);
    // With no list there is no item 0, so the index is what is wrong here; the calls around it
    // that need the list itself give E_FAIL.
    EXPECT_EQ(combo.SetItemText(0, TQ::WString(L"A")), E_INVALIDARG);
    EXPECT_EQ(combo.SetSelectedIndex(0), -1);
    EXPECT_FALSE(combo.GetItem(0));
    EXPECT_EQ(combo.FitListSizeLimits(), E_FAIL);
    EXPECT_EQ(combo.SetTextBoxReadOnly(true), E_FAIL);
    // The text is the combo box's own and can be set and read without a list.
    EXPECT_EQ(combo.SetText(TQ::WString(L"B")), S_OK);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"B"));
    // The press and the Down key that would open a list must find nothing to open and do no harm.
    fixture.harness.Click(fixture.Field());
    fixture.harness.Key(L"VKEY_DOWN");
    EXPECT_FALSE(combo.IsDropDownOpen());
}

TEST(ComboBoxChoice, APressDraggedIntoTheListAndReleasedOverAnItemChoosesIt) {
    ComboFixture::Options options;
    options.items = ItemNames(5);
    ComboFixture fixture(options);
    SelectionNotices notices(*fixture.combo);
    ControlHarness& harness = fixture.harness;
    // Pressed and not released: the moves that follow belong to the same press, which the list now
    // holds.
    harness.Press(fixture.Field());
    ASSERT_TRUE(fixture.combo->IsDropDownOpen());
    EXPECT_TRUE(fixture.list->HasCapture()) << "the list takes the press over";
    // The point is relative to the combo box; Field() lies 40 to the right and 10 down from its
    // corner.
    EXPECT_EQ(fixture.combo->GetPressPoint(), TQ::PointT<double>(40, 10));
    harness.Move(fixture.Row(1));
    harness.Move(fixture.Row(3));
    EXPECT_EQ(SelectedItems(*fixture.list), std::vector<int32_t>{3}) << "the item under the pressed pointer";
    harness.Release(fixture.Row(3));
    EXPECT_EQ(fixture.combo->GetSelectedIndex(), 3);
    EXPECT_EQ(fixture.combo->GetText(), TQ::WString(L"Item 3"));
    // One notice for the release; the items passed over with the button down were highlighted
    // without being chosen.
    EXPECT_EQ(notices.Count(), 1u);
    EXPECT_FALSE(fixture.combo->IsDropDownOpen());
}

TEST(ComboBoxChoice, APressThatMovesOverTheFieldChoosesNothingInTheList) {
    // The press goes on in the list, which opened below the field: the
    // pointer moving over the field is over none of its rows.
    ComboFixture::Options options;
    options.items = ItemNames(5);
    ComboFixture fixture(options);
    // Done before the notices are watched, so that the count at the end speaks for the press
    // alone.
    fixture.combo->SetSelectedIndex(3);
    SelectionNotices notices(*fixture.combo);
    const TQ::PointT<int32_t> field = fixture.Field();
    fixture.harness.Press(field);
    ASSERT_EQ(SelectedItems(*fixture.list), std::vector<int32_t>{3}) << "the chosen item is highlighted";
    // A move of 3 along the field stays above the list, which begins at the field's lower edge.
    fixture.harness.Move({field.x + 3, field.y});
    EXPECT_FALSE(fixture.list->IsItemSelected(0)) << "the pointer never was over the first row";
    fixture.harness.Release({field.x + 3, field.y});
    EXPECT_TRUE(fixture.combo->IsDropDownOpen()) << "a release over the field leaves the list open";
    EXPECT_EQ(fixture.combo->GetSelectedIndex(), 3);
    EXPECT_EQ(notices.Count(), 0u);
}

TEST(ComboBoxChoice, AClickOpensAndAClickOnAnItemChoosesIt) {
    ComboFixture::Options options;
    options.items = ItemNames(5);
    ComboFixture fixture(options);
    SelectionNotices notices(*fixture.combo);
    fixture.harness.Click(fixture.Field());
    ASSERT_TRUE(fixture.combo->IsDropDownOpen()) << "a release over the field leaves the list open";
    fixture.harness.Click(fixture.Row(2));
    EXPECT_EQ(fixture.combo->GetSelectedIndex(), 2);
    EXPECT_EQ(notices.Count(), 1u);
    EXPECT_FALSE(fixture.combo->IsDropDownOpen());
    // The first click opens the list again after the choice; the second one finds it open.
    fixture.harness.Click(fixture.Field());
    fixture.harness.Click(fixture.Field());
    EXPECT_FALSE(fixture.combo->IsDropDownOpen()) << "the second click closes it";
}

TEST(ComboBoxChoice, OpeningHighlightsTheFirstItemOfExactlyTheShownTextElseTheFirst) {
    ComboFixture::Options options;
    options.items = {"A", "B", "C", "C", "c"};
    ComboFixture fixture(options);
    TQ::LComboBox& combo = *fixture.combo;
    // Item 3 is chosen but item 2 has the same text and comes first. The highlight is looked up by
    // the shown text and not by the chosen index, so opening selects 2; the "c" is no match.
    ASSERT_EQ(combo.SetSelectedIndex(3), 3);
    combo.ShowDropDown(true);
    EXPECT_EQ(SelectedItems(*fixture.list), std::vector<int32_t>{2});
    combo.ShowDropDown(false);
    // No item has this text, so the highlight falls back to the first item.
    combo.UpdateText(TQ::WString(L"Z"), false);
    combo.ShowDropDown(true);
    EXPECT_EQ(SelectedItems(*fixture.list), std::vector<int32_t>{0});
}

TEST(ComboBoxChoice, ChoicesMadeWhileClosedShowInTheRowsWhenTheListOpens) {
    ComboFixture::Options options;
    options.items = ItemNames(40);
    ComboFixture fixture(options);
    TQ::LComboBox& combo = *fixture.combo;
    TQ::LListBox& list = *fixture.list;
    // The closed list scrolls with every choice; its rows wait until it opens.
    for (const int32_t chosen : {35, 2, 30})
        ASSERT_EQ(combo.SetSelectedIndex(chosen), chosen);
    combo.ShowDropDown(true);
    ASSERT_TRUE(combo.IsDropDownOpen());
    // More than one row is needed for the loop below to tell the highlighted row from the others.
    ASSERT_GT(list.GetPoolSize(), 1u);
    const uint32_t top = list.GetTopItem();
    EXPECT_LE(top, 30u);
    // The last row in full view is top + count - 1, so a sum of at least 31 means that item 30 is
    // not below the view.
    EXPECT_GE(top + list.GetFullyVisibleRowCount(), 31u) << "the chosen item shows";
    // Pool row k shows item top + k. The second bound stops at the last item, since the pool may
    // reach past it.
    for (uint32_t k = 0; k < list.GetPoolSize() && top + k < list.GetItemCount(); ++k) {
        const TQ::RCPtr<TQ::LListBoxItem> row = list.GetItemControl(k);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->GetText(), list.GetItem(top + k).data->ToString()) << "row " << k;
        // A row's value tells whether it is selected, so row by row just the one of item 30 may be
        // on.
        EXPECT_EQ(row->GetValue() >= 0.5, top + k == 30u) << "row " << k;
    }
}

TEST(ComboBoxChoice, DownAndEnterOpenAndEscapeClosesByKeyAndFromTheList) {
    ComboFixture::Options options;
    options.items = ItemNames(5);
    ComboFixture fixture(options);
    TQ::LComboBox& combo = *fixture.combo;
    ControlHarness& harness = fixture.harness;
    combo.SetFocus(true);
    harness.Key(L"Shift+VKEY_DOWN");
    EXPECT_FALSE(combo.IsDropDownOpen()) << "only Down without modifiers";
    harness.Key(L"VKEY_DOWN");
    ASSERT_TRUE(combo.IsDropDownOpen());
    // Opening hands the focus to the list, so the keys that follow reach the list first and come
    // to the combo box when the list passes them on.
    EXPECT_TRUE(fixture.list->HasFocus());
    harness.Key(L"VKEY_ESCAPE");
    EXPECT_FALSE(combo.IsDropDownOpen()) << "the list passes Escape on to the combo box";
    // Closing gives the focus back, which is why the Enter below reaches the combo box and opens
    // it again.
    EXPECT_TRUE(combo.HasFocus());
    harness.Key(L"VKEY_RETURN");
    EXPECT_TRUE(combo.IsDropDownOpen());
    // Called on the combo box directly, as a key handed to it would be. S_FALSE says that the key
    // was not used, and the open list must stay as it is.
    EXPECT_EQ(combo.OnKeyDown(KeyOf(L"VKEY_A")), S_FALSE);
    EXPECT_EQ(combo.HandleHotKey(KeyOf(L"VKEY_A")), S_FALSE);
    EXPECT_TRUE(combo.IsDropDownOpen()) << "other keys passed on to it are dropped";
    EXPECT_EQ(combo.OnKeyDown(KeyOf(L"VKEY_ESCAPE")), S_OK);
    EXPECT_FALSE(combo.IsDropDownOpen());
    EXPECT_EQ(combo.OnKeyDown(KeyOf(L"VKEY_ESCAPE")), S_FALSE) << "Escape on a closed combo box goes on";
}

TEST(ComboBoxChoice, EnterInTheOpenListChoosesTheHighlightedItem) {
    ComboFixture::Options options;
    options.items = ItemNames(5);
    ComboFixture fixture(options);
    SelectionNotices notices(*fixture.combo);
    fixture.combo->SetFocus(true);
    // The first Down opens the list with item 0 highlighted, the next two move the highlight to 1
    // and 2, and Enter takes item 2. Moving the highlight sends no notice, so the count is 1.
    fixture.harness.Key(L"VKEY_DOWN");
    fixture.harness.Key(L"VKEY_DOWN");
    fixture.harness.Key(L"VKEY_DOWN");
    fixture.harness.Key(L"VKEY_RETURN");
    EXPECT_EQ(fixture.combo->GetSelectedIndex(), 2);
    EXPECT_EQ(notices.Count(), 1u);
    EXPECT_FALSE(fixture.combo->IsDropDownOpen());
}

TEST(ComboBoxChoice, ChoosingTheChosenItemAgainRenewsTheTextAndSendsNothing) {
    ComboFixture fixture;
    TQ::LComboBox& combo = *fixture.combo;
    SelectionNotices notices(combo);
    EXPECT_EQ(combo.SetSelectedIndex(1), 1);
    EXPECT_EQ(notices.Count(), 1u);
    // Changes the shown text but not the choice, so that choosing item 1 again has something to
    // put right.
    combo.UpdateText(TQ::WString(L"changed"), false);
    EXPECT_EQ(combo.SetSelectedIndex(1), 1);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"ON"));
    EXPECT_EQ(notices.Count(), 1u);

    EXPECT_EQ(combo.SetSelectedIndex(-1), -1);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"ON")) << "clearing the choice keeps the text";
    EXPECT_EQ(notices.Count(), 1u) << "and sends nothing";
    // The list drops its selection along with the choice, even though the text stays.
    EXPECT_TRUE(SelectedItems(*fixture.list).empty());
    // The call returns the index that is chosen afterwards: with two items, 7 names none and the
    // result is -1.
    EXPECT_EQ(combo.SetSelectedIndex(7), -1) << "an index past the items";
    EXPECT_EQ(combo.GetText(), TQ::WString(L"ON"));
}

TEST(ComboBoxChoice, TheTextChoosesTheItemOfThatText) {
    ComboFixture fixture;
    TQ::LComboBox& combo = *fixture.combo;
    // Setting a text ignores case when it looks for an item, unlike the matching of newly added
    // items, which wants the exact text.
    EXPECT_EQ(combo.SetText(TQ::WString(L"on")), S_OK);
    EXPECT_EQ(combo.GetSelectedIndex(), 1) << "case folded";
    EXPECT_EQ(combo.GetText(), TQ::WString(L"ON")) << "the item's own text shows";
    EXPECT_EQ(combo.SetText(TQ::WString(L"ON")), S_FALSE) << "the text shown already";
    EXPECT_EQ(combo.SetText(TQ::WString(L"AUTO")), S_OK);
    // A text that no item has is shown all the same, and the former choice is given up.
    EXPECT_EQ(combo.GetSelectedIndex(), -1);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"AUTO"));
}

TEST(ComboBoxItems, InsertingKeepsTheChoiceAndAnItemOfTheShownTextIsChosenWhenNothingIs) {
    ComboFixture::Options options;
    options.items = {"A", "B", "C"};
    ComboFixture fixture(options);
    TQ::LComboBox& combo = *fixture.combo;
    combo.SetSelectedIndex(1);
    SelectionNotices notices(combo);
    // The call returns the position of the new item. The chosen "B" moves from 1 to 2, and the
    // choice and the highlight move with it; as the item is the same one, no notice goes out.
    EXPECT_EQ(combo.InsertItem(0, TQ::LListBox::CreateItemData(TQ::WString(L"X"))), 0);
    EXPECT_EQ(combo.GetSelectedIndex(), 2);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"B"));
    EXPECT_EQ(SelectedItems(*fixture.list), std::vector<int32_t>{2});
    EXPECT_EQ(notices.Count(), 0u);

    // Clears the choice and keeps the text "B", which is the state in which an added item can
    // become chosen.
    combo.SetSelectedIndex(-1);
    EXPECT_EQ(combo.AddItem(TQ::WString(L"b")), 4);
    EXPECT_EQ(combo.GetSelectedIndex(), -1) << "only the exact text";
    // The new item itself is compared with the shown text: it is chosen at 5 although item 2 is a
    // "B" too. This is a change of the choice, so one notice is sent.
    EXPECT_EQ(combo.AddItem(TQ::WString(L"B")), 5);
    EXPECT_EQ(combo.GetSelectedIndex(), 5);
    EXPECT_EQ(notices.Count(), 1u);
    EXPECT_EQ(combo.InsertItem(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(combo.SetItems(nullptr), E_INVALIDARG);
    EXPECT_EQ(combo.GetItem(5)->ToString(), TQ::WString(L"B"));
    EXPECT_FALSE(combo.GetItem(6));
}

TEST(ComboBoxItems, NewItemsKeepTheChoiceOfTheShownText) {
    ComboFixture fixture;
    TQ::LComboBox& combo = *fixture.combo;
    combo.SetSelectedIndex(1);
    // The choice follows the text and not the index: "ON" was item 1 and is item 2 in the new set.
    EXPECT_EQ(combo.SetItemTexts(TextsOf({L"AUTO", L"OFF", L"ON"})), S_OK);
    EXPECT_EQ(combo.GetSelectedIndex(), 2);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"ON"));
    EXPECT_EQ(SelectedItems(*fixture.list), std::vector<int32_t>{2});
    // No item is exactly "ON" now, so the choice is lost while the text stays on show.
    EXPECT_EQ(combo.SetItemTexts(TextsOf({L"on", L"X"})), S_OK);
    EXPECT_EQ(combo.GetSelectedIndex(), -1) << "only the exact text";
    EXPECT_EQ(combo.GetText(), TQ::WString(L"ON"));
}

TEST(ComboBoxItems, AnItemTakesANewTextAndTheShownTextFollowsOnlyTheChosenItem) {
    ComboFixture::Options options;
    options.items = {"OFF", "ON", "AUTO"};
    ComboFixture fixture(options);
    TQ::LComboBox& combo = *fixture.combo;
    combo.SetSelectedIndex(1);
    SelectionNotices notices(combo);

    EXPECT_EQ(combo.SetItemText(2, TQ::WString(L"HOLD")), S_OK);
    EXPECT_EQ(combo.GetItem(2)->ToString(), TQ::WString(L"HOLD"));
    EXPECT_EQ(combo.GetText(), TQ::WString(L"ON")) << "not the chosen item";
    // The chosen item's new text is shown, and it stays chosen even when
    // another item carries the same text.
    EXPECT_EQ(combo.SetItemText(1, TQ::WString(L"OFF")), S_OK);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"OFF"));
    EXPECT_EQ(combo.GetSelectedIndex(), 1);
    EXPECT_EQ(notices.Count(), 0u);

    // Three items have the indices 0 to 2; 3 is the first one outside. A text for it is refused
    // and does not make the list longer, as the count below confirms.
    for (const uint32_t outside : {3u, 4u, 1000u}) {
        EXPECT_EQ(combo.SetItemText(outside, TQ::WString(L"X")), E_INVALIDARG) << outside;
        EXPECT_FALSE(combo.GetItem(outside));
    }
    EXPECT_EQ(fixture.list->GetItemCount(), 3u);
    // Filled as the editor's panels fill theirs: a count, then each text.
    EXPECT_EQ(combo.SetItemCount(2), 2);
    EXPECT_EQ(combo.SetItemText(0, TQ::WString(L"Clip")), S_OK);
    EXPECT_EQ(combo.SetItemText(1, TQ::WString(L"Expand")), S_OK);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"Expand"));
    EXPECT_EQ(combo.GetItem(0)->ToString(), TQ::WString(L"Clip"));
}

TEST(ComboBoxItems, FewerItemsThanTheChoiceClearItAndAnOpenListIsPlacedAgain) {
    ComboFixture::Options options;
    options.items = ItemNames(5);
    ComboFixture fixture(options);
    TQ::LComboBox& combo = *fixture.combo;
    // The last item is chosen, so that cutting the list to three takes the chosen item away.
    combo.SetSelectedIndex(4);
    combo.ShowDropDown(true);
    ASSERT_EQ(fixture.list->GetBounds().height, 5 * kRowHeight);
    EXPECT_EQ(combo.SetItemCount(3), 3);
    EXPECT_EQ(combo.GetSelectedIndex(), -1);
    EXPECT_TRUE(combo.IsDropDownOpen());
    // The open list is fitted anew at each change of the count: from five rows to three, then to
    // four, without being closed.
    EXPECT_EQ(fixture.list->GetBounds().height, 3 * kRowHeight);
    EXPECT_EQ(combo.SetItemCount(4), 4);
    EXPECT_EQ(fixture.list->GetBounds().height, 4 * kRowHeight);
}

TEST(ComboBoxEditable, AValidatedTextChoosesItsItemOrBecomesOneWhenTypedTextsAreMatched) {
    // Both settings run through the same texts. They differ for a text that no item has: "AUTO"
    // becomes item 2 and is chosen when typed texts are matched, and otherwise stays a mere text
    // with no choice.
    for (const bool matched : {true, false}) {
        SCOPED_TRACE(matched);
        ComboFixture::Options options;
        options.skin.name = "Editable";
        options.skin.textBox = true;
        ComboFixture fixture(options);
        TQ::LComboBox& combo = *fixture.combo;
        const TQ::RCPtr<TQ::LTextBox> box = combo.GetTextBox();
        ASSERT_TRUE(combo.HasTextBox());
        combo.SetMatchTypedText(matched);
        // Stands for typing; the combo box takes the text up when the box is validated. "on" finds
        // "ON" without regard to case under both settings, and the box then shows the item's own
        // spelling.
        box->ChangeText(TQ::WString(L"on"), true);
        box->Validate();
        EXPECT_EQ(combo.GetSelectedIndex(), 1);
        EXPECT_EQ(box->GetText(), TQ::WString(L"ON"));

        box->ChangeText(TQ::WString(L"AUTO"), true);
        box->Validate();
        EXPECT_EQ(box->GetText(), TQ::WString(L"AUTO"));
        EXPECT_EQ(fixture.list->GetItemCount(), matched ? 3u : 2u);
        EXPECT_EQ(combo.GetSelectedIndex(), matched ? 2 : -1);
        // An empty text is validated too but must not be added to the items, even when typed texts
        // are matched.
        box->ChangeText(TQ::WString(), true);
        box->Validate();
        EXPECT_EQ(fixture.list->GetItemCount(), matched ? 3u : 2u) << "no empty item";
        EXPECT_EQ(combo.SetTextBoxReadOnly(true), S_OK);
        EXPECT_TRUE(box->IsReadOnly());
    }
}

TEST(ComboBoxEditable, TheTextBoxNoticesGoOutAgainWithTheSameParameter) {
    ComboFixture::Options options;
    options.skin.name = "Editable";
    options.skin.textBox = true;
    ComboFixture fixture(options);
    const TQ::RCPtr<NotificationRecorder> notices = NotificationRecorder::Create();
    // Registered on the combo box and not on its text box, so what is recorded is what the combo
    // box sends on.
    for (const wchar_t* name :
         {L"NID_TEXTBOX_VALIDATING", L"NID_TEXTBOX_VALIDATED", L"NID_TEXTBOX_TEXT_CHANGE"})
        notices->RegisterNotification(fixture.combo.Get(), name);
    const TQ::RCPtr<TQ::LTextBox> box = fixture.combo->GetTextBox();
    box->ChangeText(TQ::WString(L"ON"), true);
    EXPECT_EQ(notices->Named(L"NID_TEXTBOX_TEXT_CHANGE").size(), 1u);
    notices->Clear();
    const TQ::RCPtr<TQ::LTextValidationParams> validation = box->Validate();
    const std::vector<NotificationRecorder::Entry> validating = notices->Named(L"NID_TEXTBOX_VALIDATING");
    const std::vector<NotificationRecorder::Entry> validated = notices->Named(L"NID_TEXTBOX_VALIDATED");
    ASSERT_EQ(validating.size(), 1u);
    ASSERT_EQ(validated.size(), 1u);
    // The same object and not a copy: whoever listens to the combo box gets the very parameter
    // that the text box's validation returned. The cast brings both pointers to one type for the
    // comparison.
    EXPECT_EQ(validating[0].param.Get(), static_cast<TQ::LRefCountedObject*>(validation.Get()));
    EXPECT_EQ(validated[0].param.Get(), static_cast<TQ::LRefCountedObject*>(validation.Get()));
    notices->UnregisterAll();
}

// The text is the larger part of an editable combo box: a right click there
// opens the box's menu alone, and the text's own only where the box has none.
TEST(ComboBoxEditable, ARightClickOnTheTextShowsTheBoxsMenuInPlaceOfTheTexts) {
    ComboFixture::Options options;
    options.skin.name = "Editable";
    options.skin.textBox = true;
    ComboFixture fixture(options);
    // Without a menu of the text's own, the second half could not show that the box's menu takes
    // its place.
    ASSERT_TRUE(fixture.combo->GetTextBox()->GetContextMenu()) << "the text has a menu of its own";
    // The text box covers the left 100 of the field, so this point, 40 from its left edge, is on
    // the text.
    fixture.harness.Click(fixture.Field(), ControlHarness::kRight);
    const TQ::RCPtr<TQ::LControl> texts = fixture.harness.Find(L"combo/textBox/contextMenu");
    EXPECT_TRUE(texts) << "a box without a menu leaves the text its own";
    EXPECT_FALSE(fixture.harness.Find(L"combo/contextMenu"));
    // The first menu must be gone before the second click, or the search for it at the end would
    // find this one.
    if (texts)
        texts->Close();

    const TQ::RCPtr<TQ::LMenuDescriptor> menu(new TQ::LMenuDescriptor());
    menu->AddItem(0, L"Rename", L"NID_RENAME_COMPONENT", true, false);
    // From now on the combo box has a menu, and the same click on the same point must open that
    // one under the combo box's path.
    fixture.combo->SetContextMenu(menu);
    fixture.harness.Click(fixture.Field(), ControlHarness::kRight);
    const TQ::RCPtr<FakePopupMenu> shown = fixture.harness.FindAs<FakePopupMenu>(L"combo/contextMenu");
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->shown->GetItemCount(), 1u);
    EXPECT_EQ(shown->shown->GetItemAt(0)->label, TQ::WString(L"Rename"));
    EXPECT_FALSE(fixture.harness.Find(L"combo/textBox/contextMenu")) << "one menu a click";
    shown->Close();
}

TEST(ComboBoxEditable, TheTextBoxTakingTheFocusClosesTheList) {
    ComboFixture::Options options;
    options.skin.name = "Editable";
    options.skin.textBox = true;
    ComboFixture fixture(options);
    // Opening moves the focus to the list; the click below then takes it to the text box, which
    // must close the list.
    fixture.combo->ShowDropDown(true);
    ASSERT_TRUE(fixture.combo->IsDropDownOpen());
    fixture.harness.Click(fixture.Field());
    EXPECT_TRUE(fixture.combo->GetTextBox()->HasFocus());
    EXPECT_FALSE(fixture.combo->IsDropDownOpen());
}

// Two editable combo boxes side by side: each is one field of the ground.
TEST(ComboBoxEditable, TabFromTheTextBoxGoesOnToTheNextFieldAndShiftTabBack) {
    ComboFixture::Options options;
    options.skin.name = "Editable";
    options.skin.textBox = true;
    // The second combo box starts at 150, clear of the first, which ends at 130, and comes after
    // it among the ground's controls.
    options.siblings = ", " + SubControl("next", "Framework.ComboBox", "Editable", 150, 10, 120, 20);
    ComboFixture fixture(options);
    const TQ::RCPtr<TQ::LComboBox> next = fixture.harness.FindAs<TQ::LComboBox>(L"next");
    ASSERT_TRUE(next && next->GetTextBox());
    fixture.harness.Click(fixture.Field());
    ASSERT_TRUE(fixture.combo->GetTextBox()->HasFocus());
    fixture.harness.Key(L"VKEY_TAB");
    EXPECT_TRUE(next->GetTextBox()->HasFocus()) << "Tab stays inside the combo box it came from";
    fixture.harness.Key(L"Shift+VKEY_TAB");
    EXPECT_TRUE(fixture.combo->GetTextBox()->HasFocus());
    // From the open list too: the list closes as its combo box loses the focus.
    fixture.combo->ShowDropDown(true);
    // The focus is in the list here, yet Tab must lead to the next combo box and not to the text
    // box beside the list.
    ASSERT_TRUE(fixture.list->HasFocus());
    fixture.harness.Key(L"VKEY_TAB");
    EXPECT_TRUE(next->GetTextBox()->HasFocus());
    EXPECT_FALSE(fixture.combo->IsDropDownOpen());
}

// Escape closes an open list and nothing else; with the list closed it goes
// on to the window's hot keys, where a dialog binds it to its cancelling.
TEST(ComboBoxEditable, EscapeClosesAnOpenListElseReachesTheWindowsHotKeys) {
    ComboFixture::Options options;
    options.skin.name = "Editable";
    options.skin.textBox = true;
    ComboFixture fixture(options);
    constexpr const wchar_t* kBound = L"NID_TEST_ESCAPE";
    TQ::LRootWindow& window = fixture.harness.Window();
    // Makes Escape a hot key of the window that sends a notice of this name, so a key that gets
    // through can be counted.
    window.GetHotKeyManager().GetBindings().AddBinding(TQ::KeyCode::FromString(TQ::WString(L"VKEY_ESCAPE")),
                                                       kBound);
    const TQ::RCPtr<NotificationRecorder> escapes = NotificationRecorder::Create();
    escapes->RegisterNotification(&window, kBound);
    fixture.combo->ShowDropDown(true);
    ASSERT_TRUE(fixture.list->HasFocus());
    fixture.harness.Key(L"VKEY_ESCAPE");
    // The window hands its notices out when its queue is pumped.
    fixture.harness.RunIdle();
    EXPECT_FALSE(fixture.combo->IsDropDownOpen());
    // The pumping above is what gives this nought its meaning: without it a notice still waiting
    // in the queue would go unseen.
    EXPECT_EQ(escapes->Count(), 0u) << "the Escape that closed the list went on";
    // Puts the focus in the text box, so that the second Escape starts from the closed combo box's
    // own field.
    fixture.harness.Click(fixture.Field());
    ASSERT_TRUE(fixture.combo->GetTextBox()->HasFocus());
    fixture.harness.Key(L"VKEY_ESCAPE");
    fixture.harness.RunIdle();
    EXPECT_EQ(escapes->Count(), 1u) << "the closed combo box kept Escape from the window";
    escapes->UnregisterAll();
}

TEST(ComboBoxLooks, TheLookFollowsOpenHoverFocusAndTheEnabledState) {
    ComboFixture::Options options;
    options.siblings = ", " + SubControl("other", "Framework.Button", "Arrow", 200, 200, 40, 20);
    ComboFixture fixture(options);
    TQ::LComboBox& combo = *fixture.combo;
    ControlHarness& harness = fixture.harness;
    // Gives the focus to another control, so that the combo box starts without it and the plain
    // closed look can be seen.
    harness.Find(L"other")->SetFocus(true);
    // Clear of the field, of the button and of the open list, whose two rows end at 70.
    const TQ::PointT<int32_t> away{250, 150};
    harness.Move(away);
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboBox::kLookClosed);
    harness.Move(fixture.Field());
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboBox::kLookClosedHover);
    combo.SetFocus(true);
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboBox::kLookClosedHoverFocused);
    harness.Move(away);
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboBox::kLookClosedFocused);
    combo.ShowDropDown(true);
    // The focus is in the list while it is open, and the combo box still counts as focused for its
    // look.
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboBox::kLookOpenFocused);
    harness.Move(fixture.Field());
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboBox::kLookOpenHoverFocused);
    combo.ShowDropDown(false);
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboBox::kLookClosedHoverFocused);
    harness.Find(L"")->SetEnabled(false);
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboBox::kLookDisabled);

    // In the order of the look indices. There are seven looks, 0 to 6, so the eighth entry is what
    // an index past the last one gives.
    const char* names[] = {
        "COMBO_CLOSED",       "COMBO_CLOSED_FOCUSED",     "COMBO_CLOSED_HOVER", "COMBO_CLOSED_HOVER_FOCUSED",
        "COMBO_OPEN_FOCUSED", "COMBO_OPEN_HOVER_FOCUSED", "COMBO_DISABLED",     "Undefined Look Index 07:"};
    for (uint32_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(combo.GetLookIndexName(i), TQ::WString(names[i])) << i;
}

TEST(ComboBoxLooks, ItsToolTipIsItsTooltipText) {
    ComboFixture::Options options;
    // Emptied so that the fixture adds no string table of its own; the line below writes one table
    // with both the tooltip and the items.
    options.items = {};
    options.more = ItemStrings({"ABSOLUTE", "RELATIVE"}, {{"TOOLTIP", "KNOB MODE"}});
    ComboFixture fixture(options);
    EXPECT_EQ(fixture.combo->GetText(), TQ::WString(L"ABSOLUTE"));
    EXPECT_EQ(fixture.combo->GetToolTipText(), TQ::WString(L"KNOB MODE"));
}

TEST(ComboBoxLooks, TheListIsAtLeastAsWideAsTheFieldAndOneRowHigh) {
    ComboFixture fixture;
    TQ::SizeLimitSpec minimum;
    TQ::SizeLimitSpec maximum;
    // Axis 0 is the width, where the field's 120 is the least; axis 1 is the height, where one row
    // is.
    fixture.list->GetSizeLimits(0, minimum, maximum);
    EXPECT_EQ(minimum.absOffset, 120.0);
    fixture.list->GetSizeLimits(1, minimum, maximum);
    EXPECT_EQ(minimum.absOffset, kRowHeight);
}

} // namespace
} // namespace TQTest::Combos
