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
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/RegistryStore.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/OSWindow.h"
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

// The class of the test descriptor's controls.
constexpr const wchar_t* kTestControlClass = L"Test.Panel";
// The colours of the main control and of the dialog (0xRRGGBB).
constexpr uint32_t kMainColor = 0x2E8B57;
constexpr uint32_t kDialogColor = 0xE07020;

// One axis of a test layout: position, size, minimum and maximum (0: none).
struct TestAxis {
    double position = 0;
    double size = 0;
    double minimum = 0;
    double maximum = 0;
};

// The test descriptor's main control and dialog.
struct TestDescriptorSpec {
    // As the program's main control: 1166 x 799 at (40, 30), at least 400 x 60.
    TestAxis mainX{40, 1166, 400, 1166};
    TestAxis mainY{30, 799, 60, 799};
    TestAxis dialogX{100, 300, 300, 300};
    TestAxis dialogY{80, 200, 200, 200};
    bool withMainControl = true;
};

inline std::string TestAxisJson(const TestAxis& axis) {
    std::ostringstream text;
    text
        << R"({"position": {"anchor": 0, "docked": false, "reference": "parent", "relOffset": 0, "absOffset": )"
        << axis.position << R"(}, "size": {"reference": "self", "relOffset": 0, "absOffset": )" << axis.size
        << R"(}, "minSize": {"reference": "self", "relOffset": 0, "absOffset": )" << axis.minimum
        << R"(}, "maxSize": {"reference": "self", "relOffset": 0, "absOffset": )" << axis.maximum << "}}";
    return text.str();
}

inline std::string TestColorJson(uint32_t rgb) {
    char color[16];
    std::snprintf(color, sizeof color, "#%06XFF", rgb & 0xFFFFFFu);
    return color;
}

// An application descriptor of the spec: the skins "Dense" and "Standard",
// each with the "GHK_WIN" table start-up reads, the main control
// "mainControl" and the dialog "testDialog".
inline std::string TestDescriptorJson(const TestDescriptorSpec& spec = TestDescriptorSpec()) {
    const auto layout = [](const TestAxis& x, const TestAxis& y) {
        return R"({"clip": true, "zOrder": 0, "lOrder": 0, "tabStop": 0, "visible": true, "xPlacement": )" +
               TestAxisJson(x) + R"(, "yPlacement": )" + TestAxisJson(y) + "}";
    };
    std::string controls;
    if (spec.withMainControl)
        controls += R"({"name": "mainControl", "class": "Test.Panel", "skin": "Main", "layout": )" +
                    layout(spec.mainX, spec.mainY) + "}, ";
    controls += R"({"name": "testDialog", "class": "Test.Panel", "skin": "Dialog", "layout": )" +
                layout(spec.dialogX, spec.dialogY) + "}";
    const auto skin = [&controls](const std::string& name) {
        return R"({"name": ")" + name +
               R"(", "font": {}, "stringTable": [{"id": "GHK_WIN.NID_MENU_FILE_SAVE", "strings": [{"lcid": 9, "text": "Ctrl+VKEY_S"}]}], "subControls": [)" +
               controls + "]}";
    };
    return R"({"name": "Editor test",
        "colorizers": [{"name": "Main", "type": "solid", "color": ")" +
           TestColorJson(kMainColor) + R"("}, {"name": "Dialog", "type": "solid", "color": ")" +
           TestColorJson(kDialogColor) + R"("}],
        "parts": [{"name": "MainFill", "width": 0, "height": 0, "resize": "stretch", "colorizer": "Main"},
                  {"name": "DialogFill", "width": 0, "height": 0, "resize": "stretch", "colorizer": "Dialog"}],
        "looks": [{"name": "Main", "clientPart": {"name": "MainFill", "offsetLeft": 0, "offsetTop": 0,
                                                  "offsetRight": 0, "offsetBottom": 0}},
                  {"name": "Dialog", "clientPart": {"name": "DialogFill", "offsetLeft": 0, "offsetTop": 0,
                                                    "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [{"class": "Test.Panel", "skin": "Main", "lookList": ["Main"]},
                     {"class": "Test.Panel", "skin": "Dialog", "lookList": ["Dialog"]}],
        "skins": [)" +
           skin("Dense") + ", " + skin("Standard") + "]}";
}

// The test descriptor as the program's embedded "Application.dsc".
class EmbeddedTestDescriptor : public EmbeddedResource {
public:
    explicit EmbeddedTestDescriptor(const TestDescriptorSpec& spec = TestDescriptorSpec())
        : EmbeddedResource("TQJSON", "APPLICATION_DSC", TestDescriptorJson(spec)) {}
};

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
        GetControlFactory()->RegisterControlCreateFunction(TQ::WString(kTestControlClass),
                                                           &TQ::LControl::CreateFromDescriptor<TQ::LControl>);
        return result;
    }
    HRESULT GetWorkArea(TQ::RectT<int32_t>& out) const override {
        out = workArea;
        return S_OK;
    }
    HRESULT GetDesktopRect(TQ::RectT<int32_t>& out) const override {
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

// The entry run without a display: fake windows (each recorded with the
// options it was made with), the fake desktop, the test application, the
// placement in a store of the test's own, the runtime folder in the
// temporary home, and by default an exit request as soon as the main loop
// would start.
class EditorEntryTest : public ::testing::Test {
protected:
    EditorEntryTest() {
        home.environment.Set("XDG_RUNTIME_DIR", home / "runtime");
        home.environment.Set("XDG_CACHE_HOME", home / "cache");
        home.environment.Set("CORDA_SKIN_WORKSPACE", "");
        store = std::make_shared<Platform::RegistryStore>(home / "registry.json");
        TQ::OSWindow::SetPlacementStore(store);
        Platform::GtkRuntime::ResetQuitForTests();
        services.services.midiPorts = ports;
        services.services.clock = &clock;
        services.services.versionInfo = &versionInfo;
        services.services.midiTiming.pollPeriodMs = 20;
        services.openDisplay = [](std::string&) { return true; };
        services.desktop = &backends;
        services.makeHost = [this](const Platform::HostWindow::Options& options,
                                   Platform::IHostWindowClient& client) {
            auto host = std::make_unique<TQTest::FakeHostWindow>();
            host->client = &client;
            host->title = options.title;
            host->originX = options.x;
            host->originY = options.y;
            host->clientWidth = options.clientWidth;
            host->clientHeight = options.clientHeight;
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
    ~EditorEntryTest() override {
        TQ::OSWindow::SetPlacementStore(nullptr);
        Platform::GtkRuntime::ResetQuitForTests();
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

    TemporaryHome home;
    TQTest::FakeDesktop desktop;
    TQ::DesktopBackends backends{&desktop.clipboard, &desktop.fileChooser, &desktop.messageBoxes,
                                 &desktop.launcher,  &desktop.screen,      &desktop.splash};
    TQTest::FakeClock clock{1000};
    TestVersionInfo versionInfo;
    std::shared_ptr<Platform::MidiLoopbackBackend> ports =
        std::make_shared<Platform::MidiLoopbackBackend>([](const std::string&) {});
    std::shared_ptr<Platform::RegistryStore> store;
    TQ::EditorServices services;
    EntryLog log;
    std::vector<MadeHost> hosts;
    // Set up the application before its start-up / act before the main loop.
    std::function<void(EntryTestApplication&)> configure;
    std::function<void(EntryTestApplication&)> beforeMainLoop;
};

} // namespace AppTesting
