// The process shell of a program on the framework: the program's entry and
// the stages it runs (InitApplication, InitInstance, Run, ExitInstance), the
// single-instance rule, the command-line options, the splash, the start-up
// error box and the order of shutdown. It opens the display while the
// application descriptor loads on a thread of its own (DescriptorPreload,
// waited for once the display is open; not hosted, nor with a splash, which
// shows while the descriptor loads), installs the desktop's back ends, makes
// the application object TApp (an LApplicationBase<TApp>) before anything
// else starts a thread, runs its start-up,
// its main window and its main loop, and releases it before the libraries
// let their process-wide data go. One per process, made by the entry;
// user-interface thread (the single-instance listener hands its messages
// over through the application's notification pump). The member bodies are
// in MFCFrameworkAppImpl.h, instantiated once by the program's entry.
#pragma once

#include "TQFramework/Application/ApplicationBase.h"
#include "TQFramework/Application/InstanceMessages.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Platform {
class SingleInstance;
}

namespace TQ {

class DescriptorPreload;
class LControlFactory;
class LSplashScreen;
class LStringTable;

template <class TApp>
class MFCFrameworkApp {
public:
    using Services = typename TApp::Services;

    // What the shell works with; every empty entry stands for the program's own.
    struct Options {
        // Handed to the application object (its ports, clock, version block).
        Services services;
        // Makes the application object (tests: one of their own); null: TApp(services).
        std::function<std::unique_ptr<TApp>(const Services&)> makeApplication;
        // Opens the display (false with the reason); null: GTK on X11.
        std::function<bool(std::string& reason)> openDisplay;
        // The desktop's back ends; null: GTK's, made once the display is open.
        const DesktopBackends* desktop = nullptr;
        // Makes the windows' native side; null: the system's windows.
        typename LApplicationBase<TApp>::HostMaker makeHost;
        // Called once the main window shows, just before the main loop.
        std::function<void(TApp& application)> beforeMainLoop;
        // The splash picture: a resource name ("::" then its file name) or a
        // file name in the folder of GetFolder(1); empty: no splash.
        WString splashImageName;
    };

    // Exit codes of Main.
    static constexpr int kExitSuccess = 0;
    static constexpr int kExitFailure = 1;
    // The start-up results that end the program quietly (no box, exit 0).
    static bool IsQuietExitResult(HRESULT result);
    // The splash's progress runs from 0 to 100 over this many seconds.
    static constexpr int32_t kSplashSeconds = 8;

    explicit MFCFrameworkApp(Options options);
    ~MFCFrameworkApp();
    MFCFrameworkApp(const MFCFrameworkApp&) = delete;
    MFCFrameworkApp& operator=(const MFCFrameworkApp&) = delete;

    // The hosted road, before Main: the program runs embedded in the X11
    // window parentWindow with commandLine (Main's own is then not used), as
    // its host's part; InitApplication does not run.
    void SetHost(unsigned long parentWindow, const std::string& commandLine);

    // The program's entry, with the UTF-8 command line (the arguments after
    // the program's name): opens the display, installs the back ends, runs
    // the stages, then uninstalls the back ends and lets the cursors, EGL,
    // Cairo and fontconfig free what they keep. The exit code: 1 after a
    // start-up error (its box shown; on standard error when no display can
    // be opened), 0 after a normal end, a quiet exit or a hand-over to the
    // first instance.
    int Main(const std::string& commandLine);

    // --- The stages, in the order Main runs them ---------------------------------------
    // The splash, the product name, the control factory with the embedded
    // application descriptor, the framework's string table and the
    // single-instance rule. False when the program ends here: after the
    // start-up error box (exit code 1), or once the command line went to the
    // first instance (exit code 0).
    bool InitApplication();
    // The debug-output option of the command line (hosted: the factory, the
    // descriptor and the string table instead). True.
    bool InitInstance();
    // Makes the application object and runs it: start-up, the main window
    // (listening for later instances once it exists), the main loop, then the
    // shutdown: services, the application released, the splash gone. An
    // exception or a start-up failure ends in the start-up error box (exit
    // code 1) after the application is gone. 1.
    int32_t Run();
    // Hosted: lets the factory and the string table go. 1.
    int32_t ExitInstance();
    // The application's idle handler (at most three pump passes an idle
    // period, none after the exit request); false without an application.
    bool OnIdle(int32_t idleCount);

    // --- Splash and folders ------------------------------------------------------------------
    // The splash picture's location: "::" + name when the resources hold it
    // (as a "GDIPLUS" resource), the file's path when the folder of
    // GetFolder(1) holds it; empty otherwise and without a name.
    WString GetSplashImagePath() const;
    // Shows the splash with its progress running, when there is a picture.
    void ShowSplash();
    // Puts the progress at its end and closes the splash, when one shows.
    void CloseSplash();
    // The application's folder of kind once it exists; before, the base's
    // kinds 0 to 4 (the version block giving company and product).
    WString GetFolder(int32_t kind) const;

    // --- State ---------------------------------------------------------------------------------
    bool IsHosted() const { return m_hosted; }
    bool IsFirstInstance() const { return m_firstInstance; }
    int GetExitCode() const { return m_exitCode; }
    TApp* GetApplication() const { return m_application.get(); }
    const RCPtr<LControlFactory>& GetControlFactory() const { return m_controlFactory; }
    const RCPtr<LStringTable>& GetStringTable() const { return m_stringTable; }
    LSplashScreen* GetSplash() const { return m_splash.get(); }
    uint16_t GetLanguageId() const { return m_languageId; }

private:
    class GtkBackends;

    // The product name of the version block.
    WString ReadProductName() const;
    // Starts loading the descriptor ahead (see the head of this file); when
    // that cannot start, LoadDescriptor loads it itself.
    void StartDescriptorPreload();
    // The factory for the product with the descriptor of GetFolder(1) in the
    // user's language (the one loaded ahead, when it was), and the
    // framework's string table. Throws the loader's failed result, or what
    // the load threw.
    void LoadDescriptor();
    // The start-up error box, owned by no window, with the file and reason
    // of a skin that failed to load (or of a control of it that could not be
    // made) on a second line, also written to the debug output; the exit
    // code becomes 1.
    void ShowStartupError(const char* reason);
    // What Run does between making the application and its shutdown.
    void RunApplication(const std::string& commandLine);
    // User-interface thread: one short debug line for each message of later
    // starts that waited; then, once for them all, raises the main window
    // (restored when minimised) and the dialogs above it, and hands each
    // command line to it.
    bool DeliverInstanceMessages();

    Options m_options;
    bool m_hosted = true;
    RCPtr<LControlFactory> m_controlFactory;
    RCPtr<LStringTable> m_stringTable;
    std::unique_ptr<LSplashScreen> m_splash;
    bool m_firstInstance = true;
    unsigned long m_hostWindow = 0;
    std::string m_hostCommandLine;
    std::string m_commandLine;
    uint16_t m_languageId = 0;
    int m_exitCode = kExitSuccess;
    // Why the skins did not load, or why a control of them could not be
    // made: a file and its reason.
    std::string m_startupFailure;
    std::unique_ptr<Platform::SingleInstance> m_instance;
    // The descriptor loading ahead, until LoadDescriptor takes it.
    std::unique_ptr<DescriptorPreload> m_preload;
    std::unique_ptr<TApp> m_application;
    // Messages of later instances, from the listening thread to the pump.
    InstanceMessages m_messages;
};

} // namespace TQ
