// A program started by a test as a process of its own: started with its
// arguments and this process's environment with some variables changed (and
// its standard error written to a file when asked), waited for with a
// time-out, asked to end, and killed if it is still running when the object
// goes. Test thread.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace TQ::Testing {

class ChildProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    ChildProcess() = default;
    // Kills the process (SIGKILL) and reaps it when it is still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts path with arguments (the program's name is path) in this
    // process's environment with each of changes set, its standard error
    // into the file standardErrorFile (made or emptied) unless that is
    // empty; false when it could not be started.
    bool Start(const std::string& path, const std::vector<std::string>& arguments,
               const Environment& changes = {}, const std::string& standardErrorFile = {});
    // Waits up to timeoutMs for the process to end: its exit code, 128 + the
    // signal that ended it, or nothing while it still runs.
    std::optional<int> Wait(int timeoutMs);
    // Asks the process to end (SIGTERM), waits up to timeoutMs, then kills
    // it: how it ended, as Wait answers; nothing when it was not running.
    std::optional<int> Terminate(int timeoutMs);
    bool IsRunning() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

} // namespace TQ::Testing
