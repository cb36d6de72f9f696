// Fuzz target of the MIDI stream parser: received bytes as the port delivers
// them, in pieces. The first byte sets the piece size. Every message it
// completes is whole: a SysEx message from F0 to F7 within the limit with only
// data bytes between, or a short message of the length its status implies.
#include "Platform/MidiStreamParser.h"
#include "testing/FuzzTarget.h"

#include <algorithm>
#include <span>
#include <string>

TQ_FUZZ_TARGET(MidiStreamParser)(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    constexpr size_t kLimit = 512; // small, so the limit is reached
    const size_t piece = 1 + data[0] % 64;
    const std::span<const uint8_t> stream(data + 1, size - 1);
    Platform::MidiStreamParser parser(kLimit);
    auto sink = [&](std::span<const uint8_t> message) {
        TQ_FUZZ_CHECK(!message.empty());
        if (message.empty())
            return;
        if (message[0] == 0xF0) {
            TQ_FUZZ_CHECK(Platform::MidiStreamParser::IsWholeSysEx(message));
            TQ_FUZZ_CHECK(message.size() <= kLimit);
        } else {
            TQ_FUZZ_CHECK(Platform::MidiStreamParser::CheckShortMessage(message) ==
                          static_cast<int32_t>(message.size()));
        }
    };
    auto log = [](const std::string&) {};
    for (size_t at = 0; at < stream.size(); at += piece)
        parser.Feed(stream.subspan(at, std::min(piece, stream.size() - at)), sink, log);
    parser.Reset();
    return 0;
}
