// What the key sequencer view's tests share: the view built from the
// fixture descriptor under a real main control with the real engine, the
// program's step notes written into the engine, the view's cells and fields,
// the user's clicks and typing, and the check that every value the view
// wrote is one the engine took. Test thread.
#pragma once

#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "testing/app/EditorHarness.h"
#include "testing/app/KeySequencerFixtureDescriptor.h"
#include "testing/ui/FakeDesktop.h"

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

inline TQ::Variant Value(const Bytes& bytes) {
    return TQ::Variant::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Public: the tests' tables of cases call the helpers from lambdas.
class KeySequencerTest : public testing::Test {
public:
    // The window (1300 x 900) paints through Cairo into an offscreen surface
    // with cairo, else into the recording renderer.
    explicit KeySequencerTest(bool cairo = false) : harness(Options(cairo)) {
        TQTest::KeySequencerFixture::Register(harness);
    }

    static TQTest::ControlHarness::Options Options(bool cairo) {
        TQTest::ControlHarness::Options options;
        options.width = kWindowWidth;
        options.height = kWindowHeight;
        options.cairo = cairo;
        return options;
    }
    static constexpr int32_t kWindowWidth = 1300;
    static constexpr int32_t kWindowHeight = 900;

    void SetUp() override { View::SetFocusMemory(true); }
    void TearDown() override { View::SetFocusMemory(true); }

    // Opens the fixture, hands the engine's reports to the view and forgets
    // the writes so far; the values set before are the program's.
    void Open(Density density = Density::Standard) {
        ASSERT_TRUE(harness.OpenMainControl(TQTest::KeySequencerFixture::Descriptor(density)));
        mainControl = harness.MainControl();
        view = harness.FindAs<View>(L"viewDevice/sequencer/keySequencer");
        ASSERT_TRUE(view);
        harness.Pump();
        harness.Engine().ClearWrites();
    }

    // Writes a value into the engine as the program's other parts do; the
    // report waits for Pump.
    void SetModel(int32_t id, const Bytes& bytes) {
        ASSERT_EQ(harness.Engine().SetParamValue(TQ::ParamDescriptor(id), Value(bytes)), 0) << "id " << id;
        harness.Engine().ClearWrites();
    }
    // A program: the values written, then shown.
    void Program(const std::vector<std::pair<int32_t, Bytes>>& values) {
        for (const auto& [id, bytes] : values)
            SetModel(id, bytes);
        harness.Pump();
        harness.Engine().ClearWrites();
    }
    Bytes Model(int32_t id) { return harness.Engine().GetBytes(id); }
    // Hands a value to the view as the main control hands a changed one.
    void Show(int32_t id, const Bytes& bytes) {
        mainControl->DispatchParamValue(TQ::ParamDescriptor(id), Value(bytes));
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

    // The user's mouse on a cell (its middle, in window coordinates).
    TQ::PointT<int32_t> Middle(const TQ::LControl& control) const {
        const TQ::PointT<double> at = control.GetWindowPosition();
        const TQ::RectT<double>& bounds = control.GetBounds();
        return {static_cast<int32_t>(at.x + std::min(bounds.width, bounds.height) / 2),
                static_cast<int32_t>(at.y + bounds.height / 2)};
    }
    void ClickCell(int32_t note, int32_t step) { harness.Click(Middle(*Cell(note, step))); }
    void DoubleClickCell(int32_t note, int32_t step) { harness.DoubleClick(Middle(*Cell(note, step))); }
    // The user types text into a field of the step editor and presses Enter.
    void TypeInto(TQ::LNumericUpDown& field, const std::wstring& text) {
        ASSERT_EQ(field.SetFocus(true), S_OK);
        ASSERT_TRUE(field.GetTextBox()->HasFocus());
        field.GetTextBox()->SetSelection(0, -1);
        harness.Type(text);
        harness.Key(L"VKEY_RETURN");
    }

    // The writes the view made; each must be a step note of three 7-bit
    // bytes that the engine took.
    std::vector<TQTest::RecordingEngine::Write> Writes() {
        const std::vector<TQTest::RecordingEngine::Write> writes = harness.Engine().GetEdits();
        for (const TQTest::RecordingEngine::Write& write : writes) {
            EXPECT_GE(write.id, kFirstSlotID);
            EXPECT_LE(write.id, kLastSlotID);
            EXPECT_EQ(write.bytes.size(), 3u) << "id " << write.id;
            for (const uint8_t byte : write.bytes)
                EXPECT_LT(byte, 0x80) << "id " << write.id;
            EXPECT_GE(write.result, 0) << "the engine refused id " << write.id;
        }
        return writes;
    }

    TQTest::FakeDesktop desktop;
    TQTest::EditorHarness harness;
    RCPtr<TQ::LMainControl> mainControl;
    RCPtr<View> view;
};

} // namespace KeySequencerTesting
