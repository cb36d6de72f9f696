// Pop-up menus: where context menus and sub-menus open, the hover delay on
// the fake millisecond clock, the keys, clicks on entries with sub-menus,
// the choice delivered to the receiver, separators and disabled entries,
// key texts, help texts in the status bar, entry states asked of the owner,
// and the rows' heights and check looks.
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/IStatusBar.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/ControlBase/Input/MenuItemUpdater.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/tests/MenusTestSupport.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/FakeDesktop.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace TQTest::Menus {
namespace {

using TQ::LMenuDescriptor;
using TQ::LMenuItemDescriptor;
using TQ::LPopupMenu;
using TQ::PointT;
using TQ::RCPtr;
using TQ::WString;

// A menu from string-table lines (key, text).
RCPtr<LMenuDescriptor> MenuOfLines(const std::vector<std::pair<std::wstring, std::wstring>>& lines) {
    // The pairs keep the order of the given lines. The key carries the structure: the part after
    // the first dot is the command, as in "02.NID_C", which is later received as "NID_C".
    TQ::StringPairArray pairs;
    for (const auto& [key, text] : lines)
        pairs.Add(TQ::Pair<WString, WString>{WString(key), WString(text)});
    return LMenuDescriptor::CreateFromStringTable(pairs);
}

// Three entries, the second with a sub-menu of three.
RCPtr<LMenuDescriptor> MenuWithSubMenu() {
    // The trailing dot in "01.MORE." makes that entry a sub-menu, and the lines whose keys begin
    // with "MORE." become its entries. The top level therefore has three entries, not six. Tests
    // rely on these positions: 0 is Alpha, 1 is More and 2 is Gamma with the command NID_C.
    return MenuOfLines({{L"00.NID_A", L"Alpha"},
                        {L"01.MORE.", L"More"},
                        {L"02.NID_C", L"Gamma"},
                        {L"MORE.0.NID_M0", L"First"},
                        {L"MORE.1.NID_M1", L"Second"},
                        {L"MORE.2.NID_M2", L"Third"}});
}

// The window rectangle of a control.
TQ::RectT<double> WindowRect(const TQ::LControl& control) {
    // The position is taken in window coordinates and the size from the bounds, so that rectangles
    // of a menu, its sub-menu and a row can be compared with each other directly.
    const PointT<double> at = control.GetWindowPosition();
    return {at.x, at.y, control.GetBounds().width, control.GetBounds().height};
}

// What the application asked of the status bar, in order ("posted:" or "now:").
class MenuStatusBar : public TQ::IStatusBar {
public:
    // The prefix keeps the two ways of setting a text apart in one list, so a test sees both the
    // order and which of the two calls was used.
    HRESULT SetStatusTextNow(const WString& text) override {
        calls.push_back(L"now:" + text.ToStdWString());
        return S_OK;
    }
    HRESULT PostStatusText(const WString& text) override {
        calls.push_back(L"posted:" + text.ToStdWString());
        return S_OK;
    }
    // This fixed text is what a pointer on an entry without help is expected to bring back, so the
    // help text test depends on the word "Ready".
    WString GetStatusText() const override { return WString(L"Ready"); }
    std::vector<std::wstring> calls;
};

// An owner that answers the entry states of the menus it is asked about.
class StateOwner : public TQ::LControl {
public:
    // The owner has no parent control and is never placed in the window; the tests use it just for
    // the updater it hands to the bar.
    StateOwner() : LControl(RCPtr<LControl>(), WString(L"owner")) {}
    HRESULT GetCommandState(LMenuDescriptor*, int32_t, const WString& command,
                            LMenuDescriptor::ItemState& state) override {
        // The question is recorded before an answer is looked for, so the count in asked includes
        // commands that have no answer. With three answers and four plain entries it still reaches
        // four.
        asked.push_back(command.ToStdWString());
        for (const auto& [id, answer] : answers) {
            if (command == WString(id)) {
                // The first matching id wins, and the whole state is replaced, label included. An
                // answer must therefore repeat the label if it is to stay the same. Without a
                // match the state is left as it came in and S_FALSE is returned.
                state = answer;
                return S_OK;
            }
        }
        return S_FALSE;
    }
    // The states are written as enabled, checked, label: {false, true, L"Open Program "} means
    // disabled and checked. Fill this before the menu opens, because opening is when the questions
    // are asked.
    std::vector<std::pair<std::wstring, LMenuDescriptor::ItemState>> answers;
    std::vector<std::wstring> asked;
};

// The bar's "File" menu, opened by a click on "File".
class FileMenuTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the file
    // item and its pop-up without checking them. The pop-up is fetched while the menu is still
    // closed, which lets tests prepare its entries before OpenFile.
    void SetUp() override {
        ASSERT_TRUE(fixture.loaded);
        ASSERT_TRUE(fixture.file);
        popup = fixture.file->GetPopupMenu();
        ASSERT_TRUE(popup);
    }
    void OpenFile() {
        fixture.harness.Click(MenuFixture::Middle(*fixture.file));
        ASSERT_TRUE(fixture.file->IsDropDownOpen());
    }
    // The label is looked up in the pop-up's present descriptor. After an owner has answered with
    // another label, the new one has to be given here, as the test with the long Exit label does.
    int32_t Index(const wchar_t* label) const { return EntryIndex(*popup->GetMenuDescriptor(), label); }
    PointT<int32_t> Entry(const wchar_t* label) const {
        // The index is cast without a check, so the label must belong to an entry of the menu.
        return MenuFixture::EntryPoint(*popup, static_cast<uint32_t>(Index(label)));
    }

    MenuFixture fixture;
    RCPtr<LPopupMenu> popup;
};

// --- Placement -----------------------------------------------------------------------------

TEST(PopupMenuPlacement, AContextMenuNearTheRightEdgeEndsOnTheWindowsEdge) {
    MenuFixture::Options options;
    // The box spans the window's width of 400 and lies from y = 90 to 114, so the right click at
    // (390, 100) lands on it with just 10 units left to the window's edge.
    options.more = ", " + TextControls::TextBoxRecord("wide", 0, 90, 400, 24);
    MenuFixture fixture(options);
    fixture.harness.Click({390, 100}, ControlHarness::kRight);
    const RCPtr<LPopupMenu> menu = fixture.harness.FindAs<LPopupMenu>(L"wide/contextMenu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->IsShowing(true));
    EXPECT_TRUE(menu->HasFocus());
    ASSERT_EQ(menu->GetMenuDescriptor()->GetItemCount(), 4u) << "cut, copy, paste, delete";
    // Opened at x = 390 the menu would run past the edge, so it has to move left until it ends at
    // 400. Its height fits, and so its top stays at the pointer's y.
    const TQ::RectT<double> rect = WindowRect(*menu);
    EXPECT_EQ(rect.x + rect.width, 400.0) << "its right edge on the window's";
    EXPECT_EQ(rect.y, 100.0) << "its top at the pointer";
    EXPECT_EQ(rect.height, 4.0 * kMenuRowHeight);
}

TEST(PopupMenuPlacement, AContextMenuTallerThanTheWindowStartsAtTheTop) {
    MenuFixture::Options options;
    // The low window without a bar leaves 90 units for twelve rows, so no starting point could
    // show them all.
    options.height = 90;
    options.bar = false;
    options.more = ", " + TextControls::TextBoxRecord("wide", 0, 40, 400, 24);
    MenuFixture fixture(options);
    std::vector<std::pair<std::wstring, std::wstring>> lines;
    // Single digits get a leading zero, giving "09.NID_X9" before "10.NID_X10". Compared as text,
    // the keys then stay in the order of their numbers.
    for (int i = 0; i < 12; ++i)
        lines.push_back({(i < 10 ? L"0" : L"") + std::to_wstring(i) + L".NID_X" + std::to_wstring(i),
                         L"Entry " + std::to_wstring(i)});
    // ShowContextMenu is called without a position or a click, so the pointer has to be moved
    // first: its x of 50 is where the menu is expected. The y of 50 is given up for 0 because the
    // menu is too tall.
    fixture.harness.Move({50, 50});
    const RCPtr<TQ::LTextBox> box = fixture.harness.FindAs<TQ::LTextBox>(L"wide");
    ASSERT_EQ(box->ShowContextMenu(MenuOfLines(lines)), S_OK);
    const RCPtr<LPopupMenu> menu = fixture.harness.FindAs<LPopupMenu>(L"wide/contextMenu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->GetItemCount(), 12u);
    const TQ::RectT<double> rect = WindowRect(*menu);
    EXPECT_EQ(rect.y, 0.0);
    EXPECT_EQ(rect.x, 50.0);
    EXPECT_LE(rect.height, 90.0) << "no taller than the window";
}

TEST(PopupMenuPlacement, ASubMenuOpensToTheLeftWhereTheRightHasNoRoomAndBackWhereNeitherHas) {
    // In both cases the menu ends on the window's right edge, so the sub-menu never fits on its
    // right. At width 400 it goes to the left. At width 150 the space on the left is too narrow as
    // well, and the sub-menu falls back to the right, starting at x = 150.
    const struct {
        const char* what;
        int32_t width;
        bool left;
    } cases[] = {{"room on the left", 400, true}, {"room on neither side", 150, false}};
    for (const auto& c : cases) {
        MenuFixture::Options options;
        options.width = c.width;
        options.bar = false;
        options.more = ", " + TextControls::TextBoxRecord("wide", 0, 40, c.width, 24);
        MenuFixture fixture(options);
        // The pointer rests 20 units from the right edge, at 380 or 130, which forces the menu
        // itself to shift left until it touches that edge.
        fixture.harness.Move({c.width - 20, 50});
        const RCPtr<TQ::LTextBox> box = fixture.harness.FindAs<TQ::LTextBox>(L"wide");
        ASSERT_EQ(box->ShowContextMenu(MenuWithSubMenu()), S_OK) << c.what;
        const RCPtr<LPopupMenu> menu = fixture.harness.FindAs<LPopupMenu>(L"wide/contextMenu");
        ASSERT_TRUE(menu) << c.what;
        // The sub-menu is opened by index, without pointer or keys, so that neither the hover
        // delay nor the caret plays a part in the placement.
        ASSERT_EQ(menu->OpenSubMenu(1), S_OK) << c.what;
        const RCPtr<LPopupMenu> sub = menu->GetOpenSubMenu();
        ASSERT_TRUE(sub) << c.what;
        EXPECT_TRUE(sub->IsShowing(true)) << c.what;
        const TQ::RectT<double> outer = WindowRect(*menu);
        const TQ::RectT<double> inner = WindowRect(*sub);
        EXPECT_EQ(outer.x + outer.width, static_cast<double>(c.width)) << c.what;
        // This checks the setup rather than the placement: the left has no room when the menu's x
        // is smaller than the sub-menu's width. If texts or measures change so that a case no
        // longer fits its description, it fails here and not just in the positions below.
        EXPECT_EQ(outer.x < inner.width, !c.left) << c.what << ": whether the left has room";
        if (c.left)
            EXPECT_EQ(inner.x + inner.width, outer.x) << c.what << ": its right edge on the menu's left";
        else
            EXPECT_EQ(inner.x, outer.x + outer.width) << c.what << ": beside the menu after all";
        // Entries and row controls are numbered separately, so the entry's index is first turned
        // into a control index before its row is fetched.
        const TQ::RectT<double> row =
            WindowRect(*menu->GetItemControl(static_cast<uint32_t>(menu->GetControlIndexOfItem(1))));
        EXPECT_EQ(inner.y, row.y) << c.what << ": level with its entry";
        // An entry with a sub-menu is itself the descriptor of that sub-menu, which is why the two
        // pointers can be compared for identity.
        EXPECT_EQ(sub->GetMenuDescriptor().Get(), menu->GetEntry(1).Get()) << "the entry itself";
    }
}

// --- Hover and keys ------------------------------------------------------------------------

TEST_F(FileMenuTest, RestingOnAnEntryLongerThanTheDelayOpensItsSubMenuAndElsewhereClosesIt) {
    OpenFile();
    // Moving onto the entry takes the caret there and starts the hover timer; the sub-menu has to
    // wait for the clock.
    fixture.harness.Move(Entry(L"Send Program "));
    EXPECT_EQ(popup->GetCaret(), Index(L"Send Program "));
    EXPECT_TRUE(popup->IsHoverTimerRunning());
    // The delay must be exceeded, not just reached: at 250 ms nothing has opened, and one more
    // millisecond opens the sub-menu.
    fixture.harness.Advance(250);
    EXPECT_FALSE(popup->GetOpenSubMenu()) << "250 ms is not more than the delay";
    fixture.harness.Advance(1);
    const RCPtr<LPopupMenu> sub = popup->GetOpenSubMenu();
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->IsShowing(true));
    ASSERT_EQ(sub->GetItemCount(), 9u);
    EXPECT_EQ(sub->GetEntry(0)->label, WString(L"Ram"));
    EXPECT_FALSE(popup->IsHoverTimerRunning());
    // Leaving for another entry does not close the sub-menu at once. The same delay runs again, so
    // it survives 250 ms and closes at 251. This gives the pointer time to cross other entries.
    fixture.harness.Move(Entry(L"Open Program "));
    fixture.harness.Advance(250);
    EXPECT_EQ(popup->GetOpenSubMenu().Get(), sub.Get()) << "still open";
    fixture.harness.Advance(1);
    EXPECT_FALSE(popup->GetOpenSubMenu());
    EXPECT_FALSE(sub->IsShowing(true));
    // Closing hides the sub-menu immediately but leaves it in the control tree until the idle
    // step. The reference held in sub keeps the object alive, so it can still be asked for its
    // parent afterwards.
    fixture.harness.RunIdle();
    EXPECT_FALSE(sub->GetParent()) << "removed at the idle step";
    EXPECT_TRUE(fixture.file->IsDropDownOpen());
}

TEST_F(FileMenuTest, RightOpensASubMenuOnItsFirstEntryAndLeftClosesIt) {
    OpenFile();
    // The menu opens without a caret on an entry: the first Down goes to entry 0, the second to
    // entry 1, which is "Get Program ".
    fixture.harness.Key(L"VKEY_DOWN");
    fixture.harness.Key(L"VKEY_DOWN");
    ASSERT_EQ(popup->GetCaret(), Index(L"Get Program "));
    fixture.harness.Key(L"VKEY_RIGHT");
    const RCPtr<LPopupMenu> sub = popup->GetOpenSubMenu();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->GetSelectedIndices(), std::vector<uint32_t>{0u});
    EXPECT_EQ(sub->GetEntry(0)->label, WString(L"Program 1"));
    EXPECT_TRUE(sub->HasFocus());
    fixture.harness.Key(L"VKEY_DOWN");
    // Right has already selected entry 0 of the sub-menu, so one Down leads to 1. The keys now go
    // to the sub-menu, as it has the focus.
    EXPECT_EQ(sub->GetCaret(), 1);
    EXPECT_EQ(popup->GetCaret(), Index(L"Get Program ")) << "the parent keeps its entry";
    fixture.harness.Key(L"VKEY_LEFT");
    EXPECT_FALSE(popup->GetOpenSubMenu());
    EXPECT_TRUE(popup->HasFocus());
    EXPECT_TRUE(fixture.file->IsDropDownOpen()) << "only one level closed";
}

TEST(PopupMenuKeys, EscapeInAContextMenusSubMenuClosesTheWholeChain) {
    MenuFixture::Options options;
    options.bar = false;
    MenuFixture fixture(options);
    const RCPtr<TQ::LTextBox> box = fixture.harness.FindAs<TQ::LTextBox>(L"box");
    // The box gets the focus before the menu opens, because the last check is that closing the
    // chain gives it back.
    box->SetFocus(true);
    fixture.harness.Move({20, 100});
    ASSERT_EQ(box->ShowContextMenu(MenuWithSubMenu()), S_OK);
    const RCPtr<LPopupMenu> menu = fixture.harness.FindAs<LPopupMenu>(L"box/contextMenu");
    ASSERT_TRUE(menu);
    // Two Downs reach entry 1, "More", and Right moves the focus into its sub-menu, so Escape is
    // pressed at the second level.
    fixture.harness.Key(L"VKEY_DOWN");
    fixture.harness.Key(L"VKEY_DOWN");
    fixture.harness.Key(L"VKEY_RIGHT");
    const RCPtr<LPopupMenu> sub = menu->GetOpenSubMenu();
    ASSERT_TRUE(sub);
    ASSERT_TRUE(sub->HasFocus());
    // Unlike Left, which goes back one level, Escape ends the parent menu too. Both are marked as
    // dismissed at once, while the control can no longer be found by name only after the idle
    // step.
    fixture.harness.Key(L"VKEY_ESCAPE");
    EXPECT_TRUE(sub->IsDismissed());
    EXPECT_TRUE(menu->IsDismissed());
    EXPECT_FALSE(menu->IsShowing(false));
    fixture.harness.RunIdle();
    EXPECT_FALSE(fixture.harness.Find(L"box/contextMenu"));
    EXPECT_TRUE(box->HasFocus()) << "the focus is back in the box";
}

TEST_F(FileMenuTest, ClickingAnEntryWithASubMenuOpensItAndAgainDoesNothing) {
    OpenFile();
    fixture.harness.Click(Entry(L"Send Program "));
    const RCPtr<LPopupMenu> sub = popup->GetOpenSubMenu();
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->IsShowing(true));
    EXPECT_TRUE(fixture.file->IsDropDownOpen()) << "the menu stays open";
    // The second click must neither toggle the sub-menu shut nor build a new one, so the pointer
    // is compared with the first one and not just tested for being set.
    fixture.harness.Click(Entry(L"Send Program "));
    EXPECT_EQ(popup->GetOpenSubMenu().Get(), sub.Get());
    EXPECT_TRUE(sub->IsShowing(true));
    EXPECT_TRUE(fixture.file->IsDropDownOpen());
}

// --- Activation ----------------------------------------------------------------------------

TEST_F(FileMenuTest, ChoosingAnEntryOfASubMenuSendsItsCommandToTheWindowWithTheSubMenusIndex) {
    const RCPtr<NotificationRecorder> chosen = NotificationRecorder::Create();
    // The recorder listens to the root pop-up although the click goes to the sub-menu, which shows
    // that a choice made deeper down is reported once at the root.
    chosen->RegisterNotification(popup.Get(), TQ::LListBox::kItemActivatedNotification);
    const RCPtr<NotificationRecorder> window =
        fixture.ListenAtWindow({L"NID_MENU_FILE_GET_PRESET3_TO_DEVICE"});
    OpenFile();
    fixture.harness.Click(Entry(L"Get Program "));
    const RCPtr<LPopupMenu> sub = popup->GetOpenSubMenu();
    ASSERT_TRUE(sub);
    // The descriptor is fetched before the click, as the choice closes the menu and the parameter
    // received later has to be compared with it.
    const RCPtr<LMenuDescriptor> subMenu = sub->GetMenuDescriptor();
    fixture.harness.Click(MenuFixture::EntryPoint(*sub, 2));
    EXPECT_EQ(chosen->Count(), 1u) << "from the root pop-up";
    EXPECT_FALSE(fixture.file->IsDropDownOpen()) << "the choice closes the menu";
    fixture.harness.RunIdle();
    const auto received = window->Named(L"NID_MENU_FILE_GET_PRESET3_TO_DEVICE");
    ASSERT_EQ(received.size(), 1u);
    // The recorder keeps parameters by their base type, so the cast also checks that the command
    // came with a menu parameter. Its menu and menuIndex name the entry together: index 2 counts
    // within the sub-menu and gives "Program 3".
    const auto* param = dynamic_cast<const TQ::LMenuActivationParam*>(received[0].param.Get());
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->menu.Get(), subMenu.Get()) << "the sub-menu's menu";
    EXPECT_EQ(param->menuIndex, 2);
    EXPECT_EQ(param->GetItem()->label, WString(L"Program 3"));
}

TEST_F(FileMenuTest, KeysAndChoicesPassOverSeparatorsAndDisabledEntries) {
    const RCPtr<StateOwner> owner(new StateOwner());
    owner->answers.push_back({L"NID_MENU_FILE_SAVE_PRESET_TO_FILE", {false, false, L"Save Program "}});
    // The updater has to be in place before OpenFile, since the disabled state expected right
    // after it comes from the owner's answer.
    fixture.bar->SetMenuItemUpdater(owner->GetMenuItemUpdater());
    const RCPtr<NotificationRecorder> window =
        fixture.ListenAtWindow({L"NID_MENU_FILE_SAVE_PRESET_TO_FILE", L"NID_MENU_FILE_EXIT_REQ"});
    OpenFile();
    EXPECT_FALSE(popup->GetEntry(static_cast<uint32_t>(Index(L"Save Program ")))->enabled);
    std::vector<int32_t> carets;
    // The menu has nine entries, 0 to 8. Down visits 0, 1, 3, 6 and 8; the skipped 2, 4, 5 and 7
    // are the three separators and the disabled entry. The sixth press stays on 8: the caret does
    // not wrap round to the top.
    for (int i = 0; i < 6; ++i) {
        fixture.harness.Key(L"VKEY_DOWN");
        carets.push_back(popup->GetCaret());
    }
    EXPECT_EQ(carets, (std::vector<int32_t>{0, 1, 3, 6, 8, 8}));
    // A click on a separator or the disabled entry chooses nothing.
    fixture.harness.Click(MenuFixture::EntryPoint(*popup, 2));
    fixture.harness.Click(Entry(L"Save Program "));
    EXPECT_TRUE(fixture.file->IsDropDownOpen());
    // The idle step runs before counting, so that a command waiting for delivery would show up
    // here too.
    fixture.harness.RunIdle();
    EXPECT_EQ(window->Count(), 0u);
    // The clicks that chose nothing have also left the caret on entry 8, so Enter still activates
    // Exit.
    fixture.harness.Key(L"VKEY_RETURN");
    fixture.harness.RunIdle();
    EXPECT_EQ(window->Named(L"NID_MENU_FILE_EXIT_REQ").size(), 1u) << "Enter on the caret's entry";
}

TEST(PopupMenuActivation, AContextMenusChoiceReachesItsTargetAtOnceBeforeTheMenuGoes) {
    MenuFixture::Options options;
    options.bar = false;
    MenuFixture fixture(options);
    const RCPtr<TQ::LTextBox> box = fixture.harness.FindAs<TQ::LTextBox>(L"box");
    const RCPtr<NotificationRecorder> target = NotificationRecorder::Create();
    // The target is set on the box before its menu is shown; the menu takes its receiver from
    // there, as the check after opening shows.
    box->SetNotificationTarget(RCPtr<TQ::LNotificationReceiver>(target.Get()));
    box->SetFocus(true);
    fixture.harness.Move({20, 100});
    ASSERT_EQ(box->ShowContextMenu(MenuWithSubMenu()), S_OK);
    const RCPtr<LPopupMenu> menu = fixture.harness.FindAs<LPopupMenu>(L"box/contextMenu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetTargetReceiver().Get(), static_cast<TQ::LNotificationReceiver*>(target.Get()));
    EXPECT_EQ(menu->SwapItems(0, 2), E_NOTIMPL) << "the entries stay in menu order";
    EXPECT_FALSE(menu->TakesIconsFromLook());
    // Entry 2 is Gamma with the command NID_C. No idle step may be put between this click and the
    // checks below, as they prove that delivery comes first and removal later.
    fixture.harness.Click(MenuFixture::EntryPoint(*menu, 2));
    const auto received = target->Named(L"NID_C");
    ASSERT_EQ(received.size(), 1u) << "synchronously, no idle step ran";
    EXPECT_EQ(received[0].sender, nullptr);
    EXPECT_TRUE(menu->IsDismissed());
    EXPECT_TRUE(menu->GetParent()) << "it leaves at the next idle step";
    fixture.harness.RunIdle();
    EXPECT_FALSE(fixture.harness.Find(L"box/contextMenu"));
}

TEST(PopupMenuActivation, TheTextBoxsContextMenuAsksItsStatesAndCopiesThroughTheClipboard) {
    // Declared before the fixture, the desktop is already there when start-up runs in beforeOpen,
    // and it is destroyed after the fixture.
    FakeDesktop desktop;
    MenuFixture::Options options;
    options.bar = false;
    // The edit requests' hot keys and the clipboard service, as start-up makes them.
    options.beforeOpen = [](ControlHarness& harness) {
        ASSERT_EQ(harness.App().RunApplicationStartup(), S_OK);
    };
    MenuFixture fixture(options);
    const RCPtr<TQ::LTextBox> box = fixture.harness.FindAs<TQ::LTextBox>(L"box");
    box->SetText(L"copy me");
    ASSERT_EQ(box->SetFocus(true), S_OK);
    // The caret goes to 0 and the selection is extended to 4, which selects "copy" out of "copy
    // me". Cut, Copy and Delete need this selection to be enabled.
    box->SetCaretPosition(0, true);
    box->ExtendSelectionTo(4);
    // The right click must leave the selection as it is; otherwise the clipboard would not receive
    // "copy" at the end.
    fixture.harness.Click({40, 210}, ControlHarness::kRight);
    const RCPtr<LPopupMenu> menu = fixture.harness.FindAs<LPopupMenu>(L"box/contextMenu");
    ASSERT_TRUE(menu);
    const wchar_t* labels[] = {L"Cut", L"Copy", L"Paste", L"Delete"};
    const bool enabled[] = {true, true, false, true};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(menu->GetEntry(i)->label, WString(labels[i]));
        EXPECT_EQ(menu->GetEntry(i)->enabled, enabled[i]) << "nothing on the clipboard to paste: " << i;
        EXPECT_EQ(menu->IsItemSelectable(i), enabled[i]) << i;
    }
    EXPECT_FALSE(menu->GetItemControl(2)->IsEnabled(false)) << "the paste row takes no input";
    EXPECT_EQ(menu->GetEntry(1)->hotKeyText, WString(L"Ctrl+C")) << "from the application's bindings";
    fixture.harness.Click(MenuFixture::EntryPoint(*menu, 1));
    fixture.harness.RunIdle();
    // The clipboard holds just the four selected characters, not the whole text of the box.
    EXPECT_EQ(desktop.clipboard.text, "copy");
    EXPECT_FALSE(fixture.harness.Find(L"box/contextMenu")) << "the menu closed with the choice";
    EXPECT_TRUE(box->HasFocus());
}

TEST(PopupMenuActivation, ATargetReceiverOnceSetStays) {
    MenuFixture fixture;
    const RCPtr<LPopupMenu> popup = fixture.file->GetPopupMenu();
    const RCPtr<TQ::LNotificationReceiver> window = popup->GetTargetReceiver();
    ASSERT_TRUE(window) << "the bar gave the window's";
    const RCPtr<NotificationRecorder> other = NotificationRecorder::Create();
    // A receiver is already set in both calls, yet the results differ: null is refused as an
    // invalid argument before the question of an existing receiver arises. Neither call replaces
    // the window's receiver.
    EXPECT_EQ(popup->SetTargetReceiver(RCPtr<TQ::LNotificationReceiver>(other.Get())), E_FAIL);
    EXPECT_EQ(popup->SetTargetReceiver(RCPtr<TQ::LNotificationReceiver>()), E_INVALIDARG);
    EXPECT_EQ(popup->GetTargetReceiver().Get(), window.Get());
}

TEST(PopupMenuTexts, APopupWithAStringTableShowsItsMenu) {
    MenuFixture::Options options;
    options.bar = false;
    // In the table the bar in "One|First help" divides the label from the help text, "-" makes a
    // separator, and "SUB.0.NID_TWO" belongs to the entry "02.SUB.". That gives three entries at
    // the top level, with the separator counted and the sub-menu's entry not.
    options.more = ", " + SubControl("own", "Framework.PopupMenu", "Menu", 10, 40, 120, 60,
                                     StringTable({{"00.NID_ONE", "One|First help"},
                                                  {"01.-", "-"},
                                                  {"02.SUB.", "Sub"},
                                                  {"SUB.0.NID_TWO", "Two"}}));
    MenuFixture fixture(options);
    const RCPtr<LPopupMenu> own = fixture.harness.FindAs<LPopupMenu>(L"own");
    ASSERT_TRUE(own);
    const RCPtr<LMenuDescriptor> menu = own->GetMenuDescriptor();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->GetItemCount(), 3u);
    EXPECT_EQ(menu->GetItemAt(0)->helpText, WString(L"First help"));
    EXPECT_TRUE(menu->GetItemAt(1)->separator);
    EXPECT_EQ(menu->GetItemAt(2)->GetItemCount(), 1u);
    EXPECT_FALSE(own->IsShowing(false)) << "hidden until shown";
    EXPECT_EQ(own->GetItemCount(), 3u);
    EXPECT_EQ(own->GetSeparatorCount(), 1);
}

// --- Texts and states ----------------------------------------------------------------------

TEST(PopupMenuTexts, KeyTextsComeFromTheBindingsUnlessSetInCode) {
    MenuFixture::Options options;
    options.beforeOpen = [](ControlHarness& harness) {
        // The bindings are added before the window opens, as the pop-up's key texts are read below
        // without the menu ever being opened.
        TQ::HotKeyMap& keys = harness.App().GetHotKeyManager().GetBindings();
        keys.AddBinding(TQ::KeyCode::FromString(WString(L"Ctrl+VKEY_O")),
                        L"NID_MENU_FILE_LOAD_PRESET_FROM_FILE");
        // NID_C is bound on purpose: it is the command of entry 2 in MenuWithSubMenu, so the F5
        // set there later has a binding to win against.
        keys.AddBinding(TQ::KeyCode::FromString(WString(L"Ctrl+VKEY_S")), L"NID_C");
    };
    MenuFixture fixture(options);
    const RCPtr<LPopupMenu> popup = fixture.file->GetPopupMenu();
    const int32_t open = EntryIndex(*popup->GetMenuDescriptor(), L"Open Program ");
    EXPECT_EQ(popup->GetEntry(static_cast<uint32_t>(open))->hotKeyText, WString(L"Ctrl+O"));
    const RCPtr<TQ::LListBoxItem> row = popup->GetItemControl(
        static_cast<uint32_t>(popup->GetControlIndexOfItem(static_cast<uint32_t>(open))));
    EXPECT_EQ(row->FindChildByName(WString(LPopupMenu::kHotKeyLabelName))->GetText(), WString(L"Ctrl+O"));
    // Its width counts the key text.
    EXPECT_EQ(popup->MeasureEntryWidth(static_cast<uint32_t>(open)),
              10 * (13 + 6) + popup->GetEntryTextMargin());
    // The row keeps its text further in than the check box and the gap
    // (kCheckX + kCheckSize + kEntryTextGap): the text's own insets count.
    EXPECT_EQ(popup->GetEntryTextMargin(), kMenuTextInsetX + kMenuTextInsetRight);
    EXPECT_GT(kMenuTextInsetX + kMenuTextInsetRight, kCheckX + kCheckSize + LPopupMenu::kEntryTextGap);
    // Keys set in code stay.
    const RCPtr<LMenuDescriptor> menu = MenuWithSubMenu();
    // The text is set before the menu is handed over, because SetMenuDescriptor is the step after
    // which the pop-up must still show F5 and not Ctrl+S.
    menu->GetItemAt(2)->hotKeyText = L"F5";
    popup->SetMenuDescriptor(menu);
    EXPECT_EQ(popup->GetEntry(2)->hotKeyText, WString(L"F5"));
    EXPECT_EQ(menu->GetItemAt(0)->hotKeyText, WString()) << "the owner's menu is not changed";
}

TEST_F(FileMenuTest, HelpTextsGoToTheStatusBarWhileThePointerIsOnTheirEntry) {
    const RCPtr<MenuStatusBar> status(new MenuStatusBar());
    fixture.harness.App().SetStatusBar(RCPtr<TQ::IStatusBar>(status.Get()));
    OpenFile();
    fixture.harness.Move(Entry(L"Open Program "));
    ASSERT_FALSE(status->calls.empty());
    // The text arrives through PostStatusText, not SetStatusTextNow. The space after the colon
    // belongs to the help text, as the prefix has none.
    EXPECT_EQ(status->calls.back(), L"posted: Open program from disk.") << "with its leading space";
    fixture.harness.Move(Entry(L"Edit Keybed Curve"));
    EXPECT_EQ(status->calls.back(), L"posted:Ready") << "no help: the bar's own text again";
    fixture.harness.App().SetStatusBar(nullptr);
    // Without a bar nothing breaks.
    fixture.harness.Move(Entry(L"Exit"));
    // The application keeps the status text itself, so it can still be asked for when no bar is
    // set.
    EXPECT_EQ(fixture.harness.App().GetStatusText(), WString(L"Exit Corda One Program Editor"));
}

TEST_F(FileMenuTest, AnOwnersLabelLaysTheEntriesOutAgainAndFixedEntriesKeepTheirStates) {
    const RCPtr<StateOwner> owner(new StateOwner());
    owner->answers.push_back(
        {L"NID_MENU_FILE_EXIT_REQ", {true, false, L"Exit and leave every unsaved change behind"}});
    owner->answers.push_back({L"NID_MENU_FILE_SAVE_PRESET_TO_FILE", {true, true, L"Save Program "}});
    owner->answers.push_back({L"NID_MENU_FILE_LOAD_PRESET_FROM_FILE", {false, true, L"Open Program "}});
    fixture.bar->SetMenuItemUpdater(owner->GetMenuItemUpdater());
    // The width is taken before OpenFile, when the owner has not yet been asked and the short
    // "Exit" label still counts.
    const double before = popup->GetBounds().width;
    // The open entry is fixed: the owner's answer leaves its flags.
    popup->GetEntry(static_cast<uint32_t>(Index(L"Open Program ")))->fixed = true;
    OpenFile();
    // Of nine entries three are separators and two open sub-menus, which leaves Open, Save, Edit
    // Keybed Curve and Exit. The fixed Open entry is asked as well; its answer is just not applied
    // to its flags.
    EXPECT_EQ(owner->asked.size(), 4u) << "every plain entry, no separator, no sub-menu";
    const uint32_t exit = static_cast<uint32_t>(Index(L"Exit and leave every unsaved change behind"));
    EXPECT_EQ(popup->GetItemControl(static_cast<uint32_t>(popup->GetControlIndexOfItem(exit)))->GetText(),
              popup->GetEntry(exit)->label);
    EXPECT_GT(popup->GetBounds().width, before) << "laid out again for the longer label";
    // The widest entry sets the width of the whole pop-up, and with its new label that is Exit.
    // Adding 0.0 turns the measured width into a double for the comparison.
    EXPECT_EQ(popup->GetBounds().width, popup->MeasureEntryWidth(exit) + 0.0);
    const RCPtr<LMenuItemDescriptor> open = popup->GetEntry(static_cast<uint32_t>(Index(L"Open Program ")));
    // The owner answered disabled and checked for this entry, the opposite of both expected
    // values, so either flag would show it if the answer had been applied.
    EXPECT_TRUE(open->enabled);
    EXPECT_FALSE(open->checked);
    const uint32_t save = static_cast<uint32_t>(Index(L"Save Program "));
    EXPECT_TRUE(popup->GetEntry(save)->checked);
    EXPECT_TRUE(popup->IsItemChecked(save));
    // The owner's own menu is not touched.
    EXPECT_EQ(fixture.bar->GetMenuDescriptor(0).Get(), popup->GetMenuDescriptor().Get());
}

TEST_F(FileMenuTest, SeparatorsHaveTheirOwnHeightAndCheckedEntriesTheCheckLook) {
    EXPECT_EQ(popup->GetSeparatorHeight(), kSeparatorHeight);
    EXPECT_EQ(popup->GetSeparatorCount(), 3);
    // Six entries have the full row height and three separators their own, and the sum holds
    // before the menu has been opened. Once open, the bounds have the same height, so no scrolling
    // is needed.
    EXPECT_EQ(popup->GetContentHeight(), 6 * kMenuRowHeight + 3 * kSeparatorHeight);
    OpenFile();
    EXPECT_EQ(popup->GetBounds().height, 6.0 * kMenuRowHeight + 3 * kSeparatorHeight);
    EXPECT_EQ(popup->GetItemRect(2).height, kSeparatorHeight + 0.0);
    // Above entry 3 lie entries 0 and 1 with full rows and the separator 2, so positions have to
    // be summed up and cannot be taken as index times row height.
    EXPECT_EQ(popup->GetItemRect(3).y, 2.0 * kMenuRowHeight + kSeparatorHeight);
    const uint32_t save = static_cast<uint32_t>(Index(L"Save Program "));
    LMenuDescriptor::ItemState checked{true, true, L"Save Program "};
    EXPECT_EQ(popup->ApplyEntryState(save, checked), S_OK);
    // Applying the same state again returns S_FALSE, which tells "nothing changed" from S_OK.
    // Index 99 lies beyond the nine entries and is refused.
    EXPECT_EQ(popup->ApplyEntryState(save, checked), S_FALSE);
    EXPECT_EQ(popup->ApplyEntryState(99, checked), E_INVALIDARG);
    const RCPtr<TQ::LCheckedListBoxItem> row = popup->GetCheckedItemControl(save);
    EXPECT_EQ(row->GetCheckBox()->GetActiveLookIndex(), LPopupMenu::kCheckLookOn);
    // The hover changes two looks: the check box goes to its checked hover look, and the row shows
    // as selected, since the caret follows the pointer.
    fixture.harness.Move(Entry(L"Save Program "));
    EXPECT_EQ(row->GetCheckBox()->GetActiveLookIndex(), LPopupMenu::kCheckLookOnHover);
    EXPECT_EQ(row->GetActiveLookIndex(), TQ::LListBoxItem::kSelectedHover);
    // The row just before the checked one shows that the check look belongs to the single entry
    // and has not spread to its neighbour.
    const RCPtr<TQ::LCheckedListBoxItem> other = popup->GetCheckedItemControl(save - 1);
    EXPECT_EQ(other->GetCheckBox()->GetActiveLookIndex(), LPopupMenu::kCheckLookOff);
    EXPECT_EQ(popup->GetCheckedItemControl(1)->GetActiveLookIndex(), TQ::LListBoxItem::kUnselectedAlt)
        << "an entry with a sub-menu";
    EXPECT_EQ(popup->GetCheckedItemControl(2)->GetActiveLookIndex(), TQ::LListBoxItem::kSelectedDisabled)
        << "a separator";
}

} // namespace
} // namespace TQTest::Menus
