// The multi-state button: the click steps through the states and wraps, the
// look is the state's own of seven, the simulated click shows the state's
// pressed look, and it is never a radio button.
#include "TQFramework/Controls/Basic/tests/BasicControlsTestSupport.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::BasicControls {
namespace {

// Runs the installation during static initialisation, ahead of the test bodies; the value itself
// is not read.
[[maybe_unused]] const bool kMultiStateGraphics = InstallGraphicsEnvironment();

using TQ::LMultiStateButton;

// The count stays a string so that tests can also pass text that is no number, such as "x".
CreateParam States(const char* count) {
    return {"NUMBER_OF_STATES", "integer", count};
}

// One multi-state button "a" with 21 looks (three states).
struct StateButton {
    // The button under test is the first of the row, so `ButtonRow::Middle(0)` is the point to
    // click. The cast gives null if the class is not the expected one; the constructor only
    // records that, and each test asserts `button` before using it.
    explicit StateButton(std::vector<CreateParam> params)
        : row({{"a", std::move(params)}, {"b", {kNotFocusable}}}, "Framework.MultiStateButton",
              3 * LMultiStateButton::kLooksPerState),
          button(dynamic_cast<LMultiStateButton*>(row.buttons.at("a").Get())) {
        EXPECT_TRUE(button);
    }

    // Must stay declared before `button`: members are initialised in declaration order, and
    // `button` is looked up in this row. The pointer is a plain one and is valid only as long as
    // the row keeps the control.
    ButtonRow row;
    LMultiStateButton* button;
};

// A state's value is its index divided by the count less one, so three states give 0, 0.5 and 1.
// Four clicks from state 0 pass through 1 and 2, wrap to 0 and reach 1 again.
TEST(MultiStateButton, ClicksStepThroughTheStatesAndWrap) {
    StateButton three({kAutoValueSet, States("3"), kNotFocusable});
    ASSERT_TRUE(three.button);
    NoticeLog log(three.row, {"a"});
    std::vector<int32_t> states;
    for (int i = 0; i < 4; ++i) {
        three.row.harness.Click(ButtonRow::Middle(0));
        states.push_back(three.button->GetState());
    }
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 0, 1}));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"a value 0.5", "a click", "a value 1", "a click",
                                                     "a value 0", "a click", "a value 0.5", "a click"}))
        << "each change before its click";
}

TEST(MultiStateButton, WithoutStatesOrWithTooFewEveryClickSetsTheFirst) {
    for (const CreateParam& states : {States("0"), States("-3"), States("x")}) {
        StateButton single({kAutoValueSet, states, kNotFocusable});
        ASSERT_TRUE(single.button);
        // Starts away from the first state, so that the click's reset to 0 can be seen. The second
        // click shows that it stays there instead of stepping on.
        single.button->SetValue(1.0);
        single.row.harness.Click(ButtonRow::Middle(0));
        EXPECT_EQ(single.button->GetValue(), 0.0) << states.value;
        single.row.harness.Click(ButtonRow::Middle(0));
        EXPECT_EQ(single.button->GetValue(), 0.0) << states.value;
    }
}

// The look index is the state times seven plus an offset within the state: focused hover is 4,
// focused pressed 5 and disabled 6. State 2 focused under the pointer is thus 2 * 7 + 4 = 18.
TEST(MultiStateButton, EachStateHasItsOwnSevenLooks) {
    const TQ::PointT<int32_t> over = ButtonRow::Middle(0);
    {
        StateButton focused({States("3")});
        ASSERT_TRUE(focused.button);
        focused.button->SetValue(1.0);
        focused.button->SetFocus(true);
        focused.row.harness.Move(over);
        EXPECT_EQ(focused.button->GetState(), 2);
        EXPECT_EQ(focused.button->GetActiveLookIndex(), 2u * 7 + 4) << "state 2, focused, hover";
        // The press is not released, so no click happens and the state stays 2 while the pressed
        // look is checked.
        focused.row.harness.Press(over);
        EXPECT_EQ(focused.button->GetActiveLookIndex(), 2u * 7 + 5) << "state 2, focused, pressed";
    }
    {
        StateButton disabled({States("3"), kNotFocusable});
        ASSERT_TRUE(disabled.button);
        disabled.button->SetValue(0.5);
        disabled.button->SetEnabled(false);
        disabled.row.harness.Move(over);
        // 1 * 7 + 6: the disabled look wins although the pointer is over the button.
        EXPECT_EQ(disabled.button->GetActiveLookIndex(), 13u) << "state 1, disabled";
    }
    {
        StateButton shown({States("3"), kNotFocusable});
        ASSERT_TRUE(shown.button);
        shown.button->SetValue(0.5);
        shown.button->SetDisplayOnly(true);
        // A look that followed this value would be 14, the first of state 2; 7 is the first look
        // of state 1, shown before.
        shown.button->SetValue(1.0);
        EXPECT_EQ(shown.button->GetActiveLookIndex(), 7u) << "display only: the look stays";
    }
}

TEST(MultiStateButton, CheckingGivesTheLastStateAndRadioIsRefused) {
    // Four states need 28 looks and the skin has 21, so this test reads states only and no look
    // index.
    StateButton four({States("4"), {"IS_RADIO", "bool", "true"}});
    ASSERT_TRUE(four.button);
    EXPECT_FALSE(four.button->IsRadio()) << "\"IS_RADIO\" has no effect";
    EXPECT_EQ(four.button->SetRadio(true), E_FAIL);
    EXPECT_EQ(four.button->SetRadio(false), S_OK);
    // Checking selects the state with index count less one, here 3, and unchecking returns to 0,
    // whatever lies between.
    EXPECT_TRUE(four.button->SetChecked(true));
    EXPECT_EQ(four.button->GetState(), 3);
    four.button->SetChecked(false);
    EXPECT_EQ(four.button->GetState(), 0);
}

TEST(MultiStateButton, EnterShowsThePressedLookOfTheStateThenSteps) {
    // Left focusable, unlike most buttons here, because the key goes to the control that has the
    // focus.
    StateButton three({kAutoValueSet, States("3")});
    ASSERT_TRUE(three.button);
    three.button->SetValue(0.5);
    ASSERT_EQ(three.button->SetFocus(true), S_OK);
    three.row.harness.Key(L"VKEY_RETURN");
    EXPECT_EQ(three.button->GetActiveLookIndex(), 1u * 7 + 5) << "state 1, focused, pressed";
    // The simulated press lasts 150 ms. One millisecond short of that the state and the pressed
    // look are unchanged; the next one completes the click, which steps to state 2 and look 2 * 7
    // + 3 = 17.
    three.row.harness.Advance(149);
    EXPECT_EQ(three.button->GetState(), 1);
    EXPECT_EQ(three.button->GetActiveLookIndex(), 1u * 7 + 5);
    three.row.harness.Advance(1);
    EXPECT_EQ(three.button->GetState(), 2);
    EXPECT_EQ(three.button->GetActiveLookIndex(), 2u * 7 + 3) << "state 2, focused";
}

} // namespace
} // namespace TQTest::BasicControls
