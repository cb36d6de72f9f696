/*
 * Tests menus that are built from string-table lines, edited by hand, cloned, released and
 * refreshed, and the parameter that names a chosen entry. The parsing tests build a menu from
 * lines, turn it into a tree of MenuShape values with ShapeOf, and compare that with a tree
 * written out through Entry, Separator and SubMenu. ShapeOf also checks parent links and flags on
 * its way down. The tests of cut menus capture stderr and count line ends, after flushing the
 * debug output so that an earlier equal line cannot swallow the new one.
 */
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/System/DebugOutput.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using TQ::LMenuDescriptor;
using TQ::LMenuItemDescriptor;
using TQ::RCPtr;
using TQ::WString;

using MenuLineList = std::vector<std::pair<const wchar_t*, const wchar_t*>>;

// String-table lines (key, text) in the given order.
TQ::StringPairArray MenuLines(const MenuLineList& lines) {
    TQ::StringPairArray pairs;
    for (const auto& [key, text] : lines)
        pairs.Add(TQ::Pair<WString, WString>{WString(key), WString(text)});
    return pairs;
}

// One entry as the tests compare it: label, notification, help, separator
// and the entries below it.
struct MenuShape {
    // The texts are copies, so a shape stays valid after its menu is gone.
    std::wstring label;
    std::wstring notification;
    std::wstring help;
    bool separator = false;
    std::vector<MenuShape> items;
    // The default comparison includes items, so one == compares whole trees, with the order of the
    // entries.
    friend bool operator==(const MenuShape&, const MenuShape&) = default;
};

// Walks the menu depth first, one call for each sub-menu. It expects enabled, unchecked entries,
// so a test that changes these flags must take the shape first, as the clone test does. The checks
// do not stop the walk: a wrong flag is reported and the shape is still complete. hotKeyText and
// fixed are not part of a shape and need checks of their own.
std::vector<MenuShape> ShapeOf(const LMenuDescriptor& menu) {
    std::vector<MenuShape> shape;
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        const RCPtr<LMenuItemDescriptor> item = menu.GetItemAt(i);
        EXPECT_EQ(item->GetParent(), &menu) << "each entry links to its menu";
        EXPECT_TRUE(item->enabled);
        EXPECT_FALSE(item->checked);
        shape.push_back({item->label.GetString(), item->notificationId.GetString(),
                         item->helpText.GetString(), item->separator, ShapeOf(*item)});
    }
    return shape;
}

// GoogleTest finds this by argument-dependent lookup when a comparison fails. Sub-entries are
// printed as a count, so a difference deeper down does not show in the text itself.
void PrintTo(const MenuShape& shape, std::ostream* out) {
    *out << "{\"" << WString(shape.label).ToStdString() << "\" " << WString(shape.notification).ToStdString()
         << (shape.separator ? " separator" : "") << " (" << shape.items.size() << " entries)}";
}

// Lines and the menu they must give.
struct MenuCase {
    const char* what;
    MenuLineList lines;
    std::vector<MenuShape> expected;
};

// The values follow the member order of MenuShape, here and in the two helpers below; reordering
// the members means changing all three.
MenuShape Entry(const wchar_t* label, const wchar_t* notification, const wchar_t* help = L"") {
    return {label, notification, help, false, {}};
}
// The "-" of a separator line is not kept as a label, so the texts are empty.
MenuShape Separator() {
    return {L"", L"", L"", true, {}};
}
// The entry that opens a sub-menu has no notification id; the name in its key serves to find the
// sub-menu's lines.
MenuShape SubMenu(const wchar_t* label, const wchar_t* help, std::vector<MenuShape> items) {
    return {label, L"", help, false, std::move(items)};
}

// Counts the destructions of the entries it makes.
class CountedItem : public LMenuItemDescriptor {
public:
    CountedItem(const wchar_t* label, int* destroyed)
        : LMenuItemDescriptor(label, L"NID_W42_COUNTED", true, false, false), m_destroyed(destroyed) {}
    ~CountedItem() override { ++*m_destroyed; }

private:
    // Not owned: the counter must outlive the entry, whose destructor writes to it.
    int* m_destroyed;
};

TEST(MenuDescriptor, TheMainMenuLinesBuildTheFileAndHelpMenus) {
    // The menu bar's lines in key order, as the string table hands them out.
    std::vector<std::pair<std::wstring, std::wstring>> lines = {
        {L"00.MENU_FILE_SEND_PRESET_TO_DEVICE.", L"Send Program | Send this Program to the controller."},
        {L"01.MENU_FILE_GET_PRESET_TO_DEVICE.", L"Get Program | Get program from the controller"},
        {L"02.-", L"-"},
        {L"03.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", L"Open Program | Open program from disk."},
        {L"04.NID_MENU_FILE_SAVE_PRESET_TO_FILE", L"Save Program | Save program to disk"},
        {L"05.-", L"-"},
        {L"06.NID_MENU_FILE_SHOWKEYCURVEDIALOG_REQ", L"Edit Keybed Curve"},
        {L"07.-", L"-"},
        {L"08.NID_MENU_FILE_EXIT_REQ", L"Exit|Exit Corda One Program Editor"},
    };
    // Key numbers start at 0 but programs at 1: n = 3 gives the key
    // "MENU_FILE_GET_PRESET_TO_DEVICE.2.NID_MENU_FILE_GET_PRESET3_TO_DEVICE".
    for (int n = 1; n <= 8; ++n)
        lines.push_back({L"MENU_FILE_GET_PRESET_TO_DEVICE." + std::to_wstring(n - 1) +
                             L".NID_MENU_FILE_GET_PRESET" + std::to_wstring(n) + L"_TO_DEVICE",
                         L"Program " + std::to_wstring(n)});
    // "Ram" takes number 0 in the send menu, so from here key number and program number agree:
    // Program 3 is at index 3, while in the get menu it is at index 2.
    lines.push_back({L"MENU_FILE_SEND_PRESET_TO_DEVICE.0.NID_MENU_FILE_SEND_PRESET0_TO_DEVICE", L"Ram"});
    for (int n = 1; n <= 8; ++n)
        lines.push_back({L"MENU_FILE_SEND_PRESET_TO_DEVICE." + std::to_wstring(n) +
                             L".NID_MENU_FILE_SEND_PRESET" + std::to_wstring(n) + L"_TO_DEVICE",
                         L"Program " + std::to_wstring(n)});
    TQ::StringPairArray file;
    for (const auto& [key, text] : lines)
        file.Add(TQ::Pair<WString, WString>{WString(key), WString(text)});

    std::vector<MenuShape> send{Entry(L"Ram", L"NID_MENU_FILE_SEND_PRESET0_TO_DEVICE")};
    std::vector<MenuShape> get;
    for (int n = 1; n <= 8; ++n) {
        const std::wstring label = L"Program " + std::to_wstring(n);
        send.push_back(
            {label, L"NID_MENU_FILE_SEND_PRESET" + std::to_wstring(n) + L"_TO_DEVICE", L"", false, {}});
        get.push_back(
            {label, L"NID_MENU_FILE_GET_PRESET" + std::to_wstring(n) + L"_TO_DEVICE", L"", false, {}});
    }
    // The blanks around the bar belong to the texts: "Open Program | Open program from disk."
    // gives the label "Open Program " and the help " Open program from disk.".
    const std::vector<MenuShape> expected{
        SubMenu(L"Send Program ", L" Send this Program to the controller.", send),
        SubMenu(L"Get Program ", L" Get program from the controller", get),
        Separator(),
        Entry(L"Open Program ", L"NID_MENU_FILE_LOAD_PRESET_FROM_FILE", L" Open program from disk."),
        Entry(L"Save Program ", L"NID_MENU_FILE_SAVE_PRESET_TO_FILE", L" Save program to disk"),
        Separator(),
        Entry(L"Edit Keybed Curve", L"NID_MENU_FILE_SHOWKEYCURVEDIALOG_REQ"),
        Separator(),
        Entry(L"Exit", L"NID_MENU_FILE_EXIT_REQ", L"Exit Corda One Program Editor"),
    };
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::CreateFromStringTable(file);
    ASSERT_TRUE(menu);
    EXPECT_EQ(ShapeOf(*menu), expected);
    EXPECT_EQ(menu->GetParent(), nullptr);

    const RCPtr<LMenuDescriptor> help = LMenuDescriptor::CreateFromStringTable(
        MenuLines({{L"00.NID_MENU_HELP_OPEN_USERGUIDE_REQ", L"Open Userguide"},
                   {L"01.-", L"-"},
                   {L"02.NID_MENU_HELP_ABOUT_REQ", L"About"}}));
    EXPECT_EQ(ShapeOf(*help),
              (std::vector<MenuShape>{Entry(L"Open Userguide", L"NID_MENU_HELP_OPEN_USERGUIDE_REQ"),
                                      Separator(), Entry(L"About", L"NID_MENU_HELP_ABOUT_REQ")}));
}

TEST(MenuDescriptor, KeyAndTextFormsOfTheLines) {
    // A line's number is the place it takes among the lines of its menu, and a number past the
    // lines taken so far is dropped. With 00, 02, 01 the 02 comes when one line is in and is lost,
    // and 01 then fits. With 0, 1, 10, 2 the 10 is lost and 2 is still taken. A sub-menu name
    // without lines counts as well: NONE takes place 0, so 01 is kept although the entry for NONE
    // is not made.
    const MenuCase cases[] = {
        {"an empty list gives an empty menu", {}, {}},
        {"an entry out of order is dropped",
         {{L"00.A", L"a"}, {L"02.B", L"b"}, {L"01.C", L"c"}},
         {Entry(L"a", L"A"), Entry(L"c", L"C")}},
        {"numbers without leading zeros: 10 sorts before 2 and ends the menu",
         {{L"0.N0", L"0"}, {L"1.N1", L"1"}, {L"10.N10", L"10"}, {L"2.N2", L"2"}},
         {Entry(L"0", L"N0"), Entry(L"1", L"N1"), Entry(L"2", L"N2")}},
        {"leading digits count; a sub-menu number without digits is 0",
         {{L"00.SUB.", L"sub"}, {L"SUB.y.NID_Z", L"z"}, {L"1a.NID_X", L"x"}},
         {SubMenu(L"sub", L"", {Entry(L"z", L"NID_Z")}), Entry(L"x", L"NID_X")}},
        {"a sub-menu without lines drops its entry only",
         {{L"00.NONE.", L"none"}, {L"01.NID_A", L"a"}},
         {Entry(L"a", L"NID_A")}},
        {"every trailing dot is removed from the sub-menu name",
         {{L"00.SUB..", L"sub"}, {L"SUB.0.NID_IN", L"in"}},
         {SubMenu(L"sub", L"", {Entry(L"in", L"NID_IN")})}},
        {"texts split at the first bar, nothing trimmed",
         {{L"00.NID_A", L"A|B|C"}, {L"01.NID_B", L"|B"}, {L"02.NID_C", L" C "}},
         {Entry(L"A", L"NID_A", L"B|C"), Entry(L"", L"NID_B", L"B"), Entry(L" C ", L"NID_C")}},
        {"keys without a dot, with an empty first part, are ignored; an empty id is kept",
         {{L"00", L"no"}, {L".00.NID_A", L"no"}, {L"00..X", L"empty id"}},
         {Entry(L"empty id", L"")}},
    };
    for (const MenuCase& c : cases) {
        const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::CreateFromStringTable(MenuLines(c.lines));
        // The assert ends the test before the next line would dereference a null menu.
        ASSERT_TRUE(menu) << c.what;
        EXPECT_EQ(ShapeOf(*menu), c.expected) << c.what;
    }
}

TEST(MenuDescriptor, SubMenusThatContainThemselvesAreCutWithOneLogLine) {
    const MenuCase cases[] = {
        {"X names itself",
         {{L"00.X.", L"x"}, {L"X.0.NID_IN", L"in"}, {L"X.1.X.", L"again"}},
         {SubMenu(L"x", L"", {Entry(L"in", L"NID_IN")})}},
        {"X and Y name each other",
         {{L"00.X.", L"x"}, {L"X.0.Y.", L"y"}, {L"Y.0.X.", L"back"}, {L"Y.1.NID_Y", L"leaf"}},
         {SubMenu(L"x", L"", {SubMenu(L"y", L"", {Entry(L"leaf", L"NID_Y")})})}},
    };
    for (const MenuCase& c : cases) {
        // A line the same as the last is counted, not written, in a run: each capture starts a new one.
        TQ::DebugOutput::Instance().FlushRepeats();
        testing::internal::CaptureStderr();
        const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::CreateFromStringTable(MenuLines(c.lines));
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(menu) << c.what;
        EXPECT_EQ(ShapeOf(*menu), c.expected) << c.what;
        // Each case holds one line that closes a loop, so exactly one line end is due.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.what << ": " << log;
    }
    // Two entries naming one sub-menu side by side is no loop: each gets it.
    const RCPtr<LMenuDescriptor> twice = LMenuDescriptor::CreateFromStringTable(
        MenuLines({{L"00.S.", L"one"}, {L"01.S.", L"two"}, {L"S.0.NID_S", L"s"}}));
    // The path holds just the names on the way down, so S is free again when the second entry asks
    // for it.
    EXPECT_EQ(ShapeOf(*twice), (std::vector<MenuShape>{SubMenu(L"one", L"", {Entry(L"s", L"NID_S")}),
                                                       SubMenu(L"two", L"", {Entry(L"s", L"NID_S")})}));
}

// Counts the entries of a menu and all its sub-menus.
uint32_t EntriesBelow(const LMenuDescriptor& menu) {
    // Starts with the direct entries and adds those below them; the menu passed in is not counted
    // itself.
    uint32_t count = menu.GetItemCount();
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i)
        count += EntriesBelow(*menu.GetItemAt(i));
    return count;
}

TEST(MenuDescriptor, SubMenusThatMultiplyAtEveryLevelAreCapped) {
    // Thirty levels whose two entries both name the next level: no loop, but
    // a billion entries if nothing stopped it (a broken skin file, 60 lines).
    TQ::StringPairArray lines;
    lines.Add(TQ::Pair<WString, WString>{WString(L"00.L0."), WString(L"top")});
    // Level 0 adds "L0.0.L1." and "L0.1.L1.", and so on down to level 29, whose lines name L30,
    // which has no lines. The entries double at each level, which comes to about 2^30 without a
    // cap.
    for (int level = 0; level < 30; ++level) {
        const std::wstring next = L"L" + std::to_wstring(level + 1) + L".";
        for (int i = 0; i < 2; ++i)
            lines.Add(TQ::Pair<WString, WString>{
                WString(L"L" + std::to_wstring(level) + L"." + std::to_wstring(i) + L"." + next), WString(L"more")});
    }
    TQ::DebugOutput::Instance().FlushRepeats();
    testing::internal::CaptureStderr();
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::CreateFromStringTable(lines);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(menu);
    EXPECT_GT(EntriesBelow(*menu), 1000u) << "a large menu is still made";
    // The limit repeats the private kMaxFilledEntries of LMenuDescriptor and must follow it when
    // that changes.
    EXPECT_LE(EntriesBelow(*menu), 10000u);
    // Reaching the cap is logged once for the whole menu, however many lines it leaves out.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST(MenuDescriptor, ItemsInsertedAndReadBack) {
    const RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    EXPECT_EQ(menu->AddItem(0, L"Second", L"NID_W42_SECOND", false, true), 0);
    // Inserting at 0 again moves the earlier entry to index 1, where it is read back below.
    EXPECT_EQ(menu->AddItem(0, L"First", L"NID_W42_FIRST", true, false), 0);
    // An index equal to the count appends, as 0 did in the empty menu; 5 with two entries is
    // refused with a negative result.
    EXPECT_LT(menu->AddItem(5, L"Far", L"NID_W42_FAR", true, false), 0) << "past the count";
    const RCPtr<LMenuItemDescriptor> loose(new LMenuItemDescriptor(L"Loose", L"", true, false, false));
    EXPECT_LT(menu->InsertItem(4, loose), 0);
    EXPECT_EQ(loose->GetParent(), nullptr) << "a refused entry stays unlinked";
    ASSERT_EQ(menu->GetItemCount(), 2u);

    LMenuDescriptor::ItemState state;
    ASSERT_EQ(menu->GetItem(1, state), S_OK);
    EXPECT_FALSE(state.enabled);
    EXPECT_TRUE(state.checked);
    EXPECT_EQ(state.label, WString(L"Second"));
    EXPECT_EQ(menu->GetItem(2, state), E_INVALIDARG);
    // The call at index 1 left checked set and a label behind, so these checks would fail if
    // GetItem tested the index before it reset the record.
    EXPECT_FALSE(state.checked);
    EXPECT_TRUE(state.label.IsEmpty()) << "the record is reset";
    EXPECT_EQ(menu->GetItem(-1, state), E_INVALIDARG);
}

TEST(MenuDescriptor, ACloneIsIndependentOfItsSource) {
    const RCPtr<LMenuDescriptor> source = LMenuDescriptor::CreateFromStringTable(
        MenuLines({{L"00.SUB.", L"sub|help"}, {L"01.NID_W42_TOP", L"top"}, {L"SUB.0.NID_W42_IN", L"in"}}));
    // Set before cloning, and checked separately on the copy because ShapeOf does not report it.
    source->GetItemAt(1)->fixed = true;
    const RCPtr<LMenuDescriptor> copy = source->Clone();
    ASSERT_EQ(ShapeOf(*copy), ShapeOf(*source));
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_TRUE(copy->GetItemAt(1)->fixed);
    const RCPtr<LMenuItemDescriptor> copiedSub = copy->GetItemAt(0);
    EXPECT_NE(copiedSub.Get(), source->GetItemAt(0).Get());
    EXPECT_EQ(copiedSub->GetItemAt(0)->GetParent(), copiedSub.Get()) << "the copied sub-menu's entries";

    // Changes the copy at both depths, a text and a new entry in the sub-menu and a flag at the
    // top, so a sub-menu shared with the source would show up below.
    copiedSub->GetItemAt(0)->hotKeyText = L"Ctrl+I";
    copy->GetItemAt(1)->enabled = false;
    copiedSub->AddItem(1, L"extra", L"NID_W42_EXTRA", true, false);
    EXPECT_TRUE(source->GetItemAt(0)->GetItemAt(0)->hotKeyText.IsEmpty());
    EXPECT_TRUE(source->GetItemAt(1)->enabled);
    EXPECT_EQ(source->GetItemAt(0)->GetItemCount(), 1u);
}

TEST(MenuDescriptor, ReleasingTheTopMenuFreesEveryEntry) {
    int destroyed = 0;
    {
        // The inner block ends the outside references, top and sub, before the final count is
        // read.
        RCPtr<LMenuDescriptor> top(new LMenuDescriptor());
        const RCPtr<LMenuItemDescriptor> sub(new CountedItem(L"sub", &destroyed));
        top->InsertItem(0, sub);
        top->InsertItem(1, RCPtr<LMenuItemDescriptor>(new CountedItem(L"plain", &destroyed)));
        sub->InsertItem(0, RCPtr<LMenuItemDescriptor>(new CountedItem(L"inner", &destroyed)));
        sub->GetItemAt(0)->InsertItem(0, RCPtr<LMenuItemDescriptor>(new CountedItem(L"deepest", &destroyed)));
        // Only the two direct entries link to top; "inner" links to sub, and "deepest" links to
        // "inner".
        EXPECT_EQ(top->GetSelfHeldCount(), 2) << "each entry's link is held on the menu's own behalf";
        EXPECT_EQ(destroyed, 0);
    }
    // The four are sub, "plain", "inner" and "deepest". An entry still held by a link inside the
    // tree would leave the count lower.
    EXPECT_EQ(destroyed, 4);
}

TEST(MenuItemDescriptor, TextsReferencesAndRefresh) {
    const RCPtr<LMenuItemDescriptor> item(
        new LMenuItemDescriptor(L"Rename Part...", L"NID_RENAME_COMPONENT", true, false, false));
    EXPECT_EQ(item->ToString(), WString(L"Rename Part..."));
    EXPECT_TRUE(item->hotKeyText.IsEmpty());
    EXPECT_TRUE(item->helpText.IsEmpty());
    EXPECT_FALSE(item->fixed);

    item->AddItem(0, L"a", L"NID_W42_A", true, false);
    item->AddItem(1, L"b", L"NID_W42_B", true, false);
    // This reference keeps the entry alive after the menu drops it, so its cleared parent link can
    // be read.
    const RCPtr<LMenuItemDescriptor> a = item->GetItemAt(0);
    item->ReleaseReferences();
    EXPECT_EQ(item->GetItemCount(), 0u) << "the sub-menu is emptied";
    EXPECT_EQ(a->GetParent(), nullptr);

    struct Case {
        const char* what;
        bool fixed;
        bool withSubItems;
        bool enabledAfter;
        bool checkedAfter;
    };
    // Each entry starts enabled and unchecked and is offered disabled and checked. So enabledAfter
    // true or checkedAfter false means the old flag was kept, and the opposite values mean the new
    // one was taken.
    const Case cases[] = {
        {"plain entry takes both flags", false, false, false, true},
        {"fixed entry keeps both", true, false, true, false},
        {"entry with sub-entries keeps its check", false, true, false, false},
    };
    for (const Case& c : cases) {
        const RCPtr<LMenuItemDescriptor> entry(
            new LMenuItemDescriptor(L"old", L"NID_W42_X", true, false, false));
        entry->fixed = c.fixed;
        if (c.withSubItems)
            entry->AddItem(0, L"inner", L"NID_W42_Y", true, false);
        LMenuDescriptor::ItemState state;
        state.enabled = false;
        state.checked = true;
        state.label = L"new";
        EXPECT_EQ(entry->ApplyState(state), S_OK) << c.what;
        EXPECT_EQ(entry->enabled, c.enabledAfter) << c.what;
        EXPECT_EQ(entry->checked, c.checkedAfter) << c.what;
        EXPECT_EQ(entry->label, WString(L"new")) << c.what << ": the label follows always";
        // A fixed entry still differs from the state in both flags here, but differences that are
        // ignored do not count as changes.
        EXPECT_EQ(entry->ApplyState(state), S_FALSE) << c.what << ": nothing left to change";
    }
}

TEST(MenuActivationParam, NamesTheMenuAndTheChosenEntry) {
    // The app is given the clock, so the clock is declared first and destroyed last.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    const RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    menu->AddItem(0, L"Only", L"NID_W42_ONLY", true, false);
    RCPtr<TQ::LMenuActivationParam> param;
    TQ::LMenuActivationParam::Create(param, menu, 0);
    EXPECT_EQ(param->menu.Get(), menu.Get());
    EXPECT_EQ(param->menuIndex, 0);
    ASSERT_TRUE(param->GetItem());
    EXPECT_EQ(param->GetItem()->notificationId, WString(L"NID_W42_ONLY"));
    // Create still gives a parameter for an index without an entry, and the lookup happens in
    // GetItem. With one entry in the menu, 0 finds it, while 1 and -1 give null.
    TQ::LMenuActivationParam::Create(param, menu, 1);
    EXPECT_FALSE(param->GetItem()) << "an index past the end gives no entry";
    TQ::LMenuActivationParam::Create(param, menu, -1);
    EXPECT_FALSE(param->GetItem());
}

} // namespace
