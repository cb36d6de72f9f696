/*
 * Drives the preset editor's engine through its public calls and checks the result code, the
 * stored value and the notifications of each write. A recorder collects what the engine posts;
 * posts are delivered by Pump, so a test acts, pumps and then counts. This engine starts connected
 * and accepts writes in the disconnected state too. A value must have the exact form of its
 * parameter, and a write that changes nothing succeeds without a post.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "DeviceControl/GeneratedCode/Engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace TQTest {
namespace {

using TQ::LPresetEditorAppEngine;
using TQ::ParamDescriptor;
using TQ::ParamValue;
using TQ::RCPtr;
using TQ::Variant;

// Gives each test a fresh engine and a recorder that already holds the engine's start-up report.
// Tests that count later posts clear the recorder first.
class PresetEditorAppEngineTest : public EngineTest {
protected:
    void SetUp() override {
        // The recorder has to be registered before the engine is initialised, or the report of all
        // defaults would have no listener.
        recorder = Record(
            {LRootModuleEngine::kParamModuleStateChange, LRootModuleEngine::kDeviceConnectionStateChange});
        engine = LPresetEditorAppEngine::Create();
        engine->Initialize(0);
        Pump();
    }
    void TearDown() override {
        // The engine goes first, while the recorder and the base fixture are still in place, so
        // that whatever it does on release still finds them.
        engine = nullptr;
        recorder->UnregisterAll();
        EngineTest::TearDown();
    }

    // Delivers pending notifications and then counts those of one name since the last Clear.
    // Looking at the recorder without this pump could miss a post that is still queued.
    size_t Posted(const wchar_t* name) {
        Pump();
        return recorder->Named(name).size();
    }

    RCPtr<NotificationRecorder> recorder;
    RCPtr<LPresetEditorAppEngine> engine;
};

TEST_F(PresetEditorAppEngineTest, StartsConnectedWithEveryDefaultPostedOnce) {
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connected);
    // Being connected is the starting state and not a change, so no notification tells of it. A
    // listener has to ask for the state once.
    EXPECT_EQ(Posted(LRootModuleEngine::kDeviceConnectionStateChange), 0u);
    const auto posted = recorder->Named(LRootModuleEngine::kParamModuleStateChange);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(ChangedValues(posted).size(), size_t(LRootModuleEngine::kParamCount));
    // Samples the edges of the layout: the program name, the last arpeggiator parameter, the last
    // step note (197 + 512 - 1 = 708) and the last drum step.
    for (int32_t id : {0, 16, 708, 1732}) {
        Variant value;
        EXPECT_EQ(engine->GetParamValue(ParamDescriptor(id), value), 0);
        EXPECT_EQ(value, TQ::DeviceParamTable::GetDefault(id)) << "id " << id;
    }
}

TEST_F(PresetEditorAppEngineTest, WritesPostOnlyRealChanges) {
    recorder->Clear();
    struct Case {
        const char* name;
        int32_t id;
        Variant value;
        int32_t result;
        size_t posts;
    };
    // The rows share one engine and must stay in this order. "same value again" is a repeat only
    // because the row before it wrote 5, and the last row shows that the refusal did no lasting
    // harm.
    const Case cases[] = {
        {"new value", 10, Bytes({5}), 0, 1},
        {"same value again", 10, Bytes({5}), 0, 0},
        {"empty value", 10, Variant(), 0, 0},
        {"outside the program", 1733, Bytes({5}), -1, 0},
        {"a new value after a refusal", 10, Bytes({6}), 0, 1},
    };
    for (const Case& c : cases) {
        recorder->Clear();
        // Zero means accepted, not changed: the repeated and the empty value both return 0 and
        // post nothing. Only the id outside the program gives -1.
        EXPECT_EQ(engine->SetParamValue(ParamDescriptor(c.id), c.value), c.result) << c.name;
        EXPECT_EQ(Posted(LRootModuleEngine::kParamModuleStateChange), c.posts) << c.name;
        if (c.posts == 1) {
            const std::vector<ParamValue> values =
                ChangedValues(recorder->Named(LRootModuleEngine::kParamModuleStateChange));
            ASSERT_EQ(values.size(), 1u);
            EXPECT_EQ(values[0].id, c.id);
            EXPECT_EQ(values[0].value, c.value);
        }
    }
    Variant value;
    engine->GetParamValue(ParamDescriptor(10), value);
    // The empty value and the refused write left no trace; the last accepted write stands.
    EXPECT_EQ(value, Bytes({6}));
}

// An id outside the program fails the write but leaves the connection alone. The engine in
// RootModuleEngineTests drops to Disconnected after the same write.
TEST_F(PresetEditorAppEngineTest, ARefusedWriteLeavesTheEngineConnected) {
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(1733), Bytes({5})), -1);
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connected);
    EXPECT_EQ(Posted(LRootModuleEngine::kDeviceConnectionStateChange), 0u);
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(10), Bytes({9})), 0);
}

// The one write path takes only what every transfer and program file can
// carry: anything else is refused whole, and the model stays as it was.
TEST_F(PresetEditorAppEngineTest, ValuesNotInTheDevicesFormAreRefusedAndChangeNothing) {
    // The id is kept apart from the descriptor because the last row addresses an entry inside
    // parameter 10, while the comparison before and after reads the whole parameter.
    struct Case {
        const char* name;
        int32_t id;
        ParamDescriptor descriptor;
        Variant value;
    };
    const uint8_t fiveLetters[] = {'S', 'H', 'O', 'R', 'T'};
    const Case cases[] = {
        {"a five-byte program name", 0, ParamDescriptor(0), Variant::FromBytes(fiveLetters, 5)},
        {"a byte of 0x80", 10, ParamDescriptor(10), Bytes({0x80})},
        {"a byte of 0xFF in a step note", 197, ParamDescriptor(197), Bytes({1, 0xFF, 2})},
        {"two bytes for a one-byte parameter", 10, ParamDescriptor(10), Bytes({1, 2})},
        {"one byte for the tempo", 14, ParamDescriptor(14), Bytes({1})},
        {"a number instead of bytes", 10, ParamDescriptor(10), Variant::FromUInt8(5)},
        {"a text", 155, ParamDescriptor(155), Variant::FromString("KNOB")},
        {"an entry inside a parameter", 10, ParamDescriptor(10, Variant::FromInt32(1)), Bytes({5})},
    };
    for (const Case& c : cases) {
        Variant before;
        engine->GetParamValue(ParamDescriptor(c.id), before);
        recorder->Clear();
        // A value of the wrong form gives E_INVALIDARG, whereas an id outside the program gives
        // -1, so a caller can tell the two refusals apart.
        EXPECT_EQ(engine->SetParamValue(c.descriptor, c.value), E_INVALIDARG) << c.name;
        EXPECT_EQ(Posted(LRootModuleEngine::kParamModuleStateChange), 0u) << c.name;
        EXPECT_EQ(Posted(LRootModuleEngine::kDeviceConnectionStateChange), 0u) << c.name;
        Variant after;
        engine->GetParamValue(ParamDescriptor(c.id), after);
        EXPECT_EQ(after, before) << c.name;
    }
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connected);
    // The edges of the device's form pass.
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(10), Bytes({0x7F})), 0);
    // The tempo is two bytes wide, so both the width and the 0x7F limit are met exactly.
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(14), Bytes({0x7F, 0x00})), 0);
}

// A whole program written at once reports what changed as one list, skips
// what is refused, and counts the refusals.
TEST_F(PresetEditorAppEngineTest, AListOfValuesIsReportedOnce) {
    recorder->Clear();
    // Id 11 fails on its 0x80 byte and id 0 on its width, 2 bytes instead of 16, so the call
    // returns 2. Of the four accepted values, 10, 12 and 13 change something.
    const std::vector<ParamValue> values = {
        ParamValue(10, Bytes({1})), ParamValue(11, Bytes({0x80})), ParamValue(12, Bytes({3})),
        ParamValue(13, Bytes({4})), ParamValue(0, Bytes({1, 2})),  ParamValue(14, Bytes({0, 120})),
    };
    EXPECT_EQ(engine->SetParamValueList(values), 2);
    Pump();
    const auto all = recorder->Named(LRootModuleEngine::kParamModuleStateChange);
    // Three changes are enough to be packed into one notification, which keeps them in the order
    // of the list.
    ASSERT_EQ(all.size(), 1u);
    const std::vector<ParamValue> changed = ChangedValues(all);
    // Id 14 already held 0, 120: no change.
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed[0].id, 10);
    EXPECT_EQ(changed[1].id, 12);
    EXPECT_EQ(changed[2].id, 13);
    EXPECT_EQ(changed[2].value, Bytes({4}));

    // Two changes arrive as two single reports, as any two writes do.
    recorder->Clear();
    EXPECT_EQ(engine->SetParamValueList(
                  std::vector<ParamValue>{ParamValue(10, Bytes({2})), ParamValue(12, Bytes({2}))}),
              0);
    // Ids 10 and 12 go from 1 and 3 to 2, so both are real changes. Two stay below the count at
    // which changes are packed.
    EXPECT_EQ(Posted(LRootModuleEngine::kParamModuleStateChange), 2u);
    recorder->Clear();
    EXPECT_EQ(engine->SetParamValueList(std::vector<ParamValue>{}), 0);
    EXPECT_EQ(Posted(LRootModuleEngine::kParamModuleStateChange), 0u);
}

TEST_F(PresetEditorAppEngineTest, WritesWorkInEveryConnectionState) {
    engine->DisconnectDevice();
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Disconnected);
    EXPECT_EQ(Posted(LRootModuleEngine::kDeviceConnectionStateChange), 1u);
    // Here a write needs no device: the value reaches the model while disconnected.
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(10), Bytes({9})), 0);
    Variant value;
    engine->GetParamValue(ParamDescriptor(10), value);
    EXPECT_EQ(value, Bytes({9}));
}

TEST_F(PresetEditorAppEngineTest, RefreshingAllPostsEveryValueInIdOrder) {
    // Gives id 20 a known value, so the refresh can be seen to report what the model holds now.
    // The pump and Clear that follow remove this write's own report from the count.
    engine->SetParamValue(ParamDescriptor(20), Bytes({3}));
    Pump();
    recorder->Clear();
    EXPECT_EQ(engine->RefreshAllParams(), 0);
    // A refresh posts values whether or not they changed, unlike a write.
    ASSERT_EQ(Posted(LRootModuleEngine::kParamModuleStateChange), 1u);
    const std::vector<ParamValue> values =
        ChangedValues(recorder->Named(LRootModuleEngine::kParamModuleStateChange));
    ASSERT_EQ(values.size(), size_t(LRootModuleEngine::kParamCount));
    for (int32_t id = 0; id < LRootModuleEngine::kParamCount; ++id)
        ASSERT_EQ(values[id].id, id);
    EXPECT_EQ(values[20].value, Bytes({3}));
}

TEST_F(PresetEditorAppEngineTest, WatchingRemoteDevicesFailsWithoutTheClientLibrary) {
    // All three calls report the missing library by returning -1, so callers have to check the
    // result and not just look for an empty device list.
    EXPECT_EQ(engine->SetWatchRemoteDevices(true), -1);
    TQ::Array<Variant> devices;
    EXPECT_EQ(engine->FindDevices(devices), -1);
    EXPECT_EQ(engine->ConnectDevice(Variant::FromInt32(1), true), -1);
}

} // namespace
} // namespace TQTest
