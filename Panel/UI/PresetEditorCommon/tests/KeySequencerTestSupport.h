// What the key sequencer view's tests share: the view built from the
// fixture descriptor under a real main control with the real engine, the
// program's step notes written into the engine, the view's cells and fields,
// the user's clicks and typing, and the check that every value the view
// wrote is one the engine took. Test thread.
#pragma once

#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/tests/SequencerGridTestSupport.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "testing/app/KeySequencerFixtureDescriptor.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace KeySequencerTesting {

using TQ::RCPtr;
using TQ::WString;
using TQTest::KeySequencerFixture::Density;
using Bytes = std::vector<uint8_t>;
using View = TQ::LKeySequencerEditView;

constexpr int32_t kFirstSlotID = 197;
constexpr int32_t kLastSlotID = 708;

// The id of slot j of step s.
constexpr int32_t Slot(int32_t step, int32_t slot) {
    return kFirstSlotID + 8 * step + slot;
}

using SequencerGridTesting::GridValue;

// Public: the tests' tables of cases call the helpers from lambdas.
class KeySequencerTest : public SequencerGridTesting::GridTest {
public:
    // The window (1300 x 900) paints through Cairo into an offscreen surface
    // with cairo, else into the recording renderer.
    explicit KeySequencerTest(bool cairo = false)
        : GridTest(WindowOptions(kWindowWidth, kWindowHeight, cairo)) {
        TQTest::KeySequencerFixture::Register(harness);
    }
    static constexpr int32_t kWindowWidth = 1300;
    static constexpr int32_t kWindowHeight = 900;

    void SetUp() override { View::SetFocusMemory(true); }
    void TearDown() override { View::SetFocusMemory(true); }

    // Opens the fixture, hands the engine's reports to the view and forgets
    // the writes so far; the values set before are the program's.
    void Open(Density density = Density::Standard) {
        OpenTree(TQTest::KeySequencerFixture::Descriptor(density));
        view = harness.FindAs<View>(L"viewDevice/sequencer/keySequencer");
        ASSERT_TRUE(view);
    }

    RCPtr<TQ::LButton> Cell(int32_t note, int32_t step) const { return view->GetStepButton(note, step); }
    // The lit cells of the grid as (note, step).
    std::vector<std::pair<int32_t, int32_t>> LitCells() const {
        std::vector<std::pair<int32_t, int32_t>> lit;
        for (int32_t note = 0; note < View::kNoteCount; ++note)
            for (int32_t step = 0; step < View::kStepCount; ++step)
                if (const RCPtr<TQ::LButton> cell = Cell(note, step); cell && cell->IsOn())
                    lit.emplace_back(note, step);
        return lit;
    }
    double Width(int32_t note, int32_t step) const { return Cell(note, step)->GetBounds().width; }
    int32_t ZOrder(int32_t note, int32_t step) const { return Cell(note, step)->GetLayout()->zOrder; }
    double Velocity() const { return FieldValue(*view->GetVelocityField()); }
    double Length() const { return FieldValue(*view->GetLengthField()); }
    static double FieldValue(const TQ::LControl& field) { return field.NormalizedToValue(field.GetValue()); }
    bool StepEditorShown() const { return view->GetStepEditor()->IsShowing(false); }
    std::string Header() const { return view->GetHeaderLabel()->GetText().ToStdString(); }

    void ClickCell(int32_t note, int32_t step) { harness.Click(Middle(*Cell(note, step))); }
    void DoubleClickCell(int32_t note, int32_t step) { harness.DoubleClick(Middle(*Cell(note, step))); }

    // The writes the view made; each must be a step note of three 7-bit
    // bytes that the engine took.
    std::vector<TQTest::RecordingEngine::Write> Writes() {
        return CheckedWrites(kFirstSlotID, kLastSlotID, 3);
    }

    RCPtr<View> view;
};

} // namespace KeySequencerTesting
