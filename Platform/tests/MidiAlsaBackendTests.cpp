/*
 * Tests the ALSA sequencer backend at three levels. The list tests feed made-up port records to
 * FormPortList and need no sequencer. The round trip opens a second sequencer client that acts as
 * the device, sends both ways between it and the backend, then unplugs it. The last tests run only
 * where the sequencer device is absent, one of them with a clock and a device check supplied by
 * the test.
 */
#include "Platform/MidiAlsaBackend.h"

#include <alsa/asoundlib.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Platform;

namespace {

using Bytes = std::vector<uint8_t>;

MidiAlsaPortRecord Port(int32_t client, const std::string& clientName, int32_t port,
                        const std::string& portName, bool canInput, bool canOutput) {
    MidiAlsaPortRecord record;
    record.client = client;
    record.clientName = clientName;
    record.port = port;
    record.portName = portName;
    record.canInput = canInput;
    record.canOutput = canOutput;
    return record;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first, as the unsigned subtraction would wrap for a text shorter than
    // end.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(MidiAlsaPortList, PortsAreOrderedByClientNameAndNamedAfterTheirClient) {
    const std::vector<MidiAlsaPortRecord> ports = {
        Port(28, "Corda One", 0, "Corda One MIDI 1", true, true),
        Port(24, "Midi Through", 0, "Midi Through Port-0", true, true),
        Port(20, "Corda One", 1, "Corda One MIDI 2", true, false),
        Port(20, "Corda One", 0, "Corda One MIDI 1", true, true),
        Port(32, "Alpha Synth", 0, "Synth input", false, true),
    };
    struct Row {
        bool inputs;
        std::vector<std::string> names;
    };
    // The first port of a client takes the client's bare name; port 1 of client 20 gets the longer
    // name with "#2". That port has canOutput false, so it is missing from the outputs, as Alpha
    // Synth with canInput false is from the inputs.
    const Row rows[] = {
        {true, {"Corda One", "Corda One: Corda One MIDI 2 #2", "Corda One", "Midi Through"}},
        {false, {"Alpha Synth", "Corda One", "Corda One", "Midi Through"}},
    };
    for (const Row& row : rows) {
        const std::vector<MidiAlsaListedPort> list = MidiAlsaBackend::FormPortList(ports, row.inputs);
        ASSERT_EQ(list.size(), row.names.size()) << (row.inputs ? "inputs" : "outputs");
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].info.name, row.names[i]) << (row.inputs ? "inputs " : "outputs ") << i;
        }
    }
    // The two devices of one name keep the order of their client numbers.
    const std::vector<MidiAlsaListedPort> inputs = MidiAlsaBackend::FormPortList(ports, true);
    EXPECT_EQ(inputs[0].record.client, 20);
    EXPECT_EQ(inputs[2].record.client, 28);
    // A further port of a client never ends with the product name.
    EXPECT_FALSE(EndsWith(inputs[1].info.name, "Corda One"));
}

TEST(MidiAlsaPortList, KeysTellApartPortsAndClientsOfTheSameName) {
    const std::vector<MidiAlsaPortRecord> ports = {
        Port(20, "Corda One", 0, "Corda One MIDI 1", true, true),
        Port(28, "Corda One", 0, "Corda One MIDI 1", true, true),
    };
    const std::vector<MidiAlsaListedPort> list = MidiAlsaBackend::FormPortList(ports, true);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[0].info.key, list[1].info.key);
    // Another client at the same number is another device.
    const std::vector<MidiAlsaListedPort> replaced =
        MidiAlsaBackend::FormPortList({Port(20, "Other", 0, "Corda One MIDI 1", true, true)}, true);
    // Only the client name differs from the first record, so the key has to depend on it, not just
    // on the numbers.
    EXPECT_NE(replaced[0].info.key, list[0].info.key);
    // The same records must give the same key again, or a key kept from an earlier listing would
    // no longer match.
    EXPECT_EQ(MidiAlsaBackend::FormPortList(ports, true)[0].info.key, list[0].info.key);
}

namespace {

// A sequencer client made by the test that plays a USB controller: a client
// named like the product, one port each way. Blocking, used on the test thread.
class VirtualSequencerDevice {
public:
    explicit VirtualSequencerDevice(const std::string& name) {
        // Mode 0 opens the handle blocking. On failure m_seq is null, which IsOpen reports and
        // Unplug accepts.
        if (snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) {
            m_seq = nullptr;
            return;
        }
        snd_seq_set_client_name(m_seq, name.c_str());
        // The capabilities are seen from other clients: READ with SUBS_READ lets them subscribe to
        // what this port sends, WRITE with SUBS_WRITE lets them send to it.
        const unsigned int caps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                                  SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
        const unsigned int type = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;
        m_port = snd_seq_create_simple_port(m_seq, (name + " MIDI 1").c_str(), caps, type);
        m_secondPort = snd_seq_create_simple_port(m_seq, (name + " MIDI 2").c_str(), caps, type);
        snd_midi_event_new(16, &m_codec);
        // Switches off running status in decoding. Otherwise the second of two program changes in
        // a row, {0xC0, 0x05}, could decode to just {0x05}.
        snd_midi_event_no_status(m_codec, 1);
    }
    ~VirtualSequencerDevice() { Unplug(); }

    bool IsOpen() const { return m_seq != nullptr && m_port >= 0 && m_secondPort >= 0; }

    void Unplug() {
        // Clearing each pointer makes a second call harmless, which the destructor needs after a
        // test has unplugged the device. Closing the client removes its ports from the sequencer.
        if (m_codec != nullptr) {
            snd_midi_event_free(m_codec);
            m_codec = nullptr;
        }
        if (m_seq != nullptr) {
            snd_seq_close(m_seq);
            m_seq = nullptr;
        }
    }

    // Sends to whoever subscribed to the first port, SysEx in pieces.
    bool Send(const Bytes& bytes, size_t chunk = 256) {
        // The bytes must not be empty, as front() is read at once. A SysEx dump goes out as one
        // event per piece: 2902 bytes at 256 make eleven full pieces and one of 86.
        snd_seq_event_t event;
        if (bytes.front() == 0xF0) {
            for (size_t offset = 0; offset < bytes.size(); offset += chunk) {
                snd_seq_ev_clear(&event);
                // The event only points at the caller's bytes, so they must stay alive until
                // Output has sent it. The cast drops const for the ALSA call, which does not write
                // to them.
                snd_seq_ev_set_sysex(&event,
                                     static_cast<unsigned int>(std::min(chunk, bytes.size() - offset)),
                                     const_cast<uint8_t*>(bytes.data() + offset));
                if (!Output(event)) {
                    return false;
                }
            }
            return true;
        }
        snd_seq_ev_clear(&event);
        // Drops whatever an earlier message left in the encoder, so this one starts afresh.
        snd_midi_event_reset_encode(m_codec);
        snd_midi_event_encode(m_codec, bytes.data(), static_cast<long>(bytes.size()), &event);
        return Output(event);
    }

    // The next whole message sent to the first port; empty when none comes.
    Bytes Receive() {
        Bytes message;
        const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
        std::vector<pollfd> fds(static_cast<size_t>(count));
        snd_seq_poll_descriptors(m_seq, fds.data(), static_cast<unsigned int>(count), POLLIN);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // Read only what is buffered or known to be waiting: the handle blocks.
            if (snd_seq_event_input_pending(m_seq, 0) == 0 && poll(fds.data(), fds.size(), 100) <= 0) {
                // Events already read into the library's buffer do not wake poll, which is why the
                // buffer is asked first. The 100 ms timeout brings the loop back to check the
                // deadline.
                continue;
            }
            // The library owns the event and may reuse it at the next input, so its data is copied
            // out within this pass. Events for the second port are skipped.
            snd_seq_event_t* event = nullptr;
            if (snd_seq_event_input(m_seq, &event) < 0 || event == nullptr || event->dest.port != m_port) {
                continue;
            }
            if (event->type == SND_SEQ_EVENT_SYSEX) {
                const auto* data = static_cast<const uint8_t*>(event->data.ext.ptr);
                message.insert(message.end(), data, data + event->data.ext.len);
                if (!message.empty() && message.back() == 0xF7) {
                    return message;
                }
                continue;
            }
            unsigned char decoded[16];
            const long length = snd_midi_event_decode(m_codec, decoded, sizeof decoded, event);
            if (length > 0) {
                return Bytes(decoded, decoded + length);
            }
        }
        return message;
    }

private:
    bool Output(snd_seq_event_t& event) {
        // The event goes from the first port to its subscribers without a queue, and the direct
        // output call bypasses the library's output buffer, so no drain is needed.
        snd_seq_ev_set_source(&event, static_cast<unsigned char>(m_port));
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        return snd_seq_event_output_direct(m_seq, &event) >= 0;
    }

    snd_seq_t* m_seq = nullptr;
    snd_midi_event_t* m_codec = nullptr;
    int m_port = -1;
    int m_secondPort = -1;
};

// Gathers the messages of the input callback, which may run on another thread, for the test thread
// to wait for and read. m_lock guards m_messages.
class Collector {
public:
    void Add(const MidiInputMessage& message) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_messages.emplace_back(message.bytes.begin(), message.bytes.end());
            m_changed.notify_all();
        }
    }
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> lock(m_lock);
        // The condition is tested before waiting, so messages that came earlier count too. False
        // means that ten seconds passed with fewer than count.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_messages.size() >= count; });
    }
    std::vector<Bytes> Messages() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Bytes> m_messages;
};

// totalLength must be at least 2 to hold the start and end bytes. In between, the remainder keeps
// data bytes below 0x80, as SysEx requires: byte 19 is 133 % 128, or 5.
Bytes ScrambledDump(size_t totalLength) {
    Bytes bytes(totalLength);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>((i * 7) % 0x80);
    }
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

// Returns the size of the list when the name is missing, so callers test for absence by comparing
// with size().
size_t IndexOf(const std::vector<MidiDeviceInfo>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) {
            return i;
        }
    }
    return list.size();
}

} // namespace

TEST(MidiAlsaBackend, RoundTripWithASequencerDevice) {
    if (access("/dev/snd/seq", R_OK | W_OK) != 0) {
        GTEST_SKIP() << "no ALSA sequencer here (/dev/snd/seq)";
    }
    VirtualSequencerDevice device("Corda One Test");
    ASSERT_TRUE(device.IsOpen());
    MidiAlsaBackend backend("Corda One Editor Tests");
    ASSERT_TRUE(backend.IsAvailable());

    const std::vector<MidiDeviceInfo> inputs = backend.ListInputs();
    const std::vector<MidiDeviceInfo> outputs = backend.ListOutputs();
    const size_t inputIndex = IndexOf(inputs, "Corda One Test");
    const size_t outputIndex = IndexOf(outputs, "Corda One Test");
    ASSERT_LT(inputIndex, inputs.size());
    ASSERT_LT(outputIndex, outputs.size());
    EXPECT_LT(IndexOf(inputs, "Corda One Test: Corda One Test MIDI 2 #2"), inputs.size());
    EXPECT_EQ(IndexOf(inputs, "Corda One Editor Tests"), inputs.size()); // our own client is not listed

    // Declared before the ports and so destroyed after them, because the input's callback refers
    // to it.
    Collector received;
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;
    ASSERT_EQ(backend.OpenInput(
                  inputs[inputIndex], [&](const MidiInputMessage& m) { received.Add(m); }, input),
              kMidiOk);
    ASSERT_EQ(backend.OpenOutput(outputs[outputIndex], output), kMidiOk);
    ASSERT_EQ(input->Start(), kMidiOk);
    EXPECT_TRUE(input->IsPresent());
    EXPECT_TRUE(output->IsPresent());

    // Device to program: a short message, then a dump reply in 256-byte pieces.
    const Bytes dump = ScrambledDump(2902);
    // These go out as fourteen events, 1 + 12 + 1, yet must arrive as three messages, with the
    // dump joined again.
    ASSERT_TRUE(device.Send({0x90, 0x3C, 0x64}));
    ASSERT_TRUE(device.Send(dump, 256));
    ASSERT_TRUE(device.Send({0xC0, 0x05}));
    ASSERT_TRUE(received.WaitFor(3));
    const std::vector<Bytes> messages = received.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], Bytes({0x90, 0x3C, 0x64}));
    EXPECT_EQ(messages[1], dump);
    EXPECT_EQ(messages[2], Bytes({0xC0, 0x05}));

    // Program to device.
    struct Row {
        Bytes message;
        int32_t length;
    };
    const Row rows[] = {{{0xC0, 0x05}, 2}, {{0x90, 0x3C, 0x64}, 3}, {{0xF8}, 1}, {{0xF2, 0x01, 0x02}, 3}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(output->SendShort(rows[i].message), rows[i].length) << "row " << i;
        EXPECT_EQ(device.Receive(), rows[i].message) << "row " << i;
    }
    EXPECT_EQ(output->SendSysEx(dump, kMidiSendTimeoutMs), 2902);
    EXPECT_EQ(device.Receive(), dump);

    // Unplugging: the ports notice, sends fail.
    device.Unplug();
    EXPECT_FALSE(input->IsPresent());
    EXPECT_FALSE(output->IsPresent());
    EXPECT_EQ(output->SendShort(Bytes{0xC0, 0x01}), kMidiFail);
    EXPECT_EQ(output->SendSysEx(dump, kMidiSendTimeoutMs), kMidiFail);
    EXPECT_EQ(IndexOf(backend.ListInputs(), "Corda One Test"), backend.ListInputs().size());
    // The entry in inputs was listed before the unplugging, so opening it now must fail.
    std::unique_ptr<MidiInputPort> reopened;
    EXPECT_EQ(backend.OpenInput(
                  inputs[inputIndex], [](const MidiInputMessage&) {}, reopened),
              kMidiFail);
}

TEST(MidiAlsaBackend, WithoutASequencerNothingIsListedOrOpened) {
    // Existence alone decides here: a machine that has the device but denies access skips this
    // test as well as the round trip.
    if (access("/dev/snd/seq", F_OK) == 0) {
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    }
    std::vector<std::string> log;
    MidiAlsaBackend backend("Corda One Editor Tests", [&](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(backend.IsAvailable());
    EXPECT_TRUE(backend.ListInputs().empty());
    EXPECT_TRUE(backend.ListOutputs().empty());
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;
    EXPECT_EQ(backend.OpenInputAt(
                  0, [](const MidiInputMessage&) {}, input),
              kMidiFail);
    EXPECT_EQ(
        backend.OpenOutput(MidiDeviceInfo{"Corda One", "alsa:20:0:Corda One\nCorda One MIDI 1"}, output),
        kMidiFail);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
    EXPECT_EQ(log.size(), 1u); // the first failure is reported, the retries stay quiet
}

// Without the device the status poll lists the devices several times a
// second: the device is looked for once an interval, not at every listing.
TEST(MidiAlsaBackend, WithoutASequencerTheDeviceIsLookedForOnceAnInterval) {
    if (access("/dev/snd/seq", F_OK) == 0) {
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    }
    auto now = std::chrono::steady_clock::now();
    int looks = 0;
    // Time moves only when now is changed, since the clock reads it by reference, and the device
    // check counts its calls and reports no device.
    MidiAlsaBackend backend(
        "Corda One Editor Tests", [](const std::string&) {},
        MidiAlsaSystem{[&] { return now; },
                       [&] {
                           ++looks;
                           return false;
                       }});
    // looks is expected to be 1 after the first interval, so this first try must not go through
    // the device check.
    EXPECT_TRUE(backend.ListInputs().empty()); // the first try, which fails
    for (int interval = 1; interval <= 3; ++interval) {
        SCOPED_TRACE(interval);
        // One millisecond past the interval makes the next try due. The sixteen listings that
        // follow span 700 ms from first to last and only one of them may look, so kReopenInterval
        // has to be longer than that.
        now += MidiAlsaBackend::kReopenInterval + std::chrono::milliseconds(1);
        // One poll's listings, a few polls long.
        for (int listing = 0; listing < 8; ++listing) {
            EXPECT_TRUE(backend.ListInputs().empty());
            EXPECT_TRUE(backend.ListOutputs().empty());
            now += std::chrono::milliseconds(100);
        }
        EXPECT_EQ(looks, interval);
    }
    EXPECT_FALSE(backend.IsAvailable());
}
