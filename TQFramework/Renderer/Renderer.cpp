/*
 * Makes renderers from a table of back ends and keeps the stack of active render contexts.
 * RenderStart pushes a context and RenderFinish pops it; viewport, clip, origin, stencil and saved
 * states belong to the context on top, so a nested context leaves the outer one's state alone. The
 * push operations save the state before changing it, and PopState undoes the change through the
 * virtual Translate, SetClipRect and SetStencil. Each push that saved a state needs one PopState
 * on the same context.
 */
#include "TQFramework/Renderer/Renderer.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Skin/Stencil.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/D3D9Renderer.h"
#include "TQFramework/Renderer/Gdi/GDIRenderer.h"
#include "TQFramework/Renderer/OpenGL/GLRenderer.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"
#include "TQFramework/Utilities/Storage/PurgableObjectCache.h"

#include <algorithm>
#include <stdexcept>

namespace TQ {

namespace {

using RendererFactory = RCPtr<LRenderer> (*)(const RectT<long>& clientRect, void* window);

struct RendererTypeRow {
    int32_t type;
    // Null until the back end is built: the type is then unknown.
    RendererFactory make;
};

// The back ends by type. Each row gets its factory with its back end.
constexpr RendererTypeRow kRendererTypes[] = {
    {LRenderer::kOpenGL, &LGLRenderer::Create},
    {LRenderer::kGdiPlus, &LGDIRenderer::Create},
    {LRenderer::kDirect3D9, &LD3D9Renderer::Create},
};

} // namespace

void LRenderer::Create(RCPtr<LRenderer>& out, int32_t type, const RectT<long>& clientRect, void* window) {
    for (const RendererTypeRow& row : kRendererTypes) {
        // A row whose factory is null is passed over, so its type ends in the throw below. The out
        // pointer is assigned only on a match and otherwise keeps what it held.
        if (row.type == type && row.make) {
            out = row.make(clientRect, window);
            return;
        }
    }
    TQ_THROW_AT(std::domain_error, "", "TQ::LRenderer::Create");
}

// The pointer is borrowed: the stack's reference keeps the context alive while it is active, and
// RenderFinish gives that reference up.
LRenderContextInfo* LRenderer::GetCurrentContext() const {
    return m_contexts.empty() ? nullptr : m_contexts.back().Get();
}

RenderState* LRenderer::GetCurrentState() const {
    LRenderContextInfo* context = GetCurrentContext();
    return context ? &context->state : nullptr;
}

HRESULT LRenderer::SetViewport(const RectT<long>& viewport) {
    LRenderContextInfo* context = GetCurrentContext();
    if (!context)
        return E_FAIL;
    context->viewport = viewport;
    return S_OK;
}

HRESULT LRenderer::SetStencil(const RCPtr<LStencil>& stencil) {
    RenderState* state = GetCurrentState();
    if (!state)
        return E_FAIL;
    if (state->stencil != stencil)
        state->stencil = stencil;
    return S_OK;
}

HRESULT LRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context) {
    AssertUIThread();
    if (!context)
        TQ_THROW_AT(std::runtime_error, "Render context is NULL", "TQ::LRenderer::RenderStart");
    // The whole stack is searched, not just the top: with A and then B started, starting A again
    // throws although B is the current one.
    if (std::find(m_contexts.begin(), m_contexts.end(), context) != m_contexts.end())
        TQ_THROW_AT(std::runtime_error, "Render context reentered.", "TQ::LRenderer::RenderStart");
    m_contexts.push_back(context);
    return S_OK;
}

HRESULT LRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context) {
    AssertUIThread();
    // Contexts end in the reverse order of their start. After A and then B, finishing A throws
    // until B is finished.
    if (m_contexts.empty() || m_contexts.back() != context)
        TQ_THROW_AT(std::runtime_error, "RenderFinish context does not match RenderStart context",
                    "TQ::LRenderer::RenderFinish");
    m_contexts.pop_back();
    return S_OK;
}

void LRenderer::DrawLineSegments(PolylineT<float>& polyline, const RGBAColor& color,
                                 const PointT<float>& offset, const PointT<float>& scale, bool keepCached) {
    DrawFigure(polyline, Figure{FigureJoin::Pairs, false, color, offset, scale, keepCached});
}

void LRenderer::DrawPolyline(PolylineT<float>& polyline, const RGBAColor& color, const PointT<float>& offset,
                             const PointT<float>& scale, bool keepCached) {
    DrawFigure(polyline, Figure{FigureJoin::Open, false, color, offset, scale, keepCached});
}

void LRenderer::DrawPolygon(PolylineT<float>& polyline, const RGBAColor& color, const PointT<float>& offset,
                            const PointT<float>& scale, bool keepCached) {
    DrawFigure(polyline, Figure{FigureJoin::Closed, false, color, offset, scale, keepCached});
}

void LRenderer::FillPolygon(PolylineT<float>& polyline, const RGBAColor& color, const PointT<float>& offset,
                            const PointT<float>& scale, bool keepCached) {
    DrawFigure(polyline, Figure{FigureJoin::Closed, true, color, offset, scale, keepCached});
}

void LRenderer::PushState() {
    LRenderContextInfo* context = GetCurrentContext();
    if (context)
        context->savedStates.push_back(context->state);
}

void LRenderer::PopState() {
    LRenderContextInfo* context = GetCurrentContext();
    if (!context || context->savedStates.empty())
        return;
    // Copied before the pop, which destroys the element that back() refers to.
    const RenderState saved = context->savedStates.back();
    context->savedStates.pop_back();
    // Translate adds to the origin, so it is given the difference: from origin 30 back to a saved
    // 10 is a move of -20. The origin goes back before the clip because the saved clip is in the
    // saved origin's coordinates.
    Translate(saved.origin - context->state.origin);
    context->state.alpha = saved.alpha;
    SetClipRect(saved.clip);
    SetStencil(saved.stencil);
    context->state.stencilSet = saved.stencilSet;
}

void LRenderer::PushClipTranslate(const PointT<double>& offset) {
    LRenderContextInfo* context = GetCurrentContext();
    // When nothing is saved here, the matching PopState also finds an empty stack, so the pair
    // stays balanced.
    if (!context || context->savedStates.empty())
        return;
    PushState();
    const PointT<double> delta{RoundHalfAwayFromZero(offset.x), RoundHalfAwayFromZero(offset.y)};
    Translate(delta);
    // Moving the origin by 3 turns a clip at x 10 into one at x 7, the same place on the surface.
    // Since that place does not change, the state is written directly instead of through
    // SetClipRect.
    context->state.clip.x -= delta.x;
    context->state.clip.y -= delta.y;
}

void LRenderer::PushClipRect(const RectT<double>& frame, const RectT<double>& clip,
                             const RCPtr<LStencil>& stencil, bool relative) {
    LRenderContextInfo* context = GetCurrentContext();
    if (!context)
        return;
    // This is the distance the origin will move. An absolute frame at x 50 with the origin at 20
    // gives 30; a relative frame's position is already that distance.
    PointT<double> move{frame.x, frame.y};
    if (!relative)
        move = move - context->state.origin;
    move = {RoundHalfAwayFromZero(move.x), RoundHalfAwayFromZero(move.y)};

    PushState();

    double left = clip.x;
    double top = clip.y;
    double right = clip.x + clip.width;
    double bottom = clip.y + clip.height;
    // For example, a clip from 0 to 100, a frame from 10 to 60 and a current clip from 20 to 200
    // leave 20 to 60.
    if (relative) {
        const RectT<double>& current = context->state.clip;
        left = std::max({clip.x, frame.x, current.x});
        top = std::max({clip.y, frame.y, current.y});
        right = std::min({clip.Right(), frame.Right(), current.Right()});
        bottom = std::min({clip.Bottom(), frame.Bottom(), current.Bottom()});
        // Rectangles that do not overlap leave an empty clip: nothing is drawn.
        right = std::max(right, left);
        bottom = std::max(bottom, top);
    } else {
        // A clip given with a negative extent is the same rectangle from its other corner.
        if (right < left)
            std::swap(left, right);
        if (bottom < top)
            std::swap(top, bottom);
        // The clip is in the new drawing coordinates: the back ends apply it
        // in the current ones, before the move.
        left += move.x;
        right += move.x;
        top += move.y;
        bottom += move.y;
    }
    // The edges are snapped, not the size, so two clips that share an edge still meet: 10.6 to
    // 20.4 becomes 10 to 20, and a neighbour starting at 20.4 starts at 20.
    left = SnapEdgeDown(left);
    top = SnapEdgeDown(top);
    right = SnapEdgeDown(right);
    bottom = SnapEdgeDown(bottom);
    SetClipRect({left, top, right - left, bottom - top});

    // The stored clip is kept in the new drawing coordinates, where the
    // device clip stays.
    Translate(move);
    // In the relative example above the move is 10, so the clip set as 20 to 60 is stored as 10 to
    // 50.
    context->state.clip.x -= move.x;
    context->state.clip.y -= move.y;

    if (stencil) {
        // PushState leaves the flag in the current state, so it is true when an enclosing level
        // installed a stencil, and PopState brings back the earlier value. In the nested case only
        // the given stencil's size is used.
        if (context->state.stencilSet) {
            SetStencil(LStencil::Create(stencil->GetWidth(), stencil->GetHeight()));
        } else {
            SetStencil(stencil);
            context->state.stencilSet = true;
        }
    }
}

void LRenderer::SetClipRect(const RectT<double>& clip) {
    if (RenderState* state = GetCurrentState())
        state->clip = clip;
}

void LRenderer::Translate(const PointT<double>& delta) {
    if (RenderState* state = GetCurrentState())
        state->origin = state->origin + delta;
}

bool LRenderer::TakePurgeTurn(uint32_t& lastPurgeMs, uint32_t intervalMs) {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (!app)
        return false;
    const uint32_t now = app->GetMultimediaTime();
    // lastPurgeMs changes only when the answer is true, so calls that come too early do not put
    // off the next purge.
    if (!IsPurgeDue(now, lastPurgeMs, intervalMs))
        return false;
    lastPurgeMs = now;
    return true;
}

} // namespace TQ
