// The sequencer page under the real engine: its six settings editors bound
// at 191 to 196, the key grid at 197 and the drum grid at 709, the sequence
// length handed to the key grid only, the channel editors' own labels, and
// the children it cannot work without.
#include "DeviceControl/GeneratedCode/Engine/Inc/LeafModules.h"
#include "Panel/UI/PresetEditorCommon/DrumSequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "Panel/UI/PresetEditorCommon/SequencerView.h"
#include "Panel/UI/PresetEditorCommon/StepNoteParamGenHelper.h"
#include "Panel/UI/PresetEditorCommon/tests/SequencerGridTestSupport.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Utilities/Graphics/RectList.h"
#include "testing/ErrorText.h"
#include "testing/app/SequencerPageFixtureDescriptor.h"
#include "testing/ui/RecordingRenderer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace SequencerViewTesting {
namespace {

using TQ::RCPtr;
using TQTest::SequencerPageFixture::Density;
using Bytes = std::vector<uint8_t>;
using View = TQ::LSequencerView;

using SequencerGridTesting::GridValue;

// A sequencer view whose own start fails.
class FailingStartSequencerView : public View {
public:
    using View::View;

protected:
    // The base start runs first and its result is dropped, so the failure is reported after the
    // view has had its chance to look up its children. AViewWhoseStartFailedBindsAndShowsNothing
    // relies on that order.
    HRESULT InitializePanel() override {
        View::InitializePanel();
        return E_FAIL;
    }
};

// Builds on GridTest for the engine, the model values and the record of writes, and adds the
// page's own descriptor and lookups by names relative to viewDevice/sequencer.
class SequencerViewTest : public SequencerGridTesting::GridTest {
protected:
    SequencerViewTest()
        : GridTest(WindowOptions(TQTest::SequencerPageFixture::kWindowWidth,
                                 TQTest::SequencerPageFixture::kWindowHeight)) {
        TQTest::SequencerPageFixture::Register(harness);
    }

    // OpenTree has already delivered the engine's first report and cleared the writes, so a test
    // that calls Open starts with an empty record and a page that shows the engine's values.
    void Open(Density density = Density::Standard) {
        OpenTree(TQTest::SequencerPageFixture::Descriptor(density));
        view = harness.FindAs<View>(L"viewDevice/sequencer");
        ASSERT_TRUE(view);
    }
    RCPtr<LVariantBufferSetterParameterPanel> Editor(const wchar_t* name) const {
        return harness.FindAs<LVariantBufferSetterParameterPanel>(std::wstring(L"viewDevice/sequencer/") +
                                                                  name);
    }
    int32_t ListIndex(const wchar_t* name) const { return Editor(name)->GetComboBox()->GetSelectedIndex(); }
    // Reads the length the user sees, in steps, by converting the field's normalized position. The
    // length the key grid works with is separate and is checked through GetSequenceLength.
    double Length() const {
        const TQ::LControl& field = *Editor(L"sequencerLength")->GetParameterControl();
        return field.NormalizedToValue(field.GetValue());
    }
    // The page's own values sent, each one byte the engine took.
    std::vector<std::pair<int32_t, Bytes>> Sent() { return GridTest::Sent(191, 196, 1); }

    // Null until Open, or the test itself, has found the page.
    RCPtr<View> view;
};

// Checks the binding from three sides: the editor knows its id, the view holds that same editor as
// a member, and the main control finds the view as the module for the id. Afterwards a program is
// shown and read back from the lists.
TEST_F(SequencerViewTest, TheSettingsEditorsAreBoundAtTheirIdsAndShowTheModel) {
    Open();
    EXPECT_EQ(view->GetFirstParamID(), 191);
    const struct {
        const wchar_t* editor;
        int32_t id;
        // The index for GetEditor, which does not follow the ids throughout: the pad channel has
        // id 194 but index 4, and the keyboard channel has id 195 but index 3.
        size_t member;
    } editors[] = {
        {L"sequencerLength", 191, 0},
        {L"sequencerTranspose", 192, 1},
        {L"sequencerTimeDivision", 193, 2},
        {L"padSequencerMidiChannel", 194, 4},
        {L"keyboardSequencerMidiChannel", 195, 3},
        {L"sequencePadMode", 196, 5},
    };
    for (const auto& row : editors) {
        ASSERT_TRUE(Editor(row.editor));
        EXPECT_EQ(Editor(row.editor)->GetParamDescriptor().id, row.id);
        EXPECT_EQ(view->GetEditor(row.member).Get(), Editor(row.editor).Get());
        // The module found for a settings id is the page itself, not the editor that shows the
        // value.
        EXPECT_EQ(mainControl->GetParamModule(row.id).Get(), static_cast<LParameterizedModule*>(view.Get()));
    }
    // The hidden destination list has no parameter.
    EXPECT_EQ(Editor(L"sequencerDestination")->GetParamDescriptor().id, IParamEditor::kUnboundID);
    // The ranges join without a gap: the settings end at 196, the key grid takes 64 steps of 8 ids
    // from 197 to 708, and the drum grid takes 64 steps of 16 ids from 709 to 1732.
    EXPECT_EQ(view->GetKeySequencerView()->GetFirstParamID(), 197);
    EXPECT_EQ(view->GetDrumSequencerView()->GetFirstParamID(), 709);
    EXPECT_EQ(view->GetKeyboardSequencer().Get(),
              static_cast<IKeyboardSequencer*>(view->GetKeySequencerView().Get()));
    EXPECT_EQ(view->GetDrumSequencer().Get(),
              static_cast<IDrumSequencer*>(view->GetDrumSequencerView().Get()));

    // These lists have no offset, so each byte sent is the index expected below. The values differ
    // from one another except for two of them, which helps to show up swapped editors.
    Program({{192, {1}}, {193, {5}}, {194, {9}}, {195, {2}}, {196, {1}}});
    EXPECT_EQ(ListIndex(L"sequencerTranspose"), 1);
    EXPECT_EQ(ListIndex(L"sequencerTimeDivision"), 5);
    EXPECT_EQ(ListIndex(L"padSequencerMidiChannel"), 9);
    EXPECT_EQ(ListIndex(L"keyboardSequencerMidiChannel"), 2);
    EXPECT_EQ(ListIndex(L"sequencePadMode"), 1);
    // Showing writes nothing back.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SequencerViewTest, TheLengthFieldTakesOneToSixtyFourAndTheChannelsReadTheirOwnLabels) {
    Open();
    // GetParameterControl gives the general control type; the range and the text box checked below
    // belong to the number field.
    const RCPtr<TQ::LNumericUpDown> length(
        dynamic_cast<TQ::LNumericUpDown*>(Editor(L"sequencerLength")->GetParameterControl().Get()));
    ASSERT_TRUE(length);
    EXPECT_EQ(length->GetRangeMin(), 1.0);
    EXPECT_EQ(length->GetRangeMax(), 64.0);
    // Two characters are enough for the largest length, 64.
    EXPECT_EQ(length->GetTextBox()->GetMaxLength(), 2);
    EXPECT_EQ(Editor(L"keyboardSequencerMidiChannel")->FindChildByName(L"label")->GetText().ToStdString(),
              "KEY SEQ MIDI CHANNEL");
    EXPECT_EQ(Editor(L"padSequencerMidiChannel")->FindChildByName(L"label")->GetText().ToStdString(),
              "PAD SEQ MIDI CHANNEL");
    EXPECT_TRUE(View::GetBindingTable().Check(*view).empty());
}

// Tells apart two ways a length can change. One reported by the model moves the key grid's end and
// leaves the stored notes alone; one set in the field by the user also shortens the notes that run
// past the new end.
TEST_F(SequencerViewTest, ALengthReachesTheKeyGridWhileTheDrumGridKeepsItsSixtyFourSteps) {
    Open();
    // The program's own length reaches the key grid as it opens.
    EXPECT_EQ(view->GetKeySequencerView()->GetSequenceLength(), harness.Engine().GetBytes(191).at(0));
    Program({{191, {64}}});
    EXPECT_EQ(view->GetKeySequencerView()->GetSequenceLength(), 64);
    // Id 197 + 8 * 10 is the first slot of step index 10, with a note of pitch 60 that lasts 10
    // steps and so ends beyond a length of 16. Id 709 + 16 * 63 is pad 0 on the last step.
    Program({{197 + 8 * 10, {60, 100, 10}}, {709 + 16 * 63, {90}}});
    // A length the model reports cuts no note: a program stays as it came.
    Program({{191, {16}}});
    EXPECT_EQ(Length(), 16);
    EXPECT_EQ(view->GetKeySequencerView()->GetSequenceLength(), 16);
    EXPECT_EQ(harness.Engine().GetBytes(197 + 8 * 10), (Bytes{60, 100, 10}));
    EXPECT_TRUE(Sent().empty());
    // The user's length: a note running past it is cut there by the key grid.
    Program({{191, {64}}});
    // The length was put back to 64 just before, so that 16 is a real change of the field and goes
    // through the user's path.
    Editor(L"sequencerLength")->GetParameterControl()->SetScaledValue(16);
    EXPECT_EQ(view->GetKeySequencerView()->GetSequenceLength(), 16);
    EXPECT_EQ(harness.Engine().GetBytes(191), Bytes{16});
    // The note starts at step index 10 and the sequence now has 16 steps, so 16 - 10 = 6 steps
    // remain. Pitch and the middle byte are kept.
    EXPECT_EQ(harness.Engine().GetBytes(197 + 8 * 10), (Bytes{60, 100, 6}));
    // The drum grid still shows and edits step 64.
    const RCPtr<TQ::LDrumSequencerEditView> drum = view->GetDrumSequencerView();
    // Step index 63 lies far past the length of 16, yet its button still exists and is lit.
    ASSERT_TRUE(drum->GetStepButton(0, 63));
    EXPECT_TRUE(drum->GetStepButton(0, 63)->IsOn());
    EXPECT_EQ(harness.Engine().GetBytes(709 + 16 * 63), Bytes{90});
    // A length of another width is no length.
    view->SetParamValueLocal(TQ::ParamDescriptor(191), GridValue({0, 8}), true);
    // The two-byte value {0, 8} was ignored, so the length is still 16 and not 8.
    EXPECT_EQ(view->GetKeySequencerView()->GetSequenceLength(), 16);
}

// Replaces one full program by another while the page is on show, and paints after each. The two
// programs differ in every drum cell and in the place of every note, so a cell that was not
// refreshed is found.
TEST_F(SequencerViewTest, AProgramFetchedWhileThePageShowsChangesEveryStepOfBothGrids) {
    using Keys = TQ::LKeySequencerEditView;
    using Drums = TQ::LDrumSequencerEditView;
    Open();
    const RCPtr<Keys> keys = view->GetKeySequencerView();
    const RCPtr<Drums> drums = view->GetDrumSequencerView();
    // The case is about a page on show, so the test stops here if either grid is not showing.
    ASSERT_TRUE(keys->IsShowing());
    ASSERT_TRUE(drums->IsShowing());
    // The page painted once, as the window shows it.
    const auto paint = [&] {
        TQTest::RecordingRenderer& renderer = *harness.App().GetRecordingRenderer();
        // Paint preparations run before the frame begins, so work that the grids put off until
        // painting is done by the time the region is painted and the cells are checked.
        harness.Window().RunPaintPreparations();
        renderer.BeginFrame({0, 0, TQTest::SequencerPageFixture::kWindowWidth,
                             TQTest::SequencerPageFixture::kWindowHeight});
        TQ::RectListT<long> whole;
        whole.AddRect(0, 0, TQTest::SequencerPageFixture::kWindowWidth,
                      TQTest::SequencerPageFixture::kWindowHeight);
        harness.Window().PaintRegion(whole);
        renderer.EndFrame();
    };
    paint();
    // Program `second` holds one note start on every step (pitch 20 + s, or
    // 50 + s in the second, two steps long on the even steps there) and
    // lights every other drum cell, the other half in the second.
    const auto program = [](bool second) {
        std::vector<TQ::ParamValue> values;
        for (int32_t step = 0; step < Keys::kStepCount; ++step) {
            for (int32_t slot = 0; slot < Keys::kSlotsPerStep; ++slot) {
                // Empty slots are written as zeros instead of being left out, so the second
                // program also overwrites whatever the first had in them.
                Bytes bytes = {0, 0, 0};
                // Pitches run from 20 to 83 in the first program and from 50 to 113 in the second,
                // so both stay within 7 bits.
                const uint8_t pitch = static_cast<uint8_t>((second ? 50 : 20) + step);
                if (slot == 0)
                    bytes = {pitch, 90, static_cast<uint8_t>(second && step % 2 == 0 ? 2 : 1)};
                else if (slot == 1 && second && step % 2 == 1)
                    bytes = {static_cast<uint8_t>(pitch - 1), 90, 127};
                // Even steps of the second program start a note of two steps, and the odd step
                // after it holds its continuation in slot 1, with 127 as the length. For step 1
                // the pitch is 51, so slot 1 gets 50, the pitch that started at step 0.
                values.emplace_back(197 + 8 * step + slot, GridValue(bytes));
            }
            for (int32_t pad = 0; pad < Drums::kPadCount; ++pad) {
                // The sum of step and pad decides: even sums are lit in the first program and odd
                // sums in the second, so every cell changes.
                const Bytes velocity = {static_cast<uint8_t>((step + pad) % 2 == (second ? 1 : 0) ? 100 : 0)};
                values.emplace_back(709 + 16 * step + pad, GridValue(velocity));
            }
        }
        return values;
    };
    // What shows matches the model: the state of every cell, and every cell
    // control the grids hold at the moment.
    const auto expectShown = [&](bool second) {
        int32_t keyCells = 0;
        for (int32_t note = 0; note < Keys::kNoteCount; ++note) {
            for (int32_t step = 0; step < Keys::kStepCount; ++step) {
                // A continuation does not count as a lit cell. In the second program note 50 is
                // lit at step 0 with a span of 2, and is expected to be off with a span of 1 at
                // step 1.
                const bool lit = note == (second ? 50 : 20) + step;
                const int32_t span = lit && second && step % 2 == 0 ? 2 : 1;
                ASSERT_EQ(keys->IsCellOn(note, step), lit) << note << " " << step;
                ASSERT_EQ(keys->GetCellSpan(note, step), span) << note << " " << step;
                // A row may have no cell controls at the moment. Its state was checked above, but
                // there is no button to compare.
                if (!keys->HasRowCells(note))
                    continue;
                ++keyCells;
                const RCPtr<TQ::LButton> cell = keys->GetStepButton(note, step);
                ASSERT_EQ(cell->IsOn(), lit) << note << " " << step;
                // A note of two steps is drawn by widening the button of its first step, so the
                // width shows whether the span reached the control.
                ASSERT_DOUBLE_EQ(cell->GetBounds().width, keys->GetGrid().SpanWidth(span)) << note << " " << step;
            }
        }
        // Guards the skip above: if no row had controls, the button checks would pass without
        // having compared anything.
        EXPECT_GT(keyCells, 0);
        // One note starts on each of the 64 steps in both programs, and continuations are not
        // counted as notes.
        EXPECT_EQ(keys->GetShownNoteCount(), 64u);
        for (int32_t pad = 0; pad < Drums::kPadCount; ++pad) {
            for (int32_t step = 0; step < Drums::kStepCount; ++step) {
                const bool lit = (step + pad) % 2 == (second ? 1 : 0);
                ASSERT_EQ(drums->IsCellOn(pad, step), lit) << pad << " " << step;
                if (drums->HasRowCells(pad)) {
                    ASSERT_EQ(drums->GetStepButton(pad, step)->IsOn(), lit) << pad << " " << step;
                }
            }
        }
    };
    harness.Engine().SetParamValueList(program(false));
    harness.Pump();
    paint();
    expectShown(false);
    // The second program goes straight over the first, with nothing cleared in between, as when
    // the user fetches another program.
    harness.Engine().SetParamValueList(program(true));
    harness.Pump();
    paint();
    expectShown(true);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(harness.Engine().GetEdits().empty());
}

// Channels are sent counted from zero, so the sixteenth entry, index 15, goes out as 15.
TEST_F(SequencerViewTest, ChoosingChannelSixteenSendsFifteen) {
    Open();
    Editor(L"keyboardSequencerMidiChannel")->GetComboBox()->SetSelectedIndex(15);
    Editor(L"padSequencerMidiChannel")->GetComboBox()->SetSelectedIndex(15);
    // The order is that of the two selections above, so 195 comes before 194.
    const std::vector<std::pair<int32_t, Bytes>> sent = {{195, {15}}, {194, {15}}};
    EXPECT_EQ(Sent(), sent);
}

// Hands values straight to the view, without the main control's lookup by id. The ids are the
// first of the key grid, the first and last of the drum grid, and the neighbours 1733 and 190 just
// outside the sequencer.
TEST_F(SequencerViewTest, IdsOfTheGridsHandedToTheViewChangeNothing) {
    Open();
    Program({{191, {40}}});
    for (const auto& [id, bytes] : std::vector<std::pair<int32_t, Bytes>>{
             {197, {60, 100, 1}}, {709, {100}}, {1732, {100}}, {1733, {1}}, {190, {1}}}) {
        // An id that is not the view's own is answered with 0, the same as success, so the state
        // has to be checked separately below.
        EXPECT_EQ(view->SetParamValueLocal(TQ::ParamDescriptor(id), GridValue(bytes), true), 0) << id;
    }
    EXPECT_EQ(view->GetKeySequencerView()->GetShownNoteCount(), 0u);
    EXPECT_FALSE(view->GetDrumSequencerView()->GetStepButton(0, 0)->IsOn());
    // Pad 15 on step index 63 is id 709 + 16 * 63 + 15 = 1732, the last one handed over above.
    EXPECT_FALSE(view->GetDrumSequencerView()->GetStepButton(15, 63)->IsOn());
    EXPECT_EQ(Length(), 40);
    EXPECT_EQ(view->GetKeySequencerView()->GetSequenceLength(), 40);
    EXPECT_TRUE(Sent().empty());
}

// Asks the view and the main control for the module of each id from 191 to 1732; both must give
// the same object. The settings belong to the view, every key slot has a helper of its own, and
// every drum cell has a step module of its own.
TEST_F(SequencerViewTest, EveryIdOfTheSequencerFindsItsModuleThroughTheViewAndNoOther) {
    Open();
    const RCPtr<TQ::LKeySequencerEditView> key = view->GetKeySequencerView();
    const RCPtr<TQ::LDrumSequencerEditView> drum = view->GetDrumSequencerView();
    int32_t misplaced = 0;
    for (int32_t id = 191; id <= 1732; ++id) {
        const RCPtr<LParameterizedModule> module = view->GetParamModule(id);
        bool right = module && mainControl->GetParamModule(id).Get() == module.Get();
        if (right && id <= 196) {
            right = module.Get() == static_cast<LParameterizedModule*>(view.Get());
        } else if (right && id <= 708) {
            // The cast gives null for a module of another type, which is tested before the helper
            // is used. FindView must lead back to this page's key grid.
            const auto* note = dynamic_cast<TQ::LStepNoteParamGenHelper*>(module.Get());
            right = note != nullptr && note->GetFirstParamID() == id && note->FindView() == key.Get();
        } else if (right) {
            // The drum view stands two levels above a drum step, so one module lies between them.
            right = dynamic_cast<TQ::LDrumStep*>(module.Get()) != nullptr &&
                    module->GetFirstParamID() == id &&
                    module->GetParent()->GetParent() == static_cast<LParameterizedModule*>(drum.Get());
        }
        // The count goes up for every wrong id, but just the first five are reported by number, so
        // a shifted range does not flood the output. The total is checked after the loop.
        if (!right && ++misplaced <= 5)
            ADD_FAILURE() << "id " << id << " does not find its module";
    }
    EXPECT_EQ(misplaced, 0);
    // The ids just outside the range, zero and negative ids must find no module.
    for (const int32_t id : {190, 1733, 0, -1, -130})
        EXPECT_FALSE(view->GetParamModule(id)) << id;
}

// Leaves out one required child at a time and opens the page. The number at the end of the message
// tells which lookup failed, so the table has to change whenever those lookups move in
// LSequencerView::Initialize.
TEST_F(SequencerViewTest, AMissingChildThrowsWithItsLine) {
    const struct {
        const char* child;
        int line;
    } cases[] = {
        {"sequencerLength", 37},         {"sequencerTranspose", 38},
        {"sequencerTimeDivision", 40},   {"keyboardSequencerMidiChannel", 41},
        {"padSequencerMidiChannel", 42}, {"keySequencer", 44},
        {"drumSequencer", 45},           {"sequencePadMode", 47},
    };
    for (const auto& row : cases) {
        const std::vector<TQTest::EditorFixture::Node> children = TQTest::SequencerPageFixture::Without(
            TQTest::SequencerPageFixture::PageChildren(Density::Standard), row.child);
        // Loading the descriptor still succeeds without the child; the error comes when the window
        // is opened and the view starts.
        ASSERT_EQ(
            harness.LoadDescriptor(TQTest::SequencerPageFixture::Descriptor(Density::Standard, children)),
            S_OK)
            << row.child;
        const std::string message =
            TQ::Testing::MessageOf<std::runtime_error>([&] { harness.Open(L"mainControl"); });
        EXPECT_TRUE(message.starts_with(
            "Runtime Error : Null Pointer : Child Control Not Found : TQ::LSequencerView::Initialize"))
            << row.child << ": " << message;
        // The text before the number is part of the comparison, so 37 cannot match the end of a
        // longer number such as 137.
        EXPECT_TRUE(message.ends_with(" : Line " + std::to_string(row.line))) << row.child << ": " << message;
    }
}

// Swaps the page's class in the descriptor for the one whose start fails. The tree must still
// open, but the page keeps no grids or editors, binds no ids and passes no values on.
TEST_F(SequencerViewTest, AViewWhoseStartFailedBindsAndShowsNothing) {
    harness.Register<FailingStartSequencerView>(L"Test.FailingStartSequencerView");
    std::string descriptor = TQTest::SequencerPageFixture::Descriptor(Density::Standard);
    const std::string type = R"("class": "PresetEditor.SequencerView")";
    // The search goes on from the place just replaced. The new text does not contain the old one,
    // so the loop ends.
    for (size_t at = descriptor.find(type); at != std::string::npos; at = descriptor.find(type, at))
        descriptor.replace(at, type.size(), R"("class": "Test.FailingStartSequencerView")");
    ASSERT_TRUE(harness.OpenMainControl(descriptor));
    view = harness.FindAs<View>(L"viewDevice/sequencer");
    // Proves that the swap took effect; with the normal view the checks below would be about the
    // wrong class.
    ASSERT_TRUE(dynamic_cast<FailingStartSequencerView*>(view.Get()));
    harness.Pump();
    EXPECT_FALSE(view->GetKeyboardSequencer());
    EXPECT_FALSE(view->GetDrumSequencer());
    EXPECT_FALSE(view->GetEditor(0));
    EXPECT_EQ(Editor(L"sequencerLength")->GetParamDescriptor().id, IParamEditor::kUnboundID);
    // 709 would be the first drum cell, so the grids' ids are not reachable through the main
    // control either.
    EXPECT_FALSE(harness.MainControl()->GetParamModule(709));
    EXPECT_EQ(view->SetParamValueLocal(TQ::ParamDescriptor(191), GridValue({16}), true), 0);
    // The length of 16 was answered with 0 but not passed on, so the key grid still has 64. The
    // grid is looked up by its path, since it exists in the tree even though the view does not
    // hold it.
    EXPECT_EQ(
        harness.FindAs<TQ::LKeySequencerEditView>(L"viewDevice/sequencer/keySequencer")->GetSequenceLength(),
        64);
}

} // namespace
} // namespace SequencerViewTesting
