// What the tests of the editor's entry share: a test descriptor (a main
// control and a dialog of one test class, painted in one colour each, in the
// program's two skins) embedded as the program's descriptor for a scope, the
// application the entry makes in tests (its start-up result, its desktop and
// what it saw, recorded in a log that outlives it), and the services that run
// the entry without a display over fake windows and the fake desktop.
// Test thread.
#pragma once

#include "Panel/Main/EditorEntry.h"
#include "Panel/Main/tests/ApplicationTestSupport.h"
#include "Panel/Main/tests/TestDescriptor.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/RegistryStore.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Utilities/Storage/ResourceTable.h"
#include "testing/ui/FakeHostWindow.h"

#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace AppTesting {

// What the entry's application saw; kept by the test, so it outlives the
// application.
struct EntryLog {
    int applicationsMade = 0;
    int applicationsReleased = 0;
    // Message boxes already shown when the application went.
    size_t boxesWhenReleased = 0;
    // The notification runtime still ran while the application's own parts went.
    bool runtimeRanAtRelease = false;
    // Pump passes: all, those starting an idle period, the most passes in
    // one idle period, and those run after the exit request while the main
    // loop still ran.
    int passes = 0;
    int periods = 0;
    int passesThisPeriod = 0;
    int mostPassesInAPeriod = 0;
    int passesAfterExitInLoop = 0;
    bool loopEnded = false;
    std::vector<std::wstring> commandLines;
};

// The application the entry makes in tests: the test control class
// registered, the start-up result or exception a test asks for, a desktop
// of 1280 x 1024 with a panel of 30 at the top, and what it saw in the log.
class EntryTestApplication : public TestApplication {
public:
    EntryTestApplication(const Services& services, EntryLog& log) : TestApplication(services), m_log(log) {
        ++m_log.applicationsMade;
    }
    ~EntryTestApplication() override {
        ++m_log.applicationsReleased;
        m_log.runtimeRanAtRelease = !GetNotificationRuntime().IsShutDown();
        if (desktop)
            m_log.boxesWhenReleased = desktop->messageBoxes.shown.size();
    }

    HRESULT RunApplicationStartup() override {
        if (throwInStartup)
            throw std::runtime_error("a start-up step threw");
        if (startupResult)
            return *startupResult;
        const HRESULT result = LApplication::RunApplicationStartup();
        RegisterTestControlClass(*GetControlFactory());
        return result;
    }
    HRESULT GetWorkArea(TQ::RectT<int32_t>& out) const override {
        if (!fakeDesktop)
            return TestApplication::GetWorkArea(out);
        out = workArea;
        return S_OK;
    }
    HRESULT GetDesktopRect(TQ::RectT<int32_t>& out) const override {
        if (!fakeDesktop)
            return TestApplication::GetDesktopRect(out);
        out = desktopRect;
        return S_OK;
    }
    bool PumpNotifications(bool firstPass) override {
        ++m_log.passes;
        if (firstPass) {
            ++m_log.periods;
            m_log.passesThisPeriod = 0;
        }
        m_log.mostPassesInAPeriod = std::max(m_log.mostPassesInAPeriod, ++m_log.passesThisPeriod);
        if (IsExitRequested() && !m_log.loopEnded)
            ++m_log.passesAfterExitInLoop;
        return LApplication::PumpNotifications(firstPass);
    }
    HRESULT RunMessageLoop() override {
        const HRESULT result = LApplication::RunMessageLoop();
        m_log.loopEnded = true;
        return result;
    }
    HRESULT OnCommandLine(const TQ::WString& commandLine) override {
        m_log.commandLines.push_back(commandLine.ToStdWString());
        return S_OK;
    }

    std::optional<HRESULT> startupResult;
    bool throwInStartup = false;
    // The desktop below; false: the system's.
    bool fakeDesktop = true;
    TQ::RectT<int32_t> workArea{0, 30, 1280, 994};
    TQ::RectT<int32_t> desktopRect{0, 0, 1280, 1024};
    TQTest::FakeDesktop* desktop = nullptr;

private:
    EntryLog& m_log;
};

// Posts the exit request into the application's centre.
inline void RequestExit(LApplication& app) {
    app.GetNotificationRuntime().GetApplicationCenter()->Post(TQ::LNotification::Create(L"NID_APP_EXIT_REQ"));
}

// Where the entry runs in tests: the user's folders and the runtime folder
// in a temporary home, no skin workspace, the main window's placement in a
// store of its own, and no exit asked for before, for the life of the object.
class EntryHome {
public:
    EntryHome() {
        home.environment.Set("XDG_RUNTIME_DIR", home / "runtime");
        home.environment.Set("XDG_CACHE_HOME", home / "cache");
        home.environment.Set("CORDA_SKIN_WORKSPACE", "");
        TQ::OSWindow::SetPlacementStore(store);
        Platform::GtkRuntime::ResetQuitForTests();
    }
    ~EntryHome() {
        TQ::OSWindow::SetPlacementStore(nullptr);
        Platform::GtkRuntime::ResetQuitForTests();
    }
    EntryHome(const EntryHome&) = delete;
    EntryHome& operator=(const EntryHome&) = delete;

    std::string operator/(const std::string& name) const { return home / name; }

    TemporaryHome home;
    const std::shared_ptr<Platform::RegistryStore> store =
        std::make_shared<Platform::RegistryStore>(home / "registry.json");
};

// The entry run without a display: fake windows (each recorded with the
// options it was made with), the fake desktop, the test application, the
// placement in a store of the test's own, the runtime folder in the
// temporary home, and by default an exit request as soon as the main loop
// would start.
class EditorEntryTest : public ::testing::Test {
protected:
    EditorEntryTest() {
        services.services.midiPorts = ports;
        services.services.clock = &clock;
        services.services.versionInfo = &versionInfo;
        services.services.midiTiming.pollPeriodMs = 20;
        services.openDisplay = [](std::string&) { return true; };
        services.desktop = &backends;
        services.makeHost = [this](const Platform::HostWindow::Options& options,
                                   Platform::IHostWindowClient& client) {
            std::unique_ptr<TQTest::FakeHostWindow> host = TQTest::MakeFakeHost(options, client);
            hosts.push_back({host.get(), options});
            return host;
        };
        services.makeApplication = [this](const LApplication::Services& given) {
            auto app = std::make_unique<EntryTestApplication>(given, log);
            app->desktop = &desktop;
            if (configure)
                configure(*app);
            return app;
        };
        services.beforeMainLoop = [this](LApplication& app) {
            if (beforeMainLoop)
                beforeMainLoop(static_cast<EntryTestApplication&>(app));
            RequestExit(app);
        };
    }
    // Runs the entry with these arguments after the program's name.
    int Run(const std::vector<std::string>& arguments = {}) {
        std::vector<const char*> argv{"CordaOneEditor"};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        return TQ::RunEditor(static_cast<int>(argv.size()), argv.data(), services);
    }
    // The window made last with the X11 class of the main window (valid
    // while it lives); null when none was.
    TQTest::FakeHostWindow* MainHost() const {
        for (auto made = hosts.rbegin(); made != hosts.rend(); ++made)
            if (made->options.windowClass == "CordaOnePresetEditorMainWindowClass")
                return made->host;
        return nullptr;
    }

    struct MadeHost {
        TQTest::FakeHostWindow* host; // valid while the window lives
        Platform::HostWindow::Options options;
    };

    EntryHome home;
    const std::shared_ptr<Platform::RegistryStore>& store = home.store;
    TQTest::FakeDesktop desktop;
    TQ::DesktopBackends backends{&desktop.clipboard, &desktop.fileChooser, &desktop.messageBoxes,
                                 &desktop.launcher,  &desktop.screen,      &desktop.splash};
    TQTest::FakeClock clock{1000};
    TestVersionInfo versionInfo;
    std::shared_ptr<Platform::MidiLoopbackBackend> ports =
        std::make_shared<Platform::MidiLoopbackBackend>([](const std::string&) {});
    TQ::EditorServices services;
    EntryLog log;
    std::vector<MadeHost> hosts;
    // Set up the application before its start-up / act before the main loop.
    std::function<void(EntryTestApplication&)> configure;
    std::function<void(EntryTestApplication&)> beforeMainLoop;
};

} // namespace AppTesting
