/*
 * Passes the bytes of one input through a parser to the user's callback, one complete message at a
 * time, while the input is started. Receive holds m_deliveryLock during callbacks, so a Close from
 * another thread returns only after they end. Start and Stop merely set atomics and can be called
 * from the callback.
 */
#include "Platform/MidiInputDelivery.h"

#include <exception>
#include <string>
#include <utility>

namespace Platform {

MidiInputDelivery::MidiInputDelivery(MidiInputCallback callback, MidiLogSink log)
    : m_log(std::move(log)), m_callback(std::move(callback)) {}

void MidiInputDelivery::Start() {
    if (m_closed.load()) {
        return;
    }
    m_startTicks.store(std::chrono::steady_clock::now().time_since_epoch().count());
    m_startCount.fetch_add(1);
    // Set last, so a Receive that sees it also sees the new start time and count.
    m_started.store(true);
}

void MidiInputDelivery::Stop() {
    m_started.store(false);
}

void MidiInputDelivery::Close() {
    m_started.store(false);
    // Locking again here would deadlock, and clearing the callback would destroy it while it runs;
    // Receive clears it afterwards.
    if (m_deliveringThread.load() == std::this_thread::get_id()) {
        // Called from the callback: the delivery lock is ours already.
        m_closed.store(true);
        return;
    }
    std::lock_guard<std::mutex> lock(m_deliveryLock);
    m_closed.store(true);
    m_callback = nullptr;
}

void MidiInputDelivery::Receive(std::span<const uint8_t> bytes, std::chrono::steady_clock::time_point when) {
    if (m_closed.load()) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_deliveryLock);
    if (m_closed.load()) {
        return;
    }
    if (!m_started.load()) {
        m_parser.Reset();
        return;
    }
    const uint32_t startCount = m_startCount.load();
    // Catches a stop and restart with no bytes between, which would otherwise join an old fragment
    // to new data.
    if (startCount != m_parsedStartCount) {
        m_parser.Reset();
        m_parsedStartCount = startCount;
    }
    const std::chrono::steady_clock::duration sinceStart =
        when.time_since_epoch() - std::chrono::steady_clock::duration(m_startTicks.load());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    MidiInputMessage message;
    // Arrival 1500 ms after Start gives 1500; arrival before it gives 0.
    message.timestampMs = ms > 0 ? static_cast<uint32_t>(static_cast<uint64_t>(ms)) : 0;

    m_deliveringThread.store(std::this_thread::get_id());
    m_parser.Feed(
        bytes,
        [&](std::span<const uint8_t> complete) {
            if (m_closed.load() || !m_started.load()) {
                return;
            }
            message.bytes = complete;
            try {
                m_callback(message);
            } catch (const std::exception& e) {
                MidiLog(m_log, std::string("MIDI input: the receiver failed: ") + e.what());
            } catch (...) {
                MidiLog(m_log, "MIDI input: the receiver failed");
            }
        },
        m_log);
    m_deliveringThread.store(std::thread::id());
    if (m_closed.load()) {
        m_callback = nullptr;
    }
}

} // namespace Platform
