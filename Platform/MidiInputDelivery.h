// The receiving half of one open input port, shared by the back ends: it
// parses the bytes the back end's delivery thread hands it, stamps the
// messages and calls the port's callback, and it keeps the promise that no
// callback runs once Close has returned. Owned jointly by the port and the
// back end's delivery thread; Receive on that thread only, the rest anywhere.
#pragma once

#include "Platform/MidiPortService.h"
#include "Platform/MidiStreamParser.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

namespace Platform {

class MidiInputDelivery {
public:
    MidiInputDelivery(MidiInputCallback callback, MidiLogSink log);

    // Delivery thread: bytes received at `when`; complete messages go to the
    // callback while the port is started and not closed.
    void Receive(std::span<const uint8_t> bytes, std::chrono::steady_clock::time_point when);

    void Start();
    void Stop();
    // Once it returns the callback is not running and never runs again. From
    // inside the callback it only marks the port closed; the callback in
    // progress returns normally and is the last one.
    void Close();
    bool IsClosed() const { return m_closed.load(); }

private:
    MidiLogSink m_log;
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_started{false};
    // Raised by each Start so the parser forgets what came before it.
    std::atomic<uint32_t> m_startCount{0};
    std::atomic<int64_t> m_startTicks{0}; // steady_clock ticks at the last Start
    // The thread inside the callback, so Close can tell it is called from it.
    std::atomic<std::thread::id> m_deliveringThread{};

    std::mutex m_deliveryLock; // guards the callback, the parser and m_parsedStartCount
    MidiInputCallback m_callback;
    MidiStreamParser m_parser;
    uint32_t m_parsedStartCount = 0;
};

} // namespace Platform
