#include "Platform/MidiSocketPeer.h"

#include "Platform/FramedSocket.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace Platform {

struct MidiSocketPeer::Relay {
    Relay(std::unique_ptr<FramedSocket> connected, std::string socketPath, MidiLogSink logSink)
        : socket(std::move(connected)), path(std::move(socketPath)), log(std::move(logSink)) {}

    // Closes the relay once: the device unplugged, the reason logged, then
    // the socket shut (so the other side sees the hang-up last).
    void Close(const std::string& reason) {
        if (closed.exchange(true))
            return;
        std::shared_ptr<MidiLoopbackDevice> target;
        {
            std::lock_guard<std::mutex> hold(deviceLock);
            target = device;
        }
        if (target)
            target->Unplug();
        MidiLog(log, "MIDI loopback: the relay to " + path + " is closed: " + reason);
        socket->Shutdown();
    }

    void ReadLoop() {
        std::vector<uint8_t> frame;
        for (;;) {
            const FramedSocket::ReadResult result = socket->Read(frame);
            if (result != FramedSocket::ReadResult::Frame) {
                Close(result == FramedSocket::ReadResult::Closed    ? "the other side hung up"
                      : result == FramedSocket::ReadResult::TooLong ? "a frame is longer than the SysEx limit"
                                                                    : "a frame is broken");
                return;
            }
            std::shared_ptr<MidiLoopbackDevice> target;
            {
                std::lock_guard<std::mutex> hold(deviceLock);
                target = device;
            }
            if (target)
                target->SendToHost(frame);
        }
    }

    const std::unique_ptr<FramedSocket> socket;
    const std::string path;
    const MidiLogSink log;
    std::atomic<bool> closed{false};
    std::mutex deviceLock;
    std::shared_ptr<MidiLoopbackDevice> device;
};

std::shared_ptr<MidiLoopbackBackend>
MidiSocketPeer::OpenLoopback(const std::string& path, const std::string& deviceName, MidiLogSink log) {
    return OpenLoopback(path, deviceName, std::move(log), FramedSocket::CurrentUserId());
}

std::shared_ptr<MidiLoopbackBackend> MidiSocketPeer::OpenLoopback(const std::string& path,
                                                                  const std::string& deviceName,
                                                                  MidiLogSink log, uint32_t requiredPeerUid) {
    // Said at every start, so a variable left set by mistake is seen.
    MidiLog(log, "MIDI goes to the loopback socket " + path + ", not to the system's MIDI devices");
    auto backend = std::make_shared<MidiLoopbackBackend>(log);
    std::string error;
    std::unique_ptr<FramedSocket> socket =
        FramedSocket::Connect(path, requiredPeerUid, kMidiSysExLimit, error);
    if (!socket) {
        MidiLog(log, "MIDI loopback: refused, running without a controller: " + error);
        return backend;
    }
    std::shared_ptr<MidiSocketPeer> peer(
        new MidiSocketPeer(std::make_shared<Relay>(std::move(socket), path, log)));
    peer->Start(backend->AddDevice(deviceName, peer));
    return backend;
}

MidiSocketPeer::MidiSocketPeer(std::shared_ptr<Relay> relay) : m_relay(std::move(relay)) {}

MidiSocketPeer::~MidiSocketPeer() {
    // The program's own end: the other side sees the hang-up; nothing to log,
    // and the device goes with its back end.
    m_relay->closed.store(true);
    m_relay->socket->Shutdown();
    if (!m_reader.joinable())
        return;
    // The reading thread owns the relay too, so it may finish after us.
    if (m_reader.get_id() == std::this_thread::get_id())
        m_reader.detach();
    else
        m_reader.join();
}

void MidiSocketPeer::Start(std::shared_ptr<MidiLoopbackDevice> device) {
    {
        std::lock_guard<std::mutex> hold(m_relay->deviceLock);
        m_relay->device = std::move(device);
    }
    m_reader = std::thread([relay = m_relay] { relay->ReadLoop(); });
}

void MidiSocketPeer::OnMessageFromHost(std::span<const uint8_t> bytes) {
    if (m_relay->closed.load())
        return;
    if (!m_relay->socket->Write(bytes))
        m_relay->Close("a message could not be sent");
}

bool MidiSocketPeer::IsOpen() const {
    return !m_relay->closed.load();
}

} // namespace Platform
