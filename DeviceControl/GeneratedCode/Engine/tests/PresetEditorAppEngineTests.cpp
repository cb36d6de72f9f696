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

class PresetEditorAppEngineTest : public EngineTest {
protected:
    void SetUp() override {
        recorder = Record(
            {LRootModuleEngine::kParamModuleStateChange, LRootModuleEngine::kDeviceConnectionStateChange});
        engine = LPresetEditorAppEngine::Create();
        engine->Initialize(0);
        Pump();
    }
    void TearDown() override {
        engine = nullptr;
        recorder->UnregisterAll();
        EngineTest::TearDown();
    }

    size_t Posted(const wchar_t* name) {
        Pump();
        return recorder->Named(name).size();
    }

    RCPtr<NotificationRecorder> recorder;
    RCPtr<LPresetEditorAppEngine> engine;
};

TEST_F(PresetEditorAppEngineTest, StartsConnectedWithEveryDefaultPostedOnce) {
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connected);
    EXPECT_EQ(Posted(LRootModuleEngine::kDeviceConnectionStateChange), 0u);
    const auto posted = recorder->Named(LRootModuleEngine::kParamModuleStateChange);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(ChangedValues(posted).size(), size_t(LRootModuleEngine::kParamCount));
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
    const Case cases[] = {
        {"new value", 10, Bytes({5}), 0, 1},
        {"same value again", 10, Bytes({5}), 0, 0},
        {"empty value", 10, Variant(), 0, 0},
        {"outside the program", 1733, Bytes({5}), -1, 0},
        {"a new value after a refusal", 10, Bytes({6}), 0, 1},
    };
    for (const Case& c : cases) {
        recorder->Clear();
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
    EXPECT_EQ(value, Bytes({6}));
}

TEST_F(PresetEditorAppEngineTest, ARefusedWriteLeavesTheEngineConnected) {
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(1733), Bytes({5})), -1);
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connected);
    EXPECT_EQ(Posted(LRootModuleEngine::kDeviceConnectionStateChange), 0u);
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(10), Bytes({9})), 0);
}

TEST_F(PresetEditorAppEngineTest, WritesWorkInEveryConnectionState) {
    engine->DisconnectDevice();
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Disconnected);
    EXPECT_EQ(Posted(LRootModuleEngine::kDeviceConnectionStateChange), 1u);
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(10), Bytes({9})), 0);
    Variant value;
    engine->GetParamValue(ParamDescriptor(10), value);
    EXPECT_EQ(value, Bytes({9}));
}

TEST_F(PresetEditorAppEngineTest, RefreshingAllPostsEveryValueInIdOrder) {
    engine->SetParamValue(ParamDescriptor(20), Bytes({3}));
    Pump();
    recorder->Clear();
    EXPECT_EQ(engine->RefreshAllParams(), 0);
    ASSERT_EQ(Posted(LRootModuleEngine::kParamModuleStateChange), 1u);
    const std::vector<ParamValue> values =
        ChangedValues(recorder->Named(LRootModuleEngine::kParamModuleStateChange));
    ASSERT_EQ(values.size(), size_t(LRootModuleEngine::kParamCount));
    for (int32_t id = 0; id < LRootModuleEngine::kParamCount; ++id)
        ASSERT_EQ(values[id].id, id);
    EXPECT_EQ(values[20].value, Bytes({3}));
}

TEST_F(PresetEditorAppEngineTest, WatchingRemoteDevicesFailsWithoutTheClientLibrary) {
    EXPECT_EQ(engine->SetWatchRemoteDevices(true), -1);
    TQ::Array<Variant> devices;
    EXPECT_EQ(engine->FindDevices(devices), -1);
    EXPECT_EQ(engine->ConnectDevice(Variant::FromInt32(1), true), -1);
}

} // namespace
} // namespace TQTest
