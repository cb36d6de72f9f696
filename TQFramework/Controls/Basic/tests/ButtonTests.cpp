// The button: the value a click or a setter leaves with the order of the
// notices (radio siblings first), the look for each state, auto repeat on
// the application clock, the simulated click of Enter and
// "NID_SIMULATE_CLICK", display-only buttons.
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/Controls/Basic/tests/BasicControlsTestSupport.h"
#include "testing/ErrorText.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace TQTest::BasicControls {
namespace {

// Nothing reads this flag, hence maybe_unused; it exists so that its initializer runs during
// static initialisation, before the tests start.
[[maybe_unused]] const bool kButtonGraphics = InstallGraphicsEnvironment();

using TQ::LButton;

using Lines = std::vector<std::string>;

// Each row builds its own window, changes "a" in one way and compares the final value and the full
// list of notices. In "radio on, unchecked", "a" still starts at 1 although "b", created after it,
// also starts at 1: an initial value does not clear the radio siblings, while a later change to a
// value above 0 does.
TEST(Button, TheValueAndTheNoticesFollowTheFlagsAndTheWayTheValueIsSet) {
    enum class Way { Click, CheckOn, CheckOff, SetValue };
    const struct {
        const char* what;
        std::vector<CreateParam> params;
        Way way;
        double value;
        Lines notices;
    } rows[] = {
        {"plain, clicked: only the click", {}, Way::Click, 0.0, {"a click"}},
        {"plain, checked", {}, Way::CheckOn, 1.0, {"a value 1"}},
        {"plain, value set", {}, Way::SetValue, 0.7, {"a value 0.7"}},
        {"toggle off, clicked", {kAutoValueSet}, Way::Click, 1.0, {"a value 1", "a click"}},
        {"toggle on, clicked", {kAutoValueSet, InitialValue("1")}, Way::Click, 0.0, {"a value 0", "a click"}},
        {"toggle, checked: no radio rule", {kAutoValueSet}, Way::CheckOn, 1.0, {"a value 1"}},
        {"radio off, clicked: the radio sibling first",
         {kAutoValueSet, kIsRadio},
         Way::Click,
         1.0,
         {"b value 0", "a value 1", "a click"}},
        {"radio off, checked", {kAutoValueSet, kIsRadio}, Way::CheckOn, 1.0, {"b value 0", "a value 1"}},
        {"radio off, value set", {kAutoValueSet, kIsRadio}, Way::SetValue, 0.7, {"b value 0", "a value 0.7"}},
        {"radio on, clicked: stays on",
         {kAutoValueSet, kIsRadio, InitialValue("1")},
         Way::Click,
         1.0,
         {"a click"}},
        {"radio on, unchecked",
         {kAutoValueSet, kIsRadio, InitialValue("1")},
         Way::CheckOff,
         0.0,
         {"a value 0"}},
    };
    for (const auto& row : rows) {
        // "b" is an on radio sibling, "c" an on button that is no radio.
        ButtonRow buttons({{"a", row.params},
                           {"b", {kAutoValueSet, kIsRadio, InitialValue("1")}},
                           {"c", {kAutoValueSet, InitialValue("1")}}});
        // The log registers after the row has been built, so notices sent while the initial values
        // were applied are not in it. It listens to "c" as well, so a stray notice from the button
        // that is no radio would fail the comparison below.
        NoticeLog log(buttons, {"a", "b", "c"});
        switch (row.way) {
        case Way::Click:
            buttons.harness.Click(ButtonRow::Middle(0));
            break;
        case Way::CheckOn:
            // The result is the state the button ends in, not a success code: true here, and false
            // for the CheckOff case below.
            EXPECT_TRUE(buttons["a"].SetChecked(true)) << row.what;
            break;
        case Way::CheckOff:
            EXPECT_FALSE(buttons["a"].SetChecked(false)) << row.what;
            break;
        case Way::SetValue:
            // A button's value is not limited to 0 and 1: 0.7 is stored and reported as it is, and
            // on a radio it still clears "b" first.
            buttons["a"].SetValue(0.7);
            break;
        }
        EXPECT_EQ(buttons["a"].GetValue(), row.value) << row.what;
        // Comparing whole lists checks the order as well as the content: a value notice comes
        // before its click, and a radio sibling's notice before both.
        EXPECT_EQ(log.Lines(), row.notices) << row.what;
        EXPECT_EQ(buttons["c"].GetValue(), 1.0) << row.what << ": a button that is no radio is left alone";
    }
}

// The rows between them reach all seven off looks and their seven on counterparts. Where
// conditions meet, disabled wins over hover, and display only hides both focus and hover.
TEST(Button, EachStateShowsItsLook) {
    // The pointer: over the button, or away from it.
    const TQ::PointT<int32_t> over = ButtonRow::Middle(0);
    // Inside the 300 x 100 window but clear of the button, which covers x 10 to 50 and y 10 to 30.
    const TQ::PointT<int32_t> away{200, 80};
    const struct {
        const char* what;
        bool focusable;
        std::function<void(ButtonRow&)> act;
        uint32_t off;
        uint32_t on;
    } rows[] = {
        {"normal", false, [](ButtonRow&) {}, LButton::kOff, LButton::kOn},
        {"hover without capture", false, [&](ButtonRow& b) { b.harness.Move(over); }, LButton::kOffHover,
         LButton::kOnHover},
        {"pressed, pointer inside", false, [&](ButtonRow& b) { b.harness.Press(over); }, LButton::kOffPressed,
         LButton::kOnPressed},
        {"pressed, pointer inside, focused", true, [&](ButtonRow& b) { b.harness.Press(over); },
         LButton::kOffFocusedPressed, LButton::kOnFocusedPressed},
        {"pressed, pointer outside", false,
         [&](ButtonRow& b) {
             b.harness.Press(over);
             // The press is still held here, so leaving the button drops the pressed look to the
             // hover look, not to the normal one, although the pointer is elsewhere.
             b.harness.Move(away);
         },
         LButton::kOffHover, LButton::kOnHover},
        {"pressed, pointer outside, focused", true,
         [&](ButtonRow& b) {
             b.harness.Press(over);
             b.harness.Move(away);
         },
         LButton::kOffFocusedHover, LButton::kOnFocusedHover},
        {"pressed, pointer outside, pressed look kept", false,
         [&](ButtonRow& b) {
             // With this flag the same press and move keep the pressed look; without it they give
             // the hover look, as the row "pressed, pointer outside" shows.
             b["a"].SetKeepPressedLook(true);
             b.harness.Press(over);
             b.harness.Move(away);
         },
         LButton::kOffPressed, LButton::kOnPressed},
        {"focused", true, [](ButtonRow& b) { b["a"].SetFocus(true); }, LButton::kOffFocused,
         LButton::kOnFocused},
        {"focused, hover", true,
         [&](ButtonRow& b) {
             b["a"].SetFocus(true);
             b.harness.Move(over);
         },
         LButton::kOffFocusedHover, LButton::kOnFocusedHover},
        {"disabled, hover", true,
         [&](ButtonRow& b) {
             b["a"].SetEnabled(false);
             b.harness.Move(over);
         },
         LButton::kOffDisabled, LButton::kOnDisabled},
        {"display only, focused, hover", true,
         [&](ButtonRow& b) {
             b["a"].SetFocus(true);
             // The focus is taken first, so the row proves that display only hides a focus the
             // button was given before.
             b["a"].SetDisplayOnly(true);
             b.harness.Move(over);
         },
         LButton::kOff, LButton::kOn},
    };
    // A focusable button takes the focus when its window opens.
    for (const auto& row : rows) {
        for (const bool on : {false, true}) {
            std::vector<CreateParam> params;
            if (!row.focusable)
                params.push_back(kNotFocusable);
            ButtonRow buttons(params);
            // The value is set before the row acts. No row releases its press and the button has
            // no AUTO_VALUE_SET, so the value stays as set here and picks the on or off column.
            buttons["a"].SetChecked(on);
            row.act(buttons);
            EXPECT_EQ(buttons["a"].GetActiveLookIndex(), on ? row.on : row.off)
                << row.what << (on ? ", on" : ", off");
        }
    }
}

TEST(Button, AnInitialValueShowsFromTheStartAndLooksAreNamedForTheEditor) {
    {
        // Not focusable, so the opening window gives it no focus and the expected look is kOn
        // rather than kOnFocused.
        ButtonRow buttons(std::vector<CreateParam>{InitialValue("1"), kNotFocusable});
        EXPECT_EQ(buttons["a"].GetActiveLookIndex(), LButton::kOn);
        EXPECT_EQ(buttons["a"].GetLookIndexName(0), TQ::WString(L"BUTTON_OFF"));
        EXPECT_EQ(buttons["a"].GetLookIndexName(5), TQ::WString(L"BUTTON_OFF_FOCUSED_PRESSED"));
        EXPECT_EQ(buttons["a"].GetLookIndexName(7), TQ::WString(L"BUTTON_ON"));
        EXPECT_EQ(buttons["a"].GetLookIndexName(13), TQ::WString(L"BUTTON_ON_DISABLED"));
        // The list holds 14 looks, so 13 is the last valid index and 14 is reported as undefined.
        EXPECT_EQ(buttons["a"].GetLookIndexName(14), TQ::WString(L"Undefined Look Index 14:"));
    }
    {
        // With 16 looks index 14 exists but has no button state of its own, so it gets the plain
        // numbered name instead of the undefined one.
        ButtonRow more({{"a", {}}, {"b", {}}}, "Framework.Button", 16);
        EXPECT_EQ(more["a"].GetLookIndexName(14), TQ::WString(L"Look Index 14:"));
    }
    // A look index outside the look list leaves the look selected before.
    ButtonRow few({{"a", {kNotFocusable}}, {"b", {}}}, "Framework.Button", 8);
    few["a"].SetChecked(true);
    EXPECT_EQ(few["a"].GetActiveLookIndex(), LButton::kOn);
    few["a"].SetEnabled(false);
    // Eight looks give indices 0 to 7. kOn is 7 and still fits; kOnDisabled is 13 and does not, so
    // the button goes on showing 7 although it is disabled.
    EXPECT_EQ(few["a"].GetActiveLookIndex(), LButton::kOn);
}

// The press repeats at once, the second repeat follows after 0.3 s and later ones every 0.1 s.
// Counts are running totals, since the log is not cleared between steps.
TEST(Button, AHeldAutoRepeatButtonRepeatsOnTheApplicationClock) {
    ButtonRow buttons(std::vector<CreateParam>{kNotFocusable});
    LButton& button = buttons["a"];
    button.SetAutoRepeat(true);
    NoticeLog log(buttons, {"a"});
    ControlHarness& harness = buttons.harness;
    const auto repeats = [&] { return log.Count("a repeat"); };

    harness.Move(ButtonRow::Middle(0));
    harness.Press(ButtonRow::Middle(0));
    EXPECT_EQ(repeats(), 1u) << "one at the press";
    const struct {
        uint64_t ms;
        size_t repeats;
        const char* when;
    } steps[] = {
        {299, 1, "0.299 s"},
        {1, 2, "0.3 s"},
        {99, 2, "0.399 s"},
        {1, 3, "0.4 s"},
        {100, 4, "0.5 s"},
        {150, 5, "0.65 s, late"},
        {50, 5, "0.7 s: the late step does not shorten the next interval"},
        {50, 6, "0.75 s"},
    };
    for (const auto& step : steps) {
        // The 150 ms step runs from 0.5 s to 0.65 s, past the repeat due at 0.6 s. It yields one
        // repeat, and the next interval starts from 0.65 s, so nothing comes at 0.7 s and the
        // sixth arrives at 0.75 s.
        harness.Advance(step.ms);
        EXPECT_EQ(repeats(), step.repeats) << step.when;
    }
    // Off the button the count-down pauses; back on it goes on where it was.
    harness.Move({200, 80});
    // The pointer left right after the repeat at 0.75 s, with the whole 0.1 s still to run. These
    // 500 ms do not count towards it, so 99 ms back on the button are too few and one more
    // completes it.
    harness.Advance(500);
    EXPECT_EQ(repeats(), 6u) << "paused off the button";
    harness.Move(ButtonRow::Middle(0));
    harness.Advance(99);
    EXPECT_EQ(repeats(), 6u);
    harness.Advance(1);
    EXPECT_EQ(repeats(), 7u) << "0.1 s over the button since the last";

    harness.Release(ButtonRow::Middle(0));
    EXPECT_EQ(log.Count("a click"), 1u) << "the release still clicks";
    harness.Advance(1000);
    EXPECT_EQ(repeats(), 7u) << "the release stops it";
    // No idle request may outlive the hold, or the button would go on asking for idle passes with
    // nothing to do.
    EXPECT_EQ(button.GetIdleRequests(), 0);
    EXPECT_FALSE(button.IsRepeating());
}

// Enter does not click at once: the button shows the pressed look for 0.15 s, then changes its
// value and clicks as a mouse click would.
TEST(Button, EnterShowsThePressedLookThenClicks) {
    ButtonRow buttons(std::vector<CreateParam>{kAutoValueSet});
    LButton& button = buttons["a"];
    NoticeLog log(buttons, {"a"});
    ControlHarness& harness = buttons.harness;
    // The keys sent through the harness go to the focused control, so the rest of the test means
    // nothing if this fails.
    ASSERT_EQ(button.SetFocus(true), S_OK);

    harness.Key(L"VKEY_RETURN");
    EXPECT_EQ(button.GetActiveLookIndex(), LButton::kOffPressed) << "the pressed look, not the focused one";
    harness.Advance(149);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(button.GetActiveLookIndex(), LButton::kOffPressed);
    harness.Advance(1);
    EXPECT_EQ(log.Lines(), (Lines{"a value 1", "a click"})) << "the click road, 0.15 s later";
    EXPECT_EQ(button.GetActiveLookIndex(), LButton::kOnFocused);
    EXPECT_EQ(button.GetIdleRequests(), 0);

    // A second Enter within the 0.15 s completes the first click at once.
    log.Clear();
    harness.Key(L"VKEY_RETURN");
    EXPECT_EQ(button.GetActiveLookIndex(), LButton::kOnPressed);
    harness.Advance(100);
    harness.Key(L"VKEY_RETURN");
    // The second Enter comes 100 ms into the first press. It finishes that click on the spot,
    // taking the value from 1 to 0, and starts a new press, now with the off look.
    EXPECT_EQ(log.Lines(), (Lines{"a value 0", "a click"}));
    EXPECT_EQ(button.GetActiveLookIndex(), LButton::kOffPressed);
    // This passes the moment the first press would have run out, 50 ms in. No third line may
    // appear, as that press is already finished.
    harness.Advance(100);
    EXPECT_EQ(log.Lines().size(), 2u) << "the new press runs its own 0.15 s";
    harness.Advance(50);
    EXPECT_EQ(log.Lines(), (Lines{"a value 0", "a click", "a value 1", "a click"}));
    EXPECT_EQ(button.GetIdleRequests(), 0) << "one idle request however often a press restarts";
}

TEST(Button, ShiftEnterAndOtherKeysAreNotTheButtons) {
    ButtonRow buttons(std::vector<CreateParam>{kAutoValueSet});
    LButton& button = buttons["a"];
    NoticeLog log(buttons, {"a"});
    for (const wchar_t* shortcut : {L"Shift+VKEY_RETURN", L"Ctrl+VKEY_RETURN", L"VKEY_SPACE", L"A"}) {
        TQ::RCPtr<TQ::LKeyParam> key;
        TQ::LKeyParam::Create(key, TQ::KeyCode::FromString(shortcut), 1);
        // S_FALSE says the button did not take the key. Calling OnKeyDown directly tests this
        // answer without depending on the focus.
        EXPECT_EQ(button.OnKeyDown(key), S_FALSE) << std::wstring(shortcut);
    }
    button.SetFocus(true);
    buttons.harness.Key(L"Shift+VKEY_RETURN");
    // Well beyond the 0.15 s of a simulated press, so a click that was merely delayed would have
    // shown up.
    buttons.harness.Advance(500);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(button.IsPressPending());
}

TEST(Button, SimulateClickNoticeClicksAnEnabledButtonOnly) {
    // The element type is spelled out to select the constructor for one button "a"; bare empty
    // braces would fit the list of specs as well.
    ButtonRow buttons(std::vector<CreateParam>{});
    LButton& button = buttons["a"];
    NoticeLog log(buttons, {"a"});
    button.SetEnabled(false);
    // The notice is handed straight to the button, with no sender. While disabled it must neither
    // click nor start a press that completes once the button is enabled.
    button.ReceiveNotification(nullptr, TQ::LNotification::Create(L"NID_SIMULATE_CLICK"));
    buttons.harness.Advance(500);
    EXPECT_TRUE(log.Lines().empty()) << "disabled";
    EXPECT_EQ(button.GetActiveLookIndex(), LButton::kOffDisabled);

    button.SetEnabled(true);
    button.ReceiveNotification(nullptr, TQ::LNotification::Create(L"NID_SIMULATE_CLICK"));
    EXPECT_EQ(button.GetActiveLookIndex(), LButton::kOffPressed);
    buttons.harness.Advance(150);
    // Without AUTO_VALUE_SET the simulated click leaves the value alone, so no value notice
    // precedes it.
    EXPECT_EQ(log.Lines(), Lines{"a click"});
}

TEST(Button, ADisplayOnlyButtonLetsTheClickReachTheControlBeneath) {
    ButtonRow buttons(std::vector<CreateParam>{});
    LButton& mark = buttons["a"];
    const TQ::RCPtr<TQ::LControl> ground = buttons.harness.Root();
    const auto recorder = NotificationRecorder::Create();
    recorder->RegisterNotification(&mark, L"NID_LEFT_CLICK");
    recorder->RegisterNotification(ground.Get(), L"NID_LEFT_CLICK");

    buttons.harness.Click(ButtonRow::Middle(0));
    // One entry in all: a normal button takes the click and the ground beneath sends none. The
    // assertion also guards the access to the first entry.
    ASSERT_EQ(recorder->Count(), 1u);
    EXPECT_EQ(recorder->Entries()[0].sender, &mark);
    recorder->Clear();
    mark.SetDisplayOnly(true);
    // Display only stops input, not the setters: the value still changes and the look follows it.
    mark.SetChecked(true);
    buttons.harness.Click(ButtonRow::Middle(0));
    ASSERT_EQ(recorder->Count(), 1u);
    EXPECT_EQ(recorder->Entries()[0].sender, ground.Get()) << "the control beneath";
    EXPECT_EQ(mark.GetActiveLookIndex(), LButton::kOn) << "it only shows on or off";
    // NoticeLog unregisters in its destructor; a recorder used directly, as here, is unregistered
    // by hand while the button and the ground still exist.
    recorder->UnregisterAll();
}

// Registers the simulated-click route under a name that cannot be interned.
class UnnamedClickButton : public LButton {
public:
    // It has no parent and belongs to no harness window, so the test calls Initialize and Close
    // itself.
    UnnamedClickButton() : LButton(nullptr, L"unnamed") {}
    void RegisterUnnamed() { RegisterSimulateClick(L""); }
};

TEST(Button, ARouteThatCannotBeMadeThrowsTheFailedResultOfInitialize) {
    const TQ::RCPtr<UnnamedClickButton> button(new UnnamedClickButton());
    button->Initialize();
    // Initialize has already run outside the lambda, so the message caught here can come from the
    // failed registration alone.
    const std::string text = TQ::Testing::MessageOf<std::exception>([&] { button->RegisterUnnamed(); });
    EXPECT_TRUE(
        TQ::Testing::StartsWith(text, "Failed Result : TQRESULT = 80004005 : TQ::LButton::Initialize : "))
        << text;
    button->Close();
}

} // namespace
} // namespace TQTest::BasicControls
