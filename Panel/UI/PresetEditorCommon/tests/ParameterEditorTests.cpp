// The parameter editor through the real engine: each kind of edit arrives
// in the device's form (one 7-bit byte, or two, limited to the form's range,
// number fields rounded), the engine takes every one, and the value shown
// back from the model decodes to the control's value; values of the wrong
// form show nothing; an unbound editor, or one outside the main control's
// tree, sends nothing.
#include "Panel/UI/PresetEditorCommon/tests/EditorPanelsTestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace EditorPanelsTesting {
namespace {

// Adds nothing to EditorPanelsTest; the empty class gives these tests a suite name of their own.
class ParameterEditorTest : public EditorPanelsTest {};

// Every row sets the editor's offset and byte form, edits the control as a user would, compares
// the write the engine recorded, then sends the same bytes back through the model. The offset is
// added on the way out and taken off on the way back: list index 3 with offset 1 is sent as 4 and
// shows as 3, and swing 60 with offset -50 is sent as 10 and shows as 60.
TEST_F(ParameterEditorTest, EditsArriveInTheDevicesFormAndShowBack) {
    const struct {
        const char* what;
        const wchar_t* editor;
        int32_t id;
        double offset;
        bool twoBytes;
        // The parameter control's range (none: as configured).
        bool newRange;
        double minimum;
        double maximum;
        // A list's index, or a number field's value in its units.
        double input;
        // Two bytes hold the value as high part times 128 plus low part, so 200 is {1, 72}.
        // Limiting can make shownBack differ from input: 127 with offset 2 gives 129, is sent as
        // 127 and shows back as 125.
        Bytes sent;
        // What the control shows when the model hands the sent bytes back.
        double shownBack;
    } cases[] = {
        {"list index 3, offset +1", L"arpeggiator/arpMode", kArpModeID, 1, false, false, 0, 0, 3, {4}, 3},
        {"tempo 200, two bytes", L"arpeggiator/tempo", kTempoID, 0, true, false, 0, 0, 200, {1, 72}, 200},
        {"swing 60, offset -50", L"arpeggiator/swing", kSwingID, -50, false, false, 0, 0, 60, {10}, 60},
        {"127, offset +2: the limit",
         L"knobBank1/knob1/ccValuePanel",
         kKnobCcID,
         2,
         false,
         false,
         0,
         0,
         127,
         {127},
         125},
        {"gate 57 in 10..99", L"arpeggiator/gate", kGateID, 0, false, false, 0, 0, 57, {57}, 57},
        {"gate 61 in 10..99", L"arpeggiator/gate", kGateID, 0, false, false, 0, 0, 61, {61}, 61},
        {"two bytes, -1", L"arpeggiator/tempo", kTempoID, 0, true, true, -10, 300, -1, {0, 0}, 0},
    };
    // The rows share one open tree, so what a row sets on an editor stays there for later rows on
    // the same editor. Offset and form are set anew each time, but a range is not; the row that
    // changes the tempo range therefore stands last.
    for (const auto& row : cases) {
        const RCPtr<LVariantBufferSetterParameterPanel> editor = Editor(row.editor);
        ASSERT_TRUE(editor) << row.what;
        editor->SetValueOffset(row.offset);
        editor->SetTwoByteValue(row.twoBytes);
        const RCPtr<TQ::LControl> control = editor->GetParameterControl();
        // A range starting at -10 lets the field hold -1, so the {0, 0} that is sent comes from
        // the limit of the two-byte form and not from the field's own minimum.
        if (row.newRange)
            control->SetValueRange(row.minimum, row.maximum, 0);
        // From a value of its own first, so the input is a change.
        const Bytes start = row.twoBytes ? Bytes{0, 50} : Bytes{33};
        SetModel(row.id, start);
        harness.Pump();
        // Clearing after the Pump keeps anything recorded while the start value was set and shown
        // out of the count below.
        harness.Engine().ClearWrites();

        if (editor->GetComboBox())
            editor->GetComboBox()->SetSelectedIndex(static_cast<int32_t>(row.input));
        else
            control->SetScaledValue(row.input);

        const std::vector<TQTest::RecordingEngine::Write> writes = harness.Engine().GetEdits();
        // This must be fatal, because the checks after it read writes[0]. It also shows that one
        // change of the control makes exactly one write.
        ASSERT_EQ(writes.size(), 1u) << row.what;
        EXPECT_EQ(writes[0].id, row.id) << row.what;
        EXPECT_EQ(writes[0].bytes, row.sent) << row.what;
        EXPECT_TRUE(TQ::DeviceParamTable::IsDeviceValue(row.id, Value(writes[0].bytes))) << row.what;
        EXPECT_EQ(writes[0].result, 0) << row.what;
        EXPECT_EQ(harness.Engine().GetBytes(row.id), row.sent) << row.what;

        // Away and back through the model: the control shows the sent value.
        SetModel(row.id, start);
        harness.Pump();
        // Without the detour through the start value the control could still hold the user's
        // input, and the check below would say nothing about decoding.
        SetModel(row.id, row.sent);
        harness.Pump();
        // A number field's GetValue is a normalized position, so it is turned back into the
        // field's units; a list is compared by its index.
        const double shown = editor->GetComboBox() ? editor->GetComboBox()->GetSelectedIndex()
                                                   : control->NormalizedToValue(control->GetValue());
        EXPECT_DOUBLE_EQ(shown, row.shownBack) << row.what;
        // Showing a value that came from the model must not count as an edit, or it would be sent
        // back to the engine.
        EXPECT_TRUE(harness.Engine().GetEdits().empty()) << row.what;
        harness.Engine().ClearWrites();
    }
}

// Calls the encoder and decoder directly, with no engine in between. The first byte counts 128s:
// 240 is 1 * 128 + 112, and 16383 is 127 * 128 + 127. For -1 the second byte is 0xFF, which is
// more than 7 bits hold; an actual edit to -1 is limited first and sends {0, 0}, as the table of
// the test above shows.
TEST_F(ParameterEditorTest, TwoByteValuesKeepTheDevicesHalvesAndDecodeBack) {
    const RCPtr<LVariantBufferSetterParameterPanel> editor = Editor(L"arpeggiator/tempo");
    const struct {
        int16_t value;
        std::array<uint8_t, 2> bytes;
    } cases[] = {{200, {1, 72}}, {240, {1, 112}}, {120, {0, 120}}, {16383, {127, 127}}, {-1, {0, 0xFF}}};
    for (const auto& row : cases) {
        const std::array<uint8_t, 2> bytes = editor->EncodeTwoByteValue(row.value);
        EXPECT_EQ(bytes, row.bytes) << row.value;
        EXPECT_EQ(editor->DecodeTwoByteValue(&bytes[0], &bytes[1]), row.value) << row.value;
    }
    // Runs through both signs of everything two 7-bit halves can hold. ASSERT stops at the first
    // value that does not come back, instead of reporting thousands of them.
    for (int32_t value = -16383; value <= 16383; ++value) {
        const int16_t v = static_cast<int16_t>(value);
        const std::array<uint8_t, 2> bytes = editor->EncodeTwoByteValue(v);
        ASSERT_EQ(editor->DecodeTwoByteValue(&bytes[0], &bytes[1]), v);
    }
}

// Gate and the list take one byte and tempo takes two, so the rows give too many bytes, too few or
// none. The editor has to answer 1 and leave its control as it was.
TEST_F(ParameterEditorTest, AValueOfTheWrongLengthShowsNothing) {
    const struct {
        const wchar_t* editor;
        Bytes value;
    } cases[] = {
        {L"arpeggiator/gate", {20, 30}},   {L"arpeggiator/gate", {}},        {L"arpeggiator/tempo", {5}},
        {L"arpeggiator/tempo", {1, 2, 3}}, {L"arpeggiator/arpMode", {1, 2}},
    };
    for (const auto& row : cases) {
        const RCPtr<LVariantBufferSetterParameterPanel> editor = Editor(row.editor);
        // The display is read before and after the call, so the test does not depend on the value
        // the fixture happens to start with.
        const double before =
            editor->GetComboBox() ? editor->GetComboBox()->GetSelectedIndex() : FieldValue(row.editor);
        EXPECT_EQ(editor->ShowParamValue(Value(row.value)), 1) << WString(row.editor).ToStdString();
        const double after =
            editor->GetComboBox() ? editor->GetComboBox()->GetSelectedIndex() : FieldValue(row.editor);
        EXPECT_EQ(after, before) << WString(row.editor).ToStdString();
    }
    EXPECT_TRUE(harness.Engine().GetWrites().empty());
}

// The editor's list can be changed by the user although no parameter id was given to it. That is a
// normal state, so it must be silent as well: nothing on stderr and no write.
TEST_F(ParameterEditorTest, AnEditorNeverBoundSendsNothing) {
    const RCPtr<LVariantBufferSetterParameterPanel> editor = Editor(L"arpeggiator/unbound");
    ASSERT_EQ(editor->GetParamDescriptor().id, IParamEditor::kUnboundID);
    testing::internal::CaptureStderr();
    editor->GetComboBox()->SetSelectedIndex(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(harness.Engine().GetWrites().empty());
}

// Uses a bare harness instead of the fixture, because the tree here must have a plain panel as its
// root and no main control above the editor.
TEST(ParameterEditorOutsideTheMainControl, SendsNothingAndSaysSo) {
    TQTest::EditorHarness harness;
    ASSERT_EQ(harness.LoadDescriptor(Descriptor(
                  Panel("ground", "Framework.Panel", {ListEditor("arpMode", "ArpMode", {"UP", "DOWN"})}))),
              S_OK);
    ASSERT_TRUE(harness.Open(L"ground"));
    const RCPtr<LVariantBufferSetterParameterPanel> editor =
        harness.FindAs<LVariantBufferSetterParameterPanel>(L"arpMode");
    ASSERT_TRUE(editor);
    // The editor gets a real id by hand, so the absent main control is what stops the write, and
    // not a missing binding as in the test above.
    editor->SetParamDescriptor(TQ::ParamDescriptor(kArpModeID));
    harness.Engine().ClearWrites();
    testing::internal::CaptureStderr();
    editor->GetComboBox()->SetSelectedIndex(1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("arpMode"), std::string::npos) << log;
    // One selection logs exactly one line, and that line names the editor so the faulty layout can
    // be found.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_TRUE(harness.Engine().GetWrites().empty());
}

// Reads the number field and the editor separately, since both keep a range: 0 to 127, offset 0
// and one byte by default. Three characters are enough to type 127.
TEST_F(ParameterEditorTest, InitializeGivesTheDefaultsAPanelThenChanges) {
    // An editor the fixture leaves as Initialize made it.
    const RCPtr<LVariantBufferSetterParameterPanel> cc = Editor(L"knobBank1/knob1/ccValuePanel");
    const RCPtr<TQ::LNumericUpDown> field = Field(L"knobBank1/knob1/ccValuePanel");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->GetRangeMin(), 0);
    EXPECT_EQ(field->GetRangeMax(), 127);
    EXPECT_EQ(field->GetTextBox()->GetMaxLength(), 3);
    EXPECT_EQ(cc->GetValueOffset(), 0);
    EXPECT_FALSE(cc->IsTwoByteValue());
    EXPECT_EQ(cc->GetRangeMin(), 0);
    EXPECT_EQ(cc->GetRangeMax(), 127);
    // A list: the editor's own range is [offset, offset + items].
    const RCPtr<LVariantBufferSetterParameterPanel> taps = Editor(L"arpeggiator/tempoTaps");
    taps->GetComboBox()->SetSelectedIndex(1);
    // The offset is 2 and the list has three items, which stand for 2, 3 and 4, so the upper end 5
    // is one past the last item's value. Index 1 is therefore sent as 3.
    EXPECT_EQ(taps->GetRangeMin(), 2);
    EXPECT_EQ(taps->GetRangeMax(), 5);
    EXPECT_EQ(harness.Engine().GetBytes(kTempoTapsID), Bytes{3});
}

} // namespace
} // namespace EditorPanelsTesting
