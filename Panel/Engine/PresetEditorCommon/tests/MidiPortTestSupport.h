// Test support of the MIDI port layer: a client that records the captured
// messages delivered to it, a loopback device peer that records what the
// program sends, and a fixture with a communication over the loopback back end.
#pragma once

#include "Panel/Engine/PresetEditorCommon/MidiCaptureNotificationData.h"
#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"
#include "Platform/MidiLoopbackBackend.h"
#include "TQFramework/Notification/NotificationClient.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace TQ::PortTesting {

using Bytes = std::vector<uint8_t>;
inline constexpr auto kPatience = std::chrono::seconds(10);

// One delivery to a recorder.
struct Capture {
    Bytes bytes;
    uint32_t timeStamp = 0;
    RCPtr<LMidiCaptureNotificationData> data;
    const LNotificationDistributor* sender = nullptr;
    std::thread::id thread;
};

// Registers for "NID_MIDI_DATA_CAPTURED" and keeps what arrives. An optional
// hook runs inside each delivery (on the delivering thread).
class CaptureRecorder : public LNotificationClient {
public:
    using Hook = std::function<void(const Capture&)>;

    explicit CaptureRecorder(Hook hook = {}) : m_hook(std::move(hook)) {}

    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override {
        Capture capture;
        capture.data = RCPtr<LMidiCaptureNotificationData>(
            dynamic_cast<LMidiCaptureNotificationData*>(notification->GetParam().Get()));
        if (capture.data) {
            const std::span<const uint8_t> bytes = capture.data->GetBytes();
            capture.bytes.assign(bytes.begin(), bytes.end());
            capture.timeStamp = capture.data->GetTimeStamp();
        }
        capture.sender = sender.Get();
        capture.thread = std::this_thread::get_id();
        if (m_hook)
            m_hook(capture);
        std::lock_guard<std::mutex> hold(m_lock);
        m_captures.push_back(std::move(capture));
        m_changed.notify_all();
    }

    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, kPatience, [&] { return m_captures.size() >= count; });
    }
    std::vector<Capture> Captures() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_captures;
    }
    std::vector<Bytes> Messages() {
        std::vector<Bytes> messages;
        for (const Capture& capture : Captures())
            messages.push_back(capture.bytes);
        return messages;
    }
    size_t Count() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_captures.size();
    }

private:
    Hook m_hook;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Capture> m_captures;
};

// A loopback device's far side that records what the program sends.
class RecordingPeer : public Platform::MidiLoopbackPeer {
public:
    void OnMessageFromHost(std::span<const uint8_t> bytes) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_received.emplace_back(bytes.begin(), bytes.end());
    }
    std::vector<Bytes> Received() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_received;
    }

private:
    std::mutex m_lock;
    std::vector<Bytes> m_received;
};

// A whole SysEx message of `length` bytes (F0, a 7-bit pattern, F7).
inline Bytes WholeSysEx(size_t length) {
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + 3) & 0x7F);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

// A communication over a loopback back end whose log lines are kept, and a
// recorder registered with it.
class LoopbackCommTest : public ::testing::Test {
protected:
    LoopbackCommTest()
        : backend(std::make_shared<Platform::MidiLoopbackBackend>([this](const std::string& line) {
              std::lock_guard<std::mutex> hold(m_logLock);
              m_log.push_back(line);
          })),
          comm(new LWinmmMidiComm(backend)), recorder(new CaptureRecorder()) {
        recorder->RegisterNotification(comm.Get(), L"NID_MIDI_DATA_CAPTURED");
    }
    ~LoopbackCommTest() override { recorder->UnregisterAll(); }

    std::shared_ptr<Platform::MidiLoopbackDevice>
    AddDevice(const std::string& name, std::shared_ptr<Platform::MidiLoopbackPeer> peer = {}) {
        return backend->AddDevice(name, peer ? peer : std::make_shared<RecordingPeer>());
    }
    RCPtr<LRefCountedObject> OpenCapture(const wchar_t* name) {
        RCPtr<LRefCountedObject> port;
        EXPECT_EQ(comm->OpenCapturePorts(WString(name), port), S_OK)
            << "capture port " << WString(name).ToStdString();
        return port;
    }
    RCPtr<LRefCountedObject> OpenRender(const wchar_t* name) {
        RCPtr<LRefCountedObject> port;
        EXPECT_EQ(comm->OpenRenderPorts(WString(name), port), S_OK)
            << "render port " << WString(name).ToStdString();
        return port;
    }
    std::vector<std::string> LogLines() {
        std::lock_guard<std::mutex> hold(m_logLock);
        return m_log;
    }

    std::mutex m_logLock; // guards m_log; declared first, the backend logs into it
    std::vector<std::string> m_log;
    std::shared_ptr<Platform::MidiLoopbackBackend> backend;
    RCPtr<LWinmmMidiComm> comm;
    RCPtr<CaptureRecorder> recorder;
};

} // namespace TQ::PortTesting
