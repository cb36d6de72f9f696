/*
 * Builds, checks and takes apart the MIDI System Exclusive messages exchanged with the controller:
 * identity, program dumps and the key curve. The functions share no changing state, only constants
 * and a layout table built once, so nothing has to be called in order except along a message's own
 * path. On the way out, the dump builders give a body without start and end bytes, which
 * FrameSysEx then adds. On the way in, a message is recognised by its size and leading bytes
 * first, and only then are its version digits or parameter values read.
 */
#include "Panel/Engine/PresetEditorCommon/SysExProtocol.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"

#include <algorithm>
#include <array>

namespace TQ {

namespace {

constexpr uint8_t kUniversalNonRealTime = 0x7E;
constexpr uint8_t kGeneralInformation = 0x06;
constexpr uint8_t kIdentityRequestCode = 0x01;
constexpr uint8_t kIdentityReplyCode = 0x02;
// The first 13 bytes of an identity reply; the firmware digits (9 to 12) are
// taken as they come.
constexpr size_t kIdentityMatchedSize = 9;
constexpr std::array<uint8_t, kIdentityMatchedSize> kIdentityReplyStart = {SysEx::kStart,
                                                                           kUniversalNonRealTime,
                                                                           SysEx::kAllDevices,
                                                                           kGeneralInformation,
                                                                           kIdentityReplyCode,
                                                                           SysEx::kManufacturer,
                                                                           SysEx::kModel,
                                                                           0x00,
                                                                           0x19};
constexpr size_t kFirmwareDigitsOffset = 9;
constexpr size_t kFirmwareDigitCount = 4;

// The 7-bit length field of a dump write: the program byte and the data.
constexpr uint32_t kDumpWriteLength = 1 + SysEx::kDumpDataSize;
// 0x16 * 128 + 0x4E is 2,894: the program byte and 2,893 data bytes. These checks tie the message
// sizes to the parameter table, so a table that changes alone stops the build instead of shifting
// values inside a dump.
static_assert(kDumpWriteLength == 0x16 * 128 + 0x4E);
static_assert(SysEx::kDumpDataSize == DeviceParamTable::kDataSize);
static_assert(SysEx::kDumpParamCount == DeviceParamTable::kParamCount);

// Inside a SysEx message only seven bits of a byte carry data; a set top bit marks a status byte,
// which would end or break the message.
constexpr bool IsDataByte(uint8_t byte) {
    return byte < 0x80;
}

// Gives the seven bytes that open a dump body, without the start byte. A program number above 0x7F
// is refused and leaves `out` empty.
HRESULT BuildHeader(uint8_t command, uint8_t lengthHigh, uint8_t lengthLow, uint8_t program,
                    std::vector<uint8_t>& out) {
    out.clear();
    if (!IsDataByte(program))
        return E_INVALIDARG;
    out = {SysEx::kManufacturer, SysEx::kAllDevices, SysEx::kModel, command, lengthHigh, lengthLow, program};
    return S_OK;
}

// Where each value lies in the dump data, packed small: the decoder reads
// it for every value of every reply, and the table's own entries are many
// times larger.
struct DumpSlot {
    uint16_t dataOffset;
    uint8_t width;
};
// Guards the narrowing casts in DumpLayout: offsets must fit 16 bits and widths 8.
static_assert(SysEx::kDumpDataSize <= UINT16_MAX && kMaxParamWidth <= UINT8_MAX);

// Built from the table on the first call and then only read; the language makes that first
// initialisation happen once even when threads race for it. Slot k belongs to table entry k.
const std::array<DumpSlot, SysEx::kDumpParamCount>& DumpLayout() {
    static const std::array<DumpSlot, SysEx::kDumpParamCount> layout = [] {
        std::array<DumpSlot, SysEx::kDumpParamCount> slots{};
        const std::span<const DeviceParamTable::Entry> table = DeviceParamTable::GetAll();
        for (size_t k = 0; k < slots.size(); ++k)
            slots[k] = {static_cast<uint16_t>(table[k].dataOffset), static_cast<uint8_t>(table[k].width)};
        return slots;
    }();
    return layout;
}

// True when every byte is below 0x80. Ors the bytes together rather than
// stopping at the first bad one: a reply is checked whole anyway, and the
// loop without an exit is vectorised.
bool AreDataBytes(std::span<const uint8_t> bytes) {
    // A top bit set in one byte survives to the end: 0x12 | 0x85 is 0x97, which fails the test. An
    // empty span gives 0 and passes.
    uint8_t any = 0;
    for (const uint8_t byte : bytes)
        any |= byte;
    return IsDataByte(any);
}

bool IsByteBuffer(const Variant& value) {
    const int32_t tag = value.GetTag();
    return tag == Variant::TagBorrowedBuffer || tag == Variant::TagBorrowedConstBuffer ||
           tag == Variant::TagBytes;
}

} // namespace

std::vector<uint8_t> BuildIdentityRequest() {
    return {SysEx::kStart,       kUniversalNonRealTime, SysEx::kAllDevices,
            kGeneralInformation, kIdentityRequestCode,  SysEx::kEnd};
}

// The size is compared first, so the prefix comparison cannot read past a short message. Bytes
// from index 9 on are not compared, so replies of differing firmware match alike.
bool IsIdentityReply(std::span<const uint8_t> message) {
    return message.size() == SysEx::kIdentityReplySize &&
           std::equal(kIdentityReplyStart.begin(), kIdentityReplyStart.end(), message.begin());
}

// The digits are plain numbers, not characters: 1, 2, 3, 4 gives 12.34. Fewer than 13 bytes give
// 0. The leading bytes are not looked at, so the caller tests them with IsIdentityReply.
float GetFirmwareVersion(std::span<const uint8_t> identityReply) {
    if (identityReply.size() < kFirmwareDigitsOffset + kFirmwareDigitCount)
        return 0.0f;
    const float tens = identityReply[kFirmwareDigitsOffset];
    const float units = identityReply[kFirmwareDigitsOffset + 1];
    const float tenths = identityReply[kFirmwareDigitsOffset + 2];
    const float hundredths = identityReply[kFirmwareDigitsOffset + 3];
    // Single precision on purpose: the threshold test below depends on it.
    return tens * 10.0f + units + tenths * 0.1f + hundredths * 0.01f;
}

// Widening keeps the rounding of the single-precision sum: 0.7f becomes slightly less than 0.7,
// 0.1f slightly more than 0.1. Changing either type can therefore move a version lying exactly on
// the threshold to the other side.
bool IsFirmwareVersionUsable(float version) {
    return static_cast<double>(version) >= SysEx::kMinimumFirmwareVersion;
}

// The length field is 1 because only the program byte follows it.
HRESULT BuildProgramDumpRequest(uint8_t program, std::vector<uint8_t>& out) {
    return BuildHeader(SysEx::kCommandDumpRequest, 0x00, 0x01, program, out);
}

HRESULT BuildProgramDumpHeader(uint8_t program, std::vector<uint8_t>& out) {
    // The length 2,894 travels as two 7-bit halves: 2,894 >> 7 is 22 (0x16) and 2,894 & 0x7F is 78
    // (0x4E).
    return BuildHeader(SysEx::kCommandDumpWrite, static_cast<uint8_t>(kDumpWriteLength >> 7),
                       static_cast<uint8_t>(kDumpWriteLength & 0x7F), program, out);
}

// Values are matched by position alone; their ids are not compared with the table. The message
// grows in a local vector and is moved to `out` at the end, so a failure on any value leaves `out`
// empty rather than half filled.
HRESULT EncodeProgramDump(uint8_t program, std::span<const ParamValue> values, std::vector<uint8_t>& out) {
    out.clear();
    if (values.size() != SysEx::kDumpParamCount)
        return E_INVALIDARG;
    std::vector<uint8_t> message;
    const HRESULT header = BuildProgramDumpHeader(program, message);
    if (FAILED(header))
        return header;
    // Room for the framing that follows before sending.
    message.resize(SysEx::kDumpMessageSize);
    // Value k is parameter k of the table and lies at its offset with its width.
    for (size_t k = 0; k < values.size(); ++k) {
        const Variant& value = values[k].value;
        // GetDataConst is asked only of values that hold raw bytes; a number or text in the list
        // fails the whole dump.
        if (!IsByteBuffer(value))
            return E_INVALIDARG;
        uint32_t size = 0;
        const uint8_t* bytes = value.GetDataConst(size);
        const auto id = static_cast<int32_t>(k);
        // Must come before the copy, which itself checks neither the width nor the range of the
        // bytes it writes.
        if (!DeviceParamTable::IsDeviceBytes(id, {bytes, size}))
            return E_INVALIDARG;
        std::copy(bytes, bytes + size,
                  message.begin() + static_cast<std::ptrdiff_t>(SysEx::kDumpHeaderSize +
                                                                DeviceParamTable::GetDataOffset(id)));
    }
    // Shrinking keeps the capacity, so FrameSysEx can add its two bytes without a new allocation.
    message.resize(SysEx::kDumpBodySize);
    out = std::move(message);
    return S_OK;
}

// Unlike the dump builders, this gives a message that already has its start and end bytes. All
// values are checked before the first byte is written, so a refused curve leaves `out` empty.
HRESULT BuildKeyCurveMessage(const KeyCurveTenfolds& curve, std::vector<uint8_t>& out) {
    out.clear();
    const int32_t times[] = {curve.v1, curve.v2, curve.v3, curve.v4};
    for (const int32_t time : times) {
        if (time < 0 || time > SysEx::kMaxKeyCurveTenfold)
            return E_INVALIDARG;
    }
    if (curve.blackKeyBalance < 0 || curve.blackKeyBalance > 0x7F)
        return E_INVALIDARG;
    out.reserve(SysEx::kKeyCurveMessageSize);
    out = {SysEx::kStart, SysEx::kManufacturer,    SysEx::kAllDevices,
           SysEx::kModel, SysEx::kCommandKeyCurve, SysEx::kKeyCurveDataCount};
    for (const int32_t time : times) {
        // High seven bits first: 200 becomes 1 and 72, as 1 * 128 + 72 is 200.
        out.push_back(static_cast<uint8_t>(time >> 7));
        out.push_back(static_cast<uint8_t>(time & 0x7F));
    }
    out.push_back(static_cast<uint8_t>(curve.blackKeyBalance));
    out.push_back(SysEx::kEnd);
    return S_OK;
}

// The size test must stay first, since it makes the indexed reads valid. Two device bytes are
// accepted, kAllDevices and 0x00. The data bytes are left to DecodeProgramDump.
bool IsProgramDumpReply(std::span<const uint8_t> message) {
    return message.size() == SysEx::kDumpMessageSize && message[0] == SysEx::kStart &&
           message[1] == SysEx::kManufacturer && (message[2] == SysEx::kAllDevices || message[2] == 0x00) &&
           message[3] == SysEx::kModel && message[4] == SysEx::kCommandDumpReply;
}

// `current` supplies only the ids, which must stand in table order: id k is paired with slot k.
// Its values are not read. On failure `out` is empty, so no caller sees a partly decoded program.
HRESULT DecodeProgramDump(std::span<const uint8_t> reply, std::span<const ParamValue> current,
                          std::vector<ParamValue>& out) {
    if (!IsProgramDumpReply(reply) || current.size() != SysEx::kDumpParamCount) {
        out.clear();
        return E_INVALIDARG;
    }
    const std::span<const uint8_t> data = reply.subspan(SysEx::kDumpDataOffset, SysEx::kDumpDataSize);
    if (!AreDataBytes(data)) {
        out.clear();
        return E_INVALIDARG;
    }

    // Everything is checked: fill out by the table's layout, reusing the
    // entries (and their value buffers) it already holds.
    out.resize(current.size());
    const std::array<DumpSlot, SysEx::kDumpParamCount>& layout = DumpLayout();
    for (size_t k = 0; k < current.size(); ++k) {
        const DumpSlot slot = layout[k];
        ParamValue& entry = out[k];
        entry.id = current[k].id;
        // A reused entry may still carry the sub-address of its earlier use.
        if (!entry.subAddress.IsEmpty())
            entry.subAddress.Clear();
        // Any tag other than TagBytes means the bytes were not stored; the entries filled so far
        // are dropped too.
        if (entry.value.SetBytes(data.data() + slot.dataOffset, slot.width) != Variant::TagBytes) {
            out.clear();
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

// Completes a message in place, adding only the framing bytes it lacks: a 2,900-byte dump body
// becomes 2,902 bytes, and a complete message stays as it is. A failure leaves the message
// unchanged, because everything is checked before the first insertion.
HRESULT FrameSysEx(std::vector<uint8_t>& message) {
    if (message.empty())
        return E_FAIL;
    // A lone start or end byte has no counterpart and no content, so it is refused rather than
    // completed.
    if (message.size() == 1 && (message[0] == SysEx::kStart || message[0] == SysEx::kEnd))
        return E_FAIL;
    const bool hasStart = message.size() >= 2 && message.front() == SysEx::kStart;
    const bool hasEnd = message.size() >= 2 && message.back() == SysEx::kEnd;
    // These iterators are used up before the insertions below, which may invalidate them. A start
    // byte directly followed by an end byte leaves an empty range, which passes.
    const auto first = message.begin() + (hasStart ? 1 : 0);
    const auto last = message.end() - (hasEnd ? 1 : 0);
    if (!std::all_of(first, last, IsDataByte))
        return E_FAIL;
    if (!hasStart)
        message.insert(message.begin(), SysEx::kStart);
    if (!hasEnd)
        message.push_back(SysEx::kEnd);
    return S_OK;
}

} // namespace TQ
