// LRootWindow's placement: the client area asked of the host window, the
// client sizes the root control's layout allows, the root control laid over
// the client area (grown to its skin's size and scrolled where the window is
// smaller), the viewport laid out after a size change, and the window's
// rectangle asked for.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/WindowRules.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>

namespace TQ {

HRESULT LRootWindow::OnLayoutChanged(const PointT<double>& size) {
    if (!m_rootControl)
        return S_FALSE;
    const RCPtr<LControl> root = m_rootControl;
    // The root control is laid out against the new size grown as the new
    // size asks: grown as for the old one, it would take the old size for
    // the window's and ask for it back.
    LayoutViewport();
    const HRESULT result = root->OnLayoutChanged(size);
    LayoutViewport();
    return result;
}

void LRootWindow::LayoutViewport() {
    // Placing the root control asks for the window's size again, which
    // comes back here: the outer pass finishes the work.
    if (m_layingViewport)
        return;
    m_layingViewport = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{m_layingViewport};
    const RCPtr<LControl> root = m_rootControl;
    const PointT<int32_t> client = GetWindowSize();
    PointT<int32_t> content;
    if (root) {
        // A main window smaller than its skin's own size (within the
        // layout's limits) lays the root control out at that size, and
        // scrolls it. Other windows (lists, menus, dialogs) open at the
        // size their control has.
        PointT<int32_t> growth;
        if (const RCPtr<LControlDescriptor>& descriptor = root->GetDescriptor();
            IsMainWindow() && descriptor && descriptor->GetLayout()) {
            const RectT<int32_t> skin = WindowRules::LayoutRect(*descriptor->GetLayout());
            PointT<int32_t> natural(skin.width, skin.height);
            ConstrainClientSize(natural);
            growth = PointT<int32_t>(natural.x - client.x, natural.y - client.y);
        }
        if (m_viewport.SetGrowth(growth))
            PlaceRootControl(*root);
        content =
            PointT<int32_t>(RoundToInt32(root->GetBounds().width), RoundToInt32(root->GetBounds().height));
    }
    if (m_viewport.Update(client, content))
        ApplyViewOffset();
}

void LRootWindow::PlaceRootControl(LControl& control) const {
    // The root control always covers the whole client area: measured against
    // the window's extent (a root's "parent" reference; its "client" one is
    // the desktop's work area), the layout's other fields (names, docking)
    // staying.
    PositionSpec xPosition;
    PositionSpec yPosition;
    SizeSpec xSize;
    SizeSpec ySize;
    control.GetPlacement(0, xPosition, xSize);
    control.GetPlacement(1, yPosition, ySize);
    const PointT<int32_t>& offset = m_viewport.GetOffset();
    const PointT<int32_t>& growth = m_viewport.GetGrowth();
    for (PositionSpec* position : {&xPosition, &yPosition}) {
        position->anchor = 0.0f;
        position->reference = PositionReference::Parent;
        position->relOffset = 0.0f;
        position->absOffset = -(position == &xPosition ? offset.x : offset.y);
    }
    // A size measures to its far edge from the control's position: moved
    // back by the offset, that edge stays where the skin's size puts it.
    for (SizeSpec* size : {&xSize, &ySize}) {
        size->reference = SizeReference::Parent;
        size->relOffset = 1.0f;
        size->absOffset = size == &xSize ? growth.x - offset.x : growth.y - offset.y;
    }
    control.SetPlacements(xPosition, xSize, yPosition, ySize);
}

void LRootWindow::ApplyViewOffset() {
    if (const RCPtr<LControl> root = m_rootControl)
        PlaceRootControl(*root);
    const RectT<int32_t> window = GetStoredWindowRect();
    Invalidate(RectT<int32_t>(0, 0, window.width, window.height));
}

int32_t LRootWindow::ConstrainClientSize(PointT<int32_t>& size) {
    const PointT<int32_t> requested = size;
    PointT<int32_t> fitted = requested;
    if (const RCPtr<LControl> root = m_rootControl) {
        // The root control's layout at the asked size decides, its size
        // limits included.
        RectT<double> reference;
        PointT<double> pointer;
        GetLayoutReference(reference, pointer);
        RectT<double> placed;
        LControl::ComputePlacement(root->GetLayout().Get(), nullptr, reference,
                                   PointT<double>(requested.x, requested.y), pointer, placed);
        placed = placed.SnapDown();
        // The size the window asks for, without what the viewport adds.
        placed.width -= m_viewport.GetGrowth().x;
        placed.height -= m_viewport.GetGrowth().y;
        PointT<double> position(placed.x, placed.y);
        PointT<double> extent(placed.width, placed.height);
        root->ComputeSize(position, extent);
        root->ComputeSizeLimits(position, extent);
        const RectT<double> limited = RectT<double>(position.x, position.y, extent.x, extent.y).SnapDown();
        fitted = PointT<int32_t>(RoundToInt32(limited.width), RoundToInt32(limited.height));
    }
    fitted.x = std::max(fitted.x, 1);
    fitted.y = std::max(fitted.y, 1);
    size = fitted;
    return fitted.x != requested.x || fitted.y != requested.y ? 1 : 0;
}

bool LRootWindow::RefreshWindowRect() {
    IWindowOSServices* services = m_services;
    if (!services)
        return false;
    RectT<int32_t> client;
    services->GetClientRect(client);
    PointT<int32_t> origin;
    services->ClientToScreen(origin, PointT<int32_t>(0, 0));
    const CAutoLock lock(m_dirtyLock);
    m_windowRect = RectT<int32_t>(origin.x, origin.y, client.width, client.height);
    return true;
}

RectT<int32_t> LRootWindow::GetStoredWindowRect() {
    const CAutoLock lock(m_dirtyLock);
    return m_windowRect;
}

HRESULT LRootWindow::FitToOSWindow() {
    RefreshWindowRect();
    LayoutViewport();
    const RectT<int32_t> window = GetStoredWindowRect();
    Invalidate(RectT<int32_t>(0, 0, window.width, window.height));
    return S_OK;
}

PointT<int32_t> LRootWindow::GetWindowSize() {
    // The client size alone, which the host knows from its last resize: the
    // origin on the screen is a round trip to the display server, and the
    // size is asked for on every invalidation and layout.
    IWindowOSServices* services = m_services;
    if (services) {
        RectT<int32_t> client;
        services->GetClientRect(client);
        const CAutoLock lock(m_dirtyLock);
        m_windowRect.width = client.width;
        m_windowRect.height = client.height;
    }
    const RectT<int32_t> window = GetStoredWindowRect();
    return {window.width, window.height};
}

RectT<int32_t> LRootWindow::GetWindowRect() {
    RefreshWindowRect();
    return GetStoredWindowRect();
}

void LRootWindow::GetLayoutReference(RectT<double>& workArea, PointT<double>& pointer) {
    const RectT<int32_t> window = GetWindowRect();
    RectT<int32_t> area(window.x, window.y, window.width, window.height);
    PointT<int32_t> screenPointer(window.x, window.y);
    if (const LFrameworkApp* app = LFrameworkApp::GetCurrent()) {
        RectT<int32_t> reported;
        if (SUCCEEDED(app->GetWorkArea(reported)))
            area = reported;
        PointT<int32_t> reportedPointer;
        if (SUCCEEDED(app->GetPointerPosition(reportedPointer)))
            screenPointer = reportedPointer;
    }
    // Screen positions seen from the client origin: a work area that does
    // not start at the screen's origin (a panel at the top or left) keeps
    // its place.
    workArea = RectT<double>(static_cast<double>(int64_t{area.x} - window.x),
                             static_cast<double>(int64_t{area.y} - window.y), area.width, area.height);
    pointer = PointT<double>(static_cast<double>(int64_t{screenPointer.x} - window.x),
                             static_cast<double>(int64_t{screenPointer.y} - window.y));
}

RectT<int32_t> LRootWindow::WindowRectFor(const RectT<int32_t>& rect) const {
    // What the viewport had added to the root control when it asked is no
    // size for the window.
    const PointT<int32_t>& growth = m_viewport.GetGrowth();
    return {rect.x, rect.y, rect.width - growth.x, rect.height - growth.y};
}

HRESULT LRootWindow::SetWindowRect(const RectT<int32_t>& rect) {
    IWindowOSServices* services = m_services;
    if (!services)
        return S_FALSE;
    // Where the window is now: the user may have moved it since the origin
    // was last asked for.
    RefreshWindowRect();
    const RectT<int32_t> asked = WindowRectFor(rect);
    // A window that stays as it is (the host holds it to the work area)
    // needs no repaint; what its root control grew past it now scrolls.
    // The viewport follows a window that does change once its new size is
    // known (OnLayoutChanged): growing the root against the old size here
    // would have it ask for a window larger still.
    if (asked == GetStoredWindowRect() || services->SetWindowRect(asked) == S_FALSE) {
        LayoutViewport();
        return S_FALSE;
    }
    if (const RCPtr<LControl> root = m_rootControl) {
        const RectT<double>& bounds = root->GetBounds();
        root->Invalidate(RectT<double>(0.0, 0.0, bounds.width, bounds.height), root->GetLayout()->clip);
    }
    return S_OK;
}

} // namespace TQ
