// The abstract renderer every control draws through. It draws into render
// contexts started with RenderStart and ended with RenderFinish; the innermost
// started context is the current one, and every drawing, clip and translation
// acts on it. The base keeps the active contexts and implements the state
// stack, clips and translations for every back end; back ends (made by Create)
// draw. Shared by counted references; user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "TQFramework/Renderer/RenderState.h"
#include "TQFramework/Utilities/Graphics/Color.h"
#include "TQFramework/Utilities/Graphics/ColorRectList.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Polyline.h"
#include "TQFramework/Utilities/Graphics/Rect.h"

#include <cstdint>
#include <vector>

namespace TQ {

class LBitmap;
class LFont;
class LStencil;

class LRenderer : public LMeasurementRenderer {
public:
    // The renderer types Create knows.
    static constexpr int32_t kOpenGL = 0;
    static constexpr int32_t kGdiPlus = 1;
    static constexpr int32_t kDirect3D9 = 2;

    // Bitmap resize types.
    static constexpr int32_t kResizeStretch = 0;
    static constexpr int32_t kResizeTile = 1;
    static constexpr int32_t kResizeCenter = 2;
    static constexpr int32_t kResizeFit = 3;

    // Makes the renderer of a type for a window (the client rectangle is not
    // used). Throws "Domain Error : TQ::LRenderer::Create" for a type without
    // a back end.
    static void Create(RCPtr<LRenderer>& out, int32_t type, const RectT<long>& clientRect, void* window);

    // The operations, in this order (the two measuring ones come first, from
    // LMeasurementRenderer). Those that act on the current context answer
    // E_FAIL (or do nothing) when no context is active.

    // 0 OpenGL, 1 GDI+, 2 Direct3D 9.
    virtual int32_t GetRendererType() const = 0;
    // E_FAIL, and out null, when the back end made no context.
    virtual HRESULT InitRenderContextInfo(const RectT<long>& viewport, void* window, bool offscreen,
                                          RCPtr<LRenderContextInfo>& out) = 0;
    virtual HRESULT SetViewport(const RectT<long>& viewport);
    // Replaces the current state's stencil (null allowed).
    virtual HRESULT SetStencil(const RCPtr<LStencil>& stencil);
    // Makes the context current. Throws for a null context and for one that
    // is already active; nothing changes then.
    virtual HRESULT RenderStart(const RCPtr<LRenderContextInfo>& context);
    // Ends the current context. Throws when it is not the given one; nothing
    // changes then. The context's states stay as they are.
    virtual HRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context);
    virtual void DrawText(const WString& text, const RCPtr<LFont>& font, const PointT<long>& position,
                          const RGBAColor& color) = 0;
    virtual void DrawRect(const RectT<long>& rect, const RGBAColor& color, float lineWidth) = 0;
    // blend false writes the colour's pixels unblended.
    virtual void FillRect(const RectT<long>& rect, const RGBAColor& color, bool blend) = 0;
    // FillRect (blended) when the fill's alpha is above 0, then DrawRect when
    // the frame's alpha is above 0.
    virtual void FillAndFrameRect(const RectT<long>& rect, const RGBAColor& fill, const RGBAColor& frame,
                                  float lineWidth) = 0;
    virtual void FillColorRectList(ColorRectListT<float>& list, const PointT<double>& offset, bool cache) = 0;
    virtual void DrawLine(const PointT<float>& from, const PointT<float>& to, const RGBAColor& color,
                          float lineWidth) = 0;
    // The figures of a polyline's points, each drawn by the back end's
    // DrawFigure: each pair of points a line, one line through them all, the
    // polygon's outline, and the polygon filled. Outlines take the
    // polyline's line width.
    void DrawLineSegments(PolylineT<float>& polyline, const RGBAColor& color, const PointT<float>& offset,
                          const PointT<float>& scale, bool keepCached);
    void DrawPolyline(PolylineT<float>& polyline, const RGBAColor& color, const PointT<float>& offset,
                      const PointT<float>& scale, bool keepCached);
    void DrawPolygon(PolylineT<float>& polyline, const RGBAColor& color, const PointT<float>& offset,
                     const PointT<float>& scale, bool keepCached);
    void FillPolygon(PolylineT<float>& polyline, const RGBAColor& color, const PointT<float>& offset,
                     const PointT<float>& scale, bool keepCached);
    // resizeType: kResizeStretch, kResizeTile, kResizeCenter or kResizeFit.
    virtual void DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectT<long>& destination,
                            int32_t resizeType) = 0;
    virtual HRESULT CopyContextRect(const RCPtr<LRenderContextInfo>& source, const PointT<long>& destination,
                                    const RectT<long>& sourceRect) = 0;
    virtual HRESULT CopyContext(const RCPtr<LRenderContextInfo>& source, const PointT<long>& offset) = 0;
    // Saves the state and moves the origin by the offset rounded half away
    // from zero, keeping the clip where it was on the surface. At the
    // outermost level (no saved state) it does nothing.
    virtual void PushClipTranslate(const PointT<double>& offset);
    // Saves the state, clips and moves the origin to the frame's position
    // (rounded half away from zero). relative: frame and clip are in the
    // current drawing coordinates and the new clip is clip, frame and the
    // current clip intersected (empty when they do not overlap); otherwise
    // the frame is in surface coordinates and the clip in the new drawing
    // coordinates. Clip edges are snapped down to whole numbers. A stencil is
    // installed; inside another stencil a fresh one of its size.
    virtual void PushClipRect(const RectT<double>& frame, const RectT<double>& clip,
                              const RCPtr<LStencil>& stencil, bool relative);
    virtual void PushState();
    // Restores the last saved state (through Translate, SetClipRect and
    // SetStencil, so back ends follow); nothing on an empty stack.
    virtual void PopState();
    virtual void SetClipRect(const RectT<double>& clip);
    virtual void Translate(const PointT<double>& delta);

    // The current context, or null when none is active.
    LRenderContextInfo* GetCurrentContext() const;
    // The current context's state, or null when none is active.
    RenderState* GetCurrentState() const;
    size_t GetActiveContextCount() const { return m_contexts.size(); }
    const std::vector<RCPtr<LRenderContextInfo>>& GetActiveContexts() const { return m_contexts; }

protected:
    // How a figure joins its points: a line for each pair, one open line
    // through them all, or closed into a polygon.
    enum class FigureJoin : int32_t { Pairs, Open, Closed };
    // What the figure operations ask of a back end: the join, filled (a
    // closed figure only) or outlined with the pen (the colour, and the
    // polyline's line width), the offset and scale the points are drawn with,
    // and whether what the back end builds of the points is kept for the next
    // call with the same polyline (rebuilt once the polyline says it changed).
    struct Figure {
        FigureJoin join = FigureJoin::Open;
        bool filled = false;
        RGBAColor pen;
        PointT<float> offset;
        PointT<float> scale;
        bool keepCached = false;
    };

    LRenderer() = default;

    // Draws one figure of points into the current context; nothing without one.
    virtual void DrawFigure(PolylineT<float>& points, const Figure& figure) = 0;

    // True once the application's clock has moved intervalMs past
    // lastPurgeMs (which then becomes now): the back ends empty their caches
    // at most that often. False while there is no application.
    static bool TakePurgeTurn(uint32_t& lastPurgeMs, uint32_t intervalMs);

private:
    std::vector<RCPtr<LRenderContextInfo>> m_contexts;
};

} // namespace TQ
