// Encoding and decoding one whole program dump.
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "Panel/Engine/PresetEditorCommon/SysExProtocol.h"
#include "testing/BenchFloor.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

// Filled in id order from 0, so values[id] is the value of parameter id; the floors below index by
// id and rely on this.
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
        // The message vector lives outside the loop, so its storage can serve again from one
        // iteration to the next.
        benchmark::DoNotOptimize(TQ::EncodeProgramDump(1, values, message));
        benchmark::DoNotOptimize(message.data());
    }
    // Floor: gathering every value's bytes into one message by the layout.
    std::vector<uint8_t> gathered(TQ::SysEx::kDumpBodySize);
    TQ::Testing::ReportFloor(state, [&] {
        for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id) {
            uint32_t size = 0;
            const uint8_t* bytes = values[id].value.GetDataConst(size);
            // The data starts at 7 because this body is unframed; in the framed reply of
            // DecodeProgramDump the same data starts at 8.
            std::memcpy(gathered.data() + 7 + TQ::DeviceParamTable::GetDataOffset(id), bytes, size);
        }
        benchmark::DoNotOptimize(gathered.data());
    });
}
BENCHMARK(EncodeProgramDump)->Unit(benchmark::kMicrosecond);

void DecodeProgramDump(benchmark::State& state) {
    const std::vector<TQ::ParamValue> current = DefaultValues();
    std::vector<uint8_t> reply;
    // Makes a reply out of a dump write: encode, frame, then overwrite the command. The patch
    // comes after FrameSysEx because index 4 counts from the start of the framed message.
    TQ::EncodeProgramDump(1, current, reply);
    TQ::FrameSysEx(reply);
    reply[4] = TQ::SysEx::kCommandDumpReply;
    std::vector<TQ::ParamValue> decoded;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TQ::DecodeProgramDump(reply, current, decoded));
        benchmark::DoNotOptimize(decoded.data());
    }
    // Floor: scattering the 2,893 data bytes into the values' buffers, each
    // piece's source, destination and size known beforehand.
    struct Piece {
        uint8_t* to;
        const uint8_t* from;
        uint32_t size;
    };
    // A copy, so that the floor's writes leave the decoder's reference values alone.
    std::vector<TQ::ParamValue> held = current;
    std::vector<Piece> pieces;
    for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id) {
        uint32_t size = 0;
        uint8_t* bytes = held[id].value.GetData(size);
        // Raw pointers into held and reply: neither may be resized or reassigned until ReportFloor
        // has run.
        pieces.push_back({bytes, reply.data() + 8 + TQ::DeviceParamTable::GetDataOffset(id), size});
    }
    TQ::Testing::ReportFloor(state, [&] {
        for (const Piece& piece : pieces)
            std::memcpy(piece.to, piece.from, piece.size);
        // Makes the copied bytes count as used, so the compiler can't drop the copies.
        benchmark::DoNotOptimize(held.data());
    });
}
BENCHMARK(DecodeProgramDump)->Unit(benchmark::kMicrosecond);

} // namespace
