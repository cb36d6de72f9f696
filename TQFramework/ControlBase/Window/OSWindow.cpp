#include "TQFramework/ControlBase/Window/OSWindow.h"

#include "Platform/Graphics/GLContext.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/IdleSource.h"
#include "Platform/RegistryStore.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/WindowRules.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Window/PopupSurface.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/Window/WindowPlacement.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Notification/NotificationQueue.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/KeyCode.h"
#include "TQFramework/System/RegistryKey.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <string>

namespace TQ {

namespace {

using Platform::HostMessage;
using Platform::HostMessageKind;
using Platform::HostModifiers;

// The class name of the main window, set by the application before it makes
// that window; the cursor last set on any window. User-interface thread.
WString& MainWindowClassName() {
    static WString name(L"CordaOnePresetEditorMainWindowClass");
    return name;
}
CursorHandle g_osWindowCursor = nullptr;
std::shared_ptr<Platform::RegistryStore> g_osWindowPlacementStore;

// The idle passes of the whole program, run while any window has a root window.
struct OSWindowIdle {
    int32_t windows = 0;
    std::unique_ptr<Platform::IdleSource> source;
};
OSWindowIdle& SharedIdle() {
    static OSWindowIdle idle;
    return idle;
}

// The window handle the OpenGL back end gets is the HostWindow: its drawing
// area's X11 window and display.
bool ResolveOSWindowForGL(void* window, void*& xDisplay, unsigned long& xid) {
    auto* host = static_cast<Platform::HostWindow*>(window);
    if (!host)
        return false;
    xDisplay = host->GetX11Display();
    xid = host->GetX11Window();
    return xDisplay != nullptr && xid != 0;
}

// The mouse and wheel messages' modifier word: Control, Shift and Alt only.
uint32_t PointerModifiers(const HostMessage& message) {
    return message.modifiers & (HostModifiers::kControl | HostModifiers::kShift | HostModifiers::kAlt);
}

} // namespace

std::unique_ptr<OSWindow> OSWindow::Create(const Platform::HostWindow::Options& options) {
    auto window = std::make_unique<OSWindow>([&options](Platform::IHostWindowClient& client) {
        return Platform::HostWindow::Create(options, client);
    });
    if (!window->GetHost())
        return nullptr;
    return window;
}

OSWindow::OSWindow(const HostMaker& makeHost)
    : m_popup(std::make_unique<PopupSurface>(*this)), m_uiThread(std::this_thread::get_id()) {
    if (makeHost)
        m_host = makeHost(*this);
}

OSWindow::~OSWindow() {
    m_popup.reset();
    if (m_rootWindow) {
        if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
            app->RemoveRootWindow(m_rootWindow.Get());
        // The root window lets go of this window's services and its controls.
        const RCPtr<LRootWindow> root = m_rootWindow;
        m_rootWindow = nullptr;
        root->ReleaseReferences();
    }
    m_renderContext = nullptr;
    m_renderer = nullptr;
    if (m_joinedIdle)
        LeaveIdle();
    m_host.reset();
}

void OSWindow::SetMainWindowClassName(const WString& name) {
    AssertUIThread();
    MainWindowClassName() = name;
}

const WString& OSWindow::GetMainWindowClassName() {
    return MainWindowClassName();
}

void OSWindow::InstallGLWindowResolver() {
    Platform::SetNativeGLWindowResolver(&ResolveOSWindowForGL);
}

bool OSWindow::IsMainWindow() const {
    return m_rootWindow && m_rootWindow->IsMainWindow();
}

// --- Renderer and root window ---------------------------------------------------------------

HRESULT OSWindow::CreateRenderer(int32_t type) {
    AssertUIThread();
    if (!m_host)
        return E_FAIL;
    InstallGLWindowResolver();
    RectT<int32_t> client;
    GetClientRect(client);
    RCPtr<LRenderer> renderer;
    LRenderer::Create(renderer, type, RectT<long>(client.x, client.y, client.width, client.height),
                      m_host.get());
    return AttachRenderer(renderer);
}

HRESULT OSWindow::AttachRenderer(const RCPtr<LRenderer>& renderer) {
    AssertUIThread();
    if (!renderer)
        return E_INVALIDARG;
    if (!m_host || m_rootWindow)
        return E_FAIL;
    RectT<int32_t> client;
    GetClientRect(client);
    RCPtr<LRenderContextInfo> context;
    if (FAILED(renderer->InitRenderContextInfo(RectT<long>(client.x, client.y, client.width, client.height),
                                               m_host.get(), false, context)) ||
        !context)
        return E_FAIL;
    m_renderer = renderer;
    m_renderContext = context;
    m_rootWindow = MakeRootWindow(renderer);
    if (!m_rootWindow) {
        m_renderContext = nullptr;
        m_renderer = nullptr;
        return E_FAIL;
    }
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent()) {
        app->AddRootWindow(m_rootWindow);
        // From here the application's list is the outside holder, and this
        // window's reference counts as one the root window holds on itself
        // (its controls point back at it): dropping it from the list tears
        // its tree down. Without a list any passing reference would.
        m_rootWindow->HoldForHost();
    }
    UpdateSizeLimits();
    JoinIdle();
    return S_OK;
}

RCPtr<LRootWindow> OSWindow::MakeRootWindow(const RCPtr<LRenderer>& renderer) {
    return RCPtr<LRootWindow>(new LRootWindow(renderer, this));
}

void OSWindow::SetPlacementStore(const std::shared_ptr<Platform::RegistryStore>& store) {
    AssertUIThread();
    g_osWindowPlacementStore = store;
}

std::shared_ptr<Platform::RegistryStore> OSWindow::GetPlacementStore() {
    return g_osWindowPlacementStore ? g_osWindowPlacementStore : LRegistryKey::DefaultStore();
}

HRESULT OSWindow::Destroy() {
    AssertUIThread();
    if (!m_host || m_destroyed)
        return S_FALSE;
    m_destroyed = true;
    if (m_popup)
        m_popup->Show({}, {}, nullptr, nullptr);
    if (IsMainWindow()) {
        const Platform::HostPlacement native = m_host->GetPlacement();
        WindowPlacement placement;
        placement.showCommand = native.showCommand;
        placement.flags = native.restoreToMaximized ? WindowPlacement::kRestoreToMaximized : 0;
        placement.normalLeft = native.normalLeft;
        placement.normalTop = native.normalTop;
        placement.normalRight = native.normalRight;
        placement.normalBottom = native.normalBottom;
        const std::shared_ptr<Platform::RegistryStore> store = GetPlacementStore();
        if (!store || !placement.Save(*store, GetMainWindowClassName().ToStdWString()))
            DebugLog(L"The main window's placement could not be stored.");
    }
    m_host->Show(0);
    return S_OK;
}

void OSWindow::JoinIdle() {
    if (m_joinedIdle)
        return;
    m_joinedIdle = true;
    OSWindowIdle& idle = SharedIdle();
    if (idle.windows++ == 0 && Platform::GtkRuntime::IsStarted()) {
        idle.source = std::make_unique<Platform::IdleSource>(
            [](int32_t idleCount) {
                LFrameworkApp* app = LFrameworkApp::GetCurrent();
                return app && app->OnIdle(idleCount);
            },
            [] {
                const LFrameworkApp* app = LFrameworkApp::GetCurrent();
                return app ? app->GetIdleStepDelayMs() : -1;
            });
        // What other threads post wakes the main loop for the idle pass
        // that delivers it: nothing else does while no input comes.
        LNotificationQueue::SetPumpWaker(&Platform::IdleSource::RequestPass);
    }
}

void OSWindow::LeaveIdle() {
    m_joinedIdle = false;
    OSWindowIdle& idle = SharedIdle();
    if (--idle.windows == 0 && idle.source) {
        LNotificationQueue::SetPumpWaker(nullptr);
        idle.source.reset();
    }
}

void OSWindow::UpdateSizeLimits() {
    if (!m_rootWindow || !m_host)
        return;
    // The smallest and largest sizes the root control's layout allows.
    PointT<int32_t> smallest(1, 1);
    PointT<int32_t> largest(SHRT_MAX, SHRT_MAX);
    const bool hasMin = m_rootWindow->ConstrainClientSize(smallest) != 0;
    HoldToWorkArea(smallest);
    const bool hasMax = m_rootWindow->ConstrainClientSize(largest) != 0;
    const RectT<int32_t> limits(hasMin ? smallest.x : 0, hasMin ? smallest.y : 0, hasMax ? largest.x : 0,
                                hasMax ? largest.y : 0);
    // Setting the same hints again would have the system size the window again.
    if (m_sizeLimitsSet && limits == m_sizeLimits)
        return;
    m_sizeLimitsSet = true;
    m_sizeLimits = limits;
    m_host->SetSizeLimits(limits.x, limits.y, limits.width, limits.height);
}

PointT<int32_t> OSWindow::FrameExtent() const {
    const Platform::HostPlacement placement = m_host->GetPlacement();
    if (placement.showCommand != 1 || !m_host->IsVisible())
        return PointT<int32_t>(0, 0);
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    m_host->GetClientSize(clientWidth, clientHeight);
    return PointT<int32_t>(std::max(0, placement.normalRight - placement.normalLeft - clientWidth),
                           std::max(0, placement.normalBottom - placement.normalTop - clientHeight));
}

bool OSWindow::HoldToWorkArea(PointT<int32_t>& client) const {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    RectT<int32_t> work;
    if (!app || FAILED(app->GetWorkArea(work)) || work.width <= 0 || work.height <= 0)
        return false;
    const PointT<int32_t> frame = FrameExtent();
    const PointT<int32_t> largest(std::max(1, work.width - frame.x), std::max(1, work.height - frame.y));
    if (client.x <= largest.x && client.y <= largest.y)
        return false;
    client.x = std::min(client.x, largest.x);
    client.y = std::min(client.y, largest.y);
    return true;
}

// --- Messages ---------------------------------------------------------------------------------

void OSWindow::OnHostMessage(const HostMessage& message) {
    AssertUIThread();
    switch (message.kind) {
    case HostMessageKind::MouseButton:
        OnMouseButton(message);
        break;
    case HostMessageKind::MouseMove:
        OnMouseMove(message);
        break;
    case HostMessageKind::MouseWheel:
        m_lastMouse = {message.x, message.y};
        if (m_rootWindow)
            m_rootWindow->OnMouseWheel(m_lastMouse, PointerModifiers(message), message.direction);
        break;
    case HostMessageKind::Key:
        OnKey(message);
        break;
    case HostMessageKind::Character:
        OnCharacter(message);
        break;
    case HostMessageKind::Size:
        OnSize(message);
        break;
    case HostMessageKind::Move:
    case HostMessageKind::FrameChanged:
        // The frame moved, or the window manager gave it other extents.
        OnMove(message);
        break;
    case HostMessageKind::Close:
        OnCloseRequest();
        break;
    case HostMessageKind::FocusIn:
        OnFocusIn();
        break;
    case HostMessageKind::FocusOut:
        OnFocusOut();
        break;
    case HostMessageKind::CaptureLost:
        OnCaptureLost();
        break;
    case HostMessageKind::DisplayChanged:
        // The window's rectangle is read again and all of it drawn.
        if (m_rootWindow)
            m_rootWindow->FitToOSWindow();
        break;
    case HostMessageKind::DragEnter:
        OnDragEnter(message);
        break;
    case HostMessageKind::DragLeave:
        if (m_rootWindow)
            m_rootWindow->DragLeave();
        break;
    case HostMessageKind::Paint:
    case HostMessageKind::DragOver:
    case HostMessageKind::Drop:
        break; // through their own entries
    }
}

void OSWindow::OnMouseButton(const HostMessage& message) {
    m_lastMouse = {message.x, message.y};
    const uint32_t modifiers = PointerModifiers(message);
    if (message.action != 1) {
        // Windows activates a window, and its focus message runs, before the
        // click on it reaches it; the root window routes clicks only to an
        // active window. A host that has not reported the focus yet is
        // activated here, and its focus report, when it comes, is no news.
        if (!m_active && m_host) {
            m_host->Activate();
            OnFocusIn();
        }
        if (m_rootWindow && !m_rootWindow->GetFocusControl() && m_host && !m_host->HasFocus())
            m_host->SetFocus();
        m_pressedButtons |= message.button;
        if (!m_rootWindow)
            return;
        // The button holds the pointer grab (GTK's implicit one) from here.
        if (m_pressCount++ == 0)
            m_mouseCaptured = true;
        m_rootWindow->OnMouseButton(message.action, static_cast<int32_t>(message.button), modifiers,
                                    m_lastMouse, 0);
        return;
    }
    m_pressedButtons &= ~message.button;
    if (!m_rootWindow)
        return;
    const bool outside = m_host && !m_host->IsUnderScreenPoint(message.screenX, message.screenY);
    const bool captureEnds = outside && (message.buttons & 7u) == 0 && m_pressCount != 0;
    if (captureEnds) {
        m_pressCount = 0;
        m_mouseCaptured = false;
    }
    // The release reaches the root window before the capture goes.
    m_rootWindow->OnMouseButton(1, static_cast<int32_t>(message.button), modifiers, m_lastMouse, 0);
    if (captureEnds)
        OnCaptureLost();
}

void OSWindow::OnMouseMove(const HostMessage& message) {
    const bool under = !m_host || m_host->IsUnderScreenPoint(message.screenX, message.screenY);
    if (m_mouseCaptured) {
        if ((message.buttons & 7u) == 0 && !under) {
            m_mouseCaptured = false;
            OnCaptureLost();
        }
    } else if (under && IsActive()) {
        // Held while the pointer is over the client area, so the window sees it leave.
        m_mouseCaptured = true;
    }
    m_lastMouse = {message.x, message.y};
    if (m_rootWindow)
        m_rootWindow->OnMouseMove(m_lastMouse, PointerModifiers(message), 0);
}

void OSWindow::OnKey(const HostMessage& message) {
    if (!m_rootWindow)
        return;
    const uint8_t repeat = message.pressed ? message.repeat : 1;
    RCPtr<LKeyParam> key;
    LKeyParam::Create(
        key, KeyCode::FromKeyMessage(message.virtualKey, message.pressed, repeat, message.modifiers), 1);
    m_rootWindow->DispatchKey(key);
}

void OSWindow::OnCharacter(const HostMessage& message) {
    // Nothing is typed while a Windows (Super) key is held.
    if (!m_rootWindow || (message.modifiers & HostModifiers::kCommand) != 0)
        return;
    RCPtr<LKeyParam> key;
    LKeyParam::Create(key,
                      KeyCode::FromCharacter(message.character, message.modifiers & (HostModifiers::kControl |
                                                                                     HostModifiers::kShift)),
                      1);
    m_rootWindow->DispatchKey(key);
}

void OSWindow::OnSize(const HostMessage& message) {
    if (!m_rootWindow)
        return;
    if (message.sizeType == HostMessage::kSizeRestored || message.sizeType == HostMessage::kSizeMaximized) {
        m_rootWindow->OnLayoutChanged(PointT<double>(message.width, message.height));
        m_rootWindow->RequestFullRepaint();
    }
    // The layout may have other limits now.
    UpdateSizeLimits();
    PointT<int32_t> size(message.width, message.height);
    // A size the user gave stays; one the layout asks for fits the work area.
    const bool changed = m_rootWindow->ConstrainClientSize(size) != 0 &&
                         (!HoldToWorkArea(size) || size.x != message.width || size.y != message.height);
    if (m_renderContext)
        m_renderContext->viewport = RectT<long>(0, 0, size.x, size.y);
    // GTK has no live sizing message: a size the layout refuses is put right.
    if (changed && message.sizeType == HostMessage::kSizeRestored && m_host) {
        int32_t x = 0;
        int32_t y = 0;
        m_host->ClientToScreen(x, y);
        SetWindowRect(RectT<int32_t>(x, y, size.x, size.y));
    }
}

bool OSWindow::HoldInsideWorkArea(RectT<int32_t>& client) const {
    PointT<int32_t> size(client.width, client.height);
    if (!HoldToWorkArea(size))
        return false;
    client.width = size.x;
    client.height = size.y;
    // As large as the work area: its frame goes inside it, title and all.
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    RectT<int32_t> work;
    if (!app || FAILED(app->GetWorkArea(work)))
        return true;
    const PointT<int32_t> frame = FrameExtent();
    PointT<int32_t> lead(0, 0);
    if (frame.x > 0 || frame.y > 0) {
        const Platform::HostPlacement placement = m_host->GetPlacement();
        m_host->ClientToScreen(lead.x, lead.y);
        lead = PointT<int32_t>(std::clamp(lead.x - placement.normalLeft, 0, frame.x),
                               std::clamp(lead.y - placement.normalTop, 0, frame.y));
    }
    const RectT<int32_t> framed = WindowRules::KeepInside(
        RectT<int32_t>(client.x - lead.x, client.y - lead.y, client.width + frame.x, client.height + frame.y),
        work);
    client.x = framed.x + lead.x;
    client.y = framed.y + lead.y;
    return true;
}

bool OSWindow::ConstrainWindowRect(RectT<int32_t>& windowRect) {
    AssertUIThread();
    if (!m_rootWindow || !m_host)
        return false;
    // The normal rectangle is the frame's only while the window is shown
    // normally; a window that is not yet on the screen has no frame.
    const PointT<int32_t> frame = FrameExtent();
    PointT<int32_t> client(windowRect.width - frame.x, windowRect.height - frame.y);
    const bool constrained = m_rootWindow->ConstrainClientSize(client) != 0;
    const bool held = HoldToWorkArea(client);
    if (!constrained && !held)
        return false;
    windowRect.width = client.x + frame.x;
    windowRect.height = client.y + frame.y;
    return true;
}

void OSWindow::OnMove(const HostMessage&) {
    if (!m_rootWindow || !m_host)
        return;
    if (m_outsideWorkArea) {
        m_rootWindow->RequestFullRepaint();
        m_outsideWorkArea = false;
    }
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    RectT<int32_t> work;
    if (!app || FAILED(app->GetWorkArea(work)))
        return;
    const Platform::HostPlacement placement = m_host->GetPlacement();
    int32_t left = 0;
    int32_t top = 0;
    m_host->ClientToScreen(left, top);
    int32_t width = 0;
    int32_t height = 0;
    m_host->GetClientSize(width, height);
    // The frame when it is known, else the client area.
    if (placement.showCommand == 1 && placement.normalRight > placement.normalLeft) {
        left = placement.normalLeft;
        top = placement.normalTop;
        width = placement.normalRight - placement.normalLeft;
        height = placement.normalBottom - placement.normalTop;
    }
    m_outsideWorkArea = left < work.x || top < work.y || left + width > work.x + work.width ||
                        top + height > work.y + work.height;
    // A window manager may make the frame larger once it has placed the
    // window (its extents come in after the first size): a main window as
    // large as the work area is held inside it again, frame and all.
    if (m_outsideWorkArea && IsMainWindow()) {
        RectT<int32_t> client;
        m_host->ClientToScreen(client.x, client.y);
        m_host->GetClientSize(client.width, client.height);
        RectT<int32_t> held = client;
        if (HoldInsideWorkArea(held) && held != client)
            m_host->SetClientRect(held.x, held.y, held.width, held.height);
    }
}

void OSWindow::OnCloseRequest() {
    if (!m_rootWindow)
        return;
    if (IsMainWindow()) {
        // The application closes the main window in answer.
        if (const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter())
            center->Post(LNotification::Create(L"NID_APP_EXIT_REQ"));
        return;
    }
    m_rootWindow->OnCloseRequest();
}

void OSWindow::OnFocusIn() {
    // Already active: the press that activated it restored the focus, and
    // doing so again would close what that press opened.
    if (m_active)
        return;
    m_active = true;
    if (m_rootWindow)
        m_rootWindow->RestoreFocus();
}

void OSWindow::OnFocusOut() {
    m_active = false;
    if (m_mouseCaptured) {
        m_mouseCaptured = false;
        OnCaptureLost();
    }
    if (m_rootWindow)
        m_rootWindow->OnFocusLost();
}

void OSWindow::OnCaptureLost() {
    m_pressCount = 0;
    m_mouseCaptured = false;
    if (m_rootWindow)
        m_rootWindow->CancelCapture();
}

void OSWindow::OnDragEnter(const HostMessage& message) {
    if (!m_rootWindow)
        return;
    StringArray files;
    for (const std::string& path : message.files)
        if (!path.empty())
            files.InsertAt(files.GetCount(), FromSystemPath(path));
    // An empty list leaves the files of the last drag.
    if (files.GetCount() > 0)
        m_rootWindow->SetDroppedFiles(files);
}

bool OSWindow::OnDragOver(const HostMessage& message) {
    AssertUIThread();
    return m_rootWindow && m_rootWindow->DragOver(PointT<int32_t>(message.x, message.y));
}

bool OSWindow::OnDrop(const HostMessage&) {
    AssertUIThread();
    return m_rootWindow && m_rootWindow->Drop() == S_OK;
}

void OSWindow::OnCopyData(uint32_t code, const std::wstring& text) {
    AssertUIThread();
    // Nothing is handed on while the window is disabled (a modal dialog
    // runs above it).
    if (code != Platform::HostWindow::kCommandLineDataCode || (m_host && !m_host->IsEnabled()))
        return;
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        app->OnCommandLine(WString(text.c_str()));
}

// --- Painting ---------------------------------------------------------------------------------

void OSWindow::OnPaint(const HostMessage& message, void* drawingTarget) {
    AssertUIThread();
    if (!m_rootWindow || !m_renderer || !m_renderContext)
        return;
    LRenderContextInfo& context = *m_renderContext;
    // The whole viewport exposed (the first paint, a paint after a resize)
    // is painted whole, so the full repaint the size asked for is this paint,
    // not another one. Only then: a window the layout refused to size keeps
    // a viewport of another size until the host has put it right.
    if (RectT<long>(message.x, message.y, message.width, message.height) == context.viewport)
        m_rootWindow->FullRepaintPresented();
    RectListT<long> dirty;
    m_rootWindow->TakeDirtyRegion(dirty);
    context.updateRegion.Clear();
    context.updateRegion.AddList(dirty);
    if (message.width > 0 && message.height > 0)
        context.updateRegion.AddRect(message.x, message.y, message.x + message.width,
                                     message.y + message.height);
    context.drawingTarget = drawingTarget;
    bool started = false;
    try {
        m_renderer->RenderStart(m_renderContext);
        started = true;
        if (context.UpdatesWholeViewport())
            m_rootWindow->PaintRegion(context.updateRegion);
        else
            m_rootWindow->PaintRegion(dirty);
        started = false;
        m_renderer->RenderFinish(m_renderContext);
    } catch (const std::exception& error) {
        // One broken look must not stop all painting: the frame is ended, the
        // states it left are dropped, and the area counts as painted.
        DebugLog(std::string("Painting the window failed: ") + error.what());
    } catch (...) {
        DebugLog(std::string_view("Painting the window failed."));
    }
    if (started) {
        try {
            context.savedStates.clear();
            m_renderer->RenderFinish(m_renderContext);
        } catch (...) {
            DebugLog(std::string_view("Ending the failed paint failed."));
        }
    }
    context.drawingTarget = nullptr;
    UpdatePopup();
}

// --- Window services --------------------------------------------------------------------------

HRESULT OSWindow::SetTitle(const WString& text) {
    AssertUIThread();
    if (!m_host)
        return E_FAIL;
    m_host->SetTitle(text.ToStdString());
    return S_OK;
}

HRESULT OSWindow::InvalidateAll() {
    if (!m_host)
        return S_OK;
    if (std::this_thread::get_id() != m_uiThread)
        m_host->InvalidateFromAnyThread();
    else
        m_host->Invalidate();
    return S_OK;
}

HRESULT OSWindow::InvalidateRect(const RectT<int32_t>& rect) {
    if (!m_host)
        return S_OK;
    // Another thread's area is already in the root window's dirty region:
    // a paint of the window takes it.
    if (std::this_thread::get_id() != m_uiThread)
        m_host->InvalidateFromAnyThread();
    else
        m_host->InvalidateRect(rect.x, rect.y, rect.width, rect.height);
    if (m_popup)
        m_popup->Invalidate(rect);
    return S_OK;
}

void OSWindow::UpdatePopup() {
    if (!m_popup || !m_rootWindow || !m_host || m_destroyed)
        return;
    RectT<int32_t> area = m_rootWindow->GetOpenDropDownArea();
    const RectT<int32_t> view = m_rootWindow->GetViewport().GetViewRect();
    if (area.x >= view.x && area.y >= view.y &&
        int64_t{area.x} + area.width <= int64_t{view.x} + view.width &&
        int64_t{area.y} + area.height <= int64_t{view.y} + view.height)
        area = {};
    m_rootWindow->SetOutsideArea(area);
    PointT<int32_t> origin;
    m_host->ClientToScreen(origin.x, origin.y);
    m_popup->Show(area, origin, m_rootWindow, m_renderer);
}

HRESULT OSWindow::GetClientRect(RectT<int32_t>& out) {
    AssertUIThread();
    if (!m_host)
        return S_OK;
    int32_t width = 0;
    int32_t height = 0;
    m_host->GetClientSize(width, height);
    if (width >= 0 && height >= 0)
        out = RectT<int32_t>(0, 0, width, height);
    return S_OK;
}

PointT<int32_t>& OSWindow::ScreenToClient(PointT<int32_t>& out, const PointT<int32_t>& point) {
    AssertUIThread();
    out = point;
    if (m_host)
        m_host->ScreenToClient(out.x, out.y);
    return out;
}

PointT<int32_t>& OSWindow::ClientToScreen(PointT<int32_t>& out, const PointT<int32_t>& point) {
    AssertUIThread();
    out = point;
    if (m_host)
        m_host->ClientToScreen(out.x, out.y);
    return out;
}

HRESULT OSWindow::SetWindowRect(const RectT<int32_t>& rect) {
    AssertUIThread();
    if (!m_host)
        return S_OK;
    // The main window never grows past the work area, whatever its layout
    // asks: what it cannot show scrolls (the root window's viewport).
    RectT<int32_t> held = rect;
    if (IsMainWindow() && HoldInsideWorkArea(held)) {
        // Held where it is already: asking again would configure it again.
        RectT<int32_t> now;
        m_host->ClientToScreen(now.x, now.y);
        m_host->GetClientSize(now.width, now.height);
        if (held == now)
            return S_FALSE;
    }
    m_host->SetClientRect(held.x, held.y, held.width, held.height);
    return S_OK;
}

int32_t OSWindow::Show(int32_t showCommand) {
    AssertUIThread();
    return m_host && m_host->Show(showCommand) ? 1 : 0;
}

HRESULT OSWindow::RedrawNow() {
    AssertUIThread();
    if (!m_host)
        return E_FAIL;
    m_host->Invalidate();
    return S_OK;
}

HRESULT OSWindow::BringToTop() {
    AssertUIThread();
    if (!m_host)
        return E_FAIL;
    m_host->Activate();
    return S_OK;
}

HRESULT OSWindow::SetTopMost(bool topMost) {
    AssertUIThread();
    if (!m_host)
        return E_FAIL;
    m_host->SetTopMost(topMost);
    return S_OK;
}

HRESULT OSWindow::EndModal(int32_t result) {
    AssertUIThread();
    if (!m_host)
        return S_OK;
    if (m_host->IsModal())
        m_host->EndModal(result);
    else
        Destroy();
    return S_OK;
}

int32_t OSWindow::RunModalLoop() {
    AssertUIThread();
    if (!m_host)
        return -1;
    const int32_t result = m_host->RunModalLoop();
    Destroy();
    return result;
}

bool OSWindow::IsModal() {
    return m_host && m_host->IsModal();
}

bool OSWindow::IsActive() {
    // The main window has no owner here, so only its own activity counts.
    return m_active;
}

bool OSWindow::HasFocus() {
    AssertUIThread();
    return m_host && m_host->HasFocus();
}

HRESULT OSWindow::SetFocus() {
    AssertUIThread();
    if (!m_host)
        return E_FAIL;
    m_host->SetFocus();
    return S_OK;
}

CursorHandle OSWindow::SetCursor(CursorHandle cursor) {
    AssertUIThread();
    if (cursor == g_osWindowCursor)
        return cursor;
    if (m_host)
        m_host->SetCursor(cursor);
    const CursorHandle previous = g_osWindowCursor;
    g_osWindowCursor = cursor;
    return previous;
}

HRESULT OSWindow::GetCursorPos(PointT<int32_t>& out) {
    AssertUIThread();
    if (!m_mouseCaptured && m_host) {
        uint32_t buttons = 0;
        m_host->GetPointer(m_lastMouse.x, m_lastMouse.y, buttons);
    }
    out = m_lastMouse;
    return S_OK;
}

uint32_t OSWindow::GetMouseButtons() {
    AssertUIThread();
    if (!m_mouseCaptured && m_host) {
        int32_t x = 0;
        int32_t y = 0;
        m_host->GetPointer(x, y, m_pressedButtons);
    }
    return m_pressedButtons;
}

WindowHandle OSWindow::GetWindowHandle() {
    return m_host.get();
}

HRESULT OSWindow::SetTextInputMode(bool on, int32_t) {
    if (!m_host)
        return E_FAIL;
    m_host->SetTextInput(on);
    return S_OK;
}

} // namespace TQ
