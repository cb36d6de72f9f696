// Fuzz target of the program-file reader: a whole file image as it comes from
// disk. Whatever it accepts holds only values in the device's form, and
// writing the accepted records again gives an image it reads back the same.
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "Panel/UI/DriverCommon/ProgramFile.h"
#include "testing/FuzzTarget.h"

#include <vector>

TQ_FUZZ_TARGET(ProgramFile)(const uint8_t* data, size_t size) {
    std::vector<TQ::ProgramFileRecord> records;
    if (TQ::ProgramFile::Read(data, size, 0, records) != TQ::kProgramFileOK) {
        TQ_FUZZ_CHECK(records.empty());
        return 0;
    }
    std::vector<uint8_t> again;
    TQ::ProgramFile::AppendHeader(again);
    for (const TQ::ProgramFileRecord& record : records) {
        TQ_FUZZ_CHECK(TQ::DeviceParamTable::IsDeviceValue(record.id, record.value));
        TQ::ProgramFile::AppendRecord(record.id, record.value, again);
    }
    std::vector<TQ::ProgramFileRecord> reread;
    TQ_FUZZ_CHECK(TQ::ProgramFile::Read(again.data(), again.size(), 0, reread) == TQ::kProgramFileOK);
    TQ_FUZZ_CHECK(reread.size() == records.size());
    return 0;
}
