// Encoding and decoding one whole program dump.
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "Panel/Engine/PresetEditorCommon/SysExProtocol.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

std::vector<TQ::ParamValue> DefaultValues() {
    std::vector<TQ::ParamValue> values;
    for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id)
        values.emplace_back(id, TQ::DeviceParamTable::GetDefault(id));
    return values;
}

void EncodeProgramDump(benchmark::State& state) {
    const std::vector<TQ::ParamValue> values = DefaultValues();
    std::vector<uint8_t> message;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TQ::EncodeProgramDump(1, values, message));
        benchmark::DoNotOptimize(message.data());
    }
}
BENCHMARK(EncodeProgramDump);

void DecodeProgramDump(benchmark::State& state) {
    const std::vector<TQ::ParamValue> current = DefaultValues();
    std::vector<uint8_t> reply;
    TQ::EncodeProgramDump(1, current, reply);
    TQ::FrameSysEx(reply);
    reply[4] = TQ::SysEx::kCommandDumpReply;
    std::vector<TQ::ParamValue> decoded;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TQ::DecodeProgramDump(reply, current, decoded));
        benchmark::DoNotOptimize(decoded.data());
    }
}
BENCHMARK(DecodeProgramDump);

} // namespace
