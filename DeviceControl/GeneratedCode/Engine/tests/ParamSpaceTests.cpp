#include "DeviceControl/GeneratedCode/Engine/tests/FakeRoot.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using ModelTest::BytesOf;
using ModelTest::ErrorText;
using ModelTest::FakeRoot;
using TQ::DeviceParamTable;
using TQ::ModuleKind;

TEST(ParamSpace, TotalsAddUpToOneProgram) {
    EXPECT_EQ(TQ::GetIdSpan(ModuleKind::Device), 1733);
    EXPECT_EQ(TQ::GetIdSpan(ModuleKind::SequencerSettings), 1542);
    EXPECT_EQ(TQ::GetIdSpan(ModuleKind::KeyboardSequencer), 512);
    EXPECT_EQ(TQ::GetIdSpan(ModuleKind::DrumSequencer), 1024);

    // Ids per group of modules: the single blocks, joysticks, pads, knobs,
    // sequencer settings, key steps and drum steps.
    std::map<ModuleKind, int32_t> idsOf;
    for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id)
        ++idsOf[DeviceParamTable::Get(id).module];
    int32_t singles = 0;
    for (ModuleKind kind :
         {ModuleKind::ProgramName, ModuleKind::MidiChannelsAndAftertouch, ModuleKind::Keybed,
          ModuleKind::Transport, ModuleKind::Arpeggiator, ModuleKind::NoteRepeat, ModuleKind::ControlVoltage,
          ModuleKind::KeyboardScale, ModuleKind::KeyboardChord})
        singles += idsOf[kind];
    EXPECT_EQ(singles, 33);
    EXPECT_EQ(idsOf[ModuleKind::Joystick], 6);
    EXPECT_EQ(idsOf[ModuleKind::Pad], 112);
    EXPECT_EQ(idsOf[ModuleKind::HardwareKnob], 40);
    EXPECT_EQ(idsOf[ModuleKind::SequencerSettings], 6);
    EXPECT_EQ(idsOf[ModuleKind::StepNote], 512);
    EXPECT_EQ(idsOf[ModuleKind::DrumStep], 1024);
}

TEST(ParamSpace, WidthsInIdOrderFillTheProgramDumpData) {
    uint32_t offset = 0;
    for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id) {
        const DeviceParamTable::Entry& entry = DeviceParamTable::Get(id);
        ASSERT_EQ(entry.dataOffset, offset) << "id " << id;
        ASSERT_TRUE(entry.width == 1 || entry.width == 2 || entry.width == 3 || entry.width == 16)
            << "id " << id;
        offset += entry.width;
    }
    EXPECT_EQ(offset, DeviceParamTable::kDataSize);
    EXPECT_EQ(offset, 2893u);
}

TEST(ParamSpace, TableAnswersWidthDefaultAndControlNameById) {
    struct Row {
        int32_t id;
        uint32_t width;
        const char* controlName;
        std::vector<uint8_t> defaultBytes;
    } rows[] = {
        {0, 16, "editPanel", {'E', 'D', 'I', 'T', 'O', 'R', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2, 1, "padAftertouchType", {1}},
        {4, 1, "octave", {4}},
        {5, 1, "transpose", {12}},
        {13, 1, "tempoTaps", {2}},
        {14, 2, "tempo", {0, 120}},
        {16, 1, "gate", {10}},
        {23, 1, "bendRange", {1}},
        {38, 1, "cc2", {0}},
        {39, 1, "note", {16}},
        {150, 1, "padOffColor", {1}},
        {190,
         16,
         "knobName",
         {'K', 'N', 'O', 'B', ' ', '8', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
        {191, 1, "sequencerLength", {16}},
        {197, 3, "", {0, 0, 0}},
        {1732, 1, "drumStepEdit", {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("id " + std::to_string(row.id));
        EXPECT_EQ(DeviceParamTable::GetWidth(row.id), row.width);
        EXPECT_STREQ(DeviceParamTable::Get(row.id).controlName, row.controlName);
        const auto bytes = DeviceParamTable::GetDefaultBytes(row.id);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), row.defaultBytes);
        const TQ::Variant value = DeviceParamTable::GetDefault(row.id);
        EXPECT_EQ(value.GetTag(), TQ::Variant::TagBytes);
        EXPECT_EQ(BytesOf(value), row.defaultBytes);
    }
}

TEST(ParamSpace, TableRefusesIdsOutsideTheProgram) {
    for (int32_t id : {-1, 1733, -200, INT32_MIN, INT32_MAX}) {
        EXPECT_FALSE(DeviceParamTable::IsParamID(id)) << id;
        EXPECT_THROW(DeviceParamTable::Get(id), std::out_of_range) << id;
        EXPECT_THROW(DeviceParamTable::GetDefault(id), std::out_of_range) << id;
    }
}

// The table and the module tree tell the same defaults for every id.
TEST(ParamSpace, EveryModuleDefaultMatchesTheTable) {
    const auto root = FakeRoot::Create();
    for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id) {
        const auto module = root->GetParamModule(id);
        ASSERT_TRUE(module) << "id " << id;
        const TQ::Variant value = module->GetParamValueDefault(id);
        ASSERT_EQ(value.GetTag(), TQ::Variant::TagBytes) << "id " << id;
        const auto expected = DeviceParamTable::GetDefaultBytes(id);
        ASSERT_EQ(BytesOf(value), std::vector<uint8_t>(expected.begin(), expected.end())) << "id " << id;
        ASSERT_EQ(module->GetInstanceIndex(), DeviceParamTable::Get(id).instanceIndex) << "id " << id;
    }
}

struct DefaultRow {
    const char* what;
    std::function<TQ::RCPtr<LParameterizedModule>(TQ::LDevice&)> module;
    uint32_t offset;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Text16(const std::string& text, uint8_t fill) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.resize(16, fill);
    return bytes;
}

TEST(ParamSpace, DefaultsFollowTheInstanceIndex) {
    const DefaultRow rows[] = {
        {"pad 0 note", [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetPad(0)); }, 0, {16}},
        {"pad 0 program",
         [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetPad(0)); },
         2,
         {16}},
        {"pad 7 cc", [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetPad(7)); }, 1, {23}},
        {"pad 8 note", [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetPad(8)); }, 0, {32}},
        {"pad 15 program",
         [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetPad(15)); },
         2,
         {39}},
        {"pad 15 on colour",
         [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetPad(15)); },
         5,
         {19}},
        {"knob 0 name", [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetHardwareKnob(0)); },
         4, Text16("KNOB 1", ' ')},
        {"knob 7 name", [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetHardwareKnob(7)); },
         4, Text16("KNOB 8", ' ')},
        {"knob 3 cc",
         [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetHardwareKnob(3)); },
         0,
         {19}},
        {"knob 7 max",
         [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetHardwareKnob(7)); },
         2,
         {127}},
        {"program name", [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetProgramName()); },
         0, Text16("EDITOR", 0)},
        {"tempo",
         [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetArpeggiator()); },
         7,
         {0, 120}},
        {"gate", [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetArpeggiator()); }, 9, {10}},
        {"arp mode",
         [](TQ::LDevice& d) { return TQ::RCPtr<LParameterizedModule>(d.GetArpeggiator()); },
         1,
         {0}},
        {"step note",
         [](TQ::LDevice& d) {
             return TQ::RCPtr<LParameterizedModule>(
                 d.GetSequencerSettings()->GetKeyboardSequencer()->GetStep(5)->GetStep(3));
         },
         0,
         {0, 0, 0}},
        {"drum step",
         [](TQ::LDevice& d) {
             return TQ::RCPtr<LParameterizedModule>(
                 d.GetSequencerSettings()->GetDrumSequencer()->GetStep(63)->GetStep(15));
         },
         0,
         {0}},
    };
    const auto root = FakeRoot::Create();
    for (const DefaultRow& row : rows) {
        SCOPED_TRACE(row.what);
        const auto module = row.module(*root->device);
        const TQ::Variant value =
            module->GetParamValueDefault(module->GetFirstParamID() + int32_t(row.offset));
        EXPECT_EQ(value.GetTag(), TQ::Variant::TagBytes);
        EXPECT_EQ(BytesOf(value), row.bytes);
    }
}

TEST(ParamSpace, DefaultOutsideTheModuleRaises) {
    const auto root = FakeRoot::Create();
    auto& device = *root->device;
    EXPECT_TRUE(ModelTest::StartsWith(ErrorText([&] { device.GetArpeggiator()->GetParamValueDefault(17); }),
                                      "Logic Error : TQ::LArpeggiator::GetParamValueDefault : "));
    EXPECT_TRUE(ModelTest::StartsWith(ErrorText([&] { device.GetKeybed()->GetParamValueDefault(6); }),
                                      "Logic Error : TQ::LKeybed::GetParamValueDefault : "));
    EXPECT_TRUE(ModelTest::StartsWith(ErrorText([&] { device.GetPad(0)->GetParamValueDefault(38); }),
                                      "Logic Error : TQ::LPad::GetParamValueDefault : "));
    // Containers without parameters of their own answer an empty value.
    EXPECT_TRUE(device.GetParamValueDefault(0).IsEmpty());
}

} // namespace
