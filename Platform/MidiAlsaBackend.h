// The MIDI port service over the ALSA sequencer. Lists the sequencer's ports
// under their client's name (a USB device's client is named after the
// product), opens them through one sequencer client of the program, and
// delivers input on that client's reader thread. Owned by the program;
// thread-safe. Without /dev/snd/seq it lists nothing and opens nothing.
#pragma once

#include "Platform/MidiPortService.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

class MidiAlsaSequencer;

// One sequencer port as the sequencer reports it.
struct MidiAlsaPortRecord {
    int32_t client = 0;
    std::string clientName;
    int32_t port = 0;
    std::string portName;
    bool canInput = false;  // the program may subscribe to what it sends
    bool canOutput = false; // the program may subscribe to send to it
};

// One listed port: what the layer above sees, and the port it stands for.
struct MidiAlsaListedPort {
    MidiDeviceInfo info;
    MidiAlsaPortRecord record;
};

// What the back end asks the system before it opens the sequencer, which
// tests replace: the time, and whether the sequencer device is there. Empty
// members ask the system.
struct MidiAlsaSystem {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<bool()> sequencerDeviceExists;
};

class MidiAlsaBackend : public MidiPortService {
public:
    // `clientName` names the program's own sequencer client (UTF-8).
    explicit MidiAlsaBackend(std::string clientName, MidiLogSink log = {}, MidiAlsaSystem system = {});
    ~MidiAlsaBackend() override;

    // Whether the sequencer is open. Each call that needs it tries to open it
    // until that succeeds once; after a failure it looks whether the device
    // is there once every kReopenInterval however often the devices are
    // listed meanwhile (the status poll lists them several times a second),
    // and opens it once it is.
    bool IsAvailable();

    std::vector<MidiDeviceInfo> ListInputs() override;
    std::vector<MidiDeviceInfo> ListOutputs() override;
    int32_t OpenInput(const MidiDeviceInfo& device, MidiInputCallback callback,
                      std::unique_ptr<MidiInputPort>& port) override;
    int32_t OpenOutput(const MidiDeviceInfo& device, std::unique_ptr<MidiOutputPort>& port) override;
    // The sequencer's announcements of clients and ports counted; 0 while the
    // sequencer is not open (this does not try to open it) or does not
    // announce to the program.
    uint64_t DeviceChangeCount() override;

    // The listing rule, apart from the sequencer: the ports usable in the
    // direction, ordered by client name, then client number, then port number.
    // A client's first listed port is named after the client; its further ports
    // are named "<client>: <port> #<k>" (k = 2, 3, ... in port order), which
    // does not end with the client's name, so a match on the product name finds
    // the first port only. The key holds the client and port numbers and names,
    // so an open finds the port only while the same client still has it there.
    static std::vector<MidiAlsaListedPort> FormPortList(std::vector<MidiAlsaPortRecord> ports, bool inputs);

    // SysEx messages are written to the sequencer in pieces of this size, each
    // straight to the kernel (nothing stays in the library's buffer); a send
    // completes when the last piece is written and fails when the device went
    // away meanwhile. Received SysEx pieces are joined until one ends in F7.
    static constexpr size_t kSysExChunkBytes = 256;
    // After a failed open, the least time between two looks for the device.
    static constexpr std::chrono::seconds kReopenInterval{5};

private:
    std::shared_ptr<MidiAlsaSequencer> Sequencer();
    const MidiAlsaListedPort* FindListed(const std::vector<MidiAlsaListedPort>& list,
                                         const std::string& key) const;

    std::string m_clientName;
    MidiLogSink m_log;
    MidiAlsaSystem m_system;

    std::mutex m_sequencerLock; // guards the members below
    std::shared_ptr<MidiAlsaSequencer> m_sequencer;
    bool m_triedOpen = false; // the first failure is logged, later ones are not
    std::chrono::steady_clock::time_point m_lastOpenAttempt;
};

} // namespace Platform
