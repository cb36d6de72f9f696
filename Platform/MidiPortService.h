// The MIDI port service: lists the system's MIDI input and output devices,
// opens them, delivers what an input receives and sends on an output. One
// service object per program (or per test); the back ends are MidiAlsaBackend
// and MidiLoopbackBackend. Every method may be called on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Platform {

// Results, with the bit patterns of the framework's S_OK, E_FAIL and
// E_INVALIDARG (Platform includes no framework header).
inline constexpr int32_t kMidiOk = 0;
inline constexpr int32_t kMidiFail = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kMidiInvalidArg = static_cast<int32_t>(0x80070057u);

// A received System Exclusive message longer than this (F0 and F7 included)
// is dropped with a log line instead of growing without bound.
inline constexpr size_t kMidiSysExLimit = 64 * 1024;
// The usual upper bound for the completion of one SysEx send.
inline constexpr uint32_t kMidiSendTimeoutMs = 10000;

// Receives the service's log lines (UTF-8, no trailing newline). May be called
// on any of the service's threads; an empty sink writes to stderr.
using MidiLogSink = std::function<void(const std::string& line)>;
// Writes one line to the sink, or to stderr when the sink is empty.
void MidiLog(const MidiLogSink& sink, const std::string& line);

// One device port as listed. `name` is the product name the layer above shows
// and matches; `key` is the back end's identity of the port and is only
// meaningful to the service that listed it.
struct MidiDeviceInfo {
    std::string name;
    std::string key;
};

// One complete received message. `bytes` is valid only during the callback.
// Short messages carry their status byte and the data bytes its status implies
// (running status is expanded); a SysEx message arrives whole, F0 to F7, once.
// `timestampMs` counts milliseconds since the port was last started (wraps).
struct MidiInputMessage {
    std::span<const uint8_t> bytes;
    uint32_t timestampMs = 0;
};

// Called on the back end's own delivery thread, one message at a time, in the
// order received. It must not wait for a thread that may be closing the port.
// Exceptions it throws are caught and logged.
using MidiInputCallback = std::function<void(const MidiInputMessage& message)>;

// An open input. Opened stopped: nothing is delivered before Start, and what
// arrives while stopped is discarded. Close (or destruction) guarantees that
// the callback is not running and never runs again once it returns; it may be
// called from inside the callback. Thread-safe.
class MidiInputPort {
public:
    virtual ~MidiInputPort() = default;

    virtual const MidiDeviceInfo& Device() const = 0;
    // Starts delivery and restarts the time stamps at 0. kMidiFail when closed.
    virtual int32_t Start() = 0;
    // Stops delivery; a SysEx message being assembled is dropped.
    virtual int32_t Stop() = 0;
    virtual void Close() = 0;
    // True while the device this port opened is still there and connected.
    virtual bool IsPresent() const = 0;
};

// An open output. Sends are serialised per port (a short message waits for a
// SysEx message in flight). Thread-safe.
class MidiOutputPort {
public:
    virtual ~MidiOutputPort() = default;

    virtual const MidiDeviceInfo& Device() const = 0;
    // Sends one short message: bytes[0] is a status byte other than F0 and F7;
    // the message length follows from it (MidiStreamParser::ShortMessageLength),
    // missing data bytes are sent as 0 and extra bytes are ignored. Returns that
    // length; kMidiInvalidArg for empty input, a non-status first byte or a data
    // byte with its top bit set; kMidiFail when closed, absent or refused.
    virtual int32_t SendShort(std::span<const uint8_t> bytes) = 0;
    // Sends one whole SysEx message (F0, data bytes below 80, F7) and returns
    // its length once it is complete, or kMidiFail when it is not complete
    // within timeoutMs (kMidiSendTimeoutMs is the usual bound), the port is
    // closed or the device is absent; kMidiInvalidArg for anything else.
    virtual int32_t SendSysEx(std::span<const uint8_t> bytes, uint32_t timeoutMs) = 0;
    virtual void Close() = 0;
    // True while the device this port opened is still there and connected.
    virtual bool IsPresent() const = 0;
};

class MidiPortService {
public:
    virtual ~MidiPortService() = default;

    // The devices present now, in a stable order (the same devices give the
    // same list). Two devices with the same product name both appear, under
    // the same name, in a fixed order.
    virtual std::vector<MidiDeviceInfo> ListInputs() = 0;
    virtual std::vector<MidiDeviceInfo> ListOutputs() = 0;

    // Opens a device from a listing. kMidiOk with `port` set; kMidiFail with
    // `port` empty when that device is no longer there or cannot be opened;
    // kMidiInvalidArg for an empty callback.
    virtual int32_t OpenInput(const MidiDeviceInfo& device, MidiInputCallback callback,
                              std::unique_ptr<MidiInputPort>& port) = 0;
    virtual int32_t OpenOutput(const MidiDeviceInfo& device, std::unique_ptr<MidiOutputPort>& port) = 0;

    // A number that changes whenever a device may have come, gone or changed
    // (a port made, removed, renamed, connected or disconnected): while it
    // stays the same, listings and the presence of open ports give what they
    // gave at that number. One cheap question, where a listing or a presence
    // check may cost a round trip each. 0 when the service cannot tell; then
    // only a look at the devices themselves tells.
    virtual uint64_t DeviceChangeCount() { return 0; }

    // Open by position in a listing made now; kMidiFail past its end.
    int32_t OpenInputAt(size_t index, MidiInputCallback callback, std::unique_ptr<MidiInputPort>& port);
    int32_t OpenOutputAt(size_t index, std::unique_ptr<MidiOutputPort>& port);
};

} // namespace Platform
