// The device side of a loopback MIDI device: a test object that speaks bytes,
// such as the virtual controller. It is given to MidiLoopbackBackend::AddDevice,
// which keeps it alive; it answers through its MidiLoopbackDevice.
// Called on the loopback's device thread only, one message at a time.
#pragma once

#include <cstdint>
#include <span>

namespace Platform {

class MidiLoopbackPeer {
public:
    virtual ~MidiLoopbackPeer() = default;

    // One message the program sent to this device: a short message of the
    // length its status implies, or a whole SysEx message. The program's send
    // completes when this returns. `bytes` is valid during the call only.
    virtual void OnMessageFromHost(std::span<const uint8_t> bytes) = 0;
};

} // namespace Platform
