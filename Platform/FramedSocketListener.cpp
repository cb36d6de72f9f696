/*
 * Opens a socket file, waits for connections on it and wraps each one in a FramedSocket with the
 * frame limit given to Listen. Accept polls two descriptors at once, the listening socket and the
 * read end of a pipe, and Stop writes to that pipe to wake it. Listen must succeed before Accept
 * can return a connection. Destroying the object does not wait for an Accept in another thread, so
 * that thread must have left first.
 */
#include "Platform/FramedSocketListener.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {

namespace {

void CloseDescriptorIfOpen(int& fd) {
    if (fd >= 0)
        ::close(fd);
    // The -1 marks the descriptor as closed, so a second call does nothing.
    fd = -1;
}

} // namespace

FramedSocketListener::~FramedSocketListener() {
    Stop();
    // m_listenFd is set only after a successful Listen, so a file that made bind fail is not
    // removed here.
    if (m_listenFd >= 0)
        ::unlink(m_path.c_str());
    CloseDescriptorIfOpen(m_listenFd);
    CloseDescriptorIfOpen(m_wakeRead);
    CloseDescriptorIfOpen(m_wakeWrite);
}

bool FramedSocketListener::Listen(const std::string& path, size_t maxFrameBytes, std::string& error) {
    if (m_listenFd >= 0) {
        error = "already listening";
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.front() != '/' || path.size() >= sizeof(address.sun_path)) {
        error = "\"" + path + "\" is not an absolute socket path";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        error = std::string("no wake-up pipe (") + std::strerror(errno) + ")";
        return false;
    }
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("no socket can be made (") + std::strerror(errno) + ")";
        return false;
    }
    // Only this user may connect, from the moment the file exists.
    const mode_t oldMask = ::umask(0177);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    // Kept at once, because the calls that follow may change errno before the message is built.
    const int bindError = errno;
    ::umask(oldMask);
    if (bound != 0 || ::listen(fd, 4) != 0) {
        error = "cannot listen at \"" + path + "\" (" + std::strerror(bound != 0 ? bindError : errno) + ")";
        // The file is ours only if bind made it; after a failed bind, whatever stands at the path
        // is left alone.
        if (bound == 0)
            ::unlink(path.c_str());
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_path = path;
    m_maxFrameBytes = maxFrameBytes;
    return true;
}

std::unique_ptr<FramedSocket> FramedSocketListener::Accept() {
    if (m_listenFd < 0)
        return nullptr;
    for (;;) {
        pollfd waits[2] = {{m_listenFd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return nullptr;
        }
        // Tested before the socket, so Stop wins over a connection that is already waiting. The
        // byte is never read, so the pipe stays readable and later calls return null too.
        if (waits[1].revents != 0)
            return nullptr;
        if ((waits[0].revents & POLLIN) == 0)
            continue;
        const int connection = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        // When accept4 fails, the loop goes back to waiting instead of ending the listener.
        if (connection >= 0)
            return std::make_unique<FramedSocket>(connection, m_maxFrameBytes);
    }
}

void FramedSocketListener::Stop() {
    if (m_wakeWrite >= 0) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite, &wake, 1);
    }
}

} // namespace Platform
