// The desktop's back ends the framework's desktop services use (clipboard,
// file dialogs, message boxes, opening documents, screen density, splash
// window), installed once by the application shell (the GTK ones) or by a
// test (fakes), and the one place that finds the native window dialogs are
// made transient for. The back ends stay their installer's. User-interface
// thread.
#pragma once

#include "TQFramework/ControlBase/Window/WindowOSServices.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace Platform {
class DesktopClipboard;
class DocumentLauncher;
class FileChooser;
class HostWindow;
class MessageBoxes;
class ScreenInfo;
class SplashWindowMaker;
} // namespace Platform

namespace TQ {

class LRootWindow;

struct DesktopBackends {
    Platform::DesktopClipboard* clipboard = nullptr;
    Platform::FileChooser* fileChooser = nullptr;
    Platform::MessageBoxes* messageBoxes = nullptr;
    Platform::DocumentLauncher* launcher = nullptr;
    Platform::ScreenInfo* screen = nullptr;
    Platform::SplashWindowMaker* splash = nullptr;
};

class DesktopServices {
public:
    // The installed back ends; each may be null (that service then fails).
    static const DesktopBackends& Get();
    // Installs backends; returns the ones installed before.
    static DesktopBackends Install(const DesktopBackends& backends);

    // The current application's active root window, or null.
    static RCPtr<LRootWindow> GetActiveRootWindow();
    // The toolkit window (a GtkWindow here) of the application's active root
    // window's host, or null when no framework window on the screen is
    // active: the parent of dialogs and message boxes.
    static WindowHandle GetDialogParent();
    // The native host of a root window that is a framework window on the
    // screen, or null (a window of another kind, or one without a host).
    static Platform::HostWindow* GetHostWindow(const LRootWindow& window);
    // The toolkit window of that host, or null.
    static WindowHandle GetToolkitWindow(const LRootWindow& window);

    // Shows the installed message box back end's box, modal to parent (a
    // toolkit window, or null for none); the button chosen (1 OK, 2 Cancel,
    // 6 Yes, 7 No), 0 when no box could be shown (no back end).
    static int32_t ShowMessageBox(WindowHandle parent, const WString& text, const WString& caption,
                                  uint32_t flags);

    // Pixels per logical inch: the environment variable "CORDA_DPI" when it
    // holds a positive whole number, else the screen back end's, else 96.
    static int32_t GetScreenDensity();
};

// Installs backends for the life of a scope and puts the earlier ones back.
class DesktopBackendsScope {
public:
    explicit DesktopBackendsScope(const DesktopBackends& backends)
        : m_previous(DesktopServices::Install(backends)) {}
    ~DesktopBackendsScope() { DesktopServices::Install(m_previous); }
    DesktopBackendsScope(const DesktopBackendsScope&) = delete;
    DesktopBackendsScope& operator=(const DesktopBackendsScope&) = delete;

private:
    DesktopBackends m_previous;
};

} // namespace TQ
