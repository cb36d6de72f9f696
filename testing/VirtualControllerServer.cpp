/*
 * Bridges one socket client at a time to a simulated MIDI controller, using a background thread
 * that accepts, relays and cleans up in a loop. Frames from the program go through Serve and Relay
 * to the output port, while the controller's answers come back through the input port's callback
 * to ToProgram. Calls from the test share state with that thread under m_lock, and m_changed
 * announces new counts and cable changes. The ports belong to the relaying thread alone and are
 * used without the lock.
 */
#include "testing/VirtualControllerServer.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace TQ::Testing {

namespace {

// Throws instead of returning null, because Serve uses m_listener without a null check on its
// first pass.
std::unique_ptr<Platform::FramedSocketListener> ListenAt(const std::string& path) {
    auto listener = std::make_unique<Platform::FramedSocketListener>();
    std::string error;
    if (!listener->Listen(path, Platform::kMidiSysExLimit, error))
        throw std::runtime_error("the virtual controller cannot listen: " + error);
    return listener;
}

} // namespace

VirtualControllerServer::VirtualControllerServer(std::string path)
    : m_path(std::move(path)), m_controller(VirtualController::PlugInto(m_backend)),
      m_listener(ListenAt(m_path)) {
    // Started last, when all that Serve uses exists; if ListenAt throws, there is no thread to
    // join.
    m_thread = std::thread([this] { Serve(); });
}

VirtualControllerServer::~VirtualControllerServer() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Set before the sockets are stopped, so that Serve, woken from Accept or Read, sees it
        // and leaves its loop. The notify below covers the third place it can block, the wait for
        // the cable.
        m_stopping = true;
        if (m_listener)
            m_listener->Stop();
        if (m_connection)
            m_connection->Shutdown();
    }
    m_changed.notify_all();
    m_thread.join();
}

void VirtualControllerServer::PullCable() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_cableOut = true;
    m_controller->Unplug();
    if (m_listener)
        m_listener->Stop();
    if (m_connection)
        m_connection->Shutdown();
}

// Only wakes Serve, which makes the new listener on its own thread, so this can return before the
// path accepts connections again.
void VirtualControllerServer::PutCableBack() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_cableOut = false;
    m_controller->Replug();
    m_changed.notify_all();
}

void VirtualControllerServer::Serve() {
    for (;;) {
        Platform::FramedSocketListener* listener = nullptr;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // The raw pointer stays valid outside the lock because only this thread replaces or
            // resets m_listener.
            listener = m_listener.get();
        }
        std::shared_ptr<Platform::FramedSocket> connection = listener->Accept();
        if (!connection) {
            // Stopped, or the cable was pulled: nobody can connect until it is back.
            std::unique_lock<std::mutex> hold(m_lock);
            if (m_stopping)
                break;
            m_listener.reset();
            // If the cable is already back, the condition holds at once and a new listener is made
            // without waiting.
            m_changed.wait(hold, [&] { return m_stopping || !m_cableOut; });
            if (m_stopping)
                break;
            auto fresh = std::make_unique<Platform::FramedSocketListener>();
            std::string error;
            if (!fresh->Listen(m_path, Platform::kMidiSysExLimit, error))
                break; // the test's connections then fail to be made
            m_listener = std::move(fresh);
            continue;
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // PullCable may have run between Accept and this lock, when m_connection was still
            // null and it had nothing to shut down; the new connection is dropped here instead.
            if (m_stopping || m_cableOut)
                continue;
            m_connection = connection;
            ++m_connections;
            m_changed.notify_all();
        }
        Relay(*connection);
        ClosePorts();
        std::lock_guard<std::mutex> hold(m_lock);
        m_connection = nullptr;
        // Counted after ClosePorts, so a test woken by WaitForHangUps knows that this connection's
        // ports are closed.
        ++m_hangUps;
        m_changed.notify_all();
    }
    ClosePorts();
}

void VirtualControllerServer::Relay(Platform::FramedSocket& connection) {
    // Open from the start, so that what the controller sends unasked arrives.
    EnsurePorts();
    std::vector<uint8_t> frame;
    while (connection.Read(frame) == Platform::FramedSocket::ReadResult::Frame) {
        // With the cable pulled the message is lost, as on a real cable.
        if (EnsurePorts()) {
            // 0xF0 is the MIDI status byte that starts a system exclusive message: F0 7E 7F 06 01
            // F7 goes to SendSysEx, a note-on such as 90 3C 64 to SendShort.
            if (frame.front() == 0xF0)
                m_output->SendSysEx(frame, Platform::kMidiSendTimeoutMs);
            else
                m_output->SendShort(frame);
        }
        std::lock_guard<std::mutex> hold(m_lock);
        ++m_messagesFromProgram;
        m_changed.notify_all();
    }
    connection.Shutdown();
}

bool VirtualControllerServer::EnsurePorts() {
    if (m_input && m_output && m_input->IsPresent() && m_output->IsPresent())
        return true;
    ClosePorts();
    if (!m_controller->IsPlugged())
        return false;
    auto input = [this](const Platform::MidiInputMessage& message) { ToProgram(message); };
    // The input starts last, once the output is open; a failure at any step closes whatever was
    // opened, so no half-open pair remains.
    if (m_backend.OpenInputAt(0, input, m_input) != Platform::kMidiOk ||
        m_backend.OpenOutputAt(0, m_output) != Platform::kMidiOk || m_input->Start() != Platform::kMidiOk) {
        ClosePorts();
        return false;
    }
    return true;
}

void VirtualControllerServer::ClosePorts() {
    if (m_input)
        m_input->Close();
    if (m_output)
        m_output->Close();
    m_input.reset();
    m_output.reset();
}

void VirtualControllerServer::ToProgram(const Platform::MidiInputMessage& message) {
    std::shared_ptr<Platform::FramedSocket> connection;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The copied pointer keeps the socket alive if Serve clears m_connection meanwhile, and
        // writing outside the lock lets PullCable shut down a connection whose write is blocked.
        connection = m_connection;
    }
    if (connection)
        connection->Write(message.bytes);
}

bool VirtualControllerServer::WaitForConnections(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> hold(m_lock);
    // The count is never reset, so waiting for a second connection takes 2, not 1, and a total
    // already reached returns at once.
    return m_changed.wait_for(hold, timeout, [&] { return m_connections >= count; });
}

bool VirtualControllerServer::WaitForHangUps(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> hold(m_lock);
    return m_changed.wait_for(hold, timeout, [&] { return m_hangUps >= count; });
}

bool VirtualControllerServer::WaitForMessagesFromProgram(size_t count,
                                                         std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> hold(m_lock);
    return m_changed.wait_for(hold, timeout, [&] { return m_messagesFromProgram >= count; });
}

size_t VirtualControllerServer::CountConnections() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_connections;
}

size_t VirtualControllerServer::CountHangUps() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_hangUps;
}

bool VirtualControllerServer::SendRawToProgram(std::span<const uint8_t> bytes) {
    std::shared_ptr<Platform::FramedSocket> connection;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        connection = m_connection;
    }
    return connection && connection->WriteRaw(bytes);
}

} // namespace TQ::Testing
