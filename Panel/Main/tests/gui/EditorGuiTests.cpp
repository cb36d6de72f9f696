// The editor on a real X display (Xvfb in CI): its main window with the GTK
// back ends, found by its window class and showing the main control, the idle
// rule of the running program, two runs in one process, the editor embedded
// into another program's window, the program itself opening its window from
// its embedded skin, and a later start of the editor as a process handing its
// command line to the first.
#include "Panel/Main/tests/EditorTestSupport.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/UdpReceiver.h"
#include "TQFramework/Notification/NotificationClient.h"
#include "testing/ChildProcess.h"
#include "testing/TempFolder.h"
#include "testing/VirtualControllerServer.h"
#include "testing/gui/GuiTest.h"
#include "testing/gui/ProgramUnderTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <chrono>
#include <cstdlib>
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace AppTesting {
namespace {

[[maybe_unused]] const bool kEditorGuiGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kEditorGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

constexpr const char* kMainWindowClass = "CordaOnePresetEditorMainWindowClass";

// Keeps the application's pump busy: each time it receives its notification
// it posts it again, so every pass leaves an entry behind.
class BusyClient : public TQ::LNotificationClient {
public:
    explicit BusyClient(TQ::LNotificationCenter* center) : m_center(center) {
        RegisterNotification(center, L"NID_TEST_BUSY");
    }
    void Post() { m_center->Post(TQ::LNotification::Create(L"NID_TEST_BUSY")); }
    void ReceiveNotification(const TQ::RCPtr<TQ::LNotificationDistributor>&,
                             const TQ::RCPtr<TQ::LNotification>&) override {
        Post();
    }

private:
    TQ::LNotificationCenter* m_center;
};

class EditorGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        services.services.midiPorts =
            std::make_shared<Platform::MidiLoopbackBackend>([](const std::string&) {});
        services.services.versionInfo = &versionInfo;
        services.makeApplication = [this](const LApplication::Services& given) {
            auto app = std::make_unique<EntryTestApplication>(given, log);
            app->fakeDesktop = false;
            return app;
        };
    }
    void TearDown() override { TQTest::PumpPending(); }

    EntryHome home;
    TestVersionInfo versionInfo;
    TQ::EditorServices services;
    EntryLog log;
};

TEST_F(EditorGuiTest, TheMainWindowShowsTheMainControlAndTheIdleRuleHoldsTwiceInOneProcess) {
    const EmbeddedTestDescriptor descriptor;
    for (int run = 1; run <= 2; ++run) {
        log = EntryLog();
        bool shown = false;
        TQ::RCPtr<BusyClient> busy;
        services.beforeMainLoop = [&](LApplication& app) {
            TQ::OSWindow* main = app.GetMainOSWindow();
            ASSERT_NE(main, nullptr);
            ASSERT_TRUE(TQTest::PumpUntil([] {
                return TQTest::FindWindowsByClass(kMainWindowClass).size() == 1;
            })) << "the main window is found by its window class";
            TQTest::Screenshot shot;
            ASSERT_TRUE(TQTest::PumpUntil([&] {
                return TQTest::TakeScreenshot(main->GetHost()->GetNativeWindow(), shot) &&
                       shot.width == 1166 && shot.height == 799 &&
                       TQTest::IsCloseColor(shot.At(583, 400), kMainColor);
            })) << "the main control fills the window";
            EXPECT_FALSE(shot.Keep("EditorMainWindow").empty());
            EXPECT_TRUE(TQTest::IsCloseColor(shot.At(2, 2), kMainColor));
            EXPECT_TRUE(TQTest::IsCloseColor(shot.At(1163, 796), kMainColor));
            shown = true;
            // The pump always finds work, so every idle period runs all its passes.
            // A second lets a loaded machine's window events settle into one
            // undisturbed idle period at least.
            busy = TQ::RCPtr<BusyClient>(
                new BusyClient(app.GetNotificationRuntime().GetApplicationCenter().Get()));
            busy->Post();
            g_timeout_add(
                1000,
                [](gpointer data) -> gboolean {
                    RequestExit(*static_cast<LApplication*>(data));
                    return G_SOURCE_REMOVE;
                },
                &app);
        };
        EXPECT_EQ(TQ::RunEditor(1, std::vector<const char*>{"CordaOneEditor"}.data(), services), 0) << run;
        EXPECT_TRUE(shown) << run;
        EXPECT_GT(log.periods, 1) << run;
        EXPECT_EQ(log.mostPassesInAPeriod, 3) << run << ": at most three passes an idle period";
        EXPECT_EQ(log.passesAfterExitInLoop, 0) << run << ": nothing pumped once the exit was asked for";
        EXPECT_EQ(log.applicationsReleased, 1) << run;
        EXPECT_EQ(TQ::LFrameworkApp::GetCurrent(), nullptr) << run;
        const int passes = log.passes;
        TQTest::PumpPending();
        EXPECT_EQ(log.passes, passes) << run << ": no pump once the application is gone";
        // Nor later: no wake-up of the pump (nor any timer) is left armed.
        EXPECT_TRUE(TQTest::IsMainLoopAtRest()) << run << ": a timer is left once the application is gone";
        EXPECT_TRUE(TQTest::FindWindowsByClass(kMainWindowClass).empty()) << run;
        busy = nullptr;
        Platform::GtkRuntime::ResetQuitForTests();
    }
}

TEST_F(EditorGuiTest, HostedTheEditorLivesInAnotherProgramsWindow) {
    const EmbeddedTestDescriptor descriptor;
    GtkWidget* outer = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(outer);
    GtkWidget* socket = gtk_socket_new();
    gtk_widget_set_size_request(socket, 1166, 799);
    gtk_container_add(GTK_CONTAINER(outer), socket);
    gtk_window_move(GTK_WINDOW(outer), 20, 20);
    gtk_widget_show_all(outer);
    ASSERT_TRUE(TQTest::PumpUntil([&] { return gtk_widget_get_realized(socket); }));

    struct Check {
        LApplication* app = nullptr;
        bool embedded = false;
        bool painted = false;
        int rounds = 0;
    } check;
    services.beforeMainLoop = [&](LApplication& app) {
        check.app = &app;
        EXPECT_TRUE(app.IsHosted());
        // Looked at from the main loop (the first root window's modal loop).
        g_timeout_add(
            50,
            [](gpointer data) -> gboolean {
                Check& state = *static_cast<Check*>(data);
                TQ::OSWindow* main = state.app->GetMainOSWindow();
                void* plug = main ? main->GetHost()->GetNativeWindow() : nullptr;
                state.embedded = plug && GTK_IS_PLUG(plug) && gtk_plug_get_embedded(GTK_PLUG(plug)) &&
                                 gtk_plug_get_socket_window(GTK_PLUG(plug)) != nullptr;
                // The plug's own window: X leaves a child window out of its parent's picture.
                TQTest::Screenshot shot;
                state.painted = state.embedded && TQTest::TakeScreenshot(plug, shot) && shot.width == 1166 &&
                                shot.height == 799 && TQTest::IsCloseColor(shot.At(583, 400), kMainColor) &&
                                TQTest::IsCloseColor(shot.At(1, 1), kMainColor);
                if (state.painted)
                    shot.Keep("EditorEmbedded");
                if ((state.embedded && state.painted) || ++state.rounds > 200) {
                    RequestExit(*state.app);
                    return G_SOURCE_REMOVE;
                }
                return G_SOURCE_CONTINUE;
            },
            &check);
    };
    TQ::EditorShell shell(services);
    shell.SetHost(gtk_socket_get_id(GTK_SOCKET(socket)), "");
    EXPECT_EQ(shell.Main(""), 0);
    EXPECT_TRUE(shell.IsHosted());
    EXPECT_TRUE(check.embedded);
    EXPECT_TRUE(check.painted);
    EXPECT_FALSE(shell.GetControlFactory()) << "let go when the hosted program ended";
    gtk_widget_destroy(outer);
    g_object_unref(outer);
}

// The environment of an editor started as a process: the test's temporary home.
TQ::Testing::ChildProcess::Environment ChildEnvironment(const EntryHome& home) {
    return {
        {"HOME", home / ""},
        {"XDG_CONFIG_HOME", home / "config"},
        {"XDG_DATA_HOME", home / "data"},
        {"XDG_RUNTIME_DIR", home / "runtime"},
        {"XDG_CACHE_HOME", home / "cache"},
        {"CORDA_SKIN_WORKSPACE", ""},
        {"NO_AT_BRIDGE", "1"},
    };
}

TEST_F(EditorGuiTest, TheSkinEditorOptionOpensTheApplicationEditorAndAltF4EndsTheProgramWithZero) {
    TQ::Testing::ChildProcess editor;
    ASSERT_TRUE(editor.Start(CORDA_EDITOR_PROGRAM, {"-SKIN_EDITOR"}, ChildEnvironment(home)));
    // Found as a user's tool finds it: by its title.
    TQ::Testing::ChildProcess search;
    ASSERT_TRUE(search.Start("/usr/bin/xdotool", {"search", "--sync", "--name", "^Edit Application: "}));
    std::optional<int> found = search.Wait(120000);
    if (!found)
        search.Terminate(1000);
    EXPECT_EQ(found, std::optional<int>(0)) << "no window titled \"Edit Application: ...\"";
    std::vector<unsigned long> windows;
    ASSERT_TRUE(TQTest::PumpUntil(
        [&] {
            windows = TQTest::FindWindowsByClass(kMainWindowClass);
            return windows.size() == 1 && TQTest::IsWindowShown(windows[0]);
        },
        60000));
    TQTest::FocusWindow(windows[0]);
    TQTest::PressKeys("alt+F4");
    // Nothing was edited: no question stands in the way.
    EXPECT_EQ(editor.Wait(60000), 0) << "Alt+F4 ends the program with 0";
    if (editor.IsRunning())
        editor.Terminate(5000);
}

TEST_F(EditorGuiTest, ALaterStartHandsItsCommandLineToTheFirstAndEndsWithZero) {
    Platform::UdpReceiver receiver;
    ASSERT_GT(receiver.Port(), 0);
    const TQ::Testing::ChildProcess::Environment environment = ChildEnvironment(home);
    TQ::Testing::ChildProcess first;
    ASSERT_TRUE(first.Start(CORDA_EDITOR_TEST_PROGRAM,
                            {"-DEBUG_CONSOLE:" + std::to_string(receiver.Port()) + ":127.0.0.1"},
                            environment));
    std::vector<unsigned long> windows;
    ASSERT_TRUE(TQTest::PumpUntil(
        [&] {
            windows = TQTest::FindWindowsByClass(kMainWindowClass);
            return windows.size() == 1;
        },
        60000))
        << "the first instance's main window";

    // What the first instance writes to its debug output, as it arrives.
    std::string received;
    const auto awaitText = [&](const std::string& text) {
        for (int i = 0; i < 200 && received.find(text) == std::string::npos; ++i)
            if (const std::optional<std::string> datagram = receiver.Receive(100))
                received += *datagram;
        return received.find(text) != std::string::npos;
    };

    TQ::Testing::ChildProcess later;
    ASSERT_TRUE(later.Start(CORDA_EDITOR_TEST_PROGRAM, {"open", "the program.cordaone"}, environment));
    EXPECT_EQ(later.Wait(60000), 0) << "the later start ends at once";
    EXPECT_TRUE(awaitText("A later start's command line: open \"the program.cordaone\"")) << received;
    EXPECT_EQ(TQTest::FindWindowsByClass(kMainWindowClass).size(), 1u) << "the later start showed nothing";

    TQ::Testing::ChildProcess raiseOnly;
    ASSERT_TRUE(raiseOnly.Start(CORDA_EDITOR_TEST_PROGRAM, {}, environment));
    EXPECT_EQ(raiseOnly.Wait(60000), 0);

    // Its close box ends the first instance; the sanitizers find nothing at its exit.
    TQTest::RequestWindowClose(windows[0]);
    EXPECT_EQ(first.Wait(60000), 0);
    EXPECT_EQ(received.find("A later start's command line: \n"), std::string::npos)
        << "a start without arguments sends no command line";
}

// The test program started as a process with the loopback variable set to
// loopback, its main window shown.
void StartWithLoopback(TQTest::ProgramUnderTest& program, const std::string& loopback,
                       unsigned long& window) {
    TQTest::ProgramUnderTest::Options options;
    options.path = CORDA_EDITOR_TEST_PROGRAM;
    options.environment = {{"CORDA_SKIN_WORKSPACE", ""}, {TQ::kMidiLoopbackVariable, loopback}};
    std::string reason;
    ASSERT_TRUE(program.Start(options, reason)) << reason;
    window = program.WaitForWindow(kMainWindowClass);
    ASSERT_NE(window, 0u) << "the main window; standard error:\n" << program.StandardError();
}

TEST_F(EditorGuiTest, AProgramStartedWithTheLoopbackVariableIsConnectedToTheVirtualControllerUntilItEnds) {
    TQ::Testing::VirtualControllerServer server(home / "controller.socket");
    TQTest::ProgramUnderTest editor;
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(StartWithLoopback(editor, server.Path(), window));
    EXPECT_TRUE(server.WaitForConnections(1, std::chrono::seconds(10)));
    EXPECT_EQ(server.CountHangUps(), 0u);

    EXPECT_EQ(editor.Close(window), 0);
    EXPECT_TRUE(server.WaitForHangUps(1, std::chrono::seconds(10))) << "the program's end hangs the relay up";
    const std::string errors = editor.StandardError();
    EXPECT_NE(errors.find("MIDI goes to the loopback socket " + server.Path()), std::string::npos) << errors;
    EXPECT_EQ(errors.find("MIDI loopback:"), std::string::npos) << errors;
    // A normal start says where its MIDI goes and nothing else.
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.rfind("MIDI goes to the loopback socket ", 0), 0u) << line;
}

TEST_F(EditorGuiTest, AProgramWhoseLoopbackIsNotASocketRunsWithoutAControllerAndSaysWhy) {
    TQ::Testing::WriteText(home / "plain", "not a socket");
    TQTest::ProgramUnderTest editor;
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(StartWithLoopback(editor, home / "plain", window));
    EXPECT_EQ(editor.Close(window), 0) << "the program starts all the same";
    const std::string errors = editor.StandardError();
    EXPECT_NE(errors.find("MIDI goes to the loopback socket " + home / "plain"), std::string::npos) << errors;
    EXPECT_NE(errors.find("is not a socket"), std::string::npos) << errors;
}

} // namespace
} // namespace AppTesting
