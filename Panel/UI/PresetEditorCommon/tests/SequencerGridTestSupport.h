// What the tests of the sequencer page and its two grids share: the editor
// harness over the real engine and main control (with a fake desktop for
// the fields' typing), the program's values written into the engine and
// shown, the user's clicks in the middle of a cell and typing into a
// number field, and the check that every value a view wrote is one the
// engine took in the device's form. Test thread.
#pragma once

#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "testing/app/EditorHarness.h"
#include "testing/ui/FakeDesktop.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace SequencerGridTesting {

using Bytes = std::vector<uint8_t>;

inline TQ::Variant GridValue(const Bytes& bytes) {
    return TQ::Variant::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Public: the tests' tables of cases call the helpers from lambdas.
class GridTest : public testing::Test {
public:
    explicit GridTest(const TQTest::ControlHarness::Options& options) : harness(options) {}

    // A window of width x height, painting through Cairo into an offscreen
    // surface with cairo, else into the recording renderer.
    static TQTest::ControlHarness::Options WindowOptions(int32_t width, int32_t height, bool cairo = false) {
        TQTest::ControlHarness::Options options;
        options.width = width;
        options.height = height;
        options.cairo = cairo;
        return options;
    }

    // Opens json's main control, hands the engine's first report to the
    // panels and forgets the writes so far.
    void OpenTree(const std::string& json) {
        ASSERT_TRUE(harness.OpenMainControl(json));
        mainControl = harness.MainControl();
        harness.Pump();
        harness.Engine().ClearWrites();
    }

    // Writes a value into the engine as the program's other parts do; the
    // report waits for Pump.
    void SetModel(int32_t id, const Bytes& bytes) {
        ASSERT_EQ(harness.Engine().SetParamValue(TQ::ParamDescriptor(id), GridValue(bytes)), 0)
            << "id " << id;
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
    // Hands a value to the panels as the main control hands a changed one.
    void Show(int32_t id, const Bytes& bytes) {
        mainControl->DispatchParamValue(TQ::ParamDescriptor(id), GridValue(bytes));
    }

    // The user's mouse on a cell: the middle of its first column (a cell
    // may span several), in window coordinates.
    TQ::PointT<int32_t> Middle(const TQ::LControl& control) const {
        const TQ::PointT<double> at = control.GetWindowPosition();
        const TQ::RectT<double>& bounds = control.GetBounds();
        return {static_cast<int32_t>(at.x + std::min(bounds.width, bounds.height) / 2),
                static_cast<int32_t>(at.y + bounds.height / 2)};
    }
    // The user types text into field and presses Enter.
    void TypeInto(TQ::LNumericUpDown& field, const std::wstring& text) {
        ASSERT_EQ(field.SetFocus(true), S_OK);
        ASSERT_TRUE(field.GetTextBox()->HasFocus());
        field.GetTextBox()->SetSelection(0, -1);
        harness.Type(text);
        harness.Key(L"VKEY_RETURN");
    }

    // The writes the views made; each must be an id from first to last, of
    // width bytes below 0x80, that the engine took.
    std::vector<TQTest::RecordingEngine::Write> CheckedWrites(int32_t first, int32_t last, size_t width) {
        const std::vector<TQTest::RecordingEngine::Write> writes = harness.Engine().GetEdits();
        for (const TQTest::RecordingEngine::Write& write : writes) {
            EXPECT_GE(write.id, first);
            EXPECT_LE(write.id, last);
            EXPECT_EQ(write.bytes.size(), width) << "id " << write.id;
            for (const uint8_t byte : write.bytes)
                EXPECT_LT(byte, 0x80) << "id " << write.id;
            EXPECT_GE(write.result, 0) << "the engine refused id " << write.id;
        }
        return writes;
    }
    // CheckedWrites as (id, bytes).
    std::vector<std::pair<int32_t, Bytes>> Sent(int32_t first, int32_t last, size_t width) {
        std::vector<std::pair<int32_t, Bytes>> sent;
        for (const TQTest::RecordingEngine::Write& write : CheckedWrites(first, last, width))
            sent.emplace_back(write.id, write.bytes);
        return sent;
    }

    TQTest::FakeDesktop desktop;
    TQTest::EditorHarness harness;
    TQ::RCPtr<TQ::LMainControl> mainControl;
};

} // namespace SequencerGridTesting
