// Speed of parameter batches on their hot paths: a whole program (1,733
// byte-buffer values) packed into a ParamValues, written as one record, loaded
// back, and read out entry by entry (by index and in order, also for a batch
// ten times that size).
#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "testing/BenchFloor.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

using TQ::PackedRecord;
using TQ::ParamValue;
using TQ::ParamValues;
using TQ::Variant;

constexpr int32_t kParameterCount = 1733;

// The values of one program (or of count parameters): 7-bit byte buffers of
// 1, 2, 3 or 16 bytes.
std::vector<ParamValue> Program(int32_t count = kParameterCount) {
    std::vector<ParamValue> values;
    for (int32_t id = 0; id < count; ++id) {
        const uint32_t width = id == 0 ? 16 : 1 + id % 3;
        std::vector<uint8_t> bytes(width);
        for (uint32_t i = 0; i < width; ++i)
            bytes[i] = static_cast<uint8_t>((id + i) & 0x7F);
        values.emplace_back(id, Variant::FromBytes(bytes.data(), width));
    }
    return values;
}

ParamValues Batch(int32_t count = kParameterCount) {
    const std::vector<ParamValue> program = Program(count);
    ParamValues batch;
    batch.SetValues(program.data(), static_cast<uint32_t>(count));
    return batch;
}

// Every entry read through the forward walk over the records.
void ReadInOrder(const ParamValues& batch, ParamValue& value) {
    for (const PackedRecord& record : batch.GetRecords())
        benchmark::DoNotOptimize(ParamValues::ReadEntry(record, value));
}

void BM_BuildProgramBatch(benchmark::State& state) {
    const std::vector<ParamValue> program = Program();
    for (auto _ : state) {
        ParamValues batch;
        batch.SetValues(program.data(), kParameterCount);
        benchmark::DoNotOptimize(batch.GetByteCount());
    }
    state.SetItemsProcessed(state.iterations() * kParameterCount);
}
BENCHMARK(BM_BuildProgramBatch);

void BM_SerializeProgramBatch(benchmark::State& state) {
    const ParamValues batch = Batch();
    std::vector<uint8_t> record;
    for (auto _ : state) {
        record.clear();
        batch.Serialize(record);
        benchmark::DoNotOptimize(record.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(batch.GetRecordSize()));
}
BENCHMARK(BM_SerializeProgramBatch);

void BM_DeserializeProgramBatch(benchmark::State& state) {
    std::vector<uint8_t> record;
    Batch().Serialize(record);
    for (auto _ : state) {
        ParamValues batch;
        benchmark::DoNotOptimize(batch.Deserialize(record.data(), static_cast<uint32_t>(record.size())));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(record.size()));
}
BENCHMARK(BM_DeserializeProgramBatch);

// Loading a received batch and reading every value, in one pass.
void BM_DeserializeAndReadAll(benchmark::State& state) {
    std::vector<uint8_t> record;
    Batch().Serialize(record);
    std::vector<ParamValue> values;
    for (auto _ : state) {
        ParamValues batch;
        batch.Deserialize(record.data(), static_cast<uint32_t>(record.size()));
        benchmark::DoNotOptimize(batch.GetAll(values));
    }
    state.SetItemsProcessed(state.iterations() * kParameterCount);
}
BENCHMARK(BM_DeserializeAndReadAll);

// The same by index (the argument is the number of entries). The first GetAt
// notes where the entries start, so each later one goes straight to its entry.
void BM_ReadAllByIndex(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    const ParamValues batch = Batch(count);
    ParamValue value;
    for (auto _ : state) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i)
            benchmark::DoNotOptimize(batch.GetAt(i, value));
    }
    state.SetItemsProcessed(state.iterations() * count);
    // Floor: reading the same entries in order (BM_ReadAllInOrder).
    TQ::Testing::ReportFloor(state, [&] { ReadInOrder(batch, value); });
}
BENCHMARK(BM_ReadAllByIndex)->Arg(kParameterCount)->Arg(10 * kParameterCount);

// The same with the forward walk over the entries: linear in the list's length.
void BM_ReadAllInOrder(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    const ParamValues batch = Batch(count);
    ParamValue value;
    for (auto _ : state)
        ReadInOrder(batch, value);
    state.SetItemsProcessed(state.iterations() * count);
    // Floor: counting the entries, one length word each.
    TQ::Testing::ReportFloor(state, [&] {
        uint32_t n = 0;
        for ([[maybe_unused]] const PackedRecord& record : batch.GetRecords())
            ++n;
        benchmark::DoNotOptimize(n);
    });
}
BENCHMARK(BM_ReadAllInOrder)->Arg(kParameterCount)->Arg(10 * kParameterCount);

} // namespace
