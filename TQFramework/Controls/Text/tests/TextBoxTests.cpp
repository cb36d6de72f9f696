// The text box's editing: the key table, typing with its filters and limits,
// clipboard operations and the validation through which the owner corrects or
// refuses a text.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Text/tests/TextControlsTestSupport.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/System/Desktop/Clipboard.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/FakeDesktop.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::TextControls {
namespace {

using TQ::LTextBox;
using TQ::LTextValidationParams;
using TQ::RCPtr;
using TQ::WString;
using ClipboardText = TQ::LWrapperStringable<WString>;

class TextBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTextClasses(harness);
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(TextDescriptor(300, 120,
                                                        TextBoxRecord("box", 10, 10, 200, 24) + ", " +
                                                            TextBoxRecord("other", 10, 50, 200, 24)),
                                         &error),
                  S_OK)
            << error;
        // The edit requests' hot keys and the clipboard service, as start-up
        // makes them.
        ASSERT_EQ(harness.App().RunApplicationStartup(), S_OK);
        ASSERT_TRUE(harness.Open(L"main"));
        box = harness.FindAs<LTextBox>(L"box");
        other = harness.FindAs<LTextBox>(L"other");
        ASSERT_TRUE(box && other);
        ASSERT_EQ(box->SetFocus(true), S_OK);
    }

    // The box holding text with the anchor and the caret where given (the
    // characters between them selected).
    void Prepare(const wchar_t* text, int32_t anchor, int32_t caret, bool multiLine = false) {
        // The same text again changes nothing: the selection is cleared here.
        box->SetText(text);
        box->ClearSelection();
        box->SetMultiLine(multiLine);
        box->SetCaretPosition(anchor, true);
        if (caret != anchor)
            box->ExtendSelectionTo(caret);
    }
    void PutOnClipboard(const wchar_t* text) {
        harness.App().GetClipboard()->SetData(
            RCPtr<TQ::LRefCountedObject>(ClipboardText::Create(text).Get()));
    }
    std::wstring ClipboardString() {
        RCPtr<TQ::LRefCountedObject> data;
        const auto* text =
            dynamic_cast<const ClipboardText*>(harness.App().GetClipboard()->GetData(data).Get());
        return text ? text->GetValue().ToStdWString() : L"<none>";
    }
    std::wstring Text() const { return box->GetText().ToStdWString(); }

    FakeDesktop desktop;
    ControlHarness harness;
    RCPtr<LTextBox> box;
    RCPtr<LTextBox> other;
};

TEST_F(TextBoxTest, EveryKeyOfTheTableEditsMovesAndAnswersAsListed) {
    const struct Row {
        const wchar_t* text;
        int32_t anchor;
        int32_t caret;
        bool multiLine;
        const wchar_t* key;
        const wchar_t* expectedText;
        int32_t expectedCaret;
        int32_t selectionStart;
        int32_t selectionLength;
        HRESULT result;
    } rows[] = {
        // Shift+Left grows from nothing, at the start, and shrinks from the end to empty.
        {L"abcdef", 3, 3, false, L"Shift+VKEY_LEFT", L"abcdef", 2, 2, 1, S_OK},
        {L"abcdef", 3, 2, false, L"Shift+VKEY_LEFT", L"abcdef", 1, 1, 2, S_OK},
        {L"abcdef", 2, 4, false, L"Shift+VKEY_LEFT", L"abcdef", 3, 2, 1, S_OK},
        {L"abcdef", 2, 3, false, L"Shift+VKEY_LEFT", L"abcdef", 2, 2, 0, S_OK},
        {L"abcdef", 0, 0, false, L"Shift+VKEY_LEFT", L"abcdef", 0, 0, 0, S_OK},
        // Shift+Right likewise; shrinking one character leaves start + 1.
        {L"abcdef", 3, 3, false, L"Shift+VKEY_RIGHT", L"abcdef", 4, 3, 1, S_OK},
        {L"abcdef", 2, 4, false, L"Shift+VKEY_RIGHT", L"abcdef", 5, 2, 3, S_OK},
        {L"abcdef", 4, 2, false, L"Shift+VKEY_RIGHT", L"abcdef", 3, 3, 1, S_OK},
        {L"abcdef", 3, 2, false, L"Shift+VKEY_RIGHT", L"abcdef", 3, 3, 0, S_OK},
        {L"abcdef", 6, 6, false, L"Shift+VKEY_RIGHT", L"abcdef", 6, 0, 0, S_OK},
        // Shift+Home and Shift+End select from the anchor.
        {L"abcdef", 3, 5, false, L"Shift+VKEY_HOME", L"abcdef", 0, 0, 3, S_OK},
        {L"abcdef", 0, 0, false, L"Shift+VKEY_HOME", L"abcdef", 0, 0, 0, S_OK},
        {L"abcdef", 2, 2, false, L"Shift+VKEY_END", L"abcdef", 6, 2, 4, S_OK},
        {L"abcdef", 2, 0, false, L"Shift+VKEY_END", L"abcdef", 6, 2, 4, S_OK},
        // Plain moves drop the selection.
        {L"abcdef", 1, 4, false, L"VKEY_LEFT", L"abcdef", 3, 0, 0, S_OK},
        {L"abcdef", 6, 6, false, L"VKEY_RIGHT", L"abcdef", 6, 0, 0, S_OK},
        {L"abcdef", 2, 4, false, L"VKEY_HOME", L"abcdef", 0, 0, 0, S_OK},
        {L"abcdef", 4, 2, false, L"VKEY_END", L"abcdef", 6, 0, 0, S_OK},
        // Words: spaces, a word and spaces are skipped forwards; backwards
        // from a word's start lands on the word before.
        {L"one two three", 5, 5, false, L"Ctrl+VKEY_RIGHT", L"one two three", 8, 0, 0, S_OK},
        {L"one two three", 3, 3, false, L"Ctrl+VKEY_RIGHT", L"one two three", 8, 0, 0, S_OK},
        {L"one two three", 5, 5, false, L"Ctrl+VKEY_LEFT", L"one two three", 4, 0, 0, S_OK},
        {L"one two three", 4, 4, false, L"Ctrl+VKEY_LEFT", L"one two three", 0, 0, 0, S_OK},
        {L"one two three", 4, 4, false, L"Ctrl+Shift+VKEY_RIGHT", L"one two three", 8, 4, 4, S_OK},
        {L"one two three", 8, 8, false, L"Ctrl+Shift+VKEY_LEFT", L"one two three", 4, 4, 4, S_OK},
        // Deleting.
        {L"abcdef", 3, 3, false, L"VKEY_BACK", L"abdef", 2, 0, 0, S_OK},
        {L"abcdef", 3, 3, false, L"Shift+VKEY_DELETE", L"abdef", 2, 0, 0, S_OK},
        {L"abcdef", 0, 0, false, L"VKEY_BACK", L"abcdef", 0, 0, 0, S_OK},
        {L"abcdef", 3, 3, false, L"VKEY_DELETE", L"abcef", 3, 0, 0, S_OK},
        {L"abcdef", 1, 3, false, L"VKEY_DELETE", L"adef", 1, 0, 0, S_OK},
        {L"abcdef", 4, 1, false, L"VKEY_BACK", L"aef", 1, 0, 0, S_OK},
        {L"abcdef", 2, 2, false, L"Ctrl+VKEY_DELETE", L"ab", 2, 0, 0, S_OK},
        {L"abcdef", 6, 6, false, L"Ctrl+VKEY_DELETE", L"abcdef", 6, 0, 0, S_OK},
        // Ctrl+A selects everything and is still passed on.
        {L"abc", 1, 1, false, L"Ctrl+VKEY_A", L"abc", 1, 0, 3, S_FALSE},
        // Up and Down belong to a multi-line box only.
        {L"abc", 1, 1, false, L"VKEY_UP", L"abc", 1, 0, 0, S_FALSE},
        {L"abc", 1, 1, true, L"VKEY_UP", L"abc", 1, 0, 0, S_OK},
        {L"abc", 1, 1, false, L"Ctrl+Shift+VKEY_DOWN", L"abc", 1, 0, 0, S_FALSE},
        {L"abc", 1, 1, true, L"Shift+VKEY_DOWN", L"abc", 1, 0, 0, S_OK},
        // Keys whose character follows are taken; others and Ctrl+letter pass.
        {L"abc", 1, 1, false, L"VKEY_A", L"abc", 1, 0, 0, S_OK},
        {L"abc", 1, 1, false, L"VKEY_SPACE", L"abc", 1, 0, 0, S_OK},
        {L"abc", 1, 1, false, L"VKEY_F5", L"abc", 1, 0, 0, S_FALSE},
        {L"abc", 1, 1, false, L"Ctrl+VKEY_C", L"abc", 1, 0, 0, S_FALSE},
        {L"abc", 1, 1, false, L"Alt+VKEY_7", L"abc", 1, 0, 0, S_FALSE},
        // Enter validates; nobody refuses, so it is passed on.
        {L"abc", 1, 1, false, L"VKEY_RETURN", L"abc", 1, 0, 0, S_FALSE},
    };
    for (const Row& row : rows) {
        const std::wstring name = std::wstring(row.key) + L" on \"" + row.text + L"\" anchor " +
                                  std::to_wstring(row.anchor) + L" caret " + std::to_wstring(row.caret);
        Prepare(row.text, row.anchor, row.caret, row.multiLine);
        ASSERT_EQ(box->GetCaretPosition(), row.caret) << name;
        EXPECT_EQ(box->OnKeyDown(KeyOf(row.key)), row.result) << name;
        EXPECT_EQ(Text(), row.expectedText) << name;
        EXPECT_EQ(box->GetCaretPosition(), row.expectedCaret) << name;
        EXPECT_EQ(box->GetSelectionStart(), row.selectionStart) << name;
        EXPECT_EQ(box->GetSelectionLength(), row.selectionLength) << name;
    }
}

TEST_F(TextBoxTest, ReleasesCharactersAndEmptyKeysAnswerAsTheTableSays) {
    Prepare(L"abc", 1, 1);
    TQ::KeyCode release = TQ::KeyCode::FromString(L"VKEY_LEFT");
    release.code &= ~TQ::KeyCode::kPressed;
    RCPtr<TQ::LKeyParam> key;
    TQ::LKeyParam::Create(key, release, 1);
    EXPECT_EQ(box->OnKeyDown(key), S_OK) << "a release is taken";
    EXPECT_EQ(box->GetCaretPosition(), 1);
    TQ::LKeyParam::Create(key, TQ::KeyCode::Empty(), 1);
    EXPECT_EQ(box->OnKeyDown(key), S_OK) << "no key";
    EXPECT_EQ(box->OnKeyDown(CharacterOf(8)), S_OK) << "the backspace character";
    EXPECT_EQ(box->OnKeyDown(CharacterOf(9)), S_FALSE) << "Tab goes on";
    EXPECT_EQ(box->OnKeyDown(CharacterOf(13)), S_FALSE) << "so does carriage return";
    EXPECT_EQ(Text(), L"abc");
    // A character with Ctrl is typed all the same.
    EXPECT_EQ(box->OnKeyDown(CharacterOf(L'x', TQ::KeyCode::kModControl)), S_OK);
    EXPECT_EQ(Text(), L"axbc");
    EXPECT_EQ(box->GetCaretPosition(), 2);
}

TEST_F(TextBoxTest, TypingThroughTheWindowReplacesTheSelectionAndMovesTheCaretOn) {
    box->SetText(L"hello world");
    box->SetCaretPosition(6, true);
    box->ExtendSelectionTo(11);
    harness.Type(L"there");
    EXPECT_EQ(Text(), L"hello there");
    EXPECT_EQ(box->GetCaretPosition(), 11);
    EXPECT_FALSE(box->HasSelection());
    // A key that types a character is taken by the box, not passed on.
    harness.Key(L"VKEY_HOME");
    harness.Type(L">");
    EXPECT_EQ(Text(), L">hello there");
}

TEST_F(TextBoxTest, TheMaximumLengthStopsTypingAndCutsAPaste) {
    box->SetMaxLength(3);
    box->SetText(L"abc");
    box->SetCaretPosition(3, true);
    harness.Type(L"d");
    EXPECT_EQ(Text(), L"abc") << "a fourth character";
    // "b" selected: of "xy" the "x" fits, as when it is typed.
    box->SetCaretPosition(1, true);
    box->ExtendSelectionTo(2);
    PutOnClipboard(L"xy");
    EXPECT_TRUE(box->CanPerformEdit(TQ::LClipboard::kEditPaste));
    EXPECT_EQ(box->PerformEdit(TQ::LClipboard::kEditPaste), S_OK);
    EXPECT_EQ(Text(), L"axc");
    EXPECT_EQ(box->GetCaretPosition(), 2) << "after the x";
    // Setting a smaller maximum cuts the text and puts the caret at its end.
    box->SetMaxLength(2);
    EXPECT_EQ(Text(), L"ax");
    EXPECT_EQ(box->GetCaretPosition(), 2);
    // A negative maximum lets nothing be typed.
    box->SetMaxLength(-1);
    harness.Type(L"z");
    EXPECT_EQ(Text(), L"ax");
}

TEST_F(TextBoxTest, TheAcceptedCharactersAllowOrForbidWhatTheyList) {
    const struct {
        bool listedAreAllowed;
        wchar_t typed;
        bool taken;
    } rows[] = {{true, L'a', false}, {true, L'5', true}, {false, L'5', false}, {false, L'a', true}};
    for (const auto& row : rows) {
        box->SetText(L"");
        box->SetAcceptedCharacters(L"0123456789", row.listedAreAllowed);
        EXPECT_EQ(box->OnKeyDown(CharacterOf(row.typed)), S_OK);
        EXPECT_EQ(Text(), row.taken ? std::wstring(1, row.typed) : L"")
            << "allowed " << row.listedAreAllowed << " typed " << static_cast<char>(row.typed);
    }
}

// A paste goes in as the same text typed would: the characters typing
// refuses (a tab, one the box does not accept, a line break in a box of one
// line) are left out and what passes the maximum length is cut off, over the
// selection; a paste of which nothing goes in leaves the text and its
// selection as they were. A box of several lines takes a paste's line breaks
// as Enter types them, one line feed each (\r\n and \r too).
TEST_F(TextBoxTest, APasteGoesInAsTheSameTextTypedWould) {
    const struct {
        const wchar_t* accepted;
        bool multiLine;
        int32_t maxLength;
        const wchar_t* text;
        int32_t selectionStart;
        int32_t selectionEnd; // the caret
        const wchar_t* pasted;
        const wchar_t* result;
        int32_t caret;
        int32_t selectionLength;
    } rows[] = {
        {L"", false, 0, L"7", 1, 1, L"one\ntwo\tthree", L"7onetwothree", 12, 0},
        {L"0123456789", false, 0, L"7", 1, 1, L"12a3", L"7123", 4, 0},
        {L"", false, 5, L"abc", 3, 3, L"defgh", L"abcde", 5, 0},
        {L"", false, 5, L"abcde", 0, 5, L"ABCDEFGHIJ", L"ABCDE", 5, 0},
        {L"", false, 5, L"abcde", 2, 2, L"xyz", L"abcde", 2, 0},
        {L"0123456789", false, 0, L"75", 0, 2, L"ab\n", L"75", 2, 2},
        {L"", true, 0, L"", 0, 0, L"one\ntwo", L"one\ntwo", 7, 0},
        {L"", true, 0, L"<>", 1, 1, L"a\r\nb\rc\n\td", L"<a\nb\nc\nd>", 8, 0},
        {L"0123456789", true, 4, L"", 0, 0, L"1\r\n\r\n23", L"1\n\n2", 4, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.multiLine ? "several lines, " : "one line, ") << "pasted "
                                        << testing::PrintToString(TQ::WString(row.pasted).ToStdString()));
        box->SetMultiLine(row.multiLine);
        box->SetMaxLength(row.maxLength);
        box->SetAcceptedCharacters(row.accepted, true);
        box->SetText(row.text);
        box->SetCaretPosition(row.selectionStart, true);
        box->ExtendSelectionTo(row.selectionEnd);
        PutOnClipboard(row.pasted);
        EXPECT_TRUE(box->CanPerformEdit(TQ::LClipboard::kEditPaste));
        box->PerformEdit(TQ::LClipboard::kEditPaste);
        EXPECT_EQ(Text(), row.result);
        EXPECT_EQ(box->GetCaretPosition(), row.caret);
        EXPECT_EQ(box->GetSelectionLength(), row.selectionLength);
    }
}

TEST_F(TextBoxTest, AReadOnlyBoxRefusesEditsButStillCopies) {
    box->SetText(L"fixed text");
    box->SetReadOnly(true);
    box->SetCaretPosition(0, true);
    box->ExtendSelectionTo(5);
    PutOnClipboard(L"other");
    for (const int32_t operation :
         {TQ::LClipboard::kEditCut, TQ::LClipboard::kEditPaste, TQ::LClipboard::kEditDelete}) {
        EXPECT_FALSE(box->CanPerformEdit(operation)) << operation;
        EXPECT_EQ(box->PerformEdit(operation), E_FAIL) << operation;
    }
    harness.Type(L"x");
    harness.Key(L"VKEY_BACK");
    EXPECT_EQ(Text(), L"fixed text");
    EXPECT_TRUE(box->CanPerformEdit(TQ::LClipboard::kEditCopy));
    EXPECT_EQ(box->PerformEdit(TQ::LClipboard::kEditCopy), S_OK);
    EXPECT_EQ(ClipboardString(), L"fixed");
}

TEST_F(TextBoxTest, CuttingLeavesTheCaretWhereTheSelectionBegan) {
    box->SetText(L"cut this out");
    box->SetCaretPosition(8, true);
    box->ExtendSelectionTo(4);
    EXPECT_EQ(box->PerformEdit(TQ::LClipboard::kEditCut), S_OK);
    EXPECT_EQ(Text(), L"cut  out");
    EXPECT_EQ(box->GetCaretPosition(), 4);
    EXPECT_EQ(ClipboardString(), L"this");
    EXPECT_EQ(box->PerformEdit(TQ::LClipboard::kEditCut), E_FAIL) << "nothing selected";
    EXPECT_EQ(box->PerformEdit(TQ::LClipboard::kEditCopy), E_FAIL);
    EXPECT_EQ(box->PerformEdit(7), E_FAIL) << "no such operation";
}

// Ctrl+A leaves the caret where it was; growing the selection from there
// must not take it past the text, and every edit of it then works on the
// whole text.
TEST_F(TextBoxTest, ASelectionGrownPastEverythingStaysInsideTheTextAndEditsIt) {
    const struct {
        const wchar_t* edit; // a key, or "paste", "cut", "delete", or a character to type
        const wchar_t* expected;
    } rows[] = {
        {L"VKEY_BACK", L""}, {L"VKEY_DELETE", L""}, {L"cut", L""},
        {L"delete", L""},    {L"x", L"x"},          {L"paste", L"zz"},
    };
    for (const auto& row : rows) {
        const std::wstring edit = row.edit;
        box->SetText(L"abcde");
        box->SetCaretPosition(2, true);
        harness.Key(L"Ctrl+VKEY_A");
        harness.Key(L"Shift+VKEY_RIGHT");
        EXPECT_EQ(box->GetSelectionStart(), 0) << edit;
        EXPECT_EQ(box->GetSelectionLength(), 5) << edit << ": the selection stays inside the text";
        PutOnClipboard(L"zz");
        if (edit == L"paste")
            EXPECT_EQ(box->PerformEdit(TQ::LClipboard::kEditPaste), S_OK);
        else if (edit == L"cut")
            EXPECT_EQ(box->PerformEdit(TQ::LClipboard::kEditCut), S_OK);
        else if (edit == L"delete")
            EXPECT_EQ(box->PerformEdit(TQ::LClipboard::kEditDelete), S_OK);
        else if (edit.size() == 1)
            harness.Type(edit);
        else
            harness.Key(edit);
        EXPECT_EQ(Text(), row.expected) << edit;
        EXPECT_FALSE(box->HasSelection()) << edit;
        EXPECT_EQ(box->GetCaretPosition(), static_cast<int32_t>(std::wstring(row.expected).size())) << edit;
    }
}

// A range that is not inside the text is refused with an error, not taken
// as "nothing to remove".
TEST_F(TextBoxTest, ANewTextAsksTheWindowForOneRepaintOfTheBox) {
    const auto repaints = [&] {
        return std::count(harness.Host().calls.begin(), harness.Host().calls.end(), "InvalidateRect");
    };
    for (const bool resetCaret : {true, false}) {
        SCOPED_TRACE(resetCaret);
        box->SetText(L"start");
        box->SetCaretPosition(2, true);
        harness.Host().calls.clear();
        box->ChangeText(resetCaret ? L"reset" : L"kept", resetCaret);
        EXPECT_EQ(repaints(), 1);
        EXPECT_EQ(box->GetCaretPosition(), resetCaret ? 0 : 2);
        harness.Host().calls.clear();
        box->ChangeText(resetCaret ? L"reset" : L"kept", resetCaret);
        EXPECT_EQ(repaints(), 0) << "the same text";
    }
}

TEST_F(TextBoxTest, DeletingARangeOutsideTheTextIsAnError) {
    const struct {
        int32_t start;
        int32_t count;
        HRESULT result;
        const wchar_t* expected;
    } rows[] = {
        {1, 2, S_OK, L"ade"},
        {3, 3, E_INVALIDARG, L"abcde"},
        {5, 1, E_INVALIDARG, L"abcde"},
        {-1, 1, E_INVALIDARG, L"abcde"},
        {2, -1, E_INVALIDARG, L"abcde"},
    };
    for (const auto& row : rows) {
        box->SetText(L"abcde");
        EXPECT_EQ(box->DeleteRange(row.start, row.count), row.result) << row.start << "+" << row.count;
        EXPECT_EQ(Text(), row.expected) << row.start << "+" << row.count;
    }
    box->SetText(L"abcde");
    EXPECT_EQ(box->DeleteSelection(), S_FALSE) << "nothing selected";
    box->SetReadOnly(true);
    EXPECT_EQ(box->DeleteRange(0, 1), S_FALSE) << "read-only";
    EXPECT_EQ(Text(), L"abcde");
}

TEST_F(TextBoxTest, ACharacterAboveTheBasicPlaneTypedInHalvesIsOneCharacter) {
    box->SetText(L"");
    // U+1F3B9 (a musical keyboard) as the host sends it.
    EXPECT_EQ(box->OnKeyDown(CharacterOf(0xD83C)), S_OK);
    EXPECT_EQ(Text(), L"") << "half a character waits";
    EXPECT_EQ(box->OnKeyDown(CharacterOf(0xDFB9)), S_OK);
    EXPECT_EQ(Text(), std::wstring(1, static_cast<wchar_t>(0x1F3B9)));
    EXPECT_EQ(box->GetTextLength(), 1);
    EXPECT_EQ(box->GetCaretPosition(), 1);
    // A lone half is dropped: a first half followed by "a", a second alone.
    box->SetText(L"");
    harness.Type(std::wstring{static_cast<wchar_t>(0xD83C), L'a', static_cast<wchar_t>(0xDFB9)});
    EXPECT_EQ(Text(), L"a");
}

// --- Focus ---------------------------------------------------------------------------------

// Tab brings the focus with the whole text selected, so that typing replaces
// it; a press places the caret and selects nothing; the focus given back as
// the window becomes active again keeps the selection the box had.
TEST_F(TextBoxTest, TabSelectsTheWholeTextAPressPlacesTheCaretAndAReturnKeepsTheSelection) {
    harness.Host().active = true;
    box->SetText(L"abc");
    other->SetText(L"hello");
    harness.Key(L"VKEY_TAB");
    ASSERT_TRUE(other->HasFocus());
    EXPECT_EQ(other->GetSelectionStart(), 0);
    EXPECT_EQ(other->GetSelectionLength(), 5);
    harness.Type(L"x");
    EXPECT_EQ(other->GetText().ToStdWString(), L"x");

    // Between "a" and "b" of the box (10 units a character).
    harness.Click({10 + kTextInsetX + 10, 10 + 12});
    ASSERT_TRUE(box->HasFocus());
    EXPECT_EQ(box->GetSelectionLength(), 0);
    EXPECT_EQ(box->GetCaretPosition(), 1);

    box->SetCaretPosition(1, true);
    box->ExtendSelectionTo(2);
    // As the window's host tells it: inactive first, active again first.
    harness.Host().active = false;
    harness.Window().OnFocusLost();
    ASSERT_FALSE(box->HasFocus());
    harness.Host().active = true;
    harness.Window().RestoreFocus();
    ASSERT_TRUE(box->HasFocus());
    EXPECT_EQ(box->GetSelectionStart(), 1);
    EXPECT_EQ(box->GetSelectionLength(), 1);
}

// The window's first focus (the program's start: its main window becomes
// active with no control focused before) goes to its first text box with
// the whole text selected, so that typing replaces it: a window that is no
// dialog too, and a text the program put in without selecting it.
TEST(TextBoxFirstFocusTest, TheWindowsFirstFocusSelectsTheWholeText) {
    FakeDesktop desktop;
    ControlHarness harness;
    RegisterTextClasses(harness);
    std::string error;
    ASSERT_EQ(harness.LoadDescriptor(TextDescriptor(300, 80, TextBoxRecord("box", 10, 10, 200, 24)), &error),
              S_OK)
        << error;
    ASSERT_EQ(harness.App().RunApplicationStartup(), S_OK);
    // A window just made, not yet active: its host's focus message comes later.
    harness.Host().active = false;
    harness.Host().focused = false;
    ASSERT_TRUE(harness.Open(L"main"));
    const RCPtr<LTextBox> box = harness.FindAs<LTextBox>(L"box");
    ASSERT_TRUE(box);
    ASSERT_FALSE(box->HasFocus());
    box->SetText(L"hello");
    ASSERT_EQ(box->GetSelectionLength(), 0);
    // As the window's host tells it once the window is active.
    harness.Host().active = true;
    harness.Window().RestoreFocus();
    ASSERT_TRUE(box->HasFocus());
    EXPECT_EQ(box->GetSelectionStart(), 0);
    EXPECT_EQ(box->GetSelectionLength(), 5)
        << "the first focus left the caret at " << box->GetCaretPosition();
    harness.Type(L"x");
    EXPECT_EQ(box->GetText().ToStdWString(), L"x");
}

// --- Validation ----------------------------------------------------------------------------

class ValidationTest : public TextBoxTest {
protected:
    void SetUp() override {
        TextBoxTest::SetUp();
        recorder = NotificationRecorder::Create();
        recorder->RegisterNotification(box.Get(), LTextBox::kValidatingNotification);
        recorder->RegisterNotification(box.Get(), LTextBox::kValidatedNotification);
        listener = Containers::NoticeListener::Create(nullptr);
        listener->RegisterNotification(box.Get(), LTextBox::kValidatingNotification);
    }
    void TearDown() override {
        recorder->UnregisterAll();
        listener->UnregisterAll();
    }
    static LTextValidationParams& ParamsOf(const RCPtr<TQ::LNotification>& notification) {
        return *dynamic_cast<LTextValidationParams*>(notification->GetParam().Get());
    }
    size_t Count(const wchar_t* name) const { return recorder->Named(name).size(); }

    RCPtr<NotificationRecorder> recorder;
    RCPtr<Containers::NoticeListener> listener;
};

TEST_F(ValidationTest, ARefusedTextStaysAndKeepsTheFocus) {
    box->SetText(L"12");
    listener->function = [](const RCPtr<TQ::LNotification>& n) { ParamsOf(n).accept = false; };
    box->SetCaretPosition(2, true);
    harness.Type(L"x");
    EXPECT_EQ(box->OnKeyDown(KeyOf(L"VKEY_RETURN")), S_OK) << "Enter refused: taken";
    EXPECT_EQ(Text(), L"12x");
    EXPECT_EQ(Count(LTextBox::kValidatingNotification), 1u);
    EXPECT_EQ(Count(LTextBox::kValidatedNotification), 0u);
    EXPECT_EQ(box->GetLastValidatedText(), WString(L"12"));
    EXPECT_NE(other->SetFocus(true), S_OK);
    EXPECT_TRUE(box->HasFocus()) << "the focus cannot leave";
    harness.Key(L"VKEY_TAB");
    EXPECT_TRUE(box->HasFocus());
    listener->function = nullptr;
    EXPECT_EQ(other->SetFocus(true), S_OK);
    EXPECT_TRUE(other->HasFocus());
}

TEST_F(ValidationTest, AReplacedTextIsShownBeforeTheValidatedNotice) {
    box->SetText(L"abc");
    std::wstring seenAtValidated;
    recorder->UnregisterAll();
    const RCPtr<Containers::NoticeListener> validated = Containers::NoticeListener::Create(
        [&](const RCPtr<TQ::LNotification>&) { seenAtValidated = Text(); });
    validated->RegisterNotification(box.Get(), LTextBox::kValidatedNotification);
    listener->function = [](const RCPtr<TQ::LNotification>& n) {
        LTextValidationParams& params = ParamsOf(n);
        EXPECT_EQ(params.previousText, WString(L"abc"));
        params.text = L"ABC!";
    };
    box->SetCaretPosition(3, true);
    harness.Type(L"d");
    EXPECT_EQ(box->OnKeyDown(KeyOf(L"VKEY_RETURN")), S_FALSE) << "accepted: passed on";
    EXPECT_EQ(seenAtValidated, L"ABC!");
    EXPECT_EQ(Text(), L"ABC!");
    EXPECT_EQ(box->GetLastValidatedText(), WString(L"ABC!"));
    validated->UnregisterAll();
}

TEST_F(ValidationTest, SetTextResetsTheCaretAndTheValidatedTextChangeTextDoesNot) {
    box->SetText(L"first");
    box->SetCaretPosition(3, true);
    box->ChangeText(L"second", false);
    EXPECT_EQ(box->GetLastValidatedText(), WString(L"first"));
    EXPECT_EQ(box->GetCaretPosition(), 3) << "kept";
    box->ChangeText(L"third", true);
    EXPECT_EQ(box->GetCaretPosition(), 0);
    box->SetCaretPosition(4, true);
    box->SetText(L"fourth");
    EXPECT_EQ(box->GetLastValidatedText(), WString(L"fourth"));
    EXPECT_EQ(box->GetCaretPosition(), 0);
    EXPECT_EQ(Count(LTextBox::kValidatingNotification), 0u) << "the owner's text is not validated";
}

TEST_F(ValidationTest, AShorterValidatedTextMovesTheCaretToItsEnd) {
    box->SetText(L"");
    harness.Type(L"12345");
    ASSERT_EQ(box->GetCaretPosition(), 5);
    listener->function = [](const RCPtr<TQ::LNotification>& n) { ParamsOf(n).text = L"12"; };
    box->Validate();
    EXPECT_EQ(Text(), L"12");
    EXPECT_EQ(box->GetCaretPosition(), 2);
    EXPECT_EQ(box->GetSelectionAnchor(), 2);
    // The caret still moves from there.
    harness.Key(L"VKEY_LEFT");
    EXPECT_EQ(box->GetCaretPosition(), 1);
    EXPECT_FLOAT_EQ(box->GetCaretRect().x, static_cast<float>(kTextInsetX + kCharWidth - 1));
}

} // namespace
} // namespace TQTest::TextControls
