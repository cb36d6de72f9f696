// A clock for tests: time stands still until the test moves it, and a sleep
// moves it by the time slept (yielding the thread), so code that waits in
// loops runs through them at once. Any thread.
#pragma once

#include "Platform/Clock.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace TQTest {

class FakeClock : public Platform::Clock {
public:
    explicit FakeClock(uint64_t startMs = 0) : m_now(startMs) {}

    uint32_t MonotonicMs32() const override { return static_cast<uint32_t>(m_now.load()); }
    uint64_t MonotonicMs64() const override { return m_now.load(); }
    void SleepMs(uint32_t ms) override {
        m_now += ms;
        m_sleptMs += ms;
        std::this_thread::yield();
    }

    void Set(uint64_t ms) { m_now = ms; }
    void Advance(uint64_t ms) { m_now += ms; }
    // Milliseconds slept through SleepMs so far.
    uint64_t GetSleptMs() const { return m_sleptMs.load(); }

private:
    std::atomic<uint64_t> m_now;
    std::atomic<uint64_t> m_sleptMs{0};
};

} // namespace TQTest
