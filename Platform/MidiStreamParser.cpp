/*
 * Cuts a stream of MIDI bytes into whole messages, one byte at a time, and checks messages to be
 * sent against the same length table. Feed keeps its state between calls, so a message may be
 * split over chunks. A data byte goes to the SysEx buffer while one is open, else to the short
 * message in progress, else it starts a new message from the running status.
 */
#include "Platform/MidiStreamParser.h"

#include <string>

namespace Platform {

namespace {

constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;

// Lengths of the system messages F0 to FF; 0 marks F0 and F7.
constexpr int32_t kSystemLengths[16] = {0, 2, 3, 2, 2, 2, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1};

} // namespace

MidiStreamParser::MidiStreamParser(size_t sysExLimit) : m_sysExLimit(sysExLimit) {}

int32_t MidiStreamParser::ShortMessageLength(uint8_t status) {
    if (status < 0x80) {
        return 0;
    }
    if (status >= 0xF0) {
        return kSystemLengths[status - 0xF0];
    }
    return (status >= 0xC0 && status <= 0xDF) ? 2 : 3;
}

int32_t MidiStreamParser::CheckShortMessage(std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        return kMidiInvalidArg;
    }
    const int32_t length = ShortMessageLength(bytes[0]);
    if (length == 0) {
        return kMidiInvalidArg;
    }
    // Checks only the data bytes that are there: 90 3C passes with length 3, and C0 05 FF passes
    // with length 2, its last byte ignored.
    for (size_t i = 1; i < bytes.size() && i < static_cast<size_t>(length); ++i) {
        if (bytes[i] >= 0x80) {
            return kMidiInvalidArg;
        }
    }
    return length;
}

bool MidiStreamParser::IsWholeSysEx(std::span<const uint8_t> bytes) {
    if (bytes.size() < 2 || bytes.front() != kSysExStart || bytes.back() != kSysExEnd) {
        return false;
    }
    // Stops before the closing F7, so F0 F7 with no data between passes.
    for (size_t i = 1; i + 1 < bytes.size(); ++i) {
        if (bytes[i] >= 0x80) {
            return false;
        }
    }
    return true;
}

void MidiStreamParser::Reset() {
    m_sysEx.clear();
    m_inSysEx = false;
    m_sysExOverflow = false;
    m_shortHave = 0;
    m_shortNeed = 0;
    m_runningStatus = 0;
}

void MidiStreamParser::DropSysEx(const MidiLogSink& log, const char* why) {
    // An overflowed message was logged when it passed the limit, so it gets no second line.
    if (!m_sysExOverflow) {
        MidiLog(log, std::string("MIDI input: dropped a SysEx message of ") + std::to_string(m_sysEx.size()) +
                         " bytes: " + why);
    }
    m_sysEx.clear();
    m_inSysEx = false;
    m_sysExOverflow = false;
}

void MidiStreamParser::Feed(std::span<const uint8_t> bytes, const MessageSink& sink, const MidiLogSink& log) {
    for (const uint8_t byte : bytes) {
        if (byte >= 0xF8) {
            // Real-time bytes may come anywhere, even inside another message.
            sink(std::span<const uint8_t>(&byte, 1));
            continue;
        }
        if (byte == kSysExEnd) {
            if (!m_inSysEx) {
                continue;
            }
            if (m_sysExOverflow) {
                m_sysEx.clear();
                m_inSysEx = false;
                m_sysExOverflow = false;
                continue;
            }
            m_sysEx.push_back(byte);
            m_inSysEx = false;
            sink(std::span<const uint8_t>(m_sysEx.data(), m_sysEx.size()));
            m_sysEx.clear();
            continue;
        }
        if (byte >= 0x80) {
            if (m_inSysEx) {
                DropSysEx(log, "another status byte came before its end (F7)");
            }
            m_shortHave = 0;
            if (byte == kSysExStart) {
                m_runningStatus = 0;
                m_inSysEx = true;
                m_sysEx.clear();
                m_sysEx.push_back(byte);
                continue;
            }
            // F1 to F6 end running status; channel messages set it, so 90 3C 40 3E 40 yields 90 3C
            // 40 and then 90 3E 40.
            m_runningStatus = byte < 0xF0 ? byte : 0;
            m_short[0] = byte;
            m_shortHave = 1;
            m_shortNeed = static_cast<size_t>(ShortMessageLength(byte));
        } else if (m_inSysEx) {
            if (m_sysExOverflow) {
                continue;
            }
            // Room must remain for the closing F7.
            if (m_sysEx.size() + 2 > m_sysExLimit) {
                // With a limit of 65536 this is reached when 65535 bytes are held: F7 would still
                // fit, but not one more data byte before it.
                MidiLog(log, "MIDI input: dropped a SysEx message longer than " +
                                 std::to_string(m_sysExLimit) + " bytes");
                m_sysExOverflow = true;
                m_sysEx.clear();
                // Lets go of the large buffer while the rest of the message is skipped.
                m_sysEx.shrink_to_fit();
                continue;
            }
            m_sysEx.push_back(byte);
            continue;
        } else if (m_shortHave > 0) {
            m_short[m_shortHave++] = byte;
        } else if (m_runningStatus != 0) {
            m_short[0] = m_runningStatus;
            m_short[1] = byte;
            m_shortHave = 2;
            m_shortNeed = static_cast<size_t>(ShortMessageLength(m_runningStatus));
        } else {
            continue;
        }
        if (m_shortHave == m_shortNeed) {
            const size_t length = m_shortHave;
            // Cleared before the sink runs, so the next byte starts a new message even if the sink
            // throws.
            m_shortHave = 0;
            sink(std::span<const uint8_t>(m_short, length));
        }
    }
}

} // namespace Platform
