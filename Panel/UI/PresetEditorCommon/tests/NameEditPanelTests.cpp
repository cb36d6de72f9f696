// The name editor through the real engine: typing sends the whole 16-byte
// field after every change, only printable ASCII and at most 16 characters
// come from the keyboard, text that reached the box another way goes with
// "?" for what the device cannot hold, a shown field is decoded (zero
// bytes skipped, anything else outside 32..126 "Invalid Name") without
// being sent back, and a name padded with blanks is edited without them.
#include "Panel/UI/PresetEditorCommon/tests/EditorPanelsTestSupport.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/System/Desktop/Clipboard.h"

#include <gtest/gtest.h>

namespace EditorPanelsTesting {
namespace {

class NameEditPanelTest : public EditorPanelsTest {
protected:
    // Start-up as the program runs it: the clipboard service for pasting.
    void SetUp() override {
        Open(FixtureTree(), true);
        panel = At<LNameEditPanel>(L"presetName/editPanel");
        ASSERT_TRUE(panel);
        box = panel->GetTextBox();
        ASSERT_TRUE(box);
        ASSERT_EQ(box->SetFocus(true), S_OK);
        box->SetCaretPosition(box->GetTextLength(), true);
    }
    // The fields sent for the program name, in order.
    std::vector<Bytes> Sent() {
        std::vector<Bytes> sent;
        for (const TQTest::RecordingEngine::Write& write : harness.Engine().GetEdits()) {
            EXPECT_EQ(write.id, kProgramNameID);
            EXPECT_EQ(write.result, 0);
            sent.push_back(write.bytes);
        }
        return sent;
    }
    // Empties the box from the keyboard (the deletions are sent).
    void Clear() {
        box->SetSelection(0, -1);
        harness.Key(L"VKEY_DELETE");
    }

    RCPtr<LNameEditPanel> panel;
    RCPtr<TQ::LTextBox> box;
};

TEST_F(NameEditPanelTest, TheModelsDefaultNameShowsAfterTheFirstReport) {
    EXPECT_EQ(NameText(L"presetName/editPanel"), "EDITOR");
    // The knobs' default names are padded with blanks, which the box leaves out.
    EXPECT_EQ(NameText(L"knobBank1/knob1/knobName"), "KNOB 1");
    EXPECT_TRUE(harness.Engine().GetWrites().empty());
}

TEST_F(NameEditPanelTest, TypingSendsTheWholeFieldAfterEveryCharacter) {
    Clear();
    ASSERT_EQ(Sent(), (std::vector<Bytes>{NameField("")}));
    harness.Engine().ClearWrites();
    harness.Type(L"KICK");
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], NameField("K"));
    EXPECT_EQ(sent[3], (Bytes{75, 73, 67, 75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(harness.Engine().GetBytes(kProgramNameID), NameField("KICK"));
    // The changes come back from the model and change nothing more.
    harness.Engine().ClearWrites();
    harness.Pump();
    EXPECT_EQ(box->GetText().ToStdString(), "KICK");
    EXPECT_TRUE(harness.Engine().GetWrites().empty());
    // Clearing sends sixteen zeros.
    Clear();
    EXPECT_EQ(Sent().back(), Bytes(16, 0));
}

TEST_F(NameEditPanelTest, TheKeyboardGivesAtMostSixteenPrintableCharacters) {
    Clear();
    harness.Engine().ClearWrites();
    harness.Type(L"\u00e9\u4e2d\x7f");
    EXPECT_EQ(box->GetText().ToStdString(), "");
    EXPECT_TRUE(Sent().empty());
    harness.Type(L"ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(box->GetText().ToStdString(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(Sent().size(), 16u);
    EXPECT_EQ(harness.Engine().GetBytes(kProgramNameID), NameField("ABCDEFGHIJKLMNOP"));
}

TEST_F(NameEditPanelTest, TextFromElsewhereGoesWithAQuestionMarkForWhatTheDeviceCannotHold) {
    // A paste goes in as typing would: without what the keyboard refuses.
    harness.App().GetClipboard()->SetData(
        RCPtr<TQ::LRefCountedObject>(TQ::LWrapperStringable<WString>::Create(L"A\u00e9\u4e2d").Get()));
    Clear();
    harness.Engine().ClearWrites();
    EXPECT_EQ(box->PerformEdit(TQ::LClipboard::kEditPaste), S_OK);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{NameField("A")}));
    harness.Engine().ClearWrites();
    // Text put into the box by the program is not filtered.
    box->ChangeText(WString(L"A\u00e9\u4e2d"), false);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{NameField("A??")}));
    harness.Engine().ClearWrites();
    box->ChangeText(WString(L"ABCDEFGHIJKLMNOPQRS\x01"), false);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{NameField("ABCDEFGHIJKLMNOP")}));
}

TEST_F(NameEditPanelTest, ShownFieldsAreDecodedByteByByteAndNeverSentBack) {
    const struct {
        Bytes field;
        bool throughEngine; // else handed to the panel (the engine refuses it)
        const char* shown;
    } cases[] = {
        {NameField("EDITOR"), true, "EDITOR"},
        {Bytes{65, 0, 66, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, "AB"},
        {Bytes{65, 66, 7, 67, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, "Invalid Name"},
        {Bytes{65, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, "Invalid Name"},
        {Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 90}, true, "Z"},
        {Bytes{65, 200}, false, "Invalid Name"},
        {Bytes{72, 73}, false, "HI"},
    };
    for (const auto& row : cases) {
        if (row.throughEngine) {
            SetModel(kProgramNameID, row.field);
            harness.Pump();
        } else {
            EXPECT_EQ(panel->ShowParamValue(Value(row.field)), 0);
        }
        EXPECT_EQ(box->GetText().ToStdString(), row.shown);
        EXPECT_TRUE(harness.Engine().GetWrites().empty()) << row.shown;
    }
}

// The model answers each edit later, from the notification pump: keys
// typed faster than that must not be undone by the answers to the earlier
// ones, which would put the text back and leave the caret where it was
// (typing then lands in the middle). A value that is no answer to an edit
// (a program loaded meanwhile) still shows.
TEST_F(NameEditPanelTest, AnswersToEarlierEditsDoNotUndoTheKeysTypedSince) {
    Clear();
    harness.Pump();
    harness.Type(L"M");
    harness.Type(L"y");
    harness.Pump();
    harness.Type(L" L");
    harness.Pump();
    EXPECT_EQ(box->GetText().ToStdString(), "My L");
    EXPECT_EQ(box->GetCaretPosition(), 4);
    EXPECT_EQ(harness.Engine().GetBytes(kProgramNameID), NameField("My L"));

    harness.Type(L"e");
    SetModel(kProgramNameID, NameField("LOADED"));
    harness.Pump();
    EXPECT_EQ(box->GetText().ToStdString(), "LOADED") << "the model's own value shows";
    // Selected whole: what is typed next replaces it.
    harness.Type(L"Q");
    EXPECT_EQ(box->GetText().ToStdString(), "Q");
}

// End, Backspace and the 16-character limit work on the name one sees; the
// edit goes padded with blanks as the device padded it, and a blank typed at
// the end stays while the model answers.
TEST_F(NameEditPanelTest, ANamePaddedWithBlanksIsEditedWithoutThem) {
    const RCPtr<TQ::LTextBox> knob = At<LNameEditPanel>(L"knobBank1/knob1/knobName")->GetTextBox();
    ASSERT_TRUE(knob);
    ASSERT_EQ(knob->SetFocus(true), S_OK);
    harness.Key(L"VKEY_END");
    harness.Key(L"VKEY_BACK");
    harness.Type(L"9X");
    harness.Pump();
    EXPECT_EQ(knob->GetText().ToStdString(), "KNOB 9X");
    EXPECT_EQ(knob->GetCaretPosition(), 7);
    const std::string padded = "KNOB 9X" + std::string(9, ' ');
    EXPECT_EQ(harness.Engine().GetBytes(kKnobNameID), Bytes(padded.begin(), padded.end()));
    harness.Type(L" ");
    harness.Pump();
    harness.Type(L"Y");
    EXPECT_EQ(knob->GetText().ToStdString(), "KNOB 9X Y");
    harness.Type(L"ABCDEFGH");
    EXPECT_EQ(knob->GetText().ToStdString(), "KNOB 9X YABCDEFG") << "sixteen characters one sees";
}

TEST_F(NameEditPanelTest, TypingAfterInvalidNameEditsThatText) {
    SetModel(kProgramNameID, Bytes{65, 66, 7, 67, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    harness.Pump();
    ASSERT_EQ(box->GetText().ToStdString(), "Invalid Name");
    harness.Key(L"VKEY_END");
    harness.Type(L"X");
    EXPECT_EQ(Sent(), (std::vector<Bytes>{NameField("Invalid NameX")}));
}

TEST_F(NameEditPanelTest, InitializeLimitsTheBoxToSixteenPrintableCharacters) {
    EXPECT_EQ(box->GetMaxLength(), 16);
    EXPECT_TRUE(box->IsAutoScrollOn(false));
    const std::wstring allowed = panel->GetAllowedCharacters().ToStdWString();
    ASSERT_EQ(allowed.size(), 95u);
    EXPECT_EQ(allowed.front(), L' ');
    EXPECT_EQ(allowed.back(), L'~');
    EXPECT_EQ(box->GetAcceptedCharacters().ToStdWString(), allowed);
}

} // namespace
} // namespace EditorPanelsTesting
