// Editing notes on the key sequencer's grid under the real engine: the
// user's double clicks add and remove notes, a click selects one, the step
// editor's fields rewrite it, a shorter sequence cuts the notes; every note
// written keeps the rules (within the sequence, clear of full steps and of a
// later start of its pitch), and whatever the program holds, every value
// written is a step note of 197 to 708 the engine takes.
#include "Panel/UI/PresetEditorCommon/tests/KeySequencerTestSupport.h"

#include <algorithm>
#include <functional>
#include <map>

namespace KeySequencerTesting {
namespace {

using Notes = std::vector<std::pair<int32_t, Bytes>>;
using WriteMap = std::map<int32_t, Bytes>;

// The first count slots of step holding notes of pitches other than 60
// and 61; all eight make the step full.
Notes FullStep(int32_t step, int32_t count = 8, int32_t firstPitch = 20) {
    Notes program;
    // Slots are filled from 0 upwards with one-step notes, by default pitches 20 to 27, which
    // cannot count as a later start of pitch 60 or 61. FullStep(5, 7) fills slots 0 to 6 and
    // leaves slot 7 to the caller.
    for (int32_t slot = 0; slot < count; ++slot)
        program.push_back({Slot(step, slot), {static_cast<uint8_t>(firstPitch + slot), 90, 1}});
    return program;
}

// Puts the parts one after another and does not look for repeated ids, so the parts of one program
// must use different slots.
Notes Join(std::initializer_list<Notes> parts) {
    Notes all;
    for (const Notes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class KeySequencerEditingTest : public KeySequencerTest {
public:
    void SetUp() override {
        KeySequencerTest::SetUp();
        // The view is open before a test programs its notes, so the notes reach a grid that is
        // already showing.
        Open();
    }
    // The last value written to each id, the check of Writes() included.
    WriteMap WrittenValues() {
        WriteMap last;
        // A later write to an id replaces the earlier one, so a slot cleared and then rewritten
        // counts with its final value. A write that repeats the value a slot already held still
        // makes an entry. Values set through Program() are not among the writes.
        for (const TQTest::RecordingEngine::Write& write : KeySequencerTest::Writes())
            last[write.id] = write.bytes;
        return last;
    }
};

// The rows share one open view. Each is programmed, edited and then compared by its writes, by the
// model and, where a row gives it, by the range of the length field.
TEST_F(KeySequencerEditingTest, EditsWriteNotesThatKeepTheRules) {
    const struct {
        const char* what;
        int32_t sequenceLength;
        Notes program;
        std::function<void(KeySequencerEditingTest&)> edit;
        // Compared as a whole map, so a write to an id not listed fails the row just as a missing
        // one does; {} means that the edit must write nothing.
        WriteMap expected;
        // The length field's range after the edit (0: not looked at).
        double lengthMaximum = 0;
    } cases[] = {
        {"a double click adds a note in the first free slot of its step",
         64,
         {{Slot(2, 0), {64, 100, 1}}},
         [](KeySequencerEditingTest& t) { t.DoubleClickCell(60, 2); },
         {{Slot(2, 1), {60, 100, 1}}},
         64 - 2},
        {"a double click on a full step adds nothing",
         64,
         FullStep(2),
         [](KeySequencerEditingTest& t) { t.DoubleClickCell(60, 2); },
         {}},
        {"a double click at the sequence end adds nothing",
         16,
         {},
         [](KeySequencerEditingTest& t) { t.DoubleClickCell(60, 16); },
         {}},
        {"a double click after the sequence end adds nothing",
         16,
         {},
         [](KeySequencerEditingTest& t) { t.DoubleClickCell(60, 30); },
         {}},
        {"a double click on a lit cell removes its note and its continuations",
         64,
         {{Slot(2, 3), {60, 100, 3}}, {Slot(3, 0), {60, 100, 127}}, {Slot(4, 6), {60, 100, 127}}},
         [](KeySequencerEditingTest& t) { t.DoubleClickCell(60, 2); },
         {{Slot(2, 3), {0, 0, 0}}, {Slot(3, 0), {0, 0, 0}}, {Slot(4, 6), {0, 0, 0}}}},
        {"a note stops before a later start of its pitch",
         64,
         {{Slot(2, 0), {60, 100, 1}}, {Slot(4, 0), {60, 90, 1}}},
         [](KeySequencerEditingTest& t) {
             t.ClickCell(60, 2);
             // Four steps from step 2 would cover steps 2 to 5, but pitch 60 starts again in step
             // 4. That leaves steps 2 and 3: a start of length 2 and one continuation, marked by
             // length 127.
             t.view->WriteNote(60, 100, 4, TQ::ParamDescriptor(Slot(2, 0)));
         },
         {{Slot(2, 0), {60, 100, 2}}, {Slot(3, 0), {60, 100, 127}}},
         2},
        {"a later start of another pitch does not stop it",
         64,
         {{Slot(2, 0), {60, 100, 1}}, {Slot(4, 0), {61, 90, 1}}},
         [](KeySequencerEditingTest& t) { t.view->WriteNote(60, 100, 4, TQ::ParamDescriptor(Slot(2, 0))); },
         {{Slot(2, 0), {60, 100, 4}},
          {Slot(3, 0), {60, 100, 127}},
          {Slot(4, 1), {60, 100, 127}},
          {Slot(5, 0), {60, 100, 127}}}},
        {"a note stops at the sequence end",
         16,
         {{Slot(14, 0), {60, 100, 1}}},
         [](KeySequencerEditingTest& t) {
             t.ClickCell(60, 14);
             // Eight steps are asked for, but a sequence of 16 has only steps 14 and 15 left, so
             // the length becomes 16 - 14 = 2.
             t.view->WriteNote(60, 100, 8, TQ::ParamDescriptor(Slot(14, 0)));
         },
         {{Slot(14, 0), {60, 100, 2}}, {Slot(15, 0), {60, 100, 127}}},
         2},
        {"a full step ends a note before it",
         64,
         Join({{{Slot(2, 0), {60, 100, 1}}}, FullStep(4)}),
         [](KeySequencerEditingTest& t) {
             t.ClickCell(60, 2);
             // Step 4 has no free slot for a continuation of pitch 60, so the note asked to last
             // six steps ends after steps 2 and 3.
             t.view->WriteNote(60, 100, 6, TQ::ParamDescriptor(Slot(2, 0)));
         },
         {{Slot(2, 0), {60, 100, 2}}, {Slot(3, 0), {60, 100, 127}}},
         2},
        {"a full step first, then a later start: the nearer wins",
         64,
         Join({{{Slot(2, 0), {60, 100, 1}}, {Slot(4, 0), {60, 90, 1}}}, FullStep(6)}),
         [](KeySequencerEditingTest& t) { t.view->WriteNote(60, 100, 10, TQ::ParamDescriptor(Slot(2, 0))); },
         {{Slot(2, 0), {60, 100, 2}}, {Slot(3, 0), {60, 100, 127}}}},
        {"a full step holding the note's own continuation leaves its range",
         64,
         Join({{{Slot(3, 7), {60, 100, 4}},
                {Slot(4, 0), {60, 100, 127}},
                {Slot(5, 7), {60, 100, 127}},
                {Slot(6, 0), {60, 100, 127}}},
               FullStep(5, 7)}),
         [](KeySequencerEditingTest& t) { t.ClickCell(60, 3); },
         {},
         64 - 3},
        {"a full step without it limits the range",
         64,
         Join({{{Slot(3, 0), {60, 100, 1}}}, FullStep(5)}),
         [](KeySequencerEditingTest& t) { t.ClickCell(60, 3); },
         {},
         2},
        {"a velocity of 0 deletes the note and its continuations",
         64,
         {{Slot(2, 0), {60, 100, 3}}, {Slot(3, 2), {60, 100, 127}}, {Slot(4, 0), {60, 100, 127}}},
         [](KeySequencerEditingTest& t) {
             t.ClickCell(60, 2);
             t.harness.Pump();
             t.view->GetVelocityField()->SetScaledValue(0);
             // Off at once, before the model's report.
             EXPECT_FALSE(t.Cell(60, 2)->IsOn());
             // Back from three columns (75) to the 25 of a single cell, so the cells the note
             // covered are free again.
             EXPECT_DOUBLE_EQ(t.Width(60, 2), 25);
             EXPECT_EQ(t.ZOrder(60, 2), 0);
             // Unlike a double click, which removes the note and hides the step editor, a velocity
             // of 0 keeps the editor open, so another velocity can still be entered.
             EXPECT_TRUE(t.StepEditorShown());
         },
         {{Slot(2, 0), {0, 0, 0}}, {Slot(3, 2), {0, 0, 0}}, {Slot(4, 0), {0, 0, 0}}}},
        {"a new length rewrites the note",
         64,
         {{Slot(2, 0), {60, 100, 3}}, {Slot(3, 0), {60, 100, 127}}, {Slot(4, 0), {60, 100, 127}}},
         [](KeySequencerEditingTest& t) {
             t.ClickCell(60, 2);
             t.harness.Pump();
             // Going from 3 to 2 steps rewrites the start and the continuation in step 3, whose
             // value stays the same, and clears the one in step 4, which would otherwise be left
             // without its note.
             t.view->GetLengthField()->SetScaledValue(2);
         },
         {{Slot(2, 0), {60, 100, 2}}, {Slot(3, 0), {60, 100, 127}}, {Slot(4, 0), {0, 0, 0}}}},
        {"a shorter sequence deletes the notes from its end and cuts those running past it",
         16,
         {{Slot(6, 0), {64, 100, 4}},
          {Slot(7, 0), {64, 100, 127}},
          {Slot(8, 0), {64, 100, 127}},
          {Slot(9, 0), {64, 100, 127}},
          {Slot(8, 1), {70, 100, 2}},
          {Slot(9, 1), {70, 100, 127}},
          {Slot(15, 3), {72, 80, 1}},
          {Slot(3, 0), {40, 80, 2}},
          {Slot(4, 0), {40, 80, 127}}},
         [](KeySequencerEditingTest& t) { t.view->SetSequenceLength(8); },
         {{Slot(6, 0), {64, 100, 2}},
          {Slot(7, 0), {64, 100, 127}},
          {Slot(8, 0), {0, 0, 0}},
          {Slot(9, 0), {0, 0, 0}},
          {Slot(8, 1), {0, 0, 0}},
          {Slot(9, 1), {0, 0, 0}},
          {Slot(15, 3), {0, 0, 0}}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Each row on an empty program of its own.
        for (int32_t id = kFirstSlotID; id <= kLastSlotID; ++id)
            if (Model(id) != Bytes{0, 0, 0})
                SetModel(id, {0, 0, 0});
        // Lets the view take in the emptied slots before the next row's length and notes arrive.
        harness.Pump();
        // Set while the grid is empty, so a shorter length finds no notes to cut and adds no
        // writes to the row. After Program() it could delete the very notes the row is about.
        view->SetSequenceLength(static_cast<uint8_t>(row.sequenceLength));
        Program(row.program);
        row.edit(*this);
        // Read before the next pump: the writes must come from the edit itself, not from the
        // model's later report.
        EXPECT_EQ(WrittenValues(), row.expected);
        for (const auto& [id, bytes] : row.expected)
            EXPECT_EQ(Model(id), bytes) << "id " << id;
        if (row.lengthMaximum > 0) {
            // The range counts the steps the selected note could fill. From step 3, a full step 5
            // of other pitches gives 5 - 3 = 2. If one of its eight slots is the note's own
            // continuation, that slot can be reused and the range stays 64 - 3 = 61.
            EXPECT_EQ(view->GetLengthField()->GetRangeMax(), row.lengthMaximum);
        }
        harness.Pump();
        // Cleared after the pump, so anything written while the reports are delivered cannot count
        // against the next row.
        harness.Engine().ClearWrites();
    }
}

TEST_F(KeySequencerEditingTest, AnAddedNoteShowsWhenTheModelReportsIt) {
    DoubleClickCell(60, 2);
    EXPECT_TRUE(StepEditorShown());
    // Adding a note opens the step editor at once, but the cell waits for the model's report,
    // which the pump delivers.
    EXPECT_FALSE(Cell(60, 2)->IsOn());
    harness.Pump();
    EXPECT_TRUE(Cell(60, 2)->IsOn());
    EXPECT_EQ(view->GetSelectedNote().id, Slot(2, 0));
    EXPECT_EQ(Velocity(), 100);
    EXPECT_EQ(Length(), 1);
    // The header counts steps from 1, so step 2 reads as Step 3. Note 60 is C in octave 60 / 12 -
    // 2 = 3.
    EXPECT_EQ(Header(), "Edit Note C (3) Step 3");
    // A second double click removes it, and the step editor hides.
    DoubleClickCell(60, 2);
    // Removal does not wait for the report: the cell is dark and the model empty before the pump.
    EXPECT_FALSE(Cell(60, 2)->IsOn());
    EXPECT_FALSE(StepEditorShown());
    EXPECT_EQ(Model(Slot(2, 0)), (Bytes{0, 0, 0}));
    // The report of the emptied slot must not light the cell again.
    harness.Pump();
    EXPECT_TRUE(LitCells().empty());
}

TEST_F(KeySequencerEditingTest, AClickSelectsALitCellsNoteWithoutWriting) {
    Program({{Slot(2, 0), {60, 100, 4}}, {Slot(9, 4), {72, 40, 2}}});
    // Programming both notes leaves the second one selected, so the click on the first has a
    // selection to change.
    ASSERT_EQ(view->GetSelectedNote().id, Slot(9, 4));
    ClickCell(60, 2);
    harness.Pump();
    EXPECT_EQ(view->GetSelectedNote().id, Slot(2, 0));
    EXPECT_EQ(Velocity(), 100);
    EXPECT_EQ(Length(), 4);
    EXPECT_EQ(Header(), "Edit Note C (3) Step 3");
    // A dark cell does nothing.
    ClickCell(60, 30);
    harness.Pump();
    EXPECT_EQ(view->GetSelectedNote().id, Slot(2, 0));
    // Selecting a note fills the velocity and length fields; that must not come back as an edit of
    // the note.
    EXPECT_TRUE(KeySequencerTest::Writes().empty());
}

TEST_F(KeySequencerEditingTest, ClearingTheVelocityAndTypingANewOneBringsTheNoteBack) {
    Program({{Slot(2, 0), {60, 100, 3}}, {Slot(3, 0), {60, 100, 127}}, {Slot(4, 0), {60, 100, 127}}});
    ClickCell(60, 2);
    harness.Pump();
    TypeInto(*view->GetVelocityField(), L"0");
    EXPECT_EQ(Model(Slot(2, 0)), (Bytes{0, 0, 0}));
    // The model now reports the slots as empty, yet the view has to keep the note's pitch 60 and
    // length 3, since the next typed velocity rebuilds the start and both continuations from them.
    harness.Pump();
    EXPECT_TRUE(StepEditorShown());
    TypeInto(*view->GetVelocityField(), L"80");
    EXPECT_EQ(Model(Slot(2, 0)), (Bytes{60, 80, 3}));
    EXPECT_EQ(Model(Slot(3, 0)), (Bytes{60, 80, 127}));
    EXPECT_EQ(Model(Slot(4, 0)), (Bytes{60, 80, 127}));
    harness.Pump();
    EXPECT_TRUE(Cell(60, 2)->IsOn());
    EXPECT_DOUBLE_EQ(Width(60, 2), 75);
    // Never a pitch-0 note on the way.
    for (const TQTest::RecordingEngine::Write& write : KeySequencerTest::Writes())
        EXPECT_TRUE(write.bytes[0] == 60 || write.bytes == (Bytes{0, 0, 0})) << "id " << write.id;
}

TEST_F(KeySequencerEditingTest, AnEditOfNoNoteWritesNothing) {
    // Nothing selected yet.
    view->GetVelocityField()->SetScaledValue(70);
    view->GetLengthField()->SetScaledValue(5);
    EXPECT_TRUE(KeySequencerTest::Writes().empty());
    // The selected note went another way (a program loaded): it is not
    // written back.
    Program({{Slot(2, 0), {60, 100, 3}}, {Slot(9, 0), {65, 100, 1}}});
    ClickCell(60, 2);
    harness.Pump();
    ASSERT_EQ(view->GetSelectedNote().id, Slot(2, 0));
    // Here the slot is emptied from outside, not by the velocity field as in the test before, so a
    // later field edit must not bring the note back.
    Program({{Slot(2, 0), {0, 0, 0}}});
    // The note in step 9 keeps the step editor open; with no note left it would hide, and the edit
    // below would not test the case.
    ASSERT_TRUE(StepEditorShown());
    view->GetVelocityField()->SetScaledValue(20);
    EXPECT_EQ(Model(Slot(2, 0)), (Bytes{0, 0, 0}));
    EXPECT_TRUE(KeySequencerTest::Writes().empty());
}

TEST_F(KeySequencerEditingTest, ANoteAtOrAfterTheSequenceEndNeverReachesPastStep63) {
    // Slot(64, 0) would be id 197 + 64 * 8 = 709, the first one after kLastSlotID, so a
    // continuation written past step 63 would land among these values. They are copied now and
    // compared at the end.
    std::vector<Bytes> drums;
    for (int32_t id = kLastSlotID + 1; id < kLastSlotID + 1 + 1024; ++id)
        drums.push_back(Model(id));
    // Shortened before the notes are programmed, so that they stay in place beyond the sequence
    // end instead of being deleted.
    view->SetSequenceLength(16);
    Program({{Slot(40, 2), {60, 100, 1}}, {Slot(62, 0), {61, 100, 2}}, {Slot(63, 0), {61, 100, 127}}});
    // The late steps in view.
    const RCPtr<TQ::LScrollView> pattern = view->GetPatternView();
    pattern->SetScrollOffset({600, pattern->GetScrollOffset().y});
    // Whatever the user does with these notes.
    ClickCell(60, 40);
    harness.Pump();
    ASSERT_EQ(view->GetSelectedNote().id, Slot(40, 2));
    // Step 40 lies after the end at 16, so no steps are left to count, but the range does not drop
    // below one step.
    EXPECT_EQ(view->GetLengthField()->GetRangeMax(), 1);
    // Widening the field's range by hand lets 30 through, so the limit has to hold where the note
    // is written and not just in the field.
    view->GetLengthField()->SetValueRange(1, 64, 0);
    view->GetLengthField()->SetScaledValue(30);
    EXPECT_EQ(Model(Slot(40, 2)), (Bytes{60, 100, 1}));
    view->GetVelocityField()->SetScaledValue(50);
    EXPECT_EQ(Model(Slot(40, 2)), (Bytes{60, 50, 1}));
    DoubleClickCell(60, 40);
    harness.Pump();
    ClickCell(61, 62);
    harness.Pump();
    view->GetLengthField()->SetValueRange(1, 64, 0);
    view->GetLengthField()->SetScaledValue(40);
    EXPECT_EQ(Model(Slot(62, 0)), (Bytes{61, 100, 1}));
    // Direct calls bypass the step editor altogether. From step 63, a length of 64 would run on to
    // step 126.
    view->WriteNote(60, 100, 64, TQ::ParamDescriptor(Slot(40, 2)));
    view->WriteNote(61, 100, 64, TQ::ParamDescriptor(Slot(63, 5)));
    EXPECT_EQ(view->GetMaxNoteLength(TQ::ParamDescriptor(Slot(63, 5)), 61, 64), 1);
    harness.Pump();
    // Notes that already lay beyond the old end of 16 must go too, not just those between steps 8
    // and 16.
    view->SetSequenceLength(8);
    harness.Pump();
    // Every write a step note the engine took (Writes checks), none past the
    // key sequencer: the drum steps are as they were.
    EXPECT_FALSE(KeySequencerTest::Writes().empty());
    for (int32_t id = kLastSlotID + 1; id < kLastSlotID + 1 + 1024; ++id)
        EXPECT_EQ(Model(id), drums[static_cast<size_t>(id - kLastSlotID - 1)]) << "id " << id;
    for (const int32_t id : {Slot(40, 2), Slot(62, 0), Slot(63, 0), Slot(63, 5)})
        EXPECT_EQ(Model(id), (Bytes{0, 0, 0})) << "id " << id;
}

TEST_F(KeySequencerEditingTest, TheNoteRulesReadTheModel) {
    Program(Join({FullStep(3), {{Slot(5, 0), {60, 100, 2}}, {Slot(6, 4), {60, 100, 127}}}}));
    EXPECT_EQ(view->CountUsedNoteSlots(3), 8);
    EXPECT_EQ(view->CountUsedNoteSlots(6), 1);
    // A step outside 0 to 63 counts as full, so code looking for room there finds none.
    EXPECT_EQ(view->CountUsedNoteSlots(64), 8);
    EXPECT_EQ(view->CountUsedNoteSlots(-1), 8);
    // An id that no slot has, to show that a failed search leaves the caller's descriptor as it
    // was.
    TQ::ParamDescriptor slot(-5);
    EXPECT_EQ(view->FindFreeNoteSlot(3, slot), E_FAIL);
    EXPECT_EQ(slot.id, -5);
    EXPECT_EQ(view->FindFreeNoteSlot(64, slot), E_FAIL);
    EXPECT_EQ(view->FindFreeNoteSlot(5, slot), S_OK);
    EXPECT_EQ(slot.id, Slot(5, 1));
    // Returns 0 when the continuation is found and 1 when it is not. A note's start does not count
    // as one, as the call for step 5 shows.
    EXPECT_EQ(view->FindContinuationSlot(6, 60, slot), 0);
    EXPECT_EQ(slot.id, Slot(6, 4));
    EXPECT_EQ(view->FindContinuationSlot(6, 61, slot), 1);
    EXPECT_EQ(view->FindContinuationSlot(5, 60, slot), 1);
    EXPECT_TRUE(view->HasNoteStart(5, 60));
    EXPECT_FALSE(view->HasNoteStart(6, 60));
    EXPECT_FALSE(view->HasNoteStart(5, 61));
    // Steps 0 to 2 are open and step 3 is full, which gives 3. From step 4, the start of pitch 60
    // in step 5 leaves just one step.
    EXPECT_EQ(view->GetMaxNoteLength(TQ::ParamDescriptor(Slot(0, 0)), 70, 64), 3);
    EXPECT_EQ(view->GetMaxNoteLength(TQ::ParamDescriptor(Slot(4, 0)), 60, 64), 1);
    // With 1 as the last argument the start in step 5 does not limit the note, and the result is
    // the rest of the sequence, 64 - 4 = 60. That it equals the pitch is chance.
    EXPECT_EQ(view->GetMaxNoteLength(TQ::ParamDescriptor(Slot(4, 0)), 60, 1), 60);
}

TEST_F(KeySequencerEditingTest, ASequenceLengthOutsideOneTo64ChangesNothing) {
    Program({{Slot(10, 0), {60, 100, 1}}});
    for (const uint8_t length : {0, 65, 127}) {
        view->SetSequenceLength(length);
        // A refused length must leave the old one in force. Had 0 been taken as a length, the note
        // in step 10 would lie past the end and be deleted.
        EXPECT_EQ(view->GetSequenceLength(), 64) << int(length);
    }
    EXPECT_TRUE(KeySequencerTest::Writes().empty());
    EXPECT_TRUE(Cell(60, 10)->IsOn());
}

} // namespace
} // namespace KeySequencerTesting
