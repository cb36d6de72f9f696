/*
 * Launches one program at a time with posix_spawn and tracks it by m_pid alone, which is positive
 * from a successful start until the child's status has been collected. Start sets it and Wait
 * resets it to -1 on reaping. Terminate learns the outcome through Wait, so a later call sends no
 * signal to a process id the system may have reused.
 */
#include "testing/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace TQ::Testing {

ChildProcess::~ChildProcess() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

bool ChildProcess::Start(const std::string& path, const std::vector<std::string>& arguments,
                         const Environment& changes, const std::string& standardErrorFile) {
    // A child that has exited but was not yet collected by Wait also counts here; overwriting
    // m_pid would lose it unreaped.
    if (m_pid > 0)
        return false;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        bool changed = false;
        for (const auto& change : changes)
            changed = changed || change.first == name;
        // Inherited entries being changed are left out, so each appears once: CI=true with the
        // change {CI, 0} leaves only CI=0.
        if (!changed)
            environment.push_back(text);
    }
    for (const auto& change : changes)
        environment.push_back(change.first + "=" + change.second);
    // These pointers refer into the strings of environment, which must not grow or change from
    // here on.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> texts{path};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return false;
    bool ready = true;
    if (!standardErrorFile.empty())
        ready = ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, standardErrorFile.c_str(),
                                                   O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
    pid_t pid = -1;
    // posix_spawn does not search PATH, so path must locate the program itself.
    const bool started =
        ready && ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return false;
    m_pid = pid;
    return true;
}

std::optional<int> ChildProcess::Terminate(int timeoutMs) {
    if (m_pid <= 0)
        return std::nullopt;
    ::kill(m_pid, SIGTERM);
    if (const std::optional<int> ended = Wait(timeoutMs))
        return ended;
    ::kill(m_pid, SIGKILL);
    // SIGKILL cannot be caught; should even this wait run out, m_pid stays set and the destructor
    // tries again.
    return Wait(60000);
}

std::optional<int> ChildProcess::Wait(int timeoutMs) {
    if (m_pid <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid) {
            m_pid = -1;
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            // A child ended by SIGTERM (15) gives 143, by SIGKILL (9) 137.
            return 128 + WTERMSIG(status);
        }
        // Tested after waitpid, so a time-out of 0 still checks the child once.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace TQ::Testing
