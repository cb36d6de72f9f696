// The program's diagnostic output: one narrow and one wide debug stream whose
// flushed pieces go to standard error, or as UDP datagrams when a debug port
// is set, and the entry point DebugLog for one line from anywhere. A line
// logged again and again in a burst is written once, then its count. The one
// process-wide record is made on first use and flushed at exit; from then on
// it is also where the Linux layer's diagnostic lines go (Platform::Console). Any thread:
// the streams and the record share one lock.
#pragma once

#include "TQFramework/System/DebugStream.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

namespace TQ {

class DebugDatagramSender;

class DebugOutput {
public:
    // Writes one piece to the console (standard error).
    using ConsoleWriter = std::function<void(std::string_view)>;

    // A record that sends datagrams through sender and writes console text
    // through console; the process-wide one uses the system's.
    DebugOutput(DebugDatagramSender& sender, ConsoleWriter console);
    // Writes the count of a line still held back.
    ~DebugOutput();
    DebugOutput(const DebugOutput&) = delete;
    DebugOutput& operator=(const DebugOutput&) = delete;

    static DebugOutput& Instance();

    // The streams diagnostic text goes to: at first the debug streams, after
    // OpenConsole the console streams. Writers hold Lock() across a whole
    // message so that other threads' text does not break into it.
    std::ostream& NarrowStream() { return *m_currentNarrowStream.load(); }
    std::wostream& WideStream() { return *m_currentWideStream.load(); }
    std::recursive_mutex& Lock() { return m_lock; }

    // A port of 0 or less (the default, -1) sends the debug streams' pieces to
    // the console; a positive port sends them as datagrams to the host.
    void SetPort(int32_t port);
    int32_t GetPort() const { return m_debugPort.load(); }
    // Empty (the default): no host was named.
    void SetHost(const std::string& host);
    std::string GetHost() const;

    // From now on diagnostic text goes to the console streams, whatever the port.
    void OpenConsole();
    // Whether text written now goes to the console (standard error).
    bool WritesToConsole() const;

    // Writes text and a line feed (unless it ends with one) to the current
    // narrow stream and flushes, under the lock. Wide text is written as UTF-8.
    // The same text logged again within kBurstInterval of the one before is
    // only counted: the count is written as one line of its own (the text
    // with "repeated N more times") when other text comes, when the burst
    // goes on for kBurstInterval past the last line written, at FlushRepeats
    // and when the record goes.
    void Log(std::string_view text);
    void Log(std::wstring_view text);
    // Writes the count of the line logged again since it was written, if any;
    // the next line is written whatever it is.
    void FlushRepeats();

    static constexpr std::chrono::milliseconds kBurstInterval{1000};

private:
    using Clock = std::chrono::steady_clock;

    // Where a piece of the debug streams goes.
    void Route(std::string_view text);
    // A piece of the console streams.
    void ToConsole(std::string_view text);
    // Text other than Log's own is going out: the held-back count goes first
    // and the burst is over.
    void BeforeOtherText();
    // The held-back count as a line of its own; the burst goes on.
    void WriteRepeats();
    void WriteLine(std::string_view line);

    // Declared first: the streams flush through these while they are destroyed.
    mutable std::recursive_mutex m_lock; // guards the streams' buffers and m_debugHost
    DebugDatagramSender& m_sender;
    ConsoleWriter m_console;
    std::string m_debugHost;
    std::atomic<int32_t> m_debugPort{-1};

    basic_dostream<char> m_narrowStream;
    basic_dostream<wchar_t> m_wideStream;
    basic_dostream<char> m_consoleNarrowStream;
    basic_dostream<wchar_t> m_consoleWideStream;
    std::atomic<std::ostream*> m_currentNarrowStream;
    std::atomic<std::wostream*> m_currentWideStream;

    // The burst, under m_lock: the line Log wrote last, how often it came
    // again since it or its count was written, when that was and when it
    // came last. m_writing: Log's own text is going out.
    std::string m_lastLine;
    bool m_burstOpen = false;
    uint64_t m_repeats = 0;
    Clock::time_point m_lastWritten;
    Clock::time_point m_lastSeen;
    bool m_writing = false;
};

// Holds the debug output's lock for a scope, so a message written to the
// streams in several steps stays together.
class CAutoDebugOutputLock {
public:
    CAutoDebugOutputLock() : m_hold(DebugOutput::Instance().Lock()) {}

private:
    std::lock_guard<std::recursive_mutex> m_hold;
};

// The process-wide record's current streams.
std::ostream& GetDebugStream();
std::wostream& GetWideDebugStream();

// The destination the application shell reads from the command line.
void SetDebugPort(int32_t port);
int32_t GetDebugPort();
void SetDebugHost(const std::string& host);
std::string GetDebugHost();

// Makes the console streams (standard error) the current debug streams.
void OpenDebugConsole();

// One line of diagnostic text, from any thread, through the process-wide record.
void DebugLog(std::string_view text);
void DebugLog(std::wstring_view text);

} // namespace TQ
