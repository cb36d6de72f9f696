#include "Panel/UI/DriverCommon/ProgramFile.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/PackedRecords.h"

#include <string>
#include <utility>

namespace TQ {

void ProgramFile::AppendUInt32(uint32_t value, std::vector<uint8_t>& out) {
    const size_t at = out.size();
    out.resize(at + 4);
    WriteUInt32LE(out.data() + at, value);
}

void ProgramFile::WriteUInt32LE(uint8_t* out, uint32_t value) {
    for (int k = 0; k < 4; ++k)
        out[k] = static_cast<uint8_t>(value >> (8 * k));
}

void ProgramFile::AppendHeader(std::vector<uint8_t>& out) {
    AppendUInt32(kVersion, out);
    AppendUInt32(kDeviceIDA, out);
    AppendUInt32(kDeviceIDB, out);
}

size_t ProgramFile::GetRecordSize(const Variant& value) {
    return kValueBlockOffset + value.GetRecordSize();
}

void ProgramFile::AppendRecord(int32_t id, const Variant& value, std::vector<uint8_t>& out) {
    const uint32_t valueSize = value.GetRecordSize();
    // Grown once for the whole record, then written in place.
    const size_t at = out.size();
    out.resize(at + kValueBlockOffset + valueSize);
    uint8_t* record = out.data() + at;
    WriteUInt32LE(record, kValueBlockOffset + valueSize);
    WriteUInt32LE(record + 4, 0);
    WriteUInt32LE(record + 8, static_cast<uint32_t>(id));
    value.Serialize(record + kValueBlockOffset, valueSize);
}

int32_t ProgramFile::CheckHeader(const uint8_t* data, size_t size, std::string* reason) {
    const auto fail = [reason](int32_t result, std::string why) {
        if (reason != nullptr)
            *reason = std::move(why);
        return result;
    };
    if (size < kHeaderSize)
        return fail(kProgramFileCorrupt, "too short for a program file (" + std::to_string(size) + " bytes)");
    const uint32_t version = ReadUInt32LE(data);
    const uint32_t deviceA = ReadUInt32LE(data + 4);
    const uint32_t deviceB = ReadUInt32LE(data + 8);
    // Only a header that starts with a version number is told apart by its
    // device or version: anything else would be named after bytes that mean
    // nothing.
    if (version == 0 || version > kMaxFileVersion)
        return fail(kProgramFileCorrupt, "not a program file");
    if (deviceA != kDeviceIDA || deviceB != kDeviceIDB)
        return fail(kProgramFileWrongDevice, "its header names another device (" + std::to_string(deviceA) +
                                                 ", " + std::to_string(deviceB) + ")");
    if (version > kVersion)
        return fail(kProgramFileNewer, "written by a newer version of the program editor (file version " +
                                           std::to_string(version) + ")");
    if (version < kVersion)
        return fail(kProgramFileOlder, "written by an older version of the program editor (file version " +
                                           std::to_string(version) + ")");
    return kProgramFileOK;
}

bool ProgramFile::ParseRecord(const uint8_t* data, size_t available, uint32_t& length, int32_t& id,
                              Variant& value) {
    if (available < 4)
        return false;
    length = ReadUInt32LE(data);
    // The length is checked against the bytes really there before anything
    // is taken from it.
    if (length < kRecordFixedSize || length > available)
        return false;
    if (ReadUInt32LE(data + 4) != 0)
        return false;
    id = static_cast<int32_t>(ReadUInt32LE(data + 8));
    return SUCCEEDED(value.Deserialize(data + kValueBlockOffset, length - kValueBlockOffset));
}

bool ProgramFile::CorrectHighBytes(int32_t paramOffset, Variant& value) {
    uint32_t size = 0;
    uint8_t* bytes = value.GetData(size);
    const uint8_t replacement = DeviceParamTable::IsText(paramOffset) ? kTextReplacement : kValueReplacement;
    bool corrected = false;
    for (uint32_t k = 0; k < size; ++k) {
        if (bytes[k] >= 0x80) {
            bytes[k] = replacement;
            corrected = true;
        }
    }
    return corrected;
}

int32_t ProgramFile::Read(const uint8_t* data, size_t size, int32_t firstParamID,
                          std::vector<ProgramFileRecord>& out, std::string* reason) {
    // The entries out holds already are read into again (their value
    // buffers reused); the rest is dropped at the end.
    size_t used = 0;
    const auto fail = [&](int32_t result, std::string why = {}) {
        out.clear();
        if (reason != nullptr && !why.empty())
            *reason = std::move(why);
        return result;
    };
    const int32_t header = CheckHeader(data, size, reason);
    if (header != kProgramFileOK)
        return fail(header);
    // The reader only walks images it could hold in memory; anything beyond
    // 4 GB is not a program file.
    if (size - kHeaderSize > UINT32_MAX)
        return fail(kProgramFileCorrupt, "too large for a program file");
    const uint32_t bodySize = static_cast<uint32_t>(size - kHeaderSize);
    // A file written by the program holds one record per parameter.
    out.reserve(DeviceParamTable::kParamCount);
    for (ProgramFileRecord& record : out)
        record.subAddress.Clear();
    uint64_t consumed = 0;
    for (const PackedRecord& at : PackedRecords(data + kHeaderSize, bodySize)) {
        // Parsed in place: a record that is kept costs one value, no copy.
        if (used == out.size())
            out.emplace_back();
        ProgramFileRecord& record = out[used];
        uint32_t length = 0;
        if (!ParseRecord(at.bytes, at.available, length, record.id, record.value))
            return fail(kProgramFileCorrupt,
                        "broken record at byte " + std::to_string(kHeaderSize + at.offset));
        consumed = at.End();
        const int64_t offset = int64_t(record.id) - firstParamID;
        if (!DeviceParamTable::IsParamID64(offset))
            continue;
        ++used;
        // A parameter's value record is the current form (version 1) of a
        // byte buffer of the parameter's width.
        const auto paramOffset = static_cast<int32_t>(offset);
        if (ReadUInt32LE(at.bytes + kValueBlockOffset + 4) != Variant::kRecordVersion ||
            record.value.GetTag() != Variant::TagBytes ||
            record.value.GetByteCount() != DeviceParamTable::GetWidth(paramOffset))
            return fail(kProgramFileCorrupt, "parameter " + std::to_string(record.id) +
                                                 " holds a value the controller does not take");
        if (CorrectHighBytes(paramOffset, record.value))
            DebugLog("TQ::ProgramFile: parameter " + std::to_string(record.id) +
                     " held bytes the controller cannot carry; they were corrected");
    }
    // Every byte after the header belongs to a record: a tail too short for
    // one, or a length that stopped the walk, is a broken file.
    if (consumed != bodySize)
        return fail(kProgramFileCorrupt, "broken record at byte " + std::to_string(kHeaderSize + consumed));
    out.resize(used);
    return kProgramFileOK;
}

} // namespace TQ
