// Debug lines that input from outside may repeat without bound (a device
// sending malformed MIDI, a peer hanging up again and again), folded by kind
// as DebugLineFold does: a kind's first line is written at once, the rest of
// the second after it as one line with their count, written by a thread of
// the sink's own once that second is over. A kind is the line with its
// numbers left out; past kMaxKinds busy kinds, the rest fold together. Made
// by whoever makes the lines' source and shared by the copies of Folding's
// function; Add from any thread.
#pragma once

#include "Platform/DebugLineFold.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace Platform {

class DebugLineFoldSink {
public:
    // source: the words for where the lines come from in a count's line
    // ("MIDI"); write: where every line goes, on any thread.
    DebugLineFoldSink(std::string source, DebugLineFold::Writer write);
    // Writes what is still counted.
    ~DebugLineFoldSink();
    DebugLineFoldSink(const DebugLineFoldSink&) = delete;
    DebugLineFoldSink& operator=(const DebugLineFoldSink&) = delete;

    void Add(const std::string& line);

    // A function that adds its line to a sink of its own, shared by its
    // copies; the sink goes (writing what it counts) with the last copy.
    static std::function<void(const std::string& line)> Folding(std::string source,
                                                                DebugLineFold::Writer write);

    // The line with each run of digits as one '#'.
    static std::string KindOf(std::string_view line);

    static constexpr size_t kMaxKinds = 16;

private:
    static int64_t NowMs();
    // Writes the counts that are due, until the sink goes.
    void WriteDueCounts();

    const std::string m_source;
    const DebugLineFold::Writer m_write;
    // Guards the folds and m_ending; held while a fold writes, so that the
    // lines of one kind keep their order.
    std::mutex m_lock;
    std::condition_variable m_counted;
    std::map<std::string, DebugLineFold> m_kinds;
    DebugLineFold m_otherKinds;
    bool m_ending = false;
    std::thread m_writer;
};

} // namespace Platform
