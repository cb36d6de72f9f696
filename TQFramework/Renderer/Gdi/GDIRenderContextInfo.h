// The render context of the GDI+ renderer: the base context with one
// offscreen surface of the viewport's size. Drawing goes to it; RenderFinish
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

    // A transparent surface of the viewport's size. Surfaces are 1 to
    // kMaxViewportSize pixels wide and high, whatever the viewport.
    LGDIRenderContextInfo(const RectT<long>& viewport, void* window, bool offscreen);

    void GetMaxViewportSize(int32_t& maxWidth, int32_t& maxHeight) const override;

    const RCPtr<LGDIRendererOffscreenSurface>& GetCurrentSurface() const { return m_current; }
    // Puts surface in the current one's place (a scrolled copy of it).
    void ReplaceSurface(const RCPtr<LGDIRendererOffscreenSurface>& surface);
    // Called as a frame starts. Remakes the surface when its size differs
    // from the viewport's (so limited); a full repaint (the update region is
    // exactly the whole viewport) starts from a transparent picture, cleared
    // only when something was drawn on it since it was made.
    void FitSurfacesToViewport();
    // Finishes the current surface's drawing and, unless the context is
    // offscreen, copies each update rectangle onto the drawing target.
    void Present();

private:
    RCPtr<LGDIRendererOffscreenSurface> m_current;
    // Nothing drawn on the current surface since it was made or cleared.
    bool m_blank = true;
};

} // namespace TQ
