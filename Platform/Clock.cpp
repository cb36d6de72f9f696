/*
 * Implements the process-wide clock on CLOCK_MONOTONIC and nanosleep; both readings come from one
 * source, so they share a start.
 */
#include "Platform/Clock.h"

#include <cerrno>
#include <ctime>
#include <sched.h>

namespace Platform {
namespace {

class SystemClock final : public Clock {
public:
    // Keeps the low 32 bits: 4294967301 ms reads as 5.
    uint32_t MonotonicMs32() const override { return static_cast<uint32_t>(MonotonicMs64()); }

    uint64_t MonotonicMs64() const override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    }

    void SleepMs(uint32_t ms) override {
        if (ms == 0) {
            sched_yield();
            return;
        }
        // nanosleep rejects a nanosecond part of a full second or more, hence the split: 2500 ms
        // becomes 2 s and 500000000 ns.
        timespec left{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
        // A signal interrupts the sleep; go on sleeping for what is left.
        while (nanosleep(&left, &left) == -1 && errno == EINTR) {
        }
    }
};

} // namespace

Clock& Clock::System() {
    static SystemClock clock;
    return clock;
}

} // namespace Platform
