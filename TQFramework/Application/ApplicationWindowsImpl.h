// The member bodies of LApplicationBase that make and run the program's
// windows (ApplicationBase.h): the main window with its stored placement,
// the other root windows, dialogs and pop-ups. Included by
// ApplicationBaseImpl.h only.
#pragma once

#include "Platform/RegistryStore.h"
#include "TQFramework/Application/ApplicationBase.h"
#include "TQFramework/Application/WindowRules.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/Window/WindowPlacement.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

// Makes a window whose host comes from m_hostMaker when one is set and from the platform
// otherwise. The maker holds options by reference, so it must not run once the caller's options
// are gone.
template <class TApp>
std::unique_ptr<OSWindow>
LApplicationBase<TApp>::MakeOSWindow(const Platform::HostWindow::Options& options) const {
    auto window = std::make_unique<OSWindow>([this, &options](Platform::IHostWindowClient& client) {
        return m_hostMaker ? m_hostMaker(options, client) : Platform::HostWindow::Create(options, client);
    });
    if (!window->GetHost())
        return nullptr;
    return window;
}

template <class TApp>
void LApplicationBase<TApp>::ApplyIcon(OSWindow& window) const {
    const RCPtr<LBitmap> icon = GetAppIcon();
    const int32_t width = icon ? icon->GetWidth() : 0;
    const int32_t height = icon ? icon->GetHeight() : 0;
    if (width <= 0 || height <= 0 || !window.GetHost())
        return;
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Row by row, so pixel (x, y) ends up at y * width + x: in an icon 16 wide, (3, 2) is entry
    // 35.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels.push_back(icon->GetPixelARGB(x, y));
    window.GetHost()->SetIcon(pixels.data(), width, height);
}

// --- Main window -------------------------------------------------------------------------------

template <class TApp>
HRESULT LApplicationBase<TApp>::CreateMainWindow(int32_t rendererType) {
    // The steps build on each other: descriptor, host window, ownership in m_mainWindow, renderer,
    // root control, size check, placement. The window is not shown here; ShowMainOSWindow does
    // that with the show command RestoreMainPlacement may have chosen. A failure after
    // SetMainOSWindow leaves the window in m_mainWindow until ReleaseWindows or a replacement
    // destroys it.
    AssertUIThread();
    const RCPtr<LControlFactory> factory = GetControlFactory();
    const WString name = GetMainControlName();
    const RCPtr<LControlDescriptor> descriptor =
        factory ? factory->GetControlDescriptor(name, nullptr) : nullptr;
    // No factory, an unknown name and a descriptor without a layout all end in the same exception.
    // Its text does not carry the name, so the name is left with the factory first.
    if (!descriptor || !descriptor->GetLayout()) {
        if (factory)
            factory->SetCreateFailure("the program looks for a top-level control named " +
                                      name.ToStdString());
        TQ_THROW_RUNTIME("Null Pointer : Invalid Control Name");
    }
    const LLayoutDescriptor& layout = *descriptor->GetLayout();
    const RectT<int32_t> rect = WindowRules::LayoutRect(layout);
    Platform::HostWindow::Options options;
    options.title = GetTitle().ToStdString();
    options.clientWidth = rect.width;
    options.clientHeight = rect.height;
    options.positioned = true;
    options.x = rect.x;
    options.y = rect.y;
    // Never made larger than the work area (RestoreMainPlacement places it).
    if (RectT<int32_t> work; SUCCEEDED(GetWorkArea(work)) && work.width > 0 && work.height > 0) {
        // Each side is cut on its own: a 1600 x 900 layout on a 1280 x 1000 work area asks for
        // 1280 x 900.
        options.clientWidth = std::min(options.clientWidth, work.width);
        options.clientHeight = std::min(options.clientHeight, work.height);
    }
    // GTK cannot take the maximise button alone away: a window that may not
    // be maximised has maximum size limits, which the host window gives it.
    options.resizable = !WindowRules::IsFixedSize(layout);
    options.windowClass = WString(TApp::kMainWindowClassName).ToStdString();
    std::unique_ptr<OSWindow> made = MakeOSWindow(options);
    if (!made)
        return E_FAIL;
    OSWindow& window = *made;
    ApplyIcon(window);
    SetMainOSWindow(std::move(made));
    // Listed first (the host holds the root window from there on).
    if (const HRESULT attached = window.CreateRenderer(rendererType); FAILED(attached))
        return attached;
    // The main control comes before the placement, so its size limits hold.
    if (const HRESULT root = window.GetRootWindow()->CreateRootControl(name); FAILED(root))
        return root;
    // Judges the layout's own size, not the one cut to the work area above.
    if (!HasUsableMainSize(window, name, rect, factory))
        return E_FAIL;
    RestoreMainPlacement(window, rect, !options.resizable);
    return S_OK;
}

// Runs after the root control exists, since ConstrainClientSize changes size in place by the root
// window's limits. A 1 x 1 layout passes when the limits raise it to 200 x 100; a 300 x 0 layout
// that nothing raises fails.
template <class TApp>
bool LApplicationBase<TApp>::HasUsableMainSize(OSWindow& window, const WString& name,
                                               const RectT<int32_t>& layoutRect,
                                               const RCPtr<LControlFactory>& factory) {
    // The size the window takes: the layout's, its size limits applied.
    PointT<int32_t> size(layoutRect.width, layoutRect.height);
    window.GetRootWindow()->ConstrainClientSize(size);
    constexpr int32_t kLeastSide = 2;
    if (size.x >= kLeastSide && size.y >= kLeastSide)
        return true;
    // A window of one pixel (the least a window has) shows nothing, and a
    // window manager keeps it so: the start ends with the skin's fault.
    std::string failure = "the main control " + name.ToStdString() + " is " +
                          std::to_string(layoutRect.width) + " x " + std::to_string(layoutRect.height) +
                          " pixels";
    if (size.x != layoutRect.width || size.y != layoutRect.height)
        failure +=
            " (" + std::to_string(size.x) + " x " + std::to_string(size.y) + " within its size limits)";
    failure += ", too small for a window: it needs at least " + std::to_string(kLeastSide) + " x " +
               std::to_string(kLeastSide);
    // The caller only learns false and returns E_FAIL, so the reason is left with the factory.
    if (factory)
        factory->SetCreateFailure(failure);
    return false;
}

// Begins with the layout's rectangle and lets a stored one replace it if that loads and passes
// StoredRect. The result is fitted to the screen, then applied as a frame or as a client area,
// depending on where it came from. The root control must be in place, because fitting asks the
// window for its limits.
template <class TApp>
void LApplicationBase<TApp>::RestoreMainPlacement(OSWindow& window, const RectT<int32_t>& layoutRect,
                                                  bool fixedSize) {
    RectT<int32_t> rect = layoutRect;
    bool stored = false;
    RectT<int32_t> desktop;
    const bool desktopKnown = SUCCEEDED(GetDesktopRect(desktop)) || SUCCEEDED(GetWorkArea(desktop));
    // The class name given to the host in CreateMainWindow also leads to the stored placement, so
    // changing it loses what was stored under the old one.
    const std::wstring className = WString(TApp::kMainWindowClassName).ToStdWString();
    if (const std::shared_ptr<Platform::RegistryStore> store = OSWindow::GetPlacementStore()) {
        WindowPlacement placement;
        if (WindowPlacement::Load(*store, className, placement)) {
            const std::optional<RectT<int32_t>> checked = WindowRules::StoredRect(
                placement.normalLeft, placement.normalTop, placement.normalRight, placement.normalBottom,
                desktopKnown ? std::optional<RectT<int32_t>>(desktop) : std::nullopt);
            if (checked) {
                // Set only after the check, so a rejected placement is handled below like none at
                // all: fitted to the work area and applied as a client area.
                stored = true;
                rect = *checked;
                // A window of a fixed size keeps its layout's, whatever was stored.
                if (fixedSize) {
                    rect.width = layoutRect.width;
                    rect.height = layoutRect.height;
                }
                // A window closed while minimised opens restored.
                constexpr int32_t kMaximized = 3;
                m_mainShowCommand = placement.showCommand == kMaximized ? kMaximized : 5;
            } else {
                DebugLog("The main window's stored placement (" + std::to_string(placement.normalLeft) +
                         ", " + std::to_string(placement.normalTop) + ", " +
                         std::to_string(placement.normalRight) + ", " +
                         std::to_string(placement.normalBottom) +
                         ") is no rectangle on the screens; the window opens where its layout puts it.");
            }
        } else if (store->GetBinary(Platform::kRegistryCurrentUser, WindowPlacement::KeyPath(className),
                                    WindowPlacement::kValueName)) {
            // Logged only when a value is there: a first start, with nothing stored yet, passes
            // silently.
            DebugLog(
                "The main window's stored placement is not one; the window opens where its layout puts it.");
        }
    }
    // The layout's rectangle is fitted to the work area (to the whole
    // desktop when that is unknown): a skin's size or position must not put
    // the title under a panel or off the screen. A stored placement, which
    // the user chose, is fitted to the desktop, so that one on another
    // monitor than the primary stays there; the window's size limits hold
    // its size to the work area's either way.
    RectT<int32_t> work;
    // An accepted placement with a known desktop short-circuits the query, leaving workKnown false
    // so that desktop is used below. In the other cases the work area is preferred, and desktop
    // steps in when the query fails.
    const bool workKnown = !(stored && desktopKnown) && SUCCEEDED(GetWorkArea(work));
    // With neither area known the rectangle is applied unfitted. The callback lets the window
    // adjust the rectangle during the fitting, so position and size limits are settled together.
    if (workKnown || desktopKnown)
        rect = WindowRules::FitToDesktop(rect, workKnown ? work : desktop, [&window](RectT<int32_t>& fitted) {
            window.ConstrainWindowRect(fitted);
        });
    Platform::HostWindow* host = window.GetHost();
    // The stored rectangle is the frame's; the layout gives the client area.
    if (stored)
        host->PlaceFrame(rect.x, rect.y, rect.width, rect.height);
    else
        host->SetClientRect(rect.x, rect.y, rect.width, rect.height);
}

// Comes after CreateMainWindow, which fills m_mainWindow and may set the show command; without a
// main window it does nothing.
template <class TApp>
void LApplicationBase<TApp>::ShowMainOSWindow() {
    AssertUIThread();
    if (!m_mainWindow)
        return;
    m_mainWindow->Show(m_mainShowCommand);
    m_mainWindow->RedrawNow();
}

template <class TApp>
void LApplicationBase<TApp>::SetMainOSWindow(std::unique_ptr<OSWindow> window) {
    m_mainWindow = std::move(window);
}

// Pop-ups go first, dialogs next and the main window last, so it outlives the windows opened over
// it. Each list is moved only when its turn comes: a dialog opened while a pop-up closes lands in
// m_dialogWindows and is still released.
template <class TApp>
void LApplicationBase<TApp>::ReleaseWindows() {
    // Moved out first: a tree that closes may ask the application for its windows.
    std::vector<std::unique_ptr<OSWindow>> popups = std::move(m_popupWindows);
    popups.clear();
    std::vector<std::unique_ptr<OSWindow>> dialogs = std::move(m_dialogWindows);
    dialogs.clear();
    std::unique_ptr<OSWindow> main = std::move(m_mainWindow);
    main.reset();
}

// --- Other root windows ------------------------------------------------------------------------

template <class TApp>
int32_t LApplicationBase<TApp>::CreateRootWindow(const RCPtr<LControl>& control, bool topLevel, bool, bool,
                                                 bool, unsigned long parentWindow, const WString& name) {
    return CreateRootWindowAt(control, topLevel, parentWindow, name, std::nullopt, false);
}

// Makes one of two kinds. A nonzero parentWindow gives an embedded main window whose control is
// created from name and which is shown here; zero gives a window around control, left for the
// caller to show. Returns the new window's index in GetRootWindows or E_FAIL, which is negative,
// so callers test for less than 0.
template <class TApp>
int32_t LApplicationBase<TApp>::CreateRootWindowAt(const RCPtr<LControl>& control, bool topLevel,
                                                   unsigned long parentWindow, const WString& name,
                                                   const std::optional<PointT<int32_t>>& origin, bool popup) {
    AssertUIThread();
    // The new root window is expected at the end of the list, so the old count becomes its index:
    // with two windows listed, the new one gets 2.
    const size_t count = GetRootWindows().size();
    const RCPtr<LControlFactory> factory = GetControlFactory();
    Platform::HostWindow::Options options;
    options.windowClass = kRootWindowClassName;
    options.resizable = false;
    // Embedded and top-level windows need a layout to learn whether they may be resized. A plain
    // dialog skips this and stays fixed.
    if (parentWindow != 0 || topLevel) {
        RCPtr<LControlDescriptor> descriptor = control ? control->GetDescriptor() : nullptr;
        if (!control && factory)
            descriptor = factory->GetControlDescriptor(name, nullptr);
        if (!descriptor || !descriptor->GetLayout())
            TQ_THROW_RUNTIME("Null Pointer : Control descriptor is null");
        options.resizable = !WindowRules::IsFixedSize(*descriptor->GetLayout());
    }
    RCPtr<LRootWindow> owner;
    RectT<int32_t> rect;
    if (parentWindow != 0) {
        const RCPtr<LControlDescriptor> named =
            factory ? factory->GetControlDescriptor(name, nullptr) : nullptr;
        if (!named || !named->GetLayout())
            TQ_THROW_RUNTIME("Null Pointer : Invalid Control Name");
        WString label;
        if (const RCPtr<LStringTable>& table = named->GetStringTable())
            table->GetString(L"LABEL", label);
        options.title = label.ToStdString();
        options.embedInto = parentWindow;
        // Only width and height matter on this path: options.positioned is not set here, and x and
        // y are not passed on.
        rect = WindowRules::LayoutRect(*named->GetLayout());
    } else {
        // An owner is needed even for a top-level window: its services turn the position into
        // screen coordinates and its renderer may be shared. The active window is preferred, then
        // the first one listed.
        owner = GetActiveRootWindow();
        if (!owner && count > 0)
            owner = GetRootWindows().front();
        if (!owner || !owner->GetWindowServices())
            return E_FAIL;
        options.title = control ? control->GetText().ToStdString() : std::string();
        rect = WindowRules::RoundRect(control ? control->GetBounds() : RectT<double>());
        PointT<int32_t> screen(rect.x, rect.y);
        // An origin is already in screen coordinates, while the bounds count from the owner's
        // client area. With that area at (300, 200), bounds at (40, 30) give (340, 230).
        if (origin)
            screen = *origin;
        else
            owner->GetWindowServices()->ClientToScreen(screen, PointT<int32_t>(rect.x, rect.y));
        rect.x = screen.x;
        rect.y = screen.y;
        // The frame is not known before the window shows: the client area is
        // held inside the work area.
        RectT<int32_t> work;
        if (SUCCEEDED(GetWorkArea(work)))
            rect = WindowRules::KeepInside(rect, work);
        if (!topLevel) {
            options.owner = DesktopServices::GetHostWindow(*owner);
            options.dialog = true;
        }
        options.positioned = true;
        options.x = rect.x;
        options.y = rect.y;
    }
    options.clientWidth = rect.width;
    options.clientHeight = rect.height;
    std::unique_ptr<OSWindow> made = MakeOSWindow(options);
    if (!made)
        return E_FAIL;
    OSWindow& window = *made;
    ApplyIcon(window);
    HRESULT attached = E_FAIL;
    if (parentWindow != 0) {
        attached = window.CreateRenderer(GetRendererType());
    } else {
        // These windows share a renderer instead of making their own as the embedded one does.
        // Without one to share, attached stays E_FAIL and made destroys the window on return.
        const RCPtr<LRootWindow> active = GetActiveRootWindow();
        const RCPtr<LRenderer> renderer = active ? active->GetRenderer() : owner->GetRenderer();
        if (renderer)
            attached = window.AttachRenderer(renderer);
    }
    // Attaching must have added exactly one root window, otherwise count could be the index of
    // some other one.
    if (FAILED(attached) || GetRootWindows().size() != count + 1)
        return E_FAIL;
    const RCPtr<LRootWindow> root = window.GetRootWindow();
    if (parentWindow != 0) {
        SetMainOSWindow(std::move(made));
        if (FAILED(root->CreateRootControl(name)))
            return E_FAIL;
        window.Show(5);
        window.RedrawNow();
        return static_cast<int32_t>(count);
    }
    // Pop-ups are kept apart because closed ones are recognised by a hidden host, closed top-level
    // windows by a missing one.
    std::vector<std::unique_ptr<OSWindow>>& kept = popup ? m_popupWindows : m_dialogWindows;
    kept.push_back(std::move(made));
    try {
        root->SetRootControl(control);
    } catch (...) {
        // Destroys the window, so no list keeps one whose control could not be set; window must
        // not be used past this line.
        ReleaseWindow(&window);
        throw;
    }
    return static_cast<int32_t>(count);
}

// Finds the window by address and does nothing when neither list holds it. The main window is not
// searched for.
template <class TApp>
void LApplicationBase<TApp>::ReleaseWindow(const OSWindow* window) {
    for (std::vector<std::unique_ptr<OSWindow>>* kept : {&m_dialogWindows, &m_popupWindows}) {
        const auto found =
            std::find_if(kept->begin(), kept->end(),
                         [window](const std::unique_ptr<OSWindow>& entry) { return entry.get() == window; });
        if (found == kept->end())
            continue;
        // Out of the list first: the closing tree may open or close others.
        std::unique_ptr<OSWindow> going = std::move(*found);
        // Erases a slot that is already empty; the window is destroyed at the return, when found
        // is no longer needed and the list may change again.
        kept->erase(found);
        return;
    }
}

template <class TApp>
RCPtr<LControl> LApplicationBase<TApp>::CreateNamedControl(const WString& name) {
    AssertUIThread();
    const RCPtr<LControlFactory> factory = GetControlFactory();
    return factory ? factory->CreateNamedControl(name, nullptr, nullptr) : nullptr;
}

// Blocks until the modal loop ends and returns its result. A null control gives E_INVALIDARG and a
// window that could not be made E_FAIL, in the same int32_t.
template <class TApp>
int32_t LApplicationBase<TApp>::ShowDialog(const RCPtr<LControl>& control, uint32_t flags) {
    AssertUIThread();
    if (!control)
        return E_INVALIDARG;
    // Fetched before the dialog exists, which could itself become the active window.
    const RCPtr<LRootWindow> owner = GetActiveRootWindow();
    constexpr uint32_t kSystemMenu = 1;
    const int32_t index =
        CreateRootWindow(control, false, (flags & kSystemMenu) != 0, false, false, 0, WString());
    if (index < 0)
        return E_FAIL;
    const RCPtr<LRootWindow> dialog = GetRootWindows()[static_cast<size_t>(index)];
    // index counts all root windows, the main one and pop-ups included, so it does not fit
    // m_dialogWindows; the entry is found by its root window instead.
    const auto found = std::find_if(
        m_dialogWindows.begin(), m_dialogWindows.end(),
        [&dialog](const std::unique_ptr<OSWindow>& entry) { return entry->GetRootWindow() == dialog; });
    if (found == m_dialogWindows.end())
        return E_FAIL;
    // A plain pointer, because dialogs opened inside the loop may reallocate the vector and make
    // found invalid, while the window itself stays where it is.
    OSWindow* window = found->get();
    // Whatever way the loop ends, the owner's modal child and the window go.
    struct Ending {
        LApplicationBase& app;
        const RCPtr<LRootWindow>& owner;
        OSWindow* window;
        // The modal child is cleared before the window is released, so the owner does not name a
        // dialog that is going. This also runs when RunModalLoop throws.
        ~Ending() {
            if (owner)
                owner->SetModalChild(nullptr);
            app.ReleaseWindow(window);
        }
    } ending{*this, owner, window};
    if (owner)
        owner->SetModalChild(dialog);
    return window->RunModalLoop();
}

template <class TApp>
HRESULT LApplicationBase<TApp>::ShowPopupWindow(const RCPtr<LControl>& control, uint32_t flags, int32_t x,
                                                int32_t y) {
    AssertUIThread();
    if (!control)
        return E_INVALIDARG;
    // Pop-ups closed since the last one go now.
    std::vector<std::unique_ptr<OSWindow>> closed;
    // Hidden ones are collected first and destroyed after the loop, as a closing tree may change
    // m_popupWindows and spoil the iterator.
    for (auto it = m_popupWindows.begin(); it != m_popupWindows.end();) {
        if ((*it)->GetHost() && !(*it)->GetHost()->IsVisible()) {
            closed.push_back(std::move(*it));
            it = m_popupWindows.erase(it);
        } else {
            ++it;
        }
    }
    closed.clear();
    (void)flags; // the window manager's buttons follow the window's type and size limits
    const int32_t index = CreateRootWindowAt(control, true, 0, WString(), PointT<int32_t>(x, y), true);
    if (index < 0)
        return E_FAIL;
    m_popupWindows.back()->Show(5);
    return S_OK;
}

// Returns without waiting, like ShowPopupWindow, but places the window by the control's bounds and
// keeps it in m_dialogWindows, the list that modal dialogs use too.
template <class TApp>
HRESULT LApplicationBase<TApp>::OpenTopLevelWindow(const RCPtr<LControl>& control, bool systemMenu,
                                                   bool minimizeBox, bool maximizeBox) {
    AssertUIThread();
    if (!control)
        return E_INVALIDARG;
    // Top-level windows closed since go now (a closed one is destroyed,
    // its host gone).
    std::vector<std::unique_ptr<OSWindow>> closed;
    // An entry that still has its host or its root window stays, so an open modal dialog in the
    // same list is not taken.
    for (auto it = m_dialogWindows.begin(); it != m_dialogWindows.end();) {
        if (!(*it)->GetHost() && !(*it)->GetRootWindow()) {
            closed.push_back(std::move(*it));
            it = m_dialogWindows.erase(it);
        } else {
            ++it;
        }
    }
    closed.clear();
    const int32_t index = CreateRootWindow(control, true, systemMenu, minimizeBox, maximizeBox, 0, WString());
    if (index < 0)
        return E_FAIL;
    OSWindow& window = *m_dialogWindows.back();
    window.Show(5);
    window.BringToTop();
    return S_OK;
}

} // namespace TQ
