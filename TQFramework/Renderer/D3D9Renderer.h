// The placeholder that holds renderer type 2 (Direct3D 9): it makes render
// contexts and reports its type, but draws nothing and measures everything as
// empty. Nothing in the program asks for it. Made by LRenderer::Create;
// user-interface thread.
#pragma once

#include "TQFramework/Renderer/RenderContextInfo.h"
#include "TQFramework/Renderer/Renderer.h"

namespace TQ {

// A render context of the placeholder: the base fields only; its largest
// viewport is (0, 0).
class LD3D9RenderContextInfo : public LRenderContextInfo {
public:
    LD3D9RenderContextInfo(const RectT<long>& viewport, void* window, bool offscreen)
        : LRenderContextInfo(viewport, window, offscreen) {}

    void GetMaxViewportSize(int32_t& maxWidth, int32_t& maxHeight) const override;
};

class LD3D9Renderer : public LRenderer {
public:
    // The factory of LRenderer::Create's row for type 2.
    static RCPtr<LRenderer> Create(const RectT<long>& clientRect, void* window);

    // Answers S_OK with all three metrics 0.
    HRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                           int32_t& descent) override;
    // (0, 0, 0, 0) for any text.
    RectT<float> MeasureText(const WString& text, const RCPtr<LFont>& font) override;
    int32_t GetRendererType() const override { return kDirect3D9; }
    // Always makes an LD3D9RenderContextInfo.
    HRESULT InitRenderContextInfo(const RectT<long>& viewport, void* window, bool offscreen,
                                  RCPtr<LRenderContextInfo>& out) override;
    // Neither makes the context current: the placeholder has nothing to draw
    // into, so the inherited state operations find no context and do nothing.
    HRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    HRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;

    // The drawing operations do nothing.
    void DrawText(const WString& text, const RCPtr<LFont>& font, const PointT<long>& position,
                  const RGBAColor& color) override;
    void DrawRect(const RectT<long>& rect, const RGBAColor& color, float lineWidth) override;
    void FillRect(const RectT<long>& rect, const RGBAColor& color, bool blend) override;
    void FillAndFrameRect(const RectT<long>& rect, const RGBAColor& fill, const RGBAColor& frame,
                          float lineWidth) override;
    void FillColorRectList(ColorRectListT<float>& list, const PointT<double>& offset, bool cache) override;
    void DrawLine(const PointT<float>& from, const PointT<float>& to, const RGBAColor& color,
                  float lineWidth) override;
    void DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectT<long>& destination,
                    int32_t resizeType) override;
    // E_NOTIMPL.
    HRESULT CopyContextRect(const RCPtr<LRenderContextInfo>& source, const PointT<long>& destination,
                            const RectT<long>& sourceRect) override;
    HRESULT CopyContext(const RCPtr<LRenderContextInfo>& source, const PointT<long>& offset) override;

protected:
    void DrawFigure(PolylineT<float>& polyline, const Figure& figure) override;

private:
    LD3D9Renderer() = default;
};

} // namespace TQ
