/*
 * Implements a renderer whose drawing calls do nothing, whose measurements are zero and whose copy
 * operations answer E_NOTIMPL. InitRenderContextInfo still makes a real context from its
 * arguments, which RenderStart and RenderFinish accept without looking at it. The methods keep no
 * state in the renderer, so they need no order of calls.
 */
#include "TQFramework/Renderer/D3D9Renderer.h"

namespace TQ {

void LD3D9RenderContextInfo::GetMaxViewportSize(int32_t& maxWidth, int32_t& maxHeight) const {
    maxWidth = 0;
    maxHeight = 0;
}

RCPtr<LRenderer> LD3D9Renderer::Create(const RectT<long>&, void*) {
    // The constructor is private, so the object has to be made inside the class; the rectangle and
    // window are not used.
    return RCPtr<LRenderer>(new LD3D9Renderer);
}

HRESULT LD3D9Renderer::GetFontMetrics(const RCPtr<LFont>&, int32_t& lineHeight, int32_t& ascent,
                                      int32_t& descent) {
    // Callers use the metrics after a success: never leave them unset.
    lineHeight = 0;
    ascent = 0;
    descent = 0;
    return S_OK;
}

RectT<float> LD3D9Renderer::MeasureText(const WString&, const RCPtr<LFont>&) {
    return RectT<float>(0, 0, 0, 0);
}

HRESULT LD3D9Renderer::InitRenderContextInfo(const RectT<long>& viewport, void* window, bool offscreen,
                                             RCPtr<LRenderContextInfo>& out) {
    // The new context replaces whatever the caller's pointer held before.
    out = RCPtr<LRenderContextInfo>(new LD3D9RenderContextInfo(viewport, window, offscreen));
    return S_OK;
}

HRESULT LD3D9Renderer::RenderStart(const RCPtr<LRenderContextInfo>&) {
    // Success lets a caller run its usual frame, in which the drawing calls have no effect.
    return S_OK;
}

HRESULT LD3D9Renderer::RenderFinish(const RCPtr<LRenderContextInfo>&) {
    return S_OK;
}

void LD3D9Renderer::DrawText(const WString&, const RCPtr<LFont>&, const PointT<long>&, const RGBAColor&) {}
void LD3D9Renderer::DrawRect(const RectT<long>&, const RGBAColor&, float) {}
void LD3D9Renderer::FillRect(const RectT<long>&, const RGBAColor&, bool) {}
void LD3D9Renderer::FillAndFrameRect(const RectT<long>&, const RGBAColor&, const RGBAColor&, float) {}
void LD3D9Renderer::FillColorRectList(ColorRectListT<float>&, const PointT<double>&, bool) {}
void LD3D9Renderer::DrawLine(const PointT<float>&, const PointT<float>&, const RGBAColor&, float) {}
void LD3D9Renderer::DrawFigure(PolylineT<float>&, const Figure&) {}
void LD3D9Renderer::DrawBitmap(const RCPtr<LBitmap>&, const RectT<long>&, int32_t) {}

HRESULT LD3D9Renderer::CopyContextRect(const RCPtr<LRenderContextInfo>&, const PointT<long>&,
                                       const RectT<long>&) {
    // Copying reports failure, unlike drawing, so a caller can tell that no pixels were copied.
    return E_NOTIMPL;
}

HRESULT LD3D9Renderer::CopyContext(const RCPtr<LRenderContextInfo>&, const PointT<long>&) {
    return E_NOTIMPL;
}

} // namespace TQ
