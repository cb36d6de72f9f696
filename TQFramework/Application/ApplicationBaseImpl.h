// The member bodies of LApplicationBase (ApplicationBase.h). Included only
// by the source that instantiates the base for the program's application
// class, so the desktop's headers stay out of the application's header.
#pragma once

#include "Platform/Clock.h"
#include "Platform/Folders.h"
#include "Platform/Graphics/SystemFont.h"
#include "Platform/Gtk/GtkFontSetting.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/HostWindow.h"
#include "Platform/LocalClock.h"
#include "Platform/UserLocale.h"
#include "TQFramework/Application/ApplicationBase.h"
#include "TQFramework/Application/VersionInfo.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationClient.h"
#include "TQFramework/Notification/NotificationIDRegistry.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/System/ApplicationFolders.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "TQFramework/System/KeyCode.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <stdexcept>
#include <utility>

namespace TQ {

// The language id is read once and is const, so a locale variable changed later affects neither
// GetUserLocale nor the version texts. m_lastTick takes the current time here, which makes
// construction the zero point of GetElapsedSeconds.
template <class TApp>
LApplicationBase<TApp>::LApplicationBase(Platform::Clock& clock, IVersionInfoReader& versionInfo)
    : LFrameworkApp(clock), m_versionInfo(versionInfo), m_settings(LIniFileManager::Create()),
      m_languageId(Platform::UserLocale::LanguageId()), m_lastTick(GetMultimediaTime()) {}

template <class TApp>
LApplicationBase<TApp>::~LApplicationBase() {
    // The windows' trees go while the application they reach still stands.
    ReleaseWindows();
    // Saving comes after the windows are released, so a setting stored while a window closes is
    // still written.
    m_settings->SaveAndCloseAll();
    m_settings = nullptr;
}

// --- Names and version texts ----------------------------------------------------------------

template <class TApp>
Version LApplicationBase<TApp>::ReadVersion() const {
    // Built anew on each call and nothing is cached; an error raised while reading passes through
    // the text getters to their caller.
    return Version(m_versionInfo, m_languageId);
}

template <class TApp>
WString LApplicationBase<TApp>::GetTitle() const {
    // The title is the company text, not the product's. GetFolder also passes it on as the company
    // level of the application-data folders, so changing it here would move those folders.
    return ReadVersion().QueryStringValue(L"CompanyName");
}

template <class TApp>
WString LApplicationBase<TApp>::GetProductName() const {
    return ReadVersion().QueryStringValue(L"ProductName");
}

template <class TApp>
WString LApplicationBase<TApp>::GetProductVersion() const {
    return ReadVersion().QueryStringValue(L"ProductVersion");
}

template <class TApp>
WString LApplicationBase<TApp>::GetApplicationName() const {
    return ReadVersion().QueryStringValue(L"ProductName");
}

template <class TApp>
int32_t LApplicationBase<TApp>::GetUserLocale() const {
    return m_languageId;
}

// --- Desktop ----------------------------------------------------------------------------------

template <class TApp>
HRESULT LApplicationBase<TApp>::GetSystemFont(WString& family, float& points, int32_t& style) const {
    // When GTK's setting cannot be read, fontconfig's sans-serif at this size.
    constexpr float kFallbackPoints = 9.0f;
    Platform::SystemFont font;
    const bool fromGtk = Platform::GtkFontSetting::Read(font);
    if (fromGtk || Platform::SystemFont::Query(font)) {
        family = WString(font.family.c_str());
        // Only GTK's answer brings its own size; a font from the fallback query always gets the
        // fixed 9 points.
        points = fromGtk ? font.points : kFallbackPoints;
        // The platform's and the framework's style flags are separate sets, so bold and italic are
        // translated one by one and other bits are dropped.
        style = (font.style & Platform::SystemFont::kBold ? LFont::kBold : 0) |
                (font.style & Platform::SystemFont::kItalic ? LFont::kItalic : 0);
        return S_OK;
    }
    family = WString();
    points = 0;
    style = 0;
    return E_FAIL;
}

template <class TApp>
WString LApplicationBase<TApp>::GetDocumentsFolder() {
    const WString folder = FromSystemPath(Platform::Folders::DocumentsFolder());
    return FAILED(CreateFolderPath(folder)) ? WString() : folder;
}

template <class TApp>
WString LApplicationBase<TApp>::AddFolderLevel(const WString& folder, const WString& name) {
    // An empty folder means an earlier level failed. Passing it on lets calls be chained and keeps
    // name from being created as a path of its own.
    if (folder.IsEmpty())
        return WString();
    const WString path = JoinPath(folder, MakeValidFileName(name));
    return FAILED(CreateFolderPath(path)) ? WString() : path;
}

template <class TApp>
WString LApplicationBase<TApp>::GetFolder(int32_t kind) const {
    // Company and product are handed over as callbacks so that the version block is read only for
    // the kinds that need it; the other folders can be had even when reading it would throw.
    return GetBaseFolder(
        kind, [this] { return GetTitle(); }, [this] { return GetProductName(); });
}

template <class TApp>
WString LApplicationBase<TApp>::GetBaseFolder(int32_t kind, const std::function<WString()>& company,
                                              const std::function<WString()>& product) {
    switch (kind) {
    case kExecutableFolder: {
        const std::optional<std::string> folder = Platform::Folders::ExecutableFolder();
        return folder ? FromSystemPath(*folder) : WString();
    }
    case kResourceFolder:
        return WString(L"::");
    case kMachineAppDataFolder:
    case kUserAppDataFolder:
        return ApplicationFolders::GetFolder(kind, company(), product());
    case kDocumentsFolder:
        return GetDocumentsFolder();
    default:
        TQ_THROW_OUT_OF_RANGE("Unknown Path ID.");
    }
}

template <class TApp>
double LApplicationBase<TApp>::GetElapsedSeconds() const {
    // With m_lastTick at 0xFFFFFFF0 and now at 0x00000010, the unsigned difference is 0x20, so
    // 0.032 seconds are added. The signed reading requires calls less than 2^31 milliseconds
    // (about 24.8 days) apart. Each call moves m_lastTick on, so no interval is counted twice.
    const uint32_t now = GetMultimediaTime();
    // Signed 32-bit difference: right across the wrap of the 32-bit time.
    m_elapsedSeconds += static_cast<double>(static_cast<int32_t>(now - m_lastTick)) / 1000.0;
    m_lastTick = now;
    return m_elapsedSeconds;
}

template <class TApp>
HRESULT LApplicationBase<TApp>::GetLocalTime(LocalTime& out) const {
    return Platform::LocalClock::Now(out) ? S_OK : E_FAIL;
}

template <class TApp>
int32_t LApplicationBase<TApp>::ShowMessageBox(const WString& text, const WString& caption, uint32_t flags) {
    RCPtr<LRootWindow> owner = GetActiveRootWindow();
    if (!owner && !GetRootWindows().empty())
        owner = GetRootWindows().front();
    const WindowHandle parent = owner ? DesktopServices::GetToolkitWindow(*owner) : nullptr;
    return DesktopServices::ShowMessageBox(parent, text, caption, flags);
}

template <class TApp>
int32_t LApplicationBase<TApp>::ShowCursor(bool show) {
    AssertUIThread();
    // The count nests: from 0, two hides give -2, one show gives -1 with the pointer still hidden,
    // and only the second show, back at 0, brings it back.
    m_cursorCount += show ? 1 : -1;
    const bool hidden = m_cursorCount < 0;
    for (const RCPtr<LRootWindow>& window : GetRootWindows()) {
        if (Platform::HostWindow* host = DesktopServices::GetHostWindow(*window))
            host->SetPointerHidden(hidden);
    }
    return m_cursorCount;
}

template <class TApp>
HRESULT LApplicationBase<TApp>::OnPowerBroadcast(uint32_t, uintptr_t) {
    return 1;
}

template <class TApp>
RCPtr<LBitmap> LApplicationBase<TApp>::GetAppIcon() const {
    return LBitmap::Load(WString(kAppIconName));
}

template <class TApp>
IIniFileManager* LApplicationBase<TApp>::GetIniFileManager() const {
    return m_settings.Get();
}

// --- Life -------------------------------------------------------------------------------------

template <class TApp>
HRESULT LApplicationBase<TApp>::RunApplicationStartup() {
    AssertUIThread();
    // Set ahead of the framework's start-up, so the name is already in place for any window made
    // from then on.
    OSWindow::SetMainWindowClassName(WString(TApp::kMainWindowClassName));
    if (FAILED(LFrameworkApp::RunApplicationStartup()))
        return E_FAIL;
    const RCPtr<LNotificationCenter>& center = GetNotificationRuntime().GetApplicationCenter();
    // This registration brings the exit request to ReceiveNotification; it waits until the
    // framework's start-up has succeeded.
    GetNotificationClient()->RegisterNotification(center.Get(), L"NID_APP_EXIT_REQ");
    // Alt+F4 closes the program, unless the string tables gave the key to
    // something else.
    HotKeyMap& keys = GetHotKeyManager().GetBindings();
    const KeyCode altF4 = KeyCode::FromString(WString(L"Alt+VKEY_F4"));
    if (keys.FindNotification(altF4).IsEmpty())
        keys.AddBinding(altF4, L"NID_APP_EXIT_REQ");
    return S_OK;
}

template <class TApp>
HRESULT LApplicationBase<TApp>::RunMessageLoop() {
    AssertUIThread();
    if (m_hosted) {
        // Without a root window there is no loop to run, and the call returns at once. Otherwise
        // it lasts until ReceiveNotification ends the modal loop of the same front window.
        if (!GetRootWindows().empty()) {
            if (IWindowOSServices* services = GetRootWindows().front()->GetWindowServices())
                services->RunModalLoop();
        }
        return S_OK;
    }
    // Blocks until the Quit at the end of ReceiveNotification.
    Platform::GtkRuntime::Run();
    return S_OK;
}

template <class TApp>
HRESULT LApplicationBase<TApp>::ShutdownServices() {
    AssertUIThread();
    // Windows go before the framework's services, which their trees may still reach while closing.
    // The destructor calls ReleaseWindows again, covering an application that was never shut down
    // this way.
    ReleaseWindows();
    LFrameworkApp::ShutdownServices();
    return S_OK;
}

template <class TApp>
void LApplicationBase<TApp>::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                                 const RCPtr<LNotification>& notification) {
    AssertUIThread();
    if (!notification || notification->GetID() != InternNotificationID(L"NID_APP_EXIT_REQ")) {
        LFrameworkApp::ReceiveNotification(sender, notification);
        return;
    }
    // The editor is asked first, and when it refuses, IsExitAllowed is not called. Returning here
    // also keeps the request from the framework, so its exit flag stays unset and the program runs
    // on.
    if (!CloseAppEditorDialog() || !IsExitAllowed())
        return;
    OnExitAccepted();
    LFrameworkApp::ReceiveNotification(sender, notification);
    if (m_hosted) {
        // Ending the modal loop lets RunMessageLoop return to its caller. The main window is not
        // destroyed on this path; it goes later with ReleaseWindows.
        if (!GetRootWindows().empty()) {
            if (IWindowOSServices* services = GetRootWindows().front()->GetWindowServices())
                services->EndModal(0);
        }
        return;
    }
    // The window's own way out stores its placement; its close box would
    // only ask for the exit again.
    if (m_mainWindow)
        m_mainWindow->Destroy();
    // Comes last, once the main window has been closed while the loop was still running.
    // m_mainWindow is not reset here: the object is kept until ReleaseWindows.
    Platform::GtkRuntime::Quit();
}

} // namespace TQ

#include "TQFramework/Application/ApplicationWindowsImpl.h"
