// A software Corda One for tests: it answers the identity request and program
// dump requests, stores dump writes in its nine program slots, records what it
// receives, and misbehaves on demand. It speaks bytes through a loopback MIDI
// device (PlugInto); the loopback calls it on its device thread, tests call
// the rest from their own thread. Every member is guarded by one lock.
#pragma once

#include "Platform/MidiLoopbackBackend.h"
#include "Platform/MidiLoopbackDevice.h"
#include "Platform/MidiLoopbackPeer.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace TQ::Testing {

// What the controller made of a message it received.
enum class ControllerMessageKind {
    IdentityRequest,
    ProgramDumpRequest,
    ProgramDumpWrite,
    KeyCurve,
    Unrecognised,
};

struct ControllerMessage {
    ControllerMessageKind kind = ControllerMessageKind::Unrecognised;
    std::vector<uint8_t> bytes;
    // The program number of a dump request or write, else -1.
    int32_t program = -1;
    // A request answered (a fault may still have changed or withheld the
    // answer) or a write stored; false for a program number without a slot.
    bool handled = false;
};

// The five values of a key-curve message, each as sent: tenfold.
struct KeyCurveSettings {
    uint32_t v1Tenfold = 0;
    uint32_t v2Tenfold = 0;
    uint32_t v3Tenfold = 0;
    uint32_t v4Tenfold = 0;
    uint32_t blackKeyBalanceTenfold = 0;

    bool operator==(const KeyCurveSettings&) const = default;
};

// The requests whose answers can be made to misbehave.
enum class ControllerRequest {
    Identity,
    ProgramDump,
};

// How the answers to one kind of request misbehave.
struct ReplyFault {
    bool silent = false;      // no answer at all
    bool unplug = false;      // the cable is pulled instead of answering
    uint32_t delayMs = 0;     // the answer arrives this late
    int32_t lengthChange = 0; // data bytes taken away (< 0) or added (> 0) before the F7
    uint32_t copies = 1;      // the answer is sent this many times (2: a duplicate)
    size_t chunkSize = 0;     // the answer arrives in pieces of this size (0: whole)
    uint32_t chunkGapMs = 0;  // between two pieces
    uint32_t times = 0;       // applies to the next `times` answers only (0: until cleared)
};

class VirtualController : public Platform::MidiLoopbackPeer {
public:
    static constexpr const char* kPortName = "Corda One";
    // Program 0 is the working memory, 1 to 8 the stored programs.
    static constexpr uint32_t kSlotCount = 9;
    static constexpr int32_t kParamCount = 1733;
    static constexpr size_t kProgramDataSize = 2893;
    static constexpr size_t kIdentityReplySize = 35;
    static constexpr size_t kDumpMessageSize = 2902;

    // Firmware 1.1, every slot holding the factory program. The controller
    // keeps its own layout (ControllerLayout), never the editor's.
    VirtualController();

    // A new controller added to `backend` as a device named `name` and attached
    // to it. The backend keeps the controller alive as well.
    static std::shared_ptr<VirtualController> PlugInto(Platform::MidiLoopbackBackend& backend,
                                                       const std::string& name = kPortName);
    // Answers go to `device` from now on (without one they are only recorded).
    void Attach(std::shared_ptr<Platform::MidiLoopbackDevice> device);
    std::shared_ptr<Platform::MidiLoopbackDevice> GetDevice() const;
    // Pulls and puts back the cable; ports the program opened before stay dead.
    void Unplug();
    void Replug();
    bool IsPlugged() const;

    // The four firmware digits of the identity reply: tens, units, tenths,
    // hundredths (1.1 is 0, 1, 1, 0).
    void SetFirmwareDigits(uint8_t tens, uint8_t units, uint8_t tenths, uint8_t hundredths);
    std::array<uint8_t, 4> GetFirmwareDigits() const;
    // Byte 2 of its dump replies (0x7F unless set; the controller may use 0x00).
    void SetDumpReplyDeviceId(uint8_t deviceId);

    // A slot's program data: the 1,733 values back to back, 2,893 bytes.
    // A slot past 8 raises out-of-range; data of another size invalid-argument.
    std::vector<uint8_t> GetProgramData(uint32_t slot) const;
    void SetProgramData(uint32_t slot, std::span<const uint8_t> data);
    // One parameter's bytes in a slot (its width from the controller's layout).
    std::vector<uint8_t> GetParamBytes(uint32_t slot, int32_t id) const;
    void SetParamBytes(uint32_t slot, int32_t id, std::span<const uint8_t> bytes);
    // The program data of the factory defaults.
    static const std::vector<uint8_t>& DefaultProgramData();
    // Where a parameter's bytes lie in the program data.
    static size_t ParamDataOffset(int32_t id);

    // The exact answers, before any fault.
    std::vector<uint8_t> MakeIdentityReply() const;
    std::vector<uint8_t> MakeProgramDumpReply(uint32_t slot) const;

    void SetFault(ControllerRequest request, const ReplyFault& fault);
    void ClearFaults();

    // Every message received, in order, and the key curves among them.
    std::vector<ControllerMessage> GetReceivedMessages() const;
    std::vector<KeyCurveSettings> GetKeyCurves() const;
    size_t CountReceived(ControllerMessageKind kind) const;
    // True once `count` messages of `kind` have arrived, false after `timeout`.
    bool WaitForReceived(ControllerMessageKind kind, size_t count, std::chrono::milliseconds timeout) const;
    // Every answer as handed to the device (faults applied), in order.
    std::vector<std::vector<uint8_t>> GetSentReplies() const;
    void ClearRecords();

    // Sends any bytes to the program, for messages no request asks for.
    // kMidiFail when no device is attached or it is unplugged.
    int32_t SendToHost(std::span<const uint8_t> bytes, const Platform::MidiLoopbackSendOptions& options = {});

    // The loopback's device thread: one message from the program.
    void OnMessageFromHost(std::span<const uint8_t> bytes) override;

private:
    struct FaultState {
        ReplyFault fault;
        bool active = false;
    };
    // One answer and how to send it.
    struct Outgoing {
        std::vector<uint8_t> bytes;
        uint32_t copies = 1;
        Platform::MidiLoopbackSendOptions options;
        bool unplug = false;
    };

    static size_t SlotIndex(uint32_t slot);
    static void CheckParamID(int32_t id);
    // Under m_lock: the answer with the fault of `request` applied; false when none goes out.
    bool PrepareAnswer(ControllerRequest request, std::vector<uint8_t> reply, Outgoing& out);
    std::vector<uint8_t> MakeIdentityReplyLocked() const;
    std::vector<uint8_t> MakeProgramDumpReplyLocked(uint32_t slot) const;
    void Deliver(const std::shared_ptr<Platform::MidiLoopbackDevice>& device, const Outgoing& outgoing);

    mutable std::mutex m_lock; // guards every member below
    mutable std::condition_variable m_received;
    std::shared_ptr<Platform::MidiLoopbackDevice> m_device;
    std::array<uint8_t, 4> m_firmware = {0, 1, 1, 0};
    uint8_t m_dumpReplyDeviceId = 0x7F;
    std::vector<std::vector<uint8_t>> m_slots;
    std::array<FaultState, 2> m_faults;
    std::vector<ControllerMessage> m_messages;
    std::vector<KeyCurveSettings> m_keyCurves;
    std::vector<std::vector<uint8_t>> m_sentReplies;
};

} // namespace TQ::Testing
