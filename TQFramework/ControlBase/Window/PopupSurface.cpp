/*
 * Shows part of a root window's tree in a native window of its own and sends that window's mouse
 * messages to the framework window. Show sets the area, tree and render context; a later paint has
 * the root window draw that area. The area is in the framework window's client coordinates, and
 * the pointer is shifted by it on the way back. Invalidate may read it from another thread, so a
 * lock guards it.
 */
#include "TQFramework/ControlBase/Window/PopupSurface.h"

#include "Platform/Gtk/HostMessage.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "TQFramework/Renderer/Renderer.h"

#include <exception>
#include <utility>

namespace TQ {

namespace {

bool IsEmpty(const RectT<int32_t>& rect) {
    return rect.width <= 0 || rect.height <= 0;
}

bool Overlap(const RectT<int32_t>& a, const RectT<int32_t>& b) {
    // Sums are taken in 64 bits so that x + width cannot overflow. Edges that only touch do not
    // overlap: 0 to 10 against 10 to 20 fails on 10 < 10.
    return !IsEmpty(a) && !IsEmpty(b) && int64_t{a.x} < int64_t{b.x} + b.width &&
           int64_t{b.x} < int64_t{a.x} + a.width && int64_t{a.y} < int64_t{b.y} + b.height &&
           int64_t{b.y} < int64_t{a.y} + a.height;
}

} // namespace

PopupSurface::PopupSurface(Platform::IHostWindowClient& window) : m_window(window) {}

PopupSurface::~PopupSurface() {
    // Members are destroyed in reverse order, so without this the host would outlive the context,
    // lock and area its callbacks use.
    m_host.reset();
}

RectT<int32_t> PopupSurface::GetArea() const {
    const std::lock_guard<std::mutex> lock(m_areaLock);
    return m_area;
}

void PopupSurface::Show(const RectT<int32_t>& area, const PointT<int32_t>& origin,
                        const RCPtr<LRootWindow>& root, const RCPtr<LRenderer>& renderer) {
    if (IsEmpty(area) || !root || !renderer) {
        {
            // Emptied before hiding, so a late paint or pointer message finds no area and does
            // nothing.
            const std::lock_guard<std::mutex> lock(m_areaLock);
            m_area = {};
        }
        if (m_host && m_host->IsVisible())
            m_host->Show(0);
        m_root = nullptr;
        return;
    }
    if (!m_host) {
        Platform::HostWindow::Options options;
        options.popup = true;
        options.resizable = true;
        options.clientWidth = area.width;
        options.clientHeight = area.height;
        options.windowClass = "TQPopupSurface";
        std::unique_ptr<Platform::HostWindow> made = Platform::HostWindow::Create(options, *this);
        if (!made)
            return;
        // Invalidate tests m_host under this lock on other threads.
        const std::lock_guard<std::mutex> lock(m_areaLock);
        m_host = std::move(made);
    }
    // A context serves one renderer; a new size needs no new context, as the viewport is set
    // below.
    if (m_renderer != renderer || !m_context) {
        m_context = nullptr;
        if (FAILED(renderer->InitRenderContextInfo(RectT<long>(0, 0, area.width, area.height), m_host.get(),
                                                   false, m_context)))
            return;
        m_renderer = renderer;
    }
    m_root = root;
    const RectT<int32_t> before = GetArea();
    {
        const std::lock_guard<std::mutex> lock(m_areaLock);
        m_area = area;
    }
    m_context->viewport = RectT<long>(0, 0, area.width, area.height);
    // With origin (100, 50), an area at (300, 20) goes to (400, 70) on the screen.
    if (before != area || !m_host->IsVisible())
        m_host->SetClientRect(origin.x + area.x, origin.y + area.y, area.width, area.height);
    if (!m_host->IsVisible())
        m_host->Show(4);
    m_host->Invalidate();
}

void PopupSurface::Invalidate(const RectT<int32_t>& rect) {
    const std::lock_guard<std::mutex> lock(m_areaLock);
    if (m_host && Overlap(rect, m_area))
        m_host->InvalidateFromAnyThread();
}

void PopupSurface::OnHostMessage(const Platform::HostMessage& message) {
    using Platform::HostMessageKind;
    // The pointer on the pop-up is the pointer on the window, past its edge.
    if (message.kind != HostMessageKind::MouseButton && message.kind != HostMessageKind::MouseMove &&
        message.kind != HostMessageKind::MouseWheel)
        return;
    const RectT<int32_t> area = GetArea();
    if (IsEmpty(area))
        return;
    Platform::HostMessage moved = message;
    // For an area at (300, 20), a pointer at (5, 7) becomes (305, 27).
    moved.x += area.x;
    moved.y += area.y;
    m_window.OnHostMessage(moved);
}

void PopupSurface::OnPaint(const Platform::HostMessage&, void* drawingTarget) {
    const RectT<int32_t> area = GetArea();
    if (!m_root || !m_renderer || !m_context || IsEmpty(area))
        return;
    LRenderContextInfo& context = *m_context;
    context.viewport = RectT<long>(0, 0, area.width, area.height);
    context.updateRegion.Clear();
    context.updateRegion.AddRect(0, 0, area.width, area.height);
    context.drawingTarget = drawingTarget;
    // The steps asked for before the next paint run before this one too.
    m_root->RunPaintPreparations();
    // True only while a frame is open, so a throw from RenderStart or RenderFinish does not lead
    // to a second RenderFinish.
    bool started = false;
    try {
        m_renderer->RenderStart(m_context);
        started = true;
        m_root->PaintArea(area);
        started = false;
        m_renderer->RenderFinish(m_context);
    } catch (const std::exception&) {
        // One broken look must not stop all painting; the frame is ended.
    }
    if (started) {
        // States the interrupted drawing left behind are dropped before the frame ends.
        context.savedStates.clear();
        m_renderer->RenderFinish(m_context);
    }
    context.drawingTarget = nullptr;
}

} // namespace TQ
