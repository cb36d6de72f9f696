/*
 * Collects the window's dirty rectangles, paints them through the root control, fits window sizes
 * to the root's layout and keeps track of the capture and focus controls. Invalidate clips a
 * rectangle to the stored window and adds it to the region; TakeDirtyRegion moves that region out,
 * and PaintRegion sets up the clip and passes the root to PaintControl. One lock guards both the
 * region and the stored window rectangle, and it is not held while the host is called. The stored
 * rectangle changes only in RefreshWindowRect, so a new window size must be read there before the
 * added area can be invalidated.
 */
#include "TQFramework/ControlBase/RootWindow.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/AutoClip.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <vector>

namespace TQ {

namespace {

// The controls a Draw left for later, shared by every window's painting
// (one paint at a time, on the user-interface thread). Kept for the process,
// so painting allocates nothing once it has grown.
RCPtrArray<LControl>& SharedDeferredPaintList() {
    static RCPtrArray<LControl> list;
    return list;
}

} // namespace

// The services come as a plain pointer and may be null, before ReleaseReferences as well as after
// it, so the methods here test the pointer before they use it.
LRootWindow::LRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
    : m_renderer(renderer), m_services(services) {
    m_hotKeys = RCPtr<LGlobalHotKeyManager>(new LGlobalHotKeyManager(GetPostingReceiver()));
}

LRootWindow::~LRootWindow() = default;

// --- Input from the host window ---------------------------------------------------------

HRESULT LRootWindow::OnMouseButton(int32_t, int32_t, uint32_t, const PointT<int32_t>&, int32_t) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::OnMouseMove(const PointT<int32_t>&, uint32_t, int32_t) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::OnMouseWheel(const PointT<int32_t>&, uint32_t, int32_t) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::DispatchKey(const RCPtr<LKeyParam>&) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::CancelCapture() {
    if (!m_captureControl)
        return S_FALSE;
    // The local reference keeps the control alive during its own cancellation, which comes back
    // through ReleaseCaptureControl and clears the member.
    const RCPtr<LControl> capture = m_captureControl;
    return capture->CancelMouseCapture();
}

HRESULT LRootWindow::OnFocusLost() {
    return E_NOTIMPL;
}

HRESULT LRootWindow::RestoreFocus() {
    return E_NOTIMPL;
}

HRESULT LRootWindow::SetDroppedFiles(const StringArray&) {
    return E_NOTIMPL;
}

bool LRootWindow::DragOver(const PointT<int32_t>&) {
    return false;
}

HRESULT LRootWindow::Drop() {
    return E_NOTIMPL;
}

HRESULT LRootWindow::DragLeave() {
    return E_NOTIMPL;
}

HRESULT LRootWindow::OnCloseRequest() {
    return E_NOTIMPL;
}

HRESULT LRootWindow::OnLayoutChanged(const PointT<double>& size) {
    if (!m_rootControl)
        return S_FALSE;
    // Held locally, so the root outlives the call even if the layout work replaces or clears
    // m_rootControl.
    const RCPtr<LControl> root = m_rootControl;
    return root->OnLayoutChanged(size);
}

// --- Services for controls ------------------------------------------------------------------

RCPtr<LControl> LRootWindow::FindControlAt(const PointT<int32_t>&, PointT<double>& localPoint, bool) {
    localPoint = PointT<double>(0.0, 0.0);
    return nullptr;
}

HRESULT LRootWindow::SetHoverControl(const RCPtr<LControl>&) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::SetCaptureControl(const RCPtr<LControl>& control) {
    if (!control)
        return E_INVALIDARG;
    if (m_captureControl) {
        // Its cancellation comes back through ReleaseCaptureControl.
        const RCPtr<LControl> previous = m_captureControl;
        // The result is ignored: a control that fails to cancel still loses the capture to the new
        // one. A control that already has the capture and asks again is cancelled first too.
        previous->CancelMouseCapture();
    }
    // Stored only after the cancellation, because the release it leads to sets m_captureControl to
    // null and would otherwise wipe out the new holder.
    m_captureControl = control;
    return S_OK;
}

HRESULT LRootWindow::ReleaseCaptureControl() {
    m_captureControl = nullptr;
    return S_OK;
}

HRESULT LRootWindow::SetFocusControl(const RCPtr<LControl>& control) {
    m_focusControl = control;
    return S_OK;
}

HRESULT LRootWindow::ReleaseFocusControl() {
    AssertUIThread();
    // Remembers the control only if there is one, so a second release in a row does not replace
    // the remembered control with null.
    if (m_focusControl)
        m_lastFocusControl = m_focusControl;
    m_focusControl = nullptr;
    return S_OK;
}

HRESULT LRootWindow::CycleWindowFocus(const RCPtr<LKeyParam>&) {
    return E_NOTIMPL;
}

PointT<int32_t> LRootWindow::GetCursorPos() {
    PointT<int32_t> point;
    if (m_services)
        m_services->GetCursorPos(point);
    return point;
}

uint32_t LRootWindow::GetMouseButtons() {
    return m_services ? m_services->GetMouseButtons() : 0;
}

uint32_t LRootWindow::GetModifierKeys() {
    return 0;
}

CursorHandle LRootWindow::SetCursor(CursorHandle cursor) {
    return m_services ? m_services->SetCursor(cursor) : nullptr;
}

HRESULT LRootWindow::SetTextInputActive(bool, LControl*, int32_t) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::EndModal(int32_t) {
    return E_NOTIMPL;
}

bool LRootWindow::ProcessQueues(bool firstPass) {
    return DispatchQueued(firstPass);
}

HRESULT LRootWindow::CreateRootControl(const WString&) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::SetRootControl(const RCPtr<LControl>&) {
    return E_NOTIMPL;
}

// --- Dirty region, painting and window size -------------------------------------------------

HRESULT LRootWindow::Invalidate(const RectT<int32_t>& rect) {
    // Filled in under the lock and used after it, so that the host call below needs no guarded
    // member.
    IWindowOSServices* services = nullptr;
    RectT<int32_t> clipped;
    {
        const CAutoLock lock(m_dirtyLock);
        // 64 bits: x + width must not overflow.
        const int64_t left = std::max<int64_t>(rect.x, 0);
        const int64_t top = std::max<int64_t>(rect.y, 0);
        const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, m_windowRect.width);
        const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, m_windowRect.height);
        // In a window of 800 by 600, a rectangle at (-10, 20) of 50 by 30 gives the edges 0, 20,
        // 40 and 50, so 40 by 30 remains. One that starts at x = 800 leaves no width and ends
        // here, without a call to the host.
        if (right - left < 1 || bottom - top < 1)
            return S_FALSE;
        m_dirtyRegion.AddRect(static_cast<long>(left), static_cast<long>(top), static_cast<long>(right),
                              static_cast<long>(bottom));
        // The region stores edges while the host takes a position and a size, so the clipped
        // rectangle is built a second time in that form.
        clipped = RectT<int32_t>(static_cast<int32_t>(left), static_cast<int32_t>(top),
                                 static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top));
        services = m_services;
    }
    // The host's invalidation may block on the user-interface thread, which
    // may be waiting for the lock.
    if (services)
        services->InvalidateRect(clipped);
    return S_OK;
}

void LRootWindow::TakeDirtyRegion(RectListT<long>& out) {
    // A pending full repaint becomes an ordinary invalidation of the stored window. This must
    // happen before the lock is taken below, because Invalidate takes the lock itself and must not
    // call the host while it is held.
    if (m_fullRepaintPending) {
        m_fullRepaintPending = false;
        const RectT<int32_t> window = GetStoredWindowRect();
        Invalidate(RectT<int32_t>(0, 0, window.width, window.height));
    }
    const CAutoLock lock(m_dirtyLock);
    out = std::move(m_dirtyRegion);
    // A region that has been moved from need not be empty; without the clearing, rectangles
    // already handed out could be painted again.
    m_dirtyRegion.Clear();
}

HRESULT LRootWindow::PaintRegion(const RectListT<long>& region) {
    if (!m_rootControl || region.IsEmpty())
        return S_FALSE;
    const RCPtr<LRenderer> renderer = m_renderer;
    const LRenderContextInfo* context = renderer ? renderer->GetCurrentContext() : nullptr;
    if (!context)
        return E_FAIL;
    if (!context->savedStates.empty()) {
        // A paint is running on this context (a paint that ran the message
        // loop): drawing now would mix into its states.
        if (m_services)
            m_services->InvalidateAll();
        return S_FALSE;
    }
    const RCPtr<LControl> root = m_rootControl;
    RectT<double> clip = root->GetBounds();
    RectEdgesT<long> bounds;
    // With a root of 800 by 600 at the origin and a region whose bounding box runs from (100, 50)
    // to (300, 200), the clip becomes (100, 50) with size 200 by 150. If the region gives no
    // bounds, the root's own bounds stay the clip.
    if (region.GetBounds(bounds)) {
        // Only the region's bounding box needs drawing.
        const double left = std::max(clip.x, static_cast<double>(bounds.left));
        const double top = std::max(clip.y, static_cast<double>(bounds.top));
        const double right = std::min(clip.Right(), static_cast<double>(bounds.right));
        const double bottom = std::min(clip.Bottom(), static_cast<double>(bounds.bottom));
        clip = RectT<double>(left, top, right - left, bottom - top);
    }
    const RectT<int32_t> window = GetStoredWindowRect();
    // The clip must be a named object: it then lasts until PaintControl below has returned, while
    // a temporary would end with its own statement.
    const CAutoClip frame(renderer, ClipRecord::Rect(RectT<double>(0.0, 0.0, window.width, window.height),
                                                     clip, nullptr, false));
    return PaintControl(root, region, false);
}

HRESULT LRootWindow::PaintControl(const RCPtr<LControl>& control, const RectListT<long>& region,
                                  bool deferredPass) {
    // Draws the control first and then whatever Draw left in the shared list, each item through a
    // recursive call with deferredPass set. An item can leave further controls behind, which are
    // painted before the next item of this level.
    if (!control)
        return E_INVALIDARG;
    const RCPtr<LRenderer> renderer = m_renderer;
    if (!renderer)
        return E_FAIL;
    RCPtrArray<LControl>& shared = SharedDeferredPaintList();
    // Entries left from another paint would otherwise be taken for controls that this Draw
    // deferred.
    shared.RemoveAll();
    control->Draw(renderer.Get(), region, shared, deferredPass);
    if (shared.GetCount() == 0)
        return S_OK;
    // Painting a deferred control reuses the shared list: work on a copy,
    // lowest zOrder first, equal ones in the order Draw left them.
    std::vector<RCPtr<LControl>> deferred;
    deferred.reserve(shared.GetCount());
    for (uint32_t i = 0; i < shared.GetCount(); ++i)
        deferred.push_back(*shared.GetAt(i));
    shared.RemoveAll();
    // What is drawn later covers what was drawn before, so the highest zOrder ends on top. For the
    // orders 5, 1, 5 the second control is drawn first, then the first, then the third.
    std::stable_sort(deferred.begin(), deferred.end(),
                     [](const RCPtr<LControl>& a, const RCPtr<LControl>& b) {
                         return a->GetLayout()->zOrder < b->GetLayout()->zOrder;
                     });
    for (const RCPtr<LControl>& item : deferred) {
        // The origin of the parent's content in the window, where the
        // control's bounds are measured from.
        PointT<double> origin;
        if (const LControl* parent = item->GetParent().Get()) {
            // Position and content offset are rounded separately, each to whole pixels, before the
            // scroll offset is taken off. A parent at x = 100.4 with its content at 10 and
            // scrolled by 25 gives 100 + 10 - 25 = 85.
            const PointT<long> position = PointT<double>::Round(parent->GetWindowPosition());
            const RectT<double> look = parent->GetLookBounds(-1);
            const PointT<long> content = PointT<double>::Round(PointT<double>(look.x, look.y));
            const PointT<double>& scroll = parent->GetScrollOffset();
            origin = PointT<double>(ClampCoordinate(static_cast<double>(position.x + content.x) - scroll.x),
                                    ClampCoordinate(static_cast<double>(position.y + content.y) - scroll.y));
        }
        if (RenderState* state = renderer->GetCurrentState()) {
            // Drawn on top of everything, not under the states of the
            // ancestors it was collected below: Draw applies the control's
            // own opacity.
            state->alpha = 1.0f;
            state->stencilSet = false;
        }
        // The first rectangle carries only the origin, its size being zero; the control's bounds,
        // measured from that origin, are the clip. The object ends with each turn of the loop,
        // before the next item's state is set.
        const CAutoClip clip(renderer, ClipRecord::Rect(RectT<double>(origin.x, origin.y, 0.0, 0.0),
                                                        item->GetBounds(), nullptr, false));
        // The result is not checked, so one item that fails does not keep the remaining ones from
        // being painted.
        PaintControl(item, region, true);
    }
    // The list lives as long as the process, so a reference left in it would keep a control alive
    // after painting.
    SharedDeferredPaintList().RemoveAll();
    return S_OK;
}

// Asks the host first and takes the lock only to store the answer. The result mixes two sources:
// the position is the client origin on the screen, the size is the client area's. Without services
// the old rectangle stays and the result is false.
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
    // The refresh must come first, because Invalidate clips to the stored size: after growing from
    // 800 to 1000 pixels in width, the new 200 would be cut off.
    RefreshWindowRect();
    const RectT<int32_t> window = GetStoredWindowRect();
    Invalidate(RectT<int32_t>(0, 0, window.width, window.height));
    return S_OK;
}

PointT<int32_t> LRootWindow::GetWindowSize() {
    // The refresh result is ignored: without services, the last stored size is returned.
    RefreshWindowRect();
    const RectT<int32_t> window = GetStoredWindowRect();
    return {window.width, window.height};
}

RectT<int32_t> LRootWindow::GetWindowRect() {
    RefreshWindowRect();
    return GetStoredWindowRect();
}

void LRootWindow::GetLayoutReference(RectT<double>& workArea, PointT<double>& pointer) {
    const RectT<int32_t> window = GetWindowRect();
    // The window's own rectangle and origin stand in when there is no application object or when
    // it cannot report the work area or the pointer.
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
    // With the client origin at (200, 150), a work area starting at (0, 40) moves to (-200, -110)
    // and a pointer at (250, 170) to (50, 20). Subtracting in 64 bits keeps extreme coordinates
    // from overflowing.
    pointer = PointT<double>(static_cast<double>(int64_t{screenPointer.x} - window.x),
                             static_cast<double>(int64_t{screenPointer.y} - window.y));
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
        PointT<double> position(placed.x, placed.y);
        PointT<double> extent(placed.width, placed.height);
        // Both steps work on the same position and extent, and the limits come last so that they
        // apply to the computed size.
        root->ComputeSize(position, extent);
        root->ComputeSizeLimits(position, extent);
        const RectT<double> limited = RectT<double>(position.x, position.y, extent.x, extent.y).SnapDown();
        fitted = PointT<int32_t>(RoundToInt32(limited.width), RoundToInt32(limited.height));
    }
    // A layout that shrinks to nothing still gives a client area of at least 1 by 1, and this
    // holds without a root control too.
    fitted.x = std::max(fitted.x, 1);
    fitted.y = std::max(fitted.y, 1);
    size = fitted;
    // Returns 1 when the caller's size was changed: a request of 300 by 200 that the layout widens
    // to 400 comes back as 400 by 200 with result 1.
    return fitted.x != requested.x || fitted.y != requested.y ? 1 : 0;
}

HRESULT LRootWindow::SetWindowRect(const RectT<int32_t>& rect) {
    IWindowOSServices* services = m_services;
    if (!services)
        return S_FALSE;
    // Compares with the stored rectangle, without asking the host again. The new one is not stored
    // here either; a later RefreshWindowRect reads back what the host really made of it.
    const RectT<int32_t> current = GetStoredWindowRect();
    if (rect.x == current.x && rect.y == current.y && rect.width == current.width &&
        rect.height == current.height)
        return S_FALSE;
    services->SetWindowRect(rect);
    if (const RCPtr<LControl> root = m_rootControl) {
        // The rectangle starts at (0, 0) because only the size of the bounds is wanted, not the
        // root's own position.
        const RectT<double>& bounds = root->GetBounds();
        root->Invalidate(RectT<double>(0.0, 0.0, bounds.width, bounds.height), root->GetLayout()->clip);
    }
    return S_OK;
}

HRESULT LRootWindow::ReleaseReferences() {
    // Cleared before the controls are let go, so a call that comes back in while they are released
    // finds no services and leaves the host alone.
    m_services = nullptr;
    m_rootControl = nullptr;
    m_focusControl = nullptr;
    m_lastFocusControl = nullptr;
    m_hoverControl = nullptr;
    m_dropTarget = nullptr;
    m_toolTipControl = nullptr;
    m_captureControl = nullptr;
    ShutDownDistribution();
    Detach();
    return BaseReleaseReferencesResult();
}

} // namespace TQ
