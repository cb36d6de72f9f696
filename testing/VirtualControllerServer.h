// A virtual controller in the test process for a program running as a
// process of its own: it listens on a Unix socket, where the program's
// socket relay (Platform::MidiSocketPeer) connects, and passes every frame on
// to a VirtualController plugged into a loopback back end of its own, and
// every answer back as a frame. The test scripts the controller's slots and
// faults and reads what it received, as with the in-process one; the cable is
// pulled and put back through the server, which then hangs up and lets no
// program connect until the cable is back (the relay then reports the
// controller unplugged). One connection at a time; the relaying runs on a
// thread of its own.
#pragma once

#include "Platform/FramedSocket.h"
#include "Platform/FramedSocketListener.h"
#include "Platform/MidiLoopbackBackend.h"
#include "Platform/MidiPortService.h"
#include "testing/VirtualController.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace TQ::Testing {

class VirtualControllerServer {
public:
    // Listens at path (absolute; nothing may stand there yet) with a fresh
    // controller behind; throws std::runtime_error when it cannot.
    explicit VirtualControllerServer(std::string path);
    // Hangs up, stops listening and removes the socket file.
    ~VirtualControllerServer();
    VirtualControllerServer(const VirtualControllerServer&) = delete;
    VirtualControllerServer& operator=(const VirtualControllerServer&) = delete;

    const std::string& Path() const { return m_path; }
    // Its cable is pulled and put back with PullCable and PutCableBack, not
    // with its own Unplug and Replug, which the program would not see.
    VirtualController& Controller() { return *m_controller; }

    // Pulls the controller's cable: it is unplugged, the program is hung up
    // on, and the socket file is gone until PutCableBack.
    void PullCable();
    void PutCableBack();

    // True once count programs have connected (in all), false after timeout.
    bool WaitForConnections(size_t count, std::chrono::milliseconds timeout) const;
    // True once count connections have ended (the program hung up or the
    // relay broke), false after timeout.
    bool WaitForHangUps(size_t count, std::chrono::milliseconds timeout) const;
    // True once count messages have come from programs (in all, whether the
    // controller got them or its cable was pulled), false after timeout.
    bool WaitForMessagesFromProgram(size_t count, std::chrono::milliseconds timeout) const;
    size_t CountConnections() const;
    size_t CountHangUps() const;

    // Sends bytes as they are, no frame around them, to the connected
    // program: for tests of broken streams. False without a connection.
    bool SendRawToProgram(std::span<const uint8_t> bytes);

private:
    void Serve();
    void Relay(Platform::FramedSocket& connection);
    // Opens the ports on the controller's device when they are not open and
    // present (after the cable was pulled and put back); false when it is
    // unplugged.
    bool EnsurePorts();
    void ClosePorts();
    void ToProgram(const Platform::MidiInputMessage& message);

    const std::string m_path;
    Platform::MidiLoopbackBackend m_backend;
    std::shared_ptr<VirtualController> m_controller;
    std::unique_ptr<Platform::MidiInputPort> m_input;   // relaying thread
    std::unique_ptr<Platform::MidiOutputPort> m_output; // relaying thread

    mutable std::mutex m_lock; // guards what follows
    mutable std::condition_variable m_changed;
    std::unique_ptr<Platform::FramedSocketListener> m_listener; // null while the cable is out
    std::shared_ptr<Platform::FramedSocket> m_connection;
    bool m_cableOut = false;
    size_t m_connections = 0;
    size_t m_hangUps = 0;
    size_t m_messagesFromProgram = 0;
    bool m_stopping = false;

    std::thread m_thread;
};

} // namespace TQ::Testing
