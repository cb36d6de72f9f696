/*
 * Sorts incoming lines by kind into one fold each, under a single lock. Add writes a line at once
 * or leaves it counted in its fold; the sink's thread sleeps until the earliest counted fold is
 * due and flushes it. The destructor stops that thread first, then flushes whatever is left.
 */
#include "Platform/DebugLineFoldSink.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace Platform {

// The thread is the last member, so the folds, lock and flag it uses exist before it starts.
DebugLineFoldSink::DebugLineFoldSink(std::string source, DebugLineFold::Writer write)
    : m_source(std::move(source)), m_write(std::move(write)),
      m_otherKinds(
          [this](uint64_t count, const std::string& last) {
              return count == 1 ? last
                                : m_source + ": " + std::to_string(count) +
                                      " lines of many kinds within a second; the last: " + last;
          },
          m_write),
      m_writer([this] { WriteDueCounts(); }) {}

DebugLineFoldSink::~DebugLineFoldSink() {
    {
        // Set under the lock, so the thread cannot miss the notification between testing the flag
        // and starting to wait.
        const std::lock_guard<std::mutex> hold(m_lock);
        m_ending = true;
    }
    m_counted.notify_one();
    m_writer.join();
    const int64_t now = NowMs();
    // The thread has been joined, so the folds are flushed without the lock; true writes counts
    // whose second is not over yet.
    for (auto& [kind, fold] : m_kinds)
        fold.Flush(now, true);
    m_otherKinds.Flush(now, true);
}

int64_t DebugLineFoldSink::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Only the first digit of a run adds a '#': "port 12 lost 3" and "port 7 lost 45" both give "port
// # lost #".
std::string DebugLineFoldSink::KindOf(std::string_view line) {
    std::string kind;
    kind.reserve(line.size());
    for (size_t at = 0; at < line.size(); ++at) {
        const bool digit = line[at] >= '0' && line[at] <= '9';
        if (!digit)
            kind += line[at];
        else if (at == 0 || line[at - 1] < '0' || line[at - 1] > '9')
            kind += '#';
    }
    return kind;
}

void DebugLineFoldSink::Add(const std::string& line) {
    const int64_t now = NowMs();
    std::string kind = KindOf(line);
    const std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_kinds.find(kind);
    if (found == m_kinds.end()) {
        // A kind that counts nothing and is past its quiet second would
        // write its next line at once anyway: it may make room.
        if (m_kinds.size() >= kMaxKinds)
            std::erase_if(m_kinds, [now](const auto& entry) { return entry.second.IsIdle(now); });
        // If no idle kind made room, found stays at the end and the line goes to m_otherKinds
        // below.
        if (m_kinds.size() < kMaxKinds) {
            found = m_kinds
                        .try_emplace(
                            std::move(kind),
                            [source = m_source](uint64_t count, const std::string& last) {
                                return count == 1 ? last
                                                  : source + ": " + std::to_string(count) +
                                                        " lines of this kind within a second; "
                                                        "the last: " +
                                                        last;
                            },
                            m_write)
                        .first;
        }
    }
    DebugLineFold& fold = found == m_kinds.end() ? m_otherKinds : found->second;
    // May call the writer while m_lock is held, so the writer must not add to this same sink: the
    // mutex is not recursive.
    fold.Add(line, now);
    // A line written at once leaves nothing counted (WaitMs gives -1), so the thread is woken only
    // when it has a deadline to work out.
    if (fold.WaitMs(now) >= 0)
        m_counted.notify_one();
}

void DebugLineFoldSink::WriteDueCounts() {
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_ending) {
        const int64_t now = NowMs();
        int64_t wait = -1;
        const auto flush = [&](DebugLineFold& fold) {
            fold.Flush(now);
            if (const int64_t due = fold.WaitMs(now); due >= 0)
                wait = wait < 0 ? due : std::min(wait, due);
        };
        for (auto& [kind, fold] : m_kinds)
            flush(fold);
        flush(m_otherKinds);
        // Waiting releases the lock for Add. Any wake-up, even a spurious one, just recomputes the
        // deadlines: folds due in 300 and 700 ms give a wait of 300.
        if (wait < 0)
            m_counted.wait(hold);
        else
            m_counted.wait_for(hold, std::chrono::milliseconds(wait));
    }
}

std::function<void(const std::string& line)> DebugLineFoldSink::Folding(std::string source,
                                                                        DebugLineFold::Writer write) {
    // std::function needs a copyable callable and the sink is not copyable, so the copies share it
    // by pointer.
    auto sink = std::make_shared<DebugLineFoldSink>(std::move(source), std::move(write));
    return [sink](const std::string& line) { sink->Add(line); };
}

} // namespace Platform
