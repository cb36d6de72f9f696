// Debug lines of one kind that may come in a flood (messages dropped or
// taken by a listener anyone may write to), at most one a second: the first
// is written at once; those that come within the second after it are counted
// and written as one line when that second is over (or at the end), with
// their count and the last one. However many come, and however they differ,
// the debug output gets at most one line a second of them. One thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

class DebugLineFold {
public:
    // The line of count events (one or more), the last of them in words.
    using Format = std::function<std::string(uint64_t count, const std::string& last)>;

    explicit DebugLineFold(Format format);

    // count more events at now (milliseconds of a steady clock), the last
    // of them what.
    void Add(std::string what, int64_t now, uint64_t count = 1);
    // How long until the counted ones are due (-1 when none is counted).
    int64_t WaitMs(int64_t now) const;
    // Writes the counted ones once they are due, or all of them at the end.
    void Flush(int64_t now, bool end = false);

    static constexpr int64_t kIntervalMs = 1000;

private:
    void Write(int64_t now);

    Format m_format;
    std::string m_last;
    uint64_t m_count = 0;
    int64_t m_quietUntil = 0;
};

} // namespace Platform
