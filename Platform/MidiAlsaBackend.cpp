/*
 * Turns the ALSA sequencer's ports into named, keyed MIDI devices and opens them by key. Listing
 * and opening both get the shared sequencer from one place, which opens it on demand and spaces
 * out retries after a failure. Each call scans the ports afresh and forms its list by the same
 * rule, so a key from an earlier listing still matches while its port is unchanged. The lock
 * covers only the sequencer pointer and the retry state; scans and port opens run outside it.
 */
#include "Platform/MidiAlsaBackend.h"

#include "Platform/MidiAlsaSequencer.h"

#include <algorithm>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace Platform {

MidiAlsaBackend::MidiAlsaBackend(std::string clientName, MidiLogSink log, MidiAlsaSystem system)
    : m_clientName(std::move(clientName)), m_log(std::move(log)), m_system(std::move(system)) {
    if (!m_system.now)
        m_system.now = [] { return std::chrono::steady_clock::now(); };
    // F_OK asks only whether the device node exists, not whether it may be opened.
    if (!m_system.sequencerDeviceExists)
        m_system.sequencerDeviceExists = [] { return access("/dev/snd/seq", F_OK) == 0; };
}

MidiAlsaBackend::~MidiAlsaBackend() = default;

// The lock is held across the open, so two threads cannot each open a client. Callers get a shared
// pointer of their own, or null while the sequencer is not open.
std::shared_ptr<MidiAlsaSequencer> MidiAlsaBackend::Sequencer() {
    std::lock_guard<std::mutex> lock(m_sequencerLock);
    if (m_sequencer) {
        return m_sequencer;
    }
    // The library writes its own line for each failed open, and the device
    // status is polled often: retry only now and then, and only once the
    // sequencer device exists.
    const auto now = m_system.now();
    // After a failure at second 0, a call at second 3 returns here without touching the system,
    // and one at second 5 goes on to look for the device.
    if (m_triedOpen && now - m_lastOpenAttempt < kReopenInterval) {
        return nullptr;
    }
    // A look for the device counts as an attempt: without it the status poll
    // would look at every listing, several times a poll.
    m_lastOpenAttempt = now;
    // The first attempt skips this look, so that a missing device still produces one logged
    // failure from the open itself.
    if (m_triedOpen && !m_system.sequencerDeviceExists()) {
        return nullptr;
    }
    const MidiLogSink quiet = [](const std::string&) {};
    m_sequencer = MidiAlsaSequencer::Open(m_clientName, m_triedOpen ? quiet : m_log);
    m_triedOpen = true;
    return m_sequencer;
}

bool MidiAlsaBackend::IsAvailable() {
    return Sequencer() != nullptr;
}

std::vector<MidiAlsaListedPort> MidiAlsaBackend::FormPortList(std::vector<MidiAlsaPortRecord> ports,
                                                              bool inputs) {
    // Filtering comes before numbering, so k counts only ports usable in this direction; the same
    // port can carry different names in the input and output lists.
    std::erase_if(ports, [inputs](const MidiAlsaPortRecord& port) {
        return inputs ? !port.canInput : !port.canOutput;
    });
    // Sorting by client number after the name keeps each client's ports adjacent even when two
    // clients share a name, which the numbering below relies on.
    std::sort(ports.begin(), ports.end(), [](const MidiAlsaPortRecord& a, const MidiAlsaPortRecord& b) {
        return std::tie(a.clientName, a.client, a.port) < std::tie(b.clientName, b.client, b.port);
    });
    std::vector<MidiAlsaListedPort> list;
    list.reserve(ports.size());
    int32_t positionInClient = 0;
    for (size_t i = 0; i < ports.size(); ++i) {
        const MidiAlsaPortRecord& port = ports[i];
        // If client 20 "Synth" has ports "A" and "B", they are named "Synth" and "Synth: B #2". A
        // second client 24 "Synth" starts again at 1, so its first port is also "Synth" and only
        // the key tells them apart.
        positionInClient = (i > 0 && ports[i - 1].client == port.client) ? positionInClient + 1 : 1;
        MidiAlsaListedPort listed;
        listed.info.name = positionInClient == 1 ? port.clientName
                                                 : port.clientName + ": " + port.portName + " #" +
                                                       std::to_string(positionInClient);
        listed.info.key = "alsa:" + std::to_string(port.client) + ":" + std::to_string(port.port) + ":" +
                          port.clientName + "\n" + port.portName;
        listed.record = port;
        list.push_back(std::move(listed));
    }
    return list;
}

// The result points into the given list, so the caller must keep that list alive while using it.
const MidiAlsaListedPort* MidiAlsaBackend::FindListed(const std::vector<MidiAlsaListedPort>& list,
                                                      const std::string& key) const {
    for (const MidiAlsaListedPort& listed : list) {
        if (listed.info.key == key) {
            return &listed;
        }
    }
    return nullptr;
}

std::vector<MidiDeviceInfo> MidiAlsaBackend::ListInputs() {
    std::vector<MidiDeviceInfo> devices;
    if (const std::shared_ptr<MidiAlsaSequencer> sequencer = Sequencer()) {
        for (MidiAlsaListedPort& listed : FormPortList(sequencer->ScanPorts(), true)) {
            devices.push_back(std::move(listed.info));
        }
    }
    return devices;
}

std::vector<MidiDeviceInfo> MidiAlsaBackend::ListOutputs() {
    std::vector<MidiDeviceInfo> devices;
    if (const std::shared_ptr<MidiAlsaSequencer> sequencer = Sequencer()) {
        for (MidiAlsaListedPort& listed : FormPortList(sequencer->ScanPorts(), false)) {
            devices.push_back(std::move(listed.info));
        }
    }
    return devices;
}

// The pointer is copied under the lock and used after it, so the count is read without blocking
// other callers.
uint64_t MidiAlsaBackend::DeviceChangeCount() {
    std::shared_ptr<MidiAlsaSequencer> sequencer;
    {
        std::lock_guard<std::mutex> lock(m_sequencerLock);
        sequencer = m_sequencer;
    }
    return sequencer ? sequencer->ChangeCount() : 0;
}

// The caller's old port is released before anything else, so it is gone even when the open fails.
// A missing callback is refused before the sequencer is touched.
int32_t MidiAlsaBackend::OpenInput(const MidiDeviceInfo& device, MidiInputCallback callback,
                                   std::unique_ptr<MidiInputPort>& port) {
    port.reset();
    if (!callback) {
        return kMidiInvalidArg;
    }
    const std::shared_ptr<MidiAlsaSequencer> sequencer = Sequencer();
    if (!sequencer) {
        return kMidiFail;
    }
    const std::vector<MidiAlsaListedPort> list = FormPortList(sequencer->ScanPorts(), true);
    // Only the key is compared, against a fresh scan; a port that has vanished or been renamed
    // since the listing gives kMidiFail.
    const MidiAlsaListedPort* listed = FindListed(list, device.key);
    return listed != nullptr ? sequencer->OpenInput(*listed, std::move(callback), port) : kMidiFail;
}

int32_t MidiAlsaBackend::OpenOutput(const MidiDeviceInfo& device, std::unique_ptr<MidiOutputPort>& port) {
    port.reset();
    const std::shared_ptr<MidiAlsaSequencer> sequencer = Sequencer();
    if (!sequencer) {
        return kMidiFail;
    }
    const std::vector<MidiAlsaListedPort> list = FormPortList(sequencer->ScanPorts(), false);
    const MidiAlsaListedPort* listed = FindListed(list, device.key);
    return listed != nullptr ? sequencer->OpenOutput(*listed, port) : kMidiFail;
}

} // namespace Platform
