// The note selector of a pad's note editor through the real engine: a
// stored note shows in the field and is named by the labels' tables (note 60
// reads "C" "4"), without being written back; a value past the top stops at
// 127 in field and selector; a step of the field moves into the next octave
// and goes to the engine.
#include "Panel/UI/PresetEditorCommon/tests/PadPanelsTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace PadTesting {
namespace {

// Indexed by the note modulo 12, with sharps for the black keys, as the labels are expected to
// write them.
const char* const kSelectorNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// What the user sees of one note, read at one moment: the field's number and the texts of the two
// labels.
struct ShownNote {
    double field;
    std::string name;
    std::string octave;
};

// Reads the controls themselves and not the selector's own value, so a selector that holds the
// right note but leaves a label behind is noticed. The field and both labels have to exist.
ShownNote NoteShown(const LMidiNoteSelector& selector) {
    const TQ::LNumericUpDown& field = *selector.GetNumericUpDown();
    return {field.NormalizedToValue(field.GetValue()), selector.GetNoteNameLabel()->GetText().ToStdString(),
            selector.GetOctaveNameLabel()->GetText().ToStdString()};
}

TEST(MidiNoteSelector, AStoredNoteShowsWithItsNameAndOctaveAndIsNotWrittenBack) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    const RCPtr<LMidiNoteSelector> selector = banks.NoteSelector(4);
    ASSERT_TRUE(selector && selector->GetNumericUpDown());
    const struct {
        uint8_t note;
        const char* name;
        const char* octave;
    } named[] = {{0, "C", "-1"}, {60, "C", "4"}, {61, "C#", "4"}, {127, "G", "9"}};
    // These rows are written out by hand, as a check that does not rest on the arithmetic of the
    // loop below.
    for (const auto& row : named) {
        banks.Show(FirstID(4), {row.note});
        const ShownNote shown = NoteShown(*selector);
        EXPECT_EQ(shown.field, row.note);
        EXPECT_EQ(shown.name, row.name) << int(row.note);
        EXPECT_EQ(shown.octave, row.octave) << int(row.note);
    }
    // Every note, in the tables' key order.
    for (int32_t note = 0; note <= 127; ++note) {
        // Note 61 gives 61 % 12 = 1, "C#", and 61 / 12 - 1 = 4; note 127 gives 7, "G", and octave
        // 9.
        banks.Show(FirstID(4), {static_cast<uint8_t>(note)});
        const ShownNote shown = NoteShown(*selector);
        EXPECT_EQ(shown.field, note);
        EXPECT_EQ(selector->GetNote(), static_cast<uint32_t>(note));
        EXPECT_EQ(shown.name, kSelectorNoteNames[note % 12]) << note;
        EXPECT_EQ(shown.octave, std::to_string(note / 12 - 1)) << note;
    }
    EXPECT_TRUE(banks.harness.Engine().GetEdits().empty()) << "a shown note went back to the engine";
    // 127 is the last note the loop showed, and the engine still holds it.
    EXPECT_EQ(banks.harness.Engine().GetBytes(FirstID(4)), Bytes{127});
}

TEST(MidiNoteSelector, AValuePastTheTopStopsAt127InFieldAndSelector) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    const RCPtr<LMidiNoteSelector> selector = banks.NoteSelector(13);
    ASSERT_TRUE(selector);
    // The call returns the value that was really set, so the limit shows in its answer as well as
    // in the field. The engine gets one edit, already limited to 127.
    EXPECT_EQ(selector->SetScaledValue(200), 127.0);
    EXPECT_EQ(selector->NormalizedToValue(selector->GetValue()), 127.0);
    const ShownNote shown = NoteShown(*selector);
    EXPECT_EQ(shown.field, 127.0);
    EXPECT_EQ(shown.name, "G");
    EXPECT_EQ(shown.octave, "9");
    const std::vector<TQTest::RecordingEngine::Write> edits = banks.harness.Engine().GetEdits();
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].id, FirstID(13));
    EXPECT_EQ(edits[0].bytes, Bytes{127});
}

TEST(MidiNoteSelector, SteppingFrom11To12MovesIntoTheNextOctaveAndSendsTheNote) {
    PadBanks banks;
    ASSERT_TRUE(banks.opened);
    const RCPtr<LMidiNoteSelector> selector = banks.NoteSelector(2);
    ASSERT_TRUE(selector);
    // Note 11 is the last of its octave: 11 % 12 = 11 is "B" and 11 / 12 - 1 = -1. One step up has
    // to change both labels.
    banks.Show(FirstID(2), {11});
    ShownNote shown = NoteShown(*selector);
    EXPECT_EQ(shown.name, "B");
    EXPECT_EQ(shown.octave, "-1");

    // The key goes to the control that has the focus, so the field needs it before the key is
    // pressed.
    ASSERT_EQ(selector->GetNumericUpDown()->SetFocus(true), S_OK);
    banks.harness.Key(L"VKEY_UP");
    banks.harness.Advance(150);
    shown = NoteShown(*selector);
    EXPECT_EQ(shown.field, 12.0);
    EXPECT_EQ(shown.name, "C");
    EXPECT_EQ(shown.octave, "0");
    EXPECT_EQ(selector->GetNote(), 12u);
    const std::vector<TQTest::RecordingEngine::Write> edits = banks.harness.Engine().GetEdits();
    // One key press is one edit; a second write, for instance from the selector and its field both
    // sending, would fail here.
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].id, FirstID(2));
    EXPECT_EQ(edits[0].bytes, Bytes{12});
}

} // namespace
} // namespace PadTesting
