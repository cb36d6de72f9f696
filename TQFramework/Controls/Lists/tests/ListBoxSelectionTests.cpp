// The list box's selection and input: the key table, SetSelection's notices,
// presses on the rows (the press moving with an item the selection scrolled,
// double and right clicks), extended selection with Shift and Ctrl, and the
// list as a drop-down list.
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/ItemConditionsParam.h"
#include "TQFramework/Controls/Lists/tests/ListsTestSupport.h"
#include "TQFramework/ObjectBase/Holder.h"
#include "testing/NotificationRecorder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace TQTest::Lists {
namespace {

using TQ::LListBox;
using TQ::LListBoxItem;
using TQ::RCPtr;
using TQ::WString;

// A list whose item 2 cannot be selected (as a menu's separator).
class SkippingList : public LListBox {
public:
    using LListBox::LListBox;
    bool IsItemSelectable(uint32_t index) override { return index != 2; }
};

// The fixture of ListFixture with the list's notices recorded.
class ListInput : public ::testing::Test {
protected:
    // Builds a fresh window and list and hooks the recorder to five of the list's notices. A
    // failed ASSERT here leaves Open alone, not the calling test.
    void Open(ListFixture::Options options = {}) {
        // One application at a time.
        list = nullptr;
        // make_unique would construct the new fixture before the assignment destroyed the old one,
        // so without this reset two harnesses would exist together for a moment.
        fixture.reset();
        fixture = std::make_unique<ListFixture>(options);
        ASSERT_TRUE(fixture->list);
        list = fixture->list;
        for (const wchar_t* name :
             {LListBox::kSelectionChangeNotification, LListBox::kItemActivatedNotification,
              LListBox::kItemDoubleClickedNotification, LListBox::kItemRightClickNotification,
              LListBox::kItemHoverNotification})
            recorder->RegisterNotification(list.Get(), name);
    }
    // Runs before the members are destroyed, so the recorder lets go of the list while the list
    // still exists.
    void TearDown() override { recorder->UnregisterAll(); }
    // Counts what was recorded since the last recorder->Clear(), or since the start if the test
    // never clears.
    size_t Count(const wchar_t* name) const { return recorder->Named(name).size(); }
    ControlHarness& Harness() { return fixture->harness; }

    // Declared before list and recorder because members are destroyed in reverse order: the
    // reference to the list is then released before the harness that made it goes.
    std::unique_ptr<ListFixture> fixture;
    RCPtr<LListBox> list;
    RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
};

// Calls OnKeyDown directly instead of sending the key through the window, so the handler's own
// result can be checked and the list needs no focus.
TEST_F(ListInput, TheKeysMoveTheSelectionFromTheCaret) {
    const struct {
        // The item selected before the key; -1 skips SetSelection and leaves the list with neither
        // selection nor caret.
        int32_t selected;
        const wchar_t* key;
        // S_OK means the list took the key, even where nothing moved; S_FALSE means it left the
        // key to others.
        HRESULT handled;
        // The caret after the key. It also gives the expected selected count: 1 for a caret at an
        // item, 0 for -1.
        int32_t caret;
        size_t notices;
        const char* what;
    } rows[] = {
        {-1, L"VKEY_DOWN", S_OK, 0, 1, "Down without a selection: the first item"},
        {-1, L"VKEY_UP", S_OK, -1, 0, "Up without a selection: nothing"},
        {0, L"VKEY_UP", S_OK, 0, 0, "Up on the first item: nothing"},
        {4, L"VKEY_DOWN", S_OK, 4, 0, "Down on the last item: nothing"},
        {1, L"VKEY_DOWN", S_OK, 3, 1, "Down over an item that cannot be selected"},
        {3, L"VKEY_UP", S_OK, 1, 1, "Up over it"},
        {1, L"Shift+VKEY_DOWN", S_OK, 3, 1, "Shift+Down in single selection"},
        {1, L"Ctrl+VKEY_UP", S_FALSE, 1, 0, "Ctrl+Up is not the list's"},
        {1, L"Alt+VKEY_DOWN", S_FALSE, 1, 0, "nor is Alt+Down"},
        {1, L"VKEY_HOME", S_OK, 1, 0, "Home only scrolls"},
        {1, L"VKEY_PAGEDN", S_OK, 1, 0, "Page Down only scrolls"},
        {1, L"a", S_FALSE, 1, 0, "no search by typed characters"},
    };
    for (const auto& row : rows) {
        ListFixture::Options options;
        // The descriptor names the class "Framework.ListBox", so registering SkippingList under
        // that name first makes the fixture create it. Item 2 is then stepped over: Down from 1
        // lands on 3, and Up from 3 lands on 1.
        options.registerFirst = [](ControlHarness& harness) {
            harness.Register<SkippingList>(L"Framework.ListBox");
        };
        // Open destroys the list of the previous row, so the recorder is detached from it
        // beforehand.
        recorder->UnregisterAll();
        Open(options);
        list->SetItemTexts(NumberedTexts(5));
        if (row.selected >= 0)
            list->SetSelection(row.selected, -1, true);
        // Drops the notice caused by the preparing SetSelection, so the count below belongs to the
        // key alone.
        recorder->Clear();
        // A string of one character, "a" here, becomes a typed character; longer ones are key
        // names with their modifiers.
        const RCPtr<TQ::LKeyParam> key = std::wstring(row.key).size() == 1
                                             ? TextControls::CharacterOf(row.key[0])
                                             : TextControls::KeyOf(row.key);
        EXPECT_EQ(list->OnKeyDown(key), row.handled) << row.what;
        EXPECT_EQ(list->GetCaret(), row.caret) << row.what;
        EXPECT_EQ(list->GetSelectedCount(), row.caret >= 0 ? 1 : 0) << row.what;
        EXPECT_EQ(Count(LListBox::kSelectionChangeNotification), row.notices) << row.what;
    }
}

TEST_F(ListInput, HomeEndAndThePageKeysScrollWithoutMovingTheCaret) {
    Open();
    list->SetItemTexts(NumberedTexts(100));
    list->SetSelection(3, -1, true);
    // These keys go through the harness's input rather than straight to OnKeyDown, so the list
    // takes the focus first.
    ASSERT_EQ(list->SetFocus(true), S_OK);
    recorder->Clear();
    Harness().Key(L"VKEY_END");
    // A view of 170 holds 8 whole rows of 20, so the last page starts at 100 - 8 = 92.
    EXPECT_EQ(list->GetTopItem(), 92u);
    Harness().Key(L"VKEY_PAGEUP");
    // A page is the 8 whole rows: 92 - 8 = 84.
    EXPECT_EQ(list->GetTopItem(), 84u);
    Harness().Key(L"VKEY_HOME");
    EXPECT_EQ(list->GetTopItem(), 0u);
    // Item 3 is far outside the view after End, yet caret and selection stay on it and no change
    // is notified.
    EXPECT_EQ(list->GetCaret(), 3);
    EXPECT_TRUE(list->IsItemSelected(3));
    EXPECT_EQ(Count(LListBox::kSelectionChangeNotification), 0u);
}

TEST_F(ListInput, EnterActivatesTheCaretsItemOnly) {
    Open();
    list->SetItemTexts(NumberedTexts(5));
    ASSERT_EQ(list->SetFocus(true), S_OK);
    Harness().Key(L"VKEY_RETURN");
    EXPECT_EQ(Count(LListBox::kItemActivatedNotification), 0u) << "no caret";
    list->SetSelection(2, -1, true);
    Harness().Key(L"VKEY_RETURN");
    EXPECT_EQ(Count(LListBox::kItemActivatedNotification), 1u);
    // Activation hides the list only in drop-down mode, which the drop-down test below covers.
    EXPECT_TRUE(list->GetLayout()->visible) << "a list that is no drop-down stays";
}

TEST_F(ListInput, SetSelectionNotifiesOnlyAChange) {
    Open();
    list->SetItemTexts(NumberedTexts(30));
    EXPECT_EQ(list->SetSelection(3, -1, true), 3);
    EXPECT_EQ(Count(LListBox::kSelectionChangeNotification), 1u);
    // Selecting the same item again still succeeds and returns its index, but the count of notices
    // stays at 1.
    EXPECT_EQ(list->SetSelection(3, -1, true), 3);
    EXPECT_EQ(Count(LListBox::kSelectionChangeNotification), 1u);
    EXPECT_EQ(list->GetAnchor(), 3);
    EXPECT_EQ(list->GetCaret(), 3);
    // A caret outside the items is the anchor: the keys go on from there.
    EXPECT_EQ(list->SetSelection(20, 400, true), 20);
    EXPECT_EQ(list->GetCaret(), 20);
    // With 8 whole rows in view, item 20 becomes the last of them when 13 is at the top: 13 + 8 -
    // 1 = 20.
    EXPECT_EQ(list->GetTopItem(), 13u) << "scrolled into view";
    list->SetFocus(true);
    Harness().Key(L"VKEY_DOWN");
    EXPECT_EQ(list->GetCaret(), 21);
    // Valid indices are 0 to 29. Unlike a caret outside the items, an anchor outside them is
    // refused, and the caret stays where it was.
    EXPECT_EQ(list->SetSelection(30, -1, true), E_INVALIDARG);
    EXPECT_EQ(list->SetSelection(-1, 2, true), E_INVALIDARG);
    EXPECT_EQ(list->GetCaret(), 21);
    // Unselecting an item that is not selected answers S_FALSE; unselecting the one at the caret
    // also clears the caret to -1.
    EXPECT_EQ(list->UnselectItem(29), S_FALSE);
    EXPECT_EQ(list->UnselectItem(21), S_OK);
    EXPECT_EQ(list->GetCaret(), -1);
}

// An exclusive selection looks only where selected items may be: wherever
// the earlier selection went, nothing else stays selected.
TEST_F(ListInput, AnExclusiveSelectionLeavesOnlyItsItemsWhereverTheEarlierSelectionWent) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and work only on
        // the list passed in.
        void (*change)(LListBox& list);
    };
    // Every case starts with item 500 selected and then disturbs the selection: by adding to it,
    // by shifting or reordering items, or by writing an item's state without SetSelection.
    const Case cases[] = {
        {"added far apart",
         [](LListBox& list) {
             // The last argument false keeps what is selected, so 3, 500 and 900 to 905 end up
             // selected together.
             list.SetSelection(3, -1, false);
             list.SetSelection(900, 905, false);
         }},
        {"moved down by insertions",
         [](LListBox& list) {
             // Two insertions at the front push 997 to 999 and 500 to 502, so a remembered range
             // of selected indices must move along.
             list.SetSelection(997, -1, false);
             for (int k = 0; k < 2; ++k)
                 list.InsertItem(0, LListBox::CreateItemData(WString(L"new")));
         }},
        {"moved up by removals",
         [](LListBox& list) {
             // Both removals lie before item 900, which ends at 898; item 500 is behind the first
             // one only and ends at 499.
             list.SetSelection(900, -1, false);
             list.RemoveItem(0);
             list.RemoveItem(600);
         }},
        {"moved by a sort",
         [](LListBox& list) {
             list.SetSelection(2, 4, false);
             list.SortItems();
         }},
        {"written with a record", [](LListBox& list) { list.SetItemRecord(990, nullptr, 1.0, 0, 0); }},
        {"set item by item", [](LListBox& list) { list.SetItemSelection(7, 1.0); }},
    };
    for (const Case& c : cases) {
        Open();
        list->SetMultipleSelection(true);
        list->SetItemTexts(NumberedTexts(1000));
        list->SetSelection(500, -1, true);
        c.change(*list);
        // Anything still selected from before would show up in the indices or in the count, which
        // are compared separately.
        EXPECT_EQ(list->SetSelection(10, 12, true), 10) << c.what;
        EXPECT_EQ(list->GetSelectedIndices(), (std::vector<uint32_t>{10, 11, 12})) << c.what;
        EXPECT_EQ(list->GetSelectedCount(), 3) << c.what;
        // Clearing must find the whole selection as well, so it is checked after the same
        // disturbance.
        list->UnselectAll();
        EXPECT_TRUE(list->GetSelectedIndices().empty()) << c.what;
        EXPECT_EQ(list->GetSelectedCount(), 0) << c.what;
    }
}

TEST_F(ListInput, APressOnTheCutRowScrollsItAndThePressMovesWithIt) {
    Open();
    list->SetItemTexts(NumberedTexts(1000));
    // Row 8 is cut by the bottom edge (it starts 160 down a view of 170).
    const TQ::PointT<int32_t> press = ListFixture::RowPoint(8, 5);
    // The offset of 5 puts the press at y 10 + 160 + 5 = 175, inside the list, which ends at 180.
    // The default offset of 10 would give 180, already below it.
    ASSERT_EQ(Harness().Press(press), S_OK);
    EXPECT_TRUE(list->IsItemSelected(8));
    EXPECT_EQ(list->GetTopItem(), 1u) << "one row on";
    // Item controls are a pool addressed by visible row, so with item 1 at the top, item 8 is
    // shown by entry 8 - 1 = 7.
    const RCPtr<LListBoxItem> moved = list->GetItemControl(7);
    EXPECT_EQ(moved->GetText(), WString(L"Item 8"));
    TQ::LRootWindow& window = Harness().Window();
    // Capture and hover must pass to the control that now shows item 8; otherwise the release
    // would go to the row showing item 9.
    EXPECT_EQ(window.GetCaptureControl().Get(), moved.Get());
    EXPECT_EQ(window.GetHoverControl().Get(), moved.Get());
    EXPECT_EQ(moved->GetActiveLookIndex(), LListBoxItem::kSelectedPressed);
    // The cursor is moved once so that it stays on item 8: the press at (40, 175) in the window
    // becomes (140, 205) on the screen.
    ASSERT_EQ(Harness().App().cursorMoves.size(), 1u);
    // The same point within the row, 20 up, on the screen (the window's
    // client area starts at 100, 50).
    EXPECT_EQ(Harness().App().cursorMoves[0], TQ::PointT<int32_t>(100 + press.x, 50 + press.y - 20));
    EXPECT_EQ(Count(LListBox::kSelectionChangeNotification), 1u);
    Harness().Release({press.x, press.y - 20});
    EXPECT_EQ(window.GetCaptureControl(), nullptr);
    // The release happens over the row's new place, so the item keeps its hover look.
    EXPECT_EQ(moved->GetActiveLookIndex(), LListBoxItem::kSelectedHover);
}

TEST_F(ListInput, DoubleAndRightClicks) {
    Open();
    list->SetItemTexts(NumberedTexts(5));
    Harness().DoubleClick(ListFixture::RowPoint(2));
    EXPECT_EQ(Count(LListBox::kItemDoubleClickedNotification), 1u);
    EXPECT_TRUE(list->IsItemSelected(2));
    // The first press selects item 2; the second finds it selected already and adds no notice.
    EXPECT_EQ(Count(LListBox::kSelectionChangeNotification), 1u);
    // A right press tells its item and changes no selection; the second
    // press of a right double click tells nothing.
    Harness().DoubleClick(ListFixture::RowPoint(4), ControlHarness::kRight);
    const std::vector<NotificationRecorder::Entry> right =
        recorder->Named(LListBox::kItemRightClickNotification);
    ASSERT_EQ(right.size(), 1u);
    // The notice carries the item's index in a holder, and the cast is asserted before it is read.
    const auto* index = dynamic_cast<const TQ::LHolder<int>*>(right[0].param.Get());
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->Get(), 4);
    EXPECT_TRUE(list->IsItemSelected(2));
    EXPECT_EQ(Count(LListBox::kItemDoubleClickedNotification), 1u);
}

// SetMultipleSelection(true) alone gives extended selection; the next test switches to toggling
// with SetSelectionMode(0).
TEST_F(ListInput, ExtendedSelectionWithShiftAndCtrl) {
    struct Click {
        int32_t row;
        uint32_t modifiers;
    };
    constexpr uint32_t shift = TQ::KeyCode::kModShift;
    constexpr uint32_t ctrl = TQ::KeyCode::kModControl;
    const struct {
        std::vector<Click> clicks;
        std::vector<uint32_t> selected;
        // The fixed end of a Shift range. Plain clicks and Ctrl clicks that add an item move it;
        // Shift alone leaves it, so clicks on 1, Shift+4 and Shift+2 give 1 to 2.
        int32_t anchor;
        // The caret follows a Shift click even when no anchor exists and nothing is selected. A
        // Ctrl click that removes an item leaves it: after 1, Ctrl+3 and Ctrl+1 it is still 3.
        int32_t caret;
        const char* what;
    } rows[] = {
        {{{1, 0}, {4, shift}}, {1, 2, 3, 4}, 1, 4, "Shift: the range from the anchor"},
        {{{4, 0}, {1, shift}}, {1, 2, 3, 4}, 4, 1, "Shift upwards"},
        {{{1, 0}, {4, shift}, {2, shift}}, {1, 2}, 1, 2, "Shift again: the range anew"},
        {{{1, 0}, {3, ctrl}}, {1, 3}, 3, 3, "Ctrl adds"},
        {{{1, 0}, {3, ctrl}, {1, ctrl}}, {3}, 3, 3, "Ctrl takes a selected item away"},
        {{{1, 0}, {3, ctrl | shift}}, {1, 3}, 3, 3, "Ctrl+Shift adds and moves the anchor"},
        {{{1, 0}, {3, ctrl}, {5, 0}}, {5}, 5, 5, "a plain click selects alone"},
        {{{3, shift}}, {}, -1, 3, "Shift without an anchor selects nothing"},
    };
    for (const auto& row : rows) {
        recorder->UnregisterAll();
        Open();
        list->SetItemTexts(NumberedTexts(8));
        list->SetMultipleSelection(true);
        for (const Click& click : row.clicks)
            Harness().Click(ListFixture::RowPoint(click.row), ControlHarness::kLeft, click.modifiers);
        std::vector<uint32_t> selected = list->GetSelectedIndices();
        EXPECT_EQ(selected, row.selected) << row.what;
        EXPECT_EQ(list->GetSelectedCount(), static_cast<int32_t>(row.selected.size())) << row.what;
        EXPECT_EQ(list->GetAnchor(), row.anchor) << row.what;
        EXPECT_EQ(list->GetCaret(), row.caret) << row.what;
    }
}

TEST_F(ListInput, InMultipleSelectionASelectedItemIsDecidedAtTheRelease) {
    Open();
    list->SetItemTexts(NumberedTexts(8));
    list->SetMultipleSelection(true);
    // Mode 0 makes plain clicks add and remove items, where extended selection would replace the
    // selection.
    list->SetSelectionMode(0);
    // Every click toggles.
    Harness().Click(ListFixture::RowPoint(1));
    Harness().Click(ListFixture::RowPoint(3));
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<uint32_t>{1, 3}));
    // Item 3 is already selected, so the press leaves it alone and the release removes it, leaving
    // item 1.
    Harness().Press(ListFixture::RowPoint(3));
    EXPECT_TRUE(list->IsItemSelected(3)) << "a press on a selected item waits";
    Harness().Release(ListFixture::RowPoint(3));
    EXPECT_EQ(list->GetSelectedIndices(), std::vector<uint32_t>{1});
    EXPECT_EQ(list->GetPressedItem(), -1);
}

// The rows' presses and hovers reach the list by one route each, not by
// registrations at every row: a list of 3 rows and one of 11 hold as many,
// and every row of either still selects when pressed and reports its hover.
TEST_F(ListInput, EveryRowReachesTheListWhileTheRegistrationsDoNotGrowWithTheRows) {
    std::vector<uint32_t> registrations;
    // Both heights are whole multiples of 20, giving exactly 3 and 11 rows, and the taller list
    // still fits the ground of 240: 10 + 220 = 230.
    for (const int32_t height : {60, 220}) {
        ListFixture::Options options;
        options.height = height;
        Open(options);
        list->SetItemTexts(NumberedTexts(40));
        const uint32_t rows = list->GetPoolSize();
        ASSERT_EQ(rows, static_cast<uint32_t>(height / kRowHeight)) << height;
        registrations.push_back(CountRegistrations(*list));
        for (uint32_t k = 0; k < rows; ++k) {
            const std::string what = "row " + std::to_string(k) + " of " + std::to_string(rows);
            // Without this, a hover notice of the previous row could satisfy the check for the
            // present one.
            recorder->Clear();
            Harness().Click(ListFixture::RowPoint(static_cast<int32_t>(k)));
            EXPECT_TRUE(list->IsItemSelected(k)) << what;
            EXPECT_EQ(list->GetSelectedCount(), 1) << what;
            const std::vector<NotificationRecorder::Entry> hover =
                recorder->Named(LListBox::kItemHoverNotification);
            ASSERT_FALSE(hover.empty()) << what;
            // The last hover notice is read, since a click may cause others before it.
            const auto* conditions = dynamic_cast<const TQ::LItemConditionsParam*>(hover.back().param.Get());
            ASSERT_NE(conditions, nullptr) << what;
            EXPECT_EQ(conditions->itemIndex, static_cast<int32_t>(k)) << what;
        }
    }
    EXPECT_EQ(registrations[0], registrations[1]) << "3 rows and 11 rows";
}

TEST_F(ListInput, ADropDownListSelectsByHoverAndActivatesOnRelease) {
    Open();
    list->SetItemTexts(NumberedTexts(5));
    list->SetDropDownMode(true);
    // Moving the pointer is enough to select here; no button is pressed yet.
    Harness().Move(ListFixture::RowPoint(2));
    EXPECT_TRUE(list->IsItemSelected(2));
    EXPECT_EQ(list->GetCaret(), 2);
    const std::vector<NotificationRecorder::Entry> hover = recorder->Named(LListBox::kItemHoverNotification);
    ASSERT_FALSE(hover.empty());
    const auto* conditions = dynamic_cast<const TQ::LItemConditionsParam*>(hover.back().param.Get());
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions->itemIndex, 2);
    EXPECT_EQ(conditions->mouseOver, 1);
    // The look in the notice is already the selected one, so the item was selected before the
    // notice was made.
    EXPECT_EQ(conditions->lookIndex, static_cast<int32_t>(LListBoxItem::kSelectedHover));
    // The press goes to the list, which follows the pressed pointer.
    Harness().Press(ListFixture::RowPoint(1));
    // In an ordinary list the pressed row holds the capture; here the list itself does, so it can
    // change the selection as the pointer passes over other rows.
    EXPECT_EQ(Harness().Window().GetCaptureControl().Get(), static_cast<TQ::LControl*>(list.Get()));
    Harness().Move(ListFixture::RowPoint(3));
    EXPECT_TRUE(list->IsItemSelected(3));
    EXPECT_EQ(list->GetSelectedCount(), 1);
    // Below the last item: no row, no selection.
    Harness().Move(ListFixture::RowPoint(6));
    // Row 6 lies at y 140, still inside the list, but the five items end at 110.
    EXPECT_EQ(list->GetSelectedCount(), 0);
    // Returns to an item before the release, which needs one under the pointer to activate.
    Harness().Move(ListFixture::RowPoint(4));
    EXPECT_EQ(Count(LListBox::kItemActivatedNotification), 0u);
    Harness().Release(ListFixture::RowPoint(4));
    EXPECT_EQ(Count(LListBox::kItemActivatedNotification), 1u);
    EXPECT_FALSE(list->GetLayout()->visible) << "the list closed";
    EXPECT_TRUE(list->IsItemSelected(4));
    EXPECT_EQ(Count(LListBox::kSelectionChangeNotification), 0u)
        << "a drop-down list's owner answers the activation";
}

// The list is a child of a ComboOwner, so a release over the owner is told apart from one outside
// both. Neither chooses an item.
TEST_F(ListInput, ADropDownListReleasedOutsideItsComboOwnerClosesUnchosen) {
    // The owner is 200 x 30 at (10, 10); its list (not clipped to it) hangs
    // below it.
    LayoutRecordJson listLayout;
    listLayout.x.size = kListWidth;
    // Relative to the owner at y 10, this places the list from 40 to 140, directly under the owner
    // and exactly five rows high.
    listLayout.y.offset = 30;
    listLayout.y.size = 100;
    listLayout.clip = false;
    const std::string listRecord =
        R"({"name": "list", "class": "Framework.ListBox", "skin": "List", "layout": )" +
        LayoutJson(listLayout) + "}";
    ListFixture::Options options;
    options.record = SubControl("owner", "Test.ComboOwner", "OwnerWithList", 10, 10, kListWidth, 30);
    // ListDescriptor already has a skin "Owner" for this class, so the one that contains the list
    // gets its own name.
    options.extraSkins =
        Containers::PlainSkinJson("Test.ComboOwner", "OwnerWithList", "PanelLook", listRecord);
    // The list is now inside the owner, where the fixture finds it by its second lookup,
    // "owner/list".
    Open(options);
    list->SetItemTexts(NumberedTexts(5));
    list->SetDropDownMode(true);
    const struct {
        // The owner covers x 10 to 210 and y 10 to 40: (30, 25) is on it, while (260, 200) is
        // outside both owner and list.
        TQ::PointT<int32_t> release;
        bool open;
        const char* what;
    } rows[] = {
        {{30, 25}, true, "over the owner: still open"},
        {{260, 200}, false, "beside both: closed"},
    };
    for (const auto& row : rows) {
        // Makes each row start with an open list, whatever the row before did to it.
        list->SetVisible(true);
        // At y 45 the press is on the first item, whose row spans 40 to 60. The list then holds
        // the capture, so it also gets a release outside its bounds.
        Harness().Press({30, 45});
        ASSERT_EQ(Harness().Window().GetCaptureControl().Get(), static_cast<TQ::LControl*>(list.Get()))
            << row.what;
        Harness().Move(row.release);
        Harness().Release(row.release);
        EXPECT_EQ(list->GetLayout()->visible, row.open) << row.what;
        EXPECT_EQ(Count(LListBox::kItemActivatedNotification), 0u) << row.what;
    }
}

} // namespace
} // namespace TQTest::Lists
