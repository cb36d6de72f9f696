// Checked lists: the count of checked items through every change of the
// items, clicks on the check boxes with and without auto-check, quiet
// programmatic checks and scrolling, the icons of the fourth look and the
// items' own icons, empty rows, the text of the check notices, an icon set
// while no row shows the list, hover through the check box, and rows
// without check boxes.
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/IndexedDataParam.h"
#include "TQFramework/Controls/Lists/tests/MenusTestSupport.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/TestImages.h"

#include <algorithm>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace TQTest::Menus {
namespace {

// The tests load a real LCheckedListBox from a descriptor into a harness window, act on it through
// calls and pointer input, and compare three views of the same state: the list's answers by item
// index, the check boxes of its pooled rows, and the notices a recorder has caught. Box and
// BoxPoint take a pool position, which equals the item index just as long as the list is not
// scrolled. A recorder hears nothing sent before it is registered, so the point in a test where it
// is made decides what its counts mean.
[[maybe_unused]] const bool kCheckedListGraphics = InstallGraphicsEnvironment();

using TQ::LButton;
using TQ::LCheckedListBox;
using TQ::LCheckedListBoxItem;
using TQ::LIndexedDataWithValueParam;
using TQ::LListBoxItem;
using TQ::RCPtr;
using TQ::WString;

// A checked list "list" of skin at the list tests' place on a ground.
struct CheckedFixture {
    // The classes are registered before the descriptor is loaded, because the descriptor names its
    // controls by type name. The checks here are EXPECTs, since GoogleTest's ASSERT macros return
    // from the function and cannot be used in a constructor. The skin, the height and the type
    // name let a test ask for rows without boxes, a list of no height or the list with icons.
    explicit CheckedFixture(const std::string& skin = "Checked", int32_t height = Lists::kListHeight,
                            const std::string& typeName = "Framework.CheckedListBox")
        : harness(Lists::GroundWindow()) {
        RegisterMenuClasses(harness);
        std::string error;
        EXPECT_EQ(harness.LoadDescriptor(MenuDescriptor(300, 240,
                                                        SubControl("list", typeName, skin, Lists::kListX,
                                                                   Lists::kListY, Lists::kListWidth, height)),
                                         &error),
                  S_OK)
            << error;
        EXPECT_TRUE(harness.Open(L"main"));
        list = harness.FindAs<LCheckedListBox>(L"list");
        EXPECT_TRUE(list);
    }
    // Counted by hand.
    int32_t Checked() const {
        // Asks for the state of every item one by one, independently of GetCheckedCount, so the
        // two numbers can be held against each other.
        int32_t count = 0;
        for (uint32_t i = 0; i < list->GetItemCount(); ++i)
            count += list->IsItemChecked(i) ? 1 : 0;
        return count;
    }
    // The position is that of a row in the pool, not an item index: with item 10 at the top,
    // Box(2) is the box of item 12. The result is null when there is no such row control or the
    // row has no check box.
    RCPtr<LButton> Box(uint32_t poolPosition) const {
        const RCPtr<LCheckedListBoxItem> row = list->GetCheckedItemControl(poolPosition);
        return row ? row->GetCheckBox() : RCPtr<LButton>();
    }
    // The middle of the check box of pool row k, in the window.
    static TQ::PointT<int32_t> BoxPoint(int32_t k) {
        // Adds k row heights to the top of the list, then the box's offset in the row and half its
        // size. The item hit is the one the row shows at that moment, so k is an item index only
        // in an unscrolled list.
        return {Lists::kListX + kCheckX + kCheckSize / 2,
                Lists::kListY + static_cast<int32_t>(Lists::kRowHeight) * k + kCheckY + kCheckSize / 2};
    }

    // Declared before the list, so it is destroyed after it: the reference to the list is given up
    // while the harness still exists.
    ControlHarness harness;
    RCPtr<LCheckedListBox> list;
};

// The steps build on one another, each starting from the items the one before left, so they cannot
// be reordered or dropped without working out the counts again.
TEST(CheckedList, TheCheckedCountFollowsEveryChangeOfTheItems) {
    CheckedFixture fixture;
    LCheckedListBox& list = *fixture.list;
    list.SetItemTexts(Lists::NumberedTexts(20));
    for (uint32_t i : {2u, 5u, 7u, 11u, 19u})
        list.SetItemChecked(i, true);
    // The checks start at 2, 5, 7, 11 and 19. Removing item 5 leaves 2, 6, 10, 18; removing item 0
    // leaves 1, 5, 9, 17; unchecking 1 leaves 5, 9, 17; the insertion makes them 6, 10, 18; and
    // the cut to 12 items drops 18, which leaves two.
    const struct {
        const char* what;
        std::function<void()> step;
        int32_t count;
    } steps[] = {
        {"five checked", [] {}, 5},
        {"checking one twice counts once", [&] { list.SetItemChecked(5, true); }, 5},
        {"past the end does nothing", [&] { list.SetItemChecked(20, true); }, 5},
        {"a checked item removed", [&] { list.RemoveItem(5); }, 4},
        {"an unchecked item removed", [&] { list.RemoveItem(0); }, 4},
        {"unchecked", [&] { list.SetItemChecked(1, false); }, 3},
        {"an item inserted before the checks",
         [&] { list.InsertItem(0, LCheckedListBox::CreateItemData(L"x")); }, 3},
        {"the count cut to 12", [&] { list.SetItemCount(12); }, 2},
        {"grown to 30: new items unchecked", [&] { list.SetItemCount(30); }, 2},
        {"sorted: the checks go with their items", [&] { list.SortItems(); }, 2},
        {"all removed", [&] { list.RemoveAllItems(); }, 0},
    };
    for (const auto& step : steps) {
        step.step();
        // Both the list's own count and the count by hand must match, so a count that drifts away
        // from the items shows up at the step that caused it.
        EXPECT_EQ(list.GetCheckedCount(), step.count) << step.what;
        EXPECT_EQ(fixture.Checked(), step.count) << step.what;
    }
}

TEST(CheckedList, AClickTogglesTheBoxSelectsTheRowAloneAndReportsTheCheck) {
    CheckedFixture fixture;
    LCheckedListBox& list = *fixture.list;
    list.SetItemTexts(Lists::NumberedTexts(10));
    // Another row is selected first, so that the selection {2} after the click proves that row 4
    // was dropped and not merely that row 2 was added.
    list.SetSelection(4, -1, true);
    const RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
    recorder->RegisterNotification(&list, LCheckedListBox::kCheckChangeNotification);
    recorder->RegisterNotification(&list, LCheckedListBox::kCheckBoxClickedNotification);
    fixture.harness.Click(CheckedFixture::BoxPoint(2));
    EXPECT_EQ(fixture.Box(2)->GetValue(), 1.0);
    EXPECT_TRUE(list.IsItemChecked(2));
    EXPECT_EQ(list.GetCheckedCount(), 1);
    EXPECT_EQ(list.GetSelectedIndices(), std::vector<uint32_t>{2u}) << "the clicked row alone";
    fixture.harness.Click(CheckedFixture::BoxPoint(2));
    EXPECT_FALSE(list.IsItemChecked(2));
    EXPECT_EQ(list.GetCheckedCount(), 0);
    const auto changes = recorder->Named(LCheckedListBox::kCheckChangeNotification);
    ASSERT_EQ(changes.size(), 2u);
    // With auto-check on, a click is reported as a change of the check and not as a bare click on
    // the box.
    EXPECT_EQ(recorder->Named(LCheckedListBox::kCheckBoxClickedNotification).size(), 0u);
    for (size_t i = 0; i < changes.size(); ++i) {
        // The recorder keeps the parameter as a general counted object. The cast gives null for
        // another type, and the ASSERT then ends the test before the pointer is used.
        const auto* param = dynamic_cast<const LIndexedDataWithValueParam*>(changes[i].param.Get());
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->index, 2);
        // The value is the state after the toggle: 1.0 for the click that checked the item, 0.0
        // for the one that cleared it.
        EXPECT_EQ(param->value, i == 0 ? 1.0 : 0.0);
        EXPECT_FALSE(param->data);
    }
}

TEST(CheckedList, WithoutAutoCheckAClickLeavesTheBoxAndReportsItsValue) {
    CheckedFixture fixture;
    LCheckedListBox& list = *fixture.list;
    list.SetItemTexts(Lists::NumberedTexts(10));
    EXPECT_EQ(list.SetAutoCheck(false), S_OK);
    // S_OK tells of a change and S_FALSE that the setting was so already.
    EXPECT_EQ(list.SetAutoCheck(false), S_FALSE);
    // Item 3 is checked beforehand, so that the two clicks below fall on boxes of different values
    // and the reported values can be told apart.
    list.SetItemChecked(3, true);
    const RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
    recorder->RegisterNotification(&list, LCheckedListBox::kCheckChangeNotification);
    recorder->RegisterNotification(&list, LCheckedListBox::kCheckBoxClickedNotification);
    fixture.harness.Click(CheckedFixture::BoxPoint(1));
    fixture.harness.Click(CheckedFixture::BoxPoint(3));
    EXPECT_EQ(fixture.Box(1)->GetValue(), 0.0) << "the owner decides";
    EXPECT_FALSE(list.IsItemChecked(1));
    EXPECT_TRUE(list.IsItemChecked(3));
    EXPECT_EQ(list.GetCheckedCount(), 1);
    // The clicks still select their rows although they check nothing: row 3, clicked last, has
    // replaced row 1.
    EXPECT_EQ(list.GetSelectedIndices(), std::vector<uint32_t>{3u});
    EXPECT_EQ(recorder->Named(LCheckedListBox::kCheckChangeNotification).size(), 0u);
    const auto clicks = recorder->Named(LCheckedListBox::kCheckBoxClickedNotification);
    ASSERT_EQ(clicks.size(), 2u);
    // These are the values the boxes have and keep, not the ones a toggle would give: item 1 is
    // unchecked, item 3 checked.
    const double values[] = {0.0, 1.0};
    const int32_t items[] = {1, 3};
    for (size_t i = 0; i < clicks.size(); ++i) {
        const auto* param = dynamic_cast<const LIndexedDataWithValueParam*>(clicks[i].param.Get());
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->index, items[i]);
        EXPECT_EQ(param->value, values[i]) << "the current value";
    }
    // Back to auto-check: the boxes toggle again.
    list.SetAutoCheck(true);
    fixture.harness.Click(CheckedFixture::BoxPoint(1));
    EXPECT_TRUE(list.IsItemChecked(1));
    EXPECT_EQ(recorder->Named(LCheckedListBox::kCheckChangeNotification).size(), 1u);
    // Still the two clicks from before: the third click came with auto-check on and went out as a
    // change alone.
    EXPECT_EQ(recorder->Named(LCheckedListBox::kCheckBoxClickedNotification).size(), 2u);
}

TEST(CheckedList, ChecksSetInCodeAndScrollingSendNothing) {
    CheckedFixture fixture;
    LCheckedListBox& list = *fixture.list;
    list.SetItemTexts(Lists::NumberedTexts(100));
    const RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
    recorder->RegisterNotification(&list, LCheckedListBox::kCheckChangeNotification);
    recorder->RegisterNotification(&list, LCheckedListBox::kCheckBoxClickedNotification);
    // Checks 0, 3, 6 and so on up to 99, which includes items that no row shows yet.
    for (uint32_t i = 0; i < 100; i += 3)
        list.SetItemChecked(i, true);
    EXPECT_EQ(fixture.Box(3)->GetValue(), 1.0);
    EXPECT_EQ(fixture.Box(4)->GetValue(), 0.0);
    // Ten rows on: the rows show the checks of the items they now show.
    list.GetVerticalBar()->SetValue(10.0 / 92.0);
    // The bar's value is a fraction of its travel. With 100 items and 8 of them in view the top
    // item can move by 92, so 10.0 / 92.0 brings item 10 to the top.
    ASSERT_EQ(list.GetTopItem(), 10u);
    // Row 2 shows item 12, a multiple of 3, so its box is on; row 0 shows item 10 and its box is
    // off. Rows are reused, so a box left with the value of its former item would fail here.
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(fixture.Box(k)->GetValue(), (10 + k) % 3 == 0 ? 1.0 : 0.0) << "row " << k;
    // The loop above checked item 12 already; setting it again leaves the box of its row, pool
    // position 2, on and sends nothing either.
    list.SetItemChecked(12, true);
    EXPECT_EQ(fixture.Box(2)->GetValue(), 1.0);
    EXPECT_EQ(recorder->Count(), 0u);
}

TEST(CheckedList, AListWithIconsShowsTheLooksIconsInTurnInDisplayOnlyBoxes) {
    CheckedFixture fixture("Icons", Lists::kListHeight, "Framework.ListBoxWithIcons");
    LCheckedListBox& list = *fixture.list;
    ASSERT_EQ(list.GetLookIconCount(), 3u);
    list.SetItemTexts(Lists::NumberedTexts(6));
    // An item's own icon does not show beside the look's.
    list.SetItemIcon(1, PatternBitmap(4, 4));
    // Five rows go past the three icons, so the turn starts again: items 0 to 4 have the icons 0,
    // 1, 2, 0, 1. Item 1, which was given an icon of its own, is among them.
    for (uint32_t k = 0; k < 5; ++k) {
        const RCPtr<LButton> box = fixture.Box(k);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->IsDisplayOnly()) << k;
        const RCPtr<TQ::LBitmap> icon = list.GetItemIcon(k);
        ASSERT_TRUE(icon) << k;
        const RCPtr<TQ::LVisualPart>& part =
            box->GetLook(static_cast<int32_t>(LButton::kOff))->GetImagePart();
        ASSERT_TRUE(part) << k;
        // Compares the bitmap objects themselves: the box draws the very bitmap that GetItemIcon
        // returns.
        EXPECT_EQ(part->GetBitmap().Get(), icon.Get()) << k;
        // Each icon is its own colour.
        EXPECT_EQ(icon->GetPixelARGB(4, 4) & 0xFFFFFFu, kIconRgb[k % 3]) << "item " << k;
        // The on look has the same icon as the off look, so the value of the box makes no
        // difference to the picture.
        EXPECT_EQ(box->GetLook(static_cast<int32_t>(LButton::kOn))->GetImagePart()->GetBitmap().Get(),
                  icon.Get());
    }
}

TEST(CheckedList, WithoutAFourthLookEachItemShowsItsOwnIcon) {
    CheckedFixture fixture;
    LCheckedListBox& list = *fixture.list;
    list.SetItemTexts(Lists::NumberedTexts(4));
    EXPECT_EQ(list.GetLookIconCount(), 0u);
    EXPECT_FALSE(fixture.Box(0)->IsDisplayOnly());
    EXPECT_FALSE(list.GetItemIcon(0)) << "none by default";
    // Without an icon the look has no image part at all, so tests and callers must expect null
    // here.
    EXPECT_FALSE(fixture.Box(0)->GetLook(0)->GetImagePart());
    const RCPtr<TQ::LBitmap> icon = PatternBitmap(6, 6);
    EXPECT_EQ(list.SetItemIcon(2, icon), S_OK);
    // Four items have the indices 0 to 3, so 4 is the first index to be refused.
    EXPECT_EQ(list.SetItemIcon(4, icon), E_FAIL) << "past the count";
    EXPECT_EQ(list.GetItemIcon(2).Get(), icon.Get());
    EXPECT_EQ(fixture.Box(2)->GetLook(0)->GetImagePart()->GetBitmap().Get(), icon.Get());
    EXPECT_FALSE(fixture.Box(1)->GetLook(0)->GetImagePart());
    list.SetItemIcon(2, RCPtr<TQ::LBitmap>());
    EXPECT_FALSE(fixture.Box(2)->GetLook(0)->GetImagePart()) << "taken away";
}

TEST(CheckedList, RowsShowingNoItemHaveAHiddenBoxOfValueNought) {
    CheckedFixture fixture;
    LCheckedListBox& list = *fixture.list;
    list.SetItemTexts(Lists::NumberedTexts(5));
    list.SetItemChecked(4, true);
    // There must be more rows than items, or no row would be left empty for the loop to look at.
    ASSERT_GE(list.GetPoolSize(), 8u);
    EXPECT_TRUE(fixture.Box(4)->IsShowing(false));
    // The checked item moves from 4 to 3, so row 4, whose box was on and showing, now has no item.
    // Its box must be hidden and also lose its value.
    list.RemoveItem(3);
    for (uint32_t k = 0; k < list.GetPoolSize(); ++k) {
        const RCPtr<LButton> box = fixture.Box(k);
        ASSERT_TRUE(box) << k;
        EXPECT_EQ(box->IsShowing(false), k < 4) << "row " << k;
        EXPECT_EQ(box->GetValue(), k == 3 ? 1.0 : 0.0) << "row " << k;
    }
}

// The texts are compared whole, spaces included. A parameter without data leaves its place empty,
// hence the two spaces before "Value"; the value is written with six decimals and a negative index
// as it is.
TEST(CheckedList, TheCheckNoticesTextHasTheIndexTheDataAndTheValue) {
    const RCPtr<LIndexedDataWithValueParam> checked =
        LIndexedDataWithValueParam::Create(RCPtr<TQ::LRefCountedObject>(), 3, 1.0);
    EXPECT_EQ(checked->ToString(), WString(L"LIndexedDataParam: Index = 3, Data =  Value = 1.000000"));
    const RCPtr<LIndexedDataWithValueParam> named = LIndexedDataWithValueParam::Create(
        RCPtr<TQ::LRefCountedObject>(TQ::LWrapperStringable<WString>::Create(L"Pad").Get()), -1, 0.25);
    EXPECT_EQ(named->ToString(), WString(L"LIndexedDataParam: Index = -1, Data = Pad Value = 0.250000"));
}

TEST(CheckedList, AnIconSetWhileNoRowShowsTheListIsKept) {
    // No height: the list makes no rows.
    CheckedFixture fixture("Checked", 0);
    LCheckedListBox& list = *fixture.list;
    list.SetItemTexts(Lists::NumberedTexts(3));
    ASSERT_EQ(list.GetPoolSize(), 0u);
    const RCPtr<TQ::LBitmap> icon = PatternBitmap(5, 5);
    // The call succeeds without a row to show the icon, because the icon belongs to the item.
    EXPECT_EQ(list.SetItemIcon(1, icon), S_OK);
    EXPECT_EQ(list.GetItemIcon(1).Get(), icon.Get());
    int32_t width = 0;
    int32_t height = 0;
    // Without a row there is no box to measure. The call fails but still fills in 16 by 16,
    // replacing the noughts set above.
    EXPECT_EQ(list.GetCheckBoxSize(width, height), E_FAIL);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    // Once rows are there, the kept icon shows.
    TQ::LControl::PositionSpec position;
    TQ::LControl::SizeSpec size;
    // Axis 1 is the vertical one. The placement is read first so that the height alone changes and
    // the rest is written back as it was.
    list.GetPlacement(1, position, size);
    size.absOffset = Lists::kListHeight;
    list.SetPlacement(1, position, size);
    ASSERT_GE(list.GetPoolSize(), 2u);
    EXPECT_EQ(fixture.Box(1)->GetLook(0)->GetImagePart()->GetBitmap().Get(), icon.Get());
    EXPECT_EQ(list.GetCheckBoxSize(width, height), S_OK);
    EXPECT_EQ(width, kCheckSize);
    EXPECT_EQ(height, kCheckSize);
}

TEST(CheckedList, PointingAtTheCheckBoxLightsTheWholeRow) {
    CheckedFixture fixture;
    LCheckedListBox& list = *fixture.list;
    list.SetItemTexts(Lists::NumberedTexts(4));
    const RCPtr<LCheckedListBoxItem> row = list.GetCheckedItemControl(1);
    // The pointer is over the box and not over the bare row, so the row takes its hover look from
    // the forced hover.
    fixture.harness.Move(CheckedFixture::BoxPoint(1));
    EXPECT_TRUE(row->IsForcedHover());
    EXPECT_EQ(row->GetActiveLookIndex(), LListBoxItem::kUnselectedHover);
    fixture.harness.Move({Lists::kListX + 100, Lists::kListY + 200});
    EXPECT_FALSE(row->IsForcedHover());
    EXPECT_EQ(row->GetActiveLookIndex(), LListBoxItem::kUnselected);
}

TEST(CheckedList, RowsWithoutACheckBoxKeepTheChecksAndSayWhyOnce) {
    // The capture starts before the fixture is made, because the message is printed while the list
    // is being built.
    testing::internal::CaptureStderr();
    CheckedFixture fixture("NoBoxes");
    const std::string printed = testing::internal::GetCapturedStderr();
    // One line break means one message.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_THAT(printed, testing::HasSubstr("BareRow"));
    LCheckedListBox& list = *fixture.list;
    list.SetItemTexts(Lists::NumberedTexts(12));
    list.SetItemChecked(2, true);
    list.SetItemChecked(9, true);
    // The check on item 2 goes with its item and the one on item 9 moves to 8, so the checks are
    // kept by the list without any box to hold them.
    list.RemoveItem(2);
    EXPECT_EQ(list.GetCheckedCount(), 1);
    EXPECT_TRUE(list.IsItemChecked(8));
    list.SetAutoCheck(false);
    fixture.harness.Click(Lists::ListFixture::RowPoint(1));
    EXPECT_EQ(list.GetSelectedIndices(), std::vector<uint32_t>{1u}) << "the rows still select";
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_EQ(list.GetCheckBoxSize(width, height), E_FAIL);
}

} // namespace
} // namespace TQTest::Menus
