// Bar entries and the menu bar: the pop-up pushed left at the top-level
// control's right edge and back again, the switch between open menus under
// the pointer, choosing and the looks, press, drag and release, the second
// click, disabled entries and entries without a pop-up; the bar's entries
// from the string table, inserted, refused and kept through a new skin, the
// entry states asked of its owner, and the focus and edit target from before
// the menu.
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/ControlBase/Input/MenuItemUpdater.h"
#include "TQFramework/Controls/Lists/tests/MenusTestSupport.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/System/Desktop/Clipboard.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/FakeDesktop.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Menus {
namespace {

using TQ::LComboMenu;
using TQ::LMainMenu;
using TQ::LMenuDescriptor;
using TQ::LPopupMenu;
using TQ::PointT;
using TQ::RCPtr;
using TQ::WString;

// A menu of one entry.
RCPtr<LMenuDescriptor> OneEntryMenu(const wchar_t* label, const wchar_t* id) {
    RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    menu->AddItem(0, WString(label), WString(id), true, false);
    return menu;
}

// The bar's entries, left to right: name, text and the first entry's label.
struct ShownEntry {
    std::wstring name;
    std::wstring text;
    // Left empty when the entry has no menu or its menu has no items, so a missing menu and an
    // empty one compare equal here.
    std::wstring first;
    // Taken from the entry's bounds, so an entry that kept its texts but was not moved along still
    // fails the comparison.
    double x;
    // The member-wise comparison includes x as an exact double, which holds as long as entries sit
    // at whole multiples of kBarEntryWidth.
    bool operator==(const ShownEntry&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and prints readable entries when a comparison
// fails, so it has to stay in the namespace of ShownEntry.
void PrintTo(const ShownEntry& e, std::ostream* out) {
    *out << WString(e.name).ToStdString() << "/" << WString(e.text).ToStdString() << "/"
         << WString(e.first).ToStdString() << "@" << e.x;
}
// Walks the bar by absolute index, fixed entries included, and copies the strings out. A result
// taken before a change therefore stays valid for comparison after the bar has moved or rebuilt
// its entries.
std::vector<ShownEntry> ShownBarEntries(const LMainMenu& bar) {
    std::vector<ShownEntry> shown;
    for (uint32_t i = 0; i < bar.GetMenuCount(); ++i) {
        const RCPtr<LComboMenu> entry = bar.GetMenuAt(i);
        // Can be null, as for a fixed entry whose menu was never set, so it is tested before the
        // first label is read.
        const RCPtr<LMenuDescriptor> menu = entry->GetMenuDescriptor();
        shown.push_back({entry->GetName().ToStdWString(), entry->GetText().ToStdWString(),
                         menu && menu->GetItemCount() > 0 ? menu->GetItemAt(0)->label.ToStdWString() : L"",
                         entry->GetBounds().x});
    }
    return shown;
}

// --- Bar entries ---------------------------------------------------------------------------

TEST(ComboMenu, APopupPastTheRightEdgeIsPushedLeftAndComesBackWhenThereIsRoom) {
    MenuFixture::Options options;
    options.width = 560;
    options.bar = false;
    options.extraSkins = BarEntrySkinJson("WideEntry", 100, true);
    // The entry covers x 500 to 560 and so ends exactly at the right edge of the 560 wide control;
    // a pop-up wider than 60 that starts at the entry's left must stick out.
    options.more = ", " + SubControl("far", "Framework.ComboMenu", "WideEntry", 500, 0, 60, 20);
    MenuFixture fixture(options);
    const RCPtr<LComboMenu> far = fixture.harness.FindAs<LComboMenu>(L"far");
    ASSERT_TRUE(far);
    const RCPtr<LPopupMenu> popup = far->GetPopupMenu();
    popup->SetMenuDescriptor(OneEntryMenu(L"A", L"NID_A"));
    // Every position below is computed from this width, so another value would make the later
    // failures misleading.
    ASSERT_EQ(popup->GetBounds().width, 100.0);
    EXPECT_EQ(far->GetPopupOffset(), 0.0);
    ASSERT_EQ(far->ShowDropDown(true), S_OK);
    // Unmoved, the pop-up would reach from 500 to 600, which is 40 past the edge at 560; pushed
    // left by 40 it starts at 460.
    EXPECT_EQ(popup->GetWindowPosition().x, 460.0);
    // The bounds are relative to the entry: 460 in the window less the entry's 500 gives -40.
    EXPECT_EQ(popup->GetBounds().x, -40.0);
    EXPECT_EQ(popup->GetWindowPosition().y, 20.0) << "below the entry, never moved up";
    far->ShowDropDown(false);
    // The window grows: the next opening starts from the skin's offset again.
    const RCPtr<TQ::LControl> root = fixture.harness.Root();
    TQ::LControl::PositionSpec position;
    TQ::LControl::SizeSpec size;
    root->GetPlacement(0, position, size);
    // The size read back is replaced by a fresh one, so only the reference and the offset set here
    // count; the position from GetPlacement is passed back unchanged.
    size = TQ::LControl::SizeSpec();
    size.reference = TQ::SizeReference::Self;
    size.absOffset = 700;
    root->SetPlacement(0, position, size);
    far->ShowDropDown(true);
    // 500 + 100 = 600 fits into 700, so no push is needed. A push of -40 kept from the first
    // opening would give 460 here.
    EXPECT_EQ(popup->GetWindowPosition().x, 500.0);
    // Wider than the whole control: at its left edge.
    size.absOffset = 90;
    root->SetPlacement(0, position, size);
    far->ShowDropDown(true);
    // Aligning the right edges would give 90 - 100 = -10; the result is held at 0 so that the
    // start of the menu stays visible.
    EXPECT_EQ(popup->GetWindowPosition().x, 0.0);
}

TEST(ComboMenu, WithAMenuOpenThePointerOnAnotherEntryOpensItsMenuElseOnlyTheLookChanges) {
    MenuFixture fixture;
    LComboMenu& file = *fixture.file;
    LComboMenu& help = *fixture.help;
    // First the case with no menu open: moving over an entry changes its look and opens nothing.
    fixture.harness.Move(MenuFixture::Middle(help));
    EXPECT_FALSE(help.IsDropDownOpen());
    EXPECT_EQ(help.GetActiveLookIndex(), LComboMenu::kEntryLookHover);
    fixture.harness.Click(MenuFixture::Middle(file));
    ASSERT_TRUE(file.IsDropDownOpen());
    EXPECT_EQ(file.GetActiveLookIndex(), LComboMenu::kEntryLookOpen);
    // The click on "File" also took the pointer off "Help", so its hover look has to be gone.
    EXPECT_EQ(help.GetActiveLookIndex(), LComboMenu::kEntryLookClosed);
    fixture.harness.Move(MenuFixture::Middle(help));
    EXPECT_FALSE(file.IsDropDownOpen());
    EXPECT_TRUE(help.IsDropDownOpen());
    // The keyboard focus must move along with the switch, or keys would still go to the menu that
    // was just hidden.
    EXPECT_TRUE(help.GetPopupMenu()->HasFocus());
    EXPECT_EQ(file.GetActiveLookIndex(), LComboMenu::kEntryLookClosed);
    EXPECT_EQ(help.GetActiveLookIndex(), LComboMenu::kEntryLookOpen);
    // The switch is tried in the other direction too, so it does not depend on the order of the
    // entries or on which menu was opened by the click.
    fixture.harness.Move(MenuFixture::Middle(file));
    EXPECT_TRUE(file.IsDropDownOpen());
    EXPECT_FALSE(help.IsDropDownOpen());
}

TEST(ComboMenu, AChoiceHidesTheMenuAndTheEntryShowsWhereThePointerIs) {
    MenuFixture fixture;
    LComboMenu& file = *fixture.file;
    const RCPtr<LPopupMenu> popup = file.GetPopupMenu();
    // By the keys, the pointer still on the entry.
    fixture.harness.Click(MenuFixture::Middle(file));
    // The "File" menu has nine rows, three of them separators. The caret skips those, so six steps
    // reach the last row, index 8.
    for (int i = 0; i < 6; ++i)
        fixture.harness.Key(L"VKEY_DOWN");
    ASSERT_EQ(popup->GetCaret(), 8) << "Exit";
    fixture.harness.Key(L"VKEY_RETURN");
    EXPECT_FALSE(file.IsDropDownOpen());
    // Keys leave the pointer where the click put it, so the closed entry goes to its hover look
    // and not straight to the closed one.
    EXPECT_EQ(file.GetActiveLookIndex(), LComboMenu::kEntryLookHover) << "under the pointer";
    // By a click in the menu, the pointer there.
    fixture.harness.Click(MenuFixture::Middle(file));
    ASSERT_TRUE(file.IsDropDownOpen());
    // This click moves the pointer off the bar entry and into the menu, which is why the look
    // expected below differs from the one after the key.
    fixture.harness.Click(MenuFixture::EntryPoint(*popup, 8));
    EXPECT_FALSE(file.IsDropDownOpen());
    EXPECT_EQ(file.GetActiveLookIndex(), LComboMenu::kEntryLookClosed);
}

TEST(ComboMenu, APressOnAClosedEntryAndAReleaseOverAnEntryChoosesIt) {
    MenuFixture fixture;
    LComboMenu& file = *fixture.file;
    const RCPtr<LPopupMenu> popup = file.GetPopupMenu();
    // Registered before the press, since a recorder counts only what is sent after it starts to
    // listen.
    const RCPtr<NotificationRecorder> window = fixture.ListenAtWindow({L"NID_MENU_FILE_EXIT_REQ"});
    // A press without its release: the menu has to open on the button going down, or there would
    // be nothing to drag into.
    fixture.harness.Press(MenuFixture::Middle(file));
    ASSERT_TRUE(file.IsDropDownOpen());
    EXPECT_EQ(fixture.harness.Window().GetCaptureControl().Get(), static_cast<TQ::LControl*>(popup.Get()))
        << "the press goes on in the menu";
    // With the button held, the caret follows the pointer from row to row, and nothing is chosen
    // until the release.
    fixture.harness.Move(MenuFixture::EntryPoint(*popup, 4));
    EXPECT_EQ(popup->GetCaret(), 4);
    fixture.harness.Move(MenuFixture::EntryPoint(*popup, 8));
    EXPECT_EQ(popup->GetCaret(), 8);
    fixture.harness.Release(MenuFixture::EntryPoint(*popup, 8));
    EXPECT_FALSE(file.IsDropDownOpen());
    // The request to the window is counted after an idle run, while the menu's closing is already
    // checked straight after the release.
    fixture.harness.RunIdle();
    EXPECT_EQ(window->Count(), 1u);
}

TEST(ComboMenu, AHeldPressMovesAlongTheBarAndIntoSubMenus) {
    MenuFixture fixture;
    LComboMenu& file = *fixture.file;
    LComboMenu& help = *fixture.help;
    const RCPtr<NotificationRecorder> window =
        fixture.ListenAtWindow({L"NID_MENU_HELP_ABOUT_REQ", L"NID_MENU_FILE_GET_PRESET2_TO_DEVICE"});
    // Along the bar: "Help" opens under the held press, and a release on
    // "About" chooses it.
    fixture.harness.Press(MenuFixture::Middle(file));
    fixture.harness.Move(MenuFixture::Middle(help));
    EXPECT_FALSE(file.IsDropDownOpen());
    ASSERT_TRUE(help.IsDropDownOpen());
    const RCPtr<LPopupMenu> helpMenu = help.GetPopupMenu();
    // The capture has to pass from the "File" pop-up to this one. If it stayed behind, the moves
    // and the release below would go to a hidden menu.
    EXPECT_EQ(fixture.harness.Window().GetCaptureControl().Get(), static_cast<TQ::LControl*>(helpMenu.Get()));
    fixture.harness.Move(MenuFixture::EntryPoint(*helpMenu, 2));
    fixture.harness.Release(MenuFixture::EntryPoint(*helpMenu, 2));
    fixture.harness.RunIdle();
    // The recorder listens for two requests, so each part of the test counts its own by name and
    // not by the total.
    EXPECT_EQ(window->Named(L"NID_MENU_HELP_ABOUT_REQ").size(), 1u);
    // Into a sub-menu: it opens after the rest, the press goes on in it.
    const RCPtr<LPopupMenu> fileMenu = file.GetPopupMenu();
    fixture.harness.Press(MenuFixture::Middle(file));
    ASSERT_TRUE(file.IsDropDownOpen());
    fixture.harness.Move(MenuFixture::EntryPoint(*fileMenu, 1));
    // The pointer stays on entry 1 while the harness's clock goes on; that opens the sub-menu with
    // the button still held and without a click.
    fixture.harness.Advance(251);
    const RCPtr<LPopupMenu> sub = fileMenu->GetOpenSubMenu();
    // Stops the test here if no sub-menu opened, because the pointer is dereferenced in the next
    // steps.
    ASSERT_TRUE(sub);
    fixture.harness.Move(MenuFixture::EntryPoint(*sub, 1));
    EXPECT_EQ(fixture.harness.Window().GetCaptureControl().Get(), static_cast<TQ::LControl*>(sub.Get()));
    EXPECT_EQ(sub->GetCaret(), 1);
    EXPECT_EQ(fileMenu->GetCaret(), 1) << "the parent keeps the entry of the open sub-menu";
    fixture.harness.Release(MenuFixture::EntryPoint(*sub, 1));
    // A release in the sub-menu closes the whole chain, up to the pop-up of the bar entry.
    EXPECT_FALSE(file.IsDropDownOpen());
    fixture.harness.RunIdle();
    EXPECT_EQ(window->Named(L"NID_MENU_FILE_GET_PRESET2_TO_DEVICE").size(), 1u);
}

TEST(ComboMenu, ASecondClickClosesTheMenuWithoutOpeningItAgain) {
    MenuFixture fixture;
    LComboMenu& file = *fixture.file;
    fixture.harness.Click(MenuFixture::Middle(file));
    ASSERT_TRUE(file.IsDropDownOpen());
    // The press of this click both falls outside the open pop-up and hits the entry that opens it.
    // It must count as closing only, or the menu would go and come straight back.
    fixture.harness.Click(MenuFixture::Middle(file));
    EXPECT_FALSE(file.IsDropDownOpen());
    // Checked once more after an idle run, so that a reopening that was only put off would show as
    // well.
    fixture.harness.RunIdle();
    EXPECT_FALSE(file.IsDropDownOpen());
    fixture.harness.Click(MenuFixture::Middle(file));
    EXPECT_TRUE(file.IsDropDownOpen()) << "a third opens again";
    EXPECT_FALSE(file.HasClient(&file)) << "the entry takes its own press without registering at itself";
}

TEST(ComboMenu, ADisabledEntryShowsItsLookAndTakesNoPartInTheSwitch) {
    MenuFixture fixture;
    LComboMenu& file = *fixture.file;
    LComboMenu& help = *fixture.help;
    // The look changes at once, without the pointer having been near the entry.
    help.SetEnabled(false);
    EXPECT_EQ(help.GetActiveLookIndex(), LComboMenu::kEntryLookDisabled);
    fixture.harness.Click(MenuFixture::Middle(file));
    // The same move that switches menus between enabled entries: here "File" must stay open, and
    // "Help" must keep its disabled look instead of taking the hover one.
    fixture.harness.Move(MenuFixture::Middle(help));
    EXPECT_TRUE(file.IsDropDownOpen());
    EXPECT_FALSE(help.IsDropDownOpen());
    EXPECT_EQ(help.GetActiveLookIndex(), LComboMenu::kEntryLookDisabled);
}

TEST(ComboMenu, AnEntryWithoutAPopupStaysClosedAndSaysSo) {
    MenuFixture::Options options;
    options.bar = false;
    options.extraSkins = BarEntrySkinJson("BareEntry", 100, false);
    options.more = ", " + SubControl("bare", "Framework.ComboMenu", "BareEntry", 10, 10, 60, 20);
    // Capturing starts before the fixture is built, because the message is printed while the skin
    // is being applied.
    testing::internal::CaptureStderr();
    MenuFixture fixture(options);
    const std::string printed = testing::internal::GetCapturedStderr();
    // Only the part's name is looked for, so the rest of the message can be reworded without
    // breaking the test.
    EXPECT_THAT(printed, testing::HasSubstr("popupMenu"));
    const RCPtr<LComboMenu> bare = fixture.harness.FindAs<LComboMenu>(L"bare");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->ShowDropDown(true), E_FAIL);
    EXPECT_FALSE(bare->IsDropDownOpen());
    EXPECT_FALSE(bare->GetMenuDescriptor());
    // Without a pop-up there is nothing to hand the updater to, so the call fails even for a null
    // one.
    EXPECT_EQ(bare->SetMenuItemUpdater(RCPtr<TQ::LMenuItemUpdater>()), E_FAIL);
    // The entry covers 10 to 70 across and 10 to 30 down, so this point is inside it. The click
    // reaches the entry, which then shows hover and not the open look.
    fixture.harness.Click({30, 20});
    EXPECT_FALSE(bare->IsDropDownOpen());
    EXPECT_EQ(bare->GetActiveLookIndex(), LComboMenu::kEntryLookHover);
}

// --- The menu bar --------------------------------------------------------------------------

TEST(MainMenu, TwoLabelsAndTwoGroupsGiveFileAndHelpLeftToRight) {
    MenuFixture fixture;
    LMainMenu& bar = *fixture.bar;
    EXPECT_TRUE(bar.HasTemplate());
    // The template does not count as a fixed entry, so relative and absolute indices are the same
    // in this bar.
    EXPECT_EQ(bar.GetFixedMenuCount(), 0);
    // The template is kept as a description only. Left among the bar's controls, it would show up
    // as an extra entry.
    EXPECT_FALSE(fixture.harness.Find(L"mainMenu/templateMenu"));
    EXPECT_EQ(ShownBarEntries(bar),
              (std::vector<ShownEntry>{{L"File", L"File", L"Send Program ", 0},
                                       {L"Help", L"Help", L"Open Userguide", kBarEntryWidth}}));
    EXPECT_EQ(bar.GetMenuName(1), WString(L"Help"));
    // Index 2 is one past the last entry. The getters answer with an empty name or null, and the
    // setter refuses with E_INVALIDARG.
    EXPECT_EQ(bar.GetMenuName(2), WString());
    EXPECT_FALSE(bar.GetMenuAt(2));
    EXPECT_FALSE(bar.GetMenuDescriptor(2));
    EXPECT_EQ(bar.SetMenuDescriptor(2, OneEntryMenu(L"x", L"NID_X")), E_INVALIDARG);
    EXPECT_EQ(bar.GetMenuDescriptor(1)->GetItemCount(), 3u);
    EXPECT_TRUE(bar.IsNotFocusable());
    EXPECT_FALSE(fixture.file->IsNotFocusable(true)) << "the entries take the focus under the bar";
}

TEST(MainMenu, WithoutATemplateTheFixedEntryIsTheTemplateAndRelativeIndicesStartAfterIt) {
    MenuFixture::Options options;
    options.bar = false;
    // This skin has an ordinary entry, "Tools", and no template; entries made from the string
    // table are modelled on "Tools" and placed after it.
    options.extraSkins =
        R"(, {"class": "Framework.MainMenu", "skin": "FixedBar", "lookList": ["BarLook"], "subControls": [)" +
        SubControl("Tools", "Framework.ComboMenu", "BarEntry", 0, 0, kBarEntryWidth, kBarHeight,
                   R"(, "font": {"family": "DejaVu Sans", "size": 8})") +
        "]}";
    options.more =
        ", " + SubControl("mainMenu", "Framework.MainMenu", "FixedBar", 0, 0, 400, kBarHeight,
                          StringTable({{"MENU_LABEL.00", "File"}, {"CONTEXT_MENU0.00.NID_A", "A"}}));
    MenuFixture fixture(options);
    const RCPtr<LMainMenu> bar = fixture.harness.FindAs<LMainMenu>(L"mainMenu");
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->HasTemplate());
    EXPECT_EQ(bar->GetFixedMenuCount(), 1);
    EXPECT_EQ(ShownBarEntries(*bar),
              (std::vector<ShownEntry>{{L"Tools", L"", L"", 0}, {L"File", L"File", L"A", kBarEntryWidth}}));
    // GetMenuName counts from the first entry after the fixed ones, whereas GetMenuAt, used by
    // ShownBarEntries, counts from the left edge: "File" is 0 here and 1 there.
    EXPECT_EQ(bar->GetMenuName(0), WString(L"File")) << "relative to the fixed entry";
    // Relative index 0 is the place just after "Tools", so "Edit" lands at absolute index 1 and
    // pushes "File" to 2 * kBarEntryWidth. The returned index is relative too.
    EXPECT_EQ(bar->InsertMenu(0, L"Edit", L"Edit", OneEntryMenu(L"Copy", L"NID_EDIT_COPY_REQ")), 0);
    EXPECT_EQ(ShownBarEntries(*bar), (std::vector<ShownEntry>{{L"Tools", L"", L"", 0},
                                                              {L"Edit", L"Edit", L"Copy", kBarEntryWidth},
                                                              {L"File", L"File", L"A", 2 * kBarEntryWidth}}));
    EXPECT_EQ(bar->InsertMenuBefore(L"Tools", L"X", L"X", OneEntryMenu(L"x", L"NID_X")), E_INVALIDARG)
        << "the fixed entry does not move";
}

TEST(MainMenu, LabelsThatDoNotMatchTheGroupsGiveNoEntriesAndALogLine) {
    MenuFixture::Options options;
    options.bar = false;
    // Labels 00 and 02 leave a gap at 01, while the menu groups 0 and 1 have none.
    std::vector<StringEntry> strings = {{"MENU_LABEL.00", "File"},
                                        {"MENU_LABEL.02", "Help"},
                                        {"CONTEXT_MENU0.00.NID_A", "A"},
                                        {"CONTEXT_MENU1.00.NID_B", "B"}};
    options.more = ", " + SubControl("mainMenu", "Framework.MainMenu", "Bar", 0, 0, 400, kBarHeight,
                                     StringTable(strings));
    testing::internal::CaptureStderr();
    MenuFixture fixture(options);
    const std::string printed = testing::internal::GetCapturedStderr();
    // One line break means one message for the whole mismatch, not one for each label or group.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    // Labels are counted by their highest index plus one, so 02 gives 3 although only two are
    // present; the two groups give 2.
    EXPECT_THAT(printed, testing::HasSubstr("3 labels for 2 menus"));
    const RCPtr<LMainMenu> bar = fixture.harness.FindAs<LMainMenu>(L"mainMenu");
    ASSERT_TRUE(bar);
    // Nothing is built in part: even "File", whose label and group both have index 0, is left out.
    EXPECT_EQ(bar->GetMenuCount(), 0u);
}

TEST(MainMenu, AnInsertedEntryMovesTheOthersOnePlaceRightWithTheirMenusAndTexts) {
    MenuFixture fixture;
    LMainMenu& bar = *fixture.bar;
    EXPECT_EQ(bar.InsertMenu(0, L"Edit", L"Edit", OneEntryMenu(L"Copy", L"NID_EDIT_COPY_REQ")), 0);
    EXPECT_EQ(ShownBarEntries(bar),
              (std::vector<ShownEntry>{{L"Edit", L"Edit", L"Copy", 0},
                                       {L"File", L"File", L"Send Program ", kBarEntryWidth},
                                       {L"Help", L"Help", L"Open Userguide", 2 * kBarEntryWidth}}));
    // The bar holds three entries now, and an index equal to the count is accepted as the place
    // after the last.
    EXPECT_EQ(bar.InsertMenu(3, L"Tools", L"Tools", OneEntryMenu(L"Tune", L"NID_T")), 3) << "appended";
    // With four entries, 4 would be the last accepted index, so 5 is refused.
    EXPECT_EQ(bar.InsertMenu(5, L"Far", L"Far", OneEntryMenu(L"x", L"NID_X")), E_INVALIDARG);
    EXPECT_EQ(bar.InsertMenuBefore(L"Nowhere", L"X", L"X", OneEntryMenu(L"x", L"NID_X")), E_INVALIDARG);
    // Still four, so neither of the two refused calls left a half-made entry behind.
    EXPECT_EQ(bar.GetMenuCount(), 4u);
    // The moved menus still choose: "Exit" of "File", now the second entry.
    const RCPtr<NotificationRecorder> window = fixture.ListenAtWindow({L"NID_MENU_FILE_EXIT_REQ"});
    fixture.Choose(*bar.GetMenuAt(1), 8);
    EXPECT_EQ(window->Count(), 1u);
}

TEST(MainMenu, InsertingANameAlreadyInTheBarFailsAndLeavesTheBarAsItWas) {
    MenuFixture fixture;
    LMainMenu& bar = *fixture.bar;
    // Taken before the refused calls, to show that the check for the name comes before any entry
    // is moved or any menu replaced.
    const std::vector<ShownEntry> before = ShownBarEntries(bar);
    // "File" is refused although the entry to insert before exists; a name has to be unique in the
    // bar, whichever call adds it.
    EXPECT_EQ(bar.InsertMenuBefore(L"Help", L"File", L"File", OneEntryMenu(L"Other", L"NID_O")),
              E_INVALIDARG);
    EXPECT_EQ(bar.InsertMenu(0, L"Help", L"Help", OneEntryMenu(L"Other", L"NID_O")), E_INVALIDARG);
    EXPECT_EQ(ShownBarEntries(bar), before);
    EXPECT_EQ(bar.AddMenu(L"Help"), E_INVALIDARG);
}

TEST(MainMenu, ANewSkinKeepsTheEntriesNamesTextsAndMenus) {
    MenuFixture fixture;
    LMainMenu& bar = *fixture.bar;
    // "Edit" is not in the string table, so a bar that only read its table again for the new skin
    // would lose it.
    bar.InsertMenu(1, L"Edit", L"Edit", OneEntryMenu(L"Copy", L"NID_EDIT_COPY_REQ"));
    const std::vector<ShownEntry> before = ShownBarEntries(bar);
    ASSERT_EQ(before.size(), 3u);
    // Applying the bar's own descriptor again is enough to make it rebuild its entries.
    ASSERT_EQ(bar.ApplyDescriptor(bar.GetDescriptor()), S_OK);
    EXPECT_EQ(ShownBarEntries(bar), before);
    EXPECT_TRUE(bar.GetTemplateDescriptor());
    EXPECT_FALSE(fixture.harness.Find(L"mainMenu/templateMenu"));
    // The new entries send their choices to the window as the old ones did.
    const RCPtr<NotificationRecorder> window = fixture.ListenAtWindow({L"NID_MENU_HELP_ABOUT_REQ"});
    // Fetched from the bar again, since the fixture's own pointers were taken before the rebuild.
    // "Help" is at index 2 behind "Edit", and its row 2 is "About".
    fixture.Choose(*bar.GetMenuAt(2), 2);
    EXPECT_EQ(window->Count(), 1u);
}

TEST(MainMenu, EntryStatesGoToTheOwnersUpdater) {
    MenuFixture fixture;
    LMainMenu& bar = *fixture.bar;
    LMenuDescriptor::ItemState state{true, false, L"x"};
    EXPECT_EQ(bar.GetCommandState(nullptr, 0, L"NID_X", state), S_FALSE) << "no updater";
    const RCPtr<TQ::LControl> owner = fixture.harness.Find(L"box");
    // The setter returns the updater it replaces: null the first time, and the one just set the
    // second time.
    EXPECT_FALSE(bar.SetMenuItemUpdater(owner->GetMenuItemUpdater()));
    EXPECT_TRUE(bar.SetMenuItemUpdater(owner->GetMenuItemUpdater()));
    EXPECT_EQ(bar.GetCommandState(nullptr, 0, L"NID_X", state), S_FALSE) << "the box's answer";
    // The updater stays set on the bar but has lost the control it asks. That is reported as
    // E_FAIL, apart from the S_FALSE given for no updater or no answer.
    owner->GetMenuItemUpdater()->ClearControl();
    EXPECT_EQ(bar.GetCommandState(nullptr, 0, L"NID_X", state), E_FAIL) << "an updater without its control";
}

TEST(MainMenu, CopyFromTheMenuCopiesTheSelectionOfTheBoxFocusedBeforeIt) {
    // Declared before the fixture and so destroyed after it: the fake desktop is there for as long
    // as the window and the clipboard service are.
    FakeDesktop desktop;
    MenuFixture fixture;
    LMainMenu& bar = *fixture.bar;
    // The edit requests the window receives go to a clipboard service.
    RCPtr<TQ::LClipboard> clipboard;
    TQ::LClipboard::Create(clipboard);
    ASSERT_EQ(clipboard->InitializeOn(&fixture.harness.Window()), S_OK);
    // Two entries are present, so index 2 appends "Edit" after "Help".
    bar.InsertMenu(2, L"Edit", L"Edit", OneEntryMenu(L"Copy", L"NID_EDIT_COPY_REQ"));
    const RCPtr<TQ::LTextBox> box = fixture.harness.FindAs<TQ::LTextBox>(L"box");
    box->SetText(L"copy me");
    // The box has to hold the focus before the menu opens, because that is the control the bar
    // remembers.
    ASSERT_EQ(box->SetFocus(true), S_OK);
    box->SetCaretPosition(0, true);
    // From caret position 0 to 4 selects "copy" out of "copy me", so copying the whole text would
    // be noticed.
    box->ExtendSelectionTo(4);
    const RCPtr<LComboMenu> edit = bar.GetMenuAt(2);
    fixture.harness.Click(MenuFixture::Middle(*edit));
    ASSERT_TRUE(edit->IsDropDownOpen());
    EXPECT_FALSE(box->HasFocus());
    EXPECT_EQ(bar.GetFocusBeforeMenu().Get(), static_cast<TQ::LControl*>(box.Get()));
    // While the menu has the focus, the edit target is still the box; otherwise "Copy" would be
    // aimed at the menu itself.
    EXPECT_EQ(bar.GetEditTarget(), static_cast<TQ::LControl*>(box.Get()));
    EXPECT_EQ(edit->GetPopupMenu()->GetEditTarget(), static_cast<TQ::LControl*>(box.Get()))
        << "asked from inside the menu";
    const RCPtr<NotificationRecorder> window = fixture.ListenAtWindow({L"NID_EDIT_COPY_REQ"});
    const RCPtr<NotificationRecorder> chosen = NotificationRecorder::Create();
    // Listens at the pop-up itself, while the other recorder listens at the window for the request
    // that the choice leads to.
    chosen->RegisterNotification(edit->GetPopupMenu().Get(), L"NID_ITEM_ACTIVATED");
    fixture.harness.Click(MenuFixture::EntryPoint(*edit->GetPopupMenu(), 0));
    // Once for the chain, once as the list it is.
    EXPECT_EQ(chosen->Count(), 2u);
    // Checked before the idle run: the focus must already be back in the box when the copy request
    // is carried out.
    EXPECT_TRUE(box->HasFocus()) << "the focus is back where it was";
    fixture.harness.RunIdle();
    EXPECT_EQ(window->Count(), 1u);
    EXPECT_EQ(desktop.clipboard.text, "copy");
    // Called while the fixture's window, on which the service was initialized, still exists.
    clipboard->ReleaseReferences();
}

} // namespace
} // namespace TQTest::Menus
