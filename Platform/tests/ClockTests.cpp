#include "Platform/Clock.h"

#include <gtest/gtest.h>

using Platform::Clock;

TEST(ClockTests, CountsNeverGoBackAndAgree) {
    Clock& clock = Clock::System();
    uint64_t previous = clock.MonotonicMs64();
    for (int i = 0; i < 10000; ++i) {
        uint64_t now = clock.MonotonicMs64();
        ASSERT_GE(now, previous) << "read " << i;
        previous = now;
    }
    uint64_t wide = clock.MonotonicMs64();
    uint32_t narrow = clock.MonotonicMs32();
    // The 32-bit count is the low half of the same clock: read later, it is
    // ahead by the (small) time between the reads, across a wrap too.
    EXPECT_LT(static_cast<uint32_t>(narrow - static_cast<uint32_t>(wide)), 1000u);
}

TEST(ClockTests, SleepLastsAtLeastTheAskedTime) {
    Clock& clock = Clock::System();
    for (uint32_t ms : {0u, 1u, 15u}) {
        uint64_t start = clock.MonotonicMs64();
        clock.SleepMs(ms);
        EXPECT_GE(clock.MonotonicMs64() - start, ms) << "sleep of " << ms << " ms";
    }
}
