// Debug lines of one kind that may come in a flood (messages dropped or
// taken by a listener anyone may write to), at most one a second: the first
// is written at once; those that come within the second after it are counted
// and written as one line when that second is over (or at the end), with
// their count and the last one. A line that differs from the others of its
// second is named there too, up to kNamedLines different ones; the count of
// those beyond is said. However many come, and however they differ, the
// debug output gets at most one line a second of them. One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class DebugLineFold {
public:
    // The line of count events (one or more), the last of them in words.
    using Format = std::function<std::string(uint64_t count, const std::string& last)>;
    // Where the lines go; the debug output (Console::DebugLine) when empty.
    using Writer = std::function<void(std::string_view line)>;

    explicit DebugLineFold(Format format, Writer write = {});

    // count more events at now (milliseconds of a steady clock), the last
    // of them what.
    void Add(std::string what, int64_t now, uint64_t count = 1);
    // How long until the counted ones are due (-1 when none is counted).
    int64_t WaitMs(int64_t now) const;
    // Writes the counted ones once they are due, or all of them at the end.
    void Flush(int64_t now, bool end = false);
    // Nothing is counted and the next event would be written at once.
    bool IsIdle(int64_t now) const { return m_count == 0 && now >= m_quietUntil; }

    static constexpr int64_t kIntervalMs = 1000;
    // The most different lines one written line names, the last included.
    static constexpr size_t kNamedLines = 4;

private:
    void Write(int64_t now);

    Format m_format;
    Writer m_write;
    std::string m_last;
    uint64_t m_count = 0;
    // The different lines counted since the last write, in the order they
    // first came (at most kNamedLines); how many counted events were of
    // none of them, and how many of those the last Add brought.
    std::vector<std::string> m_named;
    uint64_t m_unnamed = 0;
    uint64_t m_lastUnnamed = 0;
    int64_t m_quietUntil = 0;
};

} // namespace Platform
