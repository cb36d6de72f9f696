// The text box's looks, caret and mouse: the cue, the focused and selection
// looks, the caret placed by clicks and moved with the text, words selected
// by double clicks, a drag that scrolls past the edge, the blink, the context
// menu's edit commands, and the widths of a long text kept up to date as it
// is edited.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/ControlBase/Skin/Look.h"
#include "TQFramework/Controls/Text/tests/TextControlsTestSupport.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/System/Desktop/Clipboard.h"
#include "testing/ui/FakeDesktop.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace TQTest::TextControls {
namespace {

using TQ::LTextBox;
using TQ::RCPtr;
using TQ::WString;

// The box lies at (10, 10) of the window, 200 x 24; its text from (4, 2).
constexpr int32_t kBoxX = 10;
constexpr int32_t kBoxY = 10;

class TextBoxLookTest : public ::testing::Test {
protected:
    void Load(const std::string& more = "") {
        RegisterTextClasses(harness);
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(
                      TextDescriptor(300, 120,
                                     TextBoxRecord("box", kBoxX, kBoxY, 200, 24, more) + ", " +
                                         TextBoxRecord("other", 10, 50, 200, 24) + ", " +
                                         SubControl("button", "Framework.Button", "Arrow", 220, 10, 40, 20)),
                      &error),
                  S_OK)
            << error;
        ASSERT_EQ(harness.App().RunApplicationStartup(), S_OK);
        ASSERT_TRUE(harness.Open(L"main"));
        box = harness.FindAs<LTextBox>(L"box");
        ASSERT_TRUE(box);
    }
    void SetUp() override { Load(); }

    // The window point over character index of the box, offset units into it.
    static TQ::PointT<int32_t> AtCharacter(int32_t index, int32_t offset) {
        return {kBoxX + kTextInsetX + static_cast<int32_t>(kCharWidth) * index + offset, kBoxY + 12};
    }
    // The looks with a weight, by index.
    std::vector<uint32_t> ShownLooks() const {
        std::vector<uint32_t> shown;
        for (uint32_t i = 0; i < box->GetLookCount(); ++i)
            if (box->GetLookWeight(i) > 0.0f)
                shown.push_back(i);
        return shown;
    }
    std::vector<TQ::RectListT<long>::Edges> ClipOf(uint32_t look) const {
        std::vector<TQ::RectListT<long>::Edges> rects;
        for (const auto& edges : box->GetLook(static_cast<int32_t>(look))->GetClipRects())
            rects.push_back(edges);
        return rects;
    }

    FakeDesktop desktop;
    ControlHarness harness;
    RCPtr<LTextBox> box;
};

using Edges = TQ::RectListT<long>::Edges;

class TextBoxCueTest : public TextBoxLookTest {
protected:
    void SetUp() override { Load(StringTable({{"LABEL", "Name"}})); }
};

TEST_F(TextBoxCueTest, AnEmptyUnfocusedBoxShowsItsCueUntilFocused) {
    // The window gave the first box the focus: the other takes it.
    ASSERT_EQ(harness.FindAs<LTextBox>(L"other")->SetFocus(true), S_OK);
    EXPECT_EQ(box->GetText(), WString()) << "the label is the cue, not the text";
    EXPECT_EQ(box->GetCueText(), WString(L"Name"));
    EXPECT_EQ(ShownLooks(), (std::vector<uint32_t>{LTextBox::kLookCueGround, LTextBox::kLookCue}));
    // The cue's first line, 4 characters, from the text's corner down the
    // text's height; the ground everywhere else.
    EXPECT_EQ(ClipOf(LTextBox::kLookCue), (std::vector<Edges>{{4, 2, 44, 22}}));
    EXPECT_EQ(box->GetLook(LTextBox::kLookCue)->GetFontText()->GetText(), WString(L"Name"));
    ASSERT_EQ(box->SetFocus(true), S_OK);
    EXPECT_EQ(ShownLooks(), (std::vector<uint32_t>{LTextBox::kLookFocused}));
    harness.Move(AtCharacter(1, 2));
    EXPECT_EQ(ShownLooks(), (std::vector<uint32_t>{LTextBox::kLookFocusedHover}));
    EXPECT_EQ(harness.App().CursorName(box->GetCursor()), L"UI_CURSOR_IBEAM");
    harness.Move({290, 110});
    harness.FindAs<LTextBox>(L"other")->SetFocus(true);
    EXPECT_EQ(ShownLooks(), (std::vector<uint32_t>{LTextBox::kLookCueGround, LTextBox::kLookCue}));
    box->SetText(L"Ada");
    EXPECT_EQ(ShownLooks(), (std::vector<uint32_t>{LTextBox::kLookNormal})) << "a text hides the cue";
    box->SetEnabled(false);
    EXPECT_EQ(ShownLooks(), (std::vector<uint32_t>{LTextBox::kLookDisabled}));
}

TEST_F(TextBoxLookTest, TheSelectionHighlightCoversTheSelectedCharacters) {
    box->SetText(L"abcdef");
    ASSERT_EQ(box->SetFocus(true), S_OK);
    box->SetCaretPosition(1, true);
    box->ExtendSelectionTo(3);
    EXPECT_EQ(ShownLooks(), (std::vector<uint32_t>{LTextBox::kLookFocused, LTextBox::kLookSelection}));
    // Characters 1 and 2: from 14 to the right edge of the second (24 + 9),
    // one line high from the text's top.
    EXPECT_EQ(ClipOf(LTextBox::kLookSelection), (std::vector<Edges>{{14, 2, 33, 15}}));
    EXPECT_EQ(ClipOf(LTextBox::kLookFocused).size(), 4u) << "the box around the highlight";
    const TQ::RectT<float> first = box->GetCharRect(1);
    EXPECT_EQ(first, TQ::RectT<float>(14.0f, 2.0f, 9.0f, 13.0f));
    EXPECT_EQ(box->GetCharRect(7), TQ::RectT<float>()) << "past the terminating character";
    harness.Key(L"VKEY_END");
    EXPECT_EQ(ShownLooks(), (std::vector<uint32_t>{LTextBox::kLookFocused}));
    EXPECT_TRUE(ClipOf(LTextBox::kLookFocused).empty());
}

TEST_F(TextBoxLookTest, AClickPlacesTheCaretByTheHalfCharacterRule) {
    box->SetText(L"abcdef");
    const struct {
        TQ::PointT<int32_t> at;
        int32_t caret;
    } rows[] = {
        {AtCharacter(2, 4), 2},       {AtCharacter(2, 5), 3}, {AtCharacter(0, 0), 0},
        {{kBoxX + 1, kBoxY + 12}, 0}, {AtCharacter(5, 9), 6}, {{kBoxX + 150, kBoxY + 20}, 6},
    };
    for (const auto& row : rows) {
        harness.Click(row.at);
        EXPECT_EQ(box->GetCaretPosition(), row.caret) << row.at.x;
        EXPECT_EQ(box->GetSelectionAnchor(), row.caret) << row.at.x;
        // Before a character the caret takes the column before the pen;
        // after the last one, the pen's own.
        const int32_t before = row.caret == 6 ? 0 : 1;
        EXPECT_FLOAT_EQ(box->GetCaretRect().x,
                        static_cast<float>(kTextInsetX + kCharWidth * row.caret - before));
    }
    EXPECT_TRUE(box->HasFocus()) << "the click focused the box";
    // Shift extends from the anchor.
    harness.Click(AtCharacter(1, 0));
    harness.Click(AtCharacter(4, 0), ControlHarness::kLeft, TQ::KeyCode::kModShift);
    EXPECT_EQ(box->GetSelectionStart(), 1);
    EXPECT_EQ(box->GetSelectionLength(), 3);
    EXPECT_EQ(box->GetCaretPosition(), 4);
}

TEST_F(TextBoxLookTest, ADragExtendsTheSelectionFromThePress) {
    box->SetText(L"abcdefgh");
    harness.Press(AtCharacter(1, 2));
    harness.Move(AtCharacter(4, 7));
    EXPECT_EQ(box->GetSelectionStart(), 1);
    EXPECT_EQ(box->GetSelectionLength(), 4);
    EXPECT_EQ(box->GetCaretPosition(), 5);
    EXPECT_EQ(ShownLooks(),
              (std::vector<uint32_t>{LTextBox::kLookFocusedHover, LTextBox::kLookSelectionHover}))
        << "the drag counts as hover";
    // Back over the press point and before it: the anchor stays.
    harness.Move(AtCharacter(0, 1));
    EXPECT_EQ(box->GetSelectionStart(), 0);
    EXPECT_EQ(box->GetSelectionLength(), 1);
    EXPECT_EQ(box->GetSelectionAnchor(), 1);
    harness.Release(AtCharacter(0, 1));
    EXPECT_EQ(box->GetSelectionLength(), 1);
}

TEST_F(TextBoxLookTest, ADoubleClickSelectsTheWordAtTheCaret) {
    box->SetText(L"one two three");
    // Inside "two": the word without its trailing space.
    harness.DoubleClick(AtCharacter(5, 2));
    EXPECT_EQ(box->GetSelectionStart(), 4);
    EXPECT_EQ(box->GetSelectionLength(), 3);
    EXPECT_EQ(box->GetCaretPosition(), 7);
    // At the start of "two" the previous word start is that of "one".
    harness.DoubleClick(AtCharacter(4, 2));
    EXPECT_EQ(box->GetSelectionStart(), 0);
    EXPECT_EQ(box->GetSelectionLength(), 3);
    // Ctrl and a click do the same.
    harness.Click(AtCharacter(9, 1), ControlHarness::kLeft, TQ::KeyCode::kModControl);
    EXPECT_EQ(box->GetSelectionStart(), 8);
    EXPECT_EQ(box->GetSelectionLength(), 5);
}

TEST_F(TextBoxLookTest, DraggingPastTheRightEdgeScrollsFasterTheFurtherOut) {
    box->SetAutoScroll(false, true);
    box->SetText(WString(std::wstring(40, L'x')));
    ASSERT_DOUBLE_EQ(box->GetClientExtentSize().x, 400.0);
    // 400 wide in a text rectangle of 192: scrolls up to 400 - 192 + 3.
    EXPECT_DOUBLE_EQ(box->GetMaxScroll(0), 211.0);
    harness.Press(AtCharacter(2, 2));
    // 30 past the margin that starts 20 before the right edge (196).
    harness.Move({kBoxX + 206, kBoxY + 12});
    ASSERT_TRUE(box->IsScrollMotionRunning(0));
    EXPECT_DOUBLE_EQ(box->GetScrollSpeed(0), 155.0);
    const double before = box->GetScrollOffset().x;
    harness.Advance(200);
    EXPECT_DOUBLE_EQ(box->GetScrollOffset().x, before + 31.0);
    // The selection follows the text scrolling under the pointer: the
    // character at the right edge, 196 + the offset in.
    EXPECT_EQ(box->GetCaretPosition(), static_cast<int32_t>((196 + box->GetScrollOffset().x - 4 + 5) / 10));
    EXPECT_EQ(box->GetSelectionStart(), 2);
    // Past the limit the motion stops there.
    harness.Advance(2000);
    EXPECT_DOUBLE_EQ(box->GetScrollOffset().x, 211.0);
    EXPECT_FALSE(box->IsScrollMotionRunning(0));
    EXPECT_EQ(box->GetCaretPosition(), 40);
    // Back inside the margins nothing moves; the release ends any motion.
    harness.Move({kBoxX + 100, kBoxY + 12});
    EXPECT_FALSE(box->IsScrollMotionRunning(0));
    harness.Move({kBoxX + 2, kBoxY + 12});
    EXPECT_TRUE(box->IsScrollMotionRunning(0)) << "the left margin scrolls back";
    EXPECT_LT(box->GetScrollSpeed(0), 0.0);
    harness.Release({kBoxX + 2, kBoxY + 12});
    EXPECT_FALSE(box->IsScrollMotionRunning(0));
}

TEST_F(TextBoxLookTest, TheCaretFollowsTypingIntoSightAndLosingTheFocusScrollsBack) {
    box->SetAutoScroll(false, true);
    ASSERT_EQ(box->SetFocus(true), S_OK);
    harness.Type(std::wstring(25, L'y'));
    // The caret (at 253) shows 3 units inside the text's right edge.
    EXPECT_DOUBLE_EQ(box->GetScrollOffset().x, 253.0 + 1.0 + 3.0 - 196.0);
    harness.Key(L"VKEY_HOME");
    EXPECT_DOUBLE_EQ(box->GetScrollOffset().x, 0.0);
    harness.Key(L"VKEY_END");
    ASSERT_GT(box->GetScrollOffset().x, 0.0);
    harness.FindAs<LTextBox>(L"other")->SetFocus(true);
    EXPECT_DOUBLE_EQ(box->GetScrollOffset().x, 0.0);
    EXPECT_FALSE(box->IsCaretShown());
}

TEST_F(TextBoxLookTest, TheCaretBlinksHalfASecondShownAndAThirdHidden) {
    box->SetText(L"blink");
    ASSERT_EQ(box->SetFocus(true), S_OK);
    EXPECT_TRUE(box->IsCaretShown()) << "at once where the focus arrives";
    const struct {
        uint64_t ms;
        bool shown;
    } steps[] = {{499, true}, {1, false}, {299, false}, {1, true}, {499, true}, {1, false}};
    for (const auto& step : steps) {
        harness.Advance(step.ms);
        EXPECT_EQ(box->IsCaretShown(), step.shown) << "after " << step.ms << " ms more";
    }
    // A move shows it again for the whole half second.
    harness.Key(L"VKEY_END");
    EXPECT_TRUE(box->IsCaretShown());
    harness.Advance(499);
    EXPECT_TRUE(box->IsCaretShown());
    // No focus, no caret and no idle step.
    harness.FindAs<LTextBox>(L"other")->SetFocus(true);
    EXPECT_FALSE(box->IsCaretShown());
    EXPECT_EQ(box->GetIdleRequests(), 0);
}

// An untouched window sleeps: the blink stops with the caret shown a while
// after the last move, and the next move starts it again.
TEST_F(TextBoxLookTest, TheBlinkStopsWithTheCaretShownAfterAWhileWithoutAMove) {
    box->SetText(L"blink");
    ASSERT_EQ(box->SetFocus(true), S_OK);
    const auto stopMs = static_cast<uint64_t>(LTextBox::kBlinkStopSeconds * 1000.0);
    // Blinking, it asks for its next step.
    harness.Advance(500);
    EXPECT_FALSE(box->IsCaretShown());
    EXPECT_GE(box->GetIdleStepDelayMs(), 0);
    // Over, in whichever half it was: shown, and no step asked for.
    for (uint64_t waited = 500; waited < stopMs; waited += 100)
        harness.Advance(100);
    harness.Advance(100);
    EXPECT_TRUE(box->IsCaretShown());
    EXPECT_EQ(box->GetIdleStepDelayMs(), -1) << "no wake-up while nothing moves";
    harness.Advance(800);
    EXPECT_TRUE(box->IsCaretShown());
    // A move blinks again.
    harness.Key(L"VKEY_END");
    EXPECT_GE(box->GetIdleStepDelayMs(), 0);
    harness.Advance(500);
    EXPECT_FALSE(box->IsCaretShown());
}

// Dead keys and compose sequences reach a text box, and only a text box.
TEST_F(TextBoxLookTest, TheWindowTakesTextInputWhileABoxHasTheFocus) {
    ASSERT_EQ(box->SetFocus(true), S_OK);
    EXPECT_TRUE(harness.Host().textInput);
    ASSERT_EQ(harness.Find(L"button")->SetFocus(true), S_OK);
    EXPECT_FALSE(harness.Host().textInput);
    ASSERT_EQ(harness.FindAs<LTextBox>(L"other")->SetFocus(true), S_OK);
    EXPECT_TRUE(harness.Host().textInput);
}

TEST_F(TextBoxLookTest, TheCaretIsDrawnOverTheLooksOnlyWhileShown) {
    box->SetText(L"abc");
    ASSERT_EQ(box->SetFocus(true), S_OK);
    box->SetCaretPosition(2, false);
    RecordingRenderer& recorder = *harness.App().GetRecordingRenderer();
    recorder.ClearOps();
    box->DrawOverlay(&recorder);
    const std::vector<RecordingRenderer::Op> lines = recorder.Named("DrawLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].point, TQ::PointT<double>(23.0, 2.0));
    EXPECT_EQ(lines[0].point2, TQ::PointT<double>(23.0, 15.0));
    EXPECT_EQ(lines[0].color.ToARGB(), 0xFF000000u) << "black over the white focused look";
    harness.Advance(500);
    recorder.ClearOps();
    box->DrawOverlay(&recorder);
    EXPECT_TRUE(recorder.Named("DrawLine").empty()) << "hidden";
}

// A selection shows where typing goes; a caret inside it (Ctrl+A leaves
// the caret where it was) would point at one place of it.
TEST_F(TextBoxLookTest, TheCaretIsHiddenWhileASelectionShows) {
    box->SetText(L"abcde");
    ASSERT_EQ(box->SetFocus(true), S_OK);
    box->SetCaretPosition(2, false);
    RecordingRenderer& recorder = *harness.App().GetRecordingRenderer();
    harness.Key(L"Ctrl+VKEY_A");
    ASSERT_TRUE(box->HasSelection());
    recorder.ClearOps();
    box->DrawOverlay(&recorder);
    EXPECT_TRUE(recorder.Named("DrawLine").empty()) << "no caret over the selection";
    harness.Key(L"VKEY_END");
    ASSERT_FALSE(box->HasSelection());
    recorder.ClearOps();
    box->DrawOverlay(&recorder);
    EXPECT_EQ(recorder.Named("DrawLine").size(), 1u) << "the caret is back once nothing is selected";
}

TEST_F(TextBoxLookTest, TheContextMenuCopiesAndPastesThroughTheClipboardService) {
    box->SetText(L"copy me");
    ASSERT_EQ(box->SetFocus(true), S_OK);
    box->SetCaretPosition(0, true);
    box->ExtendSelectionTo(4);
    harness.Click(AtCharacter(2, 2), ControlHarness::kRight);
    const RCPtr<FakePopupMenu> menu = harness.FindAs<FakePopupMenu>(L"box/contextMenu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->shown->GetItemCount(), 4u);
    const wchar_t* labels[] = {L"Cut", L"Copy", L"Paste", L"Delete"};
    const bool enabled[] = {true, true, false, true};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(menu->shown->GetItemAt(i)->label, WString(labels[i]));
        EXPECT_EQ(menu->states[i].enabled, enabled[i]) << "nothing on the clipboard to paste: " << i;
    }
    menu->Choose(menu->IndexOf(L"Copy"));
    harness.RunIdle();
    RCPtr<TQ::LRefCountedObject> data;
    const auto* copied = dynamic_cast<const TQ::LWrapperStringable<WString>*>(
        harness.App().GetClipboard()->GetData(data).Get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetValue(), WString(L"copy"));
    EXPECT_EQ(desktop.clipboard.text, "copy") << "on the system's clipboard";
    EXPECT_FALSE(harness.Find(L"box/contextMenu")) << "the menu closed with the choice";
    // Paste at the end, through a new menu whose paste entry now shows enabled.
    harness.Key(L"VKEY_END");
    harness.Click(AtCharacter(6, 2), ControlHarness::kRight);
    const RCPtr<FakePopupMenu> second = harness.FindAs<FakePopupMenu>(L"box/contextMenu");
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->states[2].enabled);
    EXPECT_FALSE(second->states[1].enabled) << "nothing selected to copy";
    second->Choose(second->IndexOf(L"Paste"));
    harness.RunIdle();
    EXPECT_EQ(box->GetText(), WString(L"copy mecopy"));
    EXPECT_EQ(box->GetCaretPosition(), 11);
}

// Every caret position of a long text measures as the fixed-width rule says
// after edits anywhere in it, and an edit measures only near itself.
TEST_F(TextBoxLookTest, ALongTextIsMeasuredOnlyWhereItChanged) {
    std::wstring expected(3000, L'a');
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<wchar_t>(L'a' + i % 26);
    box->SetText(WString(expected));
    ASSERT_EQ(box->SetFocus(true), S_OK);
    std::mt19937 random(17);
    RecordingRenderer& recorder = *harness.App().GetRecordingRenderer();
    for (int32_t edit = 0; edit < 60; ++edit) {
        const auto length = static_cast<int32_t>(expected.size());
        const int32_t at = std::uniform_int_distribution<int32_t>(0, length)(random);
        const int32_t kind = edit % 3;
        recorder.ClearOps();
        if (kind == 0) {
            box->SetCaretPosition(at, true);
            harness.Type(L"Q");
            expected.insert(static_cast<size_t>(at), 1, L'Q');
        } else if (kind == 1) {
            const int32_t count =
                std::min(std::uniform_int_distribution<int32_t>(1, 400)(random), length - at);
            box->DeleteRange(at, count);
            expected.erase(static_cast<size_t>(at), static_cast<size_t>(count));
        } else {
            const std::wstring piece(std::uniform_int_distribution<size_t>(1, 300)(random), L'z');
            box->ChangeText(WString(expected.substr(0, static_cast<size_t>(at)) + piece +
                                    expected.substr(static_cast<size_t>(at))),
                            false);
            expected.insert(static_cast<size_t>(at), piece);
        }
        ASSERT_EQ(box->GetText().ToStdWString(), expected) << "edit " << edit;
        size_t measured = 0;
        for (const RecordingRenderer::Op& op : recorder.Ops())
            if (op.name == "MeasureAdvance" || op.name == "MeasureText")
                measured += op.text.size();
        EXPECT_LT(measured, 1200u) << "edit " << edit << " of kind " << kind;
        for (int32_t probe = 0; probe < 5; ++probe) {
            const auto index =
                std::uniform_int_distribution<int32_t>(0, static_cast<int32_t>(expected.size()))(random);
            ASSERT_FLOAT_EQ(box->GetCharRect(index).x, static_cast<float>(kTextInsetX + kCharWidth * index))
                << "edit " << edit << " index " << index;
        }
    }
    EXPECT_DOUBLE_EQ(box->GetClientExtentSize().x, kCharWidth * static_cast<double>(expected.size()));
    // The character under a point of a long text, found by halving.
    box->SetCaretPosition(0, true);
    EXPECT_EQ(box->GetCharIndexAt(TQ::PointT<double>(4 + 10 * 7 + 6, 8)), 8);
}

} // namespace
} // namespace TQTest::TextControls
