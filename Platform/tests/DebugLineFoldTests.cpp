#include "Platform/DebugLineFold.h"
#include "Platform/DebugLineFoldSink.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The lines a fold wrote, the count given first.
std::string CountedLine(uint64_t count, const std::string& last) {
    return std::to_string(count) + " of them; the last: " + last;
}

// What a fold writes for events within one second, the first of them alone
// and the rest at the end: every line unlike the others is named, up to
// the few a line names, and the count of the rest is said.
TEST(DebugLineFoldTests, ALineUnlikeTheFloodIsNamedOrCounted) {
    const struct {
        const char* what;
        std::vector<std::string> events;
        std::string counted; // the second line
    } rows[] = {
        {"one line again and again", {"a", "a", "a", "a"}, "3 of them; the last: a"},
        {"another line among them", {"a", "a", "b", "a"}, "3 of them; the last: a; also: b"},
        {"another as the last", {"a", "a", "a", "b"}, "3 of them; the last: b; also: a"},
        {"more kinds than are named",
         {"x", "a", "b", "c", "d", "e", "a", "f"},
         "7 of them; the last: f; also: a | b | c | d; 1 more of other lines not written"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> lines;
        Platform::DebugLineFold fold(&CountedLine, [&](std::string_view line) { lines.emplace_back(line); });
        for (const std::string& event : row.events)
            fold.Add(event, 0);
        fold.Flush(0, true);
        ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0], "1 of them; the last: " + row.events[0]);
        EXPECT_EQ(lines[1], row.counted);
    }
}

TEST(DebugLineFoldTests, AKindIsTheLineWithoutItsNumbers) {
    const struct {
        const char* line;
        const char* kind;
    } rows[] = {
        {"dropped a SysEx message of 37 bytes", "dropped a SysEx message of # bytes"},
        {"F7 at 1024, 2048", "F# at #, #"},
        {"no number", "no number"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Platform::DebugLineFoldSink::KindOf(row.line), row.kind) << row.line;
}

// Lines from another thread: each kind's first is written at once (a flood
// of one kind holds no other back), and the count of the rest comes once
// its second is over, with no line after it to bring it.
TEST(DebugLineFoldTests, ASinkWritesEachKindAtOnceAndItsCountAfterASecond) {
    std::mutex lock;
    std::condition_variable written;
    std::vector<std::string> lines;
    Platform::DebugLineFoldSink sink("MIDI", [&](std::string_view line) {
        const std::lock_guard<std::mutex> hold(lock);
        lines.emplace_back(line);
        written.notify_one();
    });
    for (int k = 0; k < 500; ++k)
        sink.Add("dropped a message of " + std::to_string(k) + " bytes");
    sink.Add("hung up");
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_TRUE(written.wait_for(hold, std::chrono::seconds(10), [&] { return lines.size() == 3; }))
        << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "dropped a message of 0 bytes");
    EXPECT_EQ(lines[1], "hung up");
    EXPECT_EQ(
        lines[2].rfind("MIDI: 499 lines of this kind within a second; the last: dropped a message of 499 "
                       "bytes; also: dropped a message of 1 bytes",
                       0),
        0u)
        << lines[2];
}

} // namespace
