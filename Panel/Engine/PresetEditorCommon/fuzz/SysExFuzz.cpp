// Fuzz target of the SysEx replies the controller sends: the identity reply
// and its firmware version, and the program-dump reply decoded against the
// default program. A decoded dump holds one byte buffer per parameter, of the
// parameter's width, with every byte a 7-bit data byte.
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "Panel/Engine/PresetEditorCommon/SysExProtocol.h"
#include "testing/FuzzTarget.h"

#include <cmath>
#include <span>
#include <vector>

namespace {

const std::vector<TQ::ParamValue>& DefaultProgram() {
    static const std::vector<TQ::ParamValue> values = [] {
        std::vector<TQ::ParamValue> out;
        for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id)
            out.emplace_back(id, TQ::DeviceParamTable::GetDefault(id));
        return out;
    }();
    return values;
}

} // namespace

TQ_FUZZ_TARGET(SysEx)(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> message(data, size);
    if (TQ::IsIdentityReply(message)) {
        const float version = TQ::GetFirmwareVersion(message);
        TQ_FUZZ_CHECK(!std::isnan(version));
        TQ::IsFirmwareVersionUsable(version);
    } else {
        TQ::GetFirmwareVersion(message);
    }
    const std::vector<TQ::ParamValue>& current = DefaultProgram();
    std::vector<TQ::ParamValue> decoded;
    if (TQ::DecodeProgramDump(message, current, decoded) != S_OK) {
        TQ_FUZZ_CHECK(decoded.empty());
        return 0;
    }
    TQ_FUZZ_CHECK(decoded.size() == current.size());
    for (size_t i = 0; i < decoded.size() && i < current.size(); ++i) {
        TQ_FUZZ_CHECK(decoded[i].value.GetDataSize() == current[i].value.GetDataSize());
        uint32_t count = 0;
        const uint8_t* bytes = decoded[i].value.GetDataConst(count);
        for (uint32_t k = 0; bytes && k < count; ++k)
            TQ_FUZZ_CHECK(bytes[k] < 0x80);
    }
    return 0;
}
