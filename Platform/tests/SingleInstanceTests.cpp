#include "Platform/Console.h"
#include "Platform/SingleInstance.h"
#include "Platform/tests/PlatformTestFolder.h"
#include "testing/IsolatedChild.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Platform::SingleInstance;

namespace {

constexpr const char* kName = "CordaOnePresetEditorMainWindowClassPrevent";

// The frames a listening instance received, in order.
class ReceivedFrames {
public:
    SingleInstance::Handler Handler() {
        return [this](const SingleInstance::Frame& frame) {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_frames.push_back(frame);
            m_arrived.notify_all();
        };
    }
    // Waits until count frames arrived (or a few seconds passed).
    std::vector<SingleInstance::Frame> Await(size_t count) {
        std::unique_lock<std::mutex> hold(m_lock);
        m_arrived.wait_for(hold, std::chrono::seconds(10), [&] { return m_frames.size() >= count; });
        return m_frames;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<SingleInstance::Frame> m_frames;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest() { environment.Set("XDG_RUNTIME_DIR", folder.Path()); }

    // The first instance holds the lock and listens; the second cannot take
    // the lock (its sends then find the first).
    void StartBoth() {
        ASSERT_TRUE(first.Acquire());
        ASSERT_TRUE(first.Listen(received.Handler()));
        ASSERT_FALSE(second.Acquire());
    }

    PlatformTest::TempFolder folder;
    TQ::Testing::ScopedEnvironment environment;
    // Declared first: the listening thread hands frames to it until first goes.
    ReceivedFrames received;
    SingleInstance first{kName};
    SingleInstance second{kName};
};

TEST_F(SingleInstanceTest, TheSecondInstanceCannotTakeTheLockUntilTheFirstGoes) {
    auto holder = std::make_unique<SingleInstance>(kName);
    ASSERT_TRUE(holder->Acquire());
    EXPECT_TRUE(holder->HoldsLock());
    EXPECT_EQ(holder->GetLockPath(), folder / (std::string(kName) + ".lock"));
    EXPECT_FALSE(second.Acquire());
    holder.reset();
    EXPECT_TRUE(second.Acquire()) << "the lock goes with the first instance";
}

TEST_F(SingleInstanceTest, TheCommandLineArrivesWithItsExactBytes) {
    StartBoth();
    const std::string text = "\"/home/\xC3\xA9l\xC3\xA8ve/My Programs/a.cordaone\" -DEBUG_CONSOLE";
    ASSERT_TRUE(second.SendCommandLine(text));
    const std::vector<SingleInstance::Frame> frames = received.Await(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].code, SingleInstance::kCommandLineCode);
    EXPECT_EQ(frames[0].bytes, text + std::string(1, '\0')) << "the terminating zero is counted and sent";
}

// A command line longer than a frame holds is cut to the frame, before the
// character that does not fit, instead of being refused whole on arrival.
TEST_F(SingleInstanceTest, ACommandLineLongerThanAFrameArrivesCutToIt) {
    StartBoth();
    std::string text;
    while (text.size() < 100 * 1024)
        text += "\xC3\xA9"; // two bytes each: the limit falls inside one
    const size_t room = SingleInstance::kMaxFrameBytes - SingleInstance::kHeaderBytes - 1;
    ASSERT_EQ(room % 2, 1u);
    ASSERT_TRUE(second.SendCommandLine(text));
    const std::vector<SingleInstance::Frame> frames = received.Await(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].code, SingleInstance::kCommandLineCode);
    EXPECT_EQ(frames[0].bytes, text.substr(0, room - 1) + std::string(1, '\0'));
    // One that fits exactly goes whole.
    const std::string fits(room, 'x');
    EXPECT_EQ(SingleInstance::CutCommandLine(fits), fits);
    EXPECT_EQ(SingleInstance::CutCommandLine(fits + "y"), fits);
}

TEST_F(SingleInstanceTest, AnEmptyCommandLineSendsOnlyTheRaise) {
    StartBoth();
    ASSERT_TRUE(second.SendCommandLine(""));
    const std::vector<SingleInstance::Frame> frames = received.Await(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].code, SingleInstance::kRaiseCode);
    EXPECT_TRUE(frames[0].bytes.empty());
}

TEST_F(SingleInstanceTest, MalformedFramesAreDroppedAndTheListenerGoesOn) {
    StartBoth();
    const std::string longest(SingleInstance::kMaxFrameBytes - SingleInstance::kHeaderBytes, 'x');
    const struct {
        const char* what;
        uint32_t code;
        std::string payload;
    } bad[] = {
        {"one byte past the limit", SingleInstance::kCommandLineCode, longest + "y"},
        {"an unknown code", 7, std::string("text", 5)},
        {"a raise with bytes", SingleInstance::kRaiseCode, "x"},
        {"a command line without bytes", SingleInstance::kCommandLineCode, ""},
    };
    for (const auto& row : bad)
        second.SendFrame(row.code, row.payload); // the listener may close before all is sent
    ASSERT_TRUE(second.SendFrame(SingleInstance::kCommandLineCode, longest)) << "the limit itself is allowed";
    ASSERT_TRUE(second.SendCommandLine("after"));
    const std::vector<SingleInstance::Frame> frames = received.Await(2);
    ASSERT_EQ(frames.size(), 2u) << "none of the malformed frames arrived";
    EXPECT_EQ(frames[0].bytes.size(), longest.size());
    EXPECT_EQ(frames[1].bytes, std::string("after", 6));
}

// The debug lines written while it is installed.
class CapturedDebugLines {
public:
    CapturedDebugLines() {
        {
            const std::lock_guard<std::mutex> hold(s_lock);
            s_lines.clear();
        }
        Platform::Console::SetDebugOutput(&kHook);
    }
    ~CapturedDebugLines() { Platform::Console::SetDebugOutput(nullptr); }
    static std::vector<std::string> Lines() {
        const std::lock_guard<std::mutex> hold(s_lock);
        return s_lines;
    }

private:
    static void Write(std::string_view line) {
        const std::lock_guard<std::mutex> hold(s_lock);
        s_lines.emplace_back(line);
    }
    static bool WritesToConsole() { return false; }
    static constexpr Platform::Console::DebugOutputHook kHook{&Write, &WritesToConsole};
    static inline std::mutex s_lock;
    static inline std::vector<std::string> s_lines;
};

// A flood of malformed messages, each different (as random bytes are), keeps
// the debug output small: the dropped messages are counted and written at
// most one line a second, with the count and the last one, and every one of
// them is counted once.
TEST_F(SingleInstanceTest, AFloodOfMalformedMessagesWritesAFewLinesThatCountThemAll) {
    const CapturedDebugLines captured;
    StartBoth();
    constexpr uint32_t kFlood = 600;
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t k = 0; k < kFlood; ++k)
        second.SendFrame(7 + k, std::string(k % 5, 'x')); // the listener may close before all is sent
    ASSERT_TRUE(second.SendCommandLine("after"));
    ASSERT_EQ(received.Await(1).size(), 1u);
    first.Stop(); // writes what is still counted
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    const std::vector<std::string> lines = CapturedDebugLines::Lines();
    size_t bytes = 0;
    uint64_t counted = 0;
    const std::string many = "single instance: ";
    for (const std::string& line : lines) {
        bytes += line.size();
        if (line.find(" messages were dropped") != std::string::npos)
            counted += std::stoull(line.substr(many.size()));
        else if (line.find(" was dropped") != std::string::npos)
            ++counted;
    }
    EXPECT_LE(lines.size(), static_cast<size_t>(seconds) + 2) << ::testing::PrintToString(lines);
    EXPECT_LE(bytes, 200 * lines.size());
    EXPECT_EQ(counted, kFlood) << ::testing::PrintToString(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("a malformed message (code "), std::string::npos)
        << "the line names the last message dropped: " << lines.back();
}

TEST_F(SingleInstanceTest, AFrameThatStopsHalfWayIsDroppedAfterTheTimeOut) {
    StartBoth();
    // A header announcing ten bytes, then only three, the connection kept open.
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", first.GetSocketPath().c_str());
    ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string partial = SingleInstance::EncodeFrame(SingleInstance::kCommandLineCode, "0123456789");
    ASSERT_EQ(::send(peer, partial.data(), SingleInstance::kHeaderBytes + 3, MSG_NOSIGNAL),
              static_cast<ssize_t>(SingleInstance::kHeaderBytes + 3));
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(second.SendCommandLine("next"));
    const std::vector<SingleInstance::Frame> frames = received.Await(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, std::string("next", 5)) << "the next peer does not wait for the half frame";
    // The listener hangs up on the half frame once its time is up.
    pollfd hangUp{peer, POLLIN, 0};
    ASSERT_EQ(::poll(&hangUp, 1, 4 * SingleInstance::kReadTimeoutMs), 1);
    const auto waited = std::chrono::steady_clock::now() - sent;
    char byte = 0;
    EXPECT_EQ(::recv(peer, &byte, 1, 0), 0);
    EXPECT_GE(waited, std::chrono::milliseconds(SingleInstance::kReadTimeoutMs / 2));
    ::close(peer);
}

// A peer on the socket, connected without waiting (a full queue of waiting
// connections refuses instead of blocking the test); -1 when it was refused.
int ConnectIdlePeer(const std::string& path) {
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    if (::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(peer);
        return -1;
    }
    return peer;
}

size_t OpenDescriptorCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Peers that connect and then send nothing, or stop inside a header, never
// make a later start wait behind them: its message is taken as soon as it
// is sent, long before any idle peer's time is up. However many there are,
// the first instance keeps only a bounded number of them open.
TEST_F(SingleInstanceTest, IdlePeersNeverDelayALaterStart) {
    StartBoth();
    const size_t openBefore = OpenDescriptorCount();
    constexpr size_t kIdle = 3 * SingleInstance::kMaxPendingPeers;
    std::vector<int> idle;
    const std::string header = SingleInstance::EncodeFrame(SingleInstance::kCommandLineCode, "0123456789");
    for (size_t k = 0; k < kIdle; ++k) {
        const int peer = ConnectIdlePeer(first.GetSocketPath());
        if (peer < 0)
            continue;
        if (k % 2 == 1) // half a header
            ::send(peer, header.data(), SingleInstance::kHeaderBytes / 2, MSG_NOSIGNAL);
        idle.push_back(peer);
    }
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(second.SendCommandLine("\"/tmp/next.cordaone\""));
    const std::vector<SingleInstance::Frame> frames = received.Await(1);
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const size_t openDuring = OpenDescriptorCount();
    for (const int peer : idle)
        ::close(peer);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, std::string("\"/tmp/next.cordaone\"", 21));
    EXPECT_LT(waited.count(), SingleInstance::kReadTimeoutMs)
        << "the message waited behind " << idle.size() << " idle peers";
    // Ours, and at most the pending peers the first instance holds.
    EXPECT_LE(openDuring, openBefore + idle.size() + SingleInstance::kMaxPendingPeers);
}

// A peer on the socket that connects as a later start does (waiting while
// the queue of new connections is full, up to a read time-out); -1 when
// nobody listens there yet or the queue stayed full.
int ConnectWaitingPeer(const std::string& path) {
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval limit{SingleInstance::kReadTimeoutMs / 1000, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    if (::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(peer);
        return -1;
    }
    return peer;
}

// Under a low descriptor limit a flood of silent peers must not take the
// descriptors the rest of the program needs (a file dialog that cannot load
// its icons ends the program), and a later start is still taken. The first
// instance runs in a child process with the limit; this process floods it.
TEST_F(SingleInstanceTest, AFloodLeavesTheProgramItsDescriptorsUnderALowLimit) {
    const std::string socketPath = folder / (std::string(kName) + ".socket");
    for (const rlim_t limit : {rlim_t{24}, rlim_t{30}, rlim_t{40}}) {
        const pid_t child = TQ::Testing::StartIsolated({}, {}, false, [limit] {
            rlimit descriptors{};
            ::getrlimit(RLIMIT_NOFILE, &descriptors);
            descriptors.rlim_cur = limit;
            if (::setrlimit(RLIMIT_NOFILE, &descriptors) != 0)
                return 2;
            // The lock file, the socket and the wake-up pipe come with listening.
            const size_t program = OpenDescriptorCount() - 1 + 4;
            if (program + 4 > limit)
                return 3;
            ReceivedFrames frames;
            SingleInstance instance{kName};
            if (!instance.Acquire() || !instance.Listen(frames.Handler()))
                return 4;
            const std::vector<SingleInstance::Frame> got = frames.Await(1);
            if (got.size() != 1 || got[0].bytes != std::string("after the flood", 16))
                return 1;
            // What the limit leaves beside the program and one peer still being read.
            const size_t wanted = std::min<size_t>(SingleInstance::kDescriptorReserve, limit - program - 2);
            size_t opened = 0;
            while (opened < wanted && ::open("/dev/null", O_RDONLY | O_CLOEXEC) >= 0)
                ++opened;
            return opened == wanted ? 0 : 10 + static_cast<int>(opened);
        });
        std::promise<void> childEnded;
        // Connects and stays silent until the child ends; a later start comes
        // after the first few dozen peers, and the flood goes on behind it.
        std::thread flood([&socketPath, ended = childEnded.get_future()] {
            std::deque<int> idle;
            size_t connected = 0;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (ended.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
                   std::chrono::steady_clock::now() < giveUp) {
                const int peer = ConnectWaitingPeer(socketPath);
                if (peer < 0) { // not listening yet
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                idle.push_back(peer);
                if (idle.size() > 256) {
                    ::close(idle.front());
                    idle.pop_front();
                }
                if (++connected == 4 * SingleInstance::kMaxPendingPeers) {
                    SingleInstance later{kName};
                    later.Acquire();
                    later.SendCommandLine("after the flood");
                }
            }
            for (const int peer : idle)
                ::close(peer);
        });
        const int answer = TQ::Testing::AwaitIsolated(child);
        childEnded.set_value();
        flood.join();
        EXPECT_EQ(answer, 0) << "limit " << limit
                             << ": 1 = the later start was not taken, 10 + n = only n files could be opened";
    }
}

TEST_F(SingleInstanceTest, ASocketFileLeftBehindIsReplaced) {
    const std::string socketPath = folder / (std::string(kName) + ".socket");
    PlatformTest::WriteText(socketPath, "left by an instance that crashed");
    StartBoth();
    ASSERT_TRUE(second.SendCommandLine("again"));
    EXPECT_EQ(received.Await(1).size(), 1u);
    first.Stop();
    struct stat info {};
    EXPECT_NE(::stat(socketPath.c_str(), &info), 0) << "the socket file goes when listening stops";
}

TEST_F(SingleInstanceTest, WhileTheFirstInstanceIsStartingNobodyListens) {
    ASSERT_TRUE(first.Acquire());
    ASSERT_FALSE(second.Acquire());
    EXPECT_FALSE(second.SendCommandLine("too early")) << "the second instance then starts on its own";
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheCacheFolderIsUsed) {
    environment.Set("XDG_RUNTIME_DIR", "");
    environment.Set("XDG_CACHE_HOME", folder / "cache");
    ASSERT_TRUE(first.Acquire());
    EXPECT_EQ(first.GetLockPath(), folder / "cache/" + std::string(kName) + ".lock");
    EXPECT_FALSE(second.Acquire());
}

} // namespace
