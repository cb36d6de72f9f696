// The application's start-up (hot keys, the engine, the MIDI manager, the
// skin for the screen's density), its exit request and its destruction.
#include "Panel/Main/tests/ApplicationTestSupport.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/RegistryStore.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/Window/WindowPlacement.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/System/KeyCode.h"
#include "testing/ui/FakeHostWindow.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/RecordingRenderer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace AppTesting {
namespace {

// As the value is never read, the attribute keeps the compiler from warning about it; what counts
// is the call, made before a test of this file draws.
[[maybe_unused]] const bool kApplicationStartupGraphics = TQTest::InstallGraphicsEnvironment();

using TQ::WString;

// Reads the shortcut's text into a key code and answers the notification bound to it. Going
// through the parser means that a test's text and the skin's entry need not share a spelling, only
// the key they mean.
TQ::WString BoundTo(const TestApplication& app, const wchar_t* shortcut) {
    return app.GetHotKeyManager().GetBindings().FindNotification(TQ::KeyCode::FromString(WString(shortcut)));
}

// --- Hot keys -------------------------------------------------------------------------------------

TEST_F(ApplicationTest, AltF4AsksToExitUnlessTheStringTableBindsIt) {
    // The built-in exit binding beats an entry of the window group (GHK_WIN) but gives way to one
    // of the application group (GHK). The first row shows it present when neither group names the
    // key.
    const struct {
        const char* what;
        std::vector<StringEntry> entries;
        const wchar_t* altF4;
    } rows[] = {
        {"nothing bound", {{"TITLE", "x"}}, L"NID_APP_EXIT_REQ"},
        {"the window group binds it", {{"GHK_WIN.NID_MENU_FILE_SAVE", "Alt+VKEY_F4"}}, L"NID_APP_EXIT_REQ"},
        {"the application group binds it",
         {{"GHK.NID_MENU_FILE_OPEN", "Alt+VKEY_F4"}},
         L"NID_MENU_FILE_OPEN"},
    };
    for (const auto& row : rows) {
        // Both skins carry the same entries, so the result does not depend on which one start-up
        // chooses.
        Start(DescriptorJson({SkinJson("Dense", row.entries), SkinJson("Standard", row.entries)}));
        EXPECT_EQ(BoundTo(*app, L"Alt+VKEY_F4").ToStdWString(), row.altF4) << row.what;
        // Bindings belong to the application, so each row has to begin with a new one.
        Drop();
    }
}

TEST_F(ApplicationTest, TheWindowHotKeysOfTheSkinAreBound) {
    // A key of the window group ends up in the application's own hot-key manager, where BoundTo
    // looks; the part of the entry's name after the dot is the notification.
    const std::vector<StringEntry> entries = {{"GHK_WIN.NID_MENU_FILE_SAVE", "Ctrl+VKEY_S"}};
    Start(DescriptorJson({SkinJson("Dense", entries), SkinJson("Standard", entries)}));
    EXPECT_EQ(BoundTo(*app, L"Ctrl+VKEY_S").ToStdWString(), L"NID_MENU_FILE_SAVE");
}

TEST_F(ApplicationTest, AFailingWindowHotKeyLoadEndsStartUpWithItsResult) {
    // A skin without a string table has no window hot keys to load.
    Make(DescriptorJson({SkinJson("Dense", {}), SkinJson("Standard", {})}));
    // The loader's own result is passed on unchanged, unlike a failure of the framework's
    // start-up, which becomes E_FAIL.
    EXPECT_EQ(app->RunApplicationStartup(), E_INVALIDARG);
    // Engine and MIDI manager are made after the hot keys, so both are still null. Moving the hot
    // keys behind them would leave a half-started program on this failure.
    EXPECT_FALSE(app->GetEngine()) << "nothing after the hot keys ran";
    EXPECT_FALSE(app->GetMidiManager());
}

TEST_F(ApplicationTest, AFailingFrameworkStartUpIsEFail) {
    Make(TwoSkinDescriptor());
    // Without a control factory the framework's part of the start-up cannot run, which is the
    // simplest way to make it fail.
    app->SetControlFactory(nullptr);
    EXPECT_EQ(app->RunApplicationStartup(), E_FAIL);
    EXPECT_FALSE(app->GetEngine());
}

// --- Engine and MIDI -----------------------------------------------------------------------------

TEST_F(ApplicationTest, AnEngineThatDoesNotStartEndsStartUp) {
    Make(TwoSkinDescriptor());
    // An arbitrary negative result, recognisable in the next line: it must come back as it is and
    // not be turned into a general failure.
    app->engineInitializeResult = -5;
    EXPECT_EQ(app->RunApplicationStartup(), -5);
    EXPECT_FALSE(app->GetMidiManager()) << "no MIDI manager for an engine that refuses every edit";
}

TEST_F(ApplicationTest, WithTheLoopbackThePollingRunsAfterStartUp) {
    Start();
    ASSERT_TRUE(app->GetEngine());
    // A reference to the application's own pointer, not another owner, so the test does not
    // lengthen the manager's life.
    const TQ::RCPtr<TQ::LMidiManager>& manager = app->GetMidiManager();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->IsStatusPollingActive());
    EXPECT_TRUE(manager->IsMidiDeviceConnected()) << "the virtual controller's ports were opened";
    // An upper limit for slow machines, not a wait: the loop ends as soon as two passes are
    // counted. The steady clock keeps a change of the system time from cutting it short.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // This thread only sleeps, so the passes have to come from elsewhere. Two are asked for
    // because a single one would not show that the polling repeats.
    while (manager->GetPollPassCount() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Repeats the loop's condition as the real check, since the loop also ends when the time is
    // up.
    EXPECT_GE(manager->GetPollPassCount(), 2u);
    // The manager works on the application's engine.
    EXPECT_EQ(manager->GetPresetFromMidiDevice(1), TQ::LMidiManager::kDone);
}

TEST_F(ApplicationTest, WithoutTheControllersPortsStartUpSucceedsAndTransfersFail) {
    // Another device on the loopback, none of the controller's name.
    controller = TQ::Testing::VirtualController::PlugInto(*ports, "Some Other Synth");
    Start();
    ASSERT_TRUE(app->GetMidiManager());
    // A missing controller is a normal state: start-up succeeds and the manager exists, and only a
    // transfer reports the error.
    EXPECT_FALSE(app->GetMidiManager()->IsMidiDeviceConnected());
    EXPECT_EQ(app->GetMidiManager()->GetPresetFromMidiDevice(1), TQ::LMidiManager::kMidiError);
}

// A plain TEST without the fixture, because the fixture plugs in a loopback and this case needs
// the real back end. It builds by hand the home, factory and services that it needs.
TEST(ApplicationWithoutSequencer, StartUpSucceedsAndTransfersFail) {
    // With a sequencer present the result would depend on the devices of the machine, and the
    // transfer below could reach a real controller.
    if (std::filesystem::exists("/dev/snd/seq"))
        GTEST_SKIP() << "this machine has the ALSA sequencer (and maybe a controller on it)";
    const TemporaryHome home;
    // The fake desktop, the home folder, the clock and the version texts are declared before the
    // application, so they are still there while it is destroyed.
    const TQTest::FakeDesktop desktop;
    TQTest::FakeClock clock(1000);
    TestVersionInfo versionInfo;
    TQTest::MemorySkinLoader loader;
    const TQ::SkinWorkspace noWorkspace{TQ::WString()};
    TQ::RCPtr<TQ::LControlFactory> factory = TQ::LControlFactory::Create(L"Application test", noWorkspace);
    factory->SetApplicationDescriptor(TQTest::ReadDescriptorText(TwoSkinDescriptor(), loader));
    // The current skin is set before start-up, which reads the string table of the current skin
    // for its hot keys.
    factory->SetCurrentSkinIndex(0);
    LApplication::Services services;
    // The services take plain pointers and own nothing. The entry for the MIDI ports stays empty,
    // which selects the system's back end.
    services.clock = &clock;
    services.versionInfo = &versionInfo;
    {
        LApplication app(services); // the process's own ALSA back end
        app.SetControlFactory(factory);
        ASSERT_EQ(app.RunApplicationStartup(), S_OK);
        ASSERT_TRUE(app.GetMidiManager());
        EXPECT_FALSE(app.GetMidiManager()->IsMidiDeviceConnected());
        EXPECT_EQ(app.GetMidiManager()->GetPresetFromMidiDevice(1), TQ::LMidiManager::kMidiError);
    }
}

TEST_F(ApplicationTest, ANewMidiManagerReplacesTheOldOne) {
    Start();
    // Kept for its address alone. The old manager may be gone after the next line, so this pointer
    // must not be followed.
    const TQ::LMidiManager* first = app->GetMidiManager().Get();
    app->ReinitializeMidiManager();
    ASSERT_TRUE(app->GetMidiManager());
    EXPECT_NE(app->GetMidiManager().Get(), first);
    // The replacement has to be started as well; a new manager that does not poll would look right
    // to the checks above.
    EXPECT_TRUE(app->GetMidiManager()->IsStatusPollingActive());
}

// --- Skin for the screen's density ------------------------------------------------------------------

// A skin of a main control "mainControl" laid out width wide (of the skin
// "Main" that SizedDescriptorJson defines).
std::string SkinWithMainWidth(const std::string& name, int32_t width) {
    // SkinJson returns a complete object. Its closing brace is taken off so that the sub-controls
    // can be added as one more member, and the end of the returned text closes the layout, the
    // control, the list and the skin again.
    std::string json = SkinJson(name, {{"TITLE", name}});
    json.pop_back();
    // Only the width varies between the skins; the height stays 100 for all, so nothing but the
    // width can tell them apart.
    AppTesting::TestAxis x{0, static_cast<double>(width), 0, 0};
    AppTesting::TestAxis y{0, 100, 0, 0};
    return json +
           R"(, "subControls": [{"name": "mainControl", "class": "Test.Panel", "skin": "Main", "layout": )" +
           R"({"clip": true, "zOrder": 0, "lOrder": 0, "tabStop": 0, "visible": true, "xPlacement": )" +
           AppTesting::TestAxisJson(x) + R"(, "yPlacement": )" + AppTesting::TestAxisJson(y) + "}}]}";
}

// DescriptorJson of skins that may hold a main control of the skin "Main".
std::string SizedDescriptorJson(const std::vector<std::string>& skins) {
    std::string json = DescriptorJson(skins);
    // Has to match the text of DescriptorJson exactly. If it is not found, replace throws
    // std::out_of_range and the test fails instead of running on a descriptor without the control.
    const std::string none = R"("controls": [])";
    return json.replace(json.find(none), none.size(),
                        R"("controls": [{"class": "Test.Panel", "skin": "Main", "lookList": []}])");
}

TEST_F(ApplicationTest, TheScreensDensityChoosesTheSkinOfItsDensity) {
    // These skins have no main control and so no width to judge by. For them the position counts:
    // dense first, standard second, once the editor's skin is left out.
    const std::string dense = SkinJson("Dense", {{"TITLE", "Dense"}});
    const std::string standard = SkinJson("Standard", {{"TITLE", "Standard"}});
    const std::string third = SkinJson("Third", {{"TITLE", "Third"}});
    const std::string editor = SkinJson("Framework.Skinning", {{"TITLE", "Editor"}});
    // The program's two skins' main windows: 2332 wide for a dense screen,
    // 1166 for others.
    const std::string wide = SkinWithMainWidth("Wide", 2332);
    const std::string narrow = SkinWithMainWidth("Narrow", 1166);
    // The copies differ from their originals in name only, so a choice made by name or by place in
    // the list would show.
    const std::string wideCopy = SkinWithMainWidth("WideCopy", 2332);
    const std::string narrowCopy = SkinWithMainWidth("NarrowCopy", 1166);
    // The border lies at 144: 143 is still standard. Where several skins have the fitting width
    // the first wins: with WideCopy, Narrow, Wide a density of 192 gives index 0, not 2. Indexes
    // count the whole list, so with the editor's skin in front the standard one is 2. Where
    // nothing is chosen, index 0 stays and the density is not called high, even at 144.
    const struct {
        const char* what;
        std::vector<std::string> skins;
        int32_t density;
        int32_t skin; // the factory's index afterwards
        bool highDensity;
    } rows[] = {
        {"143 is standard", {dense, standard}, 143, 1, false},
        {"144 is dense", {dense, standard}, 144, 0, true},
        {"96 is standard", {dense, standard}, 96, 1, false},
        {"192 is dense", {dense, standard}, 192, 0, true},
        {"one skin: nothing chosen", {dense}, 144, 0, false},
        {"three skins: nothing chosen", {dense, standard, third}, 143, 0, false},
        {"the editor's skin first is left out: standard", {editor, dense, standard}, 143, 2, false},
        {"the editor's skin first is left out: dense", {editor, dense, standard}, 144, 1, true},
        {"the editor's skin last is left out", {dense, standard, editor}, 143, 1, false},
        // A skin's main window tells its density: a skin added to the two
        // (a copy of either, anywhere in the list) changes nothing.
        {"a third skin: standard", {wide, narrow, narrowCopy}, 96, 1, false},
        {"a third skin: dense", {wide, narrow, narrowCopy}, 144, 0, true},
        {"a third skin first: standard", {narrowCopy, wide, narrow}, 96, 0, false},
        {"a third skin first: dense", {narrowCopy, wide, narrow}, 144, 1, true},
        {"a dense copy first: standard", {wideCopy, narrow, wide}, 120, 1, false},
        {"a dense copy first: dense", {wideCopy, narrow, wide}, 192, 0, true},
        {"the standard skin first: standard", {narrow, wide}, 96, 0, false},
        {"the standard skin first: dense", {narrow, wide}, 144, 1, true},
    };
    for (const auto& row : rows) {
        // Each row in a home of its own: the chosen skin is stored.
        const TemporaryHome rowHome;
        // Set before Start, because the skin is chosen during start-up.
        desktop.screen.pixelsPerInch = row.density;
        Start(SizedDescriptorJson(row.skins));
        // The index and the flag are checked together: a dense screen with a single skin must not
        // be reported as high density, since no dense skin was chosen for it.
        EXPECT_EQ(factory->GetCurrentSkinIndex(), row.skin) << row.what;
        EXPECT_EQ(app->IsHighDensity(), row.highDensity) << row.what;
        Drop();
    }
}

TEST_F(ApplicationTest, TheDensityOverrideOfTheEnvironmentCounts) {
    // The override of 150 lies above the border of 144 and the screen's 96 below it, so the dense
    // skin at index 0 can only come from the override.
    home.environment.Set("CORDA_DPI", "150");
    desktop.screen.pixelsPerInch = 96;
    Start();
    EXPECT_EQ(factory->GetCurrentSkinIndex(), 0);
    EXPECT_TRUE(app->IsHighDensity());
}

// --- Exit ------------------------------------------------------------------------------------------

// A main window on a fake native window, its placement stored in a store
// of the test's own.
class ExitTest : public ApplicationTest {
protected:
    // The placement store is set before the window is made and the quit flag is cleared last. Both
    // belong to the process, not to the test, and TearDown has to put them back.
    void SetUp() override {
        store = std::make_shared<Platform::RegistryStore>(home / "registry.json");
        TQ::OSWindow::SetPlacementStore(store);
        Start();
        auto window = std::make_unique<TQ::OSWindow>(TQTest::FakeHostMaker());
        ASSERT_EQ(window->AttachRenderer(TQTest::RecordingRenderer::Create()), S_OK);
        // A plain pointer into the window, which passes to the application below. It is good only
        // as long as the application keeps that window.
        mainHost = static_cast<TQTest::FakeHostWindow*>(window->GetHost());
        mainHost->visible = true;
        // A normal position of 800 by 600. The right edge, 840, is the value that PlacementStored
        // looks for.
        mainHost->placement.normalLeft = 40;
        mainHost->placement.normalTop = 30;
        mainHost->placement.normalRight = 840;
        mainHost->placement.normalBottom = 630;
        app->SetMainOSWindow(std::move(window));
        Platform::GtkRuntime::ResetQuitForTests();
    }
    void TearDown() override {
        // The hooks are global; a refusing answer left in place would block the exit in later
        // tests.
        TQ::GetSkinEditorHooks() = TQ::SkinEditorHooks();
        // The extra windows leave the application's list while it still exists; then the
        // application goes, and the store that its windows save to is taken away after that.
        for (const TQ::RCPtr<TQ::LRootWindow>& window : extraWindows) {
            app->RemoveRootWindow(window.Get());
            window->ReleaseReferences();
        }
        extraWindows.clear();
        Drop();
        TQ::OSWindow::SetPlacementStore(nullptr);
        Platform::GtkRuntime::ResetQuitForTests();
    }

    // Takes the path of the real request: it is posted to the application's centre and waits there
    // until the notifications are pumped, so without the pump nothing would have happened on
    // return.
    void RequestExit() {
        app->GetNotificationRuntime().GetApplicationCenter()->Post(
            TQ::LNotification::Create(L"NID_APP_EXIT_REQ"));
        app->PumpNotifications(true);
    }
    // How often the main window was hidden.
    int HideCount() const {
        // The fake host notes each show command it gets, and 0 is the one that hides.
        return static_cast<int>(std::count(mainHost->shows.begin(), mainHost->shows.end(), 0));
    }
    // Loads under the main window's class name, the key the window saves under. The edge is
    // compared only if the load succeeded, and 840 shows that the stored values came from this
    // window.
    bool PlacementStored() const {
        TQ::WindowPlacement stored;
        return TQ::WindowPlacement::Load(*store, WString(LApplication::kMainWindowClassName).ToStdWString(),
                                         stored) &&
               stored.normalRight == 840;
    }
    // A second root window on a fake host, listed after the main window.
    TQTest::FakeWindowOSServices& AddSecondWindow() {
        // The window keeps a pointer to its host, so each host has its own allocation: its address
        // stays the same when the vector grows.
        extraHosts.push_back(std::make_unique<TQTest::FakeWindowOSServices>());
        const TQ::RCPtr<TQ::LRootWindow> window(new TQ::LRootWindow(nullptr, extraHosts.back().get()));
        app->AddRootWindow(window);
        extraWindows.push_back(window);
        // Adding the window may already have called the host. Cleared, the list shows only what
        // the exit does.
        extraHosts.back()->calls.clear();
        return *extraHosts.back();
    }

    // The windows are declared after their hosts and so are destroyed before them.
    std::shared_ptr<Platform::RegistryStore> store;
    TQTest::FakeHostWindow* mainHost = nullptr;
    std::vector<std::unique_ptr<TQTest::FakeWindowOSServices>> extraHosts;
    std::vector<TQ::RCPtr<TQ::LRootWindow>> extraWindows;
};

TEST_F(ExitTest, TheExitRequestClosesTheMainWindowOnceAndEndsTheLoop) {
    RequestExit();
    EXPECT_TRUE(app->IsExitRequested());
    EXPECT_EQ(HideCount(), 1);
    EXPECT_TRUE(PlacementStored());
    EXPECT_TRUE(Platform::GtkRuntime::IsQuitting());
    // The second request finds the exit already under way. Closing again would save the placement
    // and hide the window a second time.
    RequestExit();
    EXPECT_EQ(HideCount(), 1) << "the window is closed once";
}

TEST_F(ExitTest, AltF4PostsTheExitRequest) {
    EXPECT_EQ(BoundTo(*app, L"Alt+VKEY_F4").ToStdWString(), L"NID_APP_EXIT_REQ");
    // Handling the key only posts the request and reports success; the exit itself happens in the
    // pump that follows.
    EXPECT_EQ(app->GetHotKeyManager().HandleKey(TQ::KeyCode::FromString(WString(L"Alt+VKEY_F4"))), S_OK);
    app->PumpNotifications(true);
    EXPECT_TRUE(app->IsExitRequested());
    EXPECT_TRUE(Platform::GtkRuntime::IsQuitting());
}

TEST_F(ExitTest, TheExitIsIgnoredWhileItIsNotAllowed) {
    // The two refusals are tried one at a time: the first row's editor refuses while the
    // application allows the exit, the second the other way round.
    const struct {
        const char* what;
        bool editorRefuses;
        bool allowed;
    } rows[] = {{"an application editor refuses to close", true, true},
                {"the application refuses", false, false}};
    for (const auto& row : rows) {
        AddSecondWindow();
        if (row.editorRefuses) {
            TQ::GetSkinEditorHooks().askAppEditorToClose = [](TQ::LRootWindow&) {
                return TQ::SkinEditorHooks::CloseAnswer::Refused;
            };
        }
        app->exitAllowed = row.allowed;
        // A refusal must come before anything is closed. If the windows were asked first, the user
        // would be left with a running program and some of its windows gone.
        RequestExit();
        EXPECT_FALSE(app->IsExitRequested()) << row.what;
        EXPECT_EQ(HideCount(), 0) << row.what;
        EXPECT_FALSE(Platform::GtkRuntime::IsQuitting()) << row.what;
        EXPECT_TRUE(extraHosts.back()->calls.empty())
            << row.what << ": the second window was not asked to close";
        // Without this the editor of the first row would refuse in the second as well, and the
        // application's own refusal would go untested.
        TQ::GetSkinEditorHooks() = TQ::SkinEditorHooks();
        app->exitAllowed = true;
    }
}

TEST_F(ExitTest, AnEditorThatClosesLetsTheExitGoOn) {
    TQTest::FakeWindowOSServices& second = AddSecondWindow();
    // The second window is in a modal state here, which must not hold up the exit once its editor
    // has closed.
    second.modal = true;
    TQ::GetSkinEditorHooks().askAppEditorToClose = [](TQ::LRootWindow&) {
        return TQ::SkinEditorHooks::CloseAnswer::Closed;
    };
    RequestExit();
    EXPECT_TRUE(app->IsExitRequested());
    EXPECT_EQ(HideCount(), 1);
    EXPECT_TRUE(Platform::GtkRuntime::IsQuitting());
}

TEST_F(ExitTest, HostedTheFirstWindowsModalLoopEndsWithZero) {
    // Hosted, the program has no main window of its own, so the window added below becomes the
    // first in the list.
    app->SetMainOSWindow(nullptr);
    TQTest::FakeWindowOSServices host;
    host.modal = true;
    // A mark that differs from 0, so the 0 checked below must have been written by the exit.
    host.modalResult = 7;
    const TQ::RCPtr<TQ::LRootWindow> window(new TQ::LRootWindow(nullptr, &host));
    app->AddRootWindow(window);
    app->SetHosted(true);
    RequestExit();
    EXPECT_TRUE(app->IsExitRequested());
    EXPECT_EQ(host.modalResult, 0);
    EXPECT_FALSE(Platform::GtkRuntime::IsQuitting()) << "the host's own loop goes on";
    // This window is not among the fixture's extra windows, so the test itself has to take it off
    // the list before host goes out of scope.
    app->RemoveRootWindow(window.Get());
    window->ReleaseReferences();
}

TEST_F(ExitTest, ShuttingDownLetsTheMainWindowGo) {
    // The main window is listed as a root window too, so the shutdown has to take it from both
    // places.
    EXPECT_EQ(app->GetRootWindows().size(), 1u);
    EXPECT_EQ(app->ShutdownServices(), S_OK);
    EXPECT_EQ(app->GetMainOSWindow(), nullptr);
    EXPECT_TRUE(app->GetRootWindows().empty());
    EXPECT_FALSE(app->GetControlFactory());
}

// --- Destruction ----------------------------------------------------------------------------------

TEST_F(ApplicationTest, DestructionReleasesTheMidiManagerThenTheEngineAndSavesTheSettings) {
    // Declared before the application is given its address, and read after the application is
    // gone.
    ReleaseLog log;
    Make(TwoSkinDescriptor());
    app->releaseLog = &log;
    app->recordedPorts = ports;
    // Started by hand, so that the log and the recorded ports are in place before the manager and
    // the engine exist.
    ASSERT_EQ(app->RunApplicationStartup(), S_OK);
    const TQ::IniFileHandle user = app->GetSettingsFile(1);
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(app->GetIniFileManager()->SetString(user, L"PresetLastFolderPath", L"/music/programs"), 0);
    // Nothing may be released while the program runs; an entry here would spoil the order checked
    // below.
    EXPECT_TRUE(log.empty());
    app.reset();
    // The manager works on the engine, possibly in the middle of a poll, so it has to end first.
    // The other order would leave it using an engine that is gone.
    EXPECT_EQ(log, (ReleaseLog{"midi", "engine"}));
    const std::string text =
        TQ::Testing::ReadText(home / "data/Kestro Vuvazorezezo/Corda One Program Editor/UserSettings.ini");
    // Read from the disk after the destruction, so the value set above has really been written and
    // not just kept in memory.
    EXPECT_NE(text.find("<key>PresetLastFolderPath</key><string>/music/programs</string>"), std::string::npos)
        << text;
    // The test never sets this key, so its presence shows that the choice of skin at start-up is
    // saved by the same path.
    EXPECT_NE(text.find("<key>CurrentSkinIndex</key>"), std::string::npos)
        << "start-up stored the skin: " << text;
}

} // namespace
} // namespace AppTesting
