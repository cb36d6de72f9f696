// The program's socket relay (Platform::MidiSocketPeer) against the virtual
// controller served on a socket: the messages of a whole transfer byte for
// byte, the controller scripted from the test, and what the relay does with
// a socket it must refuse or a stream that breaks.
#include "testing/VirtualControllerServer.h"

#include "Platform/MidiSocketPeer.h"
#include "testing/TempFolder.h"
#include "testing/tests/ControllerTestMessages.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace TQ::Testing;

namespace {

using namespace TQ::Testing::ControllerTest;

// The log lines of the program's side.
class LogLines : public Collected<std::string> {
public:
    // The sink keeps a plain pointer to this object, so the LogLines must outlive the relay that
    // logs through it: the tests declare it before the ProgramSide or backend.
    Platform::MidiLogSink Sink() {
        return [this](const std::string& line) { Add(line); };
    }
    std::vector<std::string> Lines() { return All(); }
};

// The program's side: a relayed loopback with its ports open on the one device.
class ProgramSide {
public:
    ProgramSide(const std::string& path, LogLines& log)
        : backend(Platform::MidiSocketPeer::OpenLoopback(path, VirtualController::kPortName, log.Sink())) {}

    // Opens the input, starts it and opens the output, stopping at the first step that fails.
    // After a cable pull it is called again to put new ports in place of the dead ones; m_received
    // carries on with what it already holds.
    bool OpenPorts() {
        auto record = [this](const Platform::MidiInputMessage& message) {
            // The bytes are copied out of the message because the test's thread reads them after
            // this callback has returned.
            m_received.Add(Bytes(message.bytes.begin(), message.bytes.end()));
        };
        return backend->OpenInputAt(0, record, input) == Platform::kMidiOk &&
               input->Start() == Platform::kMidiOk && backend->OpenOutputAt(0, output) == Platform::kMidiOk;
    }
    bool WaitForReceived(size_t count) { return m_received.WaitFor(count); }
    std::vector<Bytes> Received() { return m_received.All(); }

    std::shared_ptr<Platform::MidiLoopbackBackend> backend;
    std::unique_ptr<Platform::MidiInputPort> input;
    std::unique_ptr<Platform::MidiOutputPort> output;

private:
    Collected<Bytes> m_received;
};

// The order of the members matters: server makes its socket inside folder, so it is built after it
// and destroyed before it. A ProgramSide local to a test is gone before all three, log included.
class VirtualControllerServerTest : public ::testing::Test {
protected:
    TempFolder folder{"tq-relay"};
    VirtualControllerServer server{folder / "controller.socket"};
    LogLines log;
};

// The counts build up through the test. The program receives the dump as message 1 and the control
// change as message 2; the controller records the request, the write and the note on, in that
// order.
TEST_F(VirtualControllerServerTest, AWholeProgramGoesBothWaysByteForByte) {
    ProgramSide program(server.Path(), log);
    ASSERT_TRUE(server.WaitForConnections(1, kPatience));
    const std::vector<Platform::MidiDeviceInfo> outputs = program.backend->ListOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].name, "Corda One");
    ASSERT_TRUE(program.OpenPorts());

    // Get: the dump of slot 3 arrives as the controller made it.
    server.Controller().SetProgramData(3, PatternData(3));
    const Bytes request = DumpRequest(3);
    // SendSysEx returns the number of bytes sent, here the 9 of a dump request.
    ASSERT_EQ(program.output->SendSysEx(request, Platform::kMidiSendTimeoutMs),
              static_cast<int32_t>(request.size()));
    ASSERT_TRUE(program.WaitForReceived(1));
    EXPECT_EQ(program.Received()[0], server.Controller().MakeProgramDumpReply(3));
    ASSERT_EQ(program.Received()[0].size(), VirtualController::kDumpMessageSize);

    // Send: a whole program lands in slot 0 exactly.
    const Bytes data = PatternData(90);
    const Bytes write = DumpWrite(0, data);
    ASSERT_EQ(program.output->SendSysEx(write, Platform::kMidiSendTimeoutMs),
              static_cast<int32_t>(write.size()));
    // A finished send does not mean that the controller has dealt with the bytes, which still have
    // to cross the socket. Slot 0 is read only once the write is on record.
    ASSERT_TRUE(server.Controller().WaitForReceived(ControllerMessageKind::ProgramDumpWrite, 1, kPatience));
    EXPECT_EQ(server.Controller().GetProgramData(0), data);
    const std::vector<ControllerMessage> messages = server.Controller().GetReceivedMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].bytes, request);
    EXPECT_EQ(messages[1].bytes, write);

    // Short messages both ways, and what the controller sends unasked.
    const Bytes noteOn = {0x90, 0x3C, 0x40};
    ASSERT_EQ(program.output->SendShort(noteOn), 3);
    // The controller has no use for a note on and records it as Unrecognised, which is enough here
    // to show that its three bytes arrived unchanged.
    ASSERT_TRUE(server.Controller().WaitForReceived(ControllerMessageKind::Unrecognised, 1, kPatience));
    EXPECT_EQ(server.Controller().GetReceivedMessages().back().bytes, noteOn);
    const Bytes controlChange = {0xB0, 0x4A, 0x22};
    ASSERT_EQ(server.Controller().SendToHost(controlChange), Platform::kMidiOk);
    ASSERT_TRUE(program.WaitForReceived(2));
    EXPECT_EQ(program.Received()[1], controlChange);

    ASSERT_EQ(log.Lines().size(), 1u) << "only the line saying where MIDI goes";
    EXPECT_NE(log.Lines()[0].find(server.Path()), std::string::npos);
}

// Three requests go out, for slots 1, 2 and 4, and one answer is expected: the first is silenced,
// the second unplugs the controller, the third follows Replug. As a dump carries its program
// number, comparing it with the reply for slot 4 shows which request was answered.
TEST_F(VirtualControllerServerTest, FaultsAndTheCableAreScriptedAsInProcess) {
    ProgramSide program(server.Path(), log);
    ASSERT_TRUE(program.OpenPorts());
    server.Controller().SetFault(ControllerRequest::ProgramDump, ReplyFault{.silent = true, .times = 1});
    ASSERT_GT(program.output->SendSysEx(DumpRequest(1), Platform::kMidiSendTimeoutMs), 0);
    ASSERT_TRUE(server.Controller().WaitForReceived(ControllerMessageKind::ProgramDumpRequest, 1, kPatience));

    // A fault of the controller's own (its answer is lost in the unplugging)
    // is scripted as in process too; the program's side stays connected.
    server.Controller().SetFault(ControllerRequest::ProgramDump, ReplyFault{.unplug = true, .times = 1});
    ASSERT_GT(program.output->SendSysEx(DumpRequest(2), Platform::kMidiSendTimeoutMs), 0);
    ASSERT_TRUE(server.Controller().WaitForReceived(ControllerMessageKind::ProgramDumpRequest, 2, kPatience));
    // The second request must be through before Replug. Otherwise its unplugging could come after
    // the replugging, and the third request would go unanswered.
    ASSERT_TRUE(server.WaitForMessagesFromProgram(2, kPatience));
    server.Controller().Replug();
    ASSERT_GT(program.output->SendSysEx(DumpRequest(4), Platform::kMidiSendTimeoutMs), 0);
    ASSERT_TRUE(program.WaitForReceived(1));
    // Nothing announces an answer that does not come, so a stray one gets 50 ms to turn up before
    // the messages are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(program.Received().size(), 1u) << "the silent and the unplugging answer never came";
    EXPECT_EQ(program.Received()[0], server.Controller().MakeProgramDumpReply(4));
    // A fault acts on the answer, not on the record: the silenced and the unplugging request count
    // as well.
    EXPECT_EQ(server.Controller().CountReceived(ControllerMessageKind::ProgramDumpRequest), 3u);
}

// Follows one pull and one return of the cable. The device leaves the program's list, sending
// fails and no new connection is made while the cable is out; then a second connection brings the
// device back, and fresh ports carry a dump.
TEST_F(VirtualControllerServerTest, APulledCableUnplugsTheControllerForTheProgramUntilItIsBack) {
    ProgramSide program(server.Path(), log);
    ASSERT_TRUE(program.OpenPorts());
    const auto listed = [&] { return program.backend->ListOutputs().size(); };
    // Asks every 10 ms, up to 1000 times, so for about 10 seconds. The last call after the loop
    // catches a condition that came true during the final pause.
    const auto waitUntil = [](const std::function<bool()>& condition) {
        for (int i = 0; i < 1000 && !condition(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return condition();
    };

    // The first connection has to be counted before the pull, as the counts of 1 and then 2 below
    // rest on it.
    ASSERT_TRUE(server.WaitForConnections(1, kPatience));
    server.PullCable();
    ASSERT_TRUE(waitUntil([&] { return listed() == 0; })) << "the program sees the controller unplugged";
    EXPECT_FALSE(program.output->IsPresent());
    // A negative result is a failed send, against the byte count of one that worked.
    EXPECT_LT(program.output->SendSysEx(DumpRequest(1), 200), 0);
    // Gives the relay time to come back when it should not; the connection count must still be 1
    // afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(listed(), 0u) << "it stays away while the cable is out";
    EXPECT_EQ(server.CountConnections(), 1u);

    server.PutCableBack();
    ASSERT_TRUE(waitUntil([&] { return listed() == 1; })) << "plugged back once the socket answers";
    ASSERT_TRUE(server.WaitForConnections(2, kPatience));
    // As with a real cable, the ports opened before stay dead: opened again, they work.
    EXPECT_FALSE(program.output->IsPresent());
    ASSERT_TRUE(program.OpenPorts());
    server.Controller().SetProgramData(5, PatternData(5));
    ASSERT_GT(program.output->SendSysEx(DumpRequest(5), Platform::kMidiSendTimeoutMs), 0);
    // Nothing was received before the pull, so the dump of slot 5 is the first message on the list
    // although it came through the second pair of ports.
    ASSERT_TRUE(program.WaitForReceived(1));
    EXPECT_EQ(program.Received()[0], server.Controller().MakeProgramDumpReply(5));
    EXPECT_EQ(server.Controller().CountReceived(ControllerMessageKind::ProgramDumpRequest), 1u)
        << "the request sent while the cable was out never arrived";

    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u) << "where MIDI goes, the hang-up, the return";
    EXPECT_NE(lines[1].find("hung up"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("answers again"), std::string::npos) << lines[2];
}

// The server sends the start of a frame and then drops the connection. That part must neither
// reach the program nor be joined to the first bytes of the next connection, which is shown by the
// dump of slot 2 arriving intact and alone.
TEST(MidiSocketRelay, AHangUpInTheMiddleOfAFrameIsAPulledCableAndThePartIsDropped) {
    struct Case {
        const char* name;
        Bytes raw;
    };
    // A frame is a length of four bytes, lowest first, and then that many bytes. {5, 0} stops
    // halfway through the length; {3, 0, 0, 0, 0x90} announces three bytes and brings one.
    const Case cases[] = {
        {"cut in the header", {5, 0}},
        {"cut in the bytes", {3, 0, 0, 0, 0x90}},
    };
    const auto waitUntil = [](const std::function<bool()>& condition) {
        for (int i = 0; i < 1000 && !condition(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return condition();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder("tq-relay");
        // Each case has its own server and log, so connections and log lines are counted from zero
        // every time.
        VirtualControllerServer server(folder / "controller.socket");
        LogLines log;
        ProgramSide program(server.Path(), log);
        ASSERT_TRUE(program.OpenPorts());
        ASSERT_TRUE(server.WaitForConnections(1, kPatience));
        const auto listed = [&] { return program.backend->ListOutputs().size(); };

        // The bytes go out as they stand, with no frame put round them, and have to be sent before
        // the pull closes the connection.
        ASSERT_TRUE(server.SendRawToProgram(c.raw));
        server.PullCable();
        ASSERT_TRUE(waitUntil([&] { return listed() == 0; })) << "the program sees the controller unplugged";
        server.PutCableBack();
        ASSERT_TRUE(waitUntil([&] { return listed() == 1; })) << "plugged back once the socket answers";
        ASSERT_TRUE(server.WaitForConnections(2, kPatience));

        ASSERT_TRUE(program.OpenPorts());
        server.Controller().SetProgramData(2, PatternData(2));
        ASSERT_GT(program.output->SendSysEx(DumpRequest(2), Platform::kMidiSendTimeoutMs), 0);
        ASSERT_TRUE(program.WaitForReceived(1));
        const std::vector<Bytes> received = program.Received();
        ASSERT_EQ(received.size(), 1u) << "nothing of the part of a frame reached the program";
        EXPECT_EQ(received[0], server.Controller().MakeProgramDumpReply(2));

        const std::vector<std::string> lines = log.Lines();
        // The dropped part gets no line of its own: it is told in the line about the hang-up, so
        // the total is the same as for a pull between frames.
        ASSERT_EQ(lines.size(), 3u) << "where MIDI goes, the hang-up, the return";
        EXPECT_NE(lines[1].find("hung up in the middle of a frame, which is dropped"), std::string::npos)
            << lines[1];
        EXPECT_NE(lines[2].find("answers again"), std::string::npos) << lines[2];
    }
}

// The end of the inner block destroys the first ProgramSide, and that is the hang-up. The server
// lives on and keeps its counts, so the second program makes connection 2.
TEST_F(VirtualControllerServerTest, TheServerSeesTheProgramHangUp) {
    {
        ProgramSide program(server.Path(), log);
        ASSERT_TRUE(program.OpenPorts());
        ASSERT_TRUE(server.WaitForConnections(1, kPatience));
        EXPECT_EQ(server.CountHangUps(), 0u);
    }
    EXPECT_TRUE(server.WaitForHangUps(1, kPatience));
    // A program started again connects afresh.
    ProgramSide again(server.Path(), log);
    EXPECT_TRUE(server.WaitForConnections(2, kPatience));
    EXPECT_EQ(again.backend->ListInputs().size(), 1u);
}

// A refusal does not give a null backend but one without devices, so the program can go on and
// simply finds no controller. The reason is told in the log alone.
TEST(MidiSocketRelay, ASocketThatMustBeRefusedLeavesTheProgramWithoutAController) {
    TempFolder folder("tq-relay");
    VirtualControllerServer server(folder / "controller.socket");
    WriteText(folder / "plain", "not a socket");
    struct Case {
        std::string path;
        uint32_t peerUid;
        const char* reason;
    };
    const uint32_t self = Platform::FramedSocket::CurrentUserId();
    // In order: a relative path, an ordinary file, a path where nothing exists, and the live
    // socket. For the last, the caller expects the other end to belong to user self + 1 while the
    // server runs as self, so the check of the user fails without a second account.
    const Case cases[] = {
        {"controller.socket", self, "absolute"},
        {folder / "plain", self, "not a socket"},
        {folder / "missing.socket", self, "cannot be reached"},
        {server.Path(), self + 1, "another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogLines log;
        auto backend = Platform::MidiSocketPeer::OpenLoopback(c.path, VirtualController::kPortName,
                                                              log.Sink(), c.peerUid);
        ASSERT_NE(backend, nullptr);
        EXPECT_TRUE(backend->ListInputs().empty());
        EXPECT_TRUE(backend->ListOutputs().empty());
        const std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), 2u) << "where MIDI goes, and why the socket is refused";
        EXPECT_NE(lines[0].find("loopback socket " + c.path), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find(c.reason), std::string::npos) << lines[1];
    }
    EXPECT_EQ(server.Controller().GetReceivedMessages().size(), 0u);
}

// Here the relay itself ends the connection, which the server counts as a hang-up. A length that
// cannot be right leaves no way to tell where the next frame starts, so there is nothing to go on
// reading.
TEST(MidiSocketRelay, ABrokenStreamClosesTheRelayWithOneLogLine) {
    struct Case {
        const char* name;
        Bytes raw;
        const char* reason;
    };
    // One past the limit is the smallest length that must be refused.
    const uint32_t tooLong = static_cast<uint32_t>(Platform::kMidiSysExLimit) + 1;
    // The length is spelled lowest byte first: 65537 (0x010001), for instance, would be 1, 0, 1,
    // 0. The fourth byte is a fixed 0, which holds as long as tooLong stays below 2^24. No content
    // follows either header, so the length alone must be enough for the refusal.
    const Case cases[] = {
        {"a frame past the SysEx limit",
         {static_cast<uint8_t>(tooLong), static_cast<uint8_t>(tooLong >> 8),
          static_cast<uint8_t>(tooLong >> 16), 0},
         "longer than the SysEx limit"},
        {"an empty frame", {0, 0, 0, 0}, "broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder("tq-relay");
        VirtualControllerServer server(folder / "controller.socket");
        LogLines log;
        ProgramSide program(server.Path(), log);
        ASSERT_TRUE(program.OpenPorts());
        ASSERT_TRUE(server.WaitForConnections(1, kPatience));
        ASSERT_TRUE(server.SendRawToProgram(c.raw));

        ASSERT_TRUE(server.WaitForHangUps(1, kPatience)) << "the relay hangs up";
        // The server may notice the hang-up before the relay's reason is in the log, so the second
        // line is waited for separately.
        ASSERT_TRUE(log.WaitFor(2));
        // The device is gone for the program, as with a pulled cable, and
        // what it sends afterwards fails without another line.
        EXPECT_TRUE(program.backend->ListOutputs().empty());
        EXPECT_FALSE(program.output->IsPresent());
        EXPECT_LT(program.output->SendSysEx(DumpRequest(1), 200), 0);
        // Leaves time for a third line, from the failed send for instance, to show up before the
        // count.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[1].find(c.reason), std::string::npos) << lines[1];
        EXPECT_TRUE(program.Received().empty());
    }
}

} // namespace
