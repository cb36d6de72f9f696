/*
 * Checks how the module tree numbers its parameters and routes ids, values and calls between leaf
 * modules and the top. Most tests build a FakeRoot, which numbers a whole device from one base id,
 * then ask either the root or a module inside it and compare the answer with ids worked out by
 * hand. Lookups go downwards, from container to child by id range. Reads, writes and forwarded
 * calls go upwards along the parent links until the fake root records them in its lists. Numbering
 * has to come first, because both ownership of an id and the route upwards depend on it.
 */
#include "DeviceControl/GeneratedCode/Engine/tests/FakeRoot.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using ModelTest::BytesOf;
using ModelTest::ErrorText;
using ModelTest::FakeRoot;
using ModelTest::StartsWith;
using TQ::ParamDescriptor;
using TQ::Variant;

using Pick = std::function<LParameterizedModule*(TQ::LDevice&)>;

// The cast to the model class holds only because the device is the model's own; a device built
// from views would hand back another type. The reference stays usable while the device keeps its
// settings, so callers must keep the root alive.
TQ::LSequencerSettings& Settings(TQ::LDevice& d) {
    return static_cast<TQ::LSequencerSettings&>(*d.GetSequencerSettings());
}
// Returns a bare pointer without a reference of its own, so it must not outlive the device that
// holds the step.
IKeySeqStep* KeyStep(TQ::LDevice& d, int32_t s) {
    return Settings(d).GetKeyboardSequencer()->GetStep(s).Get();
}
IDrumSeqStep* DrumStep(TQ::LDevice& d, int32_t s) {
    return Settings(d).GetDrumSequencer()->GetStep(s).Get();
}

// Takes the first or last id of neighbouring modules, where an off-by-one in a range would show.
// The pads, for example, take 16 times 7 ids from 39, so id 150 is the last of pad 15 and 151
// already belongs to knob 0. The cells follow the same sum: 197 + 64 * 8 = 709 is where the drum
// cells begin, and 709 + 64 * 16 = 1733 is the first id without an owner.
TEST(ModuleTree, OwnerOfBoundaryIds) {
    struct Row {
        int32_t id;
        Pick expected; // null: no module owns the id
    } rows[] = {
        {0, [](TQ::LDevice& d) { return d.GetProgramName().Get(); }},
        {3, [](TQ::LDevice& d) { return d.GetMidiChannelsAndAftertouch().Get(); }},
        {5, [](TQ::LDevice& d) { return d.GetKeybed().Get(); }},
        {16, [](TQ::LDevice& d) { return d.GetArpeggiator().Get(); }},
        {33, [](TQ::LDevice& d) { return d.GetJoystick(0).Get(); }},
        {38, [](TQ::LDevice& d) { return d.GetJoystick(1).Get(); }},
        {39, [](TQ::LDevice& d) { return d.GetPad(0).Get(); }},
        {150, [](TQ::LDevice& d) { return d.GetPad(15).Get(); }},
        {151, [](TQ::LDevice& d) { return d.GetHardwareKnob(0).Get(); }},
        {190, [](TQ::LDevice& d) { return d.GetHardwareKnob(7).Get(); }},
        {191, [](TQ::LDevice& d) { return d.GetSequencerSettings().Get(); }},
        {196, [](TQ::LDevice& d) { return d.GetSequencerSettings().Get(); }},
        {197, [](TQ::LDevice& d) { return KeyStep(d, 0)->GetStep(0).Get(); }},
        {708, [](TQ::LDevice& d) { return KeyStep(d, 63)->GetStep(7).Get(); }},
        {709, [](TQ::LDevice& d) { return DrumStep(d, 0)->GetStep(0).Get(); }},
        {1732, [](TQ::LDevice& d) { return DrumStep(d, 63)->GetStep(15).Get(); }},
        {1733, nullptr},
        {-1, nullptr},
        {INT32_MIN, nullptr},
    };
    const auto root = FakeRoot::Create();
    for (const Row& row : rows) {
        SCOPED_TRACE("id " + std::to_string(row.id));
        // An empty Pick would throw when called, so it is tested first and stands for a null
        // answer.
        LParameterizedModule* expected = row.expected ? row.expected(*root->device) : nullptr;
        EXPECT_EQ(root->GetParamModule(row.id).Get(), expected);
        EXPECT_EQ(root->GetConstParamModule(row.id).Get(), expected);
        // The negative rows pin down the answer of the root alone; the device is asked only about
        // ids from 0 up.
        if (row.id >= 0) {
            EXPECT_EQ(root->device->GetParamModule(row.id).Get(), expected);
        }
    }
}

// Asks containers directly instead of through the root, so that a container which trusted its
// caller to have checked the range would be caught.
TEST(ModuleTree, ContainersAnswerOnlyTheirOwnRange) {
    const auto root = FakeRoot::Create();
    auto drums = Settings(*root->device).GetDrumSequencer();
    // Offset 1023 is the last of the 64 * 16 drum cells, which is id 1732; one more leaves the
    // range, and 708 lies just below it in the key sequencer.
    EXPECT_EQ(drums->GetParamModule(709 + 1023).Get(), DrumStep(*root->device, 63)->GetStep(15).Get());
    EXPECT_EQ(drums->GetParamModule(709 + 1024).Get(), nullptr);
    EXPECT_EQ(drums->GetParamModule(708).Get(), nullptr);
    auto keyStep = KeyStep(*root->device, 10);
    // Key step 10 owns 277 to 284, since 197 + 10 * 8 = 277. Id 285 is the first cell of step 11,
    // and a step must not answer for its neighbour.
    EXPECT_EQ(keyStep->GetParamModule(197 + 80 + 8).Get(), nullptr);
    // A module without children answers itself whatever the id.
    auto pad = root->device->GetPad(3);
    EXPECT_EQ(pad->GetParamModule(5000).Get(), pad.Get());
}

// A wrong stride or start adds up over the instances, so the last one shows it best. Key step 63
// starts at 197 + 63 * 8 = 701, and drum step 63 at 709 + 63 * 16 = 1717.
TEST(ModuleTree, LastInstanceOfEveryRepeatedModuleIsNumbered) {
    struct Row {
        const char* what;
        Pick module;
        // Counted from the base id of the tree, not an absolute id.
        int32_t firstParamID;
        // Position among siblings under the same parent: cell 7 of key step 63 has index 7, not
        // 511.
        int32_t instanceIndex;
    } rows[] = {
        {"pad 15", [](TQ::LDevice& d) { return d.GetPad(15).Get(); }, 144, 15},
        {"knob 7", [](TQ::LDevice& d) { return d.GetHardwareKnob(7).Get(); }, 186, 7},
        {"joystick 1", [](TQ::LDevice& d) { return d.GetJoystick(1).Get(); }, 36, 1},
        {"sequencer settings", [](TQ::LDevice& d) { return d.GetSequencerSettings().Get(); }, 191, 0},
        {"key sequencer", [](TQ::LDevice& d) { return Settings(d).GetKeyboardSequencer().Get(); }, 197, 0},
        {"drum sequencer", [](TQ::LDevice& d) { return Settings(d).GetDrumSequencer().Get(); }, 709, 0},
        {"key step 63", [](TQ::LDevice& d) { return static_cast<LParameterizedModule*>(KeyStep(d, 63)); },
         701, 63},
        {"key step 63 note 7", [](TQ::LDevice& d) { return KeyStep(d, 63)->GetStep(7).Get(); }, 708, 7},
        {"drum step 63", [](TQ::LDevice& d) { return static_cast<LParameterizedModule*>(DrumStep(d, 63)); },
         1717, 63},
        {"drum step 63 row 15", [](TQ::LDevice& d) { return DrumStep(d, 63)->GetStep(15).Get(); }, 1732, 15},
        {"control voltage", [](TQ::LDevice& d) { return d.GetControlVoltage().Get(); }, 19, 0},
    };
    // The second base shows that the numbers are relative: pad 15 starts at 144 in the first tree
    // and at 1144 in the second. The instance index must stay the same in both.
    for (int32_t base : {0, 1000}) {
        const auto root = FakeRoot::Create(base);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + " from " + std::to_string(base));
            const LParameterizedModule* module = row.module(*root->device);
            EXPECT_EQ(module->GetFirstParamID(), base + row.firstParamID);
            EXPECT_EQ(module->GetInstanceIndex(), row.instanceIndex);
            EXPECT_EQ(module->FindTopModule(), root.Get());
        }
    }
}

// The tree starts 100 below the largest id, so its range runs over the end of int32_t and goes on
// from INT32_MIN. Range checks must therefore compare offsets from the first id, because a plain
// "first <= id && id < first + count" fails for a module that lies across the wrap.
TEST(ModuleTree, FirstIdNearTheEndOfTheRangeWrapsAround) {
    const int32_t first = INT32_MAX - 100;
    const auto root = FakeRoot::Create(first);
    // Adds in unsigned arithmetic, since signed overflow is undefined behaviour in C++.
    const auto idAt = [&](uint32_t offset) {
        return static_cast<int32_t>(static_cast<uint32_t>(first) + offset);
    };
    // Offset 100 is INT32_MAX and 101 is INT32_MIN. Both belong to pad 8, whose offsets are 39 + 8
    // * 7 = 95 to 101, so one module has to own ids on both sides of the wrap.
    for (uint32_t offset : {0u, 100u, 101u, 150u, 1732u}) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        const auto module = root->GetParamModule(idAt(offset));
        // Stops the test here on a null answer, because the next line dereferences the module.
        ASSERT_TRUE(module);
        EXPECT_TRUE(module->OwnsParam(idAt(offset)));
    }
    EXPECT_EQ(root->GetParamModule(idAt(1733)).Get(), nullptr);
    EXPECT_EQ(DrumStep(*root->device, 63)->GetStep(15)->GetFirstParamID(), idAt(1732));
}

// The upward links are what reads, writes and forwarded calls travel on, so a child with the wrong
// parent would send them to the wrong place.
TEST(ModuleTree, ChildrenKnowTheirParent) {
    const auto root = FakeRoot::Create();
    auto& device = *root->device;
    EXPECT_EQ(device.GetParent(), root.Get());
    EXPECT_EQ(device.GetPad(4)->GetParent(), &device);
    IKeySeqStep* step = KeyStep(device, 63);
    EXPECT_EQ(step->GetStep(7)->GetParent(), step);
    EXPECT_EQ(step->GetParent(), Settings(device).GetKeyboardSequencer().Get());
    EXPECT_EQ(Settings(device).GetKeyboardSequencer()->GetParent(), &Settings(device));
    EXPECT_EQ(device.GetPad(4)->FindRootModule().Get(), root.Get());
    // A module counts only its own parameters and not those of its children: a pad has 7, the
    // device none, and the settings the six ids from 191 to 196 although 1536 cell ids lie below
    // them.
    EXPECT_EQ(device.GetPad(4)->GetParamCount(), 7u);
    EXPECT_EQ(device.GetParamCount(), 0u);
    EXPECT_EQ(Settings(device).GetParamCount(), 6u);
}

TEST(ModuleTree, FirstIdAtAnOffsetNotAllowedForTheClassRaises) {
    // Without a parent a module measures from itself: only offset 0 passes.
    auto pad = TQ::LPad::Create();
    // The number 39 would be right for pad 0 inside a device. Here the pad is its own top, so its
    // offset is 0, which is no pad position.
    EXPECT_TRUE(StartsWith(ErrorText([&] { pad->SetFirstParamID(nullptr, 39, 0); }),
                           "Logic Error : Invalid FirstParamID : TQ::LPad::SetFirstParamID : "));
    auto name = TQ::LProgramName::Create();
    // The program name is the module at offset 0 of a tree, so it passes even without a parent.
    EXPECT_EQ(ErrorText([&] { name->SetFirstParamID(nullptr, 0, 0); }), "");

    // A cell is numbered before its containers check themselves.
    auto settings = TQ::LSequencerSettings::Create();
    EXPECT_TRUE(StartsWith(ErrorText([&] { settings->SetFirstParamID(nullptr, 191, 0); }),
                           "Logic Error : Invalid FirstParamID : TQ::LStepNote::SetFirstParamID : "));

    const auto root = FakeRoot::Create();
    // Pads may start at 39, 46, 53 and so on in steps of 7; 40 falls between two of them.
    EXPECT_TRUE(
        StartsWith(ErrorText([&] { root->device->GetPad(1)->SetFirstParamID(root->device.Get(), 40, 1); }),
                   "Logic Error : Invalid FirstParamID : TQ::LPad::SetFirstParamID : "));
    // Id 191 is 151 + 8 * 5, which keeps the stride of the knobs but lies one place after knob 7,
    // so the upper end is checked as well as the step.
    EXPECT_TRUE(StartsWith(
        ErrorText([&] { root->device->GetHardwareKnob(0)->SetFirstParamID(root->device.Get(), 191, 0); }),
        "Logic Error : Invalid FirstParamID : TQ::LHardwareKnob::SetFirstParamID : "));
    // The arpeggiator occurs once and has a single allowed start, 7, so being off by one is
    // already an error.
    EXPECT_TRUE(StartsWith(
        ErrorText([&] { root->device->GetArpeggiator()->SetFirstParamID(root->device.Get(), 8, 0); }),
        "Logic Error : Invalid FirstParamID : TQ::LArpeggiator::SetFirstParamID : "));
}

// Numbering has to find the top of the tree to measure the offset, and that walk up the parent
// links would never end in a loop. The error comes from FindRootModule, although the caller used
// SetFirstParamID.
TEST(ModuleTree, ModuleMadeItsOwnParentRaisesInsteadOfHanging) {
    auto name = TQ::LProgramName::Create();
    EXPECT_TRUE(StartsWith(ErrorText([&] { name->SetFirstParamID(name.Get(), 0, 0); }),
                           "Logic Error : parent chain loops : LParameterizedModule::FindRootModule : "));
}

TEST(ModuleTree, KnobNumberedAtAnotherKnobsOffsetAnswersItsOwnIndex) {
    const auto root = FakeRoot::Create();
    auto knob = root->device->GetHardwareKnob(0);
    // Offset 156 is a valid knob position, 151 + 5, so the call passes even though index 3 does
    // not belong to it. Only the offset is checked; the two arguments are not compared with each
    // other.
    knob->SetFirstParamID(root->device.Get(), 156, 3);
    EXPECT_EQ(BytesOf(knob->GetParamValueDefault(156)), std::vector<uint8_t>{19});
    const auto name = BytesOf(knob->GetParamValueDefault(160));
    // The name comes from the instance index, 3 + 1 = 4. Worked out from the id it would have been
    // knob 2. The trailing spaces are part of the default value.
    EXPECT_EQ(std::string(name.begin(), name.end()), "KNOB 4          ");
}

TEST(ModuleTree, ReadsAndWritesTravelUnchangedToTheRoot) {
    const auto root = FakeRoot::Create();
    auto arp = root->device->GetArpeggiator();
    // A hundred bytes with a changing pattern make a lost, cut or reordered byte visible. The
    // values wrap at i = 86, where 258 becomes 2.
    std::vector<uint8_t> big(100);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 3);
    const Variant value = Variant::FromBytes(big.data(), static_cast<uint32_t>(big.size()));
    const Variant sub = Variant::FromInt32(4);

    // Id 16 is the last one the arpeggiator owns. The result 0 is the answer for a write that went
    // up to the root.
    EXPECT_EQ(arp->SetParamValueLocal(ParamDescriptor(16, sub), value, true), 0);
    ASSERT_EQ(root->writes.size(), 1u);
    EXPECT_EQ(root->writes[0].id, 16);
    EXPECT_TRUE(root->writes[0].localOnly);
    EXPECT_EQ(BytesOf(root->writes[0].value), big);
    EXPECT_EQ(BytesOf(arp->GetParamValueLocal(ParamDescriptor(16))), big);

    // Any kind of value passes: modules never check or convert.
    EXPECT_EQ(arp->SetParamValueLocal(ParamDescriptor(7), Variant::FromDouble(-3.5), false), 0);
    ASSERT_EQ(root->writes.size(), 2u);
    EXPECT_EQ(root->writes[1].value, Variant::FromDouble(-3.5));
    EXPECT_FALSE(root->writes[1].localOnly);

    // The calls below travel up through the tree and back. If any of them took a reference on the
    // root without giving it back, the count would grow and the root would never be freed.
    const int32_t countBefore = root->GetRefCount();
    EXPECT_EQ(arp->GetParamValue(ParamDescriptor(7)), Variant::FromDouble(-3.5));
    EXPECT_EQ(arp->SetParamValue(ParamDescriptor(8), Variant::FromUInt8(1), true), 0);
    EXPECT_EQ(root->GetRefCount(), countBefore);
    // Cached access has its own pair of methods but ends at the same root, so what one writes the
    // other must read back.
    EXPECT_EQ(arp->SetCachedParamValue(ParamDescriptor(9), Variant::FromUInt8(2)), 0);
    EXPECT_EQ(arp->GetCachedParamValue(ParamDescriptor(9)), Variant::FromUInt8(2));
}

// A leaf sorts the ids of a write into three groups: its own go to the root, module-level ids from
// -256 to -129 answer 1, and others answer -1 without leaving the module.
TEST(ModuleTree, WriteWithAForeignIdTouchesNothing) {
    const auto root = FakeRoot::Create();
    auto arp = root->device->GetArpeggiator();
    struct Row {
        int32_t id;
        bool localOnly;
        int32_t result;
        // The running total over the rows, not the count of one row, since they share one root.
        // Changing the order of the rows changes these numbers.
        size_t sent;
    } rows[] = {
        {6, false, -1, 0},    // the transport's
        {17, false, -1, 0},   // the note repeat's
        {1733, false, -1, 0}, // nobody's
        {-1, false, -1, 0},   // a pseudo-parameter
        {-128, false, -1, 0}, // just above the module-level ids
        {-200, true, 1, 0},   // module-level, kept local: nothing sent
        {-200, false, 1, 1},  // module-level: sent through the top of the tree
        {-256, false, 1, 2},  {-257, false, -1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("id " + std::to_string(row.id));
        EXPECT_EQ(arp->SetParamValueLocal(ParamDescriptor(row.id), Variant::FromUInt8(5), row.localOnly),
                  row.result);
        // Module-level ids must not appear here either: from a leaf they take the separate sent
        // list, not the path of ordinary writes.
        EXPECT_TRUE(root->writes.empty());
        EXPECT_TRUE(root->values.empty());
        EXPECT_EQ(root->sent.size(), row.sent);
    }
    EXPECT_EQ(root->sent[0].id, -200);
    EXPECT_EQ(root->sent[0].value, Variant::FromUInt8(5));

    // A tree whose top cannot reach the device sends nothing and still answers 1.
    auto lonely = TQ::LProgramName::Create();
    EXPECT_EQ(lonely->SetParamValueLocal(ParamDescriptor(-150), Variant::FromUInt8(5), false), 1);
}

// Unlike a write with a foreign id, which a leaf answers with -1, a read has no result code to
// report the mistake and raises instead. Pad 1 owns 46 to 52, so 45 is the last id of pad 0. The
// device and the key steps own no parameters at all, so they raise for reads and writes alike, and
// the text names the base class.
TEST(ModuleTree, ReadOutsideTheModuleRaises) {
    const auto root = FakeRoot::Create();
    auto& device = *root->device;
    struct Row {
        const char* what;
        std::function<void()> call;
        const char* prefix;
    } rows[] = {
        {"arpeggiator", [&] { device.GetArpeggiator()->GetParamValueLocal(ParamDescriptor(17)); },
         "Logic Error : TQ::LArpeggiator::GetParamValueLocal : "},
        {"pad below", [&] { device.GetPad(1)->GetParamValueLocal(ParamDescriptor(45)); },
         "Logic Error : TQ::LPad::GetParamValueLocal : "},
        {"module-level", [&] { device.GetTransport()->GetParamValueLocal(ParamDescriptor(-200)); },
         "Logic Error : TQ::LTransport::GetParamValueLocal : "},
        {"settings child id", [&] { Settings(device).GetParamValueLocal(ParamDescriptor(197)); },
         "Logic Error : TQ::LSequencerSettings::GetParamValueLocal : "},
        {"device read", [&] { device.GetParamValueLocal(ParamDescriptor(5)); },
         "Logic Error : LParameterizedModule::GetParamValueLocal : "},
        {"device write", [&] { device.SetParamValueLocal(ParamDescriptor(5), Variant::FromUInt8(1), false); },
         "Logic Error : LParameterizedModule::SetParamValueLocal : "},
        {"step write",
         [&] { KeyStep(device, 0)->SetParamValueLocal(ParamDescriptor(197), Variant::FromUInt8(1), true); },
         "Logic Error : LParameterizedModule::SetParamValueLocal : "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string text = ErrorText(row.call);
        EXPECT_TRUE(StartsWith(text, row.prefix)) << text;
        // Only the presence of a line number is checked, so that edits to the model sources do not
        // break the test.
        EXPECT_NE(text.find(" : Line "), std::string::npos) << text;
    }
    // The rows that write must fail before anything goes up to the root.
    EXPECT_TRUE(root->writes.empty());
}

// A container treats module-level ids differently from a leaf: the write arrives in the ordinary
// list and answers the root's 0, where a leaf would use the sent list and answer 1.
TEST(ModuleTree, ContainerPassesModuleLevelIdsToItsParent) {
    const auto root = FakeRoot::Create();
    EXPECT_EQ(root->device->SetParamValueLocal(ParamDescriptor(-130), Variant::FromUInt8(9), false), 0);
    ASSERT_EQ(root->writes.size(), 1u);
    EXPECT_EQ(root->writes[0].id, -130);
    // Put in by hand, so that the read below does not depend on what the root does with the write.
    // The read climbs from the step through sequencer, settings and device.
    root->values[-130] = Variant::FromUInt8(9);
    EXPECT_EQ(KeyStep(*root->device, 2)->GetParamValueLocal(ParamDescriptor(-130)), Variant::FromUInt8(9));
}

// With no parent to pass a call to, each route must end quietly: writes report failure, reads give
// an empty value and forwarding does nothing.
TEST(ModuleTree, ModuleWithoutParentEndsEveryRoute) {
    auto arp = TQ::LArpeggiator::Create();
    auto device = TQ::LDevice::Create();
    // Both pointers are cast to the base class because the list in a range-based for needs one
    // common element type.
    for (LParameterizedModule* module :
         {static_cast<LParameterizedModule*>(arp.Get()), static_cast<LParameterizedModule*>(device.Get())}) {
        EXPECT_EQ(module->SetParamValue(ParamDescriptor(0), Variant::FromUInt8(1), false), -1);
        EXPECT_TRUE(module->GetParamValue(ParamDescriptor(0)).IsEmpty());
        // The cached write reports E_FAIL and the ordinary one -1, so callers cannot compare both
        // against the same constant.
        EXPECT_EQ(module->SetCachedParamValue(ParamDescriptor(0), Variant::FromUInt8(1)), E_FAIL);
        EXPECT_TRUE(module->GetCachedParamValue(ParamDescriptor(0)).IsEmpty());
        EXPECT_EQ(module->IsSupported(12345), 1);
        module->ForwardToParent(1, 2, 3, 4);
        EXPECT_EQ(module->FindRootModule().Get(), module);
    }
    // Created, not numbered: write and read of an own id answer -1 and empty.
    EXPECT_EQ(arp->SetParamValueLocal(ParamDescriptor(3), Variant::FromUInt8(1), false), -1);
    // An empty value and not an exception: the id counts as the module's own, and only the way up
    // is missing.
    EXPECT_TRUE(arp->GetParamValueLocal(ParamDescriptor(3)).IsEmpty());
}

// The first call starts at a cell and passes step, sequencer, settings and device before it
// reaches the root. Both method names must end in the same list, in call order and with the four
// arguments in their places.
TEST(ModuleTree, ForwardedCallsReachTheTopsSecondEntry) {
    const auto root = FakeRoot::Create();
    KeyStep(*root->device, 3)->GetStep(2)->ForwardToParent(1, 2, 3, 4);
    root->device->GetPad(0)->ForwardToParent2(5, 6, 7, 8);
    ASSERT_EQ(root->forwarded.size(), 2u);
    EXPECT_EQ(root->forwarded[0], (std::array<int32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(root->forwarded[1], (std::array<int32_t, 4>{5, 6, 7, 8}));
}

// A module's place in the tree hangs on its identity, since parents and children point at each
// other, so it is shared by reference and a request for a copy raises.
TEST(ModuleTree, ModulesCannotBeCopied) {
    auto pad = TQ::LPad::Create();
    TQ::RCPtr<TQ::LRefCountedObject> copy;
    EXPECT_THROW(pad->CreateCopy(copy), std::logic_error);
    EXPECT_TRUE(pad->IsShareable());
}

#ifdef TQ_DEBUG
// The index check is promised only where TQ_DEBUG is defined, so callers must keep indices in
// range themselves. The rows use the first index past each array, such as 16 for the pads.
TEST(ModuleTree, ChildIndexOutsideTheArrayRaisesInDebugBuilds) {
    const auto root = FakeRoot::Create();
    auto& device = *root->device;
    EXPECT_THROW(device.GetPad(16), std::out_of_range);
    EXPECT_THROW(device.GetPad(-1), std::out_of_range);
    EXPECT_THROW(device.GetHardwareKnob(8), std::out_of_range);
    EXPECT_THROW(device.GetJoystick(2), std::out_of_range);
    EXPECT_THROW(Settings(device).GetKeyboardSequencer()->GetStep(64), std::out_of_range);
    EXPECT_THROW(KeyStep(device, 0)->GetStep(8), std::out_of_range);
    EXPECT_THROW(DrumStep(device, 0)->GetStep(16), std::out_of_range);
    // Index errors carry their own prefix. The type std::out_of_range derives from
    // std::logic_error, so a handler for the latter catches both.
    EXPECT_TRUE(StartsWith(ErrorText([&] { device.GetPad(16); }),
                           "Out of Range : invalid child index 16 : TQ::LDevice::GetPad : "));
}
#endif

} // namespace
