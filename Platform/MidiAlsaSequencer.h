// The program's own ALSA sequencer client: one handle in non-blocking mode,
// its reader thread that hands received events to the open inputs, and the
// ports the program opens on it. Shared by MidiAlsaBackend and the ports it
// opens; it may be released last on its reader thread. Thread-safe.
#pragma once

#include "Platform/MidiAlsaBackend.h"
#include "Platform/MidiInputDelivery.h"
#include "Platform/MidiPortService.h"

#include <alsa/asoundlib.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

class MidiAlsaSequencer : public std::enable_shared_from_this<MidiAlsaSequencer> {
public:
    // Null (and a line to `log`) when the sequencer cannot be opened.
    static std::shared_ptr<MidiAlsaSequencer> Open(const std::string& clientName, const MidiLogSink& log);

    // Every port of every other client that carries MIDI and is not hidden.
    std::vector<MidiAlsaPortRecord> ScanPorts();
    // Grows with every announcement of the sequencer (a client or port that
    // came, went or changed, a connection made or broken) and whenever an
    // event waits unread, which may be one: one non-blocking look at the
    // sequencer. 0 when the program does not hear the announcements.
    uint64_t ChangeCount();
    int32_t OpenInput(const MidiAlsaListedPort& device, MidiInputCallback callback,
                      std::unique_ptr<MidiInputPort>& port);
    int32_t OpenOutput(const MidiAlsaListedPort& device, std::unique_ptr<MidiOutputPort>& port);

    // Port side.
    // True while the device port exists under its names and our port is
    // still subscribed to it (a device unplugged and plugged back is not).
    bool IsConnected(int32_t localPort, const MidiAlsaPortRecord& device, bool input);
    // Writes one event straight to the sequencer (nothing stays buffered in
    // the library), waiting while the sequencer is full until `deadline`.
    int32_t Output(snd_seq_event_t& event, std::chrono::steady_clock::time_point deadline);
    void CloseInput(int32_t localPort);
    void CloseOutput(int32_t localPort);
    const MidiLogSink& Log() const { return m_log; }

private:
    struct InputBinding {
        MidiAlsaPortRecord device;
        std::shared_ptr<MidiInputDelivery> delivery;
    };
    // One received message in the reader's batch; its bytes are in m_batchBytes.
    struct BatchItem {
        int32_t localPort = 0;
        int32_t sourceClient = 0;
        int32_t sourcePort = 0;
        size_t offset = 0;
        size_t length = 0;
    };
    struct Deleter {
        void operator()(MidiAlsaSequencer* sequencer) const;
    };

    MidiAlsaSequencer(snd_seq_t* seq, snd_midi_event_t* decoder, int wakeFd, MidiLogSink log);
    ~MidiAlsaSequencer();

    void ReaderMain();
    void ReadPending(); // under m_seqLock
    int32_t CreateLocalPort(const char* name, unsigned int capability);

    MidiLogSink m_log;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::thread::id> m_deleteOnThread{};
    int m_wakeFd;

    std::mutex m_seqLock; // guards every call on m_seq and the decoder
    snd_seq_t* m_seq;
    int32_t m_clientId;
    snd_midi_event_t* m_decoder;
    int32_t m_announcePort = -1; // our port that hears the announcements, or -1
    uint64_t m_changes = 1;      // the announcements counted

    std::mutex m_inputsLock; // guards m_inputs
    std::map<int32_t, InputBinding> m_inputs;

    // Reader thread only.
    std::vector<BatchItem> m_batch;
    std::vector<uint8_t> m_batchBytes;

    std::thread m_reader;
};

} // namespace Platform
