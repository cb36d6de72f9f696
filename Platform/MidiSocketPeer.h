// The device side of a loopback MIDI device that lives in another process:
// every message the program sends to the device goes out over a Unix stream
// socket as one frame (FramedSocket), and every frame that comes back is handed
// to the program as bytes from the device. It lets a process outside the
// program (a test's virtual controller) stand in for the controller, chosen at
// start-up by a socket path. When the other side hangs up, the device is
// unplugged, as when its cable is pulled, and plugged back once the socket
// answers again (tried every 100 ms); one log line each. A hang-up in the
// middle of a frame is a hang-up too: the part of the frame is dropped. A
// frame longer than kMidiSysExLimit, or a broken one while the other side
// stays connected (an empty frame, a read error), closes the relay for good,
// with one log line, and the device stays unplugged. Made by OpenLoopback; the reading and
// reconnecting run on a thread of their own.
#pragma once

#include "Platform/MidiLoopbackBackend.h"
#include "Platform/MidiLoopbackPeer.h"
#include "Platform/MidiPortService.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>

namespace Platform {

class FramedSocket;

class MidiSocketPeer : public MidiLoopbackPeer {
public:
    // A loopback back end whose one device, named deviceName, is relayed to
    // the socket at path (absolute, a socket, served by requiredPeerUid). Logs
    // one line saying where MIDI goes; when the socket is refused, one more
    // line with the reason, and the back end has no device (the program runs
    // without a controller). Never null.
    static std::shared_ptr<MidiLoopbackBackend> OpenLoopback(const std::string& path,
                                                             const std::string& deviceName, MidiLogSink log,
                                                             uint32_t requiredPeerUid);
    static std::shared_ptr<MidiLoopbackBackend> OpenLoopback(const std::string& path,
                                                             const std::string& deviceName, MidiLogSink log);

    // Closes the relay and waits for its reading thread.
    ~MidiSocketPeer() override;

    // The loopback's device thread: one message from the program.
    void OnMessageFromHost(std::span<const uint8_t> bytes) override;

    // True until the relay closed for good.
    bool IsOpen() const;

    struct Relay; // shared with the reading thread

private:
    explicit MidiSocketPeer(std::shared_ptr<Relay> relay);
    // Starts reading; what arrives goes to device.
    void Start(std::shared_ptr<MidiLoopbackDevice> device);

    std::shared_ptr<Relay> m_relay;
    std::thread m_reader;
};

} // namespace Platform
