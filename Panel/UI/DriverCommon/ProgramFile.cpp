#include "Panel/UI/DriverCommon/ProgramFile.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"

namespace TQ {

uint32_t ProgramFile::ReadUInt32(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

void ProgramFile::AppendUInt32(uint32_t value, std::vector<uint8_t>& out) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void ProgramFile::AppendHeader(std::vector<uint8_t>& out) {
    AppendUInt32(kVersion, out);
    AppendUInt32(kDeviceIDA, out);
    AppendUInt32(kDeviceIDB, out);
}

void ProgramFile::AppendRecord(int32_t id, const Variant& value, std::vector<uint8_t>& out) {
    const uint32_t valueSize = value.GetRecordSize();
    AppendUInt32(kValueBlockOffset + valueSize, out);
    AppendUInt32(0, out);
    AppendUInt32(static_cast<uint32_t>(id), out);
    value.Serialize(out);
}

int32_t ProgramFile::CheckHeader(const uint8_t* data, size_t size) {
    if (size < kHeaderSize)
        return kProgramFileCorrupt;
    const uint32_t version = ReadUInt32(data);
    if (ReadUInt32(data + 4) != kDeviceIDA || ReadUInt32(data + 8) != kDeviceIDB)
        return kProgramFileWrongDevice;
    if (version > kVersion)
        return kProgramFileNewer;
    if (version < kVersion)
        return kProgramFileOlder;
    return kProgramFileOK;
}

bool ProgramFile::ParseRecord(const uint8_t* data, size_t available, uint32_t& length, int32_t& id,
                              Variant& value) {
    if (available < 4)
        return false;
    length = ReadUInt32(data);
    // The length is checked against the bytes really there before anything
    // is taken from it.
    if (length < kRecordFixedSize || length > available)
        return false;
    if (ReadUInt32(data + 4) != 0)
        return false;
    id = static_cast<int32_t>(ReadUInt32(data + 8));
    return SUCCEEDED(value.Deserialize(data + kValueBlockOffset, length - kValueBlockOffset));
}

bool ProgramFile::IsDeviceValue(int32_t paramOffset, const Variant& value) {
    if (!DeviceParamTable::IsParamID(paramOffset) || value.GetTag() != Variant::TagBytes)
        return false;
    uint32_t size = 0;
    const uint8_t* bytes = value.GetDataConst(size);
    if (size != DeviceParamTable::GetWidth(paramOffset))
        return false;
    for (uint32_t k = 0; k < size; ++k) {
        if (bytes[k] >= 0x80)
            return false;
    }
    return true;
}

int32_t ProgramFile::Read(const uint8_t* data, size_t size, int32_t firstParamID,
                          std::vector<ProgramFileRecord>& out) {
    out.clear();
    const int32_t header = CheckHeader(data, size);
    if (header != kProgramFileOK)
        return header;
    // A file written by the program holds one record per parameter.
    out.reserve(DeviceParamTable::kParamCount);
    size_t position = kHeaderSize;
    while (position < size) {
        // Parsed in place: a record that is kept costs one value, no copy.
        ProgramFileRecord& record = out.emplace_back();
        const uint8_t* at = data + position;
        uint32_t length = 0;
        if (!ParseRecord(at, size - position, length, record.id, record.value)) {
            out.clear();
            return kProgramFileCorrupt;
        }
        position += length;
        const int64_t offset = int64_t(record.id) - firstParamID;
        if (offset < 0 || offset >= DeviceParamTable::kParamCount) {
            out.pop_back();
            continue;
        }
        // A parameter's value record is the current form (version 1) of a
        // byte buffer in the device's form.
        if (ReadUInt32(at + kValueBlockOffset + 4) != Variant::kRecordVersion ||
            !IsDeviceValue(static_cast<int32_t>(offset), record.value)) {
            out.clear();
            return kProgramFileCorrupt;
        }
    }
    return kProgramFileOK;
}

} // namespace TQ
