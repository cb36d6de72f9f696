/*
 * Moves length-prefixed frames over a Unix stream socket. Connect checks the path and the peer's
 * user before it hands out an object, which from then on owns the descriptor. Write builds header
 * and bytes into one buffer and pushes it out under a lock; Read takes the four header bytes,
 * checks the length, then takes the body. Both rest on loops that carry on after partial transfers
 * and interrupted calls, because a stream socket keeps no frame borders of its own. After any
 * result other than a whole frame, the reader has no known start for the next one.
 */
#include "Platform/FramedSocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {

FramedSocket::FramedSocket(int fd, size_t maxFrameBytes) : m_fd(fd), m_maxFrameBytes(maxFrameBytes) {}

FramedSocket::~FramedSocket() {
    if (m_fd >= 0)
        ::close(m_fd);
}

uint32_t FramedSocket::CurrentUserId() {
    return static_cast<uint32_t>(::geteuid());
}

std::unique_ptr<FramedSocket> FramedSocket::Connect(const std::string& path, uint32_t requiredPeerUid,
                                                    size_t maxFrameBytes, std::string& error) {
    if (path.empty() || path.front() != '/') {
        error = "\"" + path + "\" is not an absolute path";
        return nullptr;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= keeps room for the terminating null copied below: with Linux's 108-byte sun_path, the
    // longest path is 107 characters.
    if (path.size() >= sizeof(address.sun_path)) {
        error = "\"" + path + "\" is too long for a socket path";
        return nullptr;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    struct stat info {};
    // The stat gives clearer reasons than a failed connect would. It does not settle who serves
    // the socket; the peer's user id does that after connecting.
    if (::stat(path.c_str(), &info) != 0) {
        error = "\"" + path + "\" cannot be reached (" + std::strerror(errno) + ")";
        return nullptr;
    }
    if (!S_ISSOCK(info.st_mode)) {
        error = "\"" + path + "\" is not a socket";
        return nullptr;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("no socket can be made (") + std::strerror(errno) + ")";
        return nullptr;
    }
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        error = "\"" + path + "\" does not answer (" + std::strerror(errno) + ")";
        ::close(fd);
        return nullptr;
    }
    ucred peer{};
    socklen_t length = sizeof(peer);
    // The kernel supplies these credentials, so they do not depend on anything the peer sends.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        error = "the owner of \"" + path + "\" cannot be told (" + std::strerror(errno) + ")";
        ::close(fd);
        return nullptr;
    }
    if (static_cast<uint32_t>(peer.uid) != requiredPeerUid) {
        error = "\"" + path + "\" is served by another user (uid " + std::to_string(peer.uid) + ")";
        ::close(fd);
        return nullptr;
    }
    // The object closes fd from here on; until now each failing path had to close it itself.
    return std::make_unique<FramedSocket>(fd, maxFrameBytes);
}

std::vector<uint8_t> FramedSocket::Encode(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + bytes.size());
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    // Lowest byte first, whatever the machine's own byte order: a length of 300 (0x12C) travels as
    // 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>((length >> shift) & 0xFF));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

bool FramedSocket::Write(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > m_maxFrameBytes)
        return false;
    // Encoded before the lock is taken, so copying a large frame does not hold up other writers.
    const std::vector<uint8_t> frame = Encode(bytes);
    std::lock_guard<std::mutex> hold(m_writeLock);
    return SendAll(frame);
}

bool FramedSocket::WriteRaw(std::span<const uint8_t> bytes) {
    std::lock_guard<std::mutex> hold(m_writeLock);
    return SendAll(bytes);
}

bool FramedSocket::SendAll(std::span<const uint8_t> bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from sent. MSG_NOSIGNAL turns
        // a closed peer into an error return; without it SIGPIPE would by default end the process.
        // On false, some bytes may already have gone out.
        const ssize_t count = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

FramedSocket::Got FramedSocket::ReadExactly(uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::recv(m_fd, out + done, count - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // A peer that closed with bytes of ours unread resets the stream: it
        // hung up all the same.
        const bool hungUp = got == 0 || (got < 0 && errno == ECONNRESET);
        if (hungUp)
            return done == 0 ? Got::HungUpBefore : Got::HungUpInside;
        if (got < 0)
            return Got::Failed;
        done += static_cast<size_t>(got);
    }
    return Got::All;
}

FramedSocket::ReadResult FramedSocket::Read(std::vector<uint8_t>& frame) {
    frame.clear();
    uint8_t header[kHeaderBytes];
    switch (ReadExactly(header, kHeaderBytes)) {
    case Got::All:
        break;
    case Got::HungUpBefore:
        return ReadResult::Closed;
    case Got::HungUpInside:
        return ReadResult::CutOff;
    case Got::Failed:
        return ReadResult::Broken;
    }
    // Each byte is widened before the shift, since a byte of 0x80 or more promoted to int would
    // not fit when shifted by 24.
    const uint32_t length = uint32_t{header[0]} | (uint32_t{header[1]} << 8) | (uint32_t{header[2]} << 16) |
                            (uint32_t{header[3]} << 24);
    if (length == 0)
        return ReadResult::Broken;
    // Tested before the resize, so a header cannot make this side allocate more than the limit.
    if (length > m_maxFrameBytes)
        return ReadResult::TooLong;
    frame.resize(length);
    const Got body = ReadExactly(frame.data(), length);
    if (body == Got::All)
        return ReadResult::Frame;
    frame.clear();
    // HungUpBefore on the body is still a cut-off frame, because its header has already come.
    return body == Got::Failed ? ReadResult::Broken : ReadResult::CutOff;
}

// Shuts the stream down without closing m_fd, so a thread blocked in recv wakes while the
// descriptor number stays taken. Only the destructor closes it.
void FramedSocket::Shutdown() {
    ::shutdown(m_fd, SHUT_RDWR);
}

} // namespace Platform
