// The messages of later starts through the real single-instance channel: a
// flood of the longest frames leaves only the newest few waiting, and what
// waits stays small; each is described in one short line.
#include "Platform/SingleInstance.h"
#include "TQFramework/Application/InstanceMessages.h"
#include "testing/PeakMemory.h"
#include "testing/TempFolder.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>

namespace TQ {
namespace {

using Platform::SingleInstance;

// Both instances in the fixture use this one name, which is what makes the second a later start of
// the first.
constexpr const char* kName = "InstanceMessagesTestPrevent";

class InstanceMessagesTest : public ::testing::Test {
protected:
    // Points the runtime directory at the test's own folder before Listen acquires anything. The
    // environment member is declared after folder, so it is destroyed first, while the folder
    // still exists.
    InstanceMessagesTest() { environment.Set("XDG_RUNTIME_DIR", folder.Path()); }

    // The first instance listens into messages and says when a frame with
    // these bytes arrived.
    void Listen(const std::string& last) {
        ASSERT_TRUE(first.Acquire());
        ASSERT_TRUE(first.Listen([this, last](const SingleInstance::Frame& frame) {
            const bool isLast = frame.bytes == last;
            // The message is kept before the flag is raised. In the other order, the waiting test
            // could wake and call Take before the last message was stored.
            messages.Keep(frame.code, frame.bytes);
            if (isLast) {
                const std::lock_guard<std::mutex> hold(m_lock);
                m_lastArrived = true;
                m_arrived.notify_all();
            }
        }));
        // The second instance must fail to acquire the name, as it is the one that sends to the
        // first.
        ASSERT_FALSE(second.Acquire());
    }
    bool AwaitLast() {
        std::unique_lock<std::mutex> hold(m_lock);
        // The predicate covers a last frame that arrives before the wait begins, as well as false
        // wake-ups. After 60 seconds the result is false, so a lost frame fails the test instead
        // of hanging it.
        return m_arrived.wait_for(hold, std::chrono::seconds(60), [this] { return m_lastArrived; });
    }

    Testing::TempFolder folder;
    Testing::ScopedEnvironment environment;
    InstanceMessages messages;
    SingleInstance first{kName};
    SingleInstance second{kName};

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    bool m_lastArrived = false;
};

TEST_F(InstanceMessagesTest, AFloodOfTheLongestFramesLeavesOnlyTheNewestWaiting) {
    constexpr size_t kFlood = 2000;
    // The header counts towards the frame limit, so this is the largest payload that still fits.
    const size_t longest = SingleInstance::kMaxFrameBytes - SingleInstance::kHeaderBytes;
    // SendCommandLine("last") arrives with a closing null byte, so the bytes to look for are five
    // long, not four.
    const std::string last = "last" + std::string(1, '\0');
    Listen(last);
    const int64_t before = Testing::PeakMemory::HeapInUseBytes();
    for (size_t sent = 0; sent < kFlood; ++sent) {
        // The first letter marks the frame's place in the flood, repeating after 26, so the
        // survivors can be identified later. Overwriting the last byte with a null ends the
        // payload as a command line ends, without changing its length.
        std::string payload(longest, static_cast<char>('a' + sent % 26));
        payload.back() = '\0';
        ASSERT_TRUE(second.SendFrame(SingleInstance::kCommandLineCode, payload)) << sent;
    }
    ASSERT_TRUE(second.SendCommandLine("last"));
    ASSERT_TRUE(AwaitLast());
    // 2,000 frames of 64 KiB would hold 125 MiB: a few of them may wait.
    const int64_t held = Testing::PeakMemory::HeapInUseBytes() - before;
    EXPECT_LT(held, int64_t{4} * 1024 * 1024) << "bytes still held after the flood";

    const InstanceMessages::Burst burst = messages.Take();
    ASSERT_EQ(burst.messages.size(), InstanceMessages::kMaxWaiting);
    // 2,001 messages were sent, counting the closing "last", and those not waiting must all be
    // counted as dropped.
    EXPECT_EQ(burst.dropped, kFlood + 1 - InstanceMessages::kMaxWaiting);
    EXPECT_EQ(burst.messages.back().bytes, last) << "the newest is kept";
    for (size_t i = 0; i + 1 < burst.messages.size(); ++i) {
        // The final place belongs to "last", so the others are the end of the flood. Were four
        // kept, i = 0 would be frame 2000 - 3 + 0 = 1997, and 1997 % 26 = 21 makes its first
        // letter 'v'.
        const size_t sent = kFlood - (burst.messages.size() - 1) + i;
        EXPECT_EQ(burst.messages[i].bytes[0], static_cast<char>('a' + sent % 26)) << "in the order sent";
        EXPECT_EQ(burst.messages[i].bytes.size(), longest);
    }
    // Take hands over the waiting messages and resets the dropped count, so a second call finds
    // nothing.
    const InstanceMessages::Burst after = messages.Take();
    EXPECT_TRUE(after.messages.empty());
    EXPECT_EQ(after.dropped, 0u);
}

TEST(InstanceMessagesDescribe, EachMessageIsOneShortLine) {
    // Adds the closing null a command line carries. Describe leaves it out of the text and of the
    // size, which is why 65,000 letters are reported as 65000 bytes and not 65001.
    const auto commandLine = [](const std::string& text) {
        return InstanceMessages::Message{SingleInstance::kCommandLineCode, text + std::string(1, '\0')};
    };
    // Two-byte characters after a single "a" begin at odd offsets, so a cut at an even limit would
    // split one. With a limit of 10, "a" and four characters fill 9 bytes, and the fifth character
    // is left out whole. The expected line is therefore one byte short of kShownBytes.
    std::string accents;
    while (accents.size() < 1000)
        accents += "\xC3\xA9";
    const struct {
        const char* what;
        InstanceMessages::Message message;
        std::string line;
    } rows[] = {
        {"a raise", {SingleInstance::kRaiseCode, ""}, "A later start asks to raise the window"},
        {"a short command line", commandLine("\"/home/a b.cordaone\""),
         "A later start's command line: \"/home/a b.cordaone\""},
        {"a long one, cut", commandLine(std::string(65000, 'x')),
         "A later start's command line: " + std::string(InstanceMessages::kShownBytes, 'x') +
             "... (65000 bytes)"},
        {"cut before a whole character", commandLine("a" + accents),
         "A later start's command line: a" + accents.substr(0, InstanceMessages::kShownBytes - 2) +
             "... (1001 bytes)"},
        {"control characters hidden", commandLine("a\nb\tc"), "A later start's command line: a?b?c"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(InstanceMessages::Describe(row.message), row.line) << row.what;
}

} // namespace
} // namespace TQ
