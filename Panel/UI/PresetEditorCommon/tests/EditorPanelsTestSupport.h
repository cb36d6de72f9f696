// What the tests of the main control and the editors share: a fixture tree
// under a real main control and the real engine (the program name, an
// arpeggiator with six editors configured as the program configures them,
// the keybed, the first knob), the values a test writes into the engine,
// and a fixture that opens the tree and hands the engine's first report of
// every value to the panels. Test thread.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "Panel/UI/PresetEditorCommon/NameEditPanel.h"
#include "Panel/UI/PresetEditorCommon/VariantBufferSetterParameterPanel.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "testing/app/EditorFixtureDescriptor.h"
#include "testing/app/EditorHarness.h"
#include "testing/app/FixtureModulePanel.h"
#include "testing/ui/FakeDesktop.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace EditorPanelsTesting {

using namespace TQTest::EditorFixture;
using TQ::RCPtr;
using TQ::WString;
using Bytes = std::vector<uint8_t>;
using ArpeggiatorPanel = TQTest::FixtureModulePanel<IArpeggiator>;

// Parameter ids of the fixture's editors.
constexpr int32_t kProgramNameID = 0;
constexpr int32_t kOctaveID = 4;
constexpr int32_t kTransposeID = 5;
constexpr int32_t kArpOnOffID = 7;
constexpr int32_t kArpModeID = 8;
constexpr int32_t kSwingID = 12;
constexpr int32_t kTempoTapsID = 13;
constexpr int32_t kTempoID = 14;
constexpr int32_t kGateID = 16;
constexpr int32_t kKnobCcID = 151;
constexpr int32_t kKnobNameID = 155;

inline std::vector<std::string> Numbered(int32_t from, int32_t to) {
    std::vector<std::string> items;
    for (int32_t i = from; i <= to; ++i)
        items.push_back(std::to_string(i));
    return items;
}

// The fixture tree; arpeggiatorType is the class of the arpeggiator panel.
inline Node FixtureTree(const std::string& arpeggiatorType = "Test.Arpeggiator") {
    return MainControl({DeviceView({
        Panel("presetName", "Test.ProgramName", {NameEditor("editPanel")}),
        Panel("arpeggiator", arpeggiatorType,
              {SwitchEditor("arpOnOff", "ArpOnOff"),
               ListEditor("arpMode", "ArpMode", {"UP", "DOWN", "EXCL", "INCL", "ORDR", "RAND"}),
               NumberEditor("swing", "OnOff.Swing"), ListEditor("tempoTaps", "TempoTaps", {"2", "3", "4"}),
               NumberEditor("tempo", "Tempo"), NumberEditor("gate", "Gate"),
               // Named as no parameter of the arpeggiator: never bound.
               ListEditor("unbound", "RepeatMode", {"NOTE REPEAT", "DRUM SEQ"})}),
        Panel("keyboard", "Test.Keybed",
              {ListEditor("octave", "KeyboardOctave", Numbered(-4, 4)),
               ListEditor("transpose", "KeyboardTranspose", Numbered(-12, 12))}),
        Panel("knobBank1", "Framework.Panel",
              {Panel("knob1", "Test.HardwareKnob",
                     {NumberEditor("ccValuePanel", "CCValuePanel"), NameEditor("knobName")})}),
    })});
}

// A 16-byte name field of text.
inline Bytes NameField(const std::string& text) {
    Bytes field(TQ::DeviceParamTable::kTextWidth, 0);
    for (size_t i = 0; i < text.size() && i < field.size(); ++i)
        field[i] = static_cast<uint8_t>(text[i]);
    return field;
}

inline TQ::Variant Value(const Bytes& bytes) {
    return TQ::Variant::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

inline Bytes BytesOf(const TQ::Variant& value) {
    uint32_t size = 0;
    const uint8_t* data = value.GetDataConst(size);
    return data ? Bytes(data, data + size) : Bytes();
}

class EditorPanelsTest : public testing::Test {
protected:
    void SetUp() override { Open(FixtureTree()); }

    // Opens tree, configures the arpeggiator's editors as the program's
    // panel does and hands the engine's first report to the panels.
    void Open(const Node& tree, bool startUp = false) {
        ASSERT_TRUE(harness.OpenMainControl(Descriptor(tree), startUp));
        mainControl = harness.MainControl();
        ConfigureArpeggiator();
        harness.Pump();
        harness.Engine().ClearWrites();
    }
    void ConfigureArpeggiator() {
        const RCPtr<LVariantBufferSetterParameterPanel> tempo = Editor(L"arpeggiator/tempo");
        tempo->SetTwoByteValue(true);
        tempo->GetParameterControl()->SetValueRange(30, 240, 0);
        const RCPtr<LVariantBufferSetterParameterPanel> swing = Editor(L"arpeggiator/swing");
        swing->GetParameterControl()->SetValueRange(50, 75, 0);
        swing->SetValueOffset(-50);
        Editor(L"arpeggiator/tempoTaps")->SetValueOffset(2);
        Editor(L"arpeggiator/arpOnOff")->GetParameterControl()->SetValueRange(0, 1, 0);
        Editor(L"arpeggiator/gate")->GetParameterControl()->SetValueRange(10, 99, 0);
    }

    // The control at path below the fixture device view.
    template <class T>
    RCPtr<T> At(const std::wstring& path) const {
        return harness.FindAs<T>(L"viewDevice/" + path);
    }
    RCPtr<LVariantBufferSetterParameterPanel> Editor(const std::wstring& path) const {
        const RCPtr<LVariantBufferSetterParameterPanel> editor = At<LVariantBufferSetterParameterPanel>(path);
        EXPECT_TRUE(editor) << WString(path).ToStdString();
        return editor;
    }
    RCPtr<TQ::LNumericUpDown> Field(const std::wstring& path) const {
        return RCPtr<TQ::LNumericUpDown>(
            dynamic_cast<TQ::LNumericUpDown*>(Editor(path)->GetParameterControl().Get()));
    }
    // A number field's value in its range's units.
    double FieldValue(const std::wstring& path) const {
        const RCPtr<TQ::LControl> control = Editor(path)->GetParameterControl();
        return control->NormalizedToValue(control->GetValue());
    }
    int32_t ListIndex(const std::wstring& path) const {
        return Editor(path)->GetComboBox()->GetSelectedIndex();
    }
    std::string NameText(const std::wstring& path) const {
        return At<LNameEditPanel>(path)->GetTextBox()->GetText().ToStdString();
    }

    // Writes a value into the engine as the program's other parts do, then
    // forgets the write; the change report waits for Pump.
    void SetModel(int32_t id, const Bytes& bytes) {
        ASSERT_EQ(harness.Engine().SetParamValue(TQ::ParamDescriptor(id), Value(bytes)), 0) << "id " << id;
        harness.Engine().ClearWrites();
    }
    // Writes values into the engine as one whole-program write.
    void SetModelList(const std::vector<std::pair<int32_t, Bytes>>& values) {
        std::vector<TQ::ParamValue> list;
        for (const auto& [id, bytes] : values)
            list.emplace_back(id, Value(bytes));
        ASSERT_EQ(harness.Engine().SetParamValueList(list), 0);
        harness.Engine().ClearWrites();
    }

    // The desktop's back ends outlive the application (a test may paste).
    TQTest::FakeDesktop desktop;
    TQTest::EditorHarness harness;
    RCPtr<TQ::LMainControl> mainControl;
};

} // namespace EditorPanelsTesting
