// The editor's entry without a display: the start-up error box and the exit
// codes, a quiet exit, the main window and its root control, the order of
// shutdown, the messages of a later start, the splash, and a save that
// fails past the file-size limit instead of ending the program.
#include "Panel/Main/tests/EditorTestSupport.h"
#include "Panel/UI/DriverCommon/PresetManager.h"
#include "Platform/MidiPortService.h"
#include "Platform/ProcessSignals.h"
#include "Platform/SingleInstance.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/Window/WindowPlacement.h"
#include "TQFramework/System/Desktop/SplashScreen.h"
#include "testing/TempFolder.h"
#include "testing/VirtualControllerServer.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <span>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace AppTesting {
namespace {

// Both kinds of start-up box begin with this text. A descriptor that does not read adds a newline
// and its reason, while a failure once the application exists shows the text alone, so the tests
// compare with the beginning in the first case and with the whole in the second.
constexpr const char* kStartupErrorText =
    "The application encountered problems during startup and will now close.";
constexpr uint32_t kErrorIcon = 0x10;

// --- Start-up errors and exit codes ------------------------------------------------------------

TEST_F(EditorEntryTest, WithoutADescriptorTheStartupErrorBoxShowsAndTheExitCodeIsOne) {
    // Unlike the tests further down, nothing is embedded under the descriptor's name first, so the
    // run stops at the lookup: one box without a parent window, no application made and no host
    // window.
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(desktop.messageBoxes.shown.size(), 1u);
    const TQTest::FakeMessageBoxes::Shown& box = desktop.messageBoxes.shown[0];
    EXPECT_EQ(box.text, std::string(kStartupErrorText) + "\n\"::Application.dsc\": resource not found");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.style, kErrorIcon);
    EXPECT_EQ(box.parent, nullptr);
    EXPECT_EQ(log.applicationsMade, 0) << "start-up ended before the application";
    EXPECT_TRUE(hosts.empty());
}

// A broken descriptor says in the box, below the usual text, which file
// failed and why, as the debug output does.
TEST_F(EditorEntryTest, ABrokenDescriptorNamesItsFileAndReasonOnTheBoxesSecondLine) {
    // Each text fails in its own way. The first breaks off after nine characters, so the parser
    // reports column 10; the second nests 100000 arrays against a limit of 64; the third leaves a
    // string of 5000 characters open, which the parser's message would quote at full length.
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } rows[] = {
        {"not JSON", "{\"name\": ", "[json.exception.parse_error.101] parse error at line 1, column 10"},
        {"nested too deep", "{\"name\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "the document nests objects and arrays deeper than 64 levels"},
        {"a reason past what a box shows", "{\"name\": \"" + std::string(5000, 'x'),
         "[json.exception.parse_error.101]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The embedding lasts for one pass of the loop, so each run finds only its own row's text
        // under the name.
        const EmbeddedResource descriptor("TQJSON", "APPLICATION_DSC", row.text);
        desktop.messageBoxes.shown.clear();
        EXPECT_EQ(Run(), 1);
        ASSERT_EQ(desktop.messageBoxes.shown.size(), 1u);
        const std::string& text = desktop.messageBoxes.shown[0].text;
        const std::string first = std::string(kStartupErrorText) + "\n";
        // This has to stop the test on a mismatch: the substr below throws when the box text is
        // shorter than the expected first line.
        ASSERT_EQ(text.substr(0, first.size()), first);
        const std::string second = text.substr(first.size());
        EXPECT_EQ(second.find('\n'), std::string::npos) << "one line: " << second;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the line begins with the quoted file name.
        EXPECT_EQ(second.rfind("\"::Application.dsc\": ", 0), 0u) << second;
        EXPECT_NE(second.find(row.reason), std::string::npos) << second;
        // The quoted name with its colon and space takes 21 characters, which leaves at most 399
        // for the reason. Only the row with the 5000-character string tests this cut.
        EXPECT_LE(second.size(), 420u) << "a reason as long as the file is cut";
    }
}

TEST_F(EditorEntryTest, WithoutADisplayTheExitCodeIsOneAndNoBoxShows) {
    const EmbeddedTestDescriptor descriptor;
    // The descriptor is a good one, so the exit code 1 comes from this false alone. The error box
    // is not tried either, as it would need the display that did not open.
    services.openDisplay = [](std::string& reason) {
        reason = "no X display could be opened";
        return false;
    };
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(desktop.messageBoxes.shown.empty());
    EXPECT_EQ(log.applicationsMade, 0);
}

TEST_F(EditorEntryTest, AQuietExitResultEndsWithoutABoxAndWithExitCodeZero) {
    const EmbeddedTestDescriptor descriptor;
    // All four values have the top bit set and are negative as an HRESULT, so a plain test for
    // failure would treat them like E_FAIL, which ends in a box and exit code 1. The entry has to
    // pick them out before that.
    for (const uint32_t result : {0x8000A000u, 0x8000A003u, 0x8000A010u, 0x8000A020u}) {
        // The result is captured by value because the function is kept in the fixture and called
        // later, from within Run.
        configure = [result](EntryTestApplication& app) { app.startupResult = static_cast<HRESULT>(result); };
        EXPECT_EQ(Run(), 0) << std::hex << result;
        EXPECT_TRUE(hosts.empty()) << "no window";
    }
    EXPECT_TRUE(desktop.messageBoxes.shown.empty());
    // Both counts add up over the four runs, so a single application left alive in one of them
    // would show here.
    EXPECT_EQ(log.applicationsReleased, log.applicationsMade);
}

TEST_F(EditorEntryTest, AFailureInRunShowsTheBoxOnceTheApplicationIsGone) {
    const EmbeddedTestDescriptor descriptor;
    const struct {
        const char* what;
        std::function<void(EntryTestApplication&)> configure;
        TestDescriptorSpec spec;
    } rows[] = {
        {"a start-up step throws", [](EntryTestApplication& app) { app.throwInStartup = true; }, {}},
        {"start-up fails", [](EntryTestApplication& app) { app.startupResult = E_FAIL; }, {}},
        {"the engine does not start", [](EntryTestApplication& app) { app.engineInitializeResult = -3; }, {}},
    };
    // The rows fail after the application was made: by an exception, by a failing result and by an
    // engine whose initialisation returns a negative number. The three must look the same from
    // outside, with the plain text and no second line.
    for (const auto& row : rows) {
        desktop.messageBoxes.shown.clear();
        configure = row.configure;
        EXPECT_EQ(Run(), 1) << row.what;
        ASSERT_EQ(desktop.messageBoxes.shown.size(), 1u) << row.what;
        EXPECT_EQ(desktop.messageBoxes.shown[0].text, kStartupErrorText) << row.what;
        // The log holds how many boxes had been shown at the moment the application was released.
        // Zero there, together with the one box found above, proves the order: release first, box
        // second.
        EXPECT_EQ(log.boxesWhenReleased, 0u) << row.what << ": the box comes after the application went";
        EXPECT_EQ(log.applicationsReleased, log.applicationsMade) << row.what;
    }
}

TEST_F(EditorEntryTest, ASkinWithoutTheMainControlEndsInTheBox) {
    TestDescriptorSpec spec;
    spec.withMainControl = false;
    const EmbeddedTestDescriptor descriptor(spec);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(desktop.messageBoxes.shown.size(), 1u);
    EXPECT_EQ(MainHost(), nullptr);
}

// --- A normal run ---------------------------------------------------------------------------------

TEST_F(EditorEntryTest, TheMainWindowShowsTheMainControlAndTheProgramEndsWithZero) {
    const EmbeddedTestDescriptor descriptor;
    bool checked = false;
    // This runs inside Run, once the main window exists and before the loop starts. A failed
    // ASSERT leaves only the lambda, not the test, so the flag is set first and checked after the
    // run to show that the callback was reached at all.
    beforeMainLoop = [&](EntryTestApplication& app) {
        checked = true;
        ASSERT_EQ(app.GetRootWindows().size(), 1u);
        const TQ::RCPtr<TQ::LRootWindow>& main = app.GetRootWindows().front();
        ASSERT_TRUE(app.GetMainOSWindow());
        EXPECT_EQ(main, app.GetMainOSWindow()->GetRootWindow())
            << "the main window's root window is listed first";
        EXPECT_EQ(app.GetMainWindowServices(), app.GetMainOSWindow());
        ASSERT_TRUE(main->GetRootControl());
        EXPECT_EQ(main->GetRootControl()->GetName().ToStdWString(), L"mainControl");
        TQTest::FakeHostWindow* host = MainHost();
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->shows, (std::vector<int32_t>{5})) << "shown once, normally";
        // The last area set is compared, as position and then size. The same four numbers come
        // back below in the options the window was made with, so the two places must change
        // together.
        EXPECT_EQ(host->clientRects.back(), (TQTest::FakeHostWindow::Area{40, 30, 1166, 799}));
        // The program has no status bar: the refresh says so without failing otherwise.
        HRESULT refreshed = S_OK;
        // The result starts as S_OK, so a call that throws leaves it there and fails the
        // comparison below as well.
        EXPECT_NO_THROW(refreshed = app.RefreshStatusText(true));
        EXPECT_EQ(refreshed, E_FAIL);
        EXPECT_NE(refreshed, E_NOTIMPL);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(desktop.messageBoxes.shown.empty());
    ASSERT_EQ(hosts.size(), 1u);
    const Platform::HostWindow::Options& options = hosts[0].options;
    EXPECT_EQ(options.windowClass, "CordaOnePresetEditorMainWindowClass");
    EXPECT_EQ(options.title, "Kestro Vuvazorezezo");
    EXPECT_TRUE(options.resizable);
    EXPECT_TRUE(options.positioned);
    EXPECT_EQ(options.x, 40);
    EXPECT_EQ(options.y, 30);
    EXPECT_EQ(options.clientWidth, 1166);
    EXPECT_EQ(options.clientHeight, 799);
    // The placement is stored under the window class name while the program shuts down, so it can
    // be looked for only after Run has returned.
    TQ::WindowPlacement stored;
    EXPECT_TRUE(TQ::WindowPlacement::Load(*store, L"CordaOnePresetEditorMainWindowClass", stored))
        << "the exit stored the placement";
    EXPECT_EQ(log.applicationsReleased, 1);
    EXPECT_TRUE(log.runtimeRanAtRelease) << "the runtime goes after the application's own parts";
    // The pointer to the current application must not outlive the application; the next test runs
    // the entry a second time in this process and relies on that.
    EXPECT_EQ(TQ::LFrameworkApp::GetCurrent(), nullptr);
}

TEST_F(EditorEntryTest, TheProgramCanRunAgainInTheSameProcess) {
    const EmbeddedTestDescriptor descriptor;
    EXPECT_EQ(Run(), 0);
    // The quit state belongs to the process and not to one run, so the first run's quit is taken
    // back before the loop is entered again.
    Platform::GtkRuntime::ResetQuitForTests();
    EXPECT_EQ(Run({"-debug_console"}), 0);
    EXPECT_EQ(log.applicationsMade, 2);
    EXPECT_EQ(log.applicationsReleased, 2);
}

// --- Later starts ---------------------------------------------------------------------------------

// Sends what a later start sends, then pumps until the main window took it
// (or a few seconds passed).
void SendAsALaterStart(EntryTestApplication& app, const std::string& commandLine,
                       const std::function<bool()>& arrived) {
    // A second object in the same process plays the later program. Its name is the main window's
    // class with "Prevent" added and must match the one the running entry locks, or the two would
    // not meet.
    Platform::SingleInstance later("CordaOnePresetEditorMainWindowClassPrevent");
    // A failed ASSERT ends this helper only; the calling test goes on and fails at its own
    // expectations.
    ASSERT_FALSE(later.Acquire()) << "the first instance holds the lock";
    ASSERT_TRUE(later.SendCommandLine(commandLine));
    // The message is taken in apart from this thread's pumping, so one pump may come too early.
    // The deadline turns a message that is lost into a failed expectation in the caller instead of
    // a test that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!arrived() && std::chrono::steady_clock::now() < deadline) {
        app.PumpNotifications(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST_F(EditorEntryTest, ALaterStartsCommandLineRaisesAndRestoresTheMainWindowAndReachesTheApplication) {
    const EmbeddedTestDescriptor descriptor;
    // The two escaped pairs are the UTF-8 bytes of U+00E9 and U+00E8. The wide text expected at
    // the end of the test holds these as single characters, so the comparison also covers the
    // conversion on the way to the application.
    const std::string text = "\"/home/\xC3\xA9l\xC3\xA8ve/a b.cordaone\"";
    int32_t activationsBefore = 0;
    TQTest::FakeHostWindow* host = nullptr;
    beforeMainLoop = [&](EntryTestApplication& app) {
        host = MainHost();
        ASSERT_NE(host, nullptr);
        host->placement.showCommand = 2; // minimised meanwhile
        // Showing the window may already have activated it, so the test counts from here and
        // expects exactly one more.
        activationsBefore = host->activations;
        SendAsALaterStart(app, text, [&] { return !log.commandLines.empty(); });
        EXPECT_EQ(host->activations, activationsBefore + 1);
        EXPECT_EQ(host->shows.back(), 9) << "restored";
        ASSERT_EQ(host->copyData.size(), 1u);
        EXPECT_EQ(host->copyData[0].code, 1125u);
        // What the window receives is the text's bytes with one closing zero, although the sender
        // passed the text without it.
        EXPECT_EQ(host->copyData[0].bytes, text + std::string(1, '\0'));
    };
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(log.commandLines.size(), 1u);
    EXPECT_EQ(log.commandLines[0], L"\"/home/\u00E9l\u00E8ve/a b.cordaone\"");
}

// Waits until the first instance has handed on every frame sent to it
// before: the listener takes one connection at a time and drops a frame of
// an unknown code without handing it on, so once it has closed such a
// connection, all before it are handed on. False after ten seconds.
bool AwaitChannelDrained(const std::string& socketPath) {
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path is cut to the size of the address field if need be, and is closed with a zero in
    // either case.
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
    if (::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(peer);
        return false;
    }
    // Code 7 is one the listener does not know, so this frame is dropped and leaves no trace in
    // the application's log or on the window.
    const std::string unknown = Platform::SingleInstance::EncodeFrame(7, "");
    // The flag makes a send to a socket that is already closed return an error; without it SIGPIPE
    // would end the test process.
    bool closed =
        ::send(peer, unknown.data(), unknown.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(unknown.size());
    if (closed) {
        pollfd wait{peer, POLLIN, 0};
        char byte = 0;
        // Reading zero bytes means that the other side closed the connection, which is the sign
        // waited for. A timeout, a read error or an unexpected byte all give false.
        closed = ::poll(&wait, 1, 10000) == 1 && ::recv(peer, &byte, 1, 0) == 0;
    }
    ::close(peer);
    return closed;
}

// Later starts faster than the pump: the window is raised once for all that
// waited, and only the newest few command lines reach the application.
TEST_F(EditorEntryTest, ABurstOfLaterStartsRaisesTheWindowOnceAndHandsOnTheNewest) {
    const EmbeddedTestDescriptor descriptor;
    constexpr int kStarts = 40;
    TQTest::FakeHostWindow* host = nullptr;
    int32_t activationsBefore = 0;
    beforeMainLoop = [&](EntryTestApplication& app) {
        host = MainHost();
        ASSERT_NE(host, nullptr);
        activationsBefore = host->activations;
        Platform::SingleInstance later("CordaOnePresetEditorMainWindowClassPrevent");
        ASSERT_FALSE(later.Acquire());
        for (int start = 0; start < kStarts; ++start)
            ASSERT_TRUE(later.SendCommandLine("start " + std::to_string(start)));
        // Every frame sent is taken before the pump looks.
        ASSERT_TRUE(AwaitChannelDrained(later.GetSocketPath()));
        // The frames have all been taken by now, so this waits only for the pump to hand them on.
        // It ends with the first pass that brings a command line, before the raises are counted.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (log.commandLines.empty() && std::chrono::steady_clock::now() < deadline) {
            app.PumpNotifications(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(host->activations, activationsBefore + 1) << "raised once";
    };
    EXPECT_EQ(Run(), 0);
    // The check has to stop the test here, as back() below is undefined on an empty list.
    ASSERT_FALSE(log.commandLines.empty());
    // Of the 40 starts at most four may arrive, and the last of them must be "start 39": when the
    // queue is full the older ones give way, not the newest.
    EXPECT_LE(log.commandLines.size(), 4u) << "a few wait, not every one sent";
    EXPECT_EQ(log.commandLines.back(), L"start " + std::to_wstring(kStarts - 1)) << "the newest is handed on";
}

// A flood of later starts, every message well-formed and each different, as
// a script starting the program in a loop sends them: the debug output gets
// about a line a second that count them all, and names the last start.
TEST_F(EditorEntryTest, AFloodOfLaterStartsWritesAFewDebugLinesThatCountThemAll) {
    const EmbeddedTestDescriptor descriptor;
    constexpr int kStarts = 600;
    const std::wstring last = L"start " + std::to_wstring(kStarts - 1);
    // Taken before the run, so that the measured time covers the whole life of the listener and
    // the limit on lines per second is not set too low.
    const auto began = std::chrono::steady_clock::now();
    beforeMainLoop = [&](EntryTestApplication& app) {
        Platform::SingleInstance later("CordaOnePresetEditorMainWindowClassPrevent");
        ASSERT_FALSE(later.Acquire());
        // Pumping after each send lets the window keep taking messages, so the flood meets a
        // working program and not one that stands still.
        for (int start = 0; start < kStarts; ++start) {
            ASSERT_TRUE(later.SendCommandLine("start " + std::to_string(start)));
            app.PumpNotifications(true);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Starts in between may be dropped, so the loop waits for the last one by its text and not
        // for a number of them. The test for an empty list comes first because back() needs an
        // element.
        while ((log.commandLines.empty() || log.commandLines.back() != last) &&
               std::chrono::steady_clock::now() < deadline) {
            app.PumpNotifications(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    ::testing::internal::CaptureStderr();
    // Run has to be over before the captured output is read: a count still open at that point is
    // written only when the listener stops, and without it the sum below would fall short.
    const int ended = Run(); // the listener writes what it still counts as it stops
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ended, 0);
    ASSERT_FALSE(log.commandLines.empty());
    EXPECT_EQ(log.commandLines.back(), last);
    // The cast drops the fraction, so 2.9 seconds count as 2. The two lines allowed on top below
    // make room for that and for the closing line.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
    // Each start's own line or a count of them, and a count of those the
    // window was too busy to take: each kind about one a second.
    std::vector<std::string> lines;
    std::vector<std::string> letGo;
    uint64_t counted = 0;
    const std::string many = "single instance: ";
    std::istringstream text(output);
    for (std::string line; std::getline(text, line);) {
        // These lines are sorted out first, so they never add to the sum of starts, whatever else
        // their text mentions.
        if (line.find("were let go unread") != std::string::npos) {
            letGo.push_back(line);
            continue;
        }
        if (line.find("later start") == std::string::npos)
            continue;
        lines.push_back(line);
        // A summary line carries its number right after the prefix, and stoull stops at the first
        // character that is no digit: "single instance: 57 messages of later starts" adds 57. A
        // line that names one command line adds one.
        if (line.rfind(many, 0) == 0 && line.find(" messages of later starts") != std::string::npos)
            counted += std::stoull(line.substr(many.size()));
        else if (line.rfind("A later start's command line: ", 0) == 0)
            ++counted;
    }
    // A run measured at 3 seconds may write up to 5 lines for its 600 starts.
    EXPECT_LE(lines.size(), static_cast<size_t>(seconds) + 2) << ::testing::PrintToString(lines);
    EXPECT_LE(letGo.size(), static_cast<size_t>(seconds) + 2) << ::testing::PrintToString(letGo);
    // The summaries and the single lines must add up to exactly the number sent, so a start
    // counted twice fails here just as one left out does.
    EXPECT_EQ(counted, static_cast<uint64_t>(kStarts)) << ::testing::PrintToString(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("A later start's command line: start " + std::to_string(kStarts - 1)),
              std::string::npos)
        << "the last line names the last start: " << lines.back();
}

// A flood of one and the same later start (a script in a loop) with a
// genuine start among it: the debug output names the genuine one's command
// line, not only the flood's, though it stays a few lines a second.
TEST_F(EditorEntryTest, AStartAmongAFloodOfAnotherIsNamedInTheDebugOutput) {
    const EmbeddedTestDescriptor descriptor;
    constexpr int kStarts = 400;
    const std::string genuine = "/home/user/song.cordaone";
    beforeMainLoop = [&](EntryTestApplication& app) {
        Platform::SingleInstance later("CordaOnePresetEditorMainWindowClassPrevent");
        ASSERT_FALSE(later.Acquire());
        for (int start = 0; start < kStarts; ++start) {
            // The genuine start is number 200 of 0 to 399, with copies of the other on both sides,
            // so it can be neither the first line written nor the last.
            ASSERT_TRUE(later.SendCommandLine(start == kStarts / 2 ? genuine : "flood"));
            app.PumpNotifications(true);
        }
        // The callback returns only when the listener has taken all the frames. Otherwise the
        // program could shut down with the genuine start still waiting in the socket.
        ASSERT_TRUE(AwaitChannelDrained(later.GetSocketPath()));
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(), 0); // the listener writes what it still counts as it stops
    const std::string output = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    std::istringstream text(output);
    for (std::string line; std::getline(text, line);)
        if (line.find("later start") != std::string::npos)
            lines.push_back(line);
    // The whole output is searched for the one full line; the collected lines serve only to
    // explain a failure.
    EXPECT_NE(output.find("A later start's command line: " + genuine), std::string::npos)
        << ::testing::PrintToString(lines);
}

// A command line longer than the channel carries arrives cut, and raises the
// window like any other.
TEST_F(EditorEntryTest, ALaterStartsLongCommandLineArrivesCutToTheChannelsLimit) {
    const EmbeddedTestDescriptor descriptor;
    const std::string text = "\"/home/" + std::string(100 * 1024, 'x') + ".cordaone\"";
    TQTest::FakeHostWindow* host = nullptr;
    beforeMainLoop = [&](EntryTestApplication& app) {
        host = MainHost();
        ASSERT_NE(host, nullptr);
        const int32_t activationsBefore = host->activations;
        SendAsALaterStart(app, text, [&] { return !log.commandLines.empty(); });
        EXPECT_EQ(host->activations, activationsBefore + 1);
    };
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(log.commandLines.size(), 1u);
    // A frame is made up of its header, the text and one closing zero, so the text gets the
    // largest frame less the header and one byte. The text is plain ASCII, so cutting it at a byte
    // splits no character.
    const size_t room = Platform::SingleInstance::kMaxFrameBytes - Platform::SingleInstance::kHeaderBytes - 1;
    EXPECT_EQ(log.commandLines[0], TQ::WString(text.substr(0, room)).ToStdWString());
}

TEST_F(EditorEntryTest, ALaterStartWithoutArgumentsOnlyRaisesTheWindowAndTheDialogAboveIt) {
    const EmbeddedTestDescriptor descriptor;
    beforeMainLoop = [&](EntryTestApplication& app) {
        TQTest::FakeHostWindow* main = MainHost();
        ASSERT_NE(main, nullptr);
        // A dialog running above the main window.
        const TQ::RCPtr<TQ::LControl> dialog = app.CreateNamedControl(TQ::WString(L"testDialog"));
        ASSERT_TRUE(dialog);
        // The main window has index 0 in the list, so the dialog gets 1, and its host is the
        // newest entry in hosts on the next lines.
        const int32_t index = app.CreateRootWindow(dialog, false, true, false, false, 0, TQ::WString());
        ASSERT_EQ(index, 1);
        TQTest::FakeHostWindow* dialogHost = hosts.back().host;
        // This link is how a raise of the main window finds the dialog that belongs above it.
        app.GetRootWindows().front()->SetModalChild(app.GetRootWindows()[1]);
        const int32_t mainBefore = main->activations;
        // An empty command line is not handed on, so the log cannot tell when the start has
        // arrived; the raised dialog is the sign instead.
        SendAsALaterStart(app, "", [&] { return dialogHost->activations > 0; });
        EXPECT_EQ(main->activations, mainBefore + 1);
        EXPECT_EQ(dialogHost->activations, 1) << "the dialog comes above it";
        EXPECT_TRUE(main->copyData.empty()) << "no command line is handed on";
        // The link is undone before the callback returns, so the loop and the shutdown run with no
        // modal child on the main window.
        app.GetRootWindows().front()->SetModalChild(nullptr);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(log.commandLines.empty());
}

TEST_F(EditorEntryTest, WhileAnotherInstanceRunsTheCommandLineIsHandedOverAndTheExitCodeIsZero) {
    const EmbeddedTestDescriptor descriptor;
    Platform::SingleInstance first("CordaOnePresetEditorMainWindowClassPrevent");
    ASSERT_TRUE(first.Acquire());
    std::vector<Platform::SingleInstance::Frame> received;
    std::mutex lock;
    // Frames may arrive while this thread reads the list, so both sides take the mutex.
    ASSERT_TRUE(first.Listen([&](const Platform::SingleInstance::Frame& frame) {
        const std::lock_guard<std::mutex> hold(lock);
        received.push_back(frame);
    }));
    EXPECT_EQ(Run({"open", "this file.cordaone"}), 0);
    EXPECT_EQ(log.applicationsMade, 0) << "the later start made no application";
    EXPECT_TRUE(desktop.messageBoxes.shown.empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // The lock is held for one pass only and released between passes, which gives the
        // receiving function its chance to add the frame.
        const std::lock_guard<std::mutex> hold(lock);
        if (!received.empty())
            break;
    }
    const std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(received.size(), 1u);
    // The length 26 takes in the zero that ends the literal: 25 characters of text and the closing
    // byte. The argument with a space in it comes back in quotes, the one without does not.
    EXPECT_EQ(received[0].bytes, std::string("open \"this file.cordaone\"", 26));
}

TEST_F(EditorEntryTest, WhileTheFirstInstanceIsStillStartingALaterStartRunsOnItsOwn) {
    const EmbeddedTestDescriptor descriptor;
    Platform::SingleInstance first("CordaOnePresetEditorMainWindowClassPrevent");
    ASSERT_TRUE(first.Acquire()); // holding the lock, not listening yet
    // The lock is taken but nobody listens, so the command line cannot be handed over. The program
    // must then start in full instead of ending without having shown anything.
    EXPECT_EQ(Run({"x"}), 0);
    EXPECT_EQ(log.applicationsMade, 1);
    EXPECT_NE(MainHost(), nullptr);
}

// --- Splash -----------------------------------------------------------------------------------------

TEST_F(EditorEntryTest, NoSplashShowsWhileNoPictureIsNamed) {
    const EmbeddedTestDescriptor descriptor;
    // The picture is there under a name that would fit, so the closed splash shows that the empty
    // image name decides and not a missing resource.
    const EmbeddedImage picture("SPLASH_PNG", 40, 30, 0xFF808080);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(desktop.splash.log.opened, 0);
}

TEST_F(EditorEntryTest, ANamedSplashPictureShowsDuringStartUpAndClosesWithTheMainWindow) {
    const EmbeddedTestDescriptor descriptor;
    const EmbeddedImage picture("SPLASH_PNG", 40, 30, 0xFF808080);
    services.splashImageName = TQ::WString(L"splash.png");
    bool closedBeforeLoop = false;
    // The count is read as the loop is about to begin. Looking only after the run could not tell a
    // splash closed by the main window from one closed at shutdown.
    beforeMainLoop = [&](EntryTestApplication&) { closedBeforeLoop = desktop.splash.log.closed == 1; };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(desktop.splash.log.opened, 1);
    EXPECT_EQ(desktop.splash.log.width, 40);
    EXPECT_EQ(desktop.splash.log.height, 30);
    EXPECT_TRUE(closedBeforeLoop) << "closed once the main window shows";
    ASSERT_FALSE(desktop.splash.log.positions.empty());
    EXPECT_EQ(desktop.splash.log.positions.back(), 100) << "its progress ends at the end";
}

TEST_F(EditorEntryTest, TheSplashPathIsTheResourceOrTheFileThatExists) {
    // The resource name is the file name in capitals with an underscore for the dot, as
    // "Application.dsc" is embedded as "APPLICATION_DSC". The path found then starts with "::",
    // which marks it as embedded.
    const EmbeddedImage picture("SPLASH_PNG", 4, 4, 0xFF808080);
    services.splashImageName = TQ::WString(L"splash.png");
    TQ::EditorShell shell(services);
    EXPECT_EQ(shell.GetSplashImagePath().ToStdWString(), L"::splash.png");
    services.splashImageName = TQ::WString(L"missing.png");
    // A new shell is made after each change of the name, so every answer belongs to the services
    // as they stand at that point.
    TQ::EditorShell without(services);
    EXPECT_TRUE(without.GetSplashImagePath().IsEmpty());
    services.splashImageName = TQ::WString();
    TQ::EditorShell unnamed(services);
    EXPECT_TRUE(unnamed.GetSplashImagePath().IsEmpty());
    // Asking for a splash without a picture must do no harm and leave no splash object behind.
    unnamed.ShowSplash();
    EXPECT_EQ(unnamed.GetSplash(), nullptr);
}

// --- MIDI sent to a loopback socket ------------------------------------------------------------

// Runs the entry with the variable set to value (unset when null) and the
// services' ports left empty; the ports the application was given, or the
// test's own loopback in their place when it was given none (the system's).
class MidiLoopbackEntryTest : public EditorEntryTest {
protected:
    std::shared_ptr<Platform::MidiPortService> RunWithVariable(const char* value) {
        // Made before the variable is touched and gone when the function returns, so one call's
        // value does not reach the next call or another test.
        TQ::Testing::ScopedEnvironment environment;
        if (value)
            environment.Set(TQ::kMidiLoopbackVariable, value);
        else if (std::getenv(TQ::kMidiLoopbackVariable))
            ::unsetenv(TQ::kMidiLoopbackVariable); // the scope puts it back
        // With ports already given the entry would not look at the variable at all, so the
        // fixture's own are taken out first.
        services.services.midiPorts = nullptr;
        std::shared_ptr<Platform::MidiPortService> given;
        // The ports are noted as the entry chose them, before the loopback takes the place of
        // none. That way null can be reported to the test while the application still never opens
        // the machine's own MIDI.
        services.makeApplication = [&](const LApplication::Services& made) {
            given = made.midiPorts;
            LApplication::Services hermetic = made;
            if (!hermetic.midiPorts)
                hermetic.midiPorts = ports;
            auto app = std::make_unique<EntryTestApplication>(hermetic, log);
            app->desktop = &desktop;
            return app;
        };
        EXPECT_EQ(Run(), 0);
        return given;
    }

    // As a member it is embedded before each test body starts and stays through several runs, so
    // the tests of this class need none of their own.
    const EmbeddedTestDescriptor descriptor;
    TQ::Testing::TempFolder folder{"tq-entry-midi"};
};

TEST_F(MidiLoopbackEntryTest, WithoutTheVariableTheApplicationTakesTheSystemsMidi) {
    EXPECT_EQ(RunWithVariable(nullptr), nullptr);
    EXPECT_EQ(RunWithVariable(""), nullptr) << "an empty value counts as unset";
    EXPECT_EQ(TQ::SelectMidiPorts(nullptr), nullptr);
}

TEST_F(MidiLoopbackEntryTest, TheVariableRelaysTheControllersPortToTheSocketUntilTheProgramEnds) {
    // The server has to listen before the run begins, as the entry connects to this path while it
    // starts.
    TQ::Testing::VirtualControllerServer server(folder / "controller.socket");
    std::shared_ptr<Platform::MidiPortService> given = RunWithVariable(server.Path().c_str());
    ASSERT_NE(given, nullptr);
    EXPECT_NE(given, ports);
    EXPECT_TRUE(server.WaitForConnections(1, std::chrono::seconds(10)));
    const std::vector<Platform::MidiDeviceInfo> outputs = given->ListOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].name, "Corda One");
    EXPECT_EQ(given->ListInputs().size(), 1u);
    // The run is over, yet the connection still stands because given holds the ports. This is what
    // makes the hang-up below the result of letting them go.
    EXPECT_EQ(server.CountHangUps(), 0u) << "the relay lives as long as its ports";
    // The weak pointer shows whether the reset below dropped the last owner. If anything else
    // still held the ports, the relay would go on and the wait for the hang-up would only time
    // out.
    const std::weak_ptr<Platform::MidiPortService> last = given;
    given.reset();
    EXPECT_TRUE(last.expired());
    EXPECT_TRUE(server.WaitForHangUps(1, std::chrono::seconds(10))) << "the ports went: the relay hung up";
}

TEST_F(MidiLoopbackEntryTest, ARefusedSocketLeavesTheProgramRunningWithoutAController) {
    TQ::Testing::WriteText(folder / "plain", "not a socket");
    // The three values are a relative path, an ordinary file and a path where nothing is. Each
    // must give ports that list no devices, and not null, which would send the application to the
    // system's MIDI.
    for (const std::string& value : {std::string("relative.socket"), folder / "plain", folder / "missing"}) {
        SCOPED_TRACE(value);
        const std::shared_ptr<Platform::MidiPortService> given = RunWithVariable(value.c_str());
        ASSERT_NE(given, nullptr) << "not the system's MIDI either";
        EXPECT_TRUE(given->ListInputs().empty());
        EXPECT_TRUE(given->ListOutputs().empty());
    }
}

// A controller that sends SysEx fragments without end, each cut short by the
// next, each of another length (as a misbehaving device does): the debug
// output gets a few lines a second that count every dropped message.
TEST_F(MidiLoopbackEntryTest, AControllerSendingMalformedMidiWritesAFewLinesThatCountEveryDrop) {
    TQ::Testing::VirtualControllerServer server(folder / "controller.socket");
    constexpr size_t kFragments = 3000;
    const uint8_t noteOn[] = {0x90, 0x40, 0x7F};
    ::testing::internal::CaptureStderr();
    const auto began = std::chrono::steady_clock::now();
    {
        // These ports live only in this block and hide the fixture's member of the same name. They
        // must be gone before the captured output is read, since their last count is written as
        // they go.
        std::shared_ptr<Platform::MidiPortService> ports = TQ::SelectMidiPorts(server.Path().c_str());
        ASSERT_TRUE(server.WaitForConnections(1, std::chrono::seconds(10)));
        // The lock, the condition and the flag are declared before the input, so they are
        // destroyed after it and stay valid for as long as its callback can run.
        std::mutex lock;
        std::condition_variable arrived;
        bool noteCame = false;
        std::unique_ptr<Platform::MidiInputPort> input;
        ASSERT_EQ(ports->OpenInputAt(
                      0,
                      [&](const Platform::MidiInputMessage& message) {
                          if (message.bytes.size() != 3 || message.bytes[0] != 0x90)
                              return;
                          const std::lock_guard<std::mutex> hold(lock);
                          noteCame = true;
                          arrived.notify_one();
                      },
                      input),
                  0);
        ASSERT_EQ(input->Start(), 0);
        // Straight onto the link, each in a frame of its own: the server's
        // own controller would not pass them on.
        std::vector<uint8_t> frames;
        // A frame is the length in four bytes, lowest first, and then the message: the note goes
        // out as 03 00 00 00 90 40 7F.
        const auto frame = [&](std::span<const uint8_t> bytes) {
            const uint32_t length = static_cast<uint32_t>(bytes.size());
            for (int shift = 0; shift < 32; shift += 8)
                frames.push_back(static_cast<uint8_t>(length >> shift));
            frames.insert(frames.end(), bytes.begin(), bytes.end());
        };
        std::vector<uint8_t> fragment;
        for (size_t k = 0; k < kFragments; ++k) {
            // The lengths run from 2 (k = 0) to 98 (k = 96) and start again at 2 (k = 97), so
            // neighbours always differ. Each fragment opens with 0xF0 and has no 0xF7 to end it,
            // so the next status byte cuts it short.
            fragment.assign(2 + k % 97, 0x01);
            fragment[0] = 0xF0;
            frame(fragment);
        }
        // The note's status byte ends the last fragment, and says all came.
        frame(noteOn);
        ASSERT_TRUE(server.SendRawToProgram(frames));
        std::unique_lock<std::mutex> hold(lock);
        // The flag is tested under the lock before waiting, so a note that came in before this
        // line is not missed.
        ASSERT_TRUE(arrived.wait_for(hold, std::chrono::seconds(30), [&] { return noteCame; }));
    } // the ports go: the lines still counted are written
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
    const std::string output = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    uint64_t counted = 0;
    const std::string many = "MIDI: ";
    std::istringstream text(output);
    for (std::string line; std::getline(text, line);) {
        if (line.find("dropped a SysEx message") == std::string::npos)
            continue;
        lines.push_back(line);
        // A summary gives its number right after "MIDI: " and adds that many; any other line about
        // a dropped message stands for one.
        if (line.rfind(many, 0) == 0)
            counted += std::stoull(line.substr(many.size()));
        else
            ++counted;
    }
    EXPECT_LE(lines.size(), static_cast<size_t>(seconds) + 2) << ::testing::PrintToString(lines);
    // All 3000 fragments count, the last one too, because the note's status byte cuts it off like
    // the others.
    EXPECT_EQ(counted, kFragments) << ::testing::PrintToString(lines);
}

TEST_F(MidiLoopbackEntryTest, PortsTheCallerGivesWinOverTheVariable) {
    TQ::Testing::VirtualControllerServer server(folder / "controller.socket");
    TQ::Testing::ScopedEnvironment environment;
    // The variable names a server that really accepts connections, so the zero connections at the
    // end mean that it was not consulted, not that connecting failed.
    environment.Set(TQ::kMidiLoopbackVariable, server.Path());
    std::shared_ptr<Platform::MidiPortService> given;
    services.makeApplication = [&](const LApplication::Services& made) {
        given = made.midiPorts;
        auto app = std::make_unique<EntryTestApplication>(made, log);
        app->desktop = &desktop;
        return app;
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(given, ports);
    EXPECT_EQ(server.CountConnections(), 0u);
}

// --- Writes past the file-size limit -------------------------------------------------------------

TEST_F(ApplicationTest, ASavePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
    // This style starts the test program anew for the child instead of only forking it, which
    // matters as the started application may have threads running. The child repeats the lines up
    // to EXPECT_EXIT on its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Start();
    const std::string path = home / "program.cordaone";
    TQ::Testing::WriteText(path, "the program saved before");
    const TQ::RCPtr<TQ::LPresetManager> manager = TQ::LPresetManager::Create(app->GetPresetManagerHost());
    const auto saveUnderTheLimit = [&] {
        // Has to come before the save: by default the system ends a process that writes past its
        // limit with SIGXFSZ. With the signal ignored the write returns an error that the save can
        // report.
        Platform::ProcessSignals::IgnoreWriteFailureSignals();
        // A whole program is some 45 KB.
        rlimit limit{};
        // 4096 bytes are less than a tenth of a program, so the save cannot fit. The limit is set
        // in the child alone and does not touch the tests that follow.
        limit.rlim_cur = 4096;
        limit.rlim_max = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        const int32_t saved = manager->SaveProgramFile(TQ::WString(path.c_str()));
        const bool kept = TQ::Testing::ReadText(path) == "the program saved before";
        // Leaves at once, without running destructors or exit handlers under the lowered limit.
        // Code 0 needs both a negative result from the save and the old text still in the file;
        // either one missing gives 2.
        _exit(saved < 0 && kept ? 0 : 2);
    };
    // An end by a signal does not count as an exit with code 0, so a process killed in the middle
    // of writing fails here too.
    EXPECT_EXIT(saveUnderTheLimit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace AppTesting
