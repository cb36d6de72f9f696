#include "Platform/Console.h"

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
        if (count <= 0)
            return; // nowhere to report a failing standard error
        text.remove_prefix(static_cast<size_t>(count));
    }
}

} // namespace

void Console::Write(std::string_view text) {
    WriteAll(text);
}

void Console::WriteLine(std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
        WriteAll(text);
        return;
    }
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text).push_back('\n');
    WriteAll(line);
}

} // namespace Platform
