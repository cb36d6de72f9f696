#include "TQFramework/ControlBase/Window/RootWindow.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/AutoClip.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Window/WindowViewport.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/Desktop/DesktopServices.h"

#include <algorithm>
#include <utility>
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

// The scroll bars' thickness at the program's screen density.
int32_t ScrollBarThickness() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return WindowViewport::BarThickness(app ? app->GetScreenDensity() : DesktopServices::GetScreenDensity());
}

} // namespace

LRootWindow::LRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
    : m_renderer(renderer), m_services(services), m_viewport(ScrollBarThickness()) {
    // The window's notifications, its idle pass and its hot keys' posts are
    // dispatched to the controls registered with the window itself.
    AttachOwnDistributor(this);
    m_hotKeys = RCPtr<LGlobalHotKeyManager>(new LGlobalHotKeyManager(GetPostingReceiver()));
}

LRootWindow::~LRootWindow() {
    DetachPump();
}

void LRootWindow::HoldForHost() {
    if (m_heldForHost)
        return;
    m_heldForHost = true;
    AddSelfHeldReference();
}

bool LRootWindow::IsMainWindow() const {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app && !app->GetRootWindows().empty() && app->GetRootWindows().front().Get() == this;
}

HRESULT LRootWindow::AttachPump(NotificationRuntime& runtime) {
    if (m_pumpRuntime)
        return S_FALSE;
    m_pumpRuntime = &runtime;
    // The pump is taken out before the window goes (DetachPump), so the plain
    // pointer never outlives it.
    m_pumpHandle = runtime.AddPump([this](bool firstPass) {
        const RCPtr<LRootWindow> keep = KeepAlive(this);
        return ProcessQueues(firstPass);
    });
    return S_OK;
}

HRESULT LRootWindow::DetachPump() {
    if (!m_pumpRuntime)
        return S_FALSE;
    NotificationRuntime* runtime = std::exchange(m_pumpRuntime, nullptr);
    runtime->RemovePump(std::exchange(m_pumpHandle, 0));
    return S_OK;
}

HRESULT LRootWindow::OnCloseRequest() {
    AssertUIThread();
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    if (auto* dialog = dynamic_cast<IModalDialog*>(m_rootControl.Get())) {
        const RCPtr<LControl> root = m_rootControl;
        dialog->Close(2);
        return S_OK;
    }
    if (!m_services)
        return S_FALSE;
    return EndModal(0);
}

HRESULT LRootWindow::EndModal(int32_t result) {
    AssertUIThread();
    if (!m_services)
        return E_FAIL;
    m_modalResult = result;
    m_endModalRequested = true;
    WakePump();
    return S_OK;
}

bool LRootWindow::ProcessQueues(bool firstPass) {
    AssertUIThread();
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    while (m_keyQueue.GetCount() > 0)
        DispatchKey(m_keyQueue.Dequeue());
    const bool remaining = DispatchQueued(firstPass);
    if (m_endModalRequested && m_services) {
        m_endModalRequested = false;
        m_services->EndModal(m_modalResult);
    }
    return remaining;
}

int32_t LRootWindow::GetIdleStepDelayMs() const {
    const RCPtr<LNotificationClientPool> pool = FindClientPool(InternNotificationID(L"NID_IDLE"));
    int32_t soonest = -1;
    if (!pool)
        return soonest;
    for (int32_t i = 0; i < pool->GetCount(); ++i) {
        const RCPtr<LNotificationReceiver> receiver = pool->GetReceiverAt(i);
        if (!receiver)
            continue;
        const auto* control = dynamic_cast<const LControl*>(receiver.Get());
        const int32_t delay = control ? control->GetIdleStepDelayMs() : 0;
        if (delay >= 0 && (soonest < 0 || delay < soonest))
            soonest = delay;
    }
    return soonest;
}

HRESULT LRootWindow::CreateRootControl(const WString& name) {
    AssertUIThread();
    if (name.IsEmpty())
        return SetRootControl(nullptr);
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (!app || !app->GetControlFactory())
        return E_FAIL;
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    const RCPtr<LControl> control = app->GetControlFactory()->CreateNamedControl(name, keep, nullptr);
    // A name the skin does not know leaves the window as it is.
    if (!control)
        return E_FAIL;
    return SetRootControl(control);
}

HRESULT LRootWindow::SetRootControl(const RCPtr<LControl>& control) {
    AssertUIThread();
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    m_focusControl = nullptr;
    m_lastFocusControl = nullptr;
    m_hoverControl = nullptr;
    m_captureControl = nullptr;
    m_dropTarget = nullptr;
    if (m_rootControl) {
        const RCPtr<LControl> old = std::exchange(m_rootControl, nullptr);
        // The old tree's reference to the window goes with it.
        RemoveSelfHeldReference();
        old->Close();
        m_hotKeys->GetBindings().Clear();
    }
    if (!control)
        return S_OK;
    m_rootControl = control;
    if (const RCPtr<LStringTable>& table = control->GetStringTable())
        m_hotKeys->GetBindings().LoadFromStringTable(table, WString(L"GHK"));
    if (!control->GetRootWindow())
        control->SetRootWindow(RCPtr<LRootWindow>(this));
    PlaceRootControl(*control);
    const FocusInPlace inPlace(m_focusInPlace);
    if (!m_focusControl && m_services) {
        if (!m_services->HasFocus()) {
            // The host's focus message then restores the focus into the tree.
            m_services->SetFocus();
        } else {
            control->SetFocus(true);
        }
    }
    AddSelfHeldReference();
    FitToOSWindow();
    return S_OK;
}

// --- Dirty region and painting --------------------------------------------------------------

HRESULT LRootWindow::Invalidate(const RectT<int32_t>& rect) {
    IWindowOSServices* services = nullptr;
    RectT<int32_t> clipped;
    RectT<int32_t> outside;
    {
        const CAutoLock lock(m_dirtyLock);
        // What a pop-up shows past the client area is its to paint.
        if (m_outsideArea.width > 0 && m_outsideArea.height > 0 && m_services) {
            const int64_t left = std::max<int64_t>(rect.x, m_outsideArea.x);
            const int64_t top = std::max<int64_t>(rect.y, m_outsideArea.y);
            const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width,
                                                    int64_t{m_outsideArea.x} + m_outsideArea.width);
            const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height,
                                                     int64_t{m_outsideArea.y} + m_outsideArea.height);
            if (right > left && bottom > top)
                outside =
                    RectT<int32_t>(static_cast<int32_t>(left), static_cast<int32_t>(top),
                                   static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top));
        }
        // 64 bits: x + width must not overflow.
        const int64_t left = std::max<int64_t>(rect.x, 0);
        const int64_t top = std::max<int64_t>(rect.y, 0);
        const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, m_windowRect.width);
        const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, m_windowRect.height);
        if (right - left < 1 || bottom - top < 1) {
            if (outside.width > 0 && m_services)
                services = m_services;
            else
                return S_FALSE;
        } else {
            m_dirtyRegion.AddRect(static_cast<long>(left), static_cast<long>(top), static_cast<long>(right),
                                  static_cast<long>(bottom));
            clipped = RectT<int32_t>(static_cast<int32_t>(left), static_cast<int32_t>(top),
                                     static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top));
            services = m_services;
        }
    }
    // The host's invalidation may block on the user-interface thread, which
    // may be waiting for the lock.
    if (services && clipped.width > 0)
        services->InvalidateRect(clipped);
    if (services && outside.width > 0)
        services->InvalidateRect(outside);
    return clipped.width > 0 ? S_OK : S_FALSE;
}

void LRootWindow::SetOutsideArea(const RectT<int32_t>& area) {
    const CAutoLock lock(m_dirtyLock);
    m_outsideArea = area;
}

HRESULT LRootWindow::PaintArea(const RectT<int32_t>& area) {
    if (!m_rootControl || area.width <= 0 || area.height <= 0)
        return S_FALSE;
    const RCPtr<LRenderer> renderer = m_renderer;
    if (!renderer || !renderer->GetCurrentContext())
        return E_FAIL;
    // The region as the controls meet it, in the device's coordinates.
    RectListT<long> region;
    region.AddRect(0, 0, area.width, area.height);
    // The frame's origin at area's top left, the clip the area.
    const CAutoClip frame(renderer, ClipRecord::Rect(RectT<double>(-area.x, -area.y, 0.0, 0.0),
                                                     RectT<double>(area.x, area.y, area.width, area.height),
                                                     nullptr, false));
    m_paintOrigin = PointT<int32_t>(area.x, area.y);
    const HRESULT painted = PaintControl(m_rootControl, region, false);
    m_paintOrigin = PointT<int32_t>();
    return painted;
}

void LRootWindow::RunBeforeNextPaint(const RCPtr<LControl>& owner, std::function<void()> step) {
    AssertUIThread();
    if (owner && step)
        m_beforePaint.emplace_back(owner, std::move(step));
}

bool LRootWindow::HasStepBeforeNextPaint(const LControl& owner) const {
    return std::any_of(m_beforePaint.begin(), m_beforePaint.end(),
                       [&owner](const auto& waiting) { return waiting.first.Get() == &owner; });
}

void LRootWindow::RunPaintPreparations() {
    if (m_beforePaint.empty())
        return;
    AssertUIThread();
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    // Taken whole first: a step may ask for one more, which waits.
    const std::vector<std::pair<RCPtr<LControl>, std::function<void()>>> steps =
        std::exchange(m_beforePaint, {});
    for (const auto& [owner, step] : steps) {
        if (owner->GetRootWindow().Get() == this)
            step();
    }
}

void LRootWindow::TakeDirtyRegion(RectListT<long>& out) {
    // What the steps before the paint invalidate is painted by this paint.
    RunPaintPreparations();
    if (m_fullRepaintPending) {
        m_fullRepaintPending = false;
        const RectT<int32_t> window = GetStoredWindowRect();
        Invalidate(RectT<int32_t>(0, 0, window.width, window.height));
    }
    const CAutoLock lock(m_dirtyLock);
    out = std::move(m_dirtyRegion);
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
    if (region.GetBounds(bounds)) {
        // Only the region's bounding box needs drawing.
        clip = IntersectRects(clip, RectT<double>(bounds.left, bounds.top, bounds.right - bounds.left,
                                                  bounds.bottom - bounds.top));
    }
    const RectT<int32_t> window = GetStoredWindowRect();
    const CAutoClip frame(renderer, ClipRecord::Rect(RectT<double>(0.0, 0.0, window.width, window.height),
                                                     clip, nullptr, false));
    const HRESULT painted = PaintControl(root, region, false);
    m_viewport.Paint(*renderer);
    return painted;
}

PointT<double> LRootWindow::ContentOrigin(const LControl& parent) {
    const PointT<long> position = PointT<double>::Round(parent.GetWindowPosition());
    const RectT<double> look = parent.GetLookBounds(-1);
    const PointT<long> content = PointT<double>::Round(PointT<double>(look.x, look.y));
    const PointT<double>& scroll = parent.GetScrollOffset();
    return {static_cast<double>(position.x + content.x) - scroll.x,
            static_cast<double>(position.y + content.y) - scroll.y};
}

HRESULT LRootWindow::PaintControl(const RCPtr<LControl>& control, const RectListT<long>& region,
                                  bool deferredPass) {
    if (!control)
        return E_INVALIDARG;
    const RCPtr<LRenderer> renderer = m_renderer;
    if (!renderer)
        return E_FAIL;
    RCPtrArray<LControl>& shared = SharedDeferredPaintList();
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
    std::stable_sort(deferred.begin(), deferred.end(),
                     [](const RCPtr<LControl>& a, const RCPtr<LControl>& b) {
                         return a->GetLayout()->zOrder < b->GetLayout()->zOrder;
                     });
    for (const RCPtr<LControl>& item : deferred) {
        // Drawn from the device's origin, which PaintArea moves to its
        // area's top left.
        PointT<double> origin;
        if (const LControl* parent = item->GetParent().Get()) {
            const PointT<double> content = ContentOrigin(*parent);
            origin = PointT<double>(ClampCoordinate(content.x - m_paintOrigin.x),
                                    ClampCoordinate(content.y - m_paintOrigin.y));
        }
        if (RenderState* state = renderer->GetCurrentState()) {
            // Drawn on top of everything, not under the states of the
            // ancestors it was collected below: Draw applies the control's
            // own opacity.
            state->alpha = 1.0f;
            state->stencilSet = false;
        }
        const CAutoClip clip(renderer, ClipRecord::Rect(RectT<double>(origin.x, origin.y, 0.0, 0.0),
                                                        item->GetBounds(), nullptr, false));
        PaintControl(item, region, true);
    }
    return S_OK;
}

HRESULT LRootWindow::ReleaseReferences() {
    // The caller holds a reference until this returns.
    ShutDownDistribution();
    {
        // Invalidate reads the services from any thread under this lock.
        const CAutoLock lock(m_dirtyLock);
        m_services = nullptr;
    }
    SetRootControl(nullptr);
    m_beforePaint.clear();
    m_toolTipControl = nullptr;
    m_modalChild = nullptr;
    DetachPump();
    Detach();
    if (std::exchange(m_heldForHost, false))
        RemoveSelfHeldReference();
    return BaseReleaseReferencesResult();
}

} // namespace TQ
