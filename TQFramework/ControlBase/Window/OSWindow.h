// One framework window on the screen (the main window or a modal dialog's):
// a native host window (Platform::HostWindow, GTK on this system) that holds
// the window's renderer, render context and root window, turns the host's
// messages into calls on the root window and the application, and offers the
// root window the native window's services. Host messages reach the root
// window as Windows would deliver them; a paint draws the whole tree or only
// the root window's dirty list; the main window asks the application to exit
// when it closes and stores its placement ("WP"); windows join the idle passes
// while they have a root window; the OpenGL renderer finds the X window
// through the resolver installed here; an open menu or list that the client
// area cannot show whole shows in a pop-up past its edge (PopupSurface).
// Owned by the application's window list, which destroys it; user-interface
// thread, except InvalidateRect and InvalidateAll, which any thread may call.
#pragma once

#include "Platform/Gtk/HostWindow.h"
#include "TQFramework/ControlBase/Window/WindowOSServices.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Graphics/RectList.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace Platform {
class RegistryStore;
}

namespace TQ {

class LRenderContextInfo;
class LRenderer;
class LRootWindow;
class PopupSurface;

class OSWindow : public IWindowOSServices, public Platform::IHostWindowClient {
public:
    // Makes the native side of a window for its client (tests hand in fakes).
    using HostMaker = std::function<std::unique_ptr<Platform::HostWindow>(Platform::IHostWindowClient&)>;

    // A hidden window on the system's display; null when the windowing system
    // has not started.
    static std::unique_ptr<OSWindow> Create(const Platform::HostWindow::Options& options);
    // A window whose native side makeHost makes (null from it: no window).
    explicit OSWindow(const HostMaker& makeHost);
    ~OSWindow() override;
    OSWindow(const OSWindow&) = delete;
    OSWindow& operator=(const OSWindow&) = delete;

    // The window class of the main window: its placement is stored under it.
    static void SetMainWindowClassName(const WString& name);
    static const WString& GetMainWindowClassName();

    // Makes a renderer of type (LRenderer::Create) for the client area and
    // attaches it. Throws what Create throws for a type without a back end.
    HRESULT CreateRenderer(int32_t type);
    // Keeps renderer, makes this window's render context and its root window
    // and adds that to the application's root windows. E_FAIL when there is
    // no native window or the renderer makes no context; E_INVALIDARG for null.
    HRESULT AttachRenderer(const RCPtr<LRenderer>& renderer);
    // Closes the window: the main window first stores its placement ("WP").
    // The object stays until its owner destroys it.
    HRESULT Destroy();

    const RCPtr<LRootWindow>& GetRootWindow() const { return m_rootWindow; }
    const RCPtr<LRenderContextInfo>& GetRenderContext() const { return m_renderContext; }
    // Null when the native side could not be made.
    Platform::HostWindow* GetHost() const { return m_host.get(); }
    // True when this window carries the application's first root window.
    bool IsMainWindow() const;

    // Installs the way the OpenGL back end finds the X11 window of a window
    // handle (the HostWindow this class hands out); CreateRenderer does.
    static void InstallGLWindowResolver();

    // --- Platform::IHostWindowClient ---------------------------------------------
    void OnHostMessage(const Platform::HostMessage& message) override;
    // Draws the control tree for the whole update when it is one rectangle
    // that is the whole viewport, else only the root window's dirty list; the
    // rest is presented from the renderer's surface as it stands.
    void OnPaint(const Platform::HostMessage& message, void* drawingTarget) override;
    bool OnDragOver(const Platform::HostMessage& message) override;
    bool OnDrop(const Platform::HostMessage& message) override;
    void OnCopyData(uint32_t code, const std::wstring& text) override;

    // --- IWindowOSServices ----------------------------------------------------------
    HRESULT SetTitle(const WString& text) override;
    HRESULT InvalidateAll() override;
    HRESULT InvalidateRect(const RectT<int32_t>& rect) override;
    HRESULT GetClientRect(RectT<int32_t>& out) override;
    PointT<int32_t>& ScreenToClient(PointT<int32_t>& out, const PointT<int32_t>& point) override;
    PointT<int32_t>& ClientToScreen(PointT<int32_t>& out, const PointT<int32_t>& point) override;
    HRESULT SetWindowRect(const RectT<int32_t>& rect) override;
    int32_t Show(int32_t showCommand) override;
    HRESULT RedrawNow() override;
    HRESULT BringToTop() override;
    HRESULT SetTopMost(bool topMost) override;
    HRESULT EndModal(int32_t result) override;
    int32_t RunModalLoop() override;
    bool IsModal() override;
    bool IsActive() override;
    bool HasFocus() override;
    HRESULT SetFocus() override;
    CursorHandle SetCursor(CursorHandle cursor) override;
    HRESULT GetCursorPos(PointT<int32_t>& out) override;
    uint32_t GetMouseButtons() override;
    WindowHandle GetWindowHandle() override;
    HRESULT SetTextInputMode(bool on, int32_t parameter) override;

    // Where the main window's placement is stored (null: the program's store,
    // LRegistryKey::DefaultStore()).
    static void SetPlacementStore(const std::shared_ptr<Platform::RegistryStore>& store);
    // The store the placement is written to (and read back from).
    static std::shared_ptr<Platform::RegistryStore> GetPlacementStore();

    // Fits a window rectangle (screen coordinates, frame included) to the
    // root window's size limits: the client area it would give is
    // constrained and the right and bottom edges move to fit it (left and
    // top stay). Answers whether the rectangle changed; without a root
    // window it stays. The frame is measured on the window as it is now
    // (none while it is hidden, maximised or minimised).
    bool ConstrainWindowRect(RectT<int32_t>& windowRect);

    // State the handlers keep, for tests.
    int32_t GetPressCount() const { return m_pressCount; }
    bool IsMouseCaptured() const { return m_mouseCaptured; }
    bool IsOutsideWorkArea() const { return m_outsideWorkArea; }

protected:
    // The root window AttachRenderer makes (tests record through their own).
    virtual RCPtr<LRootWindow> MakeRootWindow(const RCPtr<LRenderer>& renderer);

private:
    void OnMouseButton(const Platform::HostMessage& message);
    void OnMouseMove(const Platform::HostMessage& message);
    void OnKey(const Platform::HostMessage& message);
    void OnCharacter(const Platform::HostMessage& message);
    void OnSize(const Platform::HostMessage& message);
    void OnMove(const Platform::HostMessage& message);
    void OnCloseRequest();
    void OnFocusIn();
    void OnFocusOut();
    // The pointer grab went, or the window let it go: the root window's
    // capture control is told.
    void OnCaptureLost();
    // An open menu or list that the client area cannot show whole shows in
    // the pop-up, past the window's edge; any other hides it.
    void UpdatePopup();
    void OnDragEnter(const Platform::HostMessage& message);
    // The root window's size limits become the native window's.
    void UpdateSizeLimits();
    // The frame's extra width and height around the client area: none while
    // the window is hidden, maximised or minimised (no frame is known).
    PointT<int32_t> FrameExtent() const;
    // Cuts a client size so that it, in its frame, fits the work area: a
    // skin's smallest size can be larger than any screen. Answers whether
    // it was cut; nothing is cut while the work area is unknown.
    bool HoldToWorkArea(PointT<int32_t>& client) const;
    // Holds a client rectangle (screen coordinates) the same way, and one
    // that was cut moves so that its frame lies inside the work area.
    // Answers whether it was cut.
    bool HoldInsideWorkArea(RectT<int32_t>& client) const;
    // Idle passes run while any window has a root window.
    void JoinIdle();
    void LeaveIdle();

    std::unique_ptr<Platform::HostWindow> m_host;
    std::unique_ptr<PopupSurface> m_popup;
    std::thread::id m_uiThread;
    RCPtr<LRootWindow> m_rootWindow;
    RCPtr<LRenderer> m_renderer;
    RCPtr<LRenderContextInfo> m_renderContext;
    PointT<int32_t> m_lastMouse;
    uint32_t m_pressedButtons = 0;
    int32_t m_pressCount = 0;
    bool m_mouseCaptured = false;
    bool m_outsideWorkArea = false;
    // Follows the focus events the window processed (and the activation a
    // press on an inactive window makes).
    bool m_active = false;
    bool m_joinedIdle = false;
    // The size limits last given to the native window (min width, min
    // height, max width, max height; 0 for none).
    bool m_sizeLimitsSet = false;
    RectT<int32_t> m_sizeLimits;
    bool m_destroyed = false;
};

} // namespace TQ
