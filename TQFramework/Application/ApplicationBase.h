// The application object's base on this system: it fills the framework
// application's open operations with what the desktop gives (the version
// texts of the executable's block, the user's language, the interface font,
// the folders, local time, message boxes with their owner, the pointer's
// display count), keeps the settings manager and the main window, runs the
// start-up every application shares, answers the exit request by closing the
// main window and ending the main loop, and saves the settings when it goes.
// TApp is the program's application class, which gives the main window's
// class name (TApp::kMainWindowClassName) and decides IsExitAllowed. The
// member bodies are in ApplicationBaseImpl.h, instantiated once by the
// application's source. Made, used and destroyed on the user-interface thread.
#pragma once

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/IniFileManager.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <memory>

namespace Platform {
class Clock;
}

namespace TQ {

class IVersionInfoReader;
class LBitmap;
class LNotification;
class LNotificationDistributor;
class OSWindow;
class Version;

template <class TApp>
class LApplicationBase : public LFrameworkApp {
public:
    // Folder kinds of GetFolder.
    static constexpr int32_t kExecutableFolder = 0;
    static constexpr int32_t kResourceFolder = 1;
    static constexpr int32_t kMachineAppDataFolder = 2;
    static constexpr int32_t kUserAppDataFolder = 3;
    static constexpr int32_t kDocumentsFolder = 4;
    // The embedded image the windows take as their icon.
    static constexpr const wchar_t* kAppIconName = L"::logo_64.png";

    // Releases the main window, then saves and closes every open settings
    // file and lets the settings manager go.
    ~LApplicationBase() override;

    // --- Names and version texts, read afresh from the version block --------------
    // "CompanyName", "ProductName", "ProductVersion", and "ProductName" again
    // as the application's name. Throw the version block's errors (900-903).
    WString GetTitle() const override;
    WString GetProductName() const override;
    WString GetProductVersion() const override;
    WString GetApplicationName() const override;
    // The user's language id (the low 16 bits of the locale's), read when
    // the application was made.
    int32_t GetUserLocale() const override;

    // --- Desktop ------------------------------------------------------------------------
    // GTK's interface font; when that cannot be read, the system's sans-serif
    // family at 9 points. E_FAIL, with family cleared and points and style 0,
    // when neither can be had.
    HRESULT GetSystemFont(WString& family, float& points, int32_t& style) const override;
    // 0 the executable's folder, 1 "::" (the embedded resources), 2 and 3 the
    // per-machine and per-user application-data folders (company and product
    // below the XDG configuration and data folders), 4 the user's documents
    // folder. Missing folders are made; the empty text when that fails.
    // Throws "Out of Range" ("Unknown Path ID.") for another kind.
    WString GetFolder(int32_t kind) const override;
    // Seconds since the application was made, accumulated from the 32-bit
    // multimedia time by signed differences, so the time's wrap does not
    // disturb it.
    double GetElapsedSeconds() const override;
    HRESULT GetLocalTime(LocalTime& out) const override;
    // The box is owned by the active root window's toolkit window, else the
    // first listed root window's, else by none.
    int32_t ShowMessageBox(const WString& text, const WString& caption, uint32_t flags) override;
    // The display count: show adds one, hide takes one away. While it is
    // below 0 every listed window on the screen hides the pointer.
    int32_t ShowCursor(bool show) override;
    int32_t GetCursorDisplayCount() const { return m_cursorCount; }
    // Grants every power request (1); nothing on this system asks.
    HRESULT OnPowerBroadcast(uint32_t event, uintptr_t data) override;
    // The window icon: the embedded kAppIconName, or null when it is missing.
    virtual RCPtr<LBitmap> GetAppIcon() const;

    // --- Settings --------------------------------------------------------------------
    IIniFileManager* GetIniFileManager() const override;

    // --- Life -----------------------------------------------------------------------
    // The main window's class name kept for the window layer, the
    // framework's start-up (E_FAIL when it fails), the exit request received
    // from the "application" centre, and Alt+F4 bound to "NID_APP_EXIT_REQ"
    // unless the string tables bound that key already. S_OK.
    HRESULT RunApplicationStartup() override;
    // The main loop until the exit request ends it; hosted, the first root
    // window's modal loop. S_OK.
    HRESULT RunMessageLoop() override;
    // The main window goes, then the framework's services. S_OK.
    HRESULT ShutdownServices() override;
    // "NID_APP_EXIT_REQ", unless an application editor refuses to close or
    // IsExitAllowed is false: the framework's handling (secondary windows
    // asked to close, the exit flag), then the main window is closed (its
    // placement stored) and the main loop told to end; hosted, the first root
    // window's modal loop ends with 0. Other notifications go to the framework.
    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override;
    virtual bool IsExitAllowed() const = 0;

    // --- Main window ---------------------------------------------------------------------
    // The main window the application keeps (made by the program's entry);
    // it goes with ShutdownServices, or with the application.
    void SetMainOSWindow(std::unique_ptr<OSWindow> window);
    OSWindow* GetMainOSWindow() const { return m_mainWindow.get(); }
    // Hosted: the program runs inside a foreign parent window, whose first
    // root window's modal loop is the main loop.
    void SetHosted(bool hosted) { m_hosted = hosted; }
    bool IsHosted() const { return m_hosted; }

protected:
    // clock drives the time operations; versionInfo gives the executable's
    // version block (both must outlive the application).
    LApplicationBase(Platform::Clock& clock, IVersionInfoReader& versionInfo);

    // The executable's version block, read afresh.
    Version ReadVersion() const;
    // The user's documents folder, made when missing; empty when it cannot be.
    static WString GetDocumentsFolder();
    // folder with name (cleaned for a file name) as one more level, made
    // when missing; empty when folder is empty or the level cannot be made.
    static WString AddFolderLevel(const WString& folder, const WString& name);

private:
    std::unique_ptr<OSWindow> m_mainWindow;
    IVersionInfoReader& m_versionInfo;
    RCPtr<LIniFileManager> m_settings;
    const uint16_t m_languageId;
    mutable uint32_t m_lastTick;
    mutable double m_elapsedSeconds = 0;
    int32_t m_cursorCount = 0;
    bool m_hosted = false;
};

} // namespace TQ
