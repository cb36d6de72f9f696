// The real editor's windows taking presses and keys as a user gives them:
// clicks come as they are, nobody gives a window the keyboard focus first
// (no window manager runs, or openbox does). The first press on a window that
// is not active does what it would do on an active one; a window the program
// opens takes the keys; a press that closes an open list or palette changes
// nothing beneath it; a press where no control takes the focus leaves it
// where it was; a menu highlights the item Enter chooses; a click on a page
// tab leaves the keys on the tab, so Enter sends nothing to the controller;
// the keys the key step editor had go to its note's cell when a Get closes it.
// Every session has a screen of its own.
#include "Panel/Main/tests/gui/EditorSession.h"

#include <algorithm>
#include <chrono>
#include <glib.h>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace EndToEnd {
namespace {

const Density kFocusDensity{"standard", "", 1, 1280, 1024};

// The pixels inside rect (design pixels, standard density) that differ
// between two pictures of the main window.
int32_t AreaDifferences(const TQTest::Screenshot& a, const TQTest::Screenshot& b, const SkinGen::Rect& rect) {
    int32_t count = 0;
    for (int32_t y = rect.y; y < rect.y + rect.h && y < a.height && y < b.height; ++y)
        for (int32_t x = rect.x; x < rect.x + rect.w && x < a.width && x < b.width; ++x)
            count += TQTest::IsCloseColor(a.At(x, y), b.At(x, y), 4) ? 0 : 1;
    return count;
}

bool AreaDiffers(const TQTest::Screenshot& a, const TQTest::Screenshot& b, const SkinGen::Rect& rect) {
    return AreaDifferences(a, b, rect) > 0;
}

// The colour selector of pad 1's off colour in bank B (shown on the bank's
// COLORS page), which opens the palette.
SkinGen::Rect PadOnePaletteButton() {
    const SkinGen::Rect bank = EditorSession::ControlRect("padBank2");
    // The pad in the bank, its colour panel, the off colour's row, its selector.
    return {bank.x + 10 + 6 + 52, bank.y + 160 + 30 + 44 + 16, 22, 22};
}

// The pixels outside rect that differ between two pictures of the main window.
int64_t DifferencesOutside(const TQTest::Screenshot& a, const TQTest::Screenshot& b,
                           const SkinGen::Rect& rect) {
    return TQTest::CountDifferentPixels(a, b, 4) - AreaDifferences(a, b, rect);
}

// The pointer rests over the header, which has no hover look, while a
// picture for a comparison is taken.
void RestPointer(EditorSession& session) {
    if (const auto rect = session.Program().WindowRect(session.MainWindow()))
        TQTest::MovePointer(rect->x + 300, rect->y + 40, session.Program().Display());
    TQTest::PumpPending();
}

// Presses where no control that takes the focus lies: on a card's empty
// space, its title, a field's caption, between the cards.
void ExpectPressesOnEmptySpaceToKeepTheFocus(EditorSession& session) {
    const SkinGen::Rect knobs = EditorSession::ControlRect("knobBank1");
    const SkinGen::Rect chord = EditorSession::ControlRect("keyChord");
    const SkinGen::Rect chordMode = EditorSession::ControlRect("keyChord/keyChordModeEnabled");
    const SkinGen::Rect keybed = EditorSession::ControlRect("keyboard");
    const SkinGen::Rect scale = EditorSession::ControlRect("keyScale");
    const struct {
        const char* name;
        int32_t x;
        int32_t y;
    } spots[] = {
        {"knobs-card-title-row", knobs.x + 288, knobs.y + 12},
        {"key-chord-title", chord.x + 162, chord.y + 10},
        {"chord-mode-caption", chordMode.x + 20, chordMode.y + 6},
        {"keybed-card-space", keybed.x + 100, keybed.y + 50},
        {"between-cards", (keybed.x + keybed.w + scale.x) / 2, keybed.y + 60},
        {"below-cards", keybed.x + 40, keybed.y + keybed.h + 4},
    };
    const SkinGen::Rect name = EditorSession::ControlRect("presetName/textBox");
    // Right of the one letter the name is left with: where the letters typed after the press go.
    const SkinGen::Rect typedPart{name.x + 20, name.y + 4, 40, name.h - 8};
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.name);
        session.ClickControl("presetName/textBox");
        session.Program().PressKeys("ctrl+a");
        session.Program().TypeText("P");
        RestPointer(session);
        const TQTest::Screenshot before = session.SettledShot(name);
        session.ClickAt(session.MainWindow(), spot.x, spot.y);
        session.Program().TypeText("xyz");
        RestPointer(session);
        TQTest::Screenshot after;
        EXPECT_TRUE(WaitUntil([&] {
            return session.Program().Screenshot(session.MainWindow(), after) &&
                   AreaDifferences(after, before, typedPart) > 30;
        })) << session.Failure(std::string("the letters typed after a press on ") + spot.name +
                               " go on into the program name");
        session.Shot(std::string(spot.name) + "-typed");
        // The press and the keys came in this order, and the letters show:
        // whatever the press did shows too.
        EXPECT_EQ(DifferencesOutside(after, before, name), 0)
            << "a control beside the program name changed (took the focus or the letters)";
    }
}

// Each case opens a drop-down, presses beneath it with a button and types:
// the drop-down closes, and neither the press nor the keys change what lies
// beneath. With nothing open, the same press and keys do change it.
void ExpectPressesThatCloseADropDownToChangeNothing(EditorSession& session) {
    struct Case {
        const char* name;
        SkinGen::Rect opener;  // opens the drop-down
        SkinGen::Rect beneath; // pressed while it is open
        uint32_t button;       // 1 left, 2 middle
        const char* typed;     // then typed (empty: nothing)
        const char* prepare;   // a control pressed first
    };
    const SkinGen::Rect arpMode = EditorSession::ControlRect("arpeggiator/arpMode/combo");
    const SkinGen::Rect knob8 = EditorSession::ControlRect("knobBank2/knob4/textBox");
    // Each case first gives the focus to a button (no caret blinks in the
    // pictures compared).
    const char* const controlsTab = "tab.controls";
    const char* const colors = "padBank2/showColorsButton";
    const Case cases[] = {
        {"arp-mode-list", arpMode, EditorSession::ControlRect("arpeggiator/arpOnOff/onoff"), 1, "",
         controlsTab},
        {"arp-mode-list-middle", arpMode, knob8, 2, "w", controlsTab},
        {"arp-mode-list-middle-tempo", arpMode, EditorSession::ControlRect("arpeggiator/tempo/number"), 2,
         "5", controlsTab},
        {"pad-palette", PadOnePaletteButton(), knob8, 1, "Q", colors},
        {"pad-palette-middle", PadOnePaletteButton(), knob8, 2, "w", colors},
    };
    const unsigned long main = session.MainWindow();
    const auto press = [&](const SkinGen::Rect& rect, uint32_t button) {
        session.ClickAt(main, rect.x + rect.w / 2, rect.y + rect.h / 2, button);
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string name = test.name;
        session.ClickControl(test.prepare);
        RestPointer(session);
        // The page the preparing press shows is painted.
        const TQTest::Screenshot closed = session.SettledShot();
        session.Shot(name + "-closed");
        press(test.opener, 1);
        TQTest::Screenshot open;
        ASSERT_TRUE(WaitUntil([&] {
            return session.Program().Screenshot(main, open) &&
                   TQTest::CountDifferentPixels(open, closed, 4) > 2000;
        })) << session.Failure("the drop-down of " + name + " opens");
        session.Shot(name + "-open");
        press(test.beneath, test.button);
        if (*test.typed)
            session.Program().TypeText(test.typed);
        RestPointer(session);
        TQTest::Screenshot after;
        EXPECT_TRUE(WaitUntil([&] {
            return session.Program().Screenshot(main, after) &&
                   TQTest::CountDifferentPixels(after, closed, 4) < 2000;
        })) << session.Failure("the press outside closes the drop-down of " + name);
        // Whatever the press and the keys did has been handled and painted
        // (a caret would blink beneath).
        after = session.SettledShot(test.beneath);
        session.Shot(name + "-pressed");
        EXPECT_FALSE(AreaDiffers(after, closed, test.beneath))
            << "the press that closed the drop-down went on";
        // Nothing open now: the same press changes the control.
        press(test.beneath, test.button);
        if (*test.typed)
            session.Program().TypeText(test.typed);
        RestPointer(session);
        TQTest::Screenshot now;
        EXPECT_TRUE(WaitUntil([&] {
            return session.Program().Screenshot(main, now) && AreaDiffers(now, closed, test.beneath);
        })) << session.Failure("a press on what lies beneath, with nothing open, changes it");
        session.Shot(name + "-changed");
    }
}

// Enter after a click on the FAVORITES tab writes nothing to the
// controller: File > Send Program > Ram after it is the one write.
void ExpectEnterOnTheFavoritesTabToSendNothing(EditorSession& session) {
    using TQ::Testing::ControllerMessageKind;
    std::vector<uint8_t> slot = session.Controller().GetProgramData(1);
    // A program the editor does not hold, so that a write over it shows.
    slot[0] = static_cast<uint8_t>('Z');
    session.Controller().SetProgramData(1, slot);
    session.ClickControl("tab.favorites");
    session.Program().PressKeys("Return");
    // The click and the key handled, and what they did painted.
    session.SettledShot();
    session.Shot("enter-on-the-tab");
    session.ChooseMenu(kSendProgramToRam);
    session.AnswerBox("Send Program Success");
    EXPECT_TRUE(session.Controller().WaitForReceived(ControllerMessageKind::ProgramDumpWrite, 1,
                                                     std::chrono::seconds(10)))
        << session.Failure("the program sent from the menu arrives");
    std::vector<int32_t> written;
    for (const TQ::Testing::ControllerMessage& message : session.Controller().GetReceivedMessages()) {
        if (message.kind == ControllerMessageKind::ProgramDumpWrite)
            written.push_back(message.program);
    }
    EXPECT_EQ(written, std::vector<int32_t>{0}) << "the programs written to (0: the working memory)";
    EXPECT_TRUE(session.Controller().GetProgramData(1) == slot) << "the slot of PROGRAM 1 was written over";
}

// The key step editor's VELOCITY has the keys (a note added at step 12 by
// a double click, its field clicked), then File > Get Program > Program 1,
// which holds no note there, and the box answered with Enter: the step
// editor closes, the keys go to the note's cell, whose focus ring shows, and
// a hot key works with no click first (Ctrl+O opens the chooser).
void ExpectTheKeysOnTheEditedCellAfterAGet(EditorSession& session) {
    const unsigned long main = session.MainWindow();
    session.ClickControl("tab.sequencer");
    RestPointer(session);
    const TQTest::Screenshot before = session.SettledShot();
    // The key grid as the design data lays it out: row labels 120 wide, the
    // header 24 high, the steps and the rows 25 apart. The program opens it
    // with the row of note 60 in the middle of the rows shown.
    const SkinGen::Rect grid = EditorSession::ControlRect("keySequencePatternView", "sequencer");
    const SkinGen::Rect cell{grid.x + 120 + 11 * 25, grid.y + 139 - 12, 25, 25};
    const SkinGen::Rect editor = EditorSession::ControlRect("keyStepEdit", "sequencer");
    session.DoubleClickAt(main, cell.x + cell.w / 2, cell.y + cell.h / 2);
    TQTest::Screenshot now;
    ASSERT_TRUE(WaitUntil([&] {
        return session.Program().Screenshot(main, now) && AreaDifferences(now, before, editor) > 200;
    })) << session.Failure("the step editor shows the note the double click added");
    const SkinGen::Rect velocity =
        EditorSession::ControlRect("keyStepEdit/velocityNumericUpDown", "sequencer");
    session.ClickAt(main, velocity.x + 12, velocity.y + velocity.h / 2);
    session.Shot("velocity-clicked");
    session.ChooseMenu({"menu.File", 1, 0, 0});
    session.AnswerBox("Retrieve Program");
    RestPointer(session);
    TQTest::Screenshot after;
    EXPECT_TRUE(WaitUntil([&] {
        return session.Program().Screenshot(main, after) && AreaDifferences(after, before, editor) == 0 &&
               AreaDifferences(after, before, cell) > 20;
    })) << session.Failure("the step editor closes and the focus ring shows on the note's cell");
    session.Shot("after-get");
    session.Program().PressKeys("ctrl+o");
    session.AnswerBox("Select Program File", "Escape");
}

class EndToEndFocusGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }

    // A session on a screen without a window manager, clicks as they are.
    static void Begin(EditorSession& session, bool withController) {
        ASSERT_NO_FATAL_FAILURE(session.Start(withController));
        session.FocusBeforeClicks(false);
    }
};

// A box of GTK's answered with Return: the main window did not have the
// keyboard focus meanwhile, and the next click on File opens the menu.
TEST_F(EndToEndFocusGuiTest, TheFirstClickAfterABoxOpensTheMenu) {
    EditorSession session(kFocusDensity, "focus-box");
    ASSERT_NO_FATAL_FAILURE(Begin(session, false));
    session.ChooseMenu(kGetProgram3);
    session.AnswerBox("Retrieve Program Error");
    session.Shot("box-answered");
    ASSERT_NO_FATAL_FAILURE(session.ChooseMenu(kEditKeybedCurve));
}

// A file chooser of GTK's cancelled with Escape: the keys typed next go to
// the field that had them before it opened, with no click first and the
// pointer off the window.
TEST_F(EndToEndFocusGuiTest, AfterAChooserTheKeysGoBackToTheFieldThatHadThem) {
    EditorSession session(kFocusDensity, "focus-chooser");
    ASSERT_NO_FATAL_FAILURE(Begin(session, true));
    const std::string id = "knobBank2/knob1/textBox";
    session.ClickControl(id);
    // The click painted: the program name that had the keys at the start
    // shows its text no longer selected (its caret blinks no more).
    const TQTest::Screenshot before = session.SettledShot(EditorSession::ControlRect(id));
    before.Keep("EndToEnd-focus-chooser-standard-field-clicked");
    session.Program().PressKeys("ctrl+o");
    session.AnswerBox("Select Program File", "Escape");
    // The pointer rests off the window: the keys follow the focus, not it.
    TQTest::MovePointer(kFocusDensity.screenWidth - 2, kFocusDensity.screenHeight - 2,
                        session.Program().Display());
    session.Program().PressKeys("ctrl+a");
    session.Program().TypeText("ZZZZZZZZ");
    // The letters, right of the field's text, inside its frame: more than a
    // caret would make.
    const SkinGen::Rect field = EditorSession::ControlRect(id);
    const SkinGen::Rect afterText{field.x + 50, field.y + 4, field.w - 56, field.h - 8};
    TQTest::Screenshot typed;
    EXPECT_TRUE(WaitUntil([&] {
        // The window painted again where the chooser was, the letters in the field.
        return session.Program().Screenshot(session.MainWindow(), typed) &&
               TQTest::CountDifferentPixels(typed, before, 4) < 2000 &&
               AreaDifferences(typed, before, afterText) > 60;
    })) << session.Failure("the letters typed after the chooser closed show in the field");
    typed.Keep("EndToEnd-focus-chooser-standard-typed");
}

// A dialog of the program's own opens with the keyboard focus: Escape closes
// it with no click inside first.
TEST_F(EndToEndFocusGuiTest, ADialogOpensWithTheKeyboardFocus) {
    EditorSession session(kFocusDensity, "focus-dialog");
    ASSERT_NO_FATAL_FAILURE(Begin(session, true));
    const unsigned long dialog = session.OpenDialog(kAbout);
    ASSERT_NE(dialog, 0u);
    TQTest::Screenshot shot;
    if (session.Program().Screenshot(dialog, shot))
        shot.Keep("EndToEnd-focus-dialog-standard-about");
    session.Program().PressKeys("Escape");
    EXPECT_TRUE(session.AwaitGone(dialog, "Escape, with no click in the dialog first, closes it", 5000));
}

// A press outside an open combo list or colour palette closes it and goes no
// further, whichever button: the control beneath is not changed and does
// not take the keys typed next (the same press, once nothing is open, does
// change it).
TEST_F(EndToEndFocusGuiTest, APressThatClosesAListOrAPaletteChangesNothingBeneath) {
    EditorSession session(kFocusDensity, "focus-outside");
    ASSERT_NO_FATAL_FAILURE(Begin(session, true));
    ExpectPressesThatCloseADropDownToChangeNothing(session);
}

// A press on a card's empty space, its title, a field's caption or between
// the cards leaves the focus in the field that had it: what is typed next
// goes on there.
TEST_F(EndToEndFocusGuiTest, APressWhereNoControlTakesTheFocusLeavesItWhereItWas) {
    EditorSession session(kFocusDensity, "focus-empty");
    ASSERT_NO_FATAL_FAILURE(Begin(session, false));
    ExpectPressesOnEmptySpaceToKeepTheFocus(session);
}

// A click on the FAVORITES tab, then Enter: the keys stay on the tab, and
// nothing goes to the controller (the first SEND took Enter before and wrote
// the program over the controller's slot of PROGRAM 1). The program the menu
// sends next is the one write the controller receives, into its working
// memory.
TEST_F(EndToEndFocusGuiTest, EnterAfterAClickOnTheFavoritesTabSendsNothing) {
    EditorSession session(kFocusDensity, "focus-tab-enter");
    ASSERT_NO_FATAL_FAILURE(Begin(session, true));
    ExpectEnterOnTheFavoritesTabToSendNothing(session);
}

// The File menu's highlight follows the keys as it follows the pointer:
// Down from the item under the pointer highlights the next item, not the
// one under the pointer, and Enter chooses what is highlighted; Down from
// no item, with the pointer off the menu, highlights the items in turn.
TEST_F(EndToEndFocusGuiTest, TheMenuHighlightsTheItemEnterChooses) {
    EditorSession session(kFocusDensity, "focus-menu-keys");
    ASSERT_NO_FATAL_FAILURE(Begin(session, false));
    // Send Program and Get Program (each with a sub-menu), a separator, Open
    // Program and Save Program.
    const MenuPath items[] = {
        {"menu.File", 0, 0}, {"menu.File", 1, 0}, {"menu.File", 2, 1}, {"menu.File", 3, 1}};
    const int32_t scale = kFocusDensity.scale;
    // Whether the one highlighted row of those is the row at index: read
    // from the window's column left of the rows' text, from the first row's
    // middle to the last one's.
    const SkinGen::Rect firstRow = EditorSession::MenuRowRect(items[0]);
    const SkinGen::Rect lastRow = EditorSession::MenuRowRect(items[std::size(items) - 1]);
    const int32_t probeX = (firstRow.x + firstRow.w / 2) * scale;
    const int32_t probeTop = (firstRow.y + firstRow.h / 2) * scale;
    const TQTest::ProgramUnderTest::Rect column{probeX, probeTop, 1,
                                                (lastRow.y + lastRow.h / 2) * scale - probeTop + 1};
    TQTest::Screenshot shot;
    const auto highlights = [&](int32_t index) {
        if (!session.Program().Screenshot(session.MainWindow(), column, shot) || shot.height != column.height)
            return false;
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(items)); ++i) {
            // Left of the row's text.
            const SkinGen::Rect row = EditorSession::MenuRowRect(items[i]);
            const uint32_t pixel =
                shot.At((row.x + row.w / 2) * scale - probeX, (row.y + row.h / 2) * scale - probeTop);
            if (TQTest::IsCloseColor(pixel, EditorSession::MenuHighlight(), 4) != (i == index))
                return false;
        }
        return true;
    };
    ASSERT_NO_FATAL_FAILURE(session.OpenMenu("menu.File"));
    const SkinGen::Rect open = EditorSession::MenuRowRect(items[2]);
    if (const auto rect = session.Program().WindowRect(session.MainWindow()))
        TQTest::MovePointer(rect->x + (open.x + 40) * scale, rect->y + (open.y + open.h / 2) * scale,
                            session.Program().Display());
    ASSERT_TRUE(WaitUntil([&] { return highlights(2); }))
        << session.Failure("the pointer highlights Open Program");
    session.Program().PressKeys("Down");
    EXPECT_TRUE(WaitUntil([&] { return highlights(3); }))
        << session.Failure("Down from the item under the pointer highlights Save Program alone");
    session.Shot("down-from-pointer");
    session.Program().PressKeys("Return");
    session.AnswerBox("Select Save Location", "Escape");

    ASSERT_NO_FATAL_FAILURE(session.OpenMenu("menu.File"));
    RestPointer(session);
    for (int32_t index = 0; index < 3; ++index) {
        session.Program().PressKeys("Down");
        EXPECT_TRUE(WaitUntil([&] { return highlights(index); }))
            << session.Failure("Down " + std::to_string(index + 1) + " with the pointer off the menu");
    }
    session.Shot("downs-off-the-menu");
}

// After File > Get Program closed the key step editor that had the keys.
TEST_F(EndToEndFocusGuiTest, AGetThatClosesTheStepEditorLeavesTheKeysOnItsCell) {
    EditorSession session(kFocusDensity, "focus-get-step-editor");
    ASSERT_NO_FATAL_FAILURE(Begin(session, true));
    ExpectTheKeysOnTheEditedCellAfterAGet(session);
}

// The same first click after a box with openbox running, the box closed by
// its OK button.
class EndToEndWindowManagerGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        if (TQTest::VirtualScreen::WindowManagerPath().empty()) {
            if (TQTest::IsCI())
                FAIL() << "openbox is not installed (tools/debian-packages.txt lists it)";
            GTEST_SKIP() << "openbox is not installed";
        }
    }
};

TEST_F(EndToEndWindowManagerGuiTest, TheFirstClickAfterABoxClosedByItsButtonOpensTheMenu) {
    EditorSession session(kFocusDensity, "openbox-box");
    ASSERT_NO_FATAL_FAILURE(session.Start(false, true));
    session.FocusBeforeClicks(false);
    session.ChooseMenu(kGetProgram3);
    const unsigned long box = session.AwaitWindow("Retrieve Program Error");
    ASSERT_NE(box, 0u);
    // Its one button fills the bottom row of the box.
    const std::optional<TQTest::ProgramUnderTest::Rect> rect = session.Program().WindowRect(box);
    ASSERT_TRUE(rect);
    TQTest::Screenshot boxShot;
    ASSERT_TRUE(WaitUntil([&] {
        return session.Program().Screenshot(box, boxShot) &&
               std::any_of(boxShot.pixels.begin(), boxShot.pixels.end(),
                           [&](uint32_t pixel) { return pixel != boxShot.pixels.front(); });
    }));
    boxShot.Keep("EndToEnd-openbox-box-standard-box");
    session.Program().ClickAsIs(box, rect->width / 2, rect->height - 16);
    ASSERT_TRUE(session.AwaitGone(box, "the box closes with its button"));
    session.Shot("box-answered");
    ASSERT_NO_FATAL_FAILURE(session.ChooseMenu(kEditKeybedCurve));
}

// The presses where no control takes the focus, those that close a
// drop-down, and Enter after a click on a tab, with openbox running.
TEST_F(EndToEndWindowManagerGuiTest, APressWhereNoControlTakesTheFocusLeavesItWhereItWas) {
    EditorSession session(kFocusDensity, "openbox-empty");
    ASSERT_NO_FATAL_FAILURE(session.Start(false, true));
    session.FocusBeforeClicks(false);
    ExpectPressesOnEmptySpaceToKeepTheFocus(session);
}

TEST_F(EndToEndWindowManagerGuiTest, EnterAfterAClickOnTheFavoritesTabSendsNothing) {
    EditorSession session(kFocusDensity, "openbox-tab-enter");
    ASSERT_NO_FATAL_FAILURE(session.Start(true, true));
    session.FocusBeforeClicks(false);
    ExpectEnterOnTheFavoritesTabToSendNothing(session);
}

TEST_F(EndToEndWindowManagerGuiTest, APressThatClosesAListOrAPaletteChangesNothingBeneath) {
    EditorSession session(kFocusDensity, "openbox-outside");
    ASSERT_NO_FATAL_FAILURE(session.Start(true, true));
    session.FocusBeforeClicks(false);
    ExpectPressesThatCloseADropDownToChangeNothing(session);
}

// The same under openbox. Not the guard of the step editor's hand-over of
// the keys: openbox may give the focus back to the window by itself, and
// this row has passed without the hand-over; EndToEndFocusGuiTest's row,
// with no window manager, fails without it every time.
TEST_F(EndToEndWindowManagerGuiTest, AGetThatClosesTheStepEditorLeavesTheKeysOnItsCell) {
    EditorSession session(kFocusDensity, "openbox-get-step-editor");
    ASSERT_NO_FATAL_FAILURE(session.Start(true, true));
    session.FocusBeforeClicks(false);
    ExpectTheKeysOnTheEditedCellAfterAGet(session);
}

} // namespace
} // namespace EndToEnd
