#include "Platform/SingleInstance.h"

#include "Platform/Console.h"
#include "Platform/DebugLineFold.h"
#include "Platform/Folders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

bool SingleInstance::Listen(Handler handler, Describer describe) {
    if (m_listenSocket >= 0)
        return true;
    sockaddr_un address{};
    if (!ResolvePaths() || !FillAddress(m_socketPath, address)) {
        Console::DebugLine("single instance: no socket path can be made; a second start runs on its own");
        return false;
    }
    // Accepted without waiting: the listener takes every connection there is, then goes back to poll.
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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
    m_thread = std::thread([this, handler = std::move(handler), describe = std::move(describe)] {
        ListenLoop(handler, describe);
    });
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

namespace {

// A peer whose frame is being read: its connection, what came of the frame
// so far, and when its time is up.
struct PendingPeer {
    int connection = -1;
    int64_t deadline = 0;
    unsigned char header[SingleInstance::kHeaderBytes] = {};
    size_t headerRead = 0;
    SingleInstance::Frame frame;
    size_t bodyRead = 0;
};

enum class PeerState { Reading, Whole, Dropped };

// The debug line of count dropped messages, the last of them what.
std::string DroppedLine(uint64_t count, const std::string& what) {
    return count == 1 ? "single instance: " + what + " was dropped"
                      : "single instance: " + std::to_string(count) +
                            " messages were dropped within a second; the last: " + what;
}

// The frame's header, read whole: whether it announces a frame the listener
// takes; else what it is, for the drop's line.
bool IsKnownHeader(const PendingPeer& peer, uint32_t& length, std::string& dropped) {
    length = ReadUint32LE(peer.header + 4);
    const uint32_t code = ReadUint32LE(peer.header);
    const bool known = (code == SingleInstance::kRaiseCode && length == 0) ||
                       (code == SingleInstance::kCommandLineCode && length > 0);
    if (known && length <= SingleInstance::kMaxFrameBytes - SingleInstance::kHeaderBytes)
        return true;
    dropped =
        "a malformed message (code " + std::to_string(code) + ", length " + std::to_string(length) + ")";
    return false;
}

// Takes what the peer has sent so far without waiting: Whole once its frame
// is complete, Dropped (with what was dropped) when it is malformed or the
// peer hung up before its end, Reading while more is to come.
PeerState ReadAvailable(PendingPeer& peer, std::string& dropped) {
    for (;;) {
        char* into = nullptr;
        size_t wanted = 0;
        if (peer.headerRead < SingleInstance::kHeaderBytes) {
            into = reinterpret_cast<char*>(peer.header) + peer.headerRead;
            wanted = SingleInstance::kHeaderBytes - peer.headerRead;
        } else {
            into = peer.frame.bytes.data() + peer.bodyRead;
            wanted = peer.frame.bytes.size() - peer.bodyRead;
            if (wanted == 0)
                return PeerState::Whole;
        }
        const ssize_t got = ::recv(peer.connection, into, wanted, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return PeerState::Reading;
        if (got <= 0) {
            dropped = "an incomplete message";
            return PeerState::Dropped;
        }
        if (peer.headerRead < SingleInstance::kHeaderBytes) {
            peer.headerRead += static_cast<size_t>(got);
            if (peer.headerRead < SingleInstance::kHeaderBytes)
                continue;
            uint32_t length = 0;
            if (!IsKnownHeader(peer, length, dropped))
                return PeerState::Dropped;
            peer.frame.code = ReadUint32LE(peer.header);
            // At most one frame's bytes, checked above.
            peer.frame.bytes.resize(length);
        } else {
            peer.bodyRead += static_cast<size_t>(got);
        }
    }
}

// The descriptors this process has open now; nullopt when they cannot be
// counted (no descriptor left to read the list with).
std::optional<size_t> OpenDescriptorCount() {
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr)
        return std::nullopt;
    size_t count = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(folder);
    // Without the one that read the list.
    return count > 0 ? count - 1 : 0;
}

// How many peers the listener may hold: kMaxPendingPeers, fewer when the
// descriptor limit leaves less beside what the rest of the program holds and
// kDescriptorReserve, and never none, so that a later start is still read.
// The program's descriptors are counted again at most every kRecountMs: a
// flood of connections costs no more than a few counts a second.
class PeerBudget {
public:
    size_t Allowed(size_t held, int64_t now) {
        if (m_allowed == 0 || now - m_countedAt >= kRecountMs) {
            m_allowed = Count(held);
            m_countedAt = now;
        }
        return m_allowed;
    }

private:
    static constexpr int64_t kRecountMs = 100;

    static size_t Count(size_t held) {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return SingleInstance::kMaxPendingPeers;
        const std::optional<size_t> open = OpenDescriptorCount();
        if (!open)
            return 1;
        // The peers held now are the listener's to give back.
        const size_t others = *open > held ? *open - held : 0;
        const size_t taken = others + SingleInstance::kDescriptorReserve;
        if (limit.rlim_cur <= taken)
            return 1;
        return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur - taken), 1,
                                  SingleInstance::kMaxPendingPeers);
    }

    size_t m_allowed = 0;
    int64_t m_countedAt = 0;
};

void DropPeer(std::vector<PendingPeer>& peers, size_t index) {
    ::close(peers[index].connection);
    peers.erase(peers.begin() + static_cast<std::ptrdiff_t>(index));
}

// Reads the peer at index; a whole frame goes to handler (its line, when
// describe is given, to taken), a dropped one to drops, and a peer that is
// done (whole or dropped) leaves the list. True when it left.
bool ServePeer(std::vector<PendingPeer>& peers, size_t index, const SingleInstance::Handler& handler,
               DebugLineFold& drops, DebugLineFold& taken, const SingleInstance::Describer& describe) {
    std::string dropped;
    const PeerState state = ReadAvailable(peers[index], dropped);
    if (state == PeerState::Reading)
        return false;
    if (state == PeerState::Dropped)
        drops.Add(std::move(dropped), NowMs());
    SingleInstance::Frame frame;
    if (state == PeerState::Whole)
        frame = std::move(peers[index].frame);
    DropPeer(peers, index);
    if (state == PeerState::Whole) {
        if (describe)
            taken.Add(describe(frame), NowMs());
        handler(frame);
    }
    return true;
}

} // namespace

void SingleInstance::ListenLoop(const Handler& handler, const Describer& describe) {
    // Every peer is read as its bytes come and none is waited for: a silent
    // one holds a place, never the others' turn. The places are few (each
    // holds at most one frame), so a flood of connections costs bounded
    // memory and leaves the program the descriptors it needs; the peers are
    // kept in the order they came, the oldest first.
    PeerBudget budget;
    DebugLineFold drops(&DroppedLine);
    // Well-formed messages may come in a flood too (a script starting the
    // program in a loop, anyone of the same user writing to the socket).
    DebugLineFold taken([](uint64_t count, const std::string& last) {
        return count == 1 ? last
                          : "single instance: " + std::to_string(count) +
                                " messages of later starts within a second; the last: " + last;
    });
    std::vector<PendingPeer> peers;
    peers.reserve(kMaxPendingPeers);
    std::vector<pollfd> waits;
    waits.reserve(kMaxPendingPeers + 2);
    // At most this many connections are taken in one pass, so that Stop is
    // seen even during a flood.
    constexpr size_t kAcceptsPerPass = 4 * kMaxPendingPeers;
    // When the process is out of descriptors, connections are left waiting
    // this long instead of being polled for in a busy loop.
    constexpr int64_t kAcceptPauseMs = 100;
    int64_t acceptAgainAt = 0;
    for (;;) {
        const int64_t now = NowMs();
        while (!peers.empty() && peers.front().deadline <= now) {
            drops.Add("an incomplete message", now);
            DropPeer(peers, 0);
        }
        const size_t allowed = budget.Allowed(peers.size(), now);
        while (peers.size() > allowed) {
            drops.Add("an incomplete message (the descriptor limit leaves room for " +
                          std::to_string(allowed) + " at once)",
                      now);
            DropPeer(peers, 0);
        }
        drops.Flush(now);
        taken.Flush(now);
        const bool accepting = now >= acceptAgainAt;
        int64_t wait = peers.empty() ? -1 : peers.front().deadline - now;
        if (!accepting)
            wait = wait < 0 ? acceptAgainAt - now : std::min(wait, acceptAgainAt - now);
        for (const DebugLineFold* fold : {&drops, &taken})
            if (const int64_t due = fold->WaitMs(now); due >= 0)
                wait = wait < 0 ? due : std::min(wait, due);
        const int timeout = static_cast<int>(wait);
        waits.assign(
            {{m_listenSocket, static_cast<short>(accepting ? POLLIN : 0), 0}, {m_wakeRead, POLLIN, 0}});
        for (const PendingPeer& peer : peers)
            waits.push_back({peer.connection, POLLIN, 0});
        if (::poll(waits.data(), waits.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (waits[1].revents != 0)
            break;
        // From the back, so that a peer leaving does not move those still to be served.
        for (size_t k = peers.size(); k-- > 0;) {
            if (waits[k + 2].revents != 0)
                ServePeer(peers, k, handler, drops, taken, describe);
        }
        if ((waits[0].revents & POLLIN) == 0)
            continue;
        for (size_t accepted = 0; accepted < kAcceptsPerPass; ++accepted) {
            const int connection = ::accept4(m_listenSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (connection < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    acceptAgainAt = NowMs() + kAcceptPauseMs;
                break; // none waiting (EAGAIN), or no room for one now
            }
            ucred peer{};
            socklen_t length = sizeof(peer);
            if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
                peer.uid != ::geteuid()) {
                drops.Add("a message from another user", NowMs());
                ::close(connection);
                continue;
            }
            if (peers.size() >= allowed) {
                drops.Add("an incomplete message (" + std::to_string(allowed) + " read at once, the oldest)",
                          NowMs());
                DropPeer(peers, 0);
            }
            PendingPeer pending;
            pending.connection = connection;
            pending.deadline = NowMs() + kReadTimeoutMs;
            peers.push_back(std::move(pending));
            // A frame sent at once is taken now.
            ServePeer(peers, peers.size() - 1, handler, drops, taken, describe);
        }
    }
    drops.Flush(NowMs(), true);
    taken.Flush(NowMs(), true);
    while (!peers.empty())
        DropPeer(peers, peers.size() - 1);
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
    // Connecting waits while the first instance's queue of new connections is
    // full; never longer than the whole send may take.
    const timeval limit{kReadTimeoutMs / 1000, (kReadTimeoutMs % 1000) * 1000};
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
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
