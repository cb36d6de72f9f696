// Test support: runs a piece of a test in a child process of its own, where
// it may change what a test must not change for the whole machine: a small
// file system of its own (tmpfs) mounted in a private mount namespace, which
// the piece can fill up or make read-only, and root's privileges given up, so
// that file permissions hold for it as they do for a user. The child answers
// with its exit code alone and never uses the test framework. Where the
// machine does not allow what is asked (no privilege to mount), the answer is
// kIsolationRefused and the test skips. Header-only (POSIX and Linux only),
// like TempFolder.h. Test thread; fork only from a test with no other threads
// (start those the test needs beside the child after StartIsolated).
#pragma once

#include <cerrno>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TQ::Testing {

// The exit code of a child that could not be set up as asked.
constexpr int kIsolationRefused = 77;

// Starts body in a child process set up as RunIsolated describes; its
// process id, or -1 when fork failed. AwaitIsolated gives its answer.
inline pid_t StartIsolated(const std::string& tmpfsAt, const std::string& tmpfsOptions, bool withoutRoot,
                           const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    if (!tmpfsAt.empty() &&
        (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
         ::mount("tmpfs", tmpfsAt.c_str(), "tmpfs", 0, tmpfsOptions.c_str()) != 0))
        ::_exit(kIsolationRefused);
    if (withoutRoot && ::geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0)
            ::_exit(kIsolationRefused);
    }
    ::_exit(body());
}

// Waits for a child StartIsolated started: its answer, as RunIsolated gives it.
inline int AwaitIsolated(pid_t child) {
    if (child < 0)
        return 126;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return 126;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}

// body's answer (0..76, 78..125), run in a child process; kIsolationRefused
// when the child could not be set up, 126 when it did not end by itself with
// an exit code (a signal, or fork failed). tmpfsAt, when not empty, is an
// existing folder where a new tmpfs (tmpfsOptions) is mounted first; with
// withoutRoot a child running as root then becomes the user "nobody" (65534)
// (one running as another user stays that user).
inline int RunIsolated(const std::string& tmpfsAt, const std::string& tmpfsOptions, bool withoutRoot,
                       const std::function<int()>& body) {
    return AwaitIsolated(StartIsolated(tmpfsAt, tmpfsOptions, withoutRoot, body));
}

// body in a child with a tmpfs of 256 KiB of its own at mountPoint.
inline int RunWithOwnTmpfs(const std::string& mountPoint, const std::function<int()>& body) {
    return RunIsolated(mountPoint, "size=256k", false, body);
}

// body in a child that is not root, so that file permissions hold for it.
inline int RunWithoutRoot(const std::function<int()>& body) {
    return RunIsolated({}, {}, true, body);
}

// Makes the file system mounted at path read-only (in the child's namespace).
inline bool RemountReadOnly(const std::string& path) {
    return ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace TQ::Testing
