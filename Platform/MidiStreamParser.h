// Turns received MIDI bytes into complete messages: short messages by the
// status-byte length table (running status expanded, real-time bytes passed
// through at once), SysEx reassembled from any chunking and capped. Owned by
// one input port; used on that port's delivery thread only.
#pragma once

#include "Platform/MidiPortService.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Platform {

class MidiStreamParser {
public:
    using MessageSink = std::function<void(std::span<const uint8_t> message)>;

    explicit MidiStreamParser(size_t sysExLimit = kMidiSysExLimit);

    // Feeds received bytes; calls `sink` once for each message they complete.
    // A SysEx message cut short by another status byte, or longer than the
    // limit, is dropped with a line to `log`. Stray data bytes and a stray F7
    // are ignored.
    void Feed(std::span<const uint8_t> bytes, const MessageSink& sink, const MidiLogSink& log);
    // Forgets any partial message and the running status.
    void Reset();

    // The length a status byte implies, used for sending and receiving alike:
    // 80-BF and E0-EF 3; C0-DF 2; F1, F3, F4, F5 2; F2 3; F6 and F8-FF 1.
    // 0 for F0, F7 and data bytes (not short messages).
    static int32_t ShortMessageLength(uint8_t status);
    // The length of the short message `bytes` starts, or kMidiInvalidArg when
    // it is empty, does not start with a short status byte, or one of the data
    // bytes it implies has its top bit set.
    static int32_t CheckShortMessage(std::span<const uint8_t> bytes);
    // True for F0, data bytes below 80, F7 (at least two bytes).
    static bool IsWholeSysEx(std::span<const uint8_t> bytes);

private:
    void DropSysEx(const MidiLogSink& log, const char* why);

    size_t m_sysExLimit;
    std::vector<uint8_t> m_sysEx; // the SysEx message being assembled
    bool m_inSysEx = false;
    bool m_sysExOverflow = false; // past the limit: ignore bytes up to its end
    uint8_t m_short[3] = {};      // the short message being assembled
    size_t m_shortHave = 0;
    size_t m_shortNeed = 0;
    uint8_t m_runningStatus = 0; // 0 when none
};

} // namespace Platform
