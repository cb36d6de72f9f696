#include "Platform/SingleInstance.h"

#include "Platform/Console.h"
#include "Platform/Folders.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CloseIfOpen(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

uint32_t ReadUint32LE(const unsigned char* bytes) {
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
           (uint32_t{bytes[3]} << 24);
}

void AppendUint32LE(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Makes folder and every missing level above it (mode 0700); true when it
// exists afterwards.
bool MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string level = folder.substr(0, slash);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

SingleInstance::SingleInstance(std::string name) : m_name(std::move(name)) {}

SingleInstance::~SingleInstance() {
    Stop();
    CloseIfOpen(m_lockFile);
}

std::optional<std::string> SingleInstance::RuntimeFolder() {
    std::optional<std::string> folder = Folders::RuntimeFolder();
    if (!folder) {
        const char* cache = std::getenv("XDG_CACHE_HOME");
        folder = cache && cache[0] == '/' ? std::string(cache) : Folders::HomeFolder() + "/.cache";
    }
    if (!MakeFolders(*folder))
        return std::nullopt;
    return folder;
}

bool SingleInstance::ResolvePaths() {
    if (!m_lockPath.empty())
        return true;
    const std::optional<std::string> folder = RuntimeFolder();
    if (!folder)
        return false;
    m_lockPath = *folder + "/" + m_name + ".lock";
    m_socketPath = *folder + "/" + m_name + ".socket";
    return true;
}

bool SingleInstance::Acquire() {
    if (m_lockFile >= 0)
        return true;
    if (!ResolvePaths()) {
        Console::DebugLine("single instance: no runtime folder can be made; this instance runs alone");
        return true;
    }
    const int file = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) {
        Console::DebugLine("single instance: the lock file " + m_lockPath + " cannot be opened (" +
                           std::strerror(errno) + "); this instance runs alone");
        return true;
    }
    int result;
    do {
        result = ::flock(file, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(file);
        if (error == EWOULDBLOCK)
            return false;
        Console::DebugLine("single instance: the lock file " + m_lockPath + " cannot be locked (" +
                           std::strerror(error) + "); this instance runs alone");
        return true;
    }
    m_lockFile = file;
    return true;
}

bool SingleInstance::Listen(Handler handler) {
    if (m_listenSocket >= 0)
        return true;
    sockaddr_un address{};
    if (!ResolvePaths() || !FillAddress(m_socketPath, address)) {
        Console::DebugLine("single instance: no socket path can be made; a second start runs on its own");
        return false;
    }
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0)
        return false;
    // A socket file left by an instance that ended without removing it: the
    // lock is ours, so nobody listens there any more.
    ::unlink(m_socketPath.c_str());
    if (::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listening, 8) != 0) {
        Console::DebugLine("single instance: cannot listen on " + m_socketPath + " (" + std::strerror(errno) +
                           "); a second start runs on its own");
        ::close(listening);
        return false;
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(listening);
        ::unlink(m_socketPath.c_str());
        return false;
    }
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    m_listenSocket = listening;
    m_thread = std::thread([this, handler = std::move(handler)] { ListenLoop(handler); });
    return true;
}

void SingleInstance::Stop() {
    if (m_listenSocket < 0)
        return;
    const char wake = 1;
    while (::write(m_wakeWrite, &wake, 1) < 0 && errno == EINTR) {
    }
    if (m_thread.joinable())
        m_thread.join();
    CloseIfOpen(m_listenSocket);
    CloseIfOpen(m_wakeRead);
    CloseIfOpen(m_wakeWrite);
    ::unlink(m_socketPath.c_str());
}

void SingleInstance::ListenLoop(const Handler& handler) {
    for (;;) {
        pollfd waits[2] = {{m_listenSocket, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[1].revents != 0)
            return;
        if ((waits[0].revents & POLLIN) == 0)
            continue;
        const int connection = ::accept4(m_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ucred peer{};
        socklen_t length = sizeof(peer);
        if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            peer.uid != ::geteuid()) {
            Console::DebugLine("single instance: a message from another user was dropped");
            ::close(connection);
            continue;
        }
        std::optional<Frame> frame = ReadFrame(connection);
        ::close(connection);
        if (frame)
            handler(*frame);
    }
}

std::optional<SingleInstance::Frame> SingleInstance::ReadFrame(int connection) {
    const int64_t deadline = NowMs() + kReadTimeoutMs;
    unsigned char header[kHeaderBytes];
    if (!ReadExactly(connection, reinterpret_cast<char*>(header), kHeaderBytes, deadline)) {
        Console::DebugLine("single instance: an incomplete message was dropped");
        return std::nullopt;
    }
    Frame frame;
    frame.code = ReadUint32LE(header);
    const uint32_t length = ReadUint32LE(header + 4);
    const bool known =
        (frame.code == kRaiseCode && length == 0) || (frame.code == kCommandLineCode && length > 0);
    if (!known || length > kMaxFrameBytes - kHeaderBytes) {
        Console::DebugLine("single instance: a malformed message (code " + std::to_string(frame.code) +
                           ", length " + std::to_string(length) + ") was dropped");
        return std::nullopt;
    }
    frame.bytes.resize(length);
    if (!ReadExactly(connection, frame.bytes.data(), length, deadline)) {
        Console::DebugLine("single instance: an incomplete message was dropped");
        return std::nullopt;
    }
    return frame;
}

bool SingleInstance::ReadExactly(int connection, char* out, size_t count, int64_t deadline) {
    size_t done = 0;
    while (done < count) {
        const int64_t left = deadline - NowMs();
        if (left <= 0)
            return false;
        pollfd waits[2] = {{connection, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        const int ready = ::poll(waits, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || waits[1].revents != 0)
            return false;
        const ssize_t got = ::recv(connection, out + done, count - done, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

std::string SingleInstance::EncodeFrame(uint32_t code, std::string_view payload) {
    std::string frame;
    frame.reserve(kHeaderBytes + payload.size());
    AppendUint32LE(frame, code);
    AppendUint32LE(frame, static_cast<uint32_t>(payload.size()));
    frame.append(payload);
    return frame;
}

std::string SingleInstance::CutCommandLine(const std::string& utf8) {
    // The terminating zero travels too, counted by the length.
    constexpr size_t kMaxText = kMaxFrameBytes - kHeaderBytes - 1;
    if (utf8.size() <= kMaxText)
        return utf8;
    // Cut before a character, never inside one: back over continuation bytes.
    size_t end = kMaxText;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    Console::DebugLine("single instance: a command line of " + std::to_string(utf8.size()) +
                       " bytes is sent cut to " + std::to_string(end));
    return utf8.substr(0, end);
}

bool SingleInstance::SendCommandLine(const std::string& utf8) const {
    if (utf8.empty())
        return SendFrame(kRaiseCode, {});
    const std::string text = CutCommandLine(utf8);
    return SendFrame(kCommandLineCode, std::string_view(text.c_str(), text.size() + 1));
}

bool SingleInstance::SendFrame(uint32_t code, std::string_view payload) const {
    sockaddr_un address{};
    if (m_socketPath.empty() || !FillAddress(m_socketPath, address))
        return false;
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return false;
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(connection);
        return false;
    }
    const std::string frame = EncodeFrame(code, payload);
    const int64_t deadline = NowMs() + kReadTimeoutMs;
    size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t count =
            ::send(connection, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count >= 0) {
            sent += static_cast<size_t>(count);
            continue;
        }
        if (errno == EINTR)
            continue;
        const int64_t left = deadline - NowMs();
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || left <= 0)
            break;
        pollfd wait{connection, POLLOUT, 0};
        ::poll(&wait, 1, static_cast<int>(left));
    }
    ::close(connection);
    return sent == frame.size();
}

} // namespace Platform
