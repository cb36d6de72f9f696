/*
 * Passes messages between threads through a short queue: Keep adds and Take empties, both under
 * m_lock. The number discarded leaves with the burst, and the caller hands it to ReportLetGo,
 * which takes no lock and so must stay on one thread. Describe uses no shared state.
 */
#include "TQFramework/Application/InstanceMessages.h"

#include "Platform/SingleInstance.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

namespace TQ {

void InstanceMessages::Keep(uint32_t code, std::string bytes) {
    const std::lock_guard<std::mutex> hold(m_lock);
    // Making room before the push keeps the queue at four: a fifth message removes the first and
    // m_dropped becomes 1.
    if (m_waiting.size() >= kMaxWaiting) {
        m_waiting.pop_front();
        ++m_dropped;
    }
    m_waiting.push_back({code, std::move(bytes)});
}

InstanceMessages::Burst InstanceMessages::Take() {
    Burst burst;
    const std::lock_guard<std::mutex> hold(m_lock);
    burst.messages.assign(std::make_move_iterator(m_waiting.begin()),
                          std::make_move_iterator(m_waiting.end()));
    // Moving leaves emptied elements behind, which the next take would deliver again.
    m_waiting.clear();
    burst.dropped = m_dropped;
    m_dropped = 0;
    return burst;
}

void InstanceMessages::ReportLetGo(size_t count, bool end) {
    // A steady clock, so setting the system time cannot upset the spacing of lines.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    m_letGo.Add(std::string(), now, count);
    m_letGo.Flush(now, end);
}

std::string InstanceMessages::Describe(const Message& message) {
    if (message.code != Platform::SingleInstance::kCommandLineCode)
        return "A later start asks to raise the window";
    const std::string& bytes = message.bytes;
    // Without a terminating zero, find gives npos and min picks the whole size.
    const size_t length = std::min(bytes.find('\0'), bytes.size());
    size_t shown = std::min(length, kShownBytes);
    // Back to the start of a character, so the line stays valid UTF-8.
    if (shown < length)
        while (shown > 0 && (static_cast<unsigned char>(bytes[shown]) & 0xC0) == 0x80)
            --shown;
    std::string line = "A later start's command line: ";
    for (size_t at = 0; at < shown; ++at) {
        // Control characters would break the line.
        const auto c = static_cast<unsigned char>(bytes[at]);
        // Unsigned, since bytes from 0x80 up could otherwise be negative and turn into '?'.
        line += c < 0x20 || c == 0x7F ? '?' : bytes[at];
    }
    if (shown < length)
        line += "... (" + std::to_string(length) + " bytes)";
    return line;
}

} // namespace TQ
