/*
 * Exercises a loopback MIDI backend from both ends: the test plays the host through input and
 * output ports, and the device through a peer object and SendToHost. Host sends reach the peer
 * before the send call returns, so the tests read the peer's recorder at once. Device sends are
 * only queued for an input thread, so the tests wait on a recorder until enough messages have
 * come. Recorders and the fixture's log are shared with the backend's threads and sit behind their
 * own locks. Several tests send a final marker message, whose arrival shows that what came before
 * it was dealt with.
 */
#include "Platform/MidiLoopbackBackend.h"
#include "Platform/MidiLoopbackCore.h"
#include "testing/ThreadGate.h"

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

using namespace Platform;

namespace {

using Bytes = std::vector<uint8_t>;
// Upper bound for a wait, not a delay: waits end as soon as their condition holds, so only a
// failing run spends the ten seconds.
constexpr auto kPatience = std::chrono::seconds(10);

// Builds a SysEx whose data bytes depend on their position, so a lost or repeated byte shifts the
// pattern and the comparison fails. totalLength must be at least 2, one byte for each end marker.
Bytes CountingDump(size_t totalLength) {
    Bytes bytes(totalLength);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The remainder keeps data bytes below 0x80, as MIDI requires; a higher value would read
        // as a status byte and cut the SysEx. Index 130, for example, gives 0x02.
        bytes[i] = static_cast<uint8_t>(i % 0x80);
    }
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

// Collects messages with the thread they came on; waits for a count.
class Recorder {
public:
    // Called on backend threads. The bytes are copied because a span owns nothing. Both vectors
    // grow under one lock, so entry i of m_threads belongs to entry i of m_messages. Notifying
    // with the lock held keeps a waiter from seeing the message and destroying the recorder before
    // notify_all is done.
    void Add(std::span<const uint8_t> bytes) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_messages.emplace_back(bytes.begin(), bytes.end());
            m_threads.push_back(std::this_thread::get_id());
            m_changed.notify_all();
        }
    }
    // Returns true once at least count messages are there, including those that came before the
    // call, and false on timeout. It doesn't notice extra messages, so callers compare the
    // contents afterwards.
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kPatience, [&] { return m_messages.size() >= count; });
    }
    // Hands out a copy, so the caller can index it while another thread is still adding.
    std::vector<Bytes> Messages() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_threads;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Bytes> m_messages;
    std::vector<std::thread::id> m_threads;
};

// The device end of the loopback. It returns at once, so a host send to it completes without
// delay.
class RecordingPeer : public MidiLoopbackPeer {
public:
    void OnMessageFromHost(std::span<const uint8_t> bytes) override { received.Add(bytes); }
    Recorder received;
};

// Holds each message until released, to keep a send in flight.
class BlockingPeer : public MidiLoopbackPeer {
public:
    // Runs on a backend thread, which stays here until the gate opens; the sender meanwhile waits
    // for its timeout.
    void OnMessageFromHost(std::span<const uint8_t>) override { m_gate.EnterAndWait(); }
    void Release() { m_gate.Open(); }

private:
    TQTest::ThreadGate m_gate;
};

// Member order matters, since destruction runs backwards: the ports go first, then the recorder
// their callback writes to, then the backend, and last the log and its lock, which the backend's
// log function uses.
class MidiLoopbackTest : public ::testing::Test {
protected:
    MidiLoopbackTest() : backend([this](const std::string& line) { AddLog(line); }) {}

    // Adds a device and opens and starts its input and output.
    std::shared_ptr<MidiLoopbackDevice> Connect(const std::string& name) {
        // The lists keep the order of adding, so back() below is the device just added, even when
        // others share its name.
        device = backend.AddDevice(name, peer);
        const std::vector<MidiDeviceInfo> inputs = backend.ListInputs();
        const std::vector<MidiDeviceInfo> outputs = backend.ListOutputs();
        // EXPECT is used because gtest's ASSERT macros return without a value and so don't compile
        // in a function that returns one.
        EXPECT_EQ(backend.OpenInput(
                      inputs.back(), [this](const MidiInputMessage& m) { host.Add(m.bytes); }, input),
                  kMidiOk);
        EXPECT_EQ(backend.OpenOutput(outputs.back(), output), kMidiOk);
        EXPECT_EQ(input->Start(), kMidiOk);
        return device;
    }
    // The backend may log from its own threads, for example when a receiver throws on the input
    // thread, hence the lock.
    void AddLog(const std::string& line) {
        std::lock_guard<std::mutex> lock(logLock);
        log.push_back(line);
    }
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lock(logLock);
        return log;
    }

    std::mutex logLock;
    std::vector<std::string> log;
    MidiLoopbackBackend backend;
    std::shared_ptr<RecordingPeer> peer = std::make_shared<RecordingPeer>();
    std::shared_ptr<MidiLoopbackDevice> device;
    Recorder host;
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;
};

} // namespace

TEST_F(MidiLoopbackTest, DevicesAreListedInAStableOrderUnderTheirNames) {
    backend.AddDevice("Corda One", peer);
    backend.AddDevice("Other Synth", peer);
    backend.AddDevice("Corda One", peer);
    for (const std::vector<MidiDeviceInfo>& list : {backend.ListInputs(), backend.ListOutputs()}) {
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0].name, "Corda One");
        EXPECT_EQ(list[1].name, "Other Synth");
        EXPECT_EQ(list[2].name, "Corda One");
        // Names may repeat, so the key is what tells two devices with the same name apart.
        EXPECT_NE(list[0].key, list[2].key);
    }
    // Keys must not change between listings, or an entry kept from an earlier list would no longer
    // open its device.
    const std::vector<MidiDeviceInfo> first = backend.ListInputs();
    const std::vector<MidiDeviceInfo> again = backend.ListInputs();
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].key, again[i].key) << "entry " << i;
    }
}

TEST_F(MidiLoopbackTest, OpenByIndexReachesThatDevice) {
    auto firstPeer = std::make_shared<RecordingPeer>();
    auto secondPeer = std::make_shared<RecordingPeer>();
    backend.AddDevice("Corda One", firstPeer);
    backend.AddDevice("Corda One", secondPeer);
    std::unique_ptr<MidiOutputPort> port;
    // Both devices carry the same name, so only the index can decide: 1 is the second one added.
    ASSERT_EQ(backend.OpenOutputAt(1, port), kMidiOk);
    ASSERT_EQ(port->SendShort(Bytes{0xC0, 0x02}), 2);
    EXPECT_EQ(secondPeer->received.Messages().size(), 1u);
    EXPECT_TRUE(firstPeer->received.Messages().empty());

    // Two devices make 1 the last valid index. The port variable still holds the open port from
    // above, and the failed open must clear it.
    EXPECT_EQ(backend.OpenOutputAt(2, port), kMidiFail);
    EXPECT_EQ(port, nullptr);
    std::unique_ptr<MidiInputPort> in;
    // Device 0 exists, so the empty callback alone is the reason for the refusal, reported as a
    // bad argument and not as a failed open.
    EXPECT_EQ(backend.OpenInputAt(0, MidiInputCallback(), in), kMidiInvalidArg);
    // The name matches existing devices but the key matches none, which shows that the lookup goes
    // by key.
    EXPECT_EQ(backend.OpenInput(
                  MidiDeviceInfo{"Corda One", "loopback:99"}, [](const MidiInputMessage&) {}, in),
              kMidiFail);
    EXPECT_EQ(in, nullptr);
}

TEST_F(MidiLoopbackTest, ShortMessagesTravelBothWaysWithTheLengthTheirStatusImplies) {
    Connect("Corda One");
    struct Row {
        Bytes message;
        int32_t length;
    };
    // Lengths include the status byte: 0xC0 takes one data byte and gives 2, 0x90 takes two and
    // gives 3, and 0xF8 stands alone and gives 1.
    const Row rows[] = {
        {{0xC0, 0x05}, 2}, {{0x90, 0x3C, 0x64}, 3}, {{0xF8}, 1}, {{0xF1, 0x23}, 2}, {{0xF2, 0x01, 0x02}, 3},
        {{0xF3, 0x04}, 2}, {{0xE0, 0x00, 0x40}, 3}, {{0xFE}, 1},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(output->SendShort(row.message), row.length) << "row " << i;
        // The recorders keep earlier rows, so row i must bring the count to i + 1. No wait is
        // needed here, as the send returns after the peer has had the message.
        ASSERT_EQ(peer->received.Messages().size(), i + 1) << "row " << i;
        EXPECT_EQ(peer->received.Messages()[i], row.message) << "row " << i;

        // This direction only queues the message, so kMidiOk says nothing about delivery and the
        // host side has to be waited for.
        ASSERT_EQ(device->SendToHost(row.message), kMidiOk);
        ASSERT_TRUE(host.WaitFor(i + 1)) << "row " << i;
        EXPECT_EQ(host.Messages()[i], row.message) << "row " << i;
    }
    // A message given short is completed with zero bytes.
    EXPECT_EQ(output->SendShort(Bytes{0x90, 0x3C}), 3);
    EXPECT_EQ(peer->received.Messages().back(), Bytes({0x90, 0x3C, 0x00}));
    // Without a leading status byte no length can be worked out, so a lone data byte and an empty
    // message are both refused, not padded.
    EXPECT_EQ(output->SendShort(Bytes{0x3C}), kMidiInvalidArg);
    EXPECT_EQ(output->SendShort(Bytes{}), kMidiInvalidArg);
}

TEST_F(MidiLoopbackTest, CallbacksAndThePeerRunOnTheBackendsThreads) {
    Connect("Corda One");
    ASSERT_EQ(output->SendShort(Bytes{0xF8}), 1);
    ASSERT_EQ(device->SendToHost(Bytes{0xF8}), kMidiOk);
    // The wait also makes sure that Threads()[0] exists below; the peer's entry is there as soon
    // as SendShort has returned.
    ASSERT_TRUE(host.WaitFor(1));
    EXPECT_NE(peer->received.Threads()[0], std::this_thread::get_id());
    EXPECT_NE(host.Threads()[0], std::this_thread::get_id());
}

TEST_F(MidiLoopbackTest, ProgramDumpSentToTheDeviceArrivesWhole) {
    Connect("Corda One");
    const Bytes dump = CountingDump(2902);
    // The result of a successful send is the number of bytes sent, end markers included.
    EXPECT_EQ(output->SendSysEx(dump, kMidiSendTimeoutMs), 2902);
    const std::vector<Bytes> received = peer->received.Messages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], dump);

    // Three ways to be malformed: no closing 0xF7, no opening 0xF0, and a status byte among the
    // data. They are refused before the peer sees anything, so its count stays at 1.
    EXPECT_EQ(output->SendSysEx(Bytes{0xF0, 0x01}, kMidiSendTimeoutMs), kMidiInvalidArg);
    EXPECT_EQ(output->SendSysEx(Bytes{0x01, 0xF7}, kMidiSendTimeoutMs), kMidiInvalidArg);
    EXPECT_EQ(output->SendSysEx(Bytes{0xF0, 0x90, 0xF7}, kMidiSendTimeoutMs), kMidiInvalidArg);
    EXPECT_EQ(peer->received.Messages().size(), 1u);
}

TEST_F(MidiLoopbackTest, DumpReplyInChunksArrivesOnceAndWhole) {
    Connect("Corda One");
    const Bytes dump = CountingDump(2902);
    MidiLoopbackSendOptions options;
    // 2902 bytes in chunks of 256 make 11 full chunks and one of 86, so the input has to join 12
    // pieces.
    options.chunkSize = 256;
    ASSERT_EQ(device->SendToHost(dump, options), kMidiOk);
    // A marker behind the dump: a second delivery of the dump would take its place as received[1]
    // and fail the comparison.
    ASSERT_EQ(device->SendToHost(Bytes{0xC0, 0x07}), kMidiOk);
    ASSERT_TRUE(host.WaitFor(2));
    const std::vector<Bytes> received = host.Messages();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], dump);
    EXPECT_EQ(received[1], Bytes({0xC0, 0x07}));
}

TEST_F(MidiLoopbackTest, UnterminatedSysExOverTheLimitIsDroppedWithALogLine) {
    Connect("Corda One");
    // An opening 0xF0 and then only data bytes, running 1000 bytes past the limit with no 0xF7.
    Bytes endless(kMidiSysExLimit + 1000, 0x10);
    endless.front() = 0xF0;
    MidiLoopbackSendOptions options;
    options.chunkSize = 4096;
    // The device's send succeeds even though the host side discards the content. The note-on that
    // follows ends the runaway SysEx with its status byte and must still arrive.
    ASSERT_EQ(device->SendToHost(endless, options), kMidiOk);
    ASSERT_EQ(device->SendToHost(Bytes{0x90, 0x3C, 0x64}), kMidiOk);
    ASSERT_TRUE(host.WaitFor(1));
    const std::vector<Bytes> received = host.Messages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], Bytes({0x90, 0x3C, 0x64}));
    // One line for the whole run, however many chunks it came in. The drop is logged ahead of the
    // note-on's delivery, so the line is there by now.
    EXPECT_EQ(Log().size(), 1u);
}

TEST_F(MidiLoopbackTest, NothingArrivesWhileStopped) {
    Connect("Corda One");
    // A second input of the same device stays started: once it has a message,
    // the stopped input has been offered it too (one thread, in order).
    Recorder witness;
    // Declared after the recorder its callback writes to, so that the port is destroyed first.
    std::unique_ptr<MidiInputPort> witnessPort;
    ASSERT_EQ(
        backend.OpenInput(
            backend.ListInputs()[0], [&](const MidiInputMessage& m) { witness.Add(m.bytes); }, witnessPort),
        kMidiOk);
    ASSERT_EQ(witnessPort->Start(), kMidiOk);

    ASSERT_EQ(input->Stop(), kMidiOk);
    ASSERT_EQ(device->SendToHost(Bytes{0xC0, 0x01}), kMidiOk);
    ASSERT_EQ(device->SendToHost(Bytes{0xF0, 0x01}), kMidiOk); // a SysEx cut by the stop
    ASSERT_EQ(device->SendToHost(Bytes{0xF8}), kMidiOk);
    // Two messages, not three: the program change and the clock byte. The SysEx is still open, and
    // a real-time byte passes through without ending it.
    ASSERT_TRUE(witness.WaitFor(2));
    ASSERT_EQ(input->Start(), kMidiOk);
    // The first two bytes finish the SysEx begun before the start. The witness therefore gets F0
    // 01 02 F7 as its third message and C0 02 as its fourth, while the restarted input may report
    // only C0 02.
    ASSERT_EQ(device->SendToHost(Bytes{0x02, 0xF7, 0xC0, 0x02}), kMidiOk);
    ASSERT_TRUE(host.WaitFor(1));
    ASSERT_TRUE(witness.WaitFor(4));
    // Only the program change sent after the start arrives; the tail of the
    // SysEx begun while stopped is not taken for a message.
    EXPECT_EQ(host.Messages(), std::vector<Bytes>({{0xC0, 0x02}}));
}

// Opens and closes a port 200 times while another thread floods the device, and counts callbacks
// that run once closing has returned.
TEST_F(MidiLoopbackTest, NoCallbackRunsAfterCloseReturns) {
    auto sender = backend.AddDevice("Corda One", peer);
    const MidiDeviceInfo info = backend.ListInputs().front();
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        const uint8_t noteOn[] = {0x90, 0x3C, 0x64};
        while (flooding.load()) {
            sender->SendToHost(noteOn);
            std::this_thread::yield();
        }
    });
    std::atomic<int> lateCallbacks{0};
    for (int round = 0; round < 200; ++round) {
        // Fresh flags for each round, shared with the callback by value, so that a late callback
        // would still find them alive and be counted instead of touching dead stack variables.
        auto closed = std::make_shared<std::atomic<bool>>(false);
        auto delivered = std::make_shared<std::atomic<int>>(0);
        std::unique_ptr<MidiInputPort> port;
        ASSERT_EQ(backend.OpenInput(
                      info,
                      [closed, delivered, &lateCallbacks](const MidiInputMessage&) {
                          if (closed->load()) {
                              ++lateCallbacks;
                          }
                          ++*delivered;
                      },
                      port),
                  kMidiOk);
        ASSERT_EQ(port->Start(), kMidiOk);
        // Even rounds wait for a first delivery, so the close meets running traffic; odd rounds
        // close straight after the start.
        while (delivered->load() == 0 && round % 2 == 0) {
            std::this_thread::yield();
        }
        // Combined with the wait above, four rounds cover each pairing: 0 waits and calls Close, 1
        // calls Close at once, 2 waits and destroys the port, 3 destroys it at once.
        if (round % 4 < 2) {
            port->Close();
        } else {
            port.reset();
        }
        // Set only after closing has returned, so a callback that reads true is one that ran too
        // late.
        closed->store(true);
    }
    flooding.store(false);
    flood.join();
    EXPECT_EQ(lateCallbacks.load(), 0);
}

TEST_F(MidiLoopbackTest, APortMayCloseItselfFromItsCallback) {
    auto sender = backend.AddDevice("Corda One", peer);
    Recorder done;
    std::atomic<int> calls{0};
    std::unique_ptr<MidiInputPort> port;
    ASSERT_EQ(backend.OpenInput(
                  backend.ListInputs().front(),
                  [&](const MidiInputMessage& message) {
                      ++calls;
                      // Close is called on the thread that runs the callback, so it must not wait
                      // for that callback to end, or it would wait for itself. The message has to
                      // stay readable afterwards, as the next line uses it.
                      port->Close();
                      done.Add(message.bytes);
                  },
                  port),
              kMidiOk);
    ASSERT_EQ(port->Start(), kMidiOk);
    // Three one-byte messages in a single send: the close during the first must hold back the
    // other two.
    ASSERT_EQ(sender->SendToHost(Bytes{0xF8, 0xF8, 0xF8}), kMidiOk);
    ASSERT_TRUE(done.WaitFor(1));
    // After the port is gone no callback may run, so the count read next is final.
    port.reset();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(MidiLoopbackTest, AReceiverThatThrowsIsLoggedAndDeliveryGoesOn) {
    auto sender = backend.AddDevice("Corda One", peer);
    Recorder received;
    std::unique_ptr<MidiInputPort> port;
    ASSERT_EQ(backend.OpenInput(
                  backend.ListInputs().front(),
                  [&](const MidiInputMessage& message) {
                      // Recorded before the throw, so the message that breaks the receiver is
                      // counted too.
                      received.Add(message.bytes);
                      if (message.bytes[0] == 0xC0) {
                          throw std::runtime_error("receiver broke");
                      }
                  },
                  port),
              kMidiOk);
    ASSERT_EQ(port->Start(), kMidiOk);
    // Both messages travel in one send, so the exception from the first must not cost the rest of
    // the same bytes.
    ASSERT_EQ(sender->SendToHost(Bytes{0xC0, 0x01, 0x90, 0x3C, 0x64}), kMidiOk);
    ASSERT_TRUE(received.WaitFor(2));
    EXPECT_EQ(received.Messages(), std::vector<Bytes>({{0xC0, 0x01}, {0x90, 0x3C, 0x64}}));
    port->Close();
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_NE(Log()[0].find("receiver broke"), std::string::npos);
}

TEST_F(MidiLoopbackTest, UnplugMakesPortsAbsentAndReplugNeedsANewOpen) {
    Connect("Corda One");
    EXPECT_TRUE(input->IsPresent());
    EXPECT_TRUE(output->IsPresent());

    device->Unplug();
    EXPECT_FALSE(device->IsPlugged());
    EXPECT_FALSE(input->IsPresent());
    EXPECT_FALSE(output->IsPresent());
    EXPECT_TRUE(backend.ListInputs().empty());
    EXPECT_TRUE(backend.ListOutputs().empty());
    EXPECT_EQ(output->SendShort(Bytes{0xC0, 0x01}), kMidiFail);
    // The dump is well formed, so kMidiFail comes from the missing device and not from the
    // argument check.
    EXPECT_EQ(output->SendSysEx(CountingDump(10), kMidiSendTimeoutMs), kMidiFail);
    EXPECT_EQ(device->SendToHost(Bytes{0xC0, 0x01}), kMidiFail);
    EXPECT_TRUE(peer->received.Messages().empty());

    device->Replug();
    ASSERT_EQ(backend.ListInputs().size(), 1u);
    EXPECT_EQ(backend.ListInputs()[0].name, "Corda One");
    // Ports opened before the unplug stay dead, as with a real device.
    EXPECT_FALSE(input->IsPresent());
    EXPECT_FALSE(output->IsPresent());
    EXPECT_EQ(output->SendShort(Bytes{0xC0, 0x01}), kMidiFail);

    Recorder again;
    std::unique_ptr<MidiInputPort> newInput;
    std::unique_ptr<MidiOutputPort> newOutput;
    ASSERT_EQ(backend.OpenInput(
                  backend.ListInputs()[0], [&](const MidiInputMessage& m) { again.Add(m.bytes); }, newInput),
              kMidiOk);
    ASSERT_EQ(backend.OpenOutput(backend.ListOutputs()[0], newOutput), kMidiOk);
    ASSERT_EQ(newInput->Start(), kMidiOk);
    EXPECT_TRUE(newInput->IsPresent());
    EXPECT_EQ(newOutput->SendShort(Bytes{0xC0, 0x03}), 2);
    // Only the new message is there, so neither the sends made while unplugged nor the one through
    // the old port reached the peer.
    EXPECT_EQ(peer->received.Messages(), std::vector<Bytes>({{0xC0, 0x03}}));
    ASSERT_EQ(device->SendToHost(Bytes{0xC0, 0x04}), kMidiOk);
    ASSERT_TRUE(again.WaitFor(1));
    EXPECT_EQ(again.Messages(), std::vector<Bytes>({{0xC0, 0x04}}));
    // The old input was started and never closed, yet the message sent after the replug went only
    // to the new one.
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(MidiLoopbackTest, ASendTheDeviceDoesNotCompleteInTimeFails) {
    auto blocking = std::make_shared<BlockingPeer>();
    backend.AddDevice("Corda One", blocking);
    std::unique_ptr<MidiOutputPort> port;
    ASSERT_EQ(backend.OpenOutputAt(0, port), kMidiOk);
    // The peer is held at its gate, so the short timeout runs out. The send gives up while the
    // peer's call is still under way.
    EXPECT_EQ(port->SendSysEx(CountingDump(2902), 50), kMidiFail);
    blocking->Release();
    // The same port must work again once the peer is released: a timeout fails one send, not the
    // port.
    EXPECT_EQ(port->SendSysEx(CountingDump(20), kMidiSendTimeoutMs), 20);
}

TEST_F(MidiLoopbackTest, ClosedPortsRefuseWork) {
    Connect("Corda One");
    input->Close();
    output->Close();
    // Close leaves the port object usable, so calls on it report failure. The device is still
    // plugged in here; IsPresent is false because the port itself is closed.
    EXPECT_EQ(input->Start(), kMidiFail);
    EXPECT_FALSE(input->IsPresent());
    EXPECT_FALSE(output->IsPresent());
    EXPECT_EQ(output->SendShort(Bytes{0xC0, 0x01}), kMidiFail);
    EXPECT_TRUE(peer->received.Messages().empty());
}

TEST_F(MidiLoopbackTest, ADeviceThatSendsFasterThanTheInputTakesWaitsForRoom) {
    // The input thread is held in the first delivery.
    const auto gate = std::make_shared<TQTest::ThreadGate>();
    // The fixture destroys the input after this body ends, and nothing else here opens the gate,
    // so the held callback has to be let go on leaving the scope, early returns included.
    const TQTest::OpenAtExit openAtExit{gate};
    device = backend.AddDevice("Corda One", peer);
    ASSERT_EQ(backend.OpenInputAt(
                  0, [gate](const MidiInputMessage&) { gate->EnterAndWait(); }, input),
              kMidiOk);
    ASSERT_EQ(input->Start(), kMidiOk);
    const Bytes note = {0x90, 0x3C, 0x40};
    ASSERT_EQ(device->SendToHost(note), kMidiOk);
    // The first note must have left the queue before the flood starts. Otherwise it could take up
    // one place and the count at the end would no longer equal the limit.
    ASSERT_TRUE(gate->WaitEntered(kPatience));

    // A flood: what waits is bounded, so the device is held back once the
    // bound is reached; unplugged, the send it waits in fails.
    constexpr size_t kFlood = 100000;
    std::atomic<size_t> queued{0};
    std::atomic<bool> ended{false};
    std::thread flood([&] {
        // Only accepted sends are counted. kFlood merely ends the loop should no limit hold the
        // sender back.
        for (size_t i = 0; i < kFlood && device->SendToHost(note) == kMidiOk; ++i)
            ++queued;
        ended.store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!ended.load() && queued.load() < MidiLoopbackCore::kInboundLimitMessages &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Needed before the join: with the input thread held, no room appears, and only the unplug
    // makes the waiting send return.
    device->Unplug();
    flood.join();
    EXPECT_EQ(queued.load(), MidiLoopbackCore::kInboundLimitMessages)
        << "the messages that waited while the input thread was held";
}
