#include "Platform/MidiSocketPeer.h"

#include "Platform/FramedSocket.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace Platform {

namespace {

// How often a relay whose other side hung up tries to connect again.
constexpr auto kReconnectPeriod = std::chrono::milliseconds(100);

} // namespace

struct MidiSocketPeer::Relay {
    Relay(std::unique_ptr<FramedSocket> connected, std::string socketPath, uint32_t peerUid,
          MidiLogSink logSink)
        : path(std::move(socketPath)), requiredPeerUid(peerUid), log(std::move(logSink)),
          socket(std::move(connected)) {}

    std::shared_ptr<FramedSocket> Socket() {
        std::lock_guard<std::mutex> hold(lock);
        return socket;
    }
    std::shared_ptr<MidiLoopbackDevice> Device() {
        std::lock_guard<std::mutex> hold(lock);
        return device;
    }
    bool IsClosed() {
        std::lock_guard<std::mutex> hold(lock);
        return closed;
    }

    // Closes the relay for good: the device unplugged, the reason logged (none
    // at the program's own end), then the socket shut, so the other side sees
    // the hang-up last.
    void Close(const std::string& reason) {
        std::shared_ptr<FramedSocket> current;
        std::shared_ptr<MidiLoopbackDevice> target;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (closed)
                return;
            closed = true;
            current = socket;
            target = device;
        }
        changed.notify_all();
        if (target && !reason.empty())
            target->Unplug();
        if (!reason.empty())
            MidiLog(log, "MIDI loopback: the relay to " + path + " is closed: " + reason);
        if (current)
            current->Shutdown();
    }

    void ReadLoop() {
        std::vector<uint8_t> frame;
        for (;;) {
            const std::shared_ptr<FramedSocket> current = Socket();
            FramedSocket::ReadResult result;
            while ((result = current->Read(frame)) == FramedSocket::ReadResult::Frame)
                if (const std::shared_ptr<MidiLoopbackDevice> target = Device())
                    target->SendToHost(frame);
            const bool cutOff = result == FramedSocket::ReadResult::CutOff;
            if (result != FramedSocket::ReadResult::Closed && !cutOff) {
                Close(result == FramedSocket::ReadResult::TooLong ? "a frame is longer than the SysEx limit"
                                                                  : "a frame is broken");
                return;
            }
            if (IsClosed())
                return;
            // The other side hung up, between two frames or inside one (as a
            // cable pulled in the middle of a message): the controller's
            // cable is out until it can be reached again.
            if (const std::shared_ptr<MidiLoopbackDevice> target = Device())
                target->Unplug();
            MidiLog(log, "MIDI loopback: " + path + " hung up" +
                             (cutOff ? " in the middle of a frame, which is dropped" : "") +
                             "; the controller counts as unplugged until it answers");
            if (!Reconnect())
                return;
            if (const std::shared_ptr<MidiLoopbackDevice> target = Device())
                target->Replug();
            MidiLog(log, "MIDI loopback: " + path + " answers again");
        }
    }

    // Tries to connect again until it does (true) or the relay closes (false).
    bool Reconnect() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            if (changed.wait_for(hold, kReconnectPeriod, [&] { return closed; }))
                return false;
            hold.unlock();
            std::string error;
            std::unique_ptr<FramedSocket> again =
                FramedSocket::Connect(path, requiredPeerUid, kMidiSysExLimit, error);
            hold.lock();
            if (closed)
                return false;
            if (again) {
                socket = std::move(again);
                return true;
            }
        }
    }

    const std::string path;
    const uint32_t requiredPeerUid;
    const MidiLogSink log;

    std::mutex lock; // guards what follows
    std::condition_variable changed;
    bool closed = false;
    std::shared_ptr<FramedSocket> socket;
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
        new MidiSocketPeer(std::make_shared<Relay>(std::move(socket), path, requiredPeerUid, log)));
    peer->Start(backend->AddDevice(deviceName, peer));
    return backend;
}

MidiSocketPeer::MidiSocketPeer(std::shared_ptr<Relay> relay) : m_relay(std::move(relay)) {}

MidiSocketPeer::~MidiSocketPeer() {
    // The program's own end: the other side sees the hang-up; nothing to log,
    // and the device goes with its back end.
    m_relay->Close({});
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
        std::lock_guard<std::mutex> hold(m_relay->lock);
        m_relay->device = std::move(device);
    }
    m_reader = std::thread([relay = m_relay] { relay->ReadLoop(); });
}

void MidiSocketPeer::OnMessageFromHost(std::span<const uint8_t> bytes) {
    // While the other side is away the message is lost, as on a pulled
    // cable; the reading thread tells the hang-up.
    if (const std::shared_ptr<FramedSocket> socket = m_relay->IsClosed() ? nullptr : m_relay->Socket())
        socket->Write(bytes);
}

bool MidiSocketPeer::IsOpen() const {
    return !m_relay->IsClosed();
}

} // namespace Platform
