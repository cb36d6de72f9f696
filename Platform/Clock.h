// Monotonic time and sleeping. The process-wide system clock is owned by
// Clock::System(); tests derive fakes from Clock. Usable on any thread.
// The 32-bit count wraps about every 49.7 days, as the multimedia timer did:
// callers compare by unsigned difference (now - then), never by <.
#pragma once

#include <cstdint>

namespace Platform {

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary start, truncated to 32 bits (wraps).
    virtual uint32_t MonotonicMs32() const = 0;
    // Milliseconds since the same start, 64 bits (never wraps in practice).
    virtual uint64_t MonotonicMs64() const = 0;
    // Suspends the calling thread for at least ms milliseconds; 0 yields.
    virtual void SleepMs(uint32_t ms) = 0;

    // The real clock (CLOCK_MONOTONIC).
    static Clock& System();
};

} // namespace Platform
