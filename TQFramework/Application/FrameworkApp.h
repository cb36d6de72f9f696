// The framework application: the one object per process through which the
// renderers, the controls and the skin model reach what they share (clocks,
// the notification pump, the control factory, string tables, the default
// font, hot keys, the clipboard, the root windows) and which runs start-up,
// skin changes, the exit request and the main window's message loop. Its
// operations are virtual so the application shell and the test fakes fill
// them in; those only the shell can answer say "not available" here. Made and
// destroyed on the user-interface thread, which it records; one instance at a
// time, reachable through GetCurrent().
//
// The folder (it joins TQUserInterface): this framework application
// (LFrameworkApp: start-up, skins, hot keys, clipboard, status text, pointer,
// windows and their message loop, the exit-aware idle pass, shutdown, the
// skin editor's hooks, SkinEditorHooks.h), the window rules (WindowRules.h),
// the command line and the process shell (CommandLine.h, MFCFrameworkApp.h),
// the application base the program instantiates (ApplicationBase.h), which
// installs the desktop services of TQFramework/System/Desktop, and the
// version block made by the build (VersionInfo.h).
#pragma once

#include "Platform/LocalClock.h"
#include "TQFramework/ControlBase/Window/WindowOSServices.h"
#include "TQFramework/Notification/NotificationRuntime.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/IIniFileManager.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <thread>
#include <vector>

namespace Platform {
class Clock;
}

namespace TQ {

class IStatusBar;
class LClipboard;
class LControl;
class LControlFactory;
class LFont;
class ISkinItemSource;
class LGlobalHotKeyManager;
class LMeasurementRenderer;
class LNotification;
class LNotificationClient;
class LNotificationDistributor;
class LRootWindow;
class LStringTable;

// The local date and time as the system gives it (month 1 January, day of
// week 0 Sunday).
using LocalTime = Platform::LocalDateTime;

class LFrameworkApp {
public:
    // Registers the framework's control types with factory and appends each
    // class name to classNames; negative when a registration failed.
    using ControlTypeRegistration = HRESULT (*)(LControlFactory& factory, StringArray& classNames);

    // The application in this process, or null while none exists.
    static LFrameworkApp* GetCurrent();
    // The registration start-up runs; the controls library installs its own
    // (null: none, start-up registers nothing). Process-wide.
    static void SetControlTypeRegistration(ControlTypeRegistration registration);

    LFrameworkApp(const LFrameworkApp&) = delete;
    LFrameworkApp& operator=(const LFrameworkApp&) = delete;
    virtual ~LFrameworkApp();

    // The thread that made the application.
    std::thread::id GetUIThreadId() const { return m_uiThread; }

    // --- Life of the application, in the order the shell calls them ----------
    // Before start-up, with the program's command line; S_OK.
    virtual HRESULT OnBeforeStartup(const WString& commandLine);
    // Pooling on, the framework's control types registered, the application
    // string table's "GHK" hot keys bound, the clipboard set up and the stored
    // skin selected (limited to the skins there are). S_OK; E_FAIL without a
    // control factory or when a step throws (the steps after it do not run).
    virtual HRESULT RunApplicationStartup();
    // After a start-up that succeeded; S_OK.
    virtual HRESULT OnAfterStartup(const WString& commandLine);
    // Makes the main window with the renderer of rendererType (the shell's).
    virtual HRESULT CreateMainWindow(int32_t rendererType);
    // Fits and repaints the main window, pumps, runs the message loop and
    // pumps again. An exception out of the loop shows the start-up error box
    // and posts "NID_APP_EXIT_REQ". The last pump's answer: entries remain.
    virtual bool ShowMainWindow();
    // Just before the first pump of ShowMainWindow.
    virtual void OnBeforeMessageLoop();
    // Runs the host's message loop until it quits (the shell's).
    virtual HRESULT RunMessageLoop();
    // Lets the control factory and the clipboard go and drops the global hot
    // keys; S_OK.
    virtual HRESULT ShutdownServices();

    // --- Exit ----------------------------------------------------------------------
    // "NID_APP_EXIT_REQ" asks the root windows from the last down to the
    // second to close and sets the exit flag (the shell closes the main
    // window); "NID_OPEN_APP_EDITOR_REQ" opens the skin editor's application
    // editor, when there is one. Others are ignored.
    virtual void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>& notification);
    // The receiver that hands notifications to ReceiveNotification: the shell
    // registers it for "NID_APP_EXIT_REQ" with the "application" centre.
    const RCPtr<LNotificationClient>& GetNotificationClient() const { return m_notificationClient; }
    // Set by "NID_APP_EXIT_REQ", never cleared.
    virtual bool IsExitRequested() const;
    // Asks an open application editor of the skin editor to close; false
    // when it refused. True when there is none.
    bool CloseAppEditorDialog();

    // --- Clocks, all read from one Platform::Clock -------------------------
    // Elapsed seconds (start of a scroll motion).
    virtual double GetElapsedSeconds() const;
    // Elapsed milliseconds as a 32-bit integer (start of an expansion).
    virtual int32_t GetElapsedMilliseconds() const;
    // The multimedia clock in milliseconds; it wraps, so compare by unsigned
    // difference (now - then), never by <.
    virtual uint32_t GetMultimediaTime() const;

    // --- Notifications -------------------------------------------------------
    // The application's notification runtime, made before anything else.
    NotificationRuntime& GetNotificationRuntime() { return m_notifications; }
    // One pass of the pump: the application's notification centres, then the
    // pumps added to the runtime (root windows' queues, from the last to the
    // first). firstPass sends "NID_IDLE". True while entries remain.
    virtual bool PumpNotifications(bool firstPass);
    // The host's idle handler: the runtime's idle pass for idleCount (at most
    // three passes an idle period). Once the exit is requested nothing is
    // pumped and the answer is false.
    bool OnIdle(int32_t idleCount);
    // The host's question when an idle period ends: when does work need the
    // next idle period while no input comes (the soonest idle step the root
    // windows' controls need, LRootWindow::GetIdleStepDelayMs), in
    // milliseconds; negative for never, and once the exit is requested.
    int32_t GetIdleStepDelayMs() const;

    // --- Keys ------------------------------------------------------------------
    // The last stop of keys no control consumed and of menu commands: posts the
    // bound notification into the "application" centre.
    LGlobalHotKeyManager& GetHotKeyManager() const { return *m_hotKeys; }

    // --- Clipboard -------------------------------------------------------------------
    // Made with the application, answering the edit requests once start-up
    // ran; null after ShutdownServices.
    const RCPtr<LClipboard>& GetClipboard() const { return m_clipboard; }

    // --- Strings and fonts -------------------------------------------------------
    // The application's string table (the "GHK" and "GHK_WIN" hot keys, the
    // OpenGL error texts); null until the application sets one.
    virtual RCPtr<LStringTable> GetStringTable() const;
    void SetStringTable(const RCPtr<LStringTable>& table);
    // The renderer that measures text and fonts outside drawing (the first root
    // window's); null while there is none.
    virtual RCPtr<LMeasurementRenderer> GetMeasurementRenderer() const;
    // The font of controls that do not inherit their parent's; null until a
    // skin sets it.
    virtual RCPtr<LFont> GetDefaultFont() const;
    void SetDefaultFont(const RCPtr<LFont>& font);
    // The desktop's interface font: family, size in points and style bits
    // (LFont's); E_FAIL (outputs untouched) when the system cannot tell.
    virtual HRESULT GetSystemFont(WString& family, float& points, int32_t& style) const;
    // The user's locale id (the shell's); 0 here.
    virtual int32_t GetUserLocale() const;

    // --- Skin items ------------------------------------------------------------
    // Where named parts, non-client lists and looks that are not in memory are
    // read from (the control factory); null while there is none.
    virtual ISkinItemSource* GetSkinItemSource() const;
    // The control factory every control is created through; null until the
    // application is given one and after shutdown lets it go.
    const RCPtr<LControlFactory>& GetControlFactory() const { return m_controlFactory; }
    // Takes factory (null: lets the factory go). While the application has no
    // string table it takes the factory's current skin's table.
    void SetControlFactory(const RCPtr<LControlFactory>& factory);
    // The class names start-up's registration gave the framework's control
    // types (the skin editor leaves them out of what it generates).
    const StringArray& GetFrameworkClassNames() const { return m_frameworkClassNames; }
    // The control named name of the main window's skin, made alone (the
    // shell's); null here.
    virtual RCPtr<LControl> CreateNamedControl(const WString& name);

    // --- Skins -----------------------------------------------------------------------
    // The skin to start with: the user settings file's "CurrentSkinIndex"
    // when there is one (the factory's current index as its default), else
    // the factory's current index (-1 without a factory).
    virtual int32_t GetCurrentSkinIndex();
    // Makes skin index current: the default font from the system font and
    // the skin's font, every ordinary root window re-skinned under the wait
    // cursor (the focus of an active one restored), the index stored in the
    // user settings file when there is one. S_OK; E_INVALIDARG, nothing
    // changed, for an index outside the skins. Throws the failed result when
    // the system font cannot be had, before anything changed.
    virtual HRESULT SetSkin(int32_t index);

    // --- Windows -----------------------------------------------------------------
    // The root windows, the main window's first. The host window adds its
    // root window when it attaches and removes it when it goes.
    const std::vector<RCPtr<LRootWindow>>& GetRootWindows() const { return m_rootWindows; }
    // S_FALSE when the window is listed already; E_INVALIDARG for null.
    HRESULT AddRootWindow(const RCPtr<LRootWindow>& window);
    // S_FALSE when the window was not listed.
    HRESULT RemoveRootWindow(const LRootWindow* window);
    // The root window whose host window is active, searching from the last;
    // null when none is.
    virtual RCPtr<LRootWindow> GetActiveRootWindow() const;
    // A new root window running control modally as a child of the active
    // one; the result the dialog ended with (the shell's; E_NOTIMPL here).
    virtual int32_t ShowDialog(const RCPtr<LControl>& control, uint32_t flags);
    // control in a new pop-up root window at (x, y) (the shell's).
    virtual HRESULT ShowPopupWindow(const RCPtr<LControl>& control, uint32_t flags, int32_t x, int32_t y);
    // control in a top-level window of its own, shown, with a caption and
    // (as the window manager allows) a system menu, a minimise and a
    // maximise box; the window goes when control's dialog closes. S_OK,
    // E_FAIL when no window could be made (the shell's; E_NOTIMPL here).
    virtual HRESULT OpenTopLevelWindow(const RCPtr<LControl>& control, bool systemMenu, bool minimizeBox,
                                       bool maximizeBox);
    // The renderer type new windows draw with (the shell's); 0 here.
    virtual int32_t GetRendererType() const;
    // The desktop's work area (screen coordinates); E_FAIL (out untouched)
    // when the system cannot tell (no display).
    virtual HRESULT GetWorkArea(RectT<int32_t>& out) const;
    // The whole desktop, the bounding box of every monitor (screen
    // coordinates); E_FAIL (out untouched) when the system cannot tell.
    virtual HRESULT GetDesktopRect(RectT<int32_t>& out) const;
    // The services of the first root window's host (the main window's);
    // null while there is none.
    IWindowOSServices* GetMainWindowServices() const;
    // The pointer in screen coordinates: from the active root window when
    // there is one, else the system's; E_FAIL (out untouched) when the
    // system cannot tell (no display).
    virtual HRESULT GetPointerPosition(PointT<int32_t>& out) const;
    // Moves the pointer to (x, y) on the screen; E_FAIL without a display.
    virtual HRESULT SetCursorPos(int32_t x, int32_t y);
    // Shows or hides the pointer (the shell's); the display count, 0 here.
    virtual int32_t ShowCursor(bool show);
    // The mouse buttons held: 1 left, 2 middle, 4 right. From the active root
    // window, else the key state of the buttons' virtual keys.
    virtual uint32_t GetMouseButtons() const;
    // Whether the key of virtualKey is down and whether it is toggled on;
    // E_FAIL when the system cannot tell (no display), E_INVALIDARG outside 0-255.
    virtual HRESULT GetKeyState(int32_t virtualKey, bool& down, bool& toggled) const;
    // The texts of the start-up error box: the framework string table's
    // "STARTUP_ERROR" and "STARTUP_ERROR_CAPTION" in its current language,
    // the English ones where it has none.
    static void GetStartupErrorTexts(WString& text, WString& caption);
    // Shows the system's message box (the installed back end's, modal to the
    // active root window); the button the user chose (1 OK, 2 Cancel, 6 Yes,
    // 7 No), 0 when no box could be shown.
    virtual int32_t ShowMessageBox(const WString& text, const WString& caption, uint32_t flags);
    // Pixels per logical inch of the screen; the skins take the dense images
    // at 144 or more.
    virtual int32_t GetScreenDensity() const;
    // The status bar the texts go to (the status-bar control of the main
    // window sets itself); null while there is none.
    const RCPtr<IStatusBar>& GetStatusBar() const { return m_statusBar; }
    void SetStatusBar(const RCPtr<IStatusBar>& bar);
    // Shows text in the status bar, at once or at its next idle step;
    // E_FAIL without a root window or a status bar.
    virtual HRESULT SetStatusText(const WString& text, bool now);
    // Shows the status bar's own text again; E_FAIL as SetStatusText.
    virtual HRESULT RefreshStatusText(bool now);
    // The last text asked for (kept also while nothing shows it).
    const WString& GetStatusText() const { return m_statusText; }
    // The cursor of a "UI_CURSOR_..." name, or null (none). The framework
    // gives each name the system cursor of GetSystemCursorOfName; an
    // application may answer cursors of its own first.
    virtual CursorHandle GetCursorByName(const WString& name) const;
    // The command line a second instance of the program sent; this program
    // ignores it (S_OK).
    virtual HRESULT OnCommandLine(const WString& commandLine);
    // The system's cursor of a Windows cursor number (32512 arrow ...), made
    // once and kept to the end; null for a number the system does not know
    // or before the toolkit runs.
    virtual CursorHandle GetSystemCursor(int32_t systemCursor) const;
    // A power message of the system; no Linux event sends one (E_NOTIMPL).
    virtual HRESULT OnPowerBroadcast(uint32_t event, uintptr_t data);

    // --- Names, folders, settings and time: the shell's ---------------------------
    // Each answers "not available" here (empty text, null, E_NOTIMPL).
    virtual WString GetTitle() const;
    virtual WString GetProductName() const;
    virtual WString GetProductVersion() const;
    // The settings files' key prefix ("1_0_0").
    virtual WString GetSettingsVersion() const;
    virtual WString GetApplicationName() const;
    // The name of the main window's control descriptor.
    virtual WString GetMainControlName() const;
    // The folder of a kind the shell defines.
    virtual WString GetFolder(int32_t kind) const;
    virtual HRESULT GetLocalTime(LocalTime& out) const;
    // The settings manager, and the open settings file of index (0 the
    // application's, 1 the user's); null when there is none.
    virtual IIniFileManager* GetIniFileManager() const;
    IIniFileManager* GetSettingsManager() const { return GetIniFileManager(); }
    virtual IniFileHandle GetSettingsFile(int32_t index) const;

protected:
    // Makes the notification runtime and starts it, records the calling thread
    // as the user-interface thread and becomes the current application.
    // Throws a logic error when another application exists.
    explicit LFrameworkApp(Platform::Clock& clock);

    Platform::Clock& GetClock() const { return m_clock; }

private:
    // The default font: the system font given with what the current skin's
    // font sets over it.
    void MakeDefaultFont(WString family, float size, int32_t style);
    // Brings window's tree to factory's current skin and repaints it.
    void ReapplySkin(LControlFactory& factory, const RCPtr<LRootWindow>& window);
    // Shows the start-up error box and posts the exit request.
    void OnMessageLoopFailure(const char* what);

    // Makes the application the current one, or throws before anything else
    // is made when another exists; lets go of it last.
    class CurrentClaim {
    public:
        explicit CurrentClaim(LFrameworkApp* app);
        ~CurrentClaim();
        CurrentClaim(const CurrentClaim&) = delete;
        CurrentClaim& operator=(const CurrentClaim&) = delete;

    private:
        LFrameworkApp* m_app;
    };

    CurrentClaim m_claim;
    // The runtime exists before anything else of the application.
    NotificationRuntime m_notifications;
    Platform::Clock& m_clock;
    std::thread::id m_uiThread;
    // Made after the runtime it posts into and let go before it.
    RCPtr<LGlobalHotKeyManager> m_hotKeys;
    RCPtr<LControlFactory> m_controlFactory;
    RCPtr<LStringTable> m_stringTable;
    RCPtr<LFont> m_defaultFont;
    // A plain vector: its members are made only where LRootWindow is known.
    std::vector<RCPtr<LRootWindow>> m_rootWindows;
    WString m_statusText;
    RCPtr<IStatusBar> m_statusBar;
    RCPtr<LClipboard> m_clipboard;
    StringArray m_frameworkClassNames;
    RCPtr<LNotificationClient> m_notificationClient;
    bool m_exitRequested = false;
};

// Checks, in debug builds (TQ_DEBUG), that the caller runs on the current
// application's user-interface thread; throws a logic error when not. Without
// an application there is nothing to check against.
void AssertUIThread();

} // namespace TQ
