// Puts the floor of a benchmark beside its own figure: the time of the tight
// loop over the same bytes (what the work costs at least), measured in the
// same run, as the counter "floor_us". Benchmarks only; their own thread.
// Also how a benchmark runs once (the test run's entries <Executable>.Once).
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace TQ::Testing {

// Whether the benchmarks run once only (TQ_BENCHMARK_ONCE set, not "0"), as
// the test run runs them: their checks hold, their figures mean nothing.
inline bool RunsOnce() {
    const char* once = std::getenv("TQ_BENCHMARK_ONCE");
    return once != nullptr && *once != '\0' && std::string_view(once) != "0";
}

// A benchmark's fixed count of iterations (->Iterations), one when they run once.
inline int64_t Iterations(int64_t count) {
    return RunsOnce() ? 1 : count;
}

// Runs floor in batches and keeps the fastest batch's time per call, which
// other work on the machine disturbs least.
template <class Floor>
void ReportFloor(benchmark::State& state, Floor floor) {
    using Clock = std::chrono::steady_clock;
    const int batches = RunsOnce() ? 1 : 15;
    int perBatch = 1;
    double best = 0;
    for (int batch = 0; batch < batches; ++batch) {
        const auto start = Clock::now();
        for (int k = 0; k < perBatch; ++k)
            floor();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double each = seconds / perBatch;
        best = batch == 0 ? each : std::min(best, each);
        // Batches of about a millisecond.
        if (seconds < 1e-3 && perBatch < (1 << 20))
            perBatch *= 2;
    }
    state.counters["floor_us"] = benchmark::Counter(best * 1e6);
}

} // namespace TQ::Testing
