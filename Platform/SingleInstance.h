// Keeps the program to one running instance per user. The first instance
// holds an exclusive lock on "<name>.lock" in the user's runtime folder for
// its whole life and, once it is ready, listens on the Unix socket
// "<name>.socket" beside it; a later instance that cannot take the lock sends
// its command line there as one frame and ends. A frame is a code (uint32
// little-endian), a length (uint32 little-endian) and that many bytes. The
// listener reads every peer as its bytes arrive, so an idle or slow peer
// never holds up another. Owned by the program's entry: Acquire, Listen, Stop
// and the sends on one thread; the listener's handler runs on a thread of its
// own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace Platform {

class SingleInstance {
public:
    // Raise the first instance's window; no bytes.
    static constexpr uint32_t kRaiseCode = 0;
    // The sender's command line: UTF-8 text and its terminating zero.
    static constexpr uint32_t kCommandLineCode = 1125;
    static constexpr size_t kHeaderBytes = 8;
    // A whole frame (header included) is at most this long.
    static constexpr size_t kMaxFrameBytes = 64 * 1024;
    // A peer has this long to send its whole frame.
    static constexpr int32_t kReadTimeoutMs = 2000;
    // The most peers whose frames are read at once (each holds at most one
    // frame); a peer that comes when all are taken replaces the one that has
    // waited longest.
    static constexpr size_t kMaxPendingPeers = 16;
    // The descriptors the listener leaves to the rest of the program beyond
    // those it holds already: a file dialog with its icons and fonts, the
    // files opened and saved. Under a low descriptor limit the listener holds
    // fewer peers (at least one) rather than take these.
    static constexpr size_t kDescriptorReserve = 32;

    struct Frame {
        uint32_t code = kRaiseCode;
        std::string bytes;
    };
    using Handler = std::function<void(const Frame& frame)>;
    // One line for the debug output saying what a frame holds.
    using Describer = std::function<std::string(const Frame& frame)>;

    // name: the stem of the lock file's and the socket's names.
    explicit SingleInstance(std::string name);
    // Stops listening (the socket file goes) and lets go of the lock.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // $XDG_RUNTIME_DIR, else (as GLib does) the user's cache folder
    // ($XDG_CACHE_HOME, else ~/.cache), made (0700) when missing; nothing when
    // it cannot be made.
    static std::optional<std::string> RuntimeFolder();

    // Takes the lock: true when this process holds it (now or before), false
    // when another process does. When the lock cannot be tried at all (no
    // runtime folder, a file that cannot be opened), true: the program runs
    // alone, and one debug line says why.
    bool Acquire();
    bool HoldsLock() const { return m_lockFile >= 0; }

    // The first instance: binds the socket (a file a crashed instance left is
    // replaced) and hands every well-formed frame of a peer of this user to
    // handler, on the listening thread, as soon as the frame is whole, however
    // many other peers are connected and silent. A frame of another user, of
    // an unknown code, longer than kMaxFrameBytes, not complete within
    // kReadTimeoutMs, or of a peer pushed out by newer ones (more than
    // kMaxPendingPeers, or more than the descriptor limit leaves beside
    // kDescriptorReserve) is dropped. Drops are written to the debug output
    // at most one line a second: the first at once, those of the second
    // after it counted, as one line with their count and the last one.
    // With describe, every frame handed on is written the same way: its
    // line at once, those of the second after it as one line with their
    // count and the last one's line (a flood of well-formed frames writes
    // no more than one of malformed ones). Either line also names the few
    // first lines of the second unlike the last (a later start of its own
    // among a flood of another) and counts those beyond (DebugLineFold).
    // False (one debug line) when the socket cannot be made; true when
    // listening already.
    bool Listen(Handler handler, Describer describe = {});
    // Stops the listening thread and removes the socket file; nothing when
    // not listening.
    void Stop();
    bool IsListening() const { return m_listenSocket >= 0; }

    // A later instance: sends the command line (a raise alone when it is
    // empty) to the first instance, cut to what one frame holds (one debug
    // line then). False when nobody listens there (the first instance is
    // still starting) or the frame could not be sent within kReadTimeoutMs
    // (connecting included).
    bool SendCommandLine(const std::string& utf8) const;
    // The command line as it is sent: whole when it fits one frame with its
    // terminating zero, else cut there, before the character that does not
    // fit.
    static std::string CutCommandLine(const std::string& utf8);
    // Sends one frame of code with payload as it is.
    bool SendFrame(uint32_t code, std::string_view payload) const;

    // The header and payload of a frame.
    static std::string EncodeFrame(uint32_t code, std::string_view payload);

    const std::string& GetLockPath() const { return m_lockPath; }
    const std::string& GetSocketPath() const { return m_socketPath; }

private:
    // Works out the paths from the runtime folder; false without one.
    bool ResolvePaths();
    void ListenLoop(const Handler& handler, const Describer& describe);

    std::string m_name;
    std::string m_lockPath;
    std::string m_socketPath;
    int m_lockFile = -1;
    int m_listenSocket = -1;
    // Written once by Stop to wake the listening thread.
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::thread m_thread;
};

} // namespace Platform
