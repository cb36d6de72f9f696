/*
 * Checks the parser that turns a MIDI byte stream, cut at arbitrary places, into whole messages.
 * Most tests go through Parse, which feeds pieces to one parser and gathers what it passes to the
 * message sink and the log. They cover running status, real-time bytes inside other messages, and
 * SysEx that is split, cut short or too long. The remaining tests call the static functions that
 * give a message's length by status and check messages before sending.
 */
#include "Platform/MidiStreamParser.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Platform::MidiStreamParser;

namespace {

using Bytes = std::vector<uint8_t>;

// Feeds the pieces in order and returns every message the parser completed.
struct ParseResult {
    // In the order of completion, which can differ from the order in which the messages began.
    std::vector<Bytes> messages;
    std::vector<std::string> log;
};

// One parser takes the pieces in turn, so a message may start in one and end in another. Nothing
// is flushed at the end: an unfinished message leaves no entry. A new parser per call keeps test
// rows independent.
ParseResult Parse(const std::vector<Bytes>& pieces, size_t limit = Platform::kMidiSysExLimit) {
    MidiStreamParser parser(limit);
    ParseResult result;
    const auto sink = [&](std::span<const uint8_t> message) {
        result.messages.emplace_back(message.begin(), message.end());
    };
    const Platform::MidiLogSink log = [&](const std::string& line) { result.log.push_back(line); };
    for (const Bytes& piece : pieces) {
        parser.Feed(piece, sink, log);
    }
    return result;
}

// Length counts both end markers and must be at least 2: SysEx(6) is F0, four bytes of 11, then
// F7.
Bytes SysEx(size_t totalLength) {
    Bytes bytes(totalLength, 0x11);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

} // namespace

TEST(MidiStreamParser, StatusBytesImplyTheMessageLength) {
    struct Row {
        uint8_t status;
        int32_t length;
    };
    // The low four bits of a channel status are the channel and don't affect the length, hence
    // pairs such as 0xC0 and 0xCF. Zero means no fixed length: the SysEx markers 0xF0 and 0xF7,
    // and data bytes below 0x80.
    const Row rows[] = {
        {0x80, 3}, {0x90, 3}, {0xAF, 3}, {0xB0, 3}, {0xBF, 3}, {0xC0, 2}, {0xCF, 2}, {0xD0, 2}, {0xDF, 2},
        {0xE0, 3}, {0xEF, 3}, {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF4, 2}, {0xF5, 2}, {0xF6, 1},
        {0xF7, 0}, {0xF8, 1}, {0xF9, 1}, {0xFA, 1}, {0xFE, 1}, {0xFF, 1}, {0x00, 0}, {0x7F, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MidiStreamParser::ShortMessageLength(row.status), row.length)
            << "status " << int(row.status);
    }
}

TEST(MidiStreamParser, ReceivedShortMessagesKeepTheLengthTheirStatusImplies) {
    struct Row {
        const char* what;
        Bytes stream;
        std::vector<Bytes> expected;
    };
    // In the running status row, 3E arrives without a status and reuses 90. In the real-time row,
    // F8 comes out first because the note is still incomplete. After F3 02 no status is in force,
    // so the trailing 03 is dropped.
    const Row rows[] = {
        {"note-on", {0x90, 0x3C, 0x64}, {{0x90, 0x3C, 0x64}}},
        {"program change", {0xC0, 0x05}, {{0xC0, 0x05}}},
        {"clock", {0xF8}, {{0xF8}}},
        {"MTC quarter frame", {0xF1, 0x23}, {{0xF1, 0x23}}},
        {"song position", {0xF2, 0x01, 0x02}, {{0xF2, 0x01, 0x02}}},
        {"song select", {0xF3, 0x04}, {{0xF3, 0x04}}},
        {"tune request", {0xF6}, {{0xF6}}},
        {"running status", {0x90, 0x3C, 0x64, 0x3E, 0x00}, {{0x90, 0x3C, 0x64}, {0x90, 0x3E, 0x00}}},
        {"real-time inside a message", {0x90, 0x3C, 0xF8, 0x64}, {{0xF8}, {0x90, 0x3C, 0x64}}},
        {"system common ends running status", {0xC0, 0x01, 0xF3, 0x02, 0x03}, {{0xC0, 0x01}, {0xF3, 0x02}}},
        {"stray data and F7 ignored", {0x12, 0xF7, 0xC0, 0x05}, {{0xC0, 0x05}}},
        {"a new status replaces a partial message", {0x90, 0x3C, 0xC0, 0x05}, {{0xC0, 0x05}}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Parse({row.stream}).messages, row.expected) << row.what;
    }
}

TEST(MidiStreamParser, SysExArrivesOnceAndWholeWhateverTheChunking) {
    const Bytes dump = SysEx(2902);
    // These sizes give 2902, 415, 12 and 1 pieces. With 7, the last piece holds only 4 bytes,
    // which is why the end offset is clipped to the dump's size.
    for (const size_t chunk : {size_t(1), size_t(7), size_t(256), size_t(2902)}) {
        std::vector<Bytes> pieces;
        for (size_t offset = 0; offset < dump.size(); offset += chunk) {
            pieces.emplace_back(dump.begin() + static_cast<std::ptrdiff_t>(offset),
                                dump.begin() +
                                    static_cast<std::ptrdiff_t>(std::min(dump.size(), offset + chunk)));
        }
        const ParseResult result = Parse(pieces);
        ASSERT_EQ(result.messages.size(), 1u) << "chunk " << chunk;
        EXPECT_EQ(result.messages[0], dump) << "chunk " << chunk;
    }
}

TEST(MidiStreamParser, RealTimeBytesInsideSysExPassWithoutBreakingIt) {
    const ParseResult result = Parse({{0xF0, 0x7E, 0xF8, 0x7F, 0xF7}});
    ASSERT_EQ(result.messages.size(), 2u);
    // The clock byte is delivered first, as the SysEx isn't complete until F7, and it is left out
    // of the SysEx bytes.
    EXPECT_EQ(result.messages[0], Bytes({0xF8}));
    EXPECT_EQ(result.messages[1], Bytes({0xF0, 0x7E, 0x7F, 0xF7}));
}

TEST(MidiStreamParser, SysExCutShortByAnotherStatusIsDroppedWithALogLine) {
    // The 0x90 has two effects: it ends the open SysEx and starts a message of its own, which must
    // not be lost with the dropped one.
    const ParseResult result = Parse({{0xF0, 0x47, 0x7F, 0x54}, {0x90, 0x3C, 0x64}});
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0], Bytes({0x90, 0x3C, 0x64}));
    EXPECT_EQ(result.log.size(), 1u);

    // A second F0 discards what was collected and begins afresh, so 01 and 02 must not show up in
    // the result.
    const ParseResult restarted = Parse({{0xF0, 0x01, 0x02}, {0xF0, 0x03, 0xF7}});
    ASSERT_EQ(restarted.messages.size(), 1u);
    EXPECT_EQ(restarted.messages[0], Bytes({0xF0, 0x03, 0xF7}));
}

TEST(MidiStreamParser, SysExOverTheLimitIsDroppedAndTheNextMessageStillArrives) {
    const size_t limit = Platform::kMidiSysExLimit;
    // Exactly at the limit: delivered.
    const ParseResult atLimit = Parse({SysEx(limit)});
    ASSERT_EQ(atLimit.messages.size(), 1u);
    EXPECT_EQ(atLimit.messages[0].size(), limit);

    // One byte over, then the rest of a long unterminated run: dropped, one log line.
    Bytes overlong(limit + 5000, 0x22);
    overlong.front() = 0xF0;
    // The late F7 closes the dropped run and yields neither a message nor a second log line. The
    // short SysEx at the end shows that collecting works again after a drop.
    const ParseResult over = Parse({overlong, {0xF7}, {0xC0, 0x05}, SysEx(6)});
    ASSERT_EQ(over.messages.size(), 2u);
    EXPECT_EQ(over.messages[0], Bytes({0xC0, 0x05}));
    EXPECT_EQ(over.messages[1], SysEx(6));
    EXPECT_EQ(over.log.size(), 1u);
}

TEST(MidiStreamParser, MessagesToSendAreChecked) {
    struct Row {
        Bytes bytes;
        int32_t result;
    };
    // The result is the length to send or kMidiInvalidArg. F0 and F7 are refused because they have
    // no fixed length, and 90 80 40 because 80 is a status byte in a data position.
    const Row shortRows[] = {
        {{0xC0, 0x05}, 2},
        {{0x90, 0x3C, 0x64}, 3},
        {{0x90, 0x3C}, 3}, // the missing byte is sent as 0
        {{0xF8}, 1},
        {{0xF8, 0x99}, 1}, // bytes past the length are not looked at
        {{}, Platform::kMidiInvalidArg},
        {{0x3C, 0x64}, Platform::kMidiInvalidArg},
        {{0xF0, 0x01, 0xF7}, Platform::kMidiInvalidArg},
        {{0xF7}, Platform::kMidiInvalidArg},
        {{0x90, 0x80, 0x40}, Platform::kMidiInvalidArg},
    };
    for (size_t i = 0; i < std::size(shortRows); ++i) {
        EXPECT_EQ(MidiStreamParser::CheckShortMessage(shortRows[i].bytes), shortRows[i].result)
            << "short row " << i;
    }
    struct SysExRow {
        Bytes bytes;
        bool whole;
    };
    // F0 F7 without data counts as whole, but a lone F0 can't serve as both ends. The last row is
    // stricter than receiving: a real-time byte inside is refused here, while the parser lets it
    // pass.
    const SysExRow sysExRows[] = {
        {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, true},
        {{0xF0, 0xF7}, true},
        {{0xF0}, false},
        {{0xF0, 0x01}, false},
        {{0x01, 0xF7}, false},
        {{0xF0, 0x90, 0xF7}, false},
        {{}, false},
        {{0xF0, 0x01, 0xF8, 0xF7}, false},
    };
    for (size_t i = 0; i < std::size(sysExRows); ++i) {
        EXPECT_EQ(MidiStreamParser::IsWholeSysEx(sysExRows[i].bytes), sysExRows[i].whole)
            << "sysex row " << i;
    }
}
