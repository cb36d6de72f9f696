/*
 * Checks that a device status checker remembers, for each watched device name, whether the device
 * was there, and posts a connection change only when that answer turns. The tests run the checker
 * over loopback devices that can be unplugged and replugged. Changes go through the application
 * notification centre, so they reach the recorder only when a test pumps it; Posted() does that
 * and empties the recorder, so each call returns what came since the call before. The last test
 * runs the checks from several threads at once.
 */
#include "Panel/Engine/PresetEditorCommon/MidiDeviceStatusChecker.h"

#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"
#include "Panel/Engine/PresetEditorCommon/tests/MidiManagerTestSupport.h"
#include "Panel/Engine/PresetEditorCommon/tests/MidiPortTestSupport.h"
#include "Platform/MidiLoopbackBackend.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace TQ;
using namespace TQ::ManagerTesting;

namespace {

StringArray Names(std::initializer_list<const wchar_t*> texts) {
    StringArray names;
    for (const wchar_t* text : texts)
        names.Add(WString(text));
    return names;
}

class StatusCheckerOverLoopback : public ::testing::Test {
protected:
    StatusCheckerOverLoopback()
        : backend(std::make_shared<Platform::MidiLoopbackBackend>([](const std::string&) {})),
          comm(LWinmmMidiComm::Create(backend)), recorder(new ConnectionRecorder()) {
        // Notifications still queued from before are dropped here, so that Posted() returns only
        // what this test causes.
        FlushApplicationCenter();
    }
    ~StatusCheckerOverLoopback() override {
        FlushApplicationCenter();
        recorder->UnregisterAll();
    }

    std::shared_ptr<Platform::MidiLoopbackDevice> AddDevice(const std::string& name) {
        return backend->AddDevice(name, std::make_shared<PortTesting::RecordingPeer>());
    }
    // The check of one direction, and the changes it posted once pumped.
    bool Check(LMidiDeviceStatusChecker& checker, bool input) {
        return input ? checker.CheckInputDevices() : checker.CheckOutputDevices();
    }
    // A second call with no check in between returns an empty list, which is how the tests show
    // that nothing more was posted.
    std::vector<ConnectionChange> Posted() {
        PumpApplicationCenter();
        std::vector<ConnectionChange> changes = recorder->Changes();
        recorder->Clear();
        return changes;
    }

    std::shared_ptr<Platform::MidiLoopbackBackend> backend;
    RCPtr<LMidiCommInterface> comm;
    RCPtr<ConnectionRecorder> recorder;
};

} // namespace

TEST_F(StatusCheckerOverLoopback, EmptyListsCountAsPresentAndPostNothing) {
    AddDevice("Corda One");
    const RCPtr<LMidiDeviceStatusChecker> checker = LMidiDeviceStatusChecker::Create(comm);
    EXPECT_TRUE(checker->CheckInputDevices());
    EXPECT_TRUE(checker->CheckOutputDevices());
    EXPECT_TRUE(Posted().empty());
}

TEST_F(StatusCheckerOverLoopback, GivingNamesFlagsPresenceWithoutPosting) {
    AddDevice("Corda One");
    const RCPtr<LMidiDeviceStatusChecker> checker = LMidiDeviceStatusChecker::Create(comm);
    checker->SetInputDevices(Names({L"Corda One", L"Other"}));
    checker->SetOutputDevices(Names({L"Corda One"}));
    // Names are added to those already watched, even when they repeat: one and one give the two
    // entries expected below.
    checker->SetOutputDevices(Names({L"Corda One"}));

    const std::vector<LMidiDeviceStatusChecker::DeviceInfo> inputs = checker->GetInputDevices();
    // Fatal, since the next lines index two entries.
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_TRUE(inputs[0].connected);
    EXPECT_FALSE(inputs[1].connected);
    EXPECT_EQ(checker->GetOutputDevices().size(), 2u) << "a second call watches the names again";
    EXPECT_TRUE(Posted().empty());
    // A device that stays absent never posts; the check keeps answering false.
    EXPECT_FALSE(checker->CheckInputDevices());
    EXPECT_FALSE(checker->CheckInputDevices());
    // A check answers true only when each watched name is present: both entries here are, while
    // the inputs fail on the one absent name.
    EXPECT_TRUE(checker->CheckOutputDevices());
    EXPECT_TRUE(Posted().empty());
    // The presence test lets its ports go again.
    auto* winmm = dynamic_cast<LWinmmMidiComm*>(comm.Get());
    ASSERT_NE(winmm, nullptr);
    EXPECT_EQ(winmm->GetCapturePortCount(), 0u);
    EXPECT_EQ(winmm->GetRenderPortCount(), 0u);
}

TEST_F(StatusCheckerOverLoopback, UnplugPostsOneGoneAndReplugOnePresent) {
    for (const bool input : {true, false}) {
        SCOPED_TRACE(input ? "inputs" : "outputs");
        // The first round's device stays in the backend during the second round, so each round
        // uses a name of its own.
        const std::shared_ptr<Platform::MidiLoopbackDevice> device =
            AddDevice(input ? "Corda One" : "Corda Two");
        const wchar_t* name = input ? L"Corda One" : L"Corda Two";
        const RCPtr<LMidiDeviceStatusChecker> checker = LMidiDeviceStatusChecker::Create(comm);
        if (input)
            checker->SetInputDevices(Names({name}));
        else
            checker->SetOutputDevices(Names({name}));

        EXPECT_TRUE(Check(*checker, input));
        EXPECT_TRUE(Posted().empty());

        device->Unplug();
        EXPECT_FALSE(Check(*checker, input));
        // The last field is 1 for a device that has gone and 0 for one that is back.
        EXPECT_EQ(Posted(), (std::vector<ConnectionChange>{{input, name, 1}}));
        EXPECT_FALSE(Check(*checker, input));
        EXPECT_TRUE(Posted().empty()) << "a device that stays away posts once";

        device->Replug();
        EXPECT_TRUE(Check(*checker, input));
        EXPECT_EQ(Posted(), (std::vector<ConnectionChange>{{input, name, 0}}));
        EXPECT_TRUE(Check(*checker, input));
        EXPECT_TRUE(Posted().empty());
    }
}

TEST_F(StatusCheckerOverLoopback, WithoutCommunicationEveryDeviceIsAbsent) {
    AddDevice("Corda One");
    const RCPtr<LMidiDeviceStatusChecker> checker = LMidiDeviceStatusChecker::Create(nullptr);
    checker->SetInputDevices(Names({L"Corda One"}));
    checker->SetOutputDevices(Names({L"Corda One"}));
    // The devices count as absent from the moment they are named, so the later checks see no
    // change and have nothing to post.
    EXPECT_FALSE(checker->GetInputDevices()[0].connected);
    EXPECT_FALSE(checker->CheckInputDevices());
    EXPECT_FALSE(checker->CheckOutputDevices());
    EXPECT_TRUE(Posted().empty());
}

TEST_F(StatusCheckerOverLoopback, FreshCommunicationIsMadeForEveryCheck) {
    AddDevice("Corda One");
    const RCPtr<LMidiDeviceStatusChecker> checker = LMidiDeviceStatusChecker::Create(nullptr);
    // No communication exists yet, so the name starts as absent; the first check through a fresh
    // one then finds it and posts a single 0.
    checker->SetOutputDevices(Names({L"Corda One"}));
    int made = 0;
    checker->SetFreshCommunication(true, [&] {
        ++made;
        return LWinmmMidiComm::Create(backend);
    });
    EXPECT_TRUE(checker->CheckOutputDevices());
    EXPECT_TRUE(checker->CheckInputDevices());
    // The input check makes a communication too, although its list is empty.
    EXPECT_EQ(made, 2);
    EXPECT_NE(checker->GetMidiComm().Get(), nullptr);
    EXPECT_EQ(Posted(), (std::vector<ConnectionChange>{{false, L"Corda One", 0}}));
}

// The poll thread and a sender both check the outputs: every change is still
// posted exactly once.
TEST_F(StatusCheckerOverLoopback, ChecksFromTwoThreadsPostEachChangeOnce) {
    const std::shared_ptr<Platform::MidiLoopbackDevice> device = AddDevice("Corda One");
    const RCPtr<LMidiDeviceStatusChecker> checker = LMidiDeviceStatusChecker::Create(comm);
    checker->SetOutputDevices(Names({L"Corda One"}));

    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        // The device starts plugged in, so round 0 unplugs it, round 1 replugs it, and each round
        // brings exactly one change.
        const bool plugged = round % 2 == 1;
        if (plugged)
            device->Replug();
        else
            device->Unplug();
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                // Threads spin until all four exist, so that their 20 checks in a round overlap
                // instead of running one thread after another.
                while (!go.load()) {
                }
                for (int i = 0; i < 5; ++i)
                    checker->CheckOutputDevices();
            });
        }
        go.store(true);
        // Joined before Posted() is called, so that no check can still be posting, and before `go`
        // leaves scope.
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(Posted(), (std::vector<ConnectionChange>{{false, L"Corda One", plugged ? 0 : 1}}))
            << "round " << round;
    }
}
