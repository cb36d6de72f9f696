/*
 * Turns each message from the host into a record, a possible state change and a possible answer.
 * OnMessageFromHost recognises the bytes, builds the answer from the slots, firmware digits and
 * reply id, and lets PrepareAnswer bend it by the fault set for that request; Deliver then hands
 * the result to the attached device. The tests' setters and getters work on the same state under
 * m_lock, while calls into the device are made with the lock released. Functions ending in Locked,
 * and PrepareAnswer, expect the caller to hold m_lock, which is not recursive.
 */
#include "testing/VirtualController.h"

#include "Platform/MidiPortService.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "testing/ControllerLayout.h"

#include <algorithm>
#include <utility>

namespace TQ::Testing {

namespace {

// The controller's side of the protocol, written out byte by byte.
constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr uint8_t kManufacturerId = 0x47;
constexpr uint8_t kModelId = 0x54;
// The only byte 2 that IsCommand accepts from the host; dump replies carry m_dumpReplyDeviceId in
// that place.
constexpr uint8_t kBroadcastId = 0x7F;

constexpr std::array<uint8_t, 6> kIdentityRequest = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
// Identity reply up to the firmware digits; zeros follow the digits up to the F7.
constexpr std::array<uint8_t, 9> kIdentityReplyHead = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x47, 0x54, 0x00, 0x19};

// F0 47 7F 54 66 00 01 p F7
constexpr uint8_t kDumpRequestCommand = 0x66;
constexpr size_t kDumpRequestSize = 9;
// F0 47 7F 54 64 16 4E p <data> F7, and the reply F0 47 id 54 67 16 4E p <data> F7.
constexpr uint8_t kDumpWriteCommand = 0x64;
constexpr uint8_t kDumpReplyCommand = 0x67;
constexpr size_t kDumpHeadSize = 8; // F0 up to the program number
// 0x16 * 128 + 0x4E = 2,894: the program number and the data.
constexpr uint8_t kDumpLengthHigh = 0x16;
constexpr uint8_t kDumpLengthLow = 0x4E;

// F0 47 7F 54 13 09 v1h v1l v2h v2l v3h v3l v4h v4l balance F7
constexpr uint8_t kKeyCurveCommand = 0x13;
constexpr uint8_t kKeyCurveDataCount = 9;
// Six head bytes, the nine data bytes and the F7.
constexpr size_t kKeyCurveSize = 16;

// Bytes of 0x80 and above are status bytes in MIDI and may not stand inside a SysEx message.
bool AllDataBytes(std::span<const uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte < 0x80; });
}

// Starts F0 47 7F 54 <command> and ends F7 with only data bytes between.
bool IsCommand(std::span<const uint8_t> bytes, uint8_t command) {
    // The size test comes first so that bytes[4] and the subspan stay in range; at six bytes the
    // command and the F7 are still separate. The exact length of each command is left to the
    // caller.
    return bytes.size() >= 6 && bytes[0] == kSysExStart && bytes[1] == kManufacturerId &&
           bytes[2] == kBroadcastId && bytes[3] == kModelId && bytes[4] == command &&
           bytes.back() == kSysExEnd && AllDataBytes(bytes.subspan(1, bytes.size() - 2));
}

// Expects a message already checked to be kKeyCurveSize long, as it reads up to bytes[14].
KeyCurveSettings ReadKeyCurve(std::span<const uint8_t> bytes) {
    // Two 7-bit halves, high one first: 0x01 0x48 gives 128 + 72 = 200, which is 20.0 tenfold.
    const auto twoBytes = [&](size_t at) { return (uint32_t{bytes[at]} << 7) | bytes[at + 1]; };
    return KeyCurveSettings{twoBytes(6), twoBytes(8), twoBytes(10), twoBytes(12), bytes[14]};
}

// The place of a request in m_faults, which has two entries; a further ControllerRequest would
// share entry 1 unless both are extended.
size_t FaultIndex(ControllerRequest request) {
    return request == ControllerRequest::Identity ? 0 : 1;
}

} // namespace

// Each slot gets its own copy of the defaults, so a write to one leaves the others alone.
VirtualController::VirtualController() : m_slots(kSlotCount, DefaultProgramData()) {}

std::shared_ptr<VirtualController> VirtualController::PlugInto(Platform::MidiLoopbackBackend& backend,
                                                               const std::string& name) {
    // The controller must exist before AddDevice, which takes it as the peer, and the device
    // exists only after; hence the separate Attach. A request handled between the two would be
    // recorded, but its answer would reach no device.
    auto controller = std::make_shared<VirtualController>();
    controller->Attach(backend.AddDevice(name, controller));
    return controller;
}

void VirtualController::Attach(std::shared_ptr<Platform::MidiLoopbackDevice> device) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_device = std::move(device);
}

// Returns a shared copy, so callers can use the device after the lock is released and it lives on
// even if Attach replaces it meanwhile.
std::shared_ptr<Platform::MidiLoopbackDevice> VirtualController::GetDevice() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_device;
}

void VirtualController::Unplug() {
    if (const auto device = GetDevice())
        device->Unplug();
}

void VirtualController::Replug() {
    if (const auto device = GetDevice())
        device->Replug();
}

bool VirtualController::IsPlugged() const {
    const auto device = GetDevice();
    return device && device->IsPlugged();
}

void VirtualController::SetFirmwareDigits(uint8_t tens, uint8_t units, uint8_t tenths, uint8_t hundredths) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_firmware = {tens, units, tenths, hundredths};
}

std::array<uint8_t, 4> VirtualController::GetFirmwareDigits() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_firmware;
}

void VirtualController::SetDumpReplyDeviceId(uint8_t deviceId) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_dumpReplyDeviceId = deviceId;
}

// Guards every slot number given by a test: 0 to 8 pass, 9 raises. The callers run it before they
// lock.
size_t VirtualController::SlotIndex(uint32_t slot) {
    if (slot >= kSlotCount)
        TQ_THROW_OUT_OF_RANGE("program slot " + std::to_string(slot));
    return slot;
}

void VirtualController::CheckParamID(int32_t id) {
    if (id < 0 || id >= kParamCount)
        TQ_THROW_OUT_OF_RANGE("parameter id " + std::to_string(id));
}

std::vector<uint8_t> VirtualController::GetProgramData(uint32_t slot) const {
    const size_t index = SlotIndex(slot);
    std::lock_guard<std::mutex> lock(m_lock);
    return m_slots[index];
}

void VirtualController::SetProgramData(uint32_t slot, std::span<const uint8_t> data) {
    const size_t index = SlotIndex(slot);
    // Each slot has to stay at exactly 2,893 bytes: dump replies copy it whole, and parameter
    // offsets are taken into it unchecked.
    if (data.size() != kProgramDataSize)
        TQ_THROW_INVALID_ARG("program data of " + std::to_string(data.size()) + " bytes");
    std::lock_guard<std::mutex> lock(m_lock);
    m_slots[index].assign(data.begin(), data.end());
}

std::vector<uint8_t> VirtualController::GetParamBytes(uint32_t slot, int32_t id) const {
    const size_t index = SlotIndex(slot);
    CheckParamID(id);
    const size_t begin = ControllerLayout::GetDataOffset(id);
    const size_t end = begin + ControllerLayout::GetWidth(id);
    std::lock_guard<std::mutex> lock(m_lock);
    const std::vector<uint8_t>& data = m_slots[index];
    return std::vector<uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(begin),
                                data.begin() + static_cast<std::ptrdiff_t>(end));
}

void VirtualController::SetParamBytes(uint32_t slot, int32_t id, std::span<const uint8_t> bytes) {
    const size_t index = SlotIndex(slot);
    CheckParamID(id);
    const size_t begin = ControllerLayout::GetDataOffset(id);
    const size_t width = ControllerLayout::GetWidth(id);
    // A narrower or wider value would leave old bytes behind or run over the next parameter, so
    // only the exact width is accepted.
    if (bytes.size() != width)
        TQ_THROW_INVALID_ARG("parameter " + std::to_string(id) + " is " + std::to_string(width) +
                             " bytes wide, not " + std::to_string(bytes.size()));
    std::lock_guard<std::mutex> lock(m_lock);
    std::copy(bytes.begin(), bytes.end(), m_slots[index].begin() + static_cast<std::ptrdiff_t>(begin));
}

const std::vector<uint8_t>& VirtualController::DefaultProgramData() {
    return ControllerLayout::DefaultProgramData();
}

size_t VirtualController::ParamDataOffset(int32_t id) {
    CheckParamID(id);
    return ControllerLayout::GetDataOffset(id);
}

std::vector<uint8_t> VirtualController::MakeIdentityReply() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return MakeIdentityReplyLocked();
}

std::vector<uint8_t> VirtualController::MakeIdentityReplyLocked() const {
    std::vector<uint8_t> reply(kIdentityReplyHead.begin(), kIdentityReplyHead.end());
    reply.insert(reply.end(), m_firmware.begin(), m_firmware.end());
    // Nine head bytes and four digits make 13; the zeros fill up to 34, and the F7 makes it 35.
    reply.resize(kIdentityReplySize - 1, 0x00);
    reply.push_back(kSysExEnd);
    return reply;
}

std::vector<uint8_t> VirtualController::MakeProgramDumpReply(uint32_t slot) const {
    const size_t index = SlotIndex(slot);
    std::lock_guard<std::mutex> lock(m_lock);
    // The public form checks the slot and locks; the Locked form does neither, and
    // OnMessageFromHost calls it with the lock already held.
    return MakeProgramDumpReplyLocked(static_cast<uint32_t>(index));
}

std::vector<uint8_t> VirtualController::MakeProgramDumpReplyLocked(uint32_t slot) const {
    std::vector<uint8_t> reply;
    reply.reserve(kDumpMessageSize);
    // With the default id the head is F0 47 7F 54 67 16 4E p; 8 + 2,893 data bytes + F7 give the
    // 2,902 of kDumpMessageSize.
    reply = {kSysExStart,       kManufacturerId, m_dumpReplyDeviceId, kModelId,
             kDumpReplyCommand, kDumpLengthHigh, kDumpLengthLow,      static_cast<uint8_t>(slot)};
    reply.insert(reply.end(), m_slots[slot].begin(), m_slots[slot].end());
    reply.push_back(kSysExEnd);
    return reply;
}

void VirtualController::SetFault(ControllerRequest request, const ReplyFault& fault) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Replaces an earlier fault of the same request, along with what was left of its count.
    m_faults[FaultIndex(request)] = FaultState{fault, true};
}

void VirtualController::ClearFaults() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_faults = {};
}

std::vector<ControllerMessage> VirtualController::GetReceivedMessages() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_messages;
}

std::vector<KeyCurveSettings> VirtualController::GetKeyCurves() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_keyCurves;
}

size_t VirtualController::CountReceived(ControllerMessageKind kind) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<size_t>(std::count_if(m_messages.begin(), m_messages.end(),
                                             [kind](const ControllerMessage& m) { return m.kind == kind; }));
}

// Counts from the last ClearRecords, so messages that came before the call count too and it may
// return at once. The count is taken again at each wake-up, because OnMessageFromHost notifies for
// messages of every kind.
bool VirtualController::WaitForReceived(ControllerMessageKind kind, size_t count,
                                        std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_received.wait_for(lock, timeout, [&] {
        return static_cast<size_t>(
                   std::count_if(m_messages.begin(), m_messages.end(),
                                 [kind](const ControllerMessage& m) { return m.kind == kind; })) >= count;
    });
}

std::vector<std::vector<uint8_t>> VirtualController::GetSentReplies() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sentReplies;
}

// Empties the records only; slots, faults and firmware digits stay as they are.
void VirtualController::ClearRecords() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_messages.clear();
    m_keyCurves.clear();
    m_sentReplies.clear();
}

// Bypasses the faults and is not entered in GetSentReplies.
int32_t VirtualController::SendToHost(std::span<const uint8_t> bytes,
                                      const Platform::MidiLoopbackSendOptions& options) {
    const auto device = GetDevice();
    return device ? device->SendToHost(bytes, options) : Platform::kMidiFail;
}

bool VirtualController::PrepareAnswer(ControllerRequest request, std::vector<uint8_t> reply, Outgoing& out) {
    FaultState& state = m_faults[FaultIndex(request)];
    ReplyFault fault;
    if (state.active) {
        // Copied before the count goes down, so the last counted answer still gets the fault. With
        // times = 2 the first answer leaves 1, the second leaves 0 and switches the fault off;
        // times = 0 is never counted down. Silent and unplug faults use up a count as well.
        fault = state.fault;
        if (state.fault.times != 0 && --state.fault.times == 0)
            state.active = false;
    }
    out = Outgoing{};
    // Unplug wins over silent and over the other settings; true is returned so that Deliver runs
    // and pulls the cable, though no reply is recorded.
    if (fault.unplug) {
        out.unplug = true;
        return true;
    }
    if (fault.silent || fault.copies == 0)
        return false;
    // Take data bytes away or add zeros just before the F7, so the answer stays
    // one whole message of the wrong length.
    if (fault.lengthChange < 0) {
        // All but the F0 and the F7 may go. A change of -3 on the 35-byte identity reply erases
        // bytes 31 to 33 and leaves 32; a larger cut stops at the bare F0 F7. The 64-bit negation
        // holds even for the lowest int32_t.
        const size_t removable = reply.size() - 2;
        const size_t count =
            std::min(removable, static_cast<size_t>(-static_cast<int64_t>(fault.lengthChange)));
        reply.erase(reply.end() - 1 - static_cast<std::ptrdiff_t>(count), reply.end() - 1);
    } else if (fault.lengthChange > 0) {
        reply.insert(reply.end() - 1, static_cast<size_t>(fault.lengthChange), uint8_t{0x00});
    }
    out.bytes = std::move(reply);
    out.copies = fault.copies;
    out.options = Platform::MidiLoopbackSendOptions{fault.chunkSize, fault.delayMs, fault.chunkGapMs};
    // One entry for each copy, made before delivery and whether or not a device is attached.
    for (uint32_t i = 0; i < out.copies; ++i)
        m_sentReplies.push_back(out.bytes);
    return true;
}

void VirtualController::Deliver(const std::shared_ptr<Platform::MidiLoopbackDevice>& device,
                                const Outgoing& outgoing) {
    if (!device)
        return;
    if (outgoing.unplug) {
        device->Unplug();
        return;
    }
    // A copy starts once the pieces of the one before it are through, so the
    // pieces of two copies never interleave.
    const size_t pieceSize =
        outgoing.options.chunkSize == 0 ? outgoing.bytes.size() : outgoing.options.chunkSize;
    // Rounded up: 2,902 bytes in pieces of 256 are 12 pieces, the last of 86 bytes. The zero case,
    // an empty message sent whole, avoids a division by zero.
    const size_t pieces = pieceSize == 0 ? 1 : (outgoing.bytes.size() + pieceSize - 1) / pieceSize;
    Platform::MidiLoopbackSendOptions options = outgoing.options;
    for (uint32_t i = 0; i < outgoing.copies; ++i) {
        device->SendToHost(outgoing.bytes, options);
        // With 12 pieces and a gap of 5 ms each copy starts 60 ms after the one before; the first
        // keeps the fault's own delay.
        options.delayMs += static_cast<uint32_t>(pieces) * outgoing.options.chunkGapMs;
    }
}

void VirtualController::OnMessageFromHost(std::span<const uint8_t> bytes) {
    ControllerMessage message;
    message.bytes.assign(bytes.begin(), bytes.end());
    Outgoing outgoing;
    bool answer = false;
    std::shared_ptr<Platform::MidiLoopbackDevice> device;
    {
        // Recognition, state change and record happen under one lock, so a test sees a stored
        // write and its message together.
        std::lock_guard<std::mutex> lock(m_lock);
        device = m_device;
        // The four-iterator form compares the lengths too, so a longer message that begins alike
        // does not match.
        if (std::equal(bytes.begin(), bytes.end(), kIdentityRequest.begin(), kIdentityRequest.end())) {
            message.kind = ControllerMessageKind::IdentityRequest;
            message.handled = true;
            answer = PrepareAnswer(ControllerRequest::Identity, MakeIdentityReplyLocked(), outgoing);
        } else if (bytes.size() == kDumpRequestSize && IsCommand(bytes, kDumpRequestCommand) &&
                   bytes[5] == 0x00 && bytes[6] == 0x01) {
            message.kind = ControllerMessageKind::ProgramDumpRequest;
            message.program = bytes[7];
            // Program 9 or above is still recorded as a dump request with its number, but is left
            // unhandled and gets no answer.
            if (bytes[7] < kSlotCount) {
                message.handled = true;
                answer = PrepareAnswer(ControllerRequest::ProgramDump, MakeProgramDumpReplyLocked(bytes[7]),
                                       outgoing);
            }
        } else if (bytes.size() == kDumpMessageSize && IsCommand(bytes, kDumpWriteCommand) &&
                   bytes[5] == kDumpLengthHigh && bytes[6] == kDumpLengthLow) {
            message.kind = ControllerMessageKind::ProgramDumpWrite;
            message.program = bytes[7];
            if (bytes[7] < kSlotCount) {
                message.handled = true;
                // Drops the eight head bytes and the F7: 2,902 - 9 = 2,893, the size of a slot.
                m_slots[bytes[7]].assign(bytes.begin() + kDumpHeadSize, bytes.end() - 1);
            }
        } else if (bytes.size() == kKeyCurveSize && IsCommand(bytes, kKeyCurveCommand) &&
                   bytes[5] == kKeyCurveDataCount) {
            message.kind = ControllerMessageKind::KeyCurve;
            message.handled = true;
            m_keyCurves.push_back(ReadKeyCurve(bytes));
        }
        // Unmatched messages are kept too, with the default kind Unrecognised. The record precedes
        // the delivery, so a host that has the answer can rely on its request being listed.
        m_messages.push_back(std::move(message));
    }
    // From here on the lock is released: woken waiters can take it at once, and Deliver calls into
    // the device without holding it.
    m_received.notify_all();
    if (answer)
        Deliver(device, outgoing);
}

} // namespace TQ::Testing
