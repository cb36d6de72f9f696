// The render context of the GDI+ renderer: the base context with two
// offscreen surfaces. Drawing goes to the current surface; RenderFinish
// presents the update region's rectangles of it onto the drawing target (the
// cairo_t the window hands over while it paints). Made by
// LGDIRenderer::InitRenderContextInfo; shared by counted references;
// user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Renderer/Gdi/GDIRendererOffscreenSurface.h"
#include "TQFramework/Renderer/RenderContextInfo.h"

namespace TQ {

class LGDIRenderContextInfo : public LRenderContextInfo {
public:
    static constexpr int32_t kMaxViewportSize = 4096;

    // Two surfaces of the viewport's size, the first one current. Surfaces
    // are 1 to kMaxViewportSize pixels wide and high, whatever the viewport.
    LGDIRenderContextInfo(const RectT<long>& viewport, void* window, bool offscreen);

    void GetMaxViewportSize(int32_t& maxWidth, int32_t& maxHeight) const override;

    const RCPtr<LGDIRendererOffscreenSurface>& GetCurrentSurface() const { return m_current; }
    const RCPtr<LGDIRendererOffscreenSurface>& GetOtherSurface() const { return m_other; }
    void SwapSurfaces();
    // Remakes both surfaces when their size differs from the viewport's (so
    // limited), or
    // when the update region is exactly the whole viewport (a full repaint
    // starts from fresh surfaces).
    void FitSurfacesToViewport();
    // Finishes the current surface's drawing and, unless the context is
    // offscreen, copies each update rectangle onto the drawing target.
    void Present();

private:
    RCPtr<LGDIRendererOffscreenSurface> m_current;
    RCPtr<LGDIRendererOffscreenSurface> m_other;
};

} // namespace TQ
