/*
 * Checks how DebugOutput cuts, routes and folds diagnostic text, and how DebugDatagramSender picks
 * and announces a destination. Text enters through the narrow or wide stream or through Log; it
 * ends up in a console callback while the port is zero or less, and in datagrams once a positive
 * port is set, after a three-part announcement. Most tests use a Fixture, whose fake network
 * records calls in a shared NetworkLog that the test reads afterwards. Two tests receive over
 * loopback sockets instead. The last two tests share the process-wide output, so its host and port
 * must be back at their defaults after use.
 */
#include "Platform/Console.h"
#include "Platform/UdpReceiver.h"
#include "Platform/UdpSender.h"
#include "TQFramework/System/DebugDatagramSender.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/Utf.h"
#include "TestJobs.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using TQ::DebugDatagramSender;
using TQ::DebugOutput;

namespace {

// What a fake network saw, shared between the test and the fake it owns.
struct NetworkLog {
    // A name missing from this map does not resolve, so an empty map makes each look-up fail.
    std::map<std::string, std::string> addresses; // host name -> dotted address
    std::string localName;
    // False makes SendTo report failure, yet the datagram is still recorded in sent.
    bool sendSucceeds = true;
    // Counts look-ups by name and requests for the local name alike.
    int lookups = 0;
    // Called at each look-up of a name, before it answers.
    std::function<void(const std::string&)> onLookup;
    struct Datagram {
        std::string address;
        int32_t port;
        std::string bytes;
    };
    // Send attempts in order, failed ones included, so a test can see where a sequence of sends
    // stopped.
    std::vector<Datagram> sent;
    int Calls() const { return lookups + static_cast<int>(sent.size()); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Datagram& datagram : sent)
            texts.push_back(datagram.bytes);
        return texts;
    }
};

class FakeUdpSender : public Platform::UdpSender {
public:
    // The sender under test owns this fake, so the log is shared: the test keeps its own pointer
    // and can change answers or read results at any time.
    explicit FakeUdpSender(std::shared_ptr<NetworkLog> log) : m_log(std::move(log)) {}
    std::optional<std::string> ResolveIPv4(const std::string& hostName) override {
        ++m_log->lookups;
        // Runs on the thread doing the look-up, so a hook that blocks keeps the look-up open for
        // as long as it likes.
        if (m_log->onLookup)
            m_log->onLookup(hostName);
        auto found = m_log->addresses.find(hostName);
        return found == m_log->addresses.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    std::string LocalHostName() override {
        ++m_log->lookups;
        return m_log->localName;
    }
    bool SendTo(const std::string& address, int32_t port, std::string_view bytes) override {
        m_log->sent.push_back({address, port, std::string(bytes)});
        return m_log->sendSucceeds;
    }

private:
    std::shared_ptr<NetworkLog> m_log;
};

// The announcement is three separate datagrams with the address alone in the second, so each
// comparison of sent texts expects three entries before the first real text.
std::vector<std::string> Announcement(const std::string& address) {
    return {"*** APPLICATION Launched on ", address, "***\n"};
}

// A debug output record over a fake network that keeps what reached the console.
struct Fixture {
    // Member order matters. The sender is built from network, and output from sender and console;
    // in reverse, output is destroyed first, while the console vector that its last repeat count
    // may be written to still exists.
    std::shared_ptr<NetworkLog> network = std::make_shared<NetworkLog>();
    DebugDatagramSender sender{std::make_unique<FakeUdpSender>(network)};
    std::vector<std::string> console;
    // The callback captures this fixture's address, so a Fixture has to stay where it was
    // constructed.
    DebugOutput output{sender, [this](std::string_view text) { console.emplace_back(text); }};
};

std::vector<size_t> Sizes(const std::vector<std::string>& pieces) {
    std::vector<size_t> sizes;
    for (const std::string& piece : pieces)
        sizes.push_back(piece.size());
    return sizes;
}

} // namespace

// Full pieces leave as soon as they fill and the rest waits for a flush: 2500 characters give 1023
// + 1023 at once and 454 later. However the text is split into writes, the pieces must be the
// same.
TEST(DebugOutputTests, LongTextGoesOutInPiecesOf1023Characters) {
    const std::string text(2500, 'n');
    const struct {
        const char* how;
        std::function<void(std::ostream&)> write;
    } rows[] = {
        {"one write", [&](std::ostream& out) { out << text; }},
        {"character by character",
         [&](std::ostream& out) {
             for (char c : text)
                 out.put(c);
         }},
        {"uneven writes",
         [&](std::ostream& out) {
             // Writes of 1000, 1100 and 400 characters: both piece boundaries, at 1023 and 2046,
             // fall inside the second write, so one write has to complete two pieces.
             out << text.substr(0, 1000) << text.substr(1000, 1100) << text.substr(2100);
         }},
    };
    for (const auto& row : rows) {
        Fixture fixture;
        row.write(fixture.output.NarrowStream());
        EXPECT_EQ(Sizes(fixture.console), (std::vector<size_t>{1023, 1023}))
            << row.how << ": before the flush";
        fixture.output.NarrowStream().flush();
        EXPECT_EQ(Sizes(fixture.console), (std::vector<size_t>{1023, 1023, 454})) << row.how;
        std::string joined;
        for (const std::string& piece : fixture.console)
            joined += piece;
        // Sizes alone would not notice lost or reordered characters; joining the pieces does.
        EXPECT_EQ(joined, text) << row.how;
    }
}

// The second piece mixes both widths: 2000 - 1023 leaves 977 two-byte characters, and 46 four-byte
// ones fill it up to 1023. The last 454 are all four-byte.
TEST(DebugOutputTests, WideTextGoesOutAsUtf8InPiecesOf1023Characters) {
    // Two-byte and four-byte UTF-8 characters: pieces count characters, not bytes.
    const std::wstring text = std::wstring(2000, L'\u00e9') + std::wstring(500, L'\U0001D11E');
    Fixture fixture;
    fixture.output.WideStream() << text << std::flush;
    ASSERT_EQ(fixture.console.size(), 3u);
    std::wstring joined;
    const size_t expected[] = {1023, 1023, 454};
    for (size_t i = 0; i < 3; ++i) {
        // Decoding each piece by itself also shows that no character was cut in half at a
        // boundary.
        const std::wstring piece = TQ::WideFromUTF8(fixture.console[i]);
        EXPECT_EQ(piece.size(), expected[i]) << "piece " << i;
        joined += piece;
    }
    EXPECT_EQ(joined, text);
    // 1023 characters of two bytes each make 2046 bytes, which a limit counted in bytes would not
    // allow.
    EXPECT_EQ(fixture.console[0].size(), 2046u);
}

TEST(DebugOutputTests, PortOfZeroOrLessTouchesNoNetwork) {
    for (int32_t port : {-1, 0, -5000}) {
        Fixture fixture;
        fixture.network->localName = "here";
        // Both names would resolve, so a count of zero calls below comes from the port and not
        // from a lack of addresses.
        fixture.network->addresses = {{"host", "10.0.0.1"}, {"here", "10.0.0.2"}};
        fixture.output.SetHost("host");
        fixture.output.SetPort(port);
        fixture.output.NarrowStream() << "narrow" << std::flush;
        fixture.output.WideStream() << L"wide" << std::flush;
        EXPECT_EQ(fixture.console, (std::vector<std::string>{"narrow", "wide"})) << port;
        // Calls the sender directly, past DebugOutput's own routing, so the sender itself has to
        // ignore such a port.
        fixture.sender.Send("host", port, "direct");
        EXPECT_EQ(fixture.network->Calls(), 0) << "port " << port;
    }
}

// The destination is the named host if it resolves, else this machine's address if its name
// resolves, else 127.0.0.1. The rows take each step of that chain, and the address found is used
// for the announcement and the text alike.
TEST(DebugOutputTests, FirstSendAnnouncesTheDestination) {
    const struct {
        const char* what;
        std::string host;
        std::string localName;
        std::string expected;
    } rows[] = {
        {"named host", "viewer", "here", "10.0.0.7"},
        {"unresolved host falls back to this machine", "nowhere", "here", "10.0.0.2"},
        {"no host falls back to this machine", "", "here", "10.0.0.2"},
        {"nothing resolves", "nowhere", "", "127.0.0.1"},
        {"this machine does not resolve", "", "unknown", "127.0.0.1"},
    };
    for (const auto& row : rows) {
        Fixture fixture;
        fixture.network->addresses = {{"viewer", "10.0.0.7"}, {"here", "10.0.0.2"}};
        fixture.network->localName = row.localName;
        fixture.output.SetHost(row.host);
        fixture.output.SetPort(4711);
        fixture.output.NarrowStream() << "first" << std::flush;
        // The second flush must add only its own text: five datagrams in all, three of
        // announcement and two of text.
        fixture.output.NarrowStream() << "second" << std::flush;
        std::vector<std::string> expected = Announcement(row.expected);
        expected.push_back("first");
        expected.push_back("second");
        EXPECT_EQ(fixture.network->Texts(), expected) << row.what;
        for (const auto& datagram : fixture.network->sent) {
            EXPECT_EQ(datagram.address, row.expected) << row.what;
            EXPECT_EQ(datagram.port, 4711) << row.what;
        }
        EXPECT_TRUE(fixture.console.empty()) << row.what;
        EXPECT_EQ(fixture.sender.Address(), row.expected) << row.what;
    }
}

// With no host, no local name and no addresses in the fake, the destination falls through to
// 127.0.0.1. Flushing the wide stream after the narrow one shows that both share one announced
// state.
TEST(DebugOutputTests, EmptyFlushAnnouncesButSendsNoText) {
    Fixture fixture;
    fixture.output.SetPort(4711);
    fixture.output.NarrowStream().flush();
    EXPECT_EQ(fixture.network->Texts(), Announcement("127.0.0.1"));
    fixture.output.WideStream().flush();
    EXPECT_EQ(fixture.network->Texts(), Announcement("127.0.0.1")) << "announced once only";
}

// A failed send ends the attempt: only the first announcement part is tried, and neither the other
// two nor the text follow. The next flush starts the announcement over from its first part, but
// the text of the failed flush is not kept.
TEST(DebugOutputTests, FailedAnnouncementIsTriedAgainOnTheNextFlush) {
    Fixture fixture;
    fixture.output.SetPort(4711);
    fixture.network->sendSucceeds = false;
    fixture.output.NarrowStream() << "lost" << std::flush;
    EXPECT_EQ(fixture.network->Texts(), (std::vector<std::string>{"*** APPLICATION Launched on "}));
    // Drops the failed attempt so that the comparison below covers only what the second flush
    // sends.
    fixture.network->sent.clear();
    fixture.network->sendSucceeds = true;
    fixture.output.NarrowStream() << "kept" << std::flush;
    std::vector<std::string> expected = Announcement("127.0.0.1");
    expected.push_back("kept");
    EXPECT_EQ(fixture.network->Texts(), expected);
}

TEST(DebugOutputTests, ALoopbackListenerReceivesTheAnnouncementAndThenTheText) {
    Platform::UdpReceiver receiver;
    // A port of zero or less would route the text to the console, and the receives below would
    // find nothing.
    ASSERT_GT(receiver.Port(), 0);
    DebugDatagramSender sender(Platform::UdpSender::CreateSystem());
    std::vector<std::string> console;
    DebugOutput output(sender, [&](std::string_view text) { console.emplace_back(text); });
    output.SetHost("127.0.0.1");
    output.SetPort(receiver.Port());

    output.NarrowStream() << "hello from the editor" << std::flush;
    output.WideStream() << L"gr\u00fc\u00dfe \u2713" << std::flush;
    for (const std::string& expected : Announcement("127.0.0.1"))
        EXPECT_EQ(receiver.Receive(5000), expected);
    EXPECT_EQ(receiver.Receive(5000), "hello from the editor");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the letter e would become part of the \x9f escape.
    EXPECT_EQ(receiver.Receive(5000), "gr\xc3\xbc\xc3\x9f"
                                      "e \xe2\x9c\x93");
    EXPECT_TRUE(console.empty());
}

TEST(DebugOutputTests, OpenConsoleSendsTextToTheConsoleWhateverThePort) {
    Fixture fixture;
    fixture.output.SetPort(4711);
    // Left unflushed, so the text is still buffered when OpenConsole is called. The switch must
    // flush it to the old destination first, which also triggers the announcement.
    fixture.output.NarrowStream() << "pending";
    fixture.output.OpenConsole();
    std::vector<std::string> expected = Announcement("127.0.0.1");
    expected.push_back("pending");
    EXPECT_EQ(fixture.network->Texts(), expected) << "text pending at the switch goes out as it was meant to";
    fixture.output.Log("to the console");
    fixture.output.WideStream() << L"wide" << std::flush;
    EXPECT_EQ(fixture.console, (std::vector<std::string>{"to the console\n", "wide"}));
    // Three announcement parts and "pending": nothing written after the switch reached the
    // network, though the port is still 4711.
    EXPECT_EQ(fixture.network->Texts().size(), 4u);
}

// Log adds a line feed only where the text does not end in one, so an empty text becomes a bare
// line feed. Wide text arrives as UTF-8.
TEST(DebugOutputTests, LogWritesOneLine) {
    Fixture fixture;
    fixture.output.Log("plain");
    fixture.output.Log("ends with a line feed\n");
    fixture.output.Log(std::string_view());
    fixture.output.Log(L"wide \u00e9");
    EXPECT_EQ(fixture.console,
              (std::vector<std::string>{"plain\n", "ends with a line feed\n", "\n", "wide \xc3\xa9\n"}));
}

// A line logged again and again (a flood of connections, a skin with many
// bad values) is written once, then its count, and nothing of it is lost:
// the count comes out before other text, and when the record goes.
TEST(DebugOutputTests, ALineRepeatedInABurstIsWrittenOnceWithItsCount) {
    const std::string flood = "single instance: an incomplete message was dropped";
    const struct {
        const char* what;
        std::function<void(DebugOutput&)> log;
        std::vector<std::string> written;
    } rows[] = {
        {"408 times",
         [&](DebugOutput& output) {
             // The first line is written at once and the other 407 are only counted; the count
             // comes out when the output is destroyed.
             for (int k = 0; k < 408; ++k)
                 output.Log(flood);
         },
         {flood + "\n", flood + " (repeated 407 more times)\n"}},
        {"with its own line feed, 1,235 times",
         [&](DebugOutput& output) {
             // Even passes carry a line feed and odd ones do not, yet they count as the same line.
             // The count, 1235 - 1, is written with a thousands separator.
             for (int k = 0; k < 1235; ++k)
                 output.Log(k % 2 ? flood : flood + "\n");
         },
         {flood + "\n", flood + " (repeated 1,234 more times)\n"}},
        {"then another line",
         [](DebugOutput& output) {
             // The pending count of "a" has to be written before "b", or the log would show the
             // lines out of order.
             for (const char* line : {"a", "a", "a", "b"})
                 output.Log(line);
         },
         {"a\n", "a (repeated 2 more times)\n", "b\n"}},
        {"another line between breaks the run",
         [](DebugOutput& output) {
             // Only consecutive equal lines are folded; a line seen earlier but not last is
             // written in full again.
             for (const char* line : {"a", "b", "a", "b"})
                 output.Log(line);
         },
         {"a\n", "b\n", "a\n", "b\n"}},
        {"text written to the stream between",
         [](DebugOutput& output) {
             output.Log("a");
             output.Log("a");
             // Stream text ends the run too: the count precedes it, and the next "a" is written as
             // a new line. A count of one uses the singular "time".
             output.NarrowStream() << "streamed" << std::flush;
             output.Log("a");
         },
         {"a\n", "a (repeated 1 more time)\n", "streamed", "a\n"}},
        {"wide and narrow alike",
         [](DebugOutput& output) {
             // Lines are the same if their UTF-8 forms are, whichever overload of Log they came
             // through.
             output.Log(L"\u00e9t\u00e9");
             output.Log("\xc3\xa9t\xc3\xa9");
         },
         {"\xc3\xa9t\xc3\xa9\n", "\xc3\xa9t\xc3\xa9 (repeated 1 more time)\n"}},
    };
    for (const auto& row : rows) {
        // Declared outside the inner block because the output's destructor may still write a count
        // into it; the comparison is made only after that.
        std::vector<std::string> console;
        {
            const std::shared_ptr<NetworkLog> network = std::make_shared<NetworkLog>();
            DebugDatagramSender sender{std::make_unique<FakeUdpSender>(network)};
            DebugOutput output{sender, [&console](std::string_view text) { console.emplace_back(text); }};
            row.log(output);
        }
        EXPECT_EQ(console, row.written) << row.what;
    }
}

TEST(DebugOutputTests, TheCountOfABurstIsWrittenOnFlushAndAfterAQuietInterval) {
    Fixture fixture;
    fixture.output.Log("a");
    fixture.output.Log("a");
    fixture.output.FlushRepeats();
    EXPECT_EQ(fixture.console, (std::vector<std::string>{"a\n", "a (repeated 1 more time)\n"}));
    // A flush ends the burst: the line is written again, and there is no
    // count to flush.
    fixture.output.Log("a");
    // Only one "a" was logged since the last flush, so this one writes nothing.
    fixture.output.FlushRepeats();
    EXPECT_EQ(fixture.console, (std::vector<std::string>{"a\n", "a (repeated 1 more time)\n", "a\n"}));
    // Quiet for longer than a burst lasts: the line is written again.
    fixture.console.clear();
    fixture.output.Log("a");
    // The extra 50 ms puts the pause clearly past the burst interval. The next "a" is then written
    // in full, and only the one after it is counted.
    std::this_thread::sleep_for(DebugOutput::kBurstInterval + std::chrono::milliseconds(50));
    fixture.output.Log("a");
    fixture.output.Log("a");
    fixture.output.FlushRepeats();
    EXPECT_EQ(fixture.console, (std::vector<std::string>{"a\n", "a\n", "a (repeated 1 more time)\n"}));
}

// The callback appends to a plain vector with no lock of its own, so the test relies on
// DebugOutput calling it from one thread at a time. Each line is unique, so none is folded into a
// repeat count.
TEST(DebugOutputTests, LinesLoggedFromManyThreadsStayWhole) {
    Fixture fixture;
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&fixture, t] {
            for (int n = 0; n < kLines; ++n) {
                // Alternates narrow and wide lines so that both overloads of Log compete with each
                // other.
                if (n % 2)
                    fixture.output.Log("thread " + std::to_string(t) + " line " + std::to_string(n));
                else
                    fixture.output.Log(L"thread " + std::to_wstring(t) + L" line " + std::to_wstring(n));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::string> lines(fixture.console.begin(), fixture.console.end());
    EXPECT_EQ(fixture.console.size(), size_t(kThreads * kLines));
    // The total of 8 * 200 = 1600 shows that no line was split or lost; the same number of
    // distinct lines shows that none was written twice.
    EXPECT_EQ(lines.size(), size_t(kThreads * kLines));
    for (int t = 0; t < kThreads; ++t) {
        for (int n = 0; n < kLines; ++n) {
            const std::string line = "thread " + std::to_string(t) + " line " + std::to_string(n) + "\n";
            EXPECT_TRUE(lines.count(line)) << line;
        }
    }
}

// The debug host's name is looked up outside the output's lock: while one
// thread waits for a slow look-up, another thread's line is written at once.
TEST(DebugOutputTests, ASlowHostLookUpDoesNotHoldUpOtherThreadsLogging) {
    Fixture fixture;
    fixture.network->addresses = {{"slow.viewer", "10.0.0.9"}};
    std::promise<void> lookupBegun, lookupMayEnd;
    std::shared_future<void> mayEnd = lookupMayEnd.get_future().share();
    fixture.network->onLookup = [&](const std::string& name) {
        if (name == "slow.viewer") {
            // A promise can be set only once, so the name must be looked up just once; a second
            // look-up would throw here.
            lookupBegun.set_value();
            mayEnd.wait();
        }
    };
    std::thread configuring([&] {
        fixture.output.SetHost("slow.viewer");
        fixture.output.SetPort(4711);
        fixture.output.Log("first");
    });
    // Makes sure the look-up is under way before the other thread logs; otherwise that line could
    // get through without meeting it.
    lookupBegun.get_future().wait();
    auto other = std::async(std::launch::async, [&] { fixture.output.Log("other thread"); });
    // The wait has a limit, so an output that blocks gives false here instead of hanging the test.
    const bool loggedDuringLookUp =
        other.wait_for(std::chrono::milliseconds(TQTest::kHangGuardMs)) == std::future_status::ready;
    // Released before the result is checked, so both threads can finish even when the other one
    // was held up.
    lookupMayEnd.set_value();
    other.wait();
    configuring.join();
    EXPECT_TRUE(loggedDuringLookUp) << "the other thread waited behind the look-up";
    std::vector<std::string> expected = Announcement("10.0.0.9");
    expected.push_back("first\n");
    // The other thread's line is not among the datagrams: while the look-up was still open it did
    // not go to the network.
    EXPECT_EQ(fixture.network->Texts(), expected);
}

// Reads state shared by the whole process, so it holds only while no earlier test has left a host
// or port set.
TEST(DebugOutputTests, TheProcessWideOutputStartsOnTheConsole) {
    EXPECT_EQ(TQ::GetDebugPort(), -1);
    EXPECT_EQ(TQ::GetDebugHost(), "");
    EXPECT_EQ(&TQ::GetDebugStream(), &DebugOutput::Instance().NarrowStream());
    TQ::DebugLog("debug output test: one line to standard error");
    TQ::DebugLog(L"debug output test: one wide line to standard error");
}

// The Linux layer writes its diagnostic lines through Platform::Console: they
// reach the process-wide output, and a report line reaches standard error
// too, once, when that output goes over the network.
TEST(DebugOutputTests, TheLinuxLayersLinesGoToTheProcessWideOutput) {
    // Makes sure the process-wide output exists before the first platform line, even when this
    // test runs alone.
    DebugOutput::Instance();
    ::testing::internal::CaptureStderr();
    Platform::Console::DebugLine("platform debug line");
    Platform::Console::ReportLine("platform report line");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "platform debug line\nplatform report line\n");

    Platform::UdpReceiver receiver;
    ASSERT_GT(receiver.Port(), 0);
    TQ::SetDebugHost("127.0.0.1");
    TQ::SetDebugPort(receiver.Port());
    ::testing::internal::CaptureStderr();
    Platform::Console::DebugLine("to the network only");
    Platform::Console::ReportLine("to both");
    const std::string console = ::testing::internal::GetCapturedStderr();
    // Restores the defaults before any result is checked, so later tests find the output on the
    // console again.
    TQ::SetDebugPort(-1);
    TQ::SetDebugHost("");
    EXPECT_EQ(console, "to both\n");
    std::vector<std::string> received;
    // Five datagrams: three of announcement and two lines. A missing one becomes "(nothing)" and
    // shows up in the comparison.
    for (int i = 0; i < 5; ++i)
        received.push_back(receiver.Receive(5000).value_or("(nothing)"));
    std::vector<std::string> expected = Announcement("127.0.0.1");
    expected.push_back("to the network only\n");
    expected.push_back("to both\n");
    EXPECT_EQ(received, expected);
}
