/*
 * Drives a MIDI manager that moves whole programs between an engine and a controller, with a
 * virtual controller plugged into a loopback backend. Start() builds the engine and the manager
 * and must come before a test touches `manager` or Comm(). A test then fills a slot or sets a
 * fault, calls a transfer, and compares the engine with the slot value by value as ProgramBytes. A
 * Get blocks its caller until the reply or the timeout, so tests that answer by hand do it from a
 * second thread. Connection changes and parameter reports show up only once the application centre
 * is pumped.
 */
#include "Panel/Engine/PresetEditorCommon/MidiManager.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/PresetEditorAppEngine.h"
#include "Panel/Engine/PresetEditorCommon/SysExProtocol.h"
#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"
#include "Panel/Engine/PresetEditorCommon/tests/MidiManagerTestSupport.h"
#include "Panel/Engine/PresetEditorCommon/tests/MidiPortTestSupport.h"
#include "Platform/MidiLoopbackBackend.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "testing/NotificationRecorder.h"
#include "testing/PeakMemory.h"
#include "testing/ThreadGate.h"
#include "testing/VirtualController.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace TQ;
using namespace TQ::ManagerTesting;
using TQ::Testing::ControllerMessageKind;
using TQ::Testing::ControllerRequest;
using TQ::Testing::ReplyFault;
using TQ::Testing::VirtualController;

namespace {

using Bytes = std::vector<uint8_t>;
using ProgramBytes = std::vector<Bytes>; // one entry per parameter id

constexpr int32_t kParams = LMidiManager::kParamCount;

// Times short enough for a quick test run; one test keeps the real ones. The
// reply wait leaves room for a sanitized build on a busy machine, where a
// chunked dump reply can take a few hundred milliseconds to arrive.
constexpr MidiManagerTiming kQuickTiming{10, 1000, 5};

// A program unlike the defaults: every byte of every value a function of the
// id, the byte's place and the seed, always 7-bit.
ProgramBytes MakeProgram(uint32_t seed) {
    // Id 10, byte 0 and seed 3 give 70 + 0 + 33 + 1 = 104. Because 11 is odd, two seeds less than
    // 128 apart differ in every byte, so a comparison with the wrong program fails at id 0 at the
    // latest place it could hide.
    ProgramBytes program(kParams);
    for (int32_t id = 0; id < kParams; ++id) {
        program[id].resize(DeviceParamTable::GetWidth(id));
        for (size_t k = 0; k < program[id].size(); ++k)
            program[id][k] = static_cast<uint8_t>((id * 7 + k * 3 + seed * 11 + 1) & 0x7F);
    }
    return program;
}

// The values follow each other in id order with no lengths between them, so the result can be
// split again only with the widths of the parameter table.
Bytes Flatten(const ProgramBytes& program) {
    Bytes data;
    for (const Bytes& value : program)
        data.insert(data.end(), value.begin(), value.end());
    return data;
}

// Position i of the result is taken as id i, which holds as long as the engine returns the range
// in id order. The bytes are copied out, since the pointers belong to the values in the local
// array.
ProgramBytes EngineProgram(LRootModuleEngine& engine) {
    Array<ParamValue> values;
    engine.GetParamValues(ParamRange{0, kParams}, values, -1);
    ProgramBytes program;
    for (uint32_t i = 0; i < values.GetCount(); ++i) {
        uint32_t size = 0;
        const uint8_t* data = values.GetAt(i)->value.GetDataConst(size);
        program.emplace_back(data, data + size);
    }
    return program;
}

// Expects an entry for each id, as the index is not checked. A failed ASSERT leaves only this
// helper; the calling test goes on with a partly set engine and is marked as failed.
void SetEngineProgram(LRootModuleEngine& engine, const ProgramBytes& program) {
    for (int32_t id = 0; id < kParams; ++id) {
        const Bytes& value = program[id];
        ASSERT_EQ(engine.SetParamValue(ParamDescriptor(id),
                                       Variant::FromBytes(value.data(), static_cast<uint32_t>(value.size()))),
                  0)
            << "id " << id;
    }
}

ProgramBytes SlotProgram(const VirtualController& controller, uint32_t slot) {
    ProgramBytes program;
    for (int32_t id = 0; id < kParams; ++id)
        program.push_back(controller.GetParamBytes(slot, id));
    return program;
}

void PutProgramIntoSlot(VirtualController& controller, uint32_t slot, const ProgramBytes& program) {
    controller.SetProgramData(slot, Flatten(program));
}

// The first id whose values differ, or -1.
int32_t FirstDifference(const ProgramBytes& a, const ProgramBytes& b) {
    // Programs of different length never count as equal: lengths 5 and 7 give 5, the first id that
    // only one of them has.
    if (a.size() != b.size())
        return static_cast<int32_t>(std::min(a.size(), b.size()));
    for (size_t id = 0; id < a.size(); ++id) {
        if (a[id] != b[id])
            return static_cast<int32_t>(id);
    }
    return -1;
}

// The key-curve message the key-curve dialog sends: four curve values and the
// black-key balance, each tenfold.
Bytes KeyCurveMessage(uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4, uint8_t balance) {
    // A curve value travels as two 7-bit halves, the high one first: 250 becomes 1 and 122, since
    // 1 * 128 + 122 = 250. Bits above the fourteenth are lost, so 16383 is the largest value that
    // survives.
    const auto high = [](uint32_t v) { return static_cast<uint8_t>((v >> 7) & 0x7F); };
    const auto low = [](uint32_t v) { return static_cast<uint8_t>(v & 0x7F); };
    // The balance goes in as it is and must stay below 0x80 to be a valid data byte. The whole
    // message is 16 bytes long, framed already with F0 and F7.
    return Bytes{0xF0,     0x47,    0x7F,     0x54,    0x13,     0x09,    high(v1), low(v1),
                 high(v2), low(v2), high(v3), low(v3), high(v4), low(v4), balance,  0xF7};
}

// The manager is given the plain address of this object, so the host has to outlive it; the
// fixture declares the host first and drops the manager first.
class Host : public IMidiManagerHost {
public:
    RCPtr<LRootModuleEngine> GetEngine() override { return engine; }
    RCPtr<LRootModuleEngine> engine;
};

// An application engine whose whole-program read can be made to misbehave.
class FaultyEngine : public LPresetEditorAppEngine {
public:
    // Throw fails before anything is read. The other two faults let the read succeed and then
    // spoil its output, so the caller gets a good result code with bad data and has to look at the
    // values themselves.
    enum class Fault { None, Throw, OneValueShort, StatusByteInValue };

    static RCPtr<FaultyEngine> Create() { return RCPtr<FaultyEngine>(new FaultyEngine()); }

    int32_t GetParamValues(const ParamRange& range, Array<ParamValue>& out, int32_t start) override {
        if (fault.load() == Fault::Throw)
            TQ_THROW_RUNTIME("the engine cannot read its program");
        const int32_t result = LPresetEditorAppEngine::GetParamValues(range, out, start);
        // Drops the last value; the range read must have given at least one, or the unsigned count
        // would wrap.
        if (fault.load() == Fault::OneValueShort)
            out.SetCount(out.GetCount() - 1);
        if (fault.load() == Fault::StatusByteInValue) {
            // The top bit is set, which no data byte inside a System Exclusive message may have.
            // The value at position 10 is replaced, so this fault suits only reads of more than
            // ten values.
            const uint8_t status = 0x90;
            out.GetAt(10)->value = Variant::FromBytes(&status, 1);
        }
        return result;
    }

    std::atomic<Fault> fault{Fault::None};

private:
    FaultyEngine() : LPresetEditorAppEngine(Platform::Clock::System()) {}
};

// The program's communication, except that it refuses every message of one
// size as a port whose device failed would.
class RefusingComm : public LWinmmMidiComm {
public:
    explicit RefusingComm(std::shared_ptr<Platform::MidiPortService> service)
        : LWinmmMidiComm(std::move(service)) {}
    // The refusal comes before the base class is called, so a refused message never reaches the
    // port and the controller does not count it.
    int32_t SendBytes(const RCPtr<LRefCountedObject>& port, std::span<const uint8_t> bytes) override {
        if (bytes.size() == refusedSize.load())
            return E_FAIL;
        return LWinmmMidiComm::SendBytes(port, bytes);
    }
    using LWinmmMidiComm::SendBytes;

    // Zero switches the refusal off for any message that has bytes in it.
    std::atomic<size_t> refusedSize{0};
};

// The program's communication, whose open of a capture port from the poll
// thread can be held, so that a test can act while a poll pass runs.
class HoldingComm : public RefusingComm {
public:
    using RefusingComm::RefusingComm;

    HRESULT OpenCapturePorts(const WString& name, RCPtr<LRefCountedObject>& port) override {
        // Calls from the thread that built this object pass straight through, so a test's own
        // opens cannot block on its own hold. Any other thread stops here while m_holding is set,
        // and reports that through m_held.
        if (std::this_thread::get_id() != m_owner) {
            std::unique_lock<std::mutex> hold(m_lock);
            if (m_holding) {
                m_held = true;
                m_changed.notify_all();
                // Waiting releases m_lock, which ReleasePass() needs to end the hold; the
                // condition is tested again after each wake, so a stray wake-up does not let the
                // pass go.
                m_changed.wait(hold, [&] { return !m_holding; });
                m_passEnding = true;
            }
        }
        return RefusingComm::OpenCapturePorts(name, port);
    }
    HRESULT OpenRenderPorts(const WString& name, RCPtr<LRefCountedObject>& port) override {
        // The open is done first and its result returned unchanged. A released pass counts as
        // ended once its output open is over, which relies on a pass looking at the inputs before
        // the outputs.
        const HRESULT result = RefusingComm::OpenRenderPorts(name, port);
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_passEnding && std::this_thread::get_id() != m_owner)
            m_passEnded = true;
        return result;
    }

    // Call this before polling is resumed, so that the first pass is the one caught. m_held and
    // the two pass flags are never reset, so one object serves for one hold.
    void Hold() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_holding = true;
    }
    bool WaitUntilHeld() {
        std::unique_lock<std::mutex> hold(m_lock);
        // Gives up after kPatience and answers false, so that a pass that never comes fails the
        // test instead of hanging it.
        return m_changed.wait_for(hold, kPatience, [&] { return m_held; });
    }
    void ReleasePass() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_holding = false;
        m_changed.notify_all();
    }
    // The held pass has checked its outputs too.
    bool PassEnded() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_passEnded;
    }

private:
    // Set when the object is built, so the manager has to be created on the thread that runs the
    // test for the poll thread to count as a different one.
    const std::thread::id m_owner = std::this_thread::get_id();
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_held = false;
    bool m_passEnding = false;
    bool m_passEnded = false;
};

class MidiManagerOverLoopback : public ::testing::Test {
protected:
    MidiManagerOverLoopback()
        : backend(std::make_shared<Platform::MidiLoopbackBackend>([](const std::string&) {})) {}

    // The order matters: the manager holds the address of the host and may still be polling, so it
    // goes before the engine. The notification centres go last, because the manager takes its
    // registrations out of the application centre as it is released.
    void TearDown() override {
        manager = nullptr;
        host.engine = nullptr;
        LNotificationCenterManager::ReleaseInstance();
    }

    // The engine (initialised, its start-up report dropped), the controller
    // when wanted, and the manager.
    void Start(bool plugController = true, const MidiManagerTiming& timing = kQuickTiming,
               RCPtr<LRootModuleEngine> engine = nullptr) {
        if (!engine)
            engine = RCPtr<LRootModuleEngine>(LPresetEditorAppEngine::Create().Get());
        // Initialising makes the engine report its values, so the flush below has to come after
        // it; otherwise a recorder registered by the test would receive that report too.
        engine->Initialize(0);
        host.engine = engine;
        FlushApplicationCenter();
        // The controller is plugged in before the manager exists because the manager opens its
        // ports while it is created. With `plugController` false, `controller` stays as it was,
        // null unless the test has set it.
        if (plugController)
            controller = VirtualController::PlugInto(*backend);
        // The factory captures this copy by value, so it shares ownership of the backend and does
        // not refer to the fixture.
        const std::shared_ptr<Platform::MidiLoopbackBackend> service = backend;
        manager = LMidiManager::Create(
            &host, timing, [service] { return RCPtr<LMidiCommInterface>(new HoldingComm(service)); });
        ASSERT_TRUE(manager);
    }

    // Needs a manager from Start(): its factory makes a HoldingComm, and that is what the cast
    // relies on.
    HoldingComm& Comm() { return *dynamic_cast<HoldingComm*>(manager->GetMidiComm().Get()); }

    // Hands a captured message to the manager's handler as its communication's
    // worker does.
    void DeliverToManager(const Bytes& bytes) {
        // The message comes with no port, on the calling thread and without the queue of the
        // communication, so the handler has finished when this returns.
        const RCPtr<LMidiCaptureNotificationData> data =
            LMidiCaptureNotificationData::Create(nullptr, bytes, 0);
        const RCPtr<LNotification> notification =
            LNotification::Create(kMidiDataCapturedNotification, RCPtr<LRefCountedObject>(data.Get()));
        // The sender has to be the manager's own communication, or the message would be ignored
        // for that reason alone. The answer 1 is no sign that the message was applied; an ignored
        // one gets it too.
        EXPECT_EQ(manager->OnMidiDataCaptured(RCPtr<LNotificationDistributor>(manager->GetMidiComm().Get()),
                                              notification),
                  1);
    }

    // Pumps the application centre until `count` more polls have run.
    bool PumpPolls(uint32_t count) {
        // Counts from now: 3 more polls at a count of 7 means waiting for 10. A pass already under
        // way counts when it ends, so the first of them may have begun before the call.
        const uint32_t target = manager->GetPollPassCount() + count;
        return PumpUntil([&] { return manager->GetPollPassCount() >= target; });
    }

    std::shared_ptr<Platform::MidiLoopbackBackend> backend;
    std::shared_ptr<VirtualController> controller;
    Host host;
    RCPtr<LMidiManager> manager;
};

} // namespace

TEST_F(MidiManagerOverLoopback, WithoutControllerTransfersFailAtOnceWithoutPausingPolling) {
    Start(false);
    EXPECT_FALSE(manager->IsMidiDeviceConnected());
    EXPECT_EQ(manager->GetInputPortName(), WString());
    EXPECT_EQ(manager->GetOutputPortName(), WString());
    // Polling runs during the calls below, so a pause count of 0 shows that each of them gave up
    // before it reached the step that pauses polling.
    ASSERT_EQ(manager->ResumeStatusPolling(), S_OK);

    EXPECT_EQ(manager->GetPresetFromMidiDevice(3), LMidiManager::kMidiError);
    EXPECT_EQ(manager->SendPresetToMidiDevice(5), LMidiManager::kMidiError);
    EXPECT_EQ(manager->CheckMidiDevice(WString(), 0, false), LMidiManager::kMidiError);
    EXPECT_EQ(manager->RequestNonPresetParameterFromDevice(WString(), true), E_FAIL);
    EXPECT_EQ(manager->SendMidiData(KeyCurveMessage(10, 20, 30, 40, 5)), LMidiManager::kMidiError);
    EXPECT_FALSE(manager->IsDeviceFirmwareVersionUseable());
    EXPECT_EQ(manager->GetPauseCount(), 0u);
    EXPECT_TRUE(manager->IsStatusPollingActive());
}

TEST_F(MidiManagerOverLoopback, OldFirmwareAnswersNotUsableAndNothingElseIsSent) {
    Start();
    controller->SetFirmwareDigits(0, 1, 0, 0);
    const ProgramBytes before = EngineProgram(*host.engine);

    EXPECT_EQ(manager->GetPresetFromMidiDevice(3), LMidiManager::kDeviceNotUsable);
    EXPECT_EQ(manager->SendPresetToMidiDevice(5), LMidiManager::kDeviceNotUsable);
    EXPECT_EQ(manager->CheckMidiDevice(WString(), 0, false), LMidiManager::kDeviceNotUsable);
    // With the last argument true the check passes even on the old firmware, because the version
    // is not asked for.
    EXPECT_EQ(manager->CheckMidiDevice(WString(), 0, true), LMidiManager::kDone);
    EXPECT_EQ(manager->RequestNonPresetParameterFromDevice(WString(), false), LMidiManager::kDeviceNotUsable);

    for (const auto& message : controller->GetReceivedMessages())
        EXPECT_EQ(message.kind, ControllerMessageKind::IdentityRequest);
    // Five calls were made and four of them answered that the device is not usable; each of those
    // four cost one identity request.
    EXPECT_EQ(controller->CountReceived(ControllerMessageKind::IdentityRequest), 4u);
    EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), before), -1);
}

TEST_F(MidiManagerOverLoopback, UsableFirmwareVersionsPass) {
    struct Row {
        uint8_t digits[4];
        bool usable;
    };
    // The first and third rows stand on either side of the limit: digits 0 1 0 9 are refused and 0
    // 1 1 0, the next number up, is accepted.
    const Row rows[] = {
        {{0, 1, 1, 0}, true},
        {{0, 2, 0, 0}, true},
        {{0, 1, 0, 9}, false},
        {{0, 0, 9, 9}, false},
    };
    Start();
    for (const Row& row : rows) {
        controller->SetFirmwareDigits(row.digits[0], row.digits[1], row.digits[2], row.digits[3]);
        EXPECT_EQ(manager->IsDeviceFirmwareVersionUseable(), row.usable)
            << int(row.digits[1]) << "." << int(row.digits[2]) << int(row.digits[3]);
    }
}

// The specified waits, not the quick ones: the request waits its 2,500 ms.
TEST_F(MidiManagerOverLoopback, UnansweredDumpRequestTimesOutAfterOneAttempt) {
    Start(true, MidiManagerTiming());
    // Only dump requests go unanswered. The identity exchange before them still works, so the Get
    // reaches its wait for the dump.
    controller->SetFault(ControllerRequest::ProgramDump, ReplyFault{.silent = true});
    ASSERT_EQ(manager->ResumeStatusPolling(), S_OK);
    const ProgramBytes before = EngineProgram(*host.engine);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(manager->GetPresetFromMidiDevice(3), LMidiManager::kReplyTimedOut);
    // Only the lower bound is checked, as a busy machine can make the wait longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));

    // A count of 1 shows that the request is not repeated after the timeout.
    EXPECT_EQ(controller->CountReceived(ControllerMessageKind::ProgramDumpRequest), 1u);
    EXPECT_TRUE(manager->IsStatusPollingActive());
    EXPECT_GE(manager->GetPauseCount(), 1u);
    EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), before), -1);
}

TEST_F(MidiManagerOverLoopback, LateDumpReplyIsNeverApplied) {
    Start();
    // This recorder listens to the same communication as the manager, so it shows when the late
    // reply has really arrived; comparing the engine earlier would prove nothing.
    const RCPtr<PortTesting::CaptureRecorder> recorder(new PortTesting::CaptureRecorder());
    recorder->RegisterNotification(manager->GetMidiComm().Get(), kMidiDataCapturedNotification);
    PutProgramIntoSlot(*controller, 3, MakeProgram(3));
    // The reply takes 2 * 1000 = 2000 ms against a wait of 1000 ms. The fault applies once, so the
    // second Get below is answered normally.
    controller->SetFault(ControllerRequest::ProgramDump,
                         ReplyFault{.delayMs = 2 * kQuickTiming.replyWaitMs, .times = 1});
    const ProgramBytes before = EngineProgram(*host.engine);

    EXPECT_EQ(manager->GetPresetFromMidiDevice(3), LMidiManager::kReplyTimedOut);
    // The reply arrives once the request has given up on it.
    ASSERT_TRUE(PumpUntil([&] {
        for (const Bytes& message : recorder->Messages()) {
            if (message.size() == SysEx::kDumpMessageSize)
                return true;
        }
        return false;
    }));
    EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), before), -1);
    // A delivery that was already on its way to the manager when the request
    // gave up changes nothing either.
    DeliverToManager(controller->MakeProgramDumpReply(3));
    EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), before), -1);

    // The next request works as usual.
    PutProgramIntoSlot(*controller, 4, MakeProgram(4));
    // A different slot and seed, so that the old reply, if it were applied now, would show up as a
    // difference.
    EXPECT_EQ(manager->GetPresetFromMidiDevice(4), LMidiManager::kDone);
    EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), MakeProgram(4)), -1);
    recorder->UnregisterAll();
}

TEST_F(MidiManagerOverLoopback, OnlyTheFirstOfTwoDumpRepliesIsApplied) {
    // Five seconds of reply wait leave the answering thread time to see the request and to send
    // before the Get gives up.
    Start(true, MidiManagerTiming{10, 5000, 5});
    const RCPtr<PortTesting::CaptureRecorder> recorder(new PortTesting::CaptureRecorder());
    recorder->RegisterNotification(manager->GetMidiComm().Get(), kMidiDataCapturedNotification);
    // The controller stays silent; the test answers twice, with two programs.
    controller->SetFault(ControllerRequest::ProgramDump, ReplyFault{.silent = true});
    PutProgramIntoSlot(*controller, 1, MakeProgram(1));
    PutProgramIntoSlot(*controller, 2, MakeProgram(2));
    // The Get blocks the test's thread, so the replies have to come from another one. A failed
    // ASSERT in here leaves only the lambda, and the join below is still reached.
    std::thread answer([&] {
        ASSERT_TRUE(controller->WaitForReceived(ControllerMessageKind::ProgramDumpRequest, 1, kPatience));
        controller->SendToHost(controller->MakeProgramDumpReply(1));
        controller->SendToHost(controller->MakeProgramDumpReply(2));
    });
    // Slot 7 is asked for while the replies are made from slots 1 and 2, so the content of the
    // engine tells which reply was taken.
    EXPECT_EQ(manager->GetPresetFromMidiDevice(7), LMidiManager::kDone);
    answer.join();
    // Waits for both dumps to be captured; without this the comparison could run before the second
    // reply had its chance to overwrite the first.
    ASSERT_TRUE(PumpUntil([&] {
        size_t dumps = 0;
        for (const Bytes& message : recorder->Messages())
            dumps += message.size() == SysEx::kDumpMessageSize ? 1 : 0;
        return dumps == 2;
    }));
    EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), MakeProgram(1)), -1);
    // The same second reply once more, straight into the handler, now that no request is waiting
    // for it.
    DeliverToManager(controller->MakeProgramDumpReply(2));
    EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), MakeProgram(1)), -1);
    recorder->UnregisterAll();
}

// A flood from the controller while the communication's worker is busy: what
// waits stays within a few megabytes whatever comes (the loopback holds the
// controller back, the communication drops the oldest short messages), and
// the replies of a Get that come behind it still arrive in time.
TEST_F(MidiManagerOverLoopback, AFloodIsHeldWithinItsBoundAndAGetBehindItStillArrives) {
    constexpr int64_t kMostHeld = 4 * 1024 * 1024;
    struct Row {
        const char* flood;
        Bytes message;
        size_t count;
    };
    // The long messages come to 160 * 64 KiB = 10 MiB, over twice the allowed 4 MiB, so a queue
    // without a bound would show in the heap figure. The notes are only three bytes each and test
    // the cost of keeping many small messages.
    const Row rows[] = {
        {"note messages", {0x90, 0x3C, 0x40}, 100000},
        {"System Exclusive messages of 64 KiB", PortTesting::WholeSysEx(Platform::kMidiSysExLimit), 160},
    };
    // The real reply wait.
    Start(true, MidiManagerTiming{10, 2500, 5});
    uint32_t seed = 40;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flood);
        // Each row gets a new program, so the second row cannot pass on what the first left in the
        // engine.
        const ProgramBytes program = MakeProgram(++seed);
        PutProgramIntoSlot(*controller, 3, program);
        // The dropped count runs on from row to row, so each row compares with its own starting
        // figure.
        const uint64_t droppedBefore = Comm().GetDroppedCount();

        // The worker is held in its first delivery while the flood comes. The
        // gate is shared with the worker's hook and, on every way out of the
        // round, opened and the hook unregistered: the worker may still be in
        // it, or come to it, after a failed assertion has left the round.
        const auto gate = std::make_shared<TQTest::ThreadGate>();
        const RCPtr<PortTesting::CaptureRecorder> holder(
            new PortTesting::CaptureRecorder([gate](const auto&) { gate->EnterAndWait(); }));
        struct LetGoAtExit {
            std::shared_ptr<TQTest::ThreadGate> gate;
            RCPtr<PortTesting::CaptureRecorder> holder;
            // Opening comes first, so that a worker still waiting inside the hook can leave it
            // before the hook is unregistered.
            ~LetGoAtExit() {
                gate->Open();
                holder->UnregisterAll();
            }
        } letGo{gate, holder};
        holder->RegisterNotification(manager->GetMidiComm().Get(), L"NID_MIDI_DATA_CAPTURED");
        // One short message is enough to bring the worker into the hook. The flood starts only
        // after the gate reports it there, so nothing of the flood is delivered while it is being
        // sent.
        ASSERT_EQ(controller->SendToHost(Bytes{0xFE}), Platform::kMidiOk);
        ASSERT_TRUE(gate->WaitEntered(std::chrono::seconds(10)));

        // A line the same as the last is counted, not written, in a run: each capture starts a new one.
        TQ::DebugOutput::Instance().FlushRepeats();
        testing::internal::CaptureStderr();
        const int64_t heapBefore = Testing::PeakMemory::HeapInUseBytes();
        // Sending succeeds for each message, also for those that are dropped later; the loss is
        // seen only in the dropped count.
        for (size_t i = 0; i < row.count; ++i)
            ASSERT_EQ(controller->SendToHost(row.message), Platform::kMidiOk) << i;
        // Signed, because memory freed in the meantime can make the difference negative.
        const int64_t held = Testing::PeakMemory::HeapInUseBytes() - heapBefore;
        EXPECT_LT(held, kMostHeld) << "bytes held after the flood";

        // A Get now: its replies come behind the flood.
        const size_t identities = controller->CountReceived(ControllerMessageKind::IdentityRequest);
        int32_t result = 1;
        // The Get runs on its own thread because it cannot finish while the gate is shut, and this
        // thread has to open it.
        std::thread get([&] { result = manager->GetPresetFromMidiDevice(3); });
        EXPECT_TRUE(controller->WaitForReceived(ControllerMessageKind::IdentityRequest, identities + 1,
                                                std::chrono::seconds(10)));
        // Opened only after the controller has the identity request: the Get has then begun while
        // the flood was still waiting, and its replies have to get through behind it.
        gate->Open();
        // `result` is a plain variable, so it may be read only after the join.
        get.join();
        EXPECT_EQ(result, LMidiManager::kDone);
        EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), program), -1);
        EXPECT_GT(Comm().GetDroppedCount(), droppedBefore) << "the flood did not fit";
        const std::string log = testing::internal::GetCapturedStderr();
        size_t lines = 0;
        // Moving on by one character from each hit keeps the search from finding the same text
        // again.
        for (size_t at = 0; (at = log.find("captured messages are dropped", at)) != std::string::npos; ++at)
            ++lines;
        EXPECT_EQ(lines, 1u) << "one line for the burst:\n" << log;
    }
}

TEST_F(MidiManagerOverLoopback, GetPutsEveryValueOfTheSlotIntoTheEngine) {
    struct Row {
        const char* shape;
        ReplyFault fault;
        uint8_t deviceId;
    };
    // The three rows change only how the reply arrives: in one piece, in buffers of 256 bytes with
    // a gap between them, or with another device id in it. The engine has to end up the same in
    // each case.
    const Row rows[] = {
        {"whole", ReplyFault{}, 0x7F},
        {"in 256-byte buffers", ReplyFault{.chunkSize = 256, .chunkGapMs = 1}, 0x7F},
        {"from device id 00", ReplyFault{}, 0x00},
    };
    Start();
    ASSERT_EQ(manager->ResumeStatusPolling(), S_OK);
    uint32_t seed = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shape);
        const ProgramBytes program = MakeProgram(++seed);
        PutProgramIntoSlot(*controller, 3, program);
        // The fault is replaced in each row, so the chunking of the second row does not carry over
        // to the third.
        controller->SetFault(ControllerRequest::ProgramDump, row.fault);
        controller->SetDumpReplyDeviceId(row.deviceId);

        EXPECT_EQ(manager->GetPresetFromMidiDevice(3), LMidiManager::kDone);
        // Compared with the slot as the controller reads it, and below with the source program, so
        // an error in filling the slot cannot hide behind a matching engine.
        EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), SlotProgram(*controller, 3)), -1);
        EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), program), -1);
        EXPECT_TRUE(manager->IsStatusPollingActive());
    }
}

TEST_F(MidiManagerOverLoopback, DumpReplyThatDoesNotFitIsIgnored) {
    Start();
    PutProgramIntoSlot(*controller, 3, MakeProgram(3));
    const ProgramBytes before = EngineProgram(*host.engine);
    // One data byte changed into a status byte: the whole reply is refused.
    Bytes reply = controller->MakeProgramDumpReply(3);
    // 0x90 has its top bit set, which makes it a status byte and breaks the rule for data inside
    // the message.
    reply[100] = 0x90;
    controller->SetFault(ControllerRequest::ProgramDump, ReplyFault{.silent = true});
    std::thread answer([&] {
        ASSERT_TRUE(controller->WaitForReceived(ControllerMessageKind::ProgramDumpRequest, 1, kPatience));
        controller->SendToHost(reply);
    });
    // A refused reply does not end the wait with an error: the Get goes on waiting and ends as if
    // no reply had come.
    EXPECT_EQ(manager->GetPresetFromMidiDevice(3), LMidiManager::kReplyTimedOut);
    answer.join();
    EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), before), -1);
}

TEST_F(MidiManagerOverLoopback, SendLeavesTheProgramInTheSlot) {
    Start();
    ASSERT_EQ(manager->ResumeStatusPolling(), S_OK);
    const ProgramBytes program = MakeProgram(5);
    SetEngineProgram(*host.engine, program);

    // Success is the number of bytes sent, not kDone, so callers tell it from a failure by the
    // value.
    EXPECT_EQ(manager->SendPresetToMidiDevice(5), static_cast<int32_t>(SysEx::kDumpMessageSize));

    Array<ParamValue> values;
    host.engine->GetParamValues(ParamRange{0, kParams}, values, -1);
    Bytes expected;
    // The expected bytes are built with the same encoder and framing, which settles order and
    // framing on the wire; the slot check further down shows separately that the controller
    // understood them.
    ASSERT_EQ(EncodeProgramDump(5, values.Items(), expected), S_OK);
    ASSERT_EQ(FrameSysEx(expected), S_OK);
    const auto messages = controller->GetReceivedMessages();
    // Exactly two messages, the version question and the dump, and the indexes below depend on
    // that.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, ControllerMessageKind::IdentityRequest);
    EXPECT_EQ(messages[1].kind, ControllerMessageKind::ProgramDumpWrite);
    EXPECT_EQ(messages[1].bytes, expected);
    EXPECT_EQ(controller->GetProgramData(5), Flatten(program));
    // The neighbouring slot still has its default content, so the program number was not off by
    // one.
    EXPECT_EQ(controller->GetProgramData(4), VirtualController::DefaultProgramData());
    EXPECT_TRUE(manager->IsStatusPollingActive());
}

TEST_F(MidiManagerOverLoopback, ProgramNumbersThatCannotTravelAreRefused) {
    Start();
    // A program number has to fit into one 7-bit data byte: 127 would be the last that does, and
    // 0x80 = 128 is the first beyond it.
    for (const int32_t program : {-1, 0x80, 1000}) {
        EXPECT_EQ(manager->GetPresetFromMidiDevice(program), LMidiManager::kMidiError) << program;
        EXPECT_EQ(manager->SendPresetToMidiDevice(program), LMidiManager::kMidiError) << program;
    }
    // The numbers are refused before anything is sent, even the identity request.
    EXPECT_TRUE(controller->GetReceivedMessages().empty());
}

TEST_F(MidiManagerOverLoopback, EngineThatGivesTooFewValuesMakesSendFail) {
    const RCPtr<FaultyEngine> engine = FaultyEngine::Create();
    Start(true, kQuickTiming, RCPtr<LRootModuleEngine>(engine.Get()));
    // Set after Start(), so that the engine initialises undisturbed. The read still reports
    // success with one value too few, so the manager has to notice the count.
    engine->fault = FaultyEngine::Fault::OneValueShort;
    EXPECT_EQ(manager->SendPresetToMidiDevice(5), LMidiManager::kMidiError);
    EXPECT_EQ(controller->CountReceived(ControllerMessageKind::ProgramDumpWrite), 0u);
}

TEST_F(MidiManagerOverLoopback, EverySendFailureAnswersMidiError) {
    const RCPtr<FaultyEngine> engine = FaultyEngine::Create();
    Start(true, kQuickTiming, RCPtr<LRootModuleEngine>(engine.Get()));

    // A value that would break the message on the wire.
    engine->fault = FaultyEngine::Fault::StatusByteInValue;
    EXPECT_EQ(manager->SendPresetToMidiDevice(5), LMidiManager::kMidiError);
    engine->fault = FaultyEngine::Fault::None;

    // The port refuses the dump, or the key-curve message.
    Comm().refusedSize = SysEx::kDumpMessageSize;
    EXPECT_EQ(manager->SendPresetToMidiDevice(5), LMidiManager::kMidiError);
    const Bytes keyCurve = KeyCurveMessage(1, 2, 3, 4, 5);
    // Messages are refused by length alone, so each case names the length of the one message it
    // wants to stop, and other lengths still pass.
    Comm().refusedSize = keyCurve.size();
    EXPECT_EQ(manager->SendMidiData(keyCurve), LMidiManager::kMidiError);
    // The dump request of a Get.
    Comm().refusedSize = 9;
    EXPECT_EQ(manager->GetPresetFromMidiDevice(3), LMidiManager::kMidiError);
    Comm().refusedSize = 0;

    // The failures above are real refusals: not one dump, dump request or key-curve message got as
    // far as the controller.
    EXPECT_EQ(controller->CountReceived(ControllerMessageKind::ProgramDumpWrite), 0u);
    EXPECT_EQ(controller->CountReceived(ControllerMessageKind::ProgramDumpRequest), 0u);
    EXPECT_EQ(controller->CountReceived(ControllerMessageKind::KeyCurve), 0u);
    // Here no port is given at all, and the answer is the same as for a refused message.
    EXPECT_EQ(manager->SendSysExMessage(BuildIdentityRequest(), nullptr), LMidiManager::kMidiError);

    // A device that has gone: the output check fails before anything is sent.
    controller->Unplug();
    EXPECT_EQ(manager->SendMidiData(keyCurve), LMidiManager::kMidiError);
}

TEST_F(MidiManagerOverLoopback, PollingComesBackWhenARequestThrows) {
    const RCPtr<FaultyEngine> engine = FaultyEngine::Create();
    Start(true, kQuickTiming, RCPtr<LRootModuleEngine>(engine.Get()));
    ASSERT_EQ(manager->ResumeStatusPolling(), S_OK);
    engine->fault = FaultyEngine::Fault::Throw;
    // The exception reaches the caller as it is; the manager does not turn it into an error code.
    EXPECT_THROW(manager->SendPresetToMidiDevice(5), std::runtime_error);
    EXPECT_TRUE(manager->IsStatusPollingActive());
    // One pause shows that polling had been stopped when the engine threw, so the check before it
    // proves a resume and not merely that polling was never touched.
    EXPECT_EQ(manager->GetPauseCount(), 1u);
    // The manager is usable afterwards.
    engine->fault = FaultyEngine::Fault::None;
    EXPECT_EQ(manager->SendPresetToMidiDevice(5), static_cast<int32_t>(SysEx::kDumpMessageSize));
}

TEST_F(MidiManagerOverLoopback, KeyCurveMessageReachesTheController) {
    Start();
    const Bytes message = KeyCurveMessage(100, 250, 300, 1000, 12);
    // The result is the message length, 16 bytes, with nothing added by the manager.
    EXPECT_EQ(manager->SendMidiData(message), static_cast<int32_t>(message.size()));
    ASSERT_TRUE(controller->WaitForReceived(ControllerMessageKind::KeyCurve, 1, kPatience));
    const std::vector<Testing::KeyCurveSettings> curves = controller->GetKeyCurves();
    ASSERT_EQ(curves.size(), 1u);
    // The controller has joined the halves again: 1000 travels as 7 and 104, and 7 * 128 + 104 =
    // 1000.
    EXPECT_EQ(curves[0], (Testing::KeyCurveSettings{100, 250, 300, 1000, 12}));
    // Sent as it is: no framing, no identity exchange.
    EXPECT_EQ(controller->GetReceivedMessages().size(), 1u);
}

TEST_F(MidiManagerOverLoopback, UnplugAndReplugAreReportedOnceAndTheNextGetWorks) {
    Start();
    const RCPtr<ConnectionRecorder> recorder(new ConnectionRecorder());
    ASSERT_EQ(manager->ResumeStatusPolling(), S_OK);
    // Several polls over an unchanged device first, to show that polling alone posts nothing.
    ASSERT_TRUE(PumpPolls(3));
    EXPECT_TRUE(recorder->Changes().empty());

    controller->Unplug();
    // Two changes are due, one for the input and one for the output.
    ASSERT_TRUE(PumpUntil([&] { return recorder->Changes().size() >= 2; }));
    // More polls after the change would bring out a report that repeats while the device stays
    // away.
    ASSERT_TRUE(PumpPolls(5));
    // Sorted, because the test does not depend on which direction is reported first. The first
    // field is true for the input, and 1 means gone.
    EXPECT_EQ(recorder->SortedChanges(),
              (std::vector<ConnectionChange>{{true, L"Corda One", 1}, {false, L"Corda One", 1}}));
    EXPECT_FALSE(manager->IsMidiDeviceConnected());
    EXPECT_EQ(manager->GetPresetFromMidiDevice(3), LMidiManager::kMidiError);
    recorder->Clear();

    controller->Replug();
    ASSERT_TRUE(PumpUntil([&] { return recorder->Changes().size() >= 2; }));
    ASSERT_TRUE(PumpPolls(5));
    EXPECT_EQ(recorder->SortedChanges(),
              (std::vector<ConnectionChange>{{true, L"Corda One", 0}, {false, L"Corda One", 0}}));
    EXPECT_TRUE(manager->IsMidiDeviceConnected());
    EXPECT_EQ(manager->GetInputPortName(), WString(L"Corda One"));

    // A transfer after the replug shows that the ports were opened again and not only reported as
    // present.
    PutProgramIntoSlot(*controller, 3, MakeProgram(33));
    EXPECT_EQ(manager->GetPresetFromMidiDevice(3), LMidiManager::kDone);
    EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), MakeProgram(33)), -1);
    recorder->UnregisterAll();
}

// The ports open again on the poll's notification, which the user interface
// handles only between its events: a Get or a Send chosen right after the
// controller came back, before that, finds the controller itself.
TEST_F(MidiManagerOverLoopback, ATransferRightAfterAReplugFindsTheControllerBeforeThePollDoes) {
    Start();
    ASSERT_EQ(manager->ResumeStatusPolling(), S_OK);
    controller->Unplug();
    // Pumping lets the manager handle the unplug, so it has given up its ports before the device
    // returns.
    ASSERT_TRUE(PumpUntil([&] { return !manager->IsMidiDeviceConnected(); }));

    // Nothing pumps the application centre: the poll's news of the replug waits there.
    controller->Replug();
    PutProgramIntoSlot(*controller, 3, MakeProgram(33));
    EXPECT_EQ(manager->GetPresetFromMidiDevice(3), LMidiManager::kDone);
    EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), MakeProgram(33)), -1);

    // The same once more for a Send, which has to find the controller by itself as well.
    controller->Unplug();
    ASSERT_TRUE(PumpUntil([&] { return !manager->IsMidiDeviceConnected(); }));
    controller->Replug();
    EXPECT_EQ(manager->SendPresetToMidiDevice(4), static_cast<int32_t>(SysEx::kDumpMessageSize));
    // The engine still has the program from the Get above, so that is what slot 4 must receive.
    EXPECT_EQ(controller->GetProgramData(4), Flatten(MakeProgram(33)));
    EXPECT_EQ(manager->GetLastOpenResult(), S_OK);
}

// While the controller stays connected and nothing changes, a poll asks the
// devices one thing (each question costs a round trip to the ALSA sequencer,
// and the poll runs twice a second for as long as the link is open).
TEST_F(MidiManagerOverLoopback, PollsOfAnUnchangedControllerAskOneThingEach) {
    Start();
    ASSERT_EQ(manager->ResumeStatusPolling(), S_OK);
    ASSERT_TRUE(PumpPolls(3));
    // Read in this order (passes, then queries; at the end queries, then
    // passes), the queries counted belong to the polls counted and to at most
    // one poll that was running at the start.
    const uint32_t passes = manager->GetPollPassCount();
    const uint64_t queries = backend->QueryCount();
    ASSERT_TRUE(PumpPolls(10));
    const uint64_t asked = backend->QueryCount() - queries;
    // The number of polls is read from the counter and not taken as 10, as more may have run by
    // the time the pump returns.
    const uint32_t polls = manager->GetPollPassCount() - passes;
    // With 10 polls counted at most 11 questions are allowed, the extra one for a poll already
    // running when the count began.
    EXPECT_LE(asked, polls + 1u) << polls << " polls asked " << asked << " things";
    EXPECT_TRUE(manager->IsMidiDeviceConnected());
}

TEST_F(MidiManagerOverLoopback, OpeningPortsThatAreOpenDoesNothing) {
    Start();
    EXPECT_TRUE(manager->IsMidiDeviceConnected());
    // S_FALSE says there was nothing to do; the counts of 1 below show that no second pair of
    // ports was opened.
    EXPECT_EQ(manager->OpenMidiPorts(), S_FALSE);
    EXPECT_EQ(Comm().GetCapturePortCount(), 1u);
    EXPECT_EQ(Comm().GetRenderPortCount(), 1u);

    EXPECT_EQ(manager->CloseMidiPorts(), S_OK);
    EXPECT_FALSE(manager->IsMidiDeviceConnected());
    // Closing also clears the name, so an empty name goes together with a closed port.
    EXPECT_EQ(manager->GetInputPortName(), WString());
    EXPECT_EQ(Comm().GetCapturePortCount(), 0u);
    EXPECT_EQ(Comm().GetRenderPortCount(), 0u);

    EXPECT_EQ(manager->OpenMidiPorts(), S_OK);
    EXPECT_EQ(manager->OpenMidiPorts(), S_FALSE);
    EXPECT_EQ(Comm().GetCapturePortCount(), 1u);
    EXPECT_EQ(Comm().GetRenderPortCount(), 1u);
    EXPECT_EQ(manager->GetInputPortName(), WString(L"Corda One"));
    EXPECT_EQ(manager->GetOutputPortName(), WString(L"Corda One"));
}

TEST_F(MidiManagerOverLoopback, PollingResumesOncePausesOnceAndChecksNothingWhilePaused) {
    Start();
    const RCPtr<ConnectionRecorder> recorder(new ConnectionRecorder());
    // Polling does not start by itself: pausing a new manager changes nothing and answers S_FALSE.
    EXPECT_EQ(manager->PauseStatusPolling(), S_FALSE);
    EXPECT_EQ(manager->ResumeStatusPolling(), S_OK);
    EXPECT_EQ(manager->ResumeStatusPolling(), S_FALSE);
    ASSERT_TRUE(PumpPolls(2));
    EXPECT_EQ(manager->PauseStatusPolling(), S_OK);
    EXPECT_EQ(manager->PauseStatusPolling(), S_FALSE);
    EXPECT_FALSE(manager->IsStatusPollingActive());

    // Nothing looks at the ports while polling is paused.
    controller->Unplug();
    const uint32_t passes = manager->GetPollPassCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PumpApplicationCenter();
    EXPECT_TRUE(recorder->Changes().empty());
    // One pass is allowed for in case the counter still moved after it was read; steady polling
    // would go well past that.
    EXPECT_LE(manager->GetPollPassCount(), passes + 1);

    EXPECT_EQ(manager->ResumeStatusPolling(), S_OK);
    // The unplug happened during the pause and is not lost: the first check after resuming
    // compares with the state remembered from before and posts the change.
    ASSERT_TRUE(PumpUntil([&] { return recorder->Changes().size() >= 2; }));
    recorder->UnregisterAll();
}

TEST_F(MidiManagerOverLoopback, ReleasingTheManagerStopsPollingAndClosesThePorts) {
    Start();
    ASSERT_EQ(manager->ResumeStatusPolling(), S_OK);
    ASSERT_TRUE(PumpPolls(2));
    // Holding the communication here keeps it alive after the manager has gone, so that its ports
    // and registrations can still be counted.
    const RCPtr<LMidiCommInterface> comm = manager->GetMidiComm();
    auto* winmm = dynamic_cast<LWinmmMidiComm*>(comm.Get());
    ASSERT_NE(winmm, nullptr);
    EXPECT_EQ(winmm->GetCapturePortCount(), 1u);

    manager = nullptr;
    EXPECT_EQ(winmm->GetCapturePortCount(), 0u);
    EXPECT_EQ(winmm->GetRenderPortCount(), 0u);
    // The manager has taken its own registration back; one left behind would let the communication
    // call an object that no longer exists.
    EXPECT_EQ(comm->GetRegistrationCount(), 0);
    const RCPtr<LNotificationDistributor::LNotificationClientPool> pool =
        GetApplicationNotificationCenter()->FindClientPool(
            InternNotificationID(kMidiInputDeviceConnectionStatusChanged));
    // No pool and an empty pool both mean that nobody is registered for the input's connection
    // changes any more.
    EXPECT_TRUE(!pool || pool->GetCount() == 0);
}

TEST_F(MidiManagerOverLoopback, InitialiseSetsTheRangeFromTheEngine) {
    Start();
    const ParamRange range = manager->GetParameterRange();
    EXPECT_EQ(range.first, 0);
    EXPECT_EQ(range.count, kParams);
    EXPECT_EQ(manager->ReservedOperation(0), E_NOTIMPL);
    // Without a port the identity request fails with E_FAIL, not with kMidiError.
    EXPECT_EQ(manager->SendIdentityRequest(nullptr), E_FAIL);
    EXPECT_EQ(LMidiManager::GetDevicePortNames().GetCount(), 1u);
    EXPECT_EQ(manager->RequestNonPresetParameterFromDevice(WString(), false), LMidiManager::kDone);
}

// Two controllers of the same name: nothing opens, and the manager can say why.
TEST_F(MidiManagerOverLoopback, TwoControllersOfOneNameAreReportedAsAmbiguous) {
    // Both controllers have to be there before the manager is created, since it opens its ports
    // then; Start(false) keeps a third from being added.
    controller = VirtualController::PlugInto(*backend);
    const auto second = VirtualController::PlugInto(*backend);
    Start(false);
    EXPECT_FALSE(manager->IsMidiDeviceConnected());
    EXPECT_EQ(manager->GetLastOpenResult(), LMidiManager::kAmbiguousPortName);
    EXPECT_EQ(manager->OpenMidiPorts(), E_FAIL);
    EXPECT_EQ(manager->GetLastOpenResult(), LMidiManager::kAmbiguousPortName);
    // Neither controller is picked, and the empty message lists below show that neither was even
    // asked for its identity.
    EXPECT_EQ(manager->GetPresetFromMidiDevice(1), LMidiManager::kMidiError);
    EXPECT_TRUE(controller->GetReceivedMessages().empty());
    EXPECT_TRUE(second->GetReceivedMessages().empty());
}

TEST_F(MidiManagerOverLoopback, TheLastOpenResultSaysWhetherTheControllerWasFound) {
    Start(false);
    EXPECT_EQ(manager->GetLastOpenResult(), E_FAIL);
    // The manager was created with nothing to open and polling is not running here, so the
    // explicit open has to find the controller.
    controller = VirtualController::PlugInto(*backend);
    EXPECT_EQ(manager->OpenMidiPorts(), S_OK);
    EXPECT_EQ(manager->GetLastOpenResult(), S_OK);
}

// Only the manager's own communication delivers replies to it.
TEST_F(MidiManagerOverLoopback, ADumpReplyFromAnotherCommunicationIsIgnored) {
    Start();
    const ProgramBytes before = EngineProgram(*host.engine);
    PutProgramIntoSlot(*controller, 3, MakeProgram(3));
    controller->SetFault(ControllerRequest::ProgramDump, ReplyFault{.silent = true});
    // It uses the same backend as the manager's communication, so the sender of the notification
    // is the only thing wrong with the reply.
    const RCPtr<LMidiCommInterface> other = LWinmmMidiComm::Create(backend);
    std::thread answer([&] {
        ASSERT_TRUE(controller->WaitForReceived(ControllerMessageKind::ProgramDumpRequest, 1, kPatience));
        const RCPtr<LMidiCaptureNotificationData> data =
            LMidiCaptureNotificationData::Create(nullptr, controller->MakeProgramDumpReply(3), 0);
        // The reply is whole and comes while the Get is waiting for one. The handler still answers
        // 1, and only the timeout shows that it was ignored.
        EXPECT_EQ(manager->OnMidiDataCaptured(RCPtr<LNotificationDistributor>(other.Get()),
                                              LNotification::Create(kMidiDataCapturedNotification,
                                                                    RCPtr<LRefCountedObject>(data.Get()))),
                  1);
    });
    EXPECT_EQ(manager->GetPresetFromMidiDevice(3), LMidiManager::kReplyTimedOut);
    answer.join();
    EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), before), -1);
}

// A pause asked for while a poll pass checks the devices returns only once
// that pass is over, and no pass runs after it.
TEST_F(MidiManagerOverLoopback, APauseDuringAPollPassWaitsForIt) {
    Start(true, MidiManagerTiming{10, 300, 5});
    // Set before polling is resumed, so that the first pass is caught at its input check.
    Comm().Hold();
    ASSERT_EQ(manager->ResumeStatusPolling(), S_OK);
    ASSERT_TRUE(Comm().WaitUntilHeld());
    std::atomic<bool> paused{false};
    bool passEndedFirst = false;
    // The pause has to run on its own thread, because it blocks until this thread releases the
    // pass.
    std::thread pause([&] {
        EXPECT_EQ(manager->PauseStatusPolling(), S_OK);
        // Read straight after the pause returns: if it had come back too early, the pass would not
        // have ended yet. The plain bool is read only after the join.
        passEndedFirst = Comm().PassEnded();
        paused = true;
    });
    // The pass is held: the pause cannot have returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(paused.load());
    Comm().ReleasePass();
    pause.join();
    EXPECT_TRUE(passEndedFirst);
    // Unlike the test with the looser bound, no further pass is allowed for: the pause has waited
    // out the running one, so the count has to stand still.
    const uint32_t passes = manager->GetPollPassCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(manager->GetPollPassCount(), passes);
    EXPECT_FALSE(manager->IsStatusPollingActive());
}

// What the user interface receives: a Get posts the program as one change
// report (the list form), a refresh of two values posts the pair form twice
// and of more values the list form once.
TEST_F(MidiManagerOverLoopback, AGetAndRefreshesPostTheFormsTheUserInterfaceReceives) {
    Start();
    const ProgramBytes program = MakeProgram(21);
    PutProgramIntoSlot(*controller, 2, program);
    const RCPtr<TQTest::NotificationRecorder> changes = TQTest::NotificationRecorder::Create();
    // Registered after Start() has flushed the start-up report, so the first entry comes from the
    // Get.
    changes->RegisterNotification(GetApplicationNotificationCenter().Get(),
                                  LRootModuleEngine::kParamModuleStateChange);
    ASSERT_EQ(manager->GetPresetFromMidiDevice(2), LMidiManager::kDone);
    PumpApplicationCenter();
    const auto got = changes->Entries();
    // The whole program arrives as one entry, however many values changed.
    ASSERT_EQ(got.size(), 1u);
    const auto* report = dynamic_cast<const LRootModuleEngine::ParamChangeList*>(got[0].param.Get());
    ASSERT_NE(report, nullptr);
    std::vector<ParamValue> reported;
    ASSERT_EQ(report->GetValue().GetAll(reported), 0);
    // Each value that differs from the defaults, in id order.
    size_t next = 0;
    for (int32_t id = 0; id < kParams; ++id) {
        const Bytes& expected = program[static_cast<size_t>(id)];
        const auto defaults = DeviceParamTable::GetDefaultBytes(id);
        // A value equal to its default did not change in the fresh engine, so the report must
        // leave it out.
        if (Bytes(defaults.begin(), defaults.end()) == expected)
            continue;
        // Guards the index: a report that is too short fails here before it is read past its end.
        ASSERT_LT(next, reported.size());
        ASSERT_EQ(reported[next].id, id);
        ASSERT_EQ(reported[next].value,
                  Variant::FromBytes(expected.data(), static_cast<uint32_t>(expected.size())));
        ++next;
    }
    // Together with the loop this rules out extra entries at the end of the report.
    EXPECT_EQ(next, reported.size());
    // Keeps the test from passing on a nearly empty report: more than half of the parameters must
    // really have changed.
    EXPECT_GT(next, size_t(kParams) / 2);

    changes->Clear();
    ParamDescriptor two[] = {ParamDescriptor(0), ParamDescriptor(14)};
    ParamDescriptors pair;
    pair.SetDescriptors(two, 2);
    // The values are the same as before; a refresh posts them all the same.
    ASSERT_EQ(host.engine->RefreshParams(pair), 0);
    PumpApplicationCenter();
    const auto pairs = changes->Entries();
    ASSERT_EQ(pairs.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const auto* change = dynamic_cast<const LRootModuleEngine::ParamChange*>(pairs[k].param.Get());
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->GetFirst().id, two[k].id);
    }

    changes->Clear();
    // One id more than above is enough to move from the pair form to the list form, so the two
    // cases stand on either side of the change.
    ParamDescriptor three[] = {ParamDescriptor(0), ParamDescriptor(14), ParamDescriptor(1732)};
    ParamDescriptors list;
    list.SetDescriptors(three, 3);
    ASSERT_EQ(host.engine->RefreshParams(list), 0);
    PumpApplicationCenter();
    const auto lists = changes->Entries();
    ASSERT_EQ(lists.size(), 1u);
    const auto* all = dynamic_cast<const LRootModuleEngine::ParamChangeList*>(lists[0].param.Get());
    ASSERT_NE(all, nullptr);
    std::vector<ParamValue> values;
    ASSERT_EQ(all->GetValue().GetAll(values), 0);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[2].id, 1732);
    // Parameter 1732 is compared as a single byte.
    EXPECT_EQ(values[2].value, Variant::FromBytes(program[1732].data(), 1));
    changes->UnregisterAll();
}

// An edit the model refuses leaves a program that still travels both ways.
TEST_F(MidiManagerOverLoopback, AnEditOfTheWrongWidthDoesNotStopGetOrSend) {
    Start();
    const uint8_t fiveLetters[] = {'S', 'H', 'O', 'R', 'T'};
    // Five bytes fit the width of neither parameter 0 nor parameter 155, and both edits are turned
    // away with an error code.
    EXPECT_EQ(host.engine->SetParamValue(ParamDescriptor(0), Variant::FromBytes(fiveLetters, 5)),
              E_INVALIDARG);
    EXPECT_EQ(host.engine->SetParamValue(ParamDescriptor(155), Variant::FromBytes(fiveLetters, 5)),
              E_INVALIDARG);
    EXPECT_EQ(manager->SendPresetToMidiDevice(6), static_cast<int32_t>(SysEx::kDumpMessageSize));
    // The slot gets the untouched default program, so nothing of the refused edits stayed in the
    // engine.
    EXPECT_EQ(controller->GetProgramData(6), VirtualController::DefaultProgramData());
    PutProgramIntoSlot(*controller, 2, MakeProgram(2));
    // The other direction: a Get still replaces each value, including the two whose edits were
    // refused.
    EXPECT_EQ(manager->GetPresetFromMidiDevice(2), LMidiManager::kDone);
    EXPECT_EQ(FirstDifference(EngineProgram(*host.engine), MakeProgram(2)), -1);
}
