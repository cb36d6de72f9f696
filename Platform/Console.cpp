/*
 * Sends diagnostic text either straight to standard error or to an installed hook. Direct output
 * funnels through one locked write loop, while the hook is an atomic pointer read without that
 * lock, so a hook may itself call Write or WriteLine.
 */
#include "Platform/Console.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <unistd.h>

namespace Platform {
namespace {

std::mutex& StderrLock() {
    static std::mutex lock;
    return lock;
}

void WriteAll(std::string_view text) {
    std::lock_guard<std::mutex> hold(StderrLock());
    while (!text.empty()) {
        ssize_t count = ::write(STDERR_FILENO, text.data(), text.size());
        if (count < 0 && errno == EINTR)
            continue;
        // Zero ends the loop too; without progress it would spin holding the lock.
        if (count <= 0)
            return; // nowhere to report a failing standard error
        text.remove_prefix(static_cast<size_t>(count));
    }
}

std::atomic<const Console::DebugOutputHook*> g_debugOutput{nullptr};

} // namespace

void Console::Write(std::string_view text) {
    WriteAll(text);
}

void Console::WriteLine(std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
        WriteAll(text);
        return;
    }
    // Joined first, so no other thread's text can land between the line and its line feed.
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text).push_back('\n');
    WriteAll(line);
}

void Console::SetDebugOutput(const DebugOutputHook* hook) {
    g_debugOutput.store(hook);
}

void Console::DebugLine(std::string_view text) {
    // Loaded once, so the test and the call use the same hook even if another thread replaces it
    // meanwhile.
    if (const DebugOutputHook* hook = g_debugOutput.load())
        hook->write(text);
    else
        WriteLine(text);
}

void Console::ReportLine(std::string_view text) {
    WriteLine(text);
    const DebugOutputHook* hook = g_debugOutput.load();
    if (hook && !hook->writesToConsole())
        hook->write(text);
}

} // namespace Platform
