/*
 * Pins down the SysEx messages exchanged with the controller: requests, program dumps, key curves,
 * identity replies and framing. Expected bytes come either from literal tables or from
 * VirtualController, which packs and reads data by its own layout and so serves as an independent
 * judge of the encoder and decoder. Values usually travel from a ParamValue list through
 * EncodeProgramDump and FrameSysEx, or from the controller's reply through DecodeProgramDump, and
 * are then compared byte by byte. In a framed dump the program data starts at offset 8, after F0
 * and seven header bytes, and ends just before the closing F7. The refusal tests for builders,
 * encoder and decoder fill the output beforehand, so that an empty result proves it was cleared.
 */
#include "Panel/Engine/PresetEditorCommon/SysExProtocol.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "testing/ControllerLayout.h"
#include "testing/VirtualController.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace TQ;
using TQ::Testing::VirtualController;

namespace {

using Bytes = std::vector<uint8_t>;

// The model's default program, one byte buffer per id.
std::vector<ParamValue> DefaultValues() {
    // Entries are added in id order, so an entry's index equals its id. Tests below rely on this
    // when they replace values[0] or values[197] directly.
    std::vector<ParamValue> values;
    for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id)
        values.emplace_back(id, DeviceParamTable::GetDefault(id));
    return values;
}

// A program unlike the defaults: each byte of each value a 7-bit pattern of
// its id and place.
std::vector<ParamValue> PatternValues() {
    std::vector<ParamValue> values;
    for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id) {
        Bytes bytes(DeviceParamTable::GetWidth(id));
        // The mask keeps each byte below 0x80, which the encoder requires. Id 20, byte 0 gives 20
        // * 7 + 1 = 141, stored as 13; the factor 13 makes neighbouring bytes of one value differ,
        // so swapped bytes show up.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>((id * 7 + static_cast<int32_t>(i) * 13 + 1) & 0x7F);
        values.emplace_back(id, Variant::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    return values;
}

// Copies the buffer out of the variant so that comparisons cover both length and content, zero
// bytes included.
Bytes BytesOf(const Variant& value) {
    uint32_t size = 0;
    const uint8_t* data = value.GetDataConst(size);
    return Bytes(data, data + size);
}

// Takes its argument by value because FrameSysEx edits in place; the caller keeps the unframed
// message. A failed expectation does not stop the test, so the message is returned either way.
Bytes Framed(Bytes message) {
    EXPECT_EQ(FrameSysEx(message), S_OK);
    return message;
}

// Encodes and frames in one step. Offsets used on the result therefore count the leading F0, which
// puts the program number at 7 and the first data byte at 8.
Bytes EncodedWrite(uint8_t program, const std::vector<ParamValue>& values) {
    Bytes body;
    EXPECT_EQ(EncodeProgramDump(program, values, body), S_OK);
    return Framed(body);
}

// The controller's answer to a dump request for slot 0 with the given data.
Bytes ReplyHolding(const std::vector<ParamValue>& values) {
    // The values go in one parameter at a time and the controller packs them itself, so the reply
    // does not depend on the encoder under test.
    VirtualController controller;
    for (const ParamValue& value : values)
        controller.SetParamBytes(0, value.id, BytesOf(value.value));
    return controller.MakeProgramDumpReply(0);
}

// Works on a copy, so the calls can be nested to change several bytes while the original reply
// stays intact. An offset past the end throws from at() instead of writing outside the buffer.
Bytes Changed(Bytes bytes, size_t offset, uint8_t value) {
    bytes.at(offset) = value;
    return bytes;
}

} // namespace

// The builders return messages without F0 and F7, which FrameSysEx adds afterwards; the dump
// request is checked in both forms.
TEST(SysExMessages, MessagesHaveTheirExactBytes) {
    Bytes request3;
    ASSERT_EQ(BuildProgramDumpRequest(3, request3), S_OK);
    Bytes header0;
    ASSERT_EQ(BuildProgramDumpHeader(0, header0), S_OK);
    const Bytes write0 = EncodedWrite(0, DefaultValues());

    struct Row {
        const char* name;
        Bytes actual;
        Bytes expected;
    };
    // The length bytes 0x16 and 0x4E are a 7-bit pair, high part first: 22 * 128 + 78 = 2894,
    // which is the program byte plus 2893 data bytes.
    const Row rows[] = {
        {"identity request", BuildIdentityRequest(), {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}},
        {"dump request, program 3, unframed", request3, {0x47, 0x7F, 0x54, 0x66, 0x00, 0x01, 0x03}},
        {"dump request, program 3, framed",
         Framed(request3),
         {0xF0, 0x47, 0x7F, 0x54, 0x66, 0x00, 0x01, 0x03, 0xF7}},
        {"dump write header, program 0", header0, {0x47, 0x7F, 0x54, 0x64, 0x16, 0x4E, 0x00}},
        {"dump write, program 0, first bytes",
         Bytes(write0.begin(), write0.begin() + 8),
         {0xF0, 0x47, 0x7F, 0x54, 0x64, 0x16, 0x4E, 0x00}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.name;

    // 8 bytes of start and header, 2893 of data and the closing F7 make 2902. The assertion ends
    // the test on a wrong size, before index 2901 is read.
    ASSERT_EQ(write0.size(), 2902u);
    EXPECT_EQ(write0[2901], 0xF7);
    // The data is the model's default program as the controller packs it.
    EXPECT_EQ(Bytes(write0.begin() + 8, write0.end() - 1), VirtualController::DefaultProgramData());
}

// Inside a SysEx message a byte of 0x80 or more is a status byte, and 0xF7 would end the message
// early. So a program number has to stay within 0 to 0x7F.
TEST(SysExMessages, ProgramNumbersThatAreNotDataBytesBuildNothing) {
    for (const uint8_t program : {uint8_t{0x80}, uint8_t{0xF7}, uint8_t{0xFF}}) {
        SCOPED_TRACE("program " + std::to_string(program));
        Bytes out = {1, 2, 3};
        EXPECT_EQ(BuildProgramDumpRequest(program, out), E_INVALIDARG);
        EXPECT_TRUE(out.empty());
        out = {1, 2, 3};
        EXPECT_EQ(BuildProgramDumpHeader(program, out), E_INVALIDARG);
        EXPECT_TRUE(out.empty());
        out = {1, 2, 3};
        EXPECT_EQ(EncodeProgramDump(program, DefaultValues(), out), E_INVALIDARG);
        EXPECT_TRUE(out.empty());
    }
    Bytes out;
    // The largest number allowed. The request is still unframed here, so the program number is its
    // last byte.
    EXPECT_EQ(BuildProgramDumpRequest(0x7F, out), S_OK);
    EXPECT_EQ(out.back(), 0x7F);
}

// A value v is sent as v / 128 and then v % 128. For 960 that is 7 and 64, so 0x07 0x40; for 2550
// it is 19 and 118, so 0x13 0x76. The balance takes a single byte, and the 0x09 before the values
// counts the nine bytes that follow up to F7.
TEST(SysExKeyCurve, EachCurveTimeTravelsAsTwoSevenBitBytesHighFirst) {
    const struct Row {
        const char* name;
        KeyCurveTenfolds curve;
        Bytes expected;
    } rows[] = {
        {"96.0, 20.0, 8.0, 2.5, balance 1.0",
         {960, 200, 80, 25, 10},
         {0xF0, 0x47, 0x7F, 0x54, 0x13, 0x09, 0x07, 0x40, 0x01, 0x48, 0x00, 0x50, 0x00, 0x19, 0x0A, 0xF7}},
        {"the largest V1 the dialog allows, 255.0",
         {2550, 2540, 2530, 2520, 20},
         {0xF0, 0x47, 0x7F, 0x54, 0x13, 0x09, 0x13, 0x76, 0x13, 0x6C, 0x13, 0x62, 0x13, 0x58, 0x14, 0xF7}},
        {"the largest values data bytes carry",
         {0x3FFF, 0, 0x80, 0x7F, 0x7F},
         {0xF0, 0x47, 0x7F, 0x54, 0x13, 0x09, 0x7F, 0x7F, 0x00, 0x00, 0x01, 0x00, 0x00, 0x7F, 0x7F, 0xF7}},
    };
    for (const Row& row : rows) {
        Bytes message;
        EXPECT_EQ(BuildKeyCurveMessage(row.curve, message), S_OK) << row.name;
        EXPECT_EQ(message, row.expected) << row.name;
        ASSERT_EQ(message.size(), SysEx::kKeyCurveMessageSize) << row.name;
        // The controller reads back the values that were sent.
        VirtualController controller;
        // Feeding the message to the controller checks the split from the receiving side too: it
        // must recombine the byte pairs into the tenfold values of the row.
        controller.OnMessageFromHost(message);
        const auto curves = controller.GetKeyCurves();
        ASSERT_EQ(curves.size(), 1u) << row.name;
        EXPECT_EQ(curves[0], (TQ::Testing::KeyCurveSettings{
                                 static_cast<uint32_t>(row.curve.v1), static_cast<uint32_t>(row.curve.v2),
                                 static_cast<uint32_t>(row.curve.v3), static_cast<uint32_t>(row.curve.v4),
                                 static_cast<uint32_t>(row.curve.blackKeyBalance)}))
            << row.name;
    }
}

// Two 7-bit bytes hold at most 16383 (0x3FFF) and the balance byte at most 127. The V4 row has 28
// in its low 16 bits, so a range check made after narrowing to 16 bits would let it through.
TEST(SysExKeyCurve, ValuesNoDataByteCanCarryBuildNothing) {
    const struct Row {
        const char* name;
        KeyCurveTenfolds curve;
    } rows[] = {
        {"V1 above 16383", {0x4000, 200, 80, 28, 9}},        {"V3 negative", {960, 200, -1, 28, 9}},
        {"V4 above 16383", {960, 200, 80, 0x10000 + 28, 9}}, {"balance above 127", {960, 200, 80, 28, 0x80}},
        {"balance negative", {960, 200, 80, 28, -9}},
    };
    for (const Row& row : rows) {
        Bytes message = {1, 2, 3};
        EXPECT_EQ(BuildKeyCurveMessage(row.curve, message), E_INVALIDARG) << row.name;
        EXPECT_TRUE(message.empty()) << row.name;
    }
}

TEST(SysExReplies, IdentityRepliesAreRecognisedByLengthAndHead) {
    VirtualController controller;
    const Bytes reply = controller.MakeIdentityReply();
    // One byte is removed or inserted at offset 20, behind the part that is examined. The head
    // stays correct, so only the length can cause the refusal.
    Bytes shorter = reply;
    shorter.erase(shorter.begin() + 20);
    Bytes longer = reply;
    longer.insert(longer.begin() + 20, 0x00);
    Bytes tail = reply;
    // Overwrites everything after the firmware digits, which occupy offsets 9 to 12. The reply
    // must still be accepted, since recognition depends on the length and bytes 0 to 8.
    for (size_t i = 13; i < tail.size(); ++i)
        tail[i] = 0x55;

    struct Row {
        const char* name;
        Bytes message;
        bool accepted;
    };
    const Row rows[] = {
        {"35 bytes", reply, true},
        {"34 bytes", shorter, false},
        {"36 bytes", longer, false},
        {"empty", Bytes{}, false},
        {"bytes 13 to 34 are not examined", tail, true},
        {"other firmware digits", Changed(Changed(reply, 9, 0x7F), 12, 0x7F), true},
        {"byte 0 not F0", Changed(reply, 0, 0xF1), false},
        {"byte 1 not 7E", Changed(reply, 1, 0x7D), false},
        {"byte 2 not 7F", Changed(reply, 2, 0x00), false},
        {"byte 3 not 06", Changed(reply, 3, 0x07), false},
        {"byte 4 is a request", Changed(reply, 4, 0x01), false},
        {"byte 5 another manufacturer", Changed(reply, 5, 0x48), false},
        {"byte 6 another model", Changed(reply, 6, 0x55), false},
        {"byte 7 not 00", Changed(reply, 7, 0x01), false},
        {"byte 8 not 19", Changed(reply, 8, 0x18), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsIdentityReply(row.message), row.accepted) << row.name;
}

// The four digits weigh 10, 1, 0.1 and 0.01, and a version is usable from 1.1 on. Digits 0, 1, 0,
// 9 give 1.09 and are refused. A digit may exceed 9: 0, 1, 0, 11 gives 1.11 and passes.
TEST(SysExReplies, FirmwareFromOnePointOneOnIsUsable) {
    struct Row {
        uint8_t digits[4];
        float version;
        bool usable;
    };
    const Row rows[] = {
        {{0x00, 0x01, 0x01, 0x00}, 1.1f, true},         {{0x00, 0x01, 0x00, 0x09}, 1.09f, false},
        {{0x00, 0x02, 0x00, 0x00}, 2.0f, true},         {{0x00, 0x01, 0x00, 0x00}, 1.0f, false},
        {{0x00, 0x01, 0x00, 0x0B}, 1.0f + 0.11f, true}, {{0x00, 0x01, 0x01, 0x01}, 1.1f + 0.01f, true},
        {{0x01, 0x00, 0x00, 0x00}, 10.0f, true},        {{0x00, 0x00, 0x09, 0x09}, 0.9f + 0.09f, false},
    };
    for (const Row& row : rows) {
        VirtualController controller;
        controller.SetFirmwareDigits(row.digits[0], row.digits[1], row.digits[2], row.digits[3]);
        const Bytes reply = controller.MakeIdentityReply();
        SCOPED_TRACE("digits " + std::to_string(row.digits[0]) + " " + std::to_string(row.digits[1]) + " " +
                     std::to_string(row.digits[2]) + " " + std::to_string(row.digits[3]));
        ASSERT_TRUE(IsIdentityReply(reply));
        // Compares with a tolerance of a few units in the last place, because the sum of weighted
        // digits may round differently from the literal in the row.
        EXPECT_FLOAT_EQ(GetFirmwareVersion(reply), row.version);
        EXPECT_EQ(IsFirmwareVersionUsable(GetFirmwareVersion(reply)), row.usable);
    }
    // The exact single-precision sum, as the threshold sees it.
    EXPECT_EQ(GetFirmwareVersion(VirtualController().MakeIdentityReply()), 1.0f + 1.0f * 0.1f);
    // Too short to hold the digits: version 0, never read past the end.
    EXPECT_EQ(
        GetFirmwareVersion(Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x47, 0x54, 0x00, 0x19, 0x00, 0x01, 0x01}),
        0.0f);
    // Version 0, the result for a message too short to hold the digits, falls below the threshold,
    // so such a message never counts as usable firmware.
    EXPECT_FALSE(IsFirmwareVersionUsable(0.0f));
}

TEST(SysExReplies, DumpRepliesAreRecognisedByLengthAndHead) {
    // Slot 1 is asked for, so the recognised reply is not one for program 0.
    const Bytes reply = VirtualController().MakeProgramDumpReply(1);
    Bytes shorter = reply;
    // The byte is taken out in the middle of the data, so the head and the closing F7 stay as they
    // were and the length alone is wrong.
    shorter.erase(shorter.begin() + 100);
    Bytes longer = reply;
    longer.insert(longer.begin() + 100, 0x00);

    struct Row {
        const char* name;
        Bytes message;
        bool accepted;
    };
    // Byte 4 separates three messages that share the same head: 0x66 is the request, 0x64 the
    // write and 0x67 the reply. Byte 2 may be 0x7F or 0x00, but 0x01 is refused.
    const Row rows[] = {
        {"2,902 bytes", reply, true},
        {"2,901 bytes", shorter, false},
        {"2,903 bytes", longer, false},
        {"empty", Bytes{}, false},
        {"byte 2 is 00", Changed(reply, 2, 0x00), true},
        {"byte 2 is 01", Changed(reply, 2, 0x01), false},
        {"byte 4 is the request", Changed(reply, 4, 0x66), false},
        {"byte 4 is the write", Changed(reply, 4, 0x64), false},
        {"byte 0 not F0", Changed(reply, 0, 0x47), false},
        {"byte 1 another manufacturer", Changed(reply, 1, 0x48), false},
        {"byte 3 another model", Changed(reply, 3, 0x55), false},
        {"length and program bytes are not examined", Changed(Changed(Changed(reply, 5, 0), 6, 0), 7, 0x7F),
         true},
        {"the last byte is not examined", Changed(reply, 2901, 0x00), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsProgramDumpReply(row.message), row.accepted) << row.name;
}

TEST(SysExDump, EncodingThenDecodingGivesTheSameBytesForEveryId) {
    // The patterned values matter here: two values exchanged by both encoder and decoder, or a
    // byte dropped where the default repeats, could go unnoticed with the defaults alone.
    for (const auto& values : {DefaultValues(), PatternValues()}) {
        Bytes message = EncodedWrite(5, values);
        // Write and reply share the same length and data positions, so changing the command byte
        // is enough for the decoder to accept the message. Program 5 stays in byte 7, which the
        // decoder does not examine.
        message[4] = 0x67; // the write, read back as the controller's reply
        // Whatever the output held before is replaced.
        std::vector<ParamValue> decoded(2000, ParamValue(-5, Variant::FromInt32(7)));
        // A sub-address left in an old entry must not survive the decode, or the new value would
        // be tied to the wrong place; it is checked to be empty below.
        decoded[0].subAddress = Variant::FromInt32(3);
        ASSERT_EQ(DecodeProgramDump(message, DefaultValues(), decoded), S_OK);
        // The loop below indexes decoded by the size of values, so a wrong count has to stop the
        // test here.
        ASSERT_EQ(decoded.size(), values.size());
        EXPECT_TRUE(decoded[0].subAddress.IsEmpty());
        for (size_t i = 0; i < values.size(); ++i) {
            ASSERT_EQ(decoded[i].id, values[i].id);
            EXPECT_EQ(decoded[i].value.GetTag(), Variant::TagBytes) << "id " << values[i].id;
            EXPECT_EQ(BytesOf(decoded[i].value), BytesOf(values[i].value)) << "id " << values[i].id;
        }
    }
}

TEST(SysExDump, TheEncoderPacksValuesAsTheControllerDoes) {
    const std::vector<ParamValue> values = PatternValues();
    const Bytes reply = ReplyHolding(values);
    const Bytes write = EncodedWrite(0, values);
    // Compares the data only. The heads differ by design, since one message is a write (0x64) and
    // the other a reply (0x67).
    EXPECT_EQ(Bytes(write.begin() + 8, write.end() - 1), Bytes(reply.begin() + 8, reply.end() - 1));
}

TEST(SysExDump, ProgramNameTravelsAsItsSixteenStoredBytes) {
    // Has zero bytes in the middle with further characters behind them. Handling the name as a
    // terminated string would stop after "Lead" and lose the rest; every byte is below 0x80, so
    // the encoder accepts it.
    const Bytes name = {'L',  'e',  'a',  'd',  0x00, 0x00, ' ',  'X',
                        0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F};
    std::vector<ParamValue> values = DefaultValues();
    values[0].value = Variant::FromBytes(name.data(), static_cast<uint32_t>(name.size()));

    const Bytes write = EncodedWrite(2, values);
    // Id 0 opens the program data, so its sixteen bytes lie at offsets 8 to 23.
    EXPECT_EQ(Bytes(write.begin() + 8, write.begin() + 24), name);

    std::vector<ParamValue> decoded;
    ASSERT_EQ(DecodeProgramDump(ReplyHolding(values), DefaultValues(), decoded), S_OK);
    EXPECT_EQ(BytesOf(decoded[0].value), name);
    EXPECT_EQ(decoded[0].value.GetByteCount(), 16u);
}

TEST(SysExDump, LengthAndProgramBytesOfAReplyDoNotChangeTheValues) {
    const std::vector<ParamValue> values = PatternValues();
    const Bytes reply = ReplyHolding(values);
    std::vector<ParamValue> plain;
    ASSERT_EQ(DecodeProgramDump(reply, DefaultValues(), plain), S_OK);
    // Bytes 5 and 6 carry the length, byte 7 the program and byte 2 the alternative 0x00. The
    // decoder must take its size from the real message; trusting the length bytes here would
    // misplace the values.
    const Bytes odd = Changed(Changed(Changed(Changed(reply, 5, 0x00), 6, 0x7F), 7, 0x42), 2, 0x00);
    std::vector<ParamValue> decoded;
    ASSERT_EQ(DecodeProgramDump(odd, DefaultValues(), decoded), S_OK);
    ASSERT_EQ(decoded.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(BytesOf(decoded[i].value), BytesOf(plain[i].value)) << "id " << plain[i].id;
}

// Whatever the model holds (a value of the wrong kind or width, nothing at
// all), a reply is read by the device's layout, so Get always brings back a
// sound program. The controller's own layout is the judge.
TEST(SysExDump, EveryValueIsReadFromItsPlaceWhateverTheModelHolds) {
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    struct Row {
        const char* name;
        int32_t id;
        Variant current;
    };
    // Each row spoils one current value by kind or by width. If the decoder took widths from the
    // current values, a five-byte name in place of sixteen would shift each later value by eleven
    // bytes.
    const Row rows[] = {
        {"a 16-bit number", 1, Variant::FromInt16(1)},
        {"a 64-bit number", 14, Variant::FromUInt64(1)},
        {"a five-byte name", 0, Variant::FromBytes(five, 5)},
        {"a text", 155, Variant::FromString("abc")},
        {"a step note of one byte", 197, Variant::FromBytes(five, 1)},
        {"nothing", 1732, Variant()},
    };
    const Bytes reply = ReplyHolding(PatternValues());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts from fresh defaults for each row, so only one entry is wrong at a time and the
        // number of entries stays right; a wrong count would be refused.
        std::vector<ParamValue> current = DefaultValues();
        current[static_cast<size_t>(row.id)].value = row.current;
        std::vector<ParamValue> decoded;
        ASSERT_EQ(DecodeProgramDump(reply, current, decoded), S_OK);
        ASSERT_EQ(decoded.size(), current.size());
        for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id) {
            // Data offsets count from the first data byte, so 8 is added to skip F0 and the
            // header. Every id is checked, not just the spoiled one, since a wrong width shows
            // mainly in the values behind it.
            const size_t at = 8 + Testing::ControllerLayout::GetDataOffset(id);
            const Bytes expected(
                reply.begin() + static_cast<std::ptrdiff_t>(at),
                reply.begin() + static_cast<std::ptrdiff_t>(at + Testing::ControllerLayout::GetWidth(id)));
            ASSERT_EQ(decoded[id].value.GetTag(), Variant::TagBytes) << "id " << id;
            ASSERT_EQ(BytesOf(decoded[id].value), expected) << "id " << id;
        }
    }
}

// A decode into the entries of an earlier one gives the same values.
TEST(SysExDump, DecodingAgainReusesTheEntries) {
    const Bytes first = ReplyHolding(PatternValues());
    const Bytes second = ReplyHolding(DefaultValues());
    std::vector<ParamValue> decoded;
    ASSERT_EQ(DecodeProgramDump(first, DefaultValues(), decoded), S_OK);
    // The second reply holds different data from the first, so an entry left over from the first
    // decode would show in the comparison with the defaults.
    ASSERT_EQ(DecodeProgramDump(second, DefaultValues(), decoded), S_OK);
    const std::vector<ParamValue> defaults = DefaultValues();
    for (size_t i = 0; i < defaults.size(); ++i)
        ASSERT_EQ(decoded[i].value, defaults[i].value) << "id " << i;
}

TEST(SysExDump, TheEncoderRefusesWhatWouldBreakTheMessage) {
    // The smallest value that no longer fits a data byte; it has the correct width for id 1, so
    // only its content is at fault.
    const uint8_t high[1] = {0x80};
    // Has the three bytes of a step note, so the width is right and the F7 in the middle is the
    // only reason to refuse. Sent as it is, it would end the message there.
    const uint8_t end[3] = {0x00, 0xF7, 0x00};
    const uint8_t wide[3] = {0, 0, 0};
    struct Row {
        const char* name;
        int32_t index; // the value changed (-1: the last one removed)
        Variant value;
    };
    // Values are packed back to back with no separators, so one byte too many or too few would
    // shift everything behind it. The value has to be a byte buffer as well: the number 1 as a
    // UInt8 is refused.
    const Row rows[] = {
        {"a byte of 0x80", 1, Variant::FromBytes(high, 1)},
        {"an F7 inside a note", 197, Variant::FromBytes(end, 3)},
        {"a value one byte too wide", 1732, Variant::FromBytes(wide, 2)},
        {"a value one byte too narrow", 14, Variant::FromBytes(wide, 1)},
        {"a value that is not a byte buffer", 1, Variant::FromUInt8(1)},
        {"an empty value", 1, Variant()},
        {"a value missing", -1, Variant()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<ParamValue> values = DefaultValues();
        if (row.index < 0)
            values.pop_back();
        else
            values[static_cast<size_t>(row.index)].value = row.value;
        Bytes out = {1, 2, 3};
        EXPECT_EQ(EncodeProgramDump(0, values, out), E_INVALIDARG);
        EXPECT_TRUE(out.empty());
    }
    std::vector<ParamValue> extra = DefaultValues();
    // One entry beyond the complete program. Its value is valid in itself, so the refusal comes
    // from the entry, not from its content.
    extra.emplace_back(1733, DeviceParamTable::GetDefault(1));
    Bytes out;
    EXPECT_EQ(EncodeProgramDump(0, extra, out), E_INVALIDARG);
    EXPECT_TRUE(out.empty());
}

TEST(SysExDump, TheDecoderRefusesRepliesAndValueCountsThatDoNotFit) {
    const Bytes reply = ReplyHolding(PatternValues());
    Bytes shorter = reply;
    // Drops only the closing F7. The data is complete, yet the reply is refused because its length
    // is 2901 instead of 2902.
    shorter.pop_back();
    std::vector<ParamValue> fewer = DefaultValues();
    fewer.pop_back();
    std::vector<ParamValue> more = DefaultValues();
    more.emplace_back(1733, DeviceParamTable::GetDefault(1));

    struct Row {
        const char* name;
        Bytes message;
        std::vector<ParamValue> current;
    };
    // The 2893 data bytes lie at offsets 8 to 2900, so 8 + 2892 is the last of them. Bad bytes at
    // both ends and in between show that the whole range is checked. The current values must match
    // the device's parameter count exactly, even though their contents do not matter.
    const Row rows[] = {
        {"not a reply", Changed(reply, 4, 0x64), DefaultValues()},
        {"one byte short", shorter, DefaultValues()},
        {"a data byte of 0x80", Changed(reply, 100, 0x80), DefaultValues()},
        {"the first data byte 0xFF", Changed(reply, 8, 0xFF), DefaultValues()},
        {"the last data byte 0x81", Changed(reply, 8 + 2892, 0x81), DefaultValues()},
        {"one value fewer", reply, fewer},
        {"one value more", reply, more},
        {"no values", reply, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts with three entries, so a refusal that left old values in place would be noticed;
        // callers get an empty list rather than a partial program.
        std::vector<ParamValue> out(3);
        EXPECT_EQ(DecodeProgramDump(row.message, row.current, out), E_INVALIDARG);
        EXPECT_TRUE(out.empty());
    }
}

// Framing adds only what is missing, so framing a framed message changes nothing. Bytes between
// the frame must be below 0x80, and on failure the message stays as it was, unlike the builders,
// which clear their output.
TEST(SysExFraming, MessagesGetTheirMissingFramingBytes) {
    struct Row {
        const char* name;
        Bytes message;
        HRESULT result;
        Bytes expected; // the message afterwards
    };
    // F0 F7 passes as an empty message, but a lone F0 or F7 is refused rather than completed. An
    // F7 counts as the end only in the last position; anywhere earlier it is a status byte inside
    // the message.
    const Row rows[] = {
        {"framed", {0xF0, 0x01, 0xF7}, S_OK, {0xF0, 0x01, 0xF7}},
        {"framed and empty", {0xF0, 0xF7}, S_OK, {0xF0, 0xF7}},
        {"start missing", {0x01, 0x02, 0xF7}, S_OK, {0xF0, 0x01, 0x02, 0xF7}},
        {"end missing", {0xF0, 0x01, 0x02}, S_OK, {0xF0, 0x01, 0x02, 0xF7}},
        {"both missing", {0x01, 0x02}, S_OK, {0xF0, 0x01, 0x02, 0xF7}},
        {"one data byte", {0x05}, S_OK, {0xF0, 0x05, 0xF7}},
        {"F0 and a data byte", {0xF0, 0x05}, S_OK, {0xF0, 0x05, 0xF7}},
        {"a data byte and F7", {0x05, 0xF7}, S_OK, {0xF0, 0x05, 0xF7}},
        {"lone F0", {0xF0}, E_FAIL, {0xF0}},
        {"lone F7", {0xF7}, E_FAIL, {0xF7}},
        {"empty", {}, E_FAIL, {}},
        {"a status byte inside", {0x01, 0x90, 0x02}, E_FAIL, {0x01, 0x90, 0x02}},
        {"an F7 inside", {0xF0, 0x01, 0xF7, 0x02, 0xF7}, E_FAIL, {0xF0, 0x01, 0xF7, 0x02, 0xF7}},
        {"F7 first", {0xF7, 0x01}, E_FAIL, {0xF7, 0x01}},
        {"one status byte", {0x90}, E_FAIL, {0x90}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // FrameSysEx changes its argument, so each row is framed on a copy. The comparison
        // afterwards covers failures as well, where expected repeats the input.
        Bytes message = row.message;
        EXPECT_EQ(FrameSysEx(message), row.result);
        EXPECT_EQ(message, row.expected);
    }
}
