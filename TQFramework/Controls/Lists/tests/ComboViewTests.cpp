// The combo view: the press toggle and the focus with a real view (moving
// into the view keeps it open, leaving for another control closes it), where
// the view opens inside the top-level control, the value shown as a number
// and mirrored with the view both ways, a combo view without a view, and the
// seven looks with their names.
#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/Controls/Lists/tests/DropDownTestSupport.h"
#include "testing/NotificationRecorder.h"

#include <gtest/gtest.h>
#include <string>

namespace TQTest::DropDowns {
namespace {

// Starts with a comma because it follows another sub-control in the JSON. The button covers x 200
// to 240 and y 150 to 170, so the clicks at (220, 160) hit its middle.
const std::string kOtherButton = ", " + SubControl("other", "Framework.Button", "Arrow", 200, 150, 40, 20);

TEST(ComboViewTest, APressOpensTheViewWithTheFocusAndTheNextOneClosesIt) {
    ComboViewFixture fixture(ComboViewPlace(), 300, 200, kOtherButton);
    TQ::LComboView& combo = *fixture.combo;
    const TQ::RCPtr<TQ::LScrollView> view = combo.GetView();
    ASSERT_TRUE(view);
    // Open state and layout are checked apart, since the view exists all along and is only hidden
    // while closed.
    EXPECT_FALSE(combo.IsDropDownOpen()) << "closed after creation";
    EXPECT_FALSE(view->GetLayout()->visible);

    fixture.harness.Click({30, 20});
    EXPECT_TRUE(combo.IsDropDownOpen());
    EXPECT_TRUE(view->HasFocus()) << "the view takes the focus";
    EXPECT_TRUE(combo.ContainsFocus());

    // A click inside the open view: the focus stays inside the combo view.
    fixture.harness.Click({40, 60});
    EXPECT_TRUE(combo.IsDropDownOpen()) << "the focus moving inside its own drop-down keeps it open";

    // Press and release are sent separately to show that the press does the closing and that the
    // release after it doesn't open the view again.
    fixture.harness.Press({30, 20});
    EXPECT_FALSE(combo.IsDropDownOpen());
    EXPECT_TRUE(combo.HasFocus()) << "the focus comes back to the field";
    fixture.harness.Release({30, 20});
    EXPECT_FALSE(combo.IsDropDownOpen());

    fixture.harness.Click({30, 20});
    ASSERT_TRUE(combo.IsDropDownOpen());
    // This lands on the other button, yet the focus stays with the combo view: the press is used
    // up by closing.
    fixture.harness.Click({220, 160});
    EXPECT_FALSE(combo.IsDropDownOpen()) << "a press outside closes it";
    EXPECT_TRUE(combo.HasOrContainsFocus()) << "and goes no further";
    fixture.harness.Click({30, 20});
    ASSERT_TRUE(combo.IsDropDownOpen());
    // Closing without any press: here only the loss of the focus can do it.
    combo.ReleaseFocus();
    EXPECT_FALSE(combo.IsDropDownOpen()) << "the focus leaving closes it";
}

// A view that cannot take the focus leaves it with the field: asked to
// take it, the focus would come back up to the field and close the view.
TEST(ComboViewTest, AViewThatCannotTakeTheFocusOpensAndStaysOpenForAPressInsideIt) {
    ComboViewPlace place;
    place.viewFocusable = false;
    ComboViewFixture fixture(place, 300, 200, kOtherButton);
    TQ::LComboView& combo = *fixture.combo;
    fixture.harness.Click({30, 20});
    EXPECT_TRUE(combo.IsDropDownOpen());
    EXPECT_TRUE(combo.HasFocus()) << "the field keeps the focus";
    // The view has no use for the focus, but the press must not pass for one on the field around
    // it, which would toggle the view shut.
    fixture.harness.Click({40, 60});
    EXPECT_TRUE(combo.IsDropDownOpen()) << "a press inside the view is no press on the field";
    EXPECT_TRUE(combo.HasFocus());
    fixture.harness.Click({30, 20});
    EXPECT_FALSE(combo.IsDropDownOpen()) << "the field's press still closes it";
    fixture.harness.Click({30, 20});
    ASSERT_TRUE(combo.IsDropDownOpen());
    fixture.harness.Click({220, 160});
    EXPECT_FALSE(combo.IsDropDownOpen()) << "the focus leaving closes it";
}

TEST(ComboViewTest, TheViewOpensWhereItsDescriptorPutsItPushedBackInsideTheTopLevelControl) {
    // The top-level control is the ground, 300 x 200 at the window's origin.
    const struct {
        // The first four numbers place the field on the ground. The next four are the view's
        // offset from the field and its size, so the first case opens at (10 + 0, 10 + 20) = (10,
        // 30).
        ComboViewPlace place;
        // The expected origin after the push back. In the second case the view would span 100 to
        // 350 on a ground 300 wide, so it starts at 300 - 250 = 50. At a width of 400 that gives
        // -100, which is raised to 0. In the fifth case the top is 150 + 20 = 170 and the bottom
        // 250, past 200, so it starts at 200 - 80 = 120.
        TQ::PointT<double> opensAt;
        const char* what;
    } cases[] = {
        {{10, 10, 60, 20, 0, 20, 120, 80}, {10, 30}, "a view that fits keeps its place"},
        {{0, 0, 60, 20, 100, 20, 250, 80}, {50, 20}, "right edge pushed back onto the ground's"},
        {{40, 0, 60, 20, 100, 20, 400, 80}, {0, 20}, "wider than the ground: at its left edge"},
        {{40, 0, 60, 20, -60, 20, 100, 80}, {0, 20}, "starting left of the ground: moved right"},
        {{10, 150, 60, 20, 0, 20, 120, 80}, {10, 120}, "bottom edge pushed back onto the ground's"},
        {{10, 150, 60, 20, 0, -120, 120, 80}, {10, 30}, "placed above by its skin: stays there"},
        {{10, 10, 60, 20, 0, -20, 120, 80}, {10, 0}, "starting above the ground: moved down"},
    };
    for (const auto& c : cases) {
        // Adds the case's description to a failure, which would otherwise not tell which row of
        // the table it came from.
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so no placement carries over from the one before.
        ComboViewFixture fixture(c.place);
        const TQ::RCPtr<NotificationRecorder> notices = NotificationRecorder::Create();
        notices->RegisterNotification(fixture.combo.Get(), TQ::LComboView::kDropDownOpeningNotification);
        ASSERT_EQ(fixture.combo->ShowDropDown(true), S_OK);
        EXPECT_EQ(fixture.ViewOrigin(), c.opensAt);
        // One opening sends one notice, even when the view had to be moved.
        EXPECT_EQ(notices->Count(), 1u);
        notices->UnregisterAll();
        // Closed and opened again, it is placed from its descriptor again.
        fixture.combo->ShowDropDown(false);
        fixture.combo->ShowDropDown(true);
        // A push back from the first opening must not add up with that of the second.
        EXPECT_EQ(fixture.ViewOrigin(), c.opensAt);
    }
}

TEST(ComboViewTest, TheValueShowsInRangeUnitsWithTheDecimalPlacesAndReachesTheView) {
    ComboViewFixture fixture;
    TQ::LComboView& combo = *fixture.combo;
    // Values are set from 0 to 1 and shown in this range, so 0.25 reads as 25.
    combo.SetValueRange(0, 100, 0);
    const TQ::RCPtr<NotificationRecorder> notices = NotificationRecorder::Create();
    notices->RegisterNotification(&combo, L"NID_VALUE_CHANGE");
    combo.SetValue(0.25);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"25"));
    EXPECT_DOUBLE_EQ(combo.GetView()->GetValue(), 0.25);
    // The value goes on to the view, which mirrors its own changes back; that round trip must not
    // raise a second notice.
    EXPECT_EQ(notices->Count(), 1u);
    // The text is formatted again at once, without a new value being set.
    combo.SetDecimalPlaces(2);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"25.00"));
    combo.SetValue(0.123456);
    // 0.123456 of the range is 12.3456, rounded to two places for the text only.
    EXPECT_EQ(combo.GetText(), TQ::WString(L"12.35"));
    notices->UnregisterAll();
}

TEST(ComboViewTest, DraggingInsideTheViewSetsTheComboViewsValueTextAndNotice) {
    ComboViewFixture fixture;
    TQ::LComboView& combo = *fixture.combo;
    combo.SetValueRange(0, 100, 0);
    fixture.harness.Click({30, 20});
    ASSERT_TRUE(combo.IsDropDownOpen());
    // Registered after the view has opened, so only notices from the drag are recorded.
    const TQ::RCPtr<NotificationRecorder> notices = NotificationRecorder::Create();
    notices->RegisterNotification(&combo, L"NID_VALUE_CHANGE");
    // The view (120 wide) stands at (10, 30) in the window.
    fixture.harness.Press({22, 60});
    fixture.harness.Move({40, 60});
    fixture.harness.Move({70, 60});
    // The pointer ends 70 - 10 = 60 into a view 120 wide, which is half: 0.5, shown as 50.
    fixture.harness.Release({70, 60});
    EXPECT_DOUBLE_EQ(combo.GetView()->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(combo.GetValue(), 0.5);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"50"));
    const std::vector<NotificationRecorder::Entry> changes = notices->Named(L"NID_VALUE_CHANGE");
    // The number of notices during a drag is left open. At least one is needed, because back() on
    // an empty vector is undefined.
    ASSERT_FALSE(changes.empty());
    // The notice carries the value from 0 to 1 and not the 50 that the text shows.
    const auto* last = dynamic_cast<const TQ::LValueParam*>(changes.back().param.Get());
    ASSERT_TRUE(last);
    EXPECT_DOUBLE_EQ(last->normalised, 0.5);
    notices->UnregisterAll();
}

TEST(ComboViewTest, WithoutAViewTheValueAndTextStayItsOwnAndNothingOpens) {
    ComboViewPlace place;
    place.withView = false;
    ComboViewFixture fixture(place);
    TQ::LComboView& combo = *fixture.combo;
    EXPECT_FALSE(combo.GetView());
    combo.SetValueRange(0, 100, 0);
    // Range and formatting belong to the combo view itself, so the text works with no view to
    // mirror to.
    combo.SetValue(0.5);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"50"));
    EXPECT_EQ(combo.ShowDropDown(true), E_FAIL);
    EXPECT_FALSE(combo.IsDropDownOpen());
    // Two clicks, so that both halves of the press toggle are tried with nothing to open.
    fixture.harness.Click({30, 20});
    fixture.harness.Click({30, 20});
    EXPECT_FALSE(combo.IsDropDownOpen());
    // Closing fails as well, although nothing is open: without a view either request gives E_FAIL.
    EXPECT_EQ(combo.ShowDropDown(false), E_FAIL);
}

// One walk through the states, in which each step changes one thing and relies on the pointer and
// focus left by the step before. Moving a step changes the looks expected after it.
TEST(ComboViewTest, TheLooksFollowOpenHoverFocusAndTheEnabledState) {
    ComboViewFixture fixture(ComboViewPlace(), 300, 200, kOtherButton);
    TQ::LComboView& combo = *fixture.combo;
    ControlHarness& harness = fixture.harness;
    // The window gave the combo view, its first focusable control, the focus.
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboView::kLookClosedFocused);
    harness.Find(L"other")->SetFocus(true);
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboView::kLookClosed);
    harness.Move({30, 20});
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboView::kLookClosedHover);
    combo.SetFocus(true);
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboView::kLookClosedHoverFocused);
    // (150, 150) is clear of the field and also of the place where the view opens, so the next
    // look is open without hover.
    harness.Move({150, 150});
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboView::kLookClosedFocused);
    combo.ShowDropDown(true);
    // Both open looks are focused ones, which fits the rule that the view closes when the focus
    // leaves.
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboView::kLookOpenFocused);
    harness.Move({30, 20});
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboView::kLookOpenHoverFocused);
    combo.ShowDropDown(false);
    // The pointer still rests on the field, so closing leads back to the hover look.
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboView::kLookClosedHoverFocused);
    // The combo view itself is not disabled, only its parent. The disabled look wins although the
    // pointer is still on the field.
    harness.Find(L"")->SetEnabled(false);
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LComboView::kLookDisabled) << "disabled through its parent";

    // The position in the array is the look index. The disabled look at 6 goes by a button's name,
    // and 7 lies one past the last look, to check the text given for an unknown index.
    const char* names[] = {"COMBO_VIEW_CLOSED",       "COMBO_VIEW_CLOSED_FOCUSED",
                           "COMBO_VIEW_CLOSED_HOVER", "COMBO_VIEW_CLOSED_HOVER_FOCUSED",
                           "COMBO_VIEW_OPEN_FOCUSED", "COMBO_VIEW_OPEN_HOVER_FOCUSED",
                           "BUTTON_OFF_DISABLED",     "Undefined Look Index 07:"};
    for (uint32_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(combo.GetLookIndexName(i), TQ::WString(names[i])) << i;
}

} // namespace
} // namespace TQTest::DropDowns
