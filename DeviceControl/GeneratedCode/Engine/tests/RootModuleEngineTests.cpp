/*
 * Tests the engine base through TestEngine, whose clock and device communication are fakes that
 * the tests control. They cover how changes are reported, how writes depend on the connection, how
 * value requests are held back and sent together, and how a background job retries a device.
 * Notifications reach a recorder only when pumped, so tests that count posts pump away the
 * start-up report before they register one. Time moves by setting the fake clock, except in the
 * job tests, which wait for a real thread.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "DeviceControl/GeneratedCode/Engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace TQTest {
namespace {

using TQ::ParamDescriptor;
using TQ::ParamValue;
using TQ::RCPtr;
using TQ::Variant;

class RootModuleEngineTest : public EngineTest {
protected:
    // Returns an engine that is initialised but still disconnected, with its report of all
    // defaults already posted. Tests that need writes must set the state to Connected themselves.
    RCPtr<TestEngine> MakeEngine() {
        RCPtr<TestEngine> engine = TestEngine::Create(clock);
        engine->Initialize(0);
        return engine;
    }

    // A member of the fixture, so it outlives the engines made inside the test bodies, which keep
    // using it.
    FakeClock clock{1000};
};

TEST_F(RootModuleEngineTest, InitialisingPostsEveryDefaultOnceInIdOrder) {
    // Registered before the engine is made, as the start-up report is what this test looks at.
    auto recorder =
        Record({LRootModuleEngine::kParamModuleStateChange, LRootModuleEngine::kDeviceConnectionStateChange});
    auto engine = MakeEngine();
    Pump();
    const auto posted = recorder->Named(LRootModuleEngine::kParamModuleStateChange);
    ASSERT_EQ(posted.size(), 1u);
    const std::vector<ParamValue> values = ChangedValues(posted);
    ASSERT_EQ(values.size(), size_t(LRootModuleEngine::kParamCount));
    for (int32_t id = 0; id < LRootModuleEngine::kParamCount; ++id) {
        EXPECT_EQ(values[id].id, id);
        EXPECT_TRUE(values[id].subAddress.IsEmpty());
        EXPECT_EQ(values[id].value, TQ::DeviceParamTable::GetDefault(id)) << "id " << id;
    }
    // The engine begins as Disconnected and says nothing about it; only later changes of state are
    // posted.
    EXPECT_TRUE(recorder->Named(LRootModuleEngine::kDeviceConnectionStateChange).empty());
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Disconnected);
    EXPECT_EQ(engine->GetFirstParamID(), 0);
}

TEST_F(RootModuleEngineTest, ChangeReportsTakeTheirShapeFromTheCount) {
    auto engine = MakeEngine();
    Pump();
    struct Case {
        uint32_t count;
        size_t notifications;
        bool packed;
    };
    // Up to two changes go out as single notifications, and from three on as one packed list. The
    // cases 2 and 3 sit on either side of that limit.
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 1, true}, {5, 1, true}};
    for (const Case& c : cases) {
        auto recorder = Record({LRootModuleEngine::kParamModuleStateChange});
        TQ::Array<ParamValue> changes;
        // Ids fall from 100 while the sub-address and value rise from 0, so sorting or mixing up
        // the entries would show. For k = 2 the entry is id 98, sub-address 2, value 2.
        for (uint32_t k = 0; k < c.count; ++k)
            changes.Add(ParamValue(ParamDescriptor(int32_t(100 - k), Variant::FromInt32(int32_t(k))),
                                   Bytes({uint8_t(k)})));
        engine->PostParamModuleStateChange(changes);
        Pump();
        const auto posted = recorder->Named(LRootModuleEngine::kParamModuleStateChange);
        ASSERT_EQ(posted.size(), c.notifications) << c.count << " values";
        for (const auto& entry : posted) {
            // The two shapes differ in the type of the payload, so a listener must tell them apart
            // by a cast like this one. ChangedValues below accepts both.
            const bool isList =
                dynamic_cast<const LRootModuleEngine::ParamChangeList*>(entry.param.Get()) != nullptr;
            EXPECT_EQ(isList, c.packed) << c.count << " values";
        }
        const std::vector<ParamValue> values = ChangedValues(posted);
        ASSERT_EQ(values.size(), c.count);
        for (uint32_t k = 0; k < c.count; ++k) {
            EXPECT_EQ(values[k].id, int32_t(100 - k));
            EXPECT_EQ(values[k].subAddress, Variant::FromInt32(int32_t(k)));
            EXPECT_EQ(values[k].value, Bytes({uint8_t(k)}));
        }
        // Ends this round's recording before the next case registers a recorder of its own.
        recorder->UnregisterAll();
    }
}

TEST_F(RootModuleEngineTest, WritesAreRefusedUnlessConnected) {
    auto engine = MakeEngine();
    Pump();
    auto recorder = Record({LRootModuleEngine::kParamModuleStateChange});
    // The same valid write fails here and succeeds further down; only the connection state
    // differs. Reading works in both states and shows that the refused value was not kept.
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(10), Bytes({5})), E_FAIL);
    Variant value;
    EXPECT_EQ(engine->GetParamValue(ParamDescriptor(10), value), 0);
    EXPECT_EQ(value, TQ::DeviceParamTable::GetDefault(10));

    engine->SetConnectionState(LRootModuleEngine::Connected);
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(10), Bytes({5})), 0);
    EXPECT_EQ(engine->GetParamValue(ParamDescriptor(10), value), 0);
    EXPECT_EQ(value, Bytes({5}));
    Pump();
    // One post for two attempts: the refused write reported nothing.
    EXPECT_EQ(recorder->Named(LRootModuleEngine::kParamModuleStateChange).size(), 1u);
}

TEST_F(RootModuleEngineTest, ARefusedWriteReevaluatesTheConnection) {
    auto recorder = Record({LRootModuleEngine::kDeviceConnectionStateChange});
    auto engine = MakeEngine();
    engine->SetConnectionState(LRootModuleEngine::Connected);
    // The id is outside the program, so this write fails although the engine is connected, and the
    // failure makes it check the connection again. With no device behind it, the state falls to
    // Disconnected.
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(1733), Bytes({5})), -1);
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Disconnected);
    Pump();
    const auto posted = recorder->Named(LRootModuleEngine::kDeviceConnectionStateChange);
    // Only the fall to Disconnected is expected here; setting Connected at the start of the test
    // adds no notification.
    ASSERT_EQ(posted.size(), 1u);
    const auto* state = dynamic_cast<const LRootModuleEngine::ConnectionStateHolder*>(posted[0].param.Get());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Get(), LRootModuleEngine::Disconnected);
}

TEST_F(RootModuleEngineTest, ChangesFollowTheApplicationCentreOfTheMoment) {
    auto engine = MakeEngine();
    engine->SetConnectionState(LRootModuleEngine::Connected);
    TQ::LNotificationCenterManager::ReleaseInstance(); // the centre the engine found is shut down
    // Must come after the release, so that the recorder sits on the new centre. An engine that
    // held on to the centre it first found would post where nobody listens, and the count would be
    // 0.
    auto recorder = Record({LRootModuleEngine::kParamModuleStateChange});
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(10), Bytes({5})), 0);
    Pump();
    EXPECT_EQ(recorder->Named(LRootModuleEngine::kParamModuleStateChange).size(), 1u);
}

TEST_F(RootModuleEngineTest, ReadsOfARangeFillTheListFromStart) {
    auto engine = MakeEngine();
    TQ::Array<ParamValue> list;
    list.SetCount(5);
    list.GetAt(0)->id = 77;
    // The range is first id 4 and count 3, written from index 3 on. It fills places 3, 4 and 5, so
    // the list of 5 grows to 6, and entry 0 keeps its 77.
    EXPECT_EQ(engine->GetParamValues(TQ::ParamRange{4, 3}, list, 3), 0);
    ASSERT_EQ(list.GetCount(), 6u);
    EXPECT_EQ(list.GetAt(0)->id, 77);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(list.GetAt(3 + k)->id, int32_t(4 + k));
        EXPECT_EQ(list.GetAt(3 + k)->value, TQ::DeviceParamTable::GetDefault(int32_t(4 + k)));
    }
    // A start of -1 replaces the list. Its 6 old entries are gone and the count is 1733, not 1739.
    EXPECT_EQ(engine->GetParamValues(TQ::ParamRange{0, LRootModuleEngine::kParamCount}, list, -1), 0);
    ASSERT_EQ(list.GetCount(), uint32_t(LRootModuleEngine::kParamCount));
    EXPECT_EQ(list.GetAt(1732)->id, 1732);
    EXPECT_EQ(list.GetAt(1732)->value, TQ::DeviceParamTable::GetDefault(1732));
}

TEST_F(RootModuleEngineTest, RefreshPostsTheListedValues) {
    auto engine = MakeEngine();
    Pump();
    auto recorder = Record({LRootModuleEngine::kParamModuleStateChange});
    TQ::ParamRanges ranges;
    // First id and count: 191 + 1542 = 1733, so the range runs from the first sequencer setting to
    // the last id, 1732.
    const TQ::ParamRange range{191, 1542};
    ranges.SetRanges(&range, 1);
    TQ::ParamDescriptors descriptors;
    descriptors.SetFromRanges(ranges);
    EXPECT_EQ(engine->RefreshParams(descriptors), 0);
    // An empty list of descriptors is a success that posts nothing. It does not stand for all
    // parameters, or the count below would be larger than 1542.
    EXPECT_EQ(engine->RefreshParams(TQ::ParamDescriptors()), 0);
    Pump();
    const std::vector<ParamValue> values =
        ChangedValues(recorder->Named(LRootModuleEngine::kParamModuleStateChange));
    ASSERT_EQ(values.size(), 1542u);
    EXPECT_EQ(values.front().id, 191);
    EXPECT_EQ(values.back().id, 1732);
}

TEST_F(RootModuleEngineTest, ChangeRequestsArriveAsWrites) {
    auto engine = MakeEngine();
    // A request is carried out as an ordinary write, so it needs the connected state as well.
    engine->SetConnectionState(LRootModuleEngine::Connected);
    auto center = TQ::GetApplicationNotificationCenter();
    center->Post(TQ::LNotification::Create(
        LRootModuleEngine::kParamModuleChangeRequest,
        RCPtr<TQ::LRefCountedObject>(new LRootModuleEngine::ParamChange(ParamDescriptor(10), Bytes({5})))));
    // The name is right but the payload is of another type. The engine has to ignore it, which is
    // why id 11 still holds its default at the end.
    center->Post(TQ::LNotification::Create(LRootModuleEngine::kParamModuleChangeRequest,
                                           RCPtr<TQ::LRefCountedObject>(new TQ::LHolder<int32_t>(11))));
    Pump();
    Variant value;
    engine->GetParamValue(ParamDescriptor(10), value);
    EXPECT_EQ(value, Bytes({5}));
    engine->GetParamValue(ParamDescriptor(11), value);
    EXPECT_EQ(value, TQ::DeviceParamTable::GetDefault(11));
}

TEST_F(RootModuleEngineTest, RequestsAreCollectedAndSentOncePerInterval) {
    // Until a request has gone out, the interval counts from time 0 and not from the creation of
    // the engine, so the clock has to start near 0 for the first steps to be held back.
    clock.Set(0);
    auto engine = MakeEngine();
    engine->SetConnectionState(LRootModuleEngine::Connected);
    struct Step {
        uint64_t now;
        int32_t id;
        int32_t result;
        std::vector<int32_t> sent; // ids of the request sent by this step, if any
    };
    // A result of 1 means collected and 0 means sent. The interval is 67 ms and must be exceeded:
    // after the send at 115, time 182 is 67 ms later and still waits, while 183 is 68 ms later and
    // sends. Sending does not empty the collection, so the last request repeats 4 and 9 and adds 7
    // and 1.
    const Step steps[] = {
        {5, 9, 1, {}},             // within the first interval after 0
        {15, 4, 1, {}},            // 10 ms later
        {115, 9, 0, {4, 9}},       // 100 ms later: both, sorted, 9 once
        {182, 7, 1, {}},           // exactly the interval: not more than it
        {183, 1, 0, {1, 4, 7, 9}}, // every descriptor ever requested
    };
    size_t sent = 0;
    for (const Step& step : steps) {
        clock.Set(step.now);
        EXPECT_EQ(engine->RequestParamValue(ParamDescriptor(step.id)), step.result) << "at " << step.now;
        const auto requests = engine->fake->Requests();
        // A step that only collects must leave the number of sent requests as it was.
        if (step.sent.empty()) {
            EXPECT_EQ(requests.size(), sent) << "at " << step.now;
            continue;
        }
        ASSERT_EQ(requests.size(), ++sent) << "at " << step.now;
        const TQ::ParamDescriptors& request = requests.back();
        ASSERT_EQ(request.GetCount(), step.sent.size());
        for (uint32_t k = 0; k < request.GetCount(); ++k) {
            ParamDescriptor descriptor;
            ASSERT_EQ(request.GetAt(k, descriptor), 0);
            EXPECT_EQ(descriptor.id, step.sent[k]) << "at " << step.now;
        }
    }
}

TEST_F(RootModuleEngineTest, RequestIntervalSurvivesTheClockWrap) {
    // Shortly before a 32-bit millisecond counter runs over. The first request is sent at once
    // because the time since 0 is far longer than the interval.
    clock.Set(0xFFFFFF00ull);
    auto engine = MakeEngine();
    engine->SetConnectionState(LRootModuleEngine::Connected);
    EXPECT_EQ(engine->RequestParamValue(ParamDescriptor(1)), 0);
    // Unsigned 32-bit subtraction gives 0x10 - 0xFFFFFF00 = 0x110, or 272 ms, which is past the
    // interval. Comparing the two times directly would take the new one for the older and hold the
    // request back.
    clock.Set(0x100000010ull); // 0x10 on the 32-bit clock, 0x110 ms later
    EXPECT_EQ(engine->RequestParamValue(ParamDescriptor(2)), 0);
    // Only 16 ms after the last send, so this one is collected.
    clock.Set(0x100000020ull);
    EXPECT_EQ(engine->RequestParamValue(ParamDescriptor(3)), 1);
    EXPECT_EQ(engine->fake->Requests().size(), 2u);
}

TEST_F(RootModuleEngineTest, RequestsWhileDisconnectedAreOnlyCollected) {
    auto engine = MakeEngine();
    clock.Set(1'000'000);
    // The interval is long over at this time, so the missing connection alone keeps the request
    // back.
    EXPECT_EQ(engine->RequestParamValue(ParamDescriptor(3)), 1);
    EXPECT_TRUE(engine->fake->Requests().empty());
    engine->SetConnectionState(LRootModuleEngine::Connected);
    EXPECT_EQ(engine->RequestParamValue(ParamDescriptor(2)), 0);
    ASSERT_EQ(engine->fake->Requests().size(), 1u);
    // Id 3 was kept from the time without a connection and goes out together with id 2. Connecting
    // by itself sends nothing; the next request does.
    EXPECT_EQ(engine->fake->Requests()[0].GetCount(), 2u);
}

TEST_F(RootModuleEngineTest, AFailedConnectionWithoutRetryLeavesNoDevice) {
    auto recorder = Record({LRootModuleEngine::kDeviceConnectionStateChange});
    auto engine = MakeEngine();
    // The second argument asks for retries. Without it a failure forgets the device, so
    // GetCurrentDevice answers an empty value.
    EXPECT_EQ(engine->ConnectDevice(Variant::FromInt32(7), false), -1);
    Variant device;
    engine->GetCurrentDevice(device);
    EXPECT_TRUE(device.IsEmpty());
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Disconnected);
    Pump();
    // The state was Disconnected before and after the attempt, so there is no change to post.
    EXPECT_TRUE(recorder->Entries().empty());

    // From another state the same failure is posted once.
    engine->SetConnectionState(LRootModuleEngine::Connected);
    EXPECT_EQ(engine->ConnectDevice(Variant::FromInt32(7), false), -1);
    Pump();
    EXPECT_EQ(recorder->Named(LRootModuleEngine::kDeviceConnectionStateChange).size(), 1u);
}

TEST_F(RootModuleEngineTest, AFailedFirstRemoteSearchIsAnsweredAgainWithoutSearching) {
    auto engine = MakeEngine();
    EXPECT_EQ(engine->SetWatchRemoteDevices(true), -1);
    EXPECT_EQ(engine->SetWatchRemoteDevices(true), -1);
    TQ::Array<Variant> devices;
    // The failed search reaches the reader as an error too, so it cannot be taken for a search
    // that found no devices.
    EXPECT_EQ(engine->GetRemoteDevices(devices), -1);
    EXPECT_TRUE(engine->WaitForBackgroundJob());
}

TEST_F(RootModuleEngineTest, TheJobConnectsAWatchedDeviceThatFailedAtFirst) {
    auto recorder = Record({LRootModuleEngine::kDeviceConnectionStateChange});
    auto engine = MakeEngine();
    // Both settings must be in place before ConnectDevice, which makes its first attempt during
    // the call.
    engine->fake->watched = true;
    engine->fake->connectResult = -1;
    EXPECT_EQ(engine->ConnectDevice(Variant::FromInt32(7), true), -1);
    // With retries the call still returns -1, but the state is Connecting and device 7 is
    // remembered for the job. The result alone does not tell whether the engine has given up.
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connecting);
    Variant device;
    engine->GetCurrentDevice(device);
    EXPECT_EQ(device, Variant::FromInt32(7));

    engine->fake->connectResult = 0; // the device comes up: the job connects it
    // The job runs on a thread of its own, so the test has to wait for the state and cannot expect
    // it at once.
    ASSERT_TRUE(Eventually([&] { return engine->GetConnectionState() == LRootModuleEngine::Connected; }));
    Pump();
    std::vector<LRootModuleEngine::DeviceConnectionState> states;
    for (const auto& entry : recorder->Named(LRootModuleEngine::kDeviceConnectionStateChange))
        states.push_back(
            dynamic_cast<const LRootModuleEngine::ConnectionStateHolder*>(entry.param.Get())->Get());
    // Only the first and last states are fixed, as the number of reports in between may depend on
    // the job's timing.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front(), LRootModuleEngine::Connecting);
    EXPECT_EQ(states.back(), LRootModuleEngine::Connected);
}

TEST_F(RootModuleEngineTest, ReleasingTheEngineStopsItsJob) {
    auto engine = MakeEngine();
    engine->fake->watched = true;
    engine->fake->connectResult = -1;
    engine->ConnectDevice(Variant::FromInt32(7), true);
    // Time slept on the fake clock shows that the job has reached a wait. Releasing the engine
    // earlier might test a job that had not yet begun.
    ASSERT_TRUE(Eventually([&] { return clock.GetSleptMs() > 0; })); // the job is running
    // A reference of the test's own keeps the fake alive, so its call counter can still be read
    // after the engine is gone.
    RCPtr<FakeDeviceCommunication> fake = engine->fake;
    engine = nullptr; // waits for the job, then goes
    // Read after the release, when the job must have ended. The 20 ms are real time, enough for a
    // job that was still running to try again and raise the count.
    const int32_t calls = fake->connectCalls;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(fake->connectCalls, calls);
}

} // namespace
} // namespace TQTest
