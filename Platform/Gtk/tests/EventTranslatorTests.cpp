/*
 * Feeds hand-made InputRecord values to an EventTranslator and compares the HostMessage list that
 * comes out, without a display. The translator remembers wheel remainders, pressed buttons, the
 * last click, held keys and the window's geometry, so the order of the records is part of each
 * test. Run keeps one translator for a whole test, while several table tests make a fresh one per
 * row to keep the rows apart. The records follow GDK's conventions: scrolling down is positive,
 * and the state mask dates from before the event.
 */
#include "Platform/Gtk/EventTranslator.h"

#include <cmath>
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using Platform::EventTranslator;
using Platform::HostMessage;
using Platform::HostMessageKind;
using Platform::HostModifiers;
using Platform::InputKind;
using Platform::InputRecord;

// GoogleTest builds a new fixture for each TEST_F, so translator starts every test without
// history.
class EventTranslatorTest : public ::testing::Test {
protected:
    // Returns the messages of this one record only. Translate appends to the vector it is given,
    // which other tests use to collect several records in one list.
    std::vector<HostMessage> Run(const InputRecord& record) {
        std::vector<HostMessage> out;
        translator.Translate(record, out);
        return out;
    }

    // The time matters as much as the place, because double clicks are recognised from both. A
    // clickCount of 2 or 3 makes the extra event GDK sends after the plain press.
    static InputRecord Button(InputKind kind, uint32_t button, double x, double y, uint32_t time,
                              int32_t clickCount = 1) {
        InputRecord r;
        r.kind = kind;
        r.button = button;
        r.x = x;
        r.y = y;
        r.time = time;
        r.clickCount = clickCount;
        return r;
    }
    // Windows wheel units (up positive) as GDK's notches (down positive).
    static InputRecord Wheel(int32_t vertical, int32_t horizontal = 0) {
        InputRecord r;
        r.kind = InputKind::Scroll;
        // WheelMessageCarriesPointerAndMouseModifiers expects this position back.
        r.x = 10;
        r.y = 20;
        // Only the vertical sign flips: Wheel(120) is one notch up and gives -1, while right is
        // positive in both systems.
        r.scrollDeltaY = -vertical / 120.0;
        r.scrollDeltaX = horizontal / 120.0;
        return r;
    }
    // For a modifier key's own press leave its bit out of state, and for its release put it in, as
    // GDK does.
    static InputRecord Key(bool press, uint32_t keyValue, uint16_t hardwareKeyCode, uint32_t state = 0) {
        InputRecord r;
        r.kind = press ? InputKind::KeyPress : InputKind::KeyRelease;
        r.keyValue = keyValue;
        r.hardwareKeyCode = hardwareKeyCode;
        r.state = state;
        return r;
    }
    static InputRecord Text(uint32_t character, uint32_t state = 0) {
        InputRecord r;
        r.kind = InputKind::Text;
        r.character = character;
        r.state = state;
        return r;
    }
    // Needed because one key press can give a Key message and a Character message.
    static std::vector<HostMessage> Only(const std::vector<HostMessage>& messages, HostMessageKind kind) {
        std::vector<HostMessage> result;
        for (const HostMessage& m : messages)
            if (m.kind == kind)
                result.push_back(m);
        return result;
    }

    EventTranslator translator;
};

// --- Wheel ---------------------------------------------------------------------

struct WheelCase {
    const char* name;
    std::vector<double> notches; // GDK's vertical deltas, down positive
    // The expected messages in order: 1 for a notch up, 0 for a notch down.
    std::vector<int32_t> directions;
    // What is left after the last delta, in units of 120 to the notch, up positive.
    int32_t remainder;
};

// A delta of 130 / 120 down is -130 units: one message of -120 goes out and -10 waits for the next
// event. With 250 / 120 two go out and the same -10 stays. In the back and forth row, 100 units up
// are less than a notch, so nothing is sent before 100 down bring the sum to 0. The NaN must not
// enter the remainder, or every later sum would be NaN as well.
TEST_F(EventTranslatorTest, WheelSendsOneMessagePerWholeNotchAndKeepsTheRest) {
    const WheelCase cases[] = {
        {"two halves make one notch", {-0.5, -0.5}, {1}, 0},
        {"three notches in one event send three", {-3}, {1, 1, 1}, 0},
        {"a notch and a bit down", {130 / 120.0}, {0}, -10},
        {"two notches and a bit down", {250 / 120.0}, {0, 0}, -10},
        {"smooth quarters add up", {-0.25, -0.25, -0.25, -0.25}, {1}, 0},
        {"back and forth cancel", {-100 / 120.0, 100 / 120.0}, {}, 0},
        {"a broken delta sends nothing", {std::numeric_limits<double>::quiet_NaN()}, {}, 0},
    };
    for (const WheelCase& c : cases) {
        // A rest of -10 from one row would otherwise shift the next.
        EventTranslator fresh;
        std::vector<int32_t> directions;
        for (double notch : c.notches) {
            InputRecord r;
            r.kind = InputKind::Scroll;
            r.scrollDeltaY = notch;
            std::vector<HostMessage> out;
            fresh.Translate(r, out);
            for (const HostMessage& m : out) {
                ASSERT_EQ(m.kind, HostMessageKind::MouseWheel) << c.name;
                EXPECT_EQ(m.wheelDelta, m.direction == 1 ? 120 : -120) << c.name;
                directions.push_back(m.direction);
            }
        }
        EXPECT_EQ(directions, c.directions) << c.name;
        EXPECT_EQ(fresh.GetWheelRemainder(false), c.remainder) << c.name;
        // Vertical scrolling must leave the horizontal remainder alone.
        EXPECT_EQ(fresh.GetWheelRemainder(true), 0) << c.name;
    }
}

// Direction 3 is right and 2 is left. Each record is a whole notch, so nothing of the first is
// left to cancel part of the second.
TEST_F(EventTranslatorTest, HorizontalWheelUsesDirectionsTwoAndThree) {
    auto right = Run(Wheel(0, 120));
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].direction, 3);
    auto left = Run(Wheel(0, -120));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].direction, 2);
    EXPECT_EQ(translator.GetWheelRemainder(true), 0);
}

TEST_F(EventTranslatorTest, WheelMessageCarriesPointerAndMouseModifiers) {
    InputRecord r = Wheel(120);
    // The button bit must not show up among the modifiers. No side bits are expected either,
    // because no modifier key event came before to tell left from right.
    r.state = GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_BUTTON1_MASK;
    auto out = Run(r);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 10);
    EXPECT_EQ(out[0].y, 20);
    EXPECT_EQ(out[0].modifiers, HostModifiers::kControl | HostModifiers::kShift | HostModifiers::kAlt);
}

// A delta of 0 sends nothing, and one of 1e12 notches is cut to 100 messages. Uncut it would be
// 1.2e14 wheel units, far beyond a 32-bit integer.
TEST_F(EventTranslatorTest, HugeWheelDeltaIsCut) {
    auto out = Run(Wheel(0, 0));
    EXPECT_TRUE(out.empty());
    InputRecord r;
    r.kind = InputKind::Scroll;
    r.scrollDeltaY = -1e12;
    out = Run(r);
    EXPECT_EQ(out.size(), 100u);
}

// --- Mouse buttons ---------------------------------------------------------------

std::vector<int32_t> Actions(const std::vector<HostMessage>& messages) {
    // The action codes are 0 for a press, 1 for a release and 2 for a double click; messages of
    // other kinds are left out.
    std::vector<int32_t> actions;
    for (const HostMessage& m : messages)
        if (m.kind == HostMessageKind::MouseButton)
            actions.push_back(m.action);
    return actions;
}

// GDK reports the second press twice, first plain and then with clickCount 2. The translator
// decides from the plain one, here 200 ms and one pixel from the first, and drops the other, so
// five records give four messages.
TEST_F(EventTranslatorTest, GtkDoubleClickBecomesDownUpDoubleClickUp) {
    std::vector<HostMessage> all;
    for (const InputRecord& r :
         {Button(InputKind::ButtonPress, 1, 5, 5, 1000), Button(InputKind::ButtonRelease, 1, 5, 5, 1080),
          Button(InputKind::ButtonPress, 1, 6, 5, 1200), Button(InputKind::ButtonPress, 1, 6, 5, 1200, 2),
          Button(InputKind::ButtonRelease, 1, 6, 5, 1260)}) {
        auto out = Run(r);
        all.insert(all.end(), out.begin(), out.end());
    }
    EXPECT_EQ(Actions(all), (std::vector<int32_t>{0, 1, 2, 1}));
    ASSERT_EQ(all.size(), 4u);
    for (const HostMessage& m : all)
        EXPECT_EQ(m.button, 1u);
    // The buttons field shows the state after the event: the left bit is set with the double click
    // and gone with the release.
    EXPECT_EQ(all[2].buttons, 1u);
    EXPECT_EQ(all[3].buttons, 0u);
}

// The presses come 100 ms apart, all close enough to pair. The third still counts as a plain
// press, because the second already completed a pair, and so the fourth becomes the next double
// click.
TEST_F(EventTranslatorTest, ClickAfterDoubleClickStartsANewPair) {
    // Four quick clicks as GTK reports them: its triple-click event is dropped
    // too, and Windows makes two double clicks of them.
    const int32_t gtkClickCounts[] = {0, 2, 3, 0};
    std::vector<HostMessage> all;
    uint32_t t = 1000;
    // An entry of 0 is a press without an extra multi-click event.
    for (int32_t extra : gtkClickCounts) {
        std::vector<InputRecord> records = {Button(InputKind::ButtonPress, 1, 5, 5, t)};
        if (extra != 0)
            records.push_back(Button(InputKind::ButtonPress, 1, 5, 5, t, extra));
        records.push_back(Button(InputKind::ButtonRelease, 1, 5, 5, t + 50));
        for (const InputRecord& r : records) {
            auto out = Run(r);
            all.insert(all.end(), out.begin(), out.end());
        }
        t += 100;
    }
    EXPECT_EQ(Actions(all), (std::vector<int32_t>{0, 1, 2, 1, 0, 1, 2, 1}));
}

// Each row breaks one condition and keeps the other two: 401 ms after the first press, 6 pixels
// away, or another button. The last action must then be 0, a plain press, and not 2.
TEST_F(EventTranslatorTest, SecondPressTooLateTooFarOrOtherButtonIsAPlainPress) {
    struct Case {
        const char* name;
        uint32_t button;
        double x;
        uint32_t time;
    };
    const Case cases[] = {
        {"too late", 1, 5, 1000 + 401},
        {"too far", 1, 5 + 6, 1000 + 100},
        {"other button", 3, 5, 1000 + 100},
    };
    for (const Case& c : cases) {
        EventTranslator fresh;
        std::vector<HostMessage> out;
        fresh.Translate(Button(InputKind::ButtonPress, 1, 5, 5, 1000), out);
        fresh.Translate(Button(InputKind::ButtonRelease, 1, 5, 5, 1050), out);
        fresh.Translate(Button(InputKind::ButtonPress, c.button, c.x, 5, c.time), out);
        EXPECT_EQ(Actions(out), (std::vector<int32_t>{0, 1, 0})) << c.name;
    }
}

// The clock wraps between the two presses. In unsigned 32-bit arithmetic 0x20 - 0xFFFFFFF0 is
// 0x30, so they are 48 ms apart and still pair; a subtraction in a wider type would not give 48.
TEST_F(EventTranslatorTest, DoubleClickTimeWrapsWithTheClock) {
    Run(Button(InputKind::ButtonPress, 1, 5, 5, 0xFFFFFFF0u));
    Run(Button(InputKind::ButtonRelease, 1, 5, 5, 0xFFFFFFF8u));
    EXPECT_EQ(Actions(Run(Button(InputKind::ButtonPress, 1, 5, 5, 0x20))), std::vector<int32_t>{2});
}

// GDK's button n is bit n - 1 in the messages: the right button, 3, becomes 4 and the middle one,
// 2, stays 2. Both held make 6, and releasing the right one leaves 2.
TEST_F(EventTranslatorTest, ButtonsAreTrackedWithTheirBits) {
    auto right = Run(Button(InputKind::ButtonPress, 3, 1, 2, 10));
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].button, 4u);
    Run(Button(InputKind::ButtonPress, 2, 1, 2, 20));
    EXPECT_EQ(translator.GetPressedButtons(), 6u);
    InputRecord move;
    move.kind = InputKind::Motion;
    move.x = 7.6;
    move.y = -3.2;
    auto moved = Run(move);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].kind, HostMessageKind::MouseMove);
    EXPECT_EQ(moved[0].x, 7);
    // Positions round down and not towards zero: 7.6 gives 7, but -3.2 gives -4. Rounding towards
    // zero would make pixel 0 twice as wide as the others.
    EXPECT_EQ(moved[0].y, -4);
    EXPECT_EQ(moved[0].buttons, 6u);
    // A release outside the window still arrives (GTK's implicit grab) and
    // goes out as a release.
    InputRecord release = Button(InputKind::ButtonRelease, 3, -50, 900, 30);
    // The root position differs from the client position, so a mix-up of the two would show.
    release.rootX = 250;
    release.rootY = 1300;
    auto up = Run(release);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].action, 1);
    EXPECT_EQ(up[0].x, -50);
    EXPECT_EQ(up[0].screenX, 250) << "for asking which window is under the pointer";
    EXPECT_EQ(up[0].screenY, 1300);
    EXPECT_EQ(translator.GetPressedButtons(), 2u);
    EXPECT_TRUE(Run(Button(InputKind::ButtonPress, 8, 1, 2, 40)).empty()) << "back button";
}

// --- Keys --------------------------------------------------------------------

TEST_F(EventTranslatorTest, AltF4IsAKeyWithAltAndF4AndNoCharacter) {
    // Alt's own press comes first because the state mask of F4 says only that some Alt is held;
    // the left side is known from this event. F4 is 0x70 + 3 = 0x73, and the single message shows
    // that no character follows.
    Run(Key(true, GDK_KEY_Alt_L, 64));
    auto out = Run(Key(true, GDK_KEY_F4, 70, GDK_MOD1_MASK));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, HostMessageKind::Key);
    EXPECT_EQ(out[0].virtualKey, 0x73u);
    EXPECT_TRUE(out[0].pressed);
    EXPECT_EQ(out[0].repeat, 0);
    EXPECT_EQ(out[0].modifiers, HostModifiers::kAlt | HostModifiers::kLeftAlt);
}

TEST_F(EventTranslatorTest, ModifierSidesComeFromTheModifierKeysOwnEvents) {
    struct Case {
        const char* name;
        uint32_t keyValue;
        uint16_t hardwareKeyCode;
        // GDK's bit for the modifier, the same for the left and the right key.
        uint32_t stateMask;
        uint32_t modifiers;
    };
    const Case cases[] = {
        {"left shift", GDK_KEY_Shift_L, 50, GDK_SHIFT_MASK,
         HostModifiers::kShift | HostModifiers::kLeftShift},
        {"right shift", GDK_KEY_Shift_R, 62, GDK_SHIFT_MASK,
         HostModifiers::kShift | HostModifiers::kRightShift},
        {"left control", GDK_KEY_Control_L, 37, GDK_CONTROL_MASK,
         HostModifiers::kControl | HostModifiers::kLeftControl},
        {"right control", GDK_KEY_Control_R, 105, GDK_CONTROL_MASK,
         HostModifiers::kControl | HostModifiers::kRightControl},
        {"left alt", GDK_KEY_Alt_L, 64, GDK_MOD1_MASK, HostModifiers::kAlt | HostModifiers::kLeftAlt},
        {"right alt", GDK_KEY_Alt_R, 108, GDK_MOD1_MASK, HostModifiers::kAlt | HostModifiers::kRightAlt},
        {"left super", GDK_KEY_Super_L, 133, GDK_SUPER_MASK,
         HostModifiers::kCommand | HostModifiers::kLeftCommand},
        {"right super", GDK_KEY_Super_R, 134, GDK_SUPER_MASK | GDK_MOD4_MASK,
         HostModifiers::kCommand | HostModifiers::kRightCommand},
    };
    for (const Case& c : cases) {
        EventTranslator fresh;
        std::vector<HostMessage> out;
        // GDK's state is from before the event: the modifier's own press
        // carries none of its bits, its release all of them.
        fresh.Translate(Key(true, c.keyValue, c.hardwareKeyCode), out);
        // Home types nothing and makes no control character, so each of the five records gives
        // exactly one message and out[0] to out[4] line up with them.
        fresh.Translate(Key(true, GDK_KEY_Home, 110, c.stateMask), out);
        fresh.Translate(Key(false, GDK_KEY_Home, 110, c.stateMask), out);
        fresh.Translate(Key(false, c.keyValue, c.hardwareKeyCode, c.stateMask), out);
        fresh.Translate(Key(true, GDK_KEY_Home, 110), out);
        ASSERT_EQ(out.size(), 5u) << c.name;
        EXPECT_EQ(out[0].modifiers, c.modifiers) << c.name << ": own press";
        EXPECT_EQ(out[1].modifiers, c.modifiers) << c.name << ": key pressed while held";
        EXPECT_EQ(out[2].modifiers, c.modifiers) << c.name << ": key released while held";
        EXPECT_EQ(out[2].repeat, 1) << c.name << ": releases count as repeats";
        EXPECT_EQ(out[3].modifiers, 0u) << c.name << ": own release";
        EXPECT_EQ(out[4].modifiers, 0u) << c.name << ": after the release";
    }
}

// The state mask has one Shift bit for both keys, and in this release it is set because it dates
// from before the event. It cannot tell that the right key is still down; that comes from tracking
// the two keys apart. Only the left bit may go, and the generic one has to stay.
TEST_F(EventTranslatorTest, ReleasingOneShiftKeepsTheOther) {
    Run(Key(true, GDK_KEY_Shift_L, 50));
    Run(Key(true, GDK_KEY_Shift_R, 62, GDK_SHIFT_MASK));
    auto out = Run(Key(false, GDK_KEY_Shift_L, 50, GDK_SHIFT_MASK));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].virtualKey, 0x10u);
    EXPECT_EQ(out[0].modifiers, HostModifiers::kShift | HostModifiers::kRightShift);
}

TEST_F(EventTranslatorTest, ModifierReleasedUnseenLosesItsSide) {
    Run(Key(true, GDK_KEY_Control_L, 37));
    // The release went to another window; GDK's state no longer has Control.
    auto out = Run(Key(true, GDK_KEY_a, 38));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].modifiers, 0u);
    // The mask has Control again, but no Control key press was seen since the side was dropped, so
    // only the generic bit is set.
    out = Run(Key(true, GDK_KEY_b, 56, GDK_CONTROL_MASK));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].modifiers, HostModifiers::kControl) << "the side is not guessed";
}

// The release carries 1 because the key was down before it, and it ends the run, so the press
// after it starts again at 0.
TEST_F(EventTranslatorTest, PressOfAKeyAlreadyDownIsARepeat) {
    std::vector<uint8_t> repeats;
    for (const InputRecord& r : {Key(true, GDK_KEY_a, 38), Key(true, GDK_KEY_a, 38), Key(true, GDK_KEY_a, 38),
                                 Key(false, GDK_KEY_a, 38), Key(true, GDK_KEY_a, 38)})
        for (const HostMessage& m : Only(Run(r), HostMessageKind::Key))
            repeats.push_back(m.repeat);
    EXPECT_EQ(repeats, (std::vector<uint8_t>{0, 1, 1, 1, 0}));
}

// A key held while the focus leaves is released out of this window's sight. If it stayed marked as
// down, its next press would wrongly count as a repeat.
TEST_F(EventTranslatorTest, FocusLossForgetsHeldKeys) {
    Run(Key(true, GDK_KEY_a, 38));
    InputRecord focusOut;
    focusOut.kind = InputKind::FocusOut;
    ASSERT_EQ(Run(focusOut).size(), 1u);
    auto out = Only(Run(Key(true, GDK_KEY_a, 38)), HostMessageKind::Key);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].repeat, 0);
}

// The value table has no VoidSymbol and the position table no code 250, so the lookup gives
// virtual key 0.
TEST_F(EventTranslatorTest, KeyWithoutVirtualKeySendsNoKeyMessage) {
    EXPECT_TRUE(Run(Key(true, GDK_KEY_VoidSymbol, 250)).empty());
}

// --- Characters --------------------------------------------------------------

TEST_F(EventTranslatorTest, KeysThatTypeNoTextMakeWindowsControlCharacters) {
    // With Control a letter becomes its place in the alphabet, A giving 1 and Z giving 26, and the
    // keys [, backslash and ] go on with 27 to 29. Control also turns Backspace from 8 into 0x7F
    // and Enter from 13 into 10. An empty list means that the press gives a Key message but no
    // character, as with Alt or Super held.
    struct Case {
        const char* name;
        uint32_t keyValue;
        uint16_t hardwareKeyCode;
        uint32_t state;
        std::vector<uint32_t> characters;
    };
    const Case cases[] = {
        {"Ctrl+A", GDK_KEY_a, 38, GDK_CONTROL_MASK, {1}},
        {"Ctrl+Shift+Z", GDK_KEY_Z, 52, GDK_CONTROL_MASK | GDK_SHIFT_MASK, {26}},
        {"Ctrl+[", GDK_KEY_bracketleft, 34, GDK_CONTROL_MASK, {27}},
        {"Ctrl+backslash", GDK_KEY_backslash, 51, GDK_CONTROL_MASK, {28}},
        {"Ctrl+]", GDK_KEY_bracketright, 35, GDK_CONTROL_MASK, {29}},
        {"Backspace", GDK_KEY_BackSpace, 22, 0, {8}},
        {"Ctrl+Backspace", GDK_KEY_BackSpace, 22, GDK_CONTROL_MASK, {0x7F}},
        {"Tab", GDK_KEY_Tab, 23, 0, {9}},
        {"Shift+Tab", GDK_KEY_ISO_Left_Tab, 23, GDK_SHIFT_MASK, {9}},
        {"Ctrl+Tab", GDK_KEY_Tab, 23, GDK_CONTROL_MASK, {}},
        {"Enter", GDK_KEY_Return, 36, 0, {13}},
        {"keypad Enter", GDK_KEY_KP_Enter, 104, 0, {13}},
        {"Ctrl+Enter", GDK_KEY_Return, 36, GDK_CONTROL_MASK, {10}},
        {"Escape", GDK_KEY_Escape, 9, 0, {27}},
        {"plain letter types through the input method", GDK_KEY_a, 38, 0, {}},
        {"Alt+Backspace is a system key", GDK_KEY_BackSpace, 22, GDK_MOD1_MASK, {}},
        {"Super+Escape", GDK_KEY_Escape, 9, GDK_SUPER_MASK, {}},
        {"Ctrl+F1", GDK_KEY_F1, 67, GDK_CONTROL_MASK, {}},
    };
    for (const Case& c : cases) {
        EventTranslator fresh;
        std::vector<HostMessage> out;
        // No modifier key was pressed before this, so the state mask alone has to bring out the
        // right character.
        fresh.Translate(Key(true, c.keyValue, c.hardwareKeyCode, c.state), out);
        ASSERT_FALSE(out.empty()) << c.name;
        EXPECT_EQ(out[0].kind, HostMessageKind::Key) << c.name << ": the key comes first";
        std::vector<uint32_t> characters;
        for (const HostMessage& m : Only(out, HostMessageKind::Character)) {
            characters.push_back(m.character);
            // Character messages carry Control and Shift only.
            EXPECT_EQ(m.modifiers, ((c.state & GDK_CONTROL_MASK) ? HostModifiers::kControl : 0) |
                                       ((c.state & GDK_SHIFT_MASK) ? HostModifiers::kShift : 0))
                << c.name;
        }
        EXPECT_EQ(characters, c.characters) << c.name;
        // Characters belong to the press; one on the release too would type everything twice.
        std::vector<HostMessage> released;
        fresh.Translate(Key(false, c.keyValue, c.hardwareKeyCode, c.state), released);
        EXPECT_TRUE(Only(released, HostMessageKind::Character).empty()) << c.name;
    }
}

// Characters travel as UTF-16 units. 0x1F600 - 0x10000 is 0xF600; its upper ten bits, 0x3D, added
// to 0xD800 give 0xD83D, and its lower ten, 0x200, added to 0xDC00 give 0xDE00. Both halves carry
// the same modifiers.
TEST_F(EventTranslatorTest, TextAboveTheBasicPlaneComesAsTwoHalves) {
    auto out = Run(Text(0x1F600, GDK_SHIFT_MASK));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].character, 0xD83Du);
    EXPECT_EQ(out[1].character, 0xDE00u);
    EXPECT_EQ(out[0].modifiers, HostModifiers::kShift);
    EXPECT_EQ(out[1].modifiers, HostModifiers::kShift);
    auto plain = Run(Text(0xE9, GDK_MOD1_MASK));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].character, 0xE9u);
    EXPECT_EQ(plain[0].modifiers, 0u) << "characters never carry Alt";
}

TEST_F(EventTranslatorTest, TextThatIsNoCharacterIsDropped) {
    // These are 0, both ends of the surrogate range, the first value past U+10FFFF and the largest
    // 32-bit value.
    for (uint32_t bad : {0u, 0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu})
        EXPECT_TRUE(Run(Text(bad)).empty()) << bad;
}

// Super counts as held when either the key events or the state mask say so. The mask of the
// release itself still has the bit, yet text must pass again right after it.
TEST_F(EventTranslatorTest, NoCharacterWhileSuperIsHeld) {
    Run(Key(true, GDK_KEY_Super_L, 133));
    EXPECT_TRUE(Run(Text('a')).empty()) << "held, as the key events saw it";
    EXPECT_TRUE(Run(Text('a', GDK_SUPER_MASK)).empty()) << "held, as GDK's state says";
    Run(Key(false, GDK_KEY_Super_L, 133, GDK_SUPER_MASK));
    EXPECT_EQ(Run(Text('a')).size(), 1u);
}

// --- Window events -----------------------------------------------------------

TEST_F(EventTranslatorTest, ConfigureSendsSizeAndMoveWhenTheyChange) {
    // The first record sends both messages, size before position. The same record again sends
    // nothing, and a change of x alone sends only a Move.
    InputRecord r;
    r.kind = InputKind::Configure;
    r.x = 100;
    r.y = 50;
    r.width = 800;
    r.height = 600;
    auto first = Run(r);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].kind, HostMessageKind::Size);
    EXPECT_EQ(first[0].width, 800);
    EXPECT_EQ(first[0].height, 600);
    EXPECT_EQ(first[0].sizeType, HostMessage::kSizeRestored);
    EXPECT_EQ(first[1].kind, HostMessageKind::Move);
    EXPECT_EQ(first[1].x, 100);
    EXPECT_EQ(first[1].y, 50);
    EXPECT_TRUE(Run(r).empty());
    r.x = 120;
    auto moved = Run(r);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].kind, HostMessageKind::Move);

    // A WindowState record brings no size of its own, so the Size message repeats the last one
    // known, 800 by 600, with the new type.
    InputRecord state;
    state.kind = InputKind::WindowState;
    state.windowState = InputRecord::kWindowMaximized;
    auto maximized = Run(state);
    ASSERT_EQ(maximized.size(), 1u);
    EXPECT_EQ(maximized[0].kind, HostMessageKind::Size);
    EXPECT_EQ(maximized[0].sizeType, HostMessage::kSizeMaximized);
    EXPECT_EQ(maximized[0].width, 800);
    // The position stays as it was, so only a Size goes out, and it still says maximized although
    // a Configure record does not carry that.
    r.width = 1920;
    auto resized = Run(r);
    ASSERT_EQ(resized.size(), 1u);
    EXPECT_EQ(resized[0].sizeType, HostMessage::kSizeMaximized);
    EXPECT_EQ(resized[0].width, 1920);
}

TEST_F(EventTranslatorTest, WindowEventsBecomeTheirMessages) {
    struct Case {
        InputKind kind;
        HostMessageKind message;
    };
    const Case cases[] = {
        {InputKind::Delete, HostMessageKind::Close},
        {InputKind::FocusIn, HostMessageKind::FocusIn},
        {InputKind::FocusOut, HostMessageKind::FocusOut},
        {InputKind::GrabBroken, HostMessageKind::CaptureLost},
        {InputKind::DisplayChanged, HostMessageKind::DisplayChanged},
        {InputKind::FrameChanged, HostMessageKind::FrameChanged},
        {InputKind::Expose, HostMessageKind::Paint},
        {InputKind::DragMotion, HostMessageKind::DragOver},
        {InputKind::DragLeave, HostMessageKind::DragLeave},
        {InputKind::Drop, HostMessageKind::Drop},
        {InputKind::DragEnter, HostMessageKind::DragEnter},
    };
    // All rows run through the fixture's one translator in this order, so the drag messages must
    // not depend on a DragEnter having come first; that row is last.
    for (const Case& c : cases) {
        InputRecord r;
        r.kind = c.kind;
        r.x = 3;
        r.y = 4;
        r.width = 30;
        r.height = 40;
        auto out = Run(r);
        ASSERT_EQ(out.size(), 1u) << static_cast<int>(c.kind);
        EXPECT_EQ(out[0].kind, c.message) << static_cast<int>(c.kind);
    }
    InputRecord expose;
    expose.kind = InputKind::Expose;
    expose.x = 3;
    expose.y = 4;
    expose.width = 30;
    expose.height = 40;
    auto paint = Run(expose);
    ASSERT_EQ(paint.size(), 1u);
    EXPECT_EQ(paint[0].x, 3);
    EXPECT_EQ(paint[0].y, 4);
    EXPECT_EQ(paint[0].width, 30);
    EXPECT_EQ(paint[0].height, 40);
}

// The message goes out even though names were removed, and the ones that remain keep their order.
TEST_F(EventTranslatorTest, DroppedFilesLoseEmptyNames) {
    InputRecord r;
    r.kind = InputKind::DragEnter;
    r.files = {"/tmp/a.c1p", "", "/tmp/folder", ""};
    auto out = Run(r);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].files, (std::vector<std::string>{"/tmp/a.c1p", "/tmp/folder"}));
}

} // namespace
