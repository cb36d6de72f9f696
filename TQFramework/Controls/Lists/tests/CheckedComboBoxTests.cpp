// Checked combo boxes: the second set of looks while anything is checked,
// the list's check notices sent again, the chosen item's check and icon on
// the combo's own check box (which ignores the mouse in icon mode), the
// choice cleared, and a plain list refused.
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/CheckedComboBox.h"
#include "TQFramework/Controls/Lists/IndexedDataParam.h"
#include "TQFramework/Controls/Lists/tests/ComboBoxTestSupport.h"
#include "TQFramework/Controls/Lists/tests/MenusTestSupport.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <memory>

namespace TQTest::Menus {
namespace {

// Initialising this constant runs the installation at program start, ahead of the test bodies
// below. Nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool kCheckedComboGraphics = InstallGraphicsEnvironment();

using TQ::LButton;
using TQ::LCheckedComboBox;
using TQ::LCheckedListBox;
using TQ::RCPtr;

// The combo box's check box: at (2, 2), 16 x 16.
constexpr int32_t kComboBoxX = 2;

// A checked combo skin of 14 looks whose list (of listType and listSkin)
// drops below it, with a check box at its left.
std::string CheckedComboSkinJson(const std::string& skin, const std::string& typeName,
                                 const std::string& listType, const std::string& listSkin) {
    // The list takes its width from its parent, at a relative size of 1.0, and has a fixed height
    // of 100. It lies below a combo only 20 high, so clipping is off, and it starts hidden because
    // the tests open it themselves.
    LayoutRecordJson list;
    list.x.sizeReference = "parent";
    list.x.sizeRelOffset = 1.0f;
    list.y.size = 100;
    list.clip = false;
    list.visible = false;
    // The text begins with a comma, so several of these skins can be appended one after another to
    // an existing JSON array.
    return R"(, {"class": ")" + typeName + R"(", "skin": ")" + skin + R"(", "lookList": )" +
           BasicControls::ButtonLookList(LCheckedComboBox::kLookCount) +
           R"(, "subControls": [{"name": "listBox", "class": ")" + listType + R"(", "skin": ")" + listSkin +
           R"(", "layout": )" + LayoutJson(list) + "}, " +
           SubControl("checkBox", "Framework.Button", "Arrow", kComboBoxX, 2, 16, 16) + "]}";
}

// Opens a window with one combo of four items and no menu bar. The constructor's skin and type
// name choose which of three prepared combos is built. The combo and list stay null when they
// cannot be found, so tests assert them before use. Members are destroyed in reverse order, so the
// two references go before the window that menus owns.
struct CheckedComboFixture {
    explicit CheckedComboFixture(const std::string& skin = "CheckedCombo",
                                 const std::string& typeName = "Framework.CheckedComboBox") {
        MenuFixture::Options options;
        options.bar = false;
        options.more = ", " + SubControl("combo", typeName, skin, 10, 10, 120, 20,
                                         Combos::ItemStrings({"Red", "Green", "Blue", "White"}));
        // All three skins are supplied every time and differ in the class of their list: checked,
        // with icons, or plain. Only the one named by the constructor's argument is used by the
        // combo.
        options.extraSkins =
            CheckedComboSkinJson("CheckedCombo", "Framework.CheckedComboBox", "Framework.CheckedListBox",
                                 "Checked") +
            CheckedComboSkinJson("IconCombo", "Framework.ComboBoxWithIcons", "Framework.ListBoxWithIcons",
                                 "Icons") +
            CheckedComboSkinJson("PlainCombo", "Framework.CheckedComboBox", "Framework.ListBox", "List");
        // Both type names create the same C++ class, so a combo with icons differs from a checked
        // one by its type name and skin, not by a class of its own.
        options.beforeOpen = [](ControlHarness& harness) {
            harness.Register<LCheckedComboBox>(L"Framework.CheckedComboBox");
            harness.Register<LCheckedComboBox>(L"Framework.ComboBoxWithIcons");
        };
        menus = std::make_unique<MenuFixture>(options);
        combo = menus->harness.FindAs<LCheckedComboBox>(L"combo");
        list = combo ? combo->GetCheckedList() : RCPtr<LCheckedListBox>();
    }
    // A click on row k's check box in the open list, as the button takes it.
    void ClickCheck(uint32_t k) {
        // k counts the rows on show, which matches the item index only while the list is scrolled
        // to the top. A failed ASSERT here leaves this helper, not the calling test.
        const RCPtr<TQ::LCheckedListBoxItem> row = list->GetCheckedItemControl(k);
        ASSERT_TRUE(row);
        const RCPtr<LButton> box = row->GetCheckBox();
        ASSERT_TRUE(box);
        // The value is flipped directly, with no mouse event: below 0.5 it becomes 1.0, otherwise
        // 0.0.
        box->SetValue(box->GetValue() >= 0.5 ? 0.0 : 1.0);
    }

    std::unique_ptr<MenuFixture> menus;
    RCPtr<LCheckedComboBox> combo;
    RCPtr<LCheckedListBox> list;
};

TEST(CheckedComboBox, AnyCheckSwitchesToTheSecondSetOfLooksAndEveryCheckIsSentOn) {
    CheckedComboFixture fixture;
    ASSERT_TRUE(fixture.combo);
    ASSERT_TRUE(fixture.list);
    LCheckedComboBox& combo = *fixture.combo;
    // The recorder listens to the combo and not to its list, so a recorded notice proves that the
    // combo sent it on.
    const RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
    recorder->RegisterNotification(&combo, LCheckedComboBox::kCheckChangeNotification);
    EXPECT_EQ(combo.GetActiveLookIndex(), 0u);
    // Checked rows after each step: 0; 0 and 2; 2; none. The look falls back to the first set only
    // at the last step, when no check is left.
    const struct {
        const char* what;
        uint32_t row;
        uint32_t look;
    } steps[] = {{"the first check", 0, 7},
                 {"a second check", 2, 7},
                 {"one unchecked", 0, 7},
                 {"both unchecked", 2, 0}};
    size_t notices = 0;
    for (const auto& step : steps) {
        combo.ShowDropDown(true);
        fixture.ClickCheck(step.row);
        combo.ShowDropDown(false);
        // The closed looks of the set (with the focus the list gave back).
        EXPECT_EQ(combo.GetActiveLookIndex() / LCheckedComboBox::kCheckedLooks,
                  step.look / LCheckedComboBox::kCheckedLooks)
            << step.what;
        // The remainder is the look's place within its set; 0 and 1 are the closed looks, without
        // and with the focus.
        EXPECT_LE(combo.GetActiveLookIndex() % LCheckedComboBox::kCheckedLooks, 1u) << step.what;
        const auto sent = recorder->Named(LCheckedComboBox::kCheckChangeNotification);
        // The recorder accumulates, so the total must grow by exactly one a step: opening and
        // closing the list may add no notice. The ASSERT also guards back() against an empty
        // result.
        ASSERT_EQ(sent.size(), ++notices) << step.what;
        const auto* param = dynamic_cast<const TQ::LIndexedDataWithValueParam*>(sent.back().param.Get());
        ASSERT_NE(param, nullptr) << step.what;
        EXPECT_EQ(param->index, static_cast<int32_t>(step.row)) << step.what;
    }
    // While open, the open looks of the set in use.
    fixture.list->SetItemChecked(1, true);
    combo.ShowDropDown(true);
    EXPECT_GE(combo.GetActiveLookIndex(),
              LCheckedComboBox::kCheckedLooks + TQ::LDropDownControl::kLookOpenFocused);
    EXPECT_EQ(combo.GetLookIndexName(9), TQ::WString(L"Look Index 09:"));
    EXPECT_EQ(combo.GetLookIndexName(0), TQ::WString(L"COMBO_CLOSED"));
}

TEST(CheckedComboBox, ChoosingAnItemShowsItsCheckOnTheBox) {
    CheckedComboFixture fixture;
    ASSERT_TRUE(fixture.combo);
    LCheckedComboBox& combo = *fixture.combo;
    const RCPtr<LButton> box = combo.GetCheckBox();
    ASSERT_TRUE(box);
    EXPECT_FALSE(combo.IsIconMode());
    // Checked before it is chosen, so the box has to take the item's state at the moment of
    // choice. Choosing unchecked item 1 next shows that the value also returns to 0.
    fixture.list->SetItemChecked(2, true);
    EXPECT_EQ(combo.SetSelectedIndex(2), 2);
    EXPECT_EQ(box->GetValue(), 1.0) << "a checked item";
    EXPECT_EQ(combo.SetSelectedIndex(1), 1);
    EXPECT_EQ(box->GetValue(), 0.0) << "an unchecked one";
    // Chosen by the user in the open list.
    fixture.menus->harness.Click(MenuFixture::Middle(combo));
    // The click at the combo's middle, about 60 across, misses the check box, which ends at 18,
    // and so opens the list.
    ASSERT_TRUE(combo.IsDropDownOpen());
    const RCPtr<TQ::LListBoxItem> row = fixture.list->GetItemControl(2);
    fixture.menus->harness.Click(MenuFixture::Middle(*row));
    EXPECT_EQ(combo.GetSelectedIndex(), 2);
    EXPECT_EQ(box->GetValue(), 1.0);
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_EQ(combo.GetCheckBoxSize(width, height), S_OK);
    EXPECT_EQ(width, kCheckSize);
}

TEST(CheckedComboBox, WithIconsTheChosenItemsIconIsOnTheBoxWhichIgnoresTheMouse) {
    CheckedComboFixture fixture("IconCombo", "Framework.ComboBoxWithIcons");
    ASSERT_TRUE(fixture.combo);
    LCheckedComboBox& combo = *fixture.combo;
    EXPECT_TRUE(combo.IsIconMode());
    const RCPtr<LButton> box = combo.GetCheckBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->IsDisplayOnly());
    combo.SetSelectedIndex(1);
    const RCPtr<TQ::LBitmap> icon = fixture.list->GetItemIcon(1);
    ASSERT_TRUE(icon);
    // The same bitmap object, not merely an equal picture, must be on the off, on and disabled
    // looks, so the icon shows whatever the box's state.
    for (const uint32_t look : {LButton::kOff, LButton::kOn, LButton::kOffDisabled}) {
        const RCPtr<TQ::LVisualPart>& part = box->GetLook(static_cast<int32_t>(look))->GetImagePart();
        ASSERT_TRUE(part) << look;
        EXPECT_EQ(part->GetBitmap().Get(), icon.Get()) << look;
    }
    const double value = box->GetValue();
    const TQ::PointT<double> at = box->GetWindowPosition();
    // Eight in from the corner is the centre of the 16 x 16 box, so the click really lands on it.
    fixture.menus->harness.Click({static_cast<int32_t>(at.x) + 8, static_cast<int32_t>(at.y) + 8});
    EXPECT_EQ(box->GetValue(), value) << "the click did not toggle the box";
}

TEST(CheckedComboBox, ClearingTheChoiceTakesTheIconAwayAndKeepsTheValue) {
    CheckedComboFixture fixture("IconCombo", "Framework.ComboBoxWithIcons");
    ASSERT_TRUE(fixture.combo);
    LCheckedComboBox& combo = *fixture.combo;
    const RCPtr<LButton> box = combo.GetCheckBox();
    ASSERT_TRUE(box);
    // With item 0 checked and chosen, the box starts with both a value of 1 and an icon; the two
    // ASSERTs make sure there is something to clear and something to keep.
    fixture.list->SetItemChecked(0, true);
    combo.SetSelectedIndex(0);
    ASSERT_EQ(box->GetValue(), 1.0);
    ASSERT_TRUE(box->GetLook(0)->GetImagePart());
    // An index of -1 clears the choice. Only the icon goes, so a box value of 1 does not by itself
    // mean that an item is chosen.
    EXPECT_EQ(combo.SetSelectedIndex(-1), -1);
    EXPECT_FALSE(box->GetLook(0)->GetImagePart());
    EXPECT_EQ(box->GetValue(), 1.0);
}

TEST(CheckedComboBox, APlainListIsRefused) {
    // The type is still the checked combo, but its list is a plain one. The test accepts either
    // outcome: no combo at all, or a combo without a checked list.
    CheckedComboFixture fixture("PlainCombo");
    EXPECT_FALSE(fixture.combo && fixture.combo->GetCheckedList());
}

} // namespace
} // namespace TQTest::Menus
