// The bytes of a ".cordaone" program file: a 12-byte header (version 4, device
// ids 0 and 0) and one record per parameter value, all little-endian. Writes
// a whole file image and reads one back, checking all of it before a caller
// applies anything. Stateless; any thread.
#pragma once

#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TQ {

// Results of reading a program file (also the load results of the manager).
inline constexpr int32_t kProgramFileOK = 0;
inline constexpr int32_t kProgramFileOlder = -1;              // version below 4
inline constexpr int32_t kProgramFileNewer = -2;              // version above 4
inline constexpr int32_t kProgramFileCorrupt = -3;            // unreadable, or a record does not check
inline constexpr int32_t kProgramFileWrongDevice = -4;        // device ids not (0, 0)
inline constexpr int32_t kProgramFileTranslationFailure = -5; // no read produces it

// One parameter value read from a file (its sub-address is always empty).
using ProgramFileRecord = ParamValue;

class ProgramFile {
public:
    static constexpr uint32_t kVersion = 4;
    static constexpr uint32_t kDeviceIDA = 0;
    static constexpr uint32_t kDeviceIDB = 0;
    static constexpr uint32_t kHeaderSize = 12;
    // The version word of the program files of every device and every
    // version counts up from 1 and stays far below this; a header whose first
    // word is 0 or above it (text, a picture, random or empty bytes) is no
    // program file's at all.
    static constexpr uint32_t kMaxFileVersion = 255;
    // Length, reserved word, id, then the value's record header.
    static constexpr uint32_t kRecordFixedSize = 24;
    // Offset of the value's record inside a record.
    static constexpr uint32_t kValueBlockOffset = 12;

    // Appends the header.
    static void AppendHeader(std::vector<uint8_t>& out);
    // Appends the record of one value: its length, 0, the id, then the
    // value's own record (length, version 1, tag, data).
    static void AppendRecord(int32_t id, const Variant& value, std::vector<uint8_t>& out);

    // The result of the header at data: kProgramFileOK, or the code for a
    // short header or one whose version word is 0 or above kMaxFileVersion
    // (corrupt: "not a program file"), then for foreign device ids, then for
    // another version; reason, when given, then says which in a few words.
    static int32_t CheckHeader(const uint8_t* data, size_t size, std::string* reason = nullptr);

    // Reads the record at data, of which available bytes remain in the file.
    // True with its length, id and value when it is whole and well formed:
    // length at least 24 and not beyond the bytes left, reserved word 0, and
    // a value record that loads within it. Bytes after the value are ignored.
    static bool ParseRecord(const uint8_t* data, size_t available, uint32_t& length, int32_t& id,
                            Variant& value);

    // Bytes AppendRecord adds for value.
    static size_t GetRecordSize(const Variant& value);

    // Reads a whole file image. kProgramFileOK with out holding, in file
    // order, every record whose id is a parameter of the device (id minus
    // firstParamID); records of other ids are checked and left out. Any
    // failure answers its code with out empty: a record that does not parse,
    // or a parameter value that is not a byte buffer of the parameter's width
    // in the current record form, is corrupt.
    // Files written by earlier editors may hold bytes of 0x80 or more, which
    // the controller cannot carry; they are corrected, not refused: in the
    // program name and the knob names each becomes '?', in every other
    // parameter 0x7F, the largest data byte. Each corrected parameter is
    // named in one debug-output line. reason, when given, says in a few
    // words why a file failed ("broken record at byte 40").
    static int32_t Read(const uint8_t* data, size_t size, int32_t firstParamID,
                        std::vector<ProgramFileRecord>& out, std::string* reason = nullptr);

    // What a byte the controller cannot carry becomes in a text and in any other value.
    static constexpr uint8_t kTextReplacement = '?';
    static constexpr uint8_t kValueReplacement = 0x7F;

private:
    static void AppendUInt32(uint32_t value, std::vector<uint8_t>& out);
    static void WriteUInt32LE(uint8_t* out, uint32_t value);
    // Corrects the bytes of 0x80 and above of a parameter's value in place;
    // true when there were any.
    static bool CorrectHighBytes(int32_t paramOffset, Variant& value);
};

} // namespace TQ
