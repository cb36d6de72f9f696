// The controller's System Exclusive messages: identity request and reply,
// program-dump request, reply and write, the key-curve message, and the
// framing every sent message goes through. Pure functions over byte arrays: no port, thread or state, so
// any thread may call them.
#pragma once

#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace TQ {

namespace SysEx {

inline constexpr uint8_t kStart = 0xF0;
inline constexpr uint8_t kEnd = 0xF7;
inline constexpr uint8_t kManufacturer = 0x47;
inline constexpr uint8_t kModel = 0x54;
inline constexpr uint8_t kAllDevices = 0x7F;
inline constexpr uint8_t kCommandDumpWrite = 0x64;
inline constexpr uint8_t kCommandDumpRequest = 0x66;
inline constexpr uint8_t kCommandDumpReply = 0x67;
inline constexpr uint8_t kCommandKeyCurve = 0x13;

inline constexpr size_t kIdentityRequestSize = 6;
inline constexpr size_t kIdentityReplySize = 35;
// Unframed header of a dump request or write: manufacturer to program number.
inline constexpr size_t kDumpHeaderSize = 7;
// The program data of a dump: every parameter value back to back.
inline constexpr size_t kDumpDataSize = 2893;
// Unframed dump write (header and data) and the framed message on the wire.
inline constexpr size_t kDumpBodySize = kDumpHeaderSize + kDumpDataSize;
inline constexpr size_t kDumpMessageSize = kDumpBodySize + 2;
// Offset of the program data in a framed dump message.
inline constexpr size_t kDumpDataOffset = 8;
// The number of parameters a dump carries.
inline constexpr size_t kDumpParamCount = 1733;

// The framed key-curve message: F0, the 5 header bytes, its 9 data bytes, F7.
inline constexpr size_t kKeyCurveMessageSize = 16;
// Its data bytes (byte 5 of the message).
inline constexpr uint8_t kKeyCurveDataCount = 9;
// The largest curve time tenfold two 7-bit bytes hold.
inline constexpr int32_t kMaxKeyCurveTenfold = 0x3FFF;

// A controller whose firmware is older than this cannot be used.
inline constexpr double kMinimumFirmwareVersion = 1.1;

} // namespace SysEx

// F0 7E 7F 06 01 F7: asks every device on the port to identify itself.
std::vector<uint8_t> BuildIdentityRequest();

// True when `message` is exactly 35 bytes and its first 13 are the identity
// reply of this controller model (the firmware digits at 9 to 12 may be any).
bool IsIdentityReply(std::span<const uint8_t> message);

// The firmware version of an identity reply, d1 * 10 + d2 + d3 * 0.1 + d4 *
// 0.01 computed in single precision; 0 for a message too short to hold the
// digits.
float GetFirmwareVersion(std::span<const uint8_t> identityReply);

// True when a version from GetFirmwareVersion is at least 1.1 (the version is
// compared in double precision, so 1.1 passes and 1.09 fails).
bool IsFirmwareVersionUsable(float version);

// The 7 unframed bytes 47 7F 54 66 00 01 p. E_INVALIDARG (out emptied) for a
// program number of 0x80 or above, which cannot travel inside a SysEx message.
HRESULT BuildProgramDumpRequest(uint8_t program, std::vector<uint8_t>& out);

// The 7 unframed bytes 47 7F 54 64 16 4E p that begin a dump write.
// E_INVALIDARG (out emptied) for a program number of 0x80 or above.
HRESULT BuildProgramDumpHeader(uint8_t program, std::vector<uint8_t>& out);

// The 2,900 unframed bytes of a dump write of `values` (the 1,733 parameters
// in ascending id order, each a byte buffer) for `program`; FrameSysEx makes
// it the 2,902-byte message. Each value goes to its parameter's place in the
// device's fixed layout (DeviceParamTable). S_OK with the bytes in out;
// otherwise out is emptied and nothing is built:
//  - E_INVALIDARG when the program number is 0x80 or above, when there are
//    not exactly 1,733 values, or when a value is not in the device's form
//    (a byte buffer of its parameter's width, every byte below 0x80): the
//    controller would store a shifted, cut or corrupted program.
HRESULT EncodeProgramDump(uint8_t program, std::span<const ParamValue> values, std::vector<uint8_t>& out);

// The keybed's velocity curve as the controller takes it: the four curve
// times V1 to V4 and the black-key balance, each as its value x 10.
struct KeyCurveTenfolds {
    int32_t v1 = 0;
    int32_t v2 = 0;
    int32_t v3 = 0;
    int32_t v4 = 0;
    int32_t blackKeyBalance = 0;

    friend bool operator==(const KeyCurveTenfolds&, const KeyCurveTenfolds&) = default;
};

// The 16-byte framed key-curve message: F0 47 7F 54 13 09, each curve time as
// two 7-bit bytes (high first), the balance byte, F7. S_OK with the message in
// out; E_INVALIDARG (out emptied) for a curve time outside 0..16383 or a
// balance outside 0..127, which no data byte can carry.
HRESULT BuildKeyCurveMessage(const KeyCurveTenfolds& curve, std::vector<uint8_t>& out);

// True when `message` is exactly 2,902 bytes and begins F0 47 (7F or 00) 54 67.
// The length bytes, the program number and the last byte are not examined.
bool IsProgramDumpReply(std::span<const uint8_t> message);

// The values a dump reply carries, one per entry of `current` (the 1,733
// parameters in ascending id order; only their ids are used). Each value is
// read from its parameter's place in the device's fixed layout
// (DeviceParamTable), whatever the model holds now, so a reply always gives a
// sound program; every new value is a byte buffer. S_OK with out filled (its
// entries and their buffers are reused); otherwise out is emptied and nothing
// is decoded:
//  - E_INVALIDARG when `reply` is not a dump reply, when `current` does not
//    hold 1,733 entries, or when a data byte is 0x80 or above.
HRESULT DecodeProgramDump(std::span<const uint8_t> reply, std::span<const ParamValue> current,
                          std::vector<ParamValue>& out);

// Makes `message` one whole SysEx message: F0 put in front when missing, F7
// appended when missing; a message framed already is left as it is. A single
// byte x becomes F0 x F7. E_FAIL, the message unchanged, when it is empty, a
// lone F0 or F7, or when a byte between the framing bytes is 0x80 or above.
HRESULT FrameSysEx(std::vector<uint8_t>& message);

} // namespace TQ
