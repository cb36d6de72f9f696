#include "TQFramework/Renderer/Gdi/GDIRenderContextInfo.h"

#include "Platform/Graphics/GdiBitmap.h"
#include "Platform/Graphics/GdiGraphics.h"

#include <algorithm>

namespace TQ {

namespace {

// A surface extent for a viewport extent: 1 to the largest viewport.
int32_t SurfaceExtent(long extent) {
    return static_cast<int32_t>(std::clamp<long>(extent, 1, LGDIRenderContextInfo::kMaxViewportSize));
}

} // namespace

LGDIRenderContextInfo::LGDIRenderContextInfo(const RectT<long>& viewport_, void* window_, bool offscreen_)
    : LRenderContextInfo(viewport_, window_, offscreen_),
      m_current(new LGDIRendererOffscreenSurface(window_, SurfaceExtent(viewport_.width),
                                                 SurfaceExtent(viewport_.height))) {}

void LGDIRenderContextInfo::GetMaxViewportSize(int32_t& maxWidth, int32_t& maxHeight) const {
    maxWidth = kMaxViewportSize;
    maxHeight = kMaxViewportSize;
}

void LGDIRenderContextInfo::ReplaceSurface(const RCPtr<LGDIRendererOffscreenSurface>& surface) {
    if (!surface)
        return;
    m_current = surface;
    m_blank = false;
}

void LGDIRenderContextInfo::FitSurfacesToViewport() {
    int32_t width = 0;
    int32_t height = 0;
    m_current->GetSize(width, height);
    const int32_t wantWidth = SurfaceExtent(viewport.width);
    const int32_t wantHeight = SurfaceExtent(viewport.height);
    // A window's surface is made for the window's display once a frame
    // paints it whole (the first frame, a frame after a resize): presenting
    // it then copies nothing here. Until then the surface stays as it is.
    void* const window = offscreen ? nullptr : drawingTarget;
    const bool remadeForWindow =
        window && UpdatesWholeViewport() && !m_current->GetBitmap()->IsMadeFor(window);
    if (width != wantWidth || height != wantHeight || remadeForWindow) {
        m_current->Remake(wantWidth, wantHeight, window);
    } else if (!m_blank && UpdatesWholeViewport()) {
        m_current->Clear();
    }
    // The frame starting now draws on it.
    m_blank = false;
}

void LGDIRenderContextInfo::Present() {
    m_current->GetGraphics()->Flush();
    if (offscreen || !drawingTarget)
        return;
    Platform::GdiBitmap* bitmap = m_current->GetBitmap();
    for (const RectEdgesT<long>& rect : updateRegion)
        bitmap->PresentRect(drawingTarget, static_cast<int32_t>(rect.left), static_cast<int32_t>(rect.top),
                            static_cast<int32_t>(rect.right - rect.left),
                            static_cast<int32_t>(rect.bottom - rect.top));
}

} // namespace TQ
