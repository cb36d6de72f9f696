// The messages of later starts on their way from the single-instance
// channel's listening thread to the user-interface thread. A later start
// may send faster than the pump takes (a script starting the program in a
// loop, or anyone of the same user writing to the socket): only the newest
// few wait, each at most one frame long, so what waits stays within a few
// hundred kilobytes whatever arrives. Keep on any thread, Take on one.
#pragma once

#include "Platform/DebugLineFold.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace TQ {

class InstanceMessages {
public:
    // A later start asks for nothing older than its own command line: four
    // leave room for a few starts in a row.
    static constexpr size_t kMaxWaiting = 4;
    // How much of a command line the debug line shows.
    static constexpr size_t kShownBytes = 160;

    struct Message {
        uint32_t code = 0;
        std::string bytes;
    };
    // What waited at one take, oldest first, and how many older messages
    // were let go since the last take to make room for them.
    struct Burst {
        std::vector<Message> messages;
        size_t dropped = 0;
    };

    // Writes the line of count more messages let go unread (Burst::dropped)
    // as DebugLineFold does, at most one a second, the count of the second
    // after it written once that is over and another take comes; end: the
    // count still held. Take's thread.
    void ReportLetGo(size_t count, bool end = false);

    // Keeps a message; when kMaxWaiting wait already, the oldest goes.
    void Keep(uint32_t code, std::string bytes);
    // What waits now, and the count of those let go; empty after.
    Burst Take();

    // One short line for the debug output saying what message holds: a raise,
    // or the text of a command line (its UTF-8 up to its terminating zero),
    // cut to kShownBytes and to whole characters, then with its length.
    static std::string Describe(const Message& message);

private:
    std::mutex m_lock;
    std::deque<Message> m_waiting;
    size_t m_dropped = 0;
    Platform::DebugLineFold m_letGo{[](uint64_t count, const std::string&) {
        return std::to_string(count) + " earlier messages of later starts were let go unread";
    }};
};

} // namespace TQ
