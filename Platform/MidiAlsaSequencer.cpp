/*
 * Lets the program exchange MIDI with other ALSA sequencer clients through one shared handle.
 * Received events travel from the reader thread's poll through ReadPending into a batch, are
 * matched to an open input by local port and source address, and end in that input's
 * MidiInputDelivery. Outgoing bytes are turned into events by an output port and written by
 * Output, which waits while the sequencer is full. m_seqLock guards the handle and m_inputsLock
 * the table of inputs; the two are not held together, and callbacks run under neither. Each port
 * holds a shared reference, so the handle outlives the ports opened on it.
 */
#include "Platform/MidiAlsaSequencer.h"

#include "Platform/MidiDeliveredInputPort.h"
#include "Platform/MidiSendSlot.h"
#include "Platform/MidiStreamParser.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

// ScanPorts accepts a port that has at least one of these type bits, whereas the capability masks
// below must match in full.
constexpr unsigned int kMidiPortTypes =
    SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_APPLICATION;
// Directions are seen from the device: a port we can read from and subscribe to is an input for
// the program.
constexpr unsigned int kInputCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned int kOutputCaps = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

// The code is the negative result of an ALSA call, not errno, which is why snd_strerror translates
// it.
std::string AlsaError(const char* what, int code) {
    return std::string(what) + ": " + snd_strerror(code);
}

// Owners for the library's info records.
struct ClientInfo {
    // Stays null when the allocation fails, so users of these three owners test info before
    // passing it to the library. Copying is deleted because two owners would free the same record
    // twice.
    snd_seq_client_info_t* info = nullptr;
    ClientInfo() { snd_seq_client_info_malloc(&info); }
    ~ClientInfo() { snd_seq_client_info_free(info); }
    ClientInfo(const ClientInfo&) = delete;
    ClientInfo& operator=(const ClientInfo&) = delete;
};
struct PortInfo {
    snd_seq_port_info_t* info = nullptr;
    PortInfo() { snd_seq_port_info_malloc(&info); }
    ~PortInfo() { snd_seq_port_info_free(info); }
    PortInfo(const PortInfo&) = delete;
    PortInfo& operator=(const PortInfo&) = delete;
};
struct Subscription {
    snd_seq_port_subscribe_t* info = nullptr;
    Subscription() { snd_seq_port_subscribe_malloc(&info); }
    ~Subscription() { snd_seq_port_subscribe_free(info); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
};

// An input port that adds the ALSA side to the shared delivery logic: presence is a live
// subscription check, and unregistering drops the binding and deletes the local port.
class AlsaInputPort : public MidiDeliveredInputPort {
public:
    AlsaInputPort(std::shared_ptr<MidiAlsaSequencer> sequencer, const MidiAlsaListedPort& device,
                  int32_t localPort, std::shared_ptr<MidiInputDelivery> delivery)
        : MidiDeliveredInputPort(std::move(delivery)), m_sequencer(std::move(sequencer)), m_device(device),
          m_localPort(localPort) {}
    ~AlsaInputPort() override { Close(); }

    const MidiDeviceInfo& Device() const override { return m_device.info; }
    bool IsPresent() const override {
        // A closed port has given up its local port number, which the sequencer may hand out
        // again, so the closed test comes before asking about that number.
        return !Delivery().IsClosed() && m_sequencer->IsConnected(m_localPort, m_device.record, true);
    }

private:
    void Unregister() override { m_sequencer->CloseInput(m_localPort); }

    std::shared_ptr<MidiAlsaSequencer> m_sequencer;
    MidiAlsaListedPort m_device;
    int32_t m_localPort;
};

// An output port with its own local sequencer port and encoder. Sends and Close take turns through
// m_sendSlot, so neither the encoder nor the local port disappears in the middle of a send.
class AlsaOutputPort : public MidiOutputPort {
public:
    AlsaOutputPort(std::shared_ptr<MidiAlsaSequencer> sequencer, const MidiAlsaListedPort& device,
                   int32_t localPort, snd_midi_event_t* encoder)
        : m_sequencer(std::move(sequencer)), m_device(device), m_localPort(localPort), m_encoder(encoder) {}
    // Close must come first: it waits for the holder of the send slot, which may still be using
    // the encoder freed here.
    ~AlsaOutputPort() override {
        Close();
        snd_midi_event_free(m_encoder);
    }

    const MidiDeviceInfo& Device() const override { return m_device.info; }

    // Returns the number of MIDI bytes sent, or a negative code. One deadline covers both the wait
    // for the send slot and the wait for room in the sequencer.
    int32_t SendShort(std::span<const uint8_t> bytes) override {
        const int32_t length = MidiStreamParser::CheckShortMessage(bytes);
        if (length < 0) {
            return length;
        }
        // CheckShortMessage decides how many bytes are sent, and that count has to fit these
        // three. Surplus input is ignored and missing bytes go out as zero: two bytes given for a
        // length of 3 leave message[2] at 0.
        uint8_t message[3] = {};
        std::copy_n(bytes.begin(), std::min(bytes.size(), static_cast<size_t>(length)), message);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kMidiSendTimeoutMs);
        MidiSendSlot::Hold hold(m_sendSlot, deadline);
        // Tested while the slot is held, since Close sets m_closed under the same slot; an earlier
        // test could be out of date by the time the event is written.
        if (!hold.Held() || m_closed || !m_sequencer->IsConnected(m_localPort, m_device.record, false)) {
            return kMidiFail;
        }
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // Drops any partly collected message, so that this one is encoded from its own first byte.
        snd_midi_event_reset_encode(m_encoder);
        const long used = snd_midi_event_encode(m_encoder, message, length, &event);
        if (used < 0 || event.type == SND_SEQ_EVENT_NONE) {
            // A status the sequencer has no event for (F4, F5, F9, FD): carry
            // the bytes unchanged, as the MIDI driver writes them to the wire.
            snd_seq_ev_clear(&event);
            snd_seq_ev_set_sysex(&event, static_cast<unsigned int>(length), message);
        }
        // Addressing follows the encoding because snd_seq_ev_clear in the branch above would wipe
        // the source and destination again.
        Address(event);
        const int32_t result = m_sequencer->Output(event, deadline);
        return result < 0 ? result : length;
    }

    // Sends one complete SysEx as consecutive events while holding the slot throughout, so no
    // other send on this port can fall between the pieces. A failure part way returns kMidiFail
    // although earlier pieces may have gone out.
    int32_t SendSysEx(std::span<const uint8_t> bytes, uint32_t timeoutMs) override {
        if (!MidiStreamParser::IsWholeSysEx(bytes)) {
            return kMidiInvalidArg;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        MidiSendSlot::Hold hold(m_sendSlot, deadline);
        if (!hold.Held() || m_closed || !m_sequencer->IsConnected(m_localPort, m_device.record, false)) {
            return kMidiFail;
        }
        // The last piece carries the remainder. If kSysExChunkBytes were 256, for instance, 600
        // bytes would go out as 256, 256 and 88, at offsets 0, 256 and 512.
        for (size_t offset = 0; offset < bytes.size(); offset += MidiAlsaBackend::kSysExChunkBytes) {
            const size_t length = std::min(MidiAlsaBackend::kSysExChunkBytes, bytes.size() - offset);
            snd_seq_event_t event;
            snd_seq_ev_clear(&event);
            // The event only points into the caller's bytes, so the span has to stay valid until
            // Output returns. The cast is there because the macro takes a non-const pointer.
            snd_seq_ev_set_sysex(&event, static_cast<unsigned int>(length),
                                 const_cast<uint8_t*>(bytes.data() + offset));
            Address(event);
            if (m_sequencer->Output(event, deadline) < 0) {
                return kMidiFail;
            }
        }
        // Events sent to a port that went away meanwhile reach nobody.
        if (!m_sequencer->IsConnected(m_localPort, m_device.record, false)) {
            return kMidiFail;
        }
        return static_cast<int32_t>(bytes.size());
    }

    // Waits without a time limit for a send in progress. Further calls, such as the destructor's
    // after an explicit Close, stop at m_closed; deleting the port a second time could hit a
    // number already given to a new port.
    void Close() override {
        MidiSendSlot::Hold hold(m_sendSlot, std::chrono::steady_clock::time_point::max());
        if (m_closed) {
            return;
        }
        m_closed = true;
        m_sequencer->CloseOutput(m_localPort);
    }

    bool IsPresent() const override {
        return !m_closed.load() && m_sequencer->IsConnected(m_localPort, m_device.record, false);
    }

private:
    // Goes to whoever is subscribed to our local port, which OpenOutput connected to the device,
    // and bypasses the queues so that it is delivered at once.
    void Address(snd_seq_event_t& event) const {
        snd_seq_ev_set_source(&event, static_cast<unsigned char>(m_localPort));
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
    }

    std::shared_ptr<MidiAlsaSequencer> m_sequencer;
    MidiAlsaListedPort m_device;
    int32_t m_localPort;
    std::atomic<bool> m_closed{false};
    MidiSendSlot m_sendSlot; // one send at a time; its holder uses m_encoder
    snd_midi_event_t* m_encoder;
};

} // namespace

// Runs when the last shared reference goes. On the reader thread deletion has to wait, because
// ReaderMain and the delivery further up the stack are still using the object; the stored id tells
// ReaderMain to delete it after the batch.
void MidiAlsaSequencer::Deleter::operator()(MidiAlsaSequencer* sequencer) const {
    const std::thread::id self = std::this_thread::get_id();
    if (self == sequencer->m_reader.get_id()) {
        // Released from a callback: the reader deletes it when the callback returns.
        sequencer->m_deleteOnThread.store(self);
        return;
    }
    delete sequencer;
}

std::shared_ptr<MidiAlsaSequencer> MidiAlsaSequencer::Open(const std::string& clientName,
                                                           const MidiLogSink& log) {
    snd_seq_t* seq = nullptr;
    // Non-blocking mode is essential: ReadPending drains events until it gets -EAGAIN, and Output
    // needs the same code to apply its deadline instead of blocking under m_seqLock.
    int rc = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (rc < 0) {
        MidiLog(log, AlsaError("MIDI: the ALSA sequencer cannot be opened", rc));
        return nullptr;
    }
    rc = snd_seq_set_client_name(seq, clientName.c_str());
    // A missing client name is only logged, since the ports work without it. The failures below do
    // end the opening, and each releases what was acquired before it.
    if (rc < 0) {
        MidiLog(log, AlsaError("MIDI: the ALSA sequencer client cannot be named", rc));
    }
    snd_midi_event_t* decoder = nullptr;
    rc = snd_midi_event_new(16, &decoder);
    if (rc < 0) {
        MidiLog(log, AlsaError("MIDI: no MIDI event decoder", rc));
        snd_seq_close(seq);
        return nullptr;
    }
    // Turns off running status, so every decoded message starts with its own status byte and can
    // be understood without the one before it, which may belong to another port.
    snd_midi_event_no_status(decoder, 1);
    const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        MidiLog(log, std::string("MIDI: no event descriptor: ") + std::strerror(errno));
        snd_midi_event_free(decoder);
        snd_seq_close(seq);
        return nullptr;
    }
    // The constructor and destructor are private, so make_shared cannot be used; Deleter takes
    // care of a release on the reader thread.
    return std::shared_ptr<MidiAlsaSequencer>(new MidiAlsaSequencer(seq, decoder, wakeFd, log), Deleter());
}

// Uses the handle without m_seqLock, which is fine only because the reader does not exist yet. The
// thread starts last, when m_announcePort has its final value.
MidiAlsaSequencer::MidiAlsaSequencer(snd_seq_t* seq, snd_midi_event_t* decoder, int wakeFd, MidiLogSink log)
    : m_log(std::move(log)), m_wakeFd(wakeFd), m_seq(seq), m_clientId(snd_seq_client_id(seq)),
      m_decoder(decoder) {
    // A hidden port of ours hears the system's announcements, so that the
    // status poll can tell that nothing changed without listing every port.
    const int port = snd_seq_create_simple_port(
        m_seq, "Announcements", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
        SND_SEQ_PORT_TYPE_APPLICATION);
    // Without the subscription the port is useless and is removed. m_announcePort then stays -1,
    // ChangeCount returns 0, and input and output work as usual.
    if (port >= 0 && snd_seq_connect_from(m_seq, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) >= 0) {
        m_announcePort = port;
    } else if (port >= 0) {
        snd_seq_delete_simple_port(m_seq, port);
    }
    m_reader = std::thread([this] { ReaderMain(); });
}

// m_stopping is set before the write, so the reader finds it set when the descriptor wakes it. The
// decoder, handle and descriptor are released only once the reader has ended or is itself the
// thread running this.
MidiAlsaSequencer::~MidiAlsaSequencer() {
    m_stopping.store(true);
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
    if (m_reader.joinable()) {
        // ReaderMain got here through its own delete. A thread cannot join itself, and destroying
        // a joinable std::thread would terminate the program, so it is detached.
        if (m_reader.get_id() == std::this_thread::get_id()) {
            m_reader.detach();
        } else {
            m_reader.join();
        }
    }
    snd_midi_event_free(m_decoder);
    snd_seq_close(m_seq);
    close(m_wakeFd);
}

// Walks all clients and their ports under one lock. Our own client and the system client are left
// out, and a failed allocation gives an empty list.
std::vector<MidiAlsaPortRecord> MidiAlsaSequencer::ScanPorts() {
    std::vector<MidiAlsaPortRecord> records;
    ClientInfo client;
    PortInfo port;
    if (client.info == nullptr || port.info == nullptr) {
        return records;
    }
    std::lock_guard<std::mutex> lock(m_seqLock);
    snd_seq_client_info_set_client(client.info, -1);
    while (snd_seq_query_next_client(m_seq, client.info) >= 0) {
        const int clientId = snd_seq_client_info_get_client(client.info);
        if (clientId == m_clientId || clientId == SND_SEQ_CLIENT_SYSTEM) {
            continue;
        }
        snd_seq_port_info_set_client(port.info, clientId);
        // -1 makes the query begin at the client's first port; without this reset for each client,
        // the search would go on from the last port number seen.
        snd_seq_port_info_set_port(port.info, -1);
        while (snd_seq_query_next_port(m_seq, port.info) >= 0) {
            const unsigned int caps = snd_seq_port_info_get_capability(port.info);
            const unsigned int type = snd_seq_port_info_get_type(port.info);
            if ((type & kMidiPortTypes) == 0 || (caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0) {
                continue;
            }
            MidiAlsaPortRecord record;
            record.client = clientId;
            record.clientName = snd_seq_client_info_get_name(client.info);
            record.port = snd_seq_port_info_get_port(port.info);
            record.portName = snd_seq_port_info_get_name(port.info);
            // Both bits of a mask are required, as a port that can be read but not subscribed to
            // cannot be connected. A port with READ, SUBS_READ and WRITE but no SUBS_WRITE is
            // input only. Ports with neither direction are listed too.
            record.canInput = (caps & kInputCaps) == kInputCaps;
            record.canOutput = (caps & kOutputCaps) == kOutputCaps;
            records.push_back(std::move(record));
        }
    }
    return records;
}

// Callers should compare values for difference only, since one announcement may count twice: with
// m_changes at 5 and an event waiting, this returns 6, and the reader makes it 7 on reading it.
// Counting starts at 1, which keeps 0 for the case without announcements.
uint64_t MidiAlsaSequencer::ChangeCount() {
    std::lock_guard<std::mutex> lock(m_seqLock);
    if (m_announcePort < 0) {
        return 0;
    }
    // The reader counts announcements under this lock as it reads them: an
    // announcement is either counted already or still waiting to be read.
    pollfd fds[4];
    const int count = snd_seq_poll_descriptors(m_seq, fds, 4, POLLIN);
    // Looks first at events the library has already buffered, which poll cannot see, then at the
    // descriptors without waiting. A poll error also counts as a change, so the caller looks once
    // too often rather than missing something.
    if (snd_seq_event_input_pending(m_seq, 0) > 0 ||
        (count > 0 && poll(fds, static_cast<nfds_t>(count), 0) != 0)) {
        ++m_changes;
    }
    return m_changes;
}

// Called with m_seqLock held. Returns the new port's number, or a negative ALSA error that the
// callers log.
int32_t MidiAlsaSequencer::CreateLocalPort(const char* name, unsigned int capability) {
    return snd_seq_create_simple_port(m_seq, name, capability,
                                      SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
}

// Creates a local port, subscribes it to the device, then registers the binding the reader looks
// up. On failure the local port is removed and `port` stays null.
int32_t MidiAlsaSequencer::OpenInput(const MidiAlsaListedPort& device, MidiInputCallback callback,
                                     std::unique_ptr<MidiInputPort>& port) {
    port.reset();
    int32_t localPort = -1;
    {
        std::lock_guard<std::mutex> lock(m_seqLock);
        localPort = CreateLocalPort("Input", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
        if (localPort < 0) {
            MidiLog(m_log, AlsaError("MIDI: no sequencer port for an input", localPort));
            return kMidiFail;
        }
        const int rc = snd_seq_connect_from(m_seq, localPort, device.record.client, device.record.port);
        if (rc < 0) {
            MidiLog(m_log, AlsaError(("MIDI: cannot connect from \"" + device.info.name + "\"").c_str(), rc));
            snd_seq_delete_simple_port(m_seq, localPort);
            return kMidiFail;
        }
    }
    auto delivery = std::make_shared<MidiInputDelivery>(std::move(callback), m_log);
    {
        std::lock_guard<std::mutex> lock(m_inputsLock);
        // Events that arrive between the connection above and this entry find no binding, and the
        // reader drops them.
        m_inputs[localPort] = InputBinding{device.record, delivery};
    }
    port = std::make_unique<AlsaInputPort>(shared_from_this(), device, localPort, std::move(delivery));
    return kMidiOk;
}

// Mirrors OpenInput with the subscription running the other way, and needs no table entry because
// nothing is received. The encoder belongs to this method until the port object takes it over, so
// each failure path frees it.
int32_t MidiAlsaSequencer::OpenOutput(const MidiAlsaListedPort& device,
                                      std::unique_ptr<MidiOutputPort>& port) {
    port.reset();
    snd_midi_event_t* encoder = nullptr;
    int rc = snd_midi_event_new(16, &encoder);
    if (rc < 0) {
        MidiLog(m_log, AlsaError("MIDI: no MIDI event encoder", rc));
        return kMidiFail;
    }
    int32_t localPort = -1;
    {
        std::lock_guard<std::mutex> lock(m_seqLock);
        localPort = CreateLocalPort("Output", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
        if (localPort < 0) {
            MidiLog(m_log, AlsaError("MIDI: no sequencer port for an output", localPort));
            snd_midi_event_free(encoder);
            return kMidiFail;
        }
        rc = snd_seq_connect_to(m_seq, localPort, device.record.client, device.record.port);
        if (rc < 0) {
            MidiLog(m_log, AlsaError(("MIDI: cannot connect to \"" + device.info.name + "\"").c_str(), rc));
            snd_seq_delete_simple_port(m_seq, localPort);
            snd_midi_event_free(encoder);
            return kMidiFail;
        }
    }
    port = std::make_unique<AlsaOutputPort>(shared_from_this(), device, localPort, encoder);
    return kMidiOk;
}

// Asks the sequencer each time instead of keeping a state. It takes m_seqLock, so callers must not
// hold it.
bool MidiAlsaSequencer::IsConnected(int32_t localPort, const MidiAlsaPortRecord& device, bool input) {
    ClientInfo client;
    PortInfo port;
    Subscription subscription;
    if (client.info == nullptr || port.info == nullptr || subscription.info == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_seqLock);
    // Client numbers are reused, so the number alone could now mean a different program or device;
    // the client and port names must match those recorded at the scan.
    if (snd_seq_get_any_client_info(m_seq, device.client, client.info) < 0 ||
        device.clientName != snd_seq_client_info_get_name(client.info)) {
        return false;
    }
    if (snd_seq_get_any_port_info(m_seq, device.client, device.port, port.info) < 0 ||
        device.portName != snd_seq_port_info_get_name(port.info)) {
        return false;
    }
    snd_seq_addr_t ours;
    ours.client = static_cast<unsigned char>(m_clientId);
    ours.port = static_cast<unsigned char>(localPort);
    snd_seq_addr_t theirs;
    theirs.client = static_cast<unsigned char>(device.client);
    theirs.port = static_cast<unsigned char>(device.port);
    // A subscription is looked up by its sender and receiver: the device sends for an input, our
    // local port sends for an output.
    snd_seq_port_subscribe_set_sender(subscription.info, input ? &theirs : &ours);
    snd_seq_port_subscribe_set_dest(subscription.info, input ? &ours : &theirs);
    return snd_seq_get_port_subscription(m_seq, subscription.info) == 0;
}

// Tries at least once, even when the deadline has passed. Only -EAGAIN, a full sequencer, is
// retried; any other error ends the send.
int32_t MidiAlsaSequencer::Output(snd_seq_event_t& event, std::chrono::steady_clock::time_point deadline) {
    std::vector<pollfd> fds;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_seqLock);
            const int rc = snd_seq_event_output_direct(m_seq, &event);
            if (rc >= 0) {
                return kMidiOk;
            }
            if (rc != -EAGAIN) {
                MidiLog(m_log, AlsaError("MIDI output: the sequencer refused an event", rc));
                return kMidiFail;
            }
            // The descriptors are fetched only on the first full result and reused for later
            // waits. The lock is released before waiting, so the reader and other ports can go on
            // using the handle.
            if (fds.empty()) {
                const int count = snd_seq_poll_descriptors_count(m_seq, POLLOUT);
                fds.resize(static_cast<size_t>(std::max(count, 1)));
                snd_seq_poll_descriptors(m_seq, fds.data(), static_cast<unsigned int>(fds.size()), POLLOUT);
            }
        }
        // Rounds down to whole milliseconds, so less than 1 ms left counts as expired. With 35 ms
        // left and the sequencer still full, the waits are at most 10, 10, 10 and about 5 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            MidiLog(m_log, "MIDI output: the sequencer stayed full until the send timed out");
            return kMidiFail;
        }
        // The sequencer is full: wait until it has room (briefly, then retry).
        poll(fds.data(), fds.size(), static_cast<int>(std::min<int64_t>(left.count(), 10)));
    }
}

// The binding goes before the port. In the reverse order a concurrent OpenInput could receive the
// freed port number and register it, and the erase here would then remove the new binding.
void MidiAlsaSequencer::CloseInput(int32_t localPort) {
    {
        std::lock_guard<std::mutex> lock(m_inputsLock);
        m_inputs.erase(localPort);
    }
    std::lock_guard<std::mutex> lock(m_seqLock);
    snd_seq_delete_simple_port(m_seq, localPort);
}

void MidiAlsaSequencer::CloseOutput(int32_t localPort) {
    std::lock_guard<std::mutex> lock(m_seqLock);
    snd_seq_delete_simple_port(m_seq, localPort);
}

// Drains the handle into m_batch and m_batchBytes without calling any receiver, so m_seqLock is
// held only for reading. Returns when nothing is left or on a read error other than an overrun.
void MidiAlsaSequencer::ReadPending() {
    for (;;) {
        snd_seq_event_t* event = nullptr;
        const int rc = snd_seq_event_input(m_seq, &event);
        if (rc == -EAGAIN) {
            return;
        }
        if (rc == -ENOSPC) {
            MidiLog(m_log, "MIDI input: the sequencer's input overran; received events were lost");
            ++m_changes; // an announcement may have been among them
            continue;
        }
        if (rc < 0 || event == nullptr) {
            if (rc < 0) {
                MidiLog(m_log, AlsaError("MIDI input: reading the sequencer failed", rc));
            }
            return;
        }
        if (m_announcePort >= 0 && event->dest.port == m_announcePort) {
            ++m_changes;
            continue;
        }
        BatchItem item;
        item.localPort = event->dest.port;
        item.sourceClient = event->source.client;
        item.sourcePort = event->source.port;
        // An offset is kept rather than a pointer, because m_batchBytes may move as it grows. A
        // 3-byte note followed by a 6-byte SysEx gives offsets 0 and 3.
        item.offset = m_batchBytes.size();
        if (event->type == SND_SEQ_EVENT_SYSEX) {
            const auto* data = static_cast<const uint8_t*>(event->data.ext.ptr);
            item.length = event->data.ext.len;
            // The event and its data lie in the library's input buffer, which the next read may
            // overwrite, so the bytes are copied now.
            m_batchBytes.insert(m_batchBytes.end(), data, data + item.length);
        } else {
            unsigned char decoded[16];
            const long length = snd_midi_event_decode(m_decoder, decoded, sizeof decoded, event);
            if (length <= 0) {
                continue; // not a MIDI message (port and client notices)
            }
            item.length = static_cast<size_t>(length);
            m_batchBytes.insert(m_batchBytes.end(), decoded, decoded + length);
        }
        m_batch.push_back(item);
    }
}

// Each round waits, reads a batch under m_seqLock, resolves its targets under m_inputsLock and
// delivers with no lock of this class held, so a callback may open, close or send on ports.
void MidiAlsaSequencer::ReaderMain() {
    std::vector<pollfd> fds;
    {
        std::lock_guard<std::mutex> lock(m_seqLock);
        const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
        fds.resize(static_cast<size_t>(std::max(count, 0)));
        snd_seq_poll_descriptors(m_seq, fds.data(), static_cast<unsigned int>(fds.size()), POLLIN);
    }
    // Written to only by the destructor and never read back, so once signalled it stays readable
    // and the stop cannot be missed.
    fds.push_back(pollfd{m_wakeFd, POLLIN, 0});
    std::vector<std::shared_ptr<MidiInputDelivery>> targets;
    for (;;) {
        const int ready = poll(fds.data(), fds.size(), -1);
        if (m_stopping.load()) {
            return;
        }
        if (ready < 0) {
            if (errno != EINTR) {
                MidiLog(m_log,
                        std::string("MIDI input: waiting for the sequencer failed: ") + std::strerror(errno));
                // Keeps a lasting poll error from turning the loop into a busy one that floods the
                // log.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            continue;
        }
        m_batch.clear();
        m_batchBytes.clear();
        {
            std::lock_guard<std::mutex> lock(m_seqLock);
            ReadPending();
        }
        // Taken once, after reading, so all messages of a batch carry the same arrival time.
        const auto now = std::chrono::steady_clock::now();
        targets.clear();
        {
            std::lock_guard<std::mutex> lock(m_inputsLock);
            for (const BatchItem& item : m_batch) {
                const auto found = m_inputs.find(item.localPort);
                // Only what the opened device sends counts, not what others
                // connected to our port send.
                const bool fromDevice = found != m_inputs.end() &&
                                        found->second.device.client == item.sourceClient &&
                                        found->second.device.port == item.sourcePort;
                // One entry per batch item, null where the item is to be dropped, which keeps both
                // vectors in step for the loop below. The shared pointer keeps the delivery alive
                // if its port is closed meanwhile.
                targets.push_back(fromDevice ? found->second.delivery : nullptr);
            }
        }
        for (size_t i = 0; i < m_batch.size(); ++i) {
            if (targets[i]) {
                const BatchItem& item = m_batch[i];
                targets[i]->Receive(std::span<const uint8_t>(m_batchBytes.data() + item.offset, item.length),
                                    now);
            }
        }
        // Cleared before the test below, because releasing the last reference to a delivery
        // destroys its callback, and that may in turn release the last reference to this
        // sequencer.
        targets.clear();
        if (m_deleteOnThread.load() == std::this_thread::get_id()) {
            // No member may be touched after this, hence the immediate return. An unset
            // m_deleteOnThread holds the id of no thread and never matches.
            delete this;
            return;
        }
    }
}

} // namespace Platform
