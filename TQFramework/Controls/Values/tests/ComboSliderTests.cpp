// The combo slider: the value shared with the slider of its panel and shown
// as a whole number of the combo's range, the notices of a drag in the
// panel, the keys that open and close it (as its own keys and as keys from
// inside the panel), where the panel opens, and a skin without the panel.
#include "TQFramework/Controls/Values/tests/ValuesTestSupport.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Values {
namespace {

[[maybe_unused]] const bool kComboSliderGraphics = InstallGraphicsEnvironment();

using TQ::LComboSlider;
using TQ::PointT;

// A combo slider "combo" of skin at (x, 10), 60 x 20, on a ground of
// width x 200 (the window's size), its panel placed at panelBox, and a
// focusable button "other" at (10, 170).
struct ComboTree : ValueTree {
    // The panel's box is relative to the combo, so the default one opens at window (10, 30), right
    // below the field. The tests on placement vary x and the box, the last test the skin.
    explicit ComboTree(double x = 10, const Box& panelBox = {0, 20, 240, 30},
                       const std::string& skin = "Combo", int32_t width = 300)
        : ValueTree(BoxRecord("combo", "Framework.ComboSlider", skin, {x, 10, 60, 20}) + ", " +
                        SubControl("other", "Framework.Button", "Arrow", 10, 170, 40, 20),
                    ComboSliderSkinsJson(panelBox), width, 200) {
        combo = Get<LComboSlider>(L"combo");
        // The slider stays null when the skin has no panel or the child is not an LSlider, so
        // tests that use it assert it along with the combo.
        if (combo && combo->GetSliderChild())
            slider = TQ::RCPtr<TQ::LSlider>(dynamic_cast<TQ::LSlider*>(combo->GetSliderChild().Get()));
    }
    TQ::RCPtr<LComboSlider> combo;
    TQ::RCPtr<TQ::LSlider> slider;
};

TEST(ComboSlider, TheTextIsTheValueInTheCombosOwnRangeWhichIsEmptyUntilTheOwnerSetsOne) {
    ComboTree tree;
    ASSERT_TRUE(tree.combo && tree.slider);
    // This setting is what adds the slider's closing notice after a drag, which the drag test
    // below counts.
    EXPECT_TRUE(tree.slider->NotifiesAtDragEnd());
    tree.slider->SetValue(0.5);
    EXPECT_EQ(tree.combo->GetValue(), 0.5) << "the slider's change reaches the combo";
    EXPECT_EQ(tree.combo->GetText(), TQ::WString(L"0")) << "only the normalised value is shared";
    tree.combo->SetValueRange(0.0, 100.0, 0);
    // The value is already 0.5, so the step over 0.25 makes the next call a real change, after
    // which the text is written in the new range.
    tree.slider->SetValue(0.25);
    tree.slider->SetValue(0.5);
    EXPECT_EQ(tree.combo->GetText(), TQ::WString(L"50"));
    EXPECT_EQ(tree.slider->GetRangeMax(), 127.0) << "the slider keeps its own range";

    const ValueNoticeLog log(tree.combo.Get());
    // In the range 0 to 100 this is 75.5, shown as 76 while the value itself stays unrounded. The
    // value passes through the slider and comes back, yet listeners must hear of it once.
    EXPECT_EQ(tree.combo->SetValue(0.755), 0.755);
    EXPECT_EQ(tree.slider->GetValue(), 0.755) << "the slider first";
    EXPECT_EQ(tree.combo->GetText(), TQ::WString(L"76"));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"value 0.755"})) << "one notice";
    // A value above 1 is clamped, and both controls must end on the same clamped value.
    tree.combo->SetValue(1.7);
    EXPECT_EQ(tree.combo->GetValue(), 1.0);
    EXPECT_EQ(tree.slider->GetValue(), 1.0);
}

TEST(ComboSlider, AfterAThumbDragTheCombosListenersHaveOneNoticeMoreThanThereWereChanges) {
    ComboTree tree;
    ASSERT_TRUE(tree.combo && tree.slider);
    ControlHarness& harness = tree.harness;
    // The panel has to be open before the pointer can reach the slider's thumb.
    ASSERT_EQ(tree.combo->ShowDropDown(true), S_OK);
    ASSERT_TRUE(tree.combo->IsDropDownOpen());
    const ValueNoticeLog combo(tree.combo.Get());
    const ValueNoticeLog slider(tree.slider.Get());
    // The slider at (10, 5) in the panel at (10, 30): its thumb at window
    // (20 .. 40, 35 .. 51).
    harness.Move({30, 43});
    harness.Press({30, 43});
    // The thumb has 200 pixels of travel and was taken at x 30, so each value is (x - 30) / 200:
    // 31 gives 0.005, 60 gives 0.15, 90 gives 0.3 and 130 gives 0.5.
    for (const int32_t x : {31, 60, 90, 130})
        harness.Move({x, 43});
    // A value from outside meanwhile: the combo has it at once, the slider
    // when the drag ends.
    tree.combo->SetValue(0.9);
    // Combo and slider differ on purpose until the release: the slider holds the dragged 0.5 and
    // keeps 0.9 waiting.
    EXPECT_EQ(tree.combo->GetValue(), 0.9);
    EXPECT_DOUBLE_EQ(tree.slider->GetValue(), 0.5);
    harness.Release({130, 43});
    EXPECT_DOUBLE_EQ(tree.slider->GetValue(), 0.9);
    EXPECT_EQ(tree.combo->GetValue(), 0.9);
    // The slider's log is searched for the four moves only, since it may also hold lines such as
    // those for the capture; the combo's log is compared whole.
    const size_t changes = slider.Count("value 0.005") + slider.Count("value 0.15") +
                           slider.Count("value 0.3") + slider.Count("value 0.5");
    EXPECT_EQ(changes, 4u);
    EXPECT_EQ(combo.Lines(), (std::vector<std::string>{"value 0.005", "value 0.15", "value 0.3", "value 0.5",
                                                       "value 0.9", "value 0.9", "value 0.9"}))
        << "the four moves, the value from outside, the slider applying it, and its notice at the end";
    EXPECT_EQ(combo.Count("capture on") + combo.Count("capture off"), 0u) << "the capture stays the slider's";
    EXPECT_TRUE(tree.combo->IsDropDownOpen()) << "a drag inside keeps it open";
}

TEST(ComboSlider, DownOrEnterOpenAndEscapeClosesAsKeyAndAsHotKey) {
    ComboTree tree;
    ASSERT_TRUE(tree.combo && tree.slider);
    ControlHarness& harness = tree.harness;
    // Key events go to the focused control, so the combo needs the focus before the first opening
    // key.
    ASSERT_EQ(tree.combo->SetFocus(true), S_OK);
    EXPECT_FALSE(tree.combo->IsDropDownOpen()) << "closed after creation";
    // Each round ends with the panel closed and the focus back on the combo, so the second key
    // starts from the same state as the first.
    for (const wchar_t* opening : {L"VKEY_DOWN", L"VKEY_RETURN"}) {
        EXPECT_EQ(harness.Key(opening), S_OK);
        EXPECT_TRUE(tree.combo->IsDropDownOpen()) << TQ::WString(opening).ToStdString();
        // The panel opened inside the focused combo: its slider has the
        // focus, and its Escape comes to the combo as a hot key.
        EXPECT_TRUE(tree.slider->ContainsFocus());
        EXPECT_EQ(harness.Key(L"VKEY_ESCAPE"), S_OK);
        EXPECT_FALSE(tree.combo->IsDropDownOpen());
        EXPECT_TRUE(tree.combo->HasFocus()) << "the focus back on the combo";
    }
    // S_FALSE reports the key as not handled, which leaves Escape to others while there is nothing
    // to close.
    EXPECT_EQ(harness.Key(L"VKEY_ESCAPE"), S_FALSE) << "closed, Escape is not the combo's";

    // Escape as the combo's own key.
    harness.Key(L"VKEY_DOWN");
    ASSERT_TRUE(tree.combo->IsDropDownOpen());
    // Through the harness, Escape would go to the slider, which has the focus while the panel is
    // open. Handing the key straight to OnKeyDown tests the combo's own handling instead of the
    // hot key's.
    TQ::RCPtr<TQ::LKeyParam> escape;
    TQ::LKeyParam::Create(escape, TQ::KeyCode::FromString(L"VKEY_ESCAPE"), 1);
    EXPECT_EQ(tree.combo->OnKeyDown(escape), S_OK);
    EXPECT_FALSE(tree.combo->IsDropDownOpen());
    TQ::RCPtr<TQ::LKeyParam> other;
    TQ::LKeyParam::Create(other, TQ::KeyCode::FromString(L"VKEY_UP"), 1);
    EXPECT_EQ(tree.combo->OnKeyDown(other), S_FALSE);

    // Keys from the slider inside the open panel.
    harness.Key(L"VKEY_DOWN");
    ASSERT_TRUE(tree.combo->IsDropDownOpen());
    // One arrow press is one unit of the slider's own range of 127, starting from 0; the combo
    // follows although no range was set on it.
    harness.Key(L"VKEY_RIGHT");
    EXPECT_NEAR(tree.slider->GetValue(), 1.0 / 127.0, 1e-12) << "the slider takes its arrows";
    EXPECT_NEAR(tree.combo->GetValue(), 1.0 / 127.0, 1e-12);
    EXPECT_EQ(harness.Key(L"VKEY_F5"), S_OK) << "other keys stay inside";
    EXPECT_TRUE(tree.combo->IsDropDownOpen());
}

TEST(ComboSlider, ThePanelOpensWhereTheSkinPutsItShiftedLeftOnlyToStayInsideTheWindow) {
    // The ground, 300 wide, is the top-level control.
    const struct {
        double comboX;
        Box panel;
        double opensAt;
        const char* what;
    } rows[] = {
        {10, {0, 20, 240, 30}, 10, "fits: where the skin puts it"},
        {200, {0, 20, 240, 30}, 60, "past the right edge: shifted left to end there"},
        {40, {10, 20, 400, 30}, 0, "wider than the window: at its left edge"},
        {100, {-150, 20, 100, 30}, -50, "starting left of the window: not moved"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ComboTree tree(row.comboX, row.panel);
        ASSERT_TRUE(tree.combo);
        ASSERT_EQ(tree.combo->ShowDropDown(true), S_OK);
        EXPECT_EQ(tree.combo->GetDropDownPanel()->GetWindowPosition().x, row.opensAt);
        EXPECT_EQ(tree.combo->GetDropDownPanel()->GetWindowPosition().y, 30.0) << "y as the skin puts it";
        // Closing and opening again must give the same place, so the shift of one opening may not
        // add to the next.
        tree.combo->ShowDropDown(false);
        tree.combo->ShowDropDown(true);
        EXPECT_EQ(tree.combo->GetDropDownPanel()->GetWindowPosition().x, row.opensAt)
            << "again from the skin";
    }
}

TEST(ComboSlider, APressOpensItAndThePanelClosesWhenTheFocusLeaves) {
    ComboTree tree;
    ASSERT_TRUE(tree.combo);
    tree.harness.Click({40, 20});
    EXPECT_TRUE(tree.combo->IsDropDownOpen());
    // This point lies on the button "other", which is focusable and so takes the focus out of the
    // combo.
    tree.harness.Click({30, 180});
    EXPECT_FALSE(tree.combo->IsDropDownOpen());
}

TEST(ComboSlider, TheFieldShowsTheLookOfItsState) {
    ComboTree tree;
    ASSERT_TRUE(tree.combo);
    TQ::LComboSlider& combo = *tree.combo;
    // The focus is moved away first so that the plain closed look can be seen. The checks after it
    // build on one another: focus, panel and pointer keep their state from step to step.
    tree.harness.Find(L"other")->SetFocus(true);
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LDropDownControl::kLookClosed);
    combo.SetFocus(true);
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LDropDownControl::kLookClosedFocused);
    combo.ShowDropDown(true);
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LDropDownControl::kLookOpenFocused);
    combo.ShowDropDown(false);
    // The combo still has the focus after closing, hence the look that combines hover and focus.
    tree.harness.Move({40, 20});
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LDropDownControl::kLookClosedHoverFocused);
    // The pointer is still over the field, and the disabled look must win over the hover look.
    combo.SetEnabled(false);
    EXPECT_EQ(combo.GetActiveLookIndex(), TQ::LDropDownControl::kLookDisabled);
}

TEST(ComboSlider, WithoutItsPanelTheValueWorksOnTheComboAlone) {
    ComboTree tree(10, {0, 20, 240, 30}, "ComboBare");
    ASSERT_TRUE(tree.combo);
    EXPECT_FALSE(tree.combo->GetDropDownPanel());
    EXPECT_FALSE(tree.combo->GetSliderChild());
    tree.combo->SetValueRange(0.0, 10.0, 0);
    EXPECT_EQ(tree.combo->SetValue(0.5), 0.5);
    EXPECT_EQ(tree.combo->GetText(), TQ::WString(L"5"));
    // Without a panel the call reports failure and the combo stays closed, rather than being
    // marked open with nothing to show.
    EXPECT_EQ(tree.combo->ShowDropDown(true), E_FAIL);
    EXPECT_FALSE(tree.combo->IsDropDownOpen());
    tree.combo->SetFocus(true);
    // The opening key still counts as handled although no panel can open.
    EXPECT_EQ(tree.harness.Key(L"VKEY_DOWN"), S_OK);
    EXPECT_FALSE(tree.combo->IsDropDownOpen());
    // A press on the field has nothing to open either, and it must leave the value alone.
    tree.harness.Click({40, 20});
    EXPECT_EQ(tree.combo->GetValue(), 0.5);
}

} // namespace
} // namespace TQTest::Values
