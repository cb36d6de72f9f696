// One virtual device of a MidiLoopbackBackend, seen from the device's side: it
// sends bytes to the program's inputs and can be unplugged and plugged back.
// Handed out by MidiLoopbackBackend::AddDevice; it may outlive the backend (its
// calls then fail). Thread-safe, also from inside MidiLoopbackPeer calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Platform {

class MidiLoopbackCore;

struct MidiLoopbackSendOptions {
    // Hand the bytes to the input in pieces of this size (0: in one piece), as
    // a driver hands over a long SysEx message in buffers.
    size_t chunkSize = 0;
    // Wait this long before the first piece arrives at the program.
    uint32_t delayMs = 0;
    // Wait this long between two pieces.
    uint32_t chunkGapMs = 0;
};

class MidiLoopbackDevice {
public:
    MidiLoopbackDevice(std::weak_ptr<MidiLoopbackCore> core, uint32_t id, std::string name);

    const std::string& Name() const { return m_name; }

    // Queues raw bytes for the program's open, started inputs of this device.
    // They arrive on the backend's input thread (never on the caller's), in
    // the order sent; what arrives while the device is unplugged is lost.
    // While the input thread is far behind, it first waits for room, as a
    // device's link holds back a device that sends too fast.
    // Returns 0 when queued, kMidiFail when unplugged or the backend is gone.
    int32_t SendToHost(std::span<const uint8_t> bytes, const MidiLoopbackSendOptions& options = {});

    // Unplugging removes the device from the listings: its open ports report
    // not present, their sends fail, nothing more reaches them. Plugging it back
    // lists it again at the same place; ports opened before stay dead, as
    // with a real device, and must be opened again.
    void Unplug();
    void Replug();
    bool IsPlugged() const;

private:
    std::weak_ptr<MidiLoopbackCore> m_core;
    uint32_t m_id;
    std::string m_name;
};

} // namespace Platform
