#include "TQFramework/System/DebugOutput.h"

#include "Platform/Console.h"
#include "TQFramework/System/DebugDatagramSender.h"
#include "TQFramework/Utilities/Storage/Utf.h"

namespace TQ {

namespace {

// count with a comma between groups of three digits, whatever the locale.
std::string GroupedCount(uint64_t count) {
    std::string digits = std::to_string(count);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

} // namespace

DebugOutput::DebugOutput(DebugDatagramSender& sender, ConsoleWriter console)
    : m_sender(sender), m_console(std::move(console)),
      m_narrowStream(m_lock, [this](std::string_view text) { Route(text); }),
      m_wideStream(m_lock, [this](std::string_view text) { Route(text); }),
      m_consoleNarrowStream(m_lock, [this](std::string_view text) { ToConsole(text); }),
      m_consoleWideStream(m_lock, [this](std::string_view text) { ToConsole(text); }),
      m_currentNarrowStream(&m_narrowStream), m_currentWideStream(&m_wideStream) {}

DebugOutput::~DebugOutput() {
    try {
        FlushRepeats();
    } catch (...) {
        // Nowhere left to report it: the count is lost, the program ends.
    }
}

DebugOutput& DebugOutput::Instance() {
    // The sender and the console's lock are made first, so that they are still
    // there when the record flushes its streams at exit.
    static DebugDatagramSender& sender =
        (Platform::Console::Write(std::string_view()), DebugDatagramSender::Instance());
    static DebugOutput record(sender, [](std::string_view text) { Platform::Console::Write(text); });
    // The Linux layer's diagnostic lines come here while the record lives;
    // made after it, so the hook is taken away before the record goes.
    static const Platform::Console::DebugOutputHook hook{[](std::string_view line) { Instance().Log(line); },
                                                         [] { return Instance().WritesToConsole(); }};
    static const struct HookInstallation {
        HookInstallation() { Platform::Console::SetDebugOutput(&hook); }
        ~HookInstallation() { Platform::Console::SetDebugOutput(nullptr); }
    } installation;
    return record;
}

// The destination is resolved before the port or host takes effect and
// outside the lock, so a slow name look-up never holds up other threads'
// logging: by the time a piece is routed to the network, it is known.
void DebugOutput::SetPort(int32_t port) {
    // A count goes where its line went.
    FlushRepeats();
    if (port > 0) {
        const std::string host = GetHost();
        m_sender.ResolveDestination(host.empty() ? nullptr : host.c_str());
    }
    m_debugPort.store(port);
}

void DebugOutput::SetHost(const std::string& host) {
    if (m_debugPort.load() > 0)
        m_sender.ResolveDestination(host.empty() ? nullptr : host.c_str());
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_debugHost = host;
}

std::string DebugOutput::GetHost() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_debugHost;
}

void DebugOutput::OpenConsole() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // What the debug streams still hold goes out the way it was meant to.
    FlushRepeats();
    m_narrowStream.flush();
    m_wideStream.flush();
    m_currentNarrowStream.store(&m_consoleNarrowStream);
    m_currentWideStream.store(&m_consoleWideStream);
}

bool DebugOutput::WritesToConsole() const {
    return m_currentNarrowStream.load() == &m_consoleNarrowStream || m_debugPort.load() <= 0;
}

void DebugOutput::Log(std::string_view text) {
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // A repeat costs a comparison and a look at the clock, nothing more.
    const Clock::time_point now = Clock::now();
    if (m_burstOpen && text == m_lastLine && now - m_lastSeen < kBurstInterval) {
        ++m_repeats;
        m_lastSeen = now;
        // A burst that goes on says so now and then, not only at its end.
        if (now - m_lastWritten >= kBurstInterval)
            WriteRepeats();
        return;
    }
    WriteRepeats();
    WriteLine(text);
    m_lastLine.assign(text);
    m_burstOpen = true;
    m_lastWritten = now;
    m_lastSeen = now;
}

void DebugOutput::FlushRepeats() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    WriteRepeats();
    m_burstOpen = false;
}

void DebugOutput::WriteRepeats() {
    // Called under m_lock.
    if (m_repeats == 0)
        return;
    const uint64_t repeats = m_repeats;
    m_repeats = 0;
    m_lastWritten = Clock::now();
    WriteLine(m_lastLine + " (repeated " + GroupedCount(repeats) +
              (repeats == 1 ? " more time)" : " more times)"));
}

void DebugOutput::WriteLine(std::string_view line) {
    // Called under m_lock.
    m_writing = true;
    std::ostream& out = NarrowStream();
    out.clear();
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.put('\n');
    out.flush();
    m_writing = false;
}

void DebugOutput::BeforeOtherText() {
    // Called by the streams' buffers, which hold m_lock.
    if (!m_writing)
        FlushRepeats();
}

void DebugOutput::Log(std::wstring_view text) {
    Log(std::string_view(UTF8FromWide(text)));
}

void DebugOutput::ToConsole(std::string_view text) {
    // Called by the console streams' buffers, which hold m_lock.
    BeforeOtherText();
    m_console(text);
}

void DebugOutput::Route(std::string_view text) {
    // Called by the debug streams' buffers, which hold m_lock.
    BeforeOtherText();
    const int32_t port = m_debugPort.load();
    if (port <= 0) {
        m_console(text);
        return;
    }
    m_sender.Send(m_debugHost.empty() ? nullptr : m_debugHost.c_str(), port, text);
}

std::ostream& GetDebugStream() {
    return DebugOutput::Instance().NarrowStream();
}

std::wostream& GetWideDebugStream() {
    return DebugOutput::Instance().WideStream();
}

void SetDebugPort(int32_t port) {
    DebugOutput::Instance().SetPort(port);
}

int32_t GetDebugPort() {
    return DebugOutput::Instance().GetPort();
}

void SetDebugHost(const std::string& host) {
    DebugOutput::Instance().SetHost(host);
}

std::string GetDebugHost() {
    return DebugOutput::Instance().GetHost();
}

void OpenDebugConsole() {
    DebugOutput::Instance().OpenConsole();
}

void DebugLog(std::string_view text) {
    DebugOutput::Instance().Log(text);
}

void DebugLog(std::wstring_view text) {
    DebugOutput::Instance().Log(text);
}

} // namespace TQ
