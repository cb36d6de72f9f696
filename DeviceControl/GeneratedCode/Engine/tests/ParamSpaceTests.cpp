/*
 * Checks the id space of the device's parameters: 1733 consecutive ids, each belonging to one
 * module and holding a fixed place in the program dump. The per-id table, the module tree under
 * FakeRoot and the separately written ControllerLayout are compared with one another, so a change
 * made to only one of them shows up as a mismatch. Defaults are read by id from the table and by
 * id through a module, and both ways must answer a byte Variant. No parameter is written here, and
 * each test that needs the tree builds its own root.
 */
#include "DeviceControl/GeneratedCode/Engine/tests/FakeRoot.h"
#include "testing/ControllerLayout.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <type_traits>

namespace {

using ModelTest::BytesOf;
using ModelTest::ErrorText;
using ModelTest::FakeRoot;
using TQ::DeviceParamTable;
using TQ::ModuleKind;

TEST(ParamSpace, TotalsAddUpToOneProgram) {
    EXPECT_EQ(TQ::GetIdSpan(ModuleKind::Device), 1733);
    // A span counts a module together with the modules below it: 6 own settings + 512 key steps +
    // 1024 drum steps = 1542. The count of 6 further down is for the settings module alone.
    EXPECT_EQ(TQ::GetIdSpan(ModuleKind::SequencerSettings), 1542);
    EXPECT_EQ(TQ::GetIdSpan(ModuleKind::KeyboardSequencer), 512);
    EXPECT_EQ(TQ::GetIdSpan(ModuleKind::DrumSequencer), 1024);

    // Ids per group of modules: the single blocks, joysticks, pads, knobs,
    // sequencer settings, key steps and drum steps.
    std::map<ModuleKind, int32_t> idsOf;
    // A missing key starts at zero in the map, so a kind that owns no id simply counts as 0 in the
    // checks below.
    for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id)
        ++idsOf[DeviceParamTable::Get(id).module];
    int32_t singles = 0;
    for (ModuleKind kind :
         {ModuleKind::ProgramName, ModuleKind::MidiChannelsAndAftertouch, ModuleKind::Keybed,
          ModuleKind::Transport, ModuleKind::Arpeggiator, ModuleKind::NoteRepeat, ModuleKind::ControlVoltage,
          ModuleKind::KeyboardScale, ModuleKind::KeyboardChord})
        singles += idsOf[kind];
    // The groups add up to the whole program: 33 + 6 + 112 + 40 + 6 + 512 + 1024 = 1733. The first
    // two give 39, which is the id of pad 0's note.
    EXPECT_EQ(singles, 33);
    EXPECT_EQ(idsOf[ModuleKind::Joystick], 6);
    // 16 pads with 7 parameters each.
    EXPECT_EQ(idsOf[ModuleKind::Pad], 112);
    // 8 knobs with 5 parameters each.
    EXPECT_EQ(idsOf[ModuleKind::HardwareKnob], 40);
    EXPECT_EQ(idsOf[ModuleKind::SequencerSettings], 6);
    EXPECT_EQ(idsOf[ModuleKind::StepNote], 512);
    EXPECT_EQ(idsOf[ModuleKind::DrumStep], 1024);
}

// Walks the ids with a running sum of widths. Each entry's stored offset must equal the sum of the
// widths before it, so the dump has no gaps or overlaps and its order is the id order.
TEST(ParamSpace, WidthsInIdOrderFillTheProgramDumpData) {
    uint32_t offset = 0;
    for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id) {
        const DeviceParamTable::Entry& entry = DeviceParamTable::Get(id);
        // ASSERT ends the test at the first wrong id. One wrong width shifts all later offsets and
        // would otherwise be reported again for each of them.
        ASSERT_EQ(entry.dataOffset, offset) << "id " << id;
        ASSERT_TRUE(entry.width == 1 || entry.width == 2 || entry.width == 3 || entry.width == 16)
            << "id " << id;
        offset += entry.width;
    }
    EXPECT_EQ(offset, DeviceParamTable::kDataSize);
    // One byte per id gives 1733. The 512 step notes add 2 each (1024), the program name and 8
    // knob names add 15 each (135), and the tempo adds 1, which makes 2893.
    EXPECT_EQ(offset, 2893u);
}

TEST(ParamSpace, TableAnswersWidthDefaultAndControlNameById) {
    // One row per id to look up. The ids touch several group edges: 38 is the last joystick
    // parameter, 39 the first of pad 0, 150 the last of pad 15, 190 the name of the last knob, 191
    // the first sequencer setting, 197 the first step note and 1732 the last id.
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
        // Both sides are C strings, so the STREQ form is needed to compare their text and not
        // their addresses.
        EXPECT_STREQ(DeviceParamTable::Get(row.id).controlName, row.controlName);
        const auto bytes = DeviceParamTable::GetDefaultBytes(row.id);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), row.defaultBytes);
        const TQ::Variant value = DeviceParamTable::GetDefault(row.id);
        // The default is a byte buffer even for a parameter one byte wide, not a number.
        // IsDeviceValue refuses numbers, so a default of another kind could not be written back.
        EXPECT_EQ(value.GetTag(), TQ::Variant::TagBytes);
        EXPECT_EQ(BytesOf(value), row.defaultBytes);
    }
}

// The valid range is 0 to 1732. 1733 and -1 are the nearest ids outside it, and the two INT32
// limits catch a range check whose arithmetic overflows. Lookups throw, while IsParamID answers
// false, so a caller with an unchecked id should ask it first.
TEST(ParamSpace, TableRefusesIdsOutsideTheProgram) {
    for (int32_t id : {-1, 1733, -200, INT32_MIN, INT32_MAX}) {
        EXPECT_FALSE(DeviceParamTable::IsParamID(id)) << id;
        EXPECT_THROW(DeviceParamTable::Get(id), std::out_of_range) << id;
        EXPECT_THROW(DeviceParamTable::GetDefault(id), std::out_of_range) << id;
    }
}

// The table and the module tree tell the same defaults for every id.
// The modules' defaults and the per-id table against the controller's own
// factory program and layout, written down apart from both.
TEST(ParamSpace, EveryModuleDefaultMatchesTheControllersFactoryProgram) {
    using TQ::Testing::ControllerLayout;
    const auto root = FakeRoot::Create();
    for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id) {
        // The root finds the module that owns the id, and that module is then asked with the same
        // program-wide id, not with an offset of its own.
        const auto module = root->GetParamModule(id);
        ASSERT_TRUE(module) << "id " << id;
        const TQ::Variant value = module->GetParamValueDefault(id);
        ASSERT_EQ(value.GetTag(), TQ::Variant::TagBytes) << "id " << id;
        const auto expected = ControllerLayout::GetDefault(id);
        ASSERT_EQ(BytesOf(value), std::vector<uint8_t>(expected.begin(), expected.end())) << "id " << id;
        // The instance index tells apart modules of one class, such as pad 0 and pad 15. Defaults
        // like the pad notes depend on it.
        ASSERT_EQ(module->GetInstanceIndex(), DeviceParamTable::Get(id).instanceIndex) << "id " << id;
        ASSERT_EQ(DeviceParamTable::GetWidth(id), ControllerLayout::GetWidth(id)) << "id " << id;
        ASSERT_EQ(DeviceParamTable::GetDataOffset(id), ControllerLayout::GetDataOffset(id)) << "id " << id;
    }
}

TEST(ParamSpace, OnlyBytesOfTheParametersWidthBelow0x80AreInTheDevicesForm) {
    // Only three bytes are given and the language sets the other thirteen to zero, so any length
    // from 0 to 16 taken from here holds bytes below 0x80.
    const uint8_t bytes[16] = {0x7F, 0x00, 0x41};
    uint8_t high[16] = {0x41};
    // The high byte sits in the last place, so a check that stops before the full width would let
    // this value through.
    high[15] = 0x80;
    struct Case {
        const char* name;
        int32_t id;
        TQ::Variant value;
        bool expected;
    };
    TQ::Variant borrowed;
    // Points at the same single byte as the accepted first case. Only the kind of storage differs,
    // which shows that a borrowed buffer is refused whatever it holds.
    borrowed.SetBorrowedConstBuffer(bytes, 1);
    const Case cases[] = {
        {"one byte", 10, TQ::Variant::FromBytes(bytes, 1), true},
        {"the tempo's two bytes", 14, TQ::Variant::FromBytes(bytes, 2), true},
        {"a step note's three bytes", 197, TQ::Variant::FromBytes(bytes, 3), true},
        {"a knob name's sixteen bytes", 155, TQ::Variant::FromBytes(bytes, 16), true},
        {"a byte of 0x80 at the end of a name", 0, TQ::Variant::FromBytes(high, 16), false},
        {"one byte too many", 10, TQ::Variant::FromBytes(bytes, 2), false},
        {"one byte too few", 197, TQ::Variant::FromBytes(bytes, 2), false},
        {"no bytes", 10, TQ::Variant::FromBytes(bytes, 0), false},
        {"a borrowed buffer", 10, borrowed, false},
        {"a number", 10, TQ::Variant::FromUInt8(1), false},
        {"empty", 10, TQ::Variant(), false},
        {"not a parameter", 1733, TQ::Variant::FromBytes(bytes, 1), false},
        {"a negative id", -1, TQ::Variant::FromBytes(bytes, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceParamTable::IsDeviceValue(c.id, c.value), c.expected) << c.name;
}

// Code written against a module interface finds its class's table.
TEST(ParamSpace, EachInterfaceNamesItsModuleKind) {
    // These two are checked when the test is compiled, so a wrong mapping from interface to kind
    // stops the build.
    static_assert(TQ::ModuleKindOfV<IPad> == ModuleKind::Pad);
    static_assert(TQ::ModuleKindOfV<IDrumStep> == ModuleKind::DrumStep);
    const auto root = FakeRoot::Create();
    // Going through the interface pointer makes the getters below return interface types. The
    // lambda derives the module kind from exactly those types.
    const TQ::RCPtr<IDevice> device(root->device.Get());
    // Dereferencing the pointer yields a reference, so remove_cvref_t strips it to the bare
    // interface before the kind is looked up. The count then comes from the class table and not
    // from the object.
    const auto ownCount = [](const auto& module) {
        using Interface = std::remove_cvref_t<decltype(*module.Get())>;
        return TQ::GetOwnParamCount(TQ::ModuleKindOfV<Interface>);
    };
    // Sets the table's count against the one the live pad reports.
    EXPECT_EQ(ownCount(device->GetPad(3)), device->GetPad(3)->GetParamCount());
    // Index 5 within the class is the same offset that the pad 15 colour row uses further down.
    // The std::string makes this a comparison of text.
    EXPECT_EQ(TQ::GetModuleClass(TQ::ModuleKindOfV<IPad>).params[5].controlName, std::string("padOnColor"));
    EXPECT_EQ(ownCount(device->GetHardwareKnob(0)), 5u);
    EXPECT_EQ(ownCount(device->GetArpeggiator()), 10u);
    EXPECT_EQ(ownCount(device->GetSequencerSettings()), 6u);
    EXPECT_EQ(ownCount(device->GetProgramName()), 1u);
    // The device only holds other modules, so its own count is 0 although its span is 1733.
    EXPECT_EQ(ownCount(device), 0u);
}

// One expected default, addressed by module and by offset from that module's first id. The module
// is a function because the rows are built before there is a device to take it from.
struct DefaultRow {
    const char* what;
    std::function<TQ::RCPtr<LParameterizedModule>(TQ::LDevice&)> module;
    uint32_t offset;
    std::vector<uint8_t> bytes;
};

// Widens a text to the 16 bytes of a name parameter. "KNOB 1" becomes its 6 letters and 10 fill
// bytes; a text longer than 16 would be cut. Knob names are filled with spaces and the program
// name with zeros, hence the parameter.
std::vector<uint8_t> Text16(const std::string& text, uint8_t fill) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.resize(16, fill);
    return bytes;
}

TEST(ParamSpace, DefaultsFollowTheInstanceIndex) {
    // Pad values run in two banks of eight: pads 0 to 7 count up from 16 and pads 8 to 15 from 32.
    // Pad 7 thus has cc 16 + 7 = 23, and pad 15 has program 32 + 7 = 39. Knob 3 has cc 16 + 3 =
    // 19.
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
             // The far corner of the drum grid: 64 by 16 steps make up the 1024 drum ids.
             return TQ::RCPtr<LParameterizedModule>(
                 d.GetSequencerSettings()->GetDrumSequencer()->GetStep(63)->GetStep(15));
         },
         0,
         {0}},
    };
    const auto root = FakeRoot::Create();
    for (const DefaultRow& row : rows) {
        SCOPED_TRACE(row.what);
        // The offset is turned into a program-wide id. For pad 15's on colour that is 39 + 15 * 7
        // + 5 = 149.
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
    // The arpeggiator owns ids 7 to 16, so 17 is the first one past its end. A module refuses an
    // id that is valid in the program but belongs to another module.
    EXPECT_TRUE(ModelTest::StartsWith(ErrorText([&] { device.GetArpeggiator()->GetParamValueDefault(17); }),
                                      "Logic Error : TQ::LArpeggiator::GetParamValueDefault : "));
    EXPECT_TRUE(ModelTest::StartsWith(ErrorText([&] { device.GetKeybed()->GetParamValueDefault(6); }),
                                      "Logic Error : TQ::LKeybed::GetParamValueDefault : "));
    // Pad 0 starts at 39, so 38 tests the lower edge.
    EXPECT_TRUE(ModelTest::StartsWith(ErrorText([&] { device.GetPad(0)->GetParamValueDefault(38); }),
                                      "Logic Error : TQ::LPad::GetParamValueDefault : "));
    // Containers without parameters of their own answer an empty value.
    EXPECT_TRUE(device.GetParamValueDefault(0).IsEmpty());
}

} // namespace
