// The member bodies of MFCFrameworkApp (MFCFrameworkApp.h). Included only
// by the program's entry, which instantiates the shell for its application
// class.
#pragma once

#include "Platform/Console.h"
#include "Platform/Graphics/GLContext.h"
#include "Platform/Graphics/GraphicsShutdown.h"
#include "Platform/Gtk/GtkDesktopClipboard.h"
#include "Platform/Gtk/GtkDesktopFileChooser.h"
#include "Platform/Gtk/GtkDocumentLauncher.h"
#include "Platform/Gtk/GtkMessageBoxes.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/GtkScreenInfo.h"
#include "Platform/Gtk/GtkSplashWindow.h"
#include "Platform/Gtk/HostCursors.h"
#include "Platform/MessageBoxes.h"
#include "Platform/SingleInstance.h"
#include "Platform/UserLocale.h"
#include "TQFramework/Application/CommandLine.h"
#include "TQFramework/Application/DescriptorPreload.h"
#include "TQFramework/Application/InstanceMessages.h"
#include "TQFramework/Application/MFCFrameworkApp.h"
#include "TQFramework/Application/VersionInfo.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationQueue.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/Desktop/SplashScreen.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "TQFramework/Utilities/Storage/ResourceTable.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <exception>
#include <string>
#include <utility>

namespace TQ {

// The desktop's GTK back ends, made once the display is open.
template <class TApp>
class MFCFrameworkApp<TApp>::GtkBackends {
public:
    DesktopBackends Get() {
        return DesktopBackends{&m_clipboard, &m_fileChooser, &m_messageBoxes,
                               &m_launcher,  &m_screen,      &m_splash};
    }

private:
    Platform::GtkDesktopClipboard m_clipboard;
    Platform::GtkDesktopFileChooser m_fileChooser;
    Platform::GtkMessageBoxes m_messageBoxes;
    Platform::GtkDocumentLauncher m_launcher;
    Platform::GtkScreenInfo m_screen;
    Platform::GtkSplashWindowMaker m_splash;
};

template <class TApp>
bool MFCFrameworkApp<TApp>::IsQuietExitResult(HRESULT result) {
    switch (static_cast<uint32_t>(result)) {
    case 0x8000A000:
    case 0x8000A001:
    case 0x8000A002:
    case 0x8000A003:
    case 0x8000A010:
    case 0x8000A020:
        return true;
    default:
        return false;
    }
}

template <class TApp>
MFCFrameworkApp<TApp>::MFCFrameworkApp(Options options) : m_options(std::move(options)) {}

template <class TApp>
MFCFrameworkApp<TApp>::~MFCFrameworkApp() = default;

template <class TApp>
void MFCFrameworkApp<TApp>::SetHost(unsigned long parentWindow, const std::string& commandLine) {
    m_hostWindow = parentWindow;
    m_hostCommandLine = commandLine;
}

// --- The entry ----------------------------------------------------------------------------------

template <class TApp>
int MFCFrameworkApp<TApp>::Main(const std::string& commandLine) {
    m_commandLine = commandLine;
    m_exitCode = kExitSuccess;
    m_languageId = Platform::UserLocale::LanguageId();
    StartDescriptorPreload();
    std::string reason;
    bool displayOpen = false;
    if (m_options.openDisplay) {
        displayOpen = m_options.openDisplay(reason);
    } else {
        displayOpen = Platform::GtkRuntime::Start(reason);
        // The theme too, while the descriptor may still be loading.
        if (displayOpen && m_preload)
            Platform::GtkRuntime::PrepareSettings();
    }
    // Back on one thread: what the load made is this thread's again; its
    // result waits for LoadDescriptor.
    if (m_preload)
        m_preload->Wait();
    if (!displayOpen) {
        m_preload.reset();
        // No box can be shown without a display.
        Platform::Console::ReportLine("The editor cannot start: " + reason + ".");
        m_exitCode = kExitFailure;
    } else {
        std::unique_ptr<GtkBackends> gtk;
        DesktopBackends backends;
        if (m_options.desktop) {
            backends = *m_options.desktop;
        } else {
            gtk = std::make_unique<GtkBackends>();
            backends = gtk->Get();
        }
        const DesktopBackends previous = DesktopServices::Install(backends);
        try {
            // Hosted, the host has done what InitApplication does; otherwise
            // it may end the program (its box, or the hand-over).
            const bool go = m_hostWindow != 0 || InitApplication();
            if (go) {
                if (InitInstance())
                    Run();
                else
                    m_exitCode = kExitFailure;
                ExitInstance();
            }
        } catch (const std::exception& error) {
            ShowStartupError(error.what());
        } catch (...) {
            ShowStartupError("unknown exception");
        }
        CloseSplash();
        m_instance.reset();
        m_stringTable = nullptr;
        m_controlFactory = nullptr;
        // The back ends stay installed until the application is gone, and
        // none is installed once they go.
        DesktopServices::Install(m_options.desktop ? previous : DesktopBackends());
        gtk.reset();
    }
    // The libraries' process-wide data, also after a start-up error; GTK's
    // fonts first, which its message box may have left in Cairo's caches
    // (fonts still held at exit keep that data).
    Platform::HostCursors::Shutdown();
    Platform::ShutdownGL();
    if (Platform::GtkRuntime::ReleaseFonts())
        Platform::ShutdownGraphics();
    return m_exitCode;
}

template <class TApp>
void MFCFrameworkApp<TApp>::ShowStartupError(const char* reason) {
    DebugLog(std::string("Start-up failed: ") + reason);
    WString text;
    WString caption;
    LFrameworkApp::GetStartupErrorTexts(text, caption);
    // The file and the reason, when a skin file is what failed or a control
    // of it could not be made: the user (or whoever edits the skin) sees
    // what to mend without a terminal.
    const std::string& failure = m_startupFailure;
    if (!failure.empty()) {
        constexpr size_t kMaxDetail = 400;
        std::string detail = failure.substr(0, kMaxDetail);
        if (detail.size() < failure.size())
            detail += "...";
        text += WString(L"\n") + WString(detail);
        DebugLog("The start-up box says: " + text.ToStdString());
    }
    DesktopServices::ShowMessageBox(nullptr, text, caption, Platform::MessageBoxes::kIconError);
    m_exitCode = kExitFailure;
}

// --- InitApplication and InitInstance ---------------------------------------------------------

template <class TApp>
WString MFCFrameworkApp<TApp>::ReadProductName() const {
    IVersionInfoReader& reader =
        m_options.services.versionInfo ? *m_options.services.versionInfo : Version::ProgramReader();
    return Version(reader, m_languageId).QueryStringValue(L"ProductName");
}

template <class TApp>
void MFCFrameworkApp<TApp>::StartDescriptorPreload() {
    // Hosted, the host has opened the display; with a splash, the splash
    // shows while the descriptor loads.
    if (m_hostWindow != 0 || !m_options.splashImageName.IsEmpty())
        return;
    try {
        m_preload = std::make_unique<DescriptorPreload>(LControlFactory::Create(ReadProductName()),
                                                        GetFolder(LApplicationBase<TApp>::kResourceFolder),
                                                        static_cast<int32_t>(m_languageId));
    } catch (const std::exception& error) {
        // InitApplication loads it, and reports what fails then.
        DebugLog(std::string("The descriptor is not loaded ahead: ") + error.what());
    }
}

template <class TApp>
void MFCFrameworkApp<TApp>::LoadDescriptor() {
    HRESULT loaded = E_FAIL;
    if (m_preload) {
        // Taken once: a later load (hosted, after a run) reads anew.
        const std::unique_ptr<DescriptorPreload> preload = std::move(m_preload);
        m_controlFactory = preload->GetFactory();
        loaded = preload->Finish();
    } else {
        m_controlFactory = LControlFactory::Create(ReadProductName());
        loaded = m_controlFactory->LoadSkins(GetFolder(LApplicationBase<TApp>::kResourceFolder),
                                             static_cast<int32_t>(m_languageId));
    }
    if (FAILED(loaded)) {
        m_startupFailure = m_controlFactory->GetLoadFailure();
        TQ_THROW_FAILED_RESULT(loaded);
    }
    m_stringTable = LControlFactory::GetFrameworkStringTable();
}

template <class TApp>
bool MFCFrameworkApp<TApp>::InitApplication() {
    m_hosted = false;
    try {
        ShowSplash();
        LoadDescriptor();
        const std::string stem = WString(TApp::kMainWindowClassName).ToStdString() + "Prevent";
        m_instance = std::make_unique<Platform::SingleInstance>(stem);
        m_firstInstance = m_instance->Acquire();
        if (m_firstInstance)
            return true;
        if (!m_instance->SendCommandLine(m_commandLine)) {
            // The first instance holds the lock but does not listen yet.
            DebugLog("Another instance is starting; this one runs on its own.");
            return true;
        }
        CloseSplash();
        m_exitCode = kExitSuccess;
        return false;
    } catch (const std::exception& error) {
        CloseSplash();
        ShowStartupError(error.what());
        return false;
    }
}

template <class TApp>
bool MFCFrameworkApp<TApp>::InitInstance() {
    if (m_hosted) {
        LoadDescriptor();
        return true;
    }
    CommandLine::Apply(CommandLine::ParseDebugConsole(m_commandLine), DebugOutput::Instance());
    return true;
}

template <class TApp>
int32_t MFCFrameworkApp<TApp>::ExitInstance() {
    if (m_hosted) {
        m_controlFactory = nullptr;
        m_stringTable = nullptr;
    }
    return 1;
}

template <class TApp>
bool MFCFrameworkApp<TApp>::OnIdle(int32_t idleCount) {
    return m_application && m_application->OnIdle(idleCount);
}

// --- Run ------------------------------------------------------------------------------------------

template <class TApp>
int32_t MFCFrameworkApp<TApp>::Run() {
    const std::string commandLine = m_hosted ? m_hostCommandLine : m_commandLine;
    const char* failure = nullptr;
    std::string failureText;
    try {
        RunApplication(commandLine);
    } catch (const std::exception& error) {
        failureText = error.what();
        failure = failureText.c_str();
        // Taken now: the shutdown below may make and drop controls.
        if (m_startupFailure.empty() && m_controlFactory)
            m_startupFailure = m_controlFactory->DescribeCreateFailure();
    } catch (...) {
        failure = "unknown exception";
    }
    // Shutdown: nothing more arrives from later instances, the services go,
    // then the application (its MIDI manager, its engine, its settings).
    if (m_instance) {
        m_instance->Stop();
        m_messages.ReportLetGo(0, true);
    }
    if (m_application) {
        try {
            m_application->ShutdownServices();
        } catch (const std::exception& error) {
            DebugLog(std::string("Shutting the services down failed: ") + error.what());
        }
        m_application.reset();
    }
    CloseSplash();
    // Shown once the broken window is gone.
    if (failure)
        ShowStartupError(failure);
    return 1;
}

template <class TApp>
void MFCFrameworkApp<TApp>::RunApplication(const std::string& commandLine) {
    // Made before anything that starts a thread: it owns the notification
    // runtime every thread posts into.
    m_application = m_options.makeApplication ? m_options.makeApplication(m_options.services)
                                              : std::make_unique<TApp>(m_options.services);
    TApp& app = *m_application;
    app.SetHostMaker(m_options.makeHost);
    app.SetHosted(m_hosted);
    app.SetControlFactory(m_controlFactory);
    // The arguments are bytes, as paths are: none is lost on the way.
    const WString line(WideFromSystemText(commandLine));
    app.OnBeforeStartup(line);
    const HRESULT started = app.RunApplicationStartup();
    if (FAILED(started)) {
        if (!IsQuietExitResult(started))
            TQ_THROW_FAILED_RESULT(started);
        if (!m_hosted)
            CloseSplash();
        return;
    }
    app.OnAfterStartup(line);
    if (m_hosted) {
        const int32_t index =
            app.CreateRootWindow(nullptr, false, true, true, false, m_hostWindow, app.GetMainControlName());
        if (index < 0)
            TQ_THROW_FAILED_RESULT(index);
    } else {
        // The main control comes with the main window.
        if (const HRESULT created = app.CreateMainWindow(app.GetRendererType()); FAILED(created))
            TQ_THROW_FAILED_RESULT(created);
        app.ShowMainOSWindow();
        CloseSplash();
        if (m_instance && m_instance->HoldsLock()) {
            app.GetNotificationRuntime().AddPump([this](bool) { return DeliverInstanceMessages(); });
            m_instance->Listen(
                [this](const Platform::SingleInstance::Frame& frame) {
                    m_messages.Keep(frame.code, frame.bytes);
                    // The pump that delivers them runs in an idle pass.
                    LNotificationQueue::WakePump();
                },
                [](const Platform::SingleInstance::Frame& frame) {
                    return InstanceMessages::Describe({frame.code, frame.bytes});
                });
        }
        // The editor opens on the first pump, over the shown main window.
        if (CommandLine::AsksForSkinEditor(commandLine)) {
            if (const RCPtr<LNotificationCenter>& center =
                    app.GetNotificationRuntime().GetApplicationCenter())
                center->Post(LNotification::Create(L"NID_OPEN_APP_EDITOR_REQ"));
        }
    }
    if (m_options.beforeMainLoop)
        m_options.beforeMainLoop(app);
    app.ShowMainWindow();
}

template <class TApp>
bool MFCFrameworkApp<TApp>::DeliverInstanceMessages() {
    const InstanceMessages::Burst burst = m_messages.Take();
    if (burst.messages.empty())
        return false;
    // Each message's line was written as it came, a flood's folded.
    m_messages.ReportLetGo(burst.dropped);
    OSWindow* main = m_application ? m_application->GetMainOSWindow() : nullptr;
    if (!main || !main->GetHost())
        return false;
    // A later start cannot raise our window itself: it is raised here, once
    // for all that waited, restored when minimised, with the dialogs running
    // above it.
    Platform::HostWindow& host = *main->GetHost();
    constexpr int32_t kMinimized = 2;
    constexpr int32_t kRestore = 9;
    if (host.GetPlacement().showCommand == kMinimized)
        host.Show(kRestore);
    host.Activate();
    for (RCPtr<LRootWindow> dialog = main->GetRootWindow() ? main->GetRootWindow()->GetModalChild() : nullptr;
         dialog; dialog = dialog->GetModalChild()) {
        if (Platform::HostWindow* dialogHost = DesktopServices::GetHostWindow(*dialog))
            dialogHost->Activate();
    }
    for (const InstanceMessages::Message& message : burst.messages)
        if (message.code == Platform::SingleInstance::kCommandLineCode)
            host.DeliverCopyData(Platform::HostWindow::kCommandLineDataCode, message.bytes.data(),
                                 message.bytes.size());
    return false;
}

// --- Splash and folders -----------------------------------------------------------------------

template <class TApp>
WString MFCFrameworkApp<TApp>::GetFolder(int32_t kind) const {
    if (m_application)
        return m_application->GetFolder(kind);
    const auto text = [this](const wchar_t* name) {
        return [this, name] {
            IVersionInfoReader& reader =
                m_options.services.versionInfo ? *m_options.services.versionInfo : Version::ProgramReader();
            return Version(reader, m_languageId).QueryStringValue(name);
        };
    };
    return LApplicationBase<TApp>::GetBaseFolder(kind, text(L"CompanyName"), text(L"ProductName"));
}

template <class TApp>
WString MFCFrameworkApp<TApp>::GetSplashImagePath() const {
    if (m_options.splashImageName.IsEmpty())
        return WString();
    const WString folder = GetFolder(LApplicationBase<TApp>::kResourceFolder);
    if (IsResourceReference(folder)) {
        const WString name = WString(L"::") + m_options.splashImageName;
        const std::string resource = MakeResourceName(name).ToStdString();
        return ResourceTable::Find("GDIPLUS", resource) ? name : WString();
    }
    const WString path = JoinPath(folder, m_options.splashImageName);
    return FileExists(path) ? path : WString();
}

template <class TApp>
void MFCFrameworkApp<TApp>::ShowSplash() {
    const WString path = GetSplashImagePath();
    if (path.IsEmpty())
        return;
    RCPtr<LBitmap> picture = LBitmap::Load(path);
    if (!m_splash) {
        m_splash = std::make_unique<LSplashScreen>();
        m_splash->SetImage(picture);
        m_splash->Start();
        m_splash->PostMessage(0, 100, kSplashSeconds);
    }
}

template <class TApp>
void MFCFrameworkApp<TApp>::CloseSplash() {
    if (!m_splash)
        return;
    m_splash->SetProgress(100);
    m_splash->Close();
    m_splash.reset();
}

} // namespace TQ
