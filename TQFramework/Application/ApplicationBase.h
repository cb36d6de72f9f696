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

#include "Platform/Gtk/HostWindow.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/IniFileManager.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Platform {
class Clock;
}

namespace TQ {

class IVersionInfoReader;
class LBitmap;
class LControl;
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
    // GetFolder of the kinds 0 to 4 without an application: company and
    // product are asked only for kinds 2 and 3.
    static WString GetBaseFolder(int32_t kind, const std::function<WString()>& company,
                                 const std::function<WString()>& product);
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
    // Runs once an exit request is accepted, before the framework's handling
    // and the main window close: what must stop only when the program really
    // ends (a refused exit leaves the program running as it was).
    virtual void OnExitAccepted() {}

    // --- Windows -------------------------------------------------------------------------
    // Flag bits of ShowPopupWindow.
    static constexpr uint32_t kPopupSystemMenu = 1;
    static constexpr uint32_t kPopupMinimizeBox = 2;
    static constexpr uint32_t kPopupMaximizeBox = 4;
    // The X11 window class of the root windows other than the main window.
    static constexpr const char* kRootWindowClassName = "TQFrameworkWindow";

    // Makes the native side of every window (tests give fakes); null: the
    // system's windows.
    using HostMaker = std::function<std::unique_ptr<Platform::HostWindow>(
        const Platform::HostWindow::Options&, Platform::IHostWindowClient&)>;
    void SetHostMaker(HostMaker maker) { m_hostMaker = std::move(maker); }

    // The main window, hidden: a window of the main window's class
    // (TApp::kMainWindowClassName) titled with GetTitle, at the position and
    // client size of the main control's layout, resizable unless the layout
    // has a fixed size; its renderer of rendererType, its root window (listed
    // first) and the main control as its root control. Then the placement
    // stored when it last closed ("WP") replaces the layout's rectangle (a
    // minimised one opens restored; a stored block that is refused is said
    // once and left out), and the rectangle is fitted to the desktop and to
    // the root control's size limits. The failure of the renderer or the
    // root control; E_FAIL when no window can be made. Throws "Null Pointer
    // : Invalid Control Name" when the skin has no main control.
    // E_FAIL, the reason kept as the factory's create failure, when the
    // main control's size within its limits is less than 2 pixels either way
    // (HasUsableMainSize).
    HRESULT CreateMainWindow(int32_t rendererType) override;
    // Shows the main window as its placement left it and draws it at once.
    void ShowMainOSWindow();
    // The main window the application keeps; it goes with ShutdownServices,
    // or with the application.
    void SetMainOSWindow(std::unique_ptr<OSWindow> window);
    OSWindow* GetMainOSWindow() const { return m_mainWindow.get(); }
    // Lets every window go: the pop-ups, the dialogs, then the main window.
    void ReleaseWindows();

    // A new framework window for control; its index among the root windows,
    // or E_FAIL (nothing left behind). With parentWindow (an X11 window id)
    // the window is embedded there, titled with the "LABEL" text of the
    // descriptor control name, sized by its layout, draws with its own
    // renderer, becomes the main window with name's control as its root
    // control and is shown. Otherwise control's text and rectangle (its
    // window coordinates in the owner, the active root window else the
    // first) give the window's title and client area, held inside the work
    // area; it shares the active window's renderer and installs control as
    // its root control, hidden. topLevel: a window of its own (resizable
    // unless control's layout has a fixed size); else a fixed-size dialog
    // kept above its owner. The system-menu, minimise-box and maximise-box
    // flags have no counterpart: the window manager's buttons follow the
    // window's type and size limits. Throws "Null Pointer : Control
    // descriptor is null" when a top-level or embedded window has no
    // descriptor, "Null Pointer : Invalid Control Name" when name has none.
    int32_t CreateRootWindow(const RCPtr<LControl>& control, bool topLevel, bool systemMenu, bool minimizeBox,
                             bool maximizeBox, unsigned long parentWindow, const WString& name);
    // The control the factory makes from the current skin's descriptor
    // control name; null when there is none.
    RCPtr<LControl> CreateNamedControl(const WString& name) override;
    // control in a dialog window above the active root window, which records
    // it as its modal child while the dialog's modal loop runs; the result
    // the dialog ended with (-1 when the program quit meanwhile), E_FAIL when
    // no window could be made, E_INVALIDARG for null. The modal child is
    // cleared and the window goes on every way out. Flag 1: the system menu.
    int32_t ShowDialog(const RCPtr<LControl>& control, uint32_t flags) override;
    // control shown in a top-level window of its own whose client area's top
    // left corner is at (x, y) on the screen (held inside the work area);
    // flags are kPopup... bits. E_FAIL when no window could be made. The
    // window stays until it is closed.
    HRESULT ShowPopupWindow(const RCPtr<LControl>& control, uint32_t flags, int32_t x, int32_t y) override;
    // control in a top-level window of its own (CreateRootWindow, placed
    // over the active window), shown; windows of this kind closed since go
    // first. E_FAIL when no window could be made, E_INVALIDARG for null.
    HRESULT OpenTopLevelWindow(const RCPtr<LControl>& control, bool systemMenu, bool minimizeBox,
                               bool maximizeBox) override;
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
    // A framework window of options with the system's or the test's host;
    // null when no native window can be made.
    std::unique_ptr<OSWindow> MakeOSWindow(const Platform::HostWindow::Options& options) const;
    // CreateRootWindow, with the client area's top left corner at origin on
    // the screen when given; popup: the window is kept as a pop-up.
    int32_t CreateRootWindowAt(const RCPtr<LControl>& control, bool topLevel, unsigned long parentWindow,
                               const WString& name, const std::optional<PointT<int32_t>>& origin, bool popup);
    // The stored placement, when it is a rectangle on the screens, fitted
    // to the desktop, replaces rect (the layout's) on the main window; a
    // fixed-size window keeps the layout's size. A broken one is ignored
    // with one debug line.
    void RestoreMainPlacement(OSWindow& window, const RectT<int32_t>& layoutRect, bool fixedSize);
    // Whether the main window, its root control made, takes a size of at
    // least 2 pixels either way; else the reason (the control, the layout's
    // size and the size its limits leave) becomes the factory's create
    // failure, which the start-up box shows with the skin's file.
    static bool HasUsableMainSize(OSWindow& window, const WString& name, const RectT<int32_t>& layoutRect,
                                  const RCPtr<LControlFactory>& factory);
    // GetAppIcon as the window's icon.
    void ApplyIcon(OSWindow& window) const;
    // Lets a dialog's or pop-up's window go (its tree closes).
    void ReleaseWindow(const OSWindow* window);

    std::unique_ptr<OSWindow> m_mainWindow;
    // The dialogs while their modal loops run, and the pop-ups, hidden ones
    // let go when the next pop-up opens.
    std::vector<std::unique_ptr<OSWindow>> m_dialogWindows;
    std::vector<std::unique_ptr<OSWindow>> m_popupWindows;
    HostMaker m_hostMaker;
    // How the main window is shown: 5 normally, 3 maximised.
    int32_t m_mainShowCommand = 5;
    IVersionInfoReader& m_versionInfo;
    RCPtr<LIniFileManager> m_settings;
    const uint16_t m_languageId;
    mutable uint32_t m_lastTick;
    mutable double m_elapsedSeconds = 0;
    int32_t m_cursorCount = 0;
    bool m_hosted = false;
};

} // namespace TQ
