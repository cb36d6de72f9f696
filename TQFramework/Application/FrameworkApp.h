// The framework application: the one object per process through which the
// renderers, the control base and the skin model reach application services
// (clocks, the notification pump, and what later parts of the framework add
// below). Its operations are virtual so the application shell and the test
// fakes fill them in. Made and destroyed on the user-interface thread, which
// it records; one instance at a time, reachable through GetCurrent().
#pragma once

#include "TQFramework/ControlBase/WindowOSServices.h"
#include "TQFramework/Notification/NotificationRuntime.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <thread>
#include <vector>

namespace Platform {
class Clock;
}

namespace TQ {

class LControlFactory;
class LFont;
class ISkinItemSource;
class LGlobalHotKeyManager;
class LMeasurementRenderer;
class LRootWindow;
class LStringTable;

class LFrameworkApp {
public:
    // The application in this process, or null while none exists.
    static LFrameworkApp* GetCurrent();

    LFrameworkApp(const LFrameworkApp&) = delete;
    LFrameworkApp& operator=(const LFrameworkApp&) = delete;
    virtual ~LFrameworkApp();

    // The thread that made the application.
    std::thread::id GetUIThreadId() const { return m_uiThread; }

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

    // --- Keys ------------------------------------------------------------------
    // The last stop of keys no control consumed and of menu commands: posts the
    // bound notification into the "application" centre.
    LGlobalHotKeyManager& GetHotKeyManager() const { return *m_hotKeys; }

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
    // The desktop's work area (screen coordinates); E_FAIL (out untouched)
    // when the system cannot tell (no display).
    virtual HRESULT GetWorkArea(RectT<int32_t>& out) const;
    // The pointer in screen coordinates: from the active root window when
    // there is one, else the system's; E_FAIL (out untouched) when the
    // system cannot tell (no display).
    virtual HRESULT GetPointerPosition(PointT<int32_t>& out) const;
    // The mouse buttons held: 1 left, 2 middle, 4 right.
    virtual uint32_t GetMouseButtons() const;
    // Whether the key of virtualKey is down and whether it is toggled on;
    // E_FAIL when the system cannot tell (no display), E_INVALIDARG outside 0-255.
    virtual HRESULT GetKeyState(int32_t virtualKey, bool& down, bool& toggled) const;
    // Shows the system's message box (the installed back end's, modal to the
    // active root window); the button the user chose (1 OK, 2 Cancel, 6 Yes,
    // 7 No), 0 when no box could be shown.
    virtual int32_t ShowMessageBox(const WString& text, const WString& caption, uint32_t flags);
    // Pixels per logical inch of the screen; the skins take the dense images
    // at 144 or more.
    virtual int32_t GetScreenDensity() const;
    // Shows text in the main window's status bar, at once or by posting
    // "NID_SET_STATUS_TEXT"; E_FAIL without a main window.
    virtual HRESULT SetStatusText(const WString& text, bool now);
    // Shows the last status text again; E_FAIL without a main window.
    virtual HRESULT RefreshStatusText(bool now);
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

protected:
    // Makes the notification runtime and starts it, records the calling thread
    // as the user-interface thread and becomes the current application.
    // Throws a logic error when another application exists.
    explicit LFrameworkApp(Platform::Clock& clock);

    Platform::Clock& GetClock() const { return m_clock; }

private:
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
};

// Checks, in debug builds (TQ_DEBUG), that the caller runs on the current
// application's user-interface thread; throws a logic error when not. Without
// an application there is nothing to check against.
void AssertUIThread();

} // namespace TQ
