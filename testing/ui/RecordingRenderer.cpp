/*
 * Records renderer calls as a flat list of ops instead of drawing them. An override opens a Scope,
 * which appends an op with a snapshot of the current context's state and raises the depth, and
 * then fills in the arguments through scope.op(). Calls that change state go on to LRenderer, so
 * origin, clip and saved states really change, and virtual calls made from there are recorded too.
 * Drawing calls stop at the record, and measuring calls answer from the fixed-width rule. Tests
 * start a context, draw, and read the list back through Ops, Names or Named.
 */
#include "testing/ui/RecordingRenderer.h"

#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>

namespace TQTest {

using namespace TQ;

namespace {

class RecordingContext : public LRenderContextInfo {
public:
    RecordingContext(const RectT<long>& viewport, void* window, bool offscreen)
        : LRenderContextInfo(viewport, window, offscreen) {}
    void GetMaxViewportSize(int32_t& maxWidth, int32_t& maxHeight) const override {
        maxWidth = 4096;
        maxHeight = 4096;
    }
};

template <class T>
RectT<double> ToDouble(const RectT<T>& r) {
    return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width),
            static_cast<double>(r.height)};
}

template <class T>
PointT<double> ToDouble(const PointT<T>& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

} // namespace

// The index is taken before the append, so it is that of the new op: with three ops recorded it is
// 3. It is kept in place of a pointer because nested calls append too and may move the vector's
// storage. ClearOps must therefore not run while a Scope is open.
RecordingRenderer::Scope::Scope(RecordingRenderer& renderer, const char* name)
    : m_renderer(renderer), m_index(renderer.m_ops.size()) {
    // Made in place: a paint of a large tree records hundreds of thousands.
    Op& op = renderer.m_ops.emplace_back();
    op.name = name;
    op.depth = renderer.m_depth;
    // Without a current context the op keeps its defaults and hasContext stays false. The stencil
    // is kept as a bare pointer, good for comparing identity but not for keeping the object alive.
    if (const LRenderContextInfo* context = renderer.GetCurrentContext()) {
        op.hasContext = true;
        op.origin = context->state.origin;
        op.clip = context->state.clip;
        op.alpha = context->state.alpha;
        op.stencil = context->state.stencil.Get();
        op.savedStates = context->savedStates.size();
    }
    // Raised after op.depth was stored, so the calls made until the destructor runs are one level
    // deeper than this op.
    ++renderer.m_depth;
}

// An outside FillAndFrameRect with both colours visible yields one name by default, but three with
// outsideCallsOnly false: itself, FillRect and DrawRect.
std::vector<std::string> RecordingRenderer::Names(bool outsideCallsOnly) const {
    std::vector<std::string> names;
    for (const Op& op : m_ops) {
        if (!outsideCallsOnly || op.depth == 0)
            names.push_back(op.name);
    }
    return names;
}

// Returns copies, which stay valid after ClearOps or further recording. A FillRect made by
// FillAndFrameRect is nested and so is not found under "FillRect".
std::vector<RecordingRenderer::Op> RecordingRenderer::Named(const std::string& name) const {
    std::vector<Op> found;
    for (const Op& op : m_ops) {
        if (op.depth == 0 && op.name == name)
            found.push_back(op);
    }
    return found;
}

// Both calls go through the recording overrides, so they stand in the list as outside calls; a
// test that wants just its own drawing calls ClearOps first. One frame is held at a time, and a
// second BeginFrame replaces m_frame.
RCPtr<LRenderContextInfo> RecordingRenderer::BeginFrame(const RectT<long>& viewport) {
    InitRenderContextInfo(viewport, nullptr, false, m_frame);
    RenderStart(m_frame);
    return m_frame;
}

// The reference is dropped after RenderFinish, which is handed m_frame itself and needs it still
// set.
void RecordingRenderer::EndFrame() {
    RenderFinish(m_frame);
    m_frame = nullptr;
}

float RecordingRenderer::FontSizeOf(const RCPtr<LFont>& font) const {
    return font ? font->GetSize() : m_fontSize;
}

// The ascent is negative, so subtracting it adds its length: size 10 gives ascent -10, descent 3
// (2.5 rounded) and line height 3 + 10 = 13. The height comes from the rounded parts, so the three
// agree exactly.
void RecordingRenderer::MetricsForSize(float size, int32_t& lineHeight, int32_t& ascent, int32_t& descent) {
    ascent = -static_cast<int32_t>(RoundHalfAwayFromZero(size));
    descent = static_cast<int32_t>(RoundHalfAwayFromZero(size / 4.0));
    lineHeight = descent - ascent;
}

// At size 10, "ab\nabc" has 2 lines and a longest line of 3, giving 30 by 26. Empty text still
// counts as one line, 0 by 13, and a trailing line feed adds a further line.
RectT<float> RecordingRenderer::MeasureForSize(const WString& text, float size) {
    int32_t lineHeight = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    MetricsForSize(size, lineHeight, ascent, descent);
    // The longest line decides the width; each line adds a line height.
    size_t longest = 0;
    size_t current = 0;
    int32_t lines = 1;
    for (wchar_t c : text.View()) {
        if (c == L'\n') {
            ++lines;
            current = 0;
            continue;
        }
        longest = std::max(longest, ++current);
    }
    return {0.0f, 0.0f, static_cast<float>(longest) * size, static_cast<float>(lines * lineHeight)};
}

HRESULT RecordingRenderer::GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                                          int32_t& descent) {
    Scope scope(*this, "GetFontMetrics");
    scope.op().object = font.Get();
    MetricsForSize(FontSizeOf(font), lineHeight, ascent, descent);
    return S_OK;
}

RectT<float> RecordingRenderer::MeasureText(const WString& text, const RCPtr<LFont>& font) {
    Scope scope(*this, "MeasureText");
    scope.op().text = text.ToStdWString();
    scope.op().object = font.Get();
    return MeasureForSize(text, FontSizeOf(font));
}

double RecordingRenderer::MeasureAdvance(const WString& text, const RCPtr<LFont>& font) {
    Scope scope(*this, "MeasureAdvance");
    scope.op().text = text.ToStdWString();
    scope.op().object = font.Get();
    const auto view = text.View();
    const auto lineFeeds = std::count(view.begin(), view.end(), L'\n');
    // The signed cast keeps the subtraction out of unsigned arithmetic. Lines are added up, not
    // compared: "ab\nabc" at size 10 gives 50, where MeasureText gives a width of 30.
    return static_cast<double>(static_cast<int64_t>(view.size()) - lineFeeds) * FontSizeOf(font);
}

HRESULT RecordingRenderer::InitRenderContextInfo(const RectT<long>& viewport, void* window, bool offscreen,
                                                 RCPtr<LRenderContextInfo>& out) {
    Scope scope(*this, "InitRenderContextInfo");
    scope.op().rect = ToDouble(viewport);
    scope.op().object = window;
    scope.op().flag = offscreen;
    out = RCPtr<LRenderContextInfo>(new RecordingContext(viewport, window, offscreen));
    return S_OK;
}

HRESULT RecordingRenderer::SetViewport(const RectT<long>& viewport) {
    Scope scope(*this, "SetViewport");
    scope.op().rect = ToDouble(viewport);
    return LRenderer::SetViewport(viewport);
}

HRESULT RecordingRenderer::SetStencil(const RCPtr<LStencil>& stencil) {
    Scope scope(*this, "SetStencil");
    scope.op().object = stencil.Get();
    return LRenderer::SetStencil(stencil);
}

HRESULT RecordingRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context) {
    Scope scope(*this, "RenderStart");
    scope.op().object = context.Get();
    return LRenderer::RenderStart(context);
}

HRESULT RecordingRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context) {
    Scope scope(*this, "RenderFinish");
    scope.op().object = context.Get();
    return LRenderer::RenderFinish(context);
}

// The text is copied, so the op stays readable after the caller's string is gone.
void RecordingRenderer::DrawText(const WString& text, const RCPtr<LFont>& font, const PointT<long>& position,
                                 const RGBAColor& color) {
    Scope scope(*this, "DrawText");
    scope.op().text = text.ToStdWString();
    scope.op().object = font.Get();
    scope.op().point = ToDouble(position);
    scope.op().color = color;
}

void RecordingRenderer::DrawRect(const RectT<long>& rect, const RGBAColor& color, float lineWidth) {
    Scope scope(*this, "DrawRect");
    scope.op().rect = ToDouble(rect);
    scope.op().color = color;
    scope.op().lineWidth = lineWidth;
}

void RecordingRenderer::FillRect(const RectT<long>& rect, const RGBAColor& color, bool blend) {
    Scope scope(*this, "FillRect");
    scope.op().rect = ToDouble(rect);
    scope.op().color = color;
    scope.op().flag = blend;
}

// The nested calls come while this Scope is open. Called from outside with fill alpha 1 and frame
// alpha 0, the list gains FillAndFrameRect at depth 0 and FillRect at depth 1, and no DrawRect.
void RecordingRenderer::FillAndFrameRect(const RectT<long>& rect, const RGBAColor& fill,
                                         const RGBAColor& frame, float lineWidth) {
    Scope scope(*this, "FillAndFrameRect");
    scope.op().rect = ToDouble(rect);
    scope.op().color = fill;
    scope.op().color2 = frame;
    scope.op().lineWidth = lineWidth;
    // As every drawing back end does: the fill, then the frame, each when visible.
    if (fill.alpha > 0.0f)
        FillRect(rect, fill, true);
    if (frame.alpha > 0.0f)
        DrawRect(rect, frame, lineWidth);
}

void RecordingRenderer::FillColorRectList(ColorRectListT<float>& list, const PointT<double>& offset,
                                          bool cache) {
    Scope scope(*this, "FillColorRectList");
    scope.op().object = &list;
    scope.op().point = offset;
    scope.op().flag = cache;
    // Apart from the record, marking the list unchanged is the one effect this call has.
    list.SetChanged(false);
}

void RecordingRenderer::DrawLine(const PointT<float>& from, const PointT<float>& to, const RGBAColor& color,
                                 float lineWidth) {
    Scope scope(*this, "DrawLine");
    scope.op().point = ToDouble(from);
    scope.op().point2 = ToDouble(to);
    scope.op().color = color;
    scope.op().lineWidth = lineWidth;
}

void RecordingRenderer::DrawFigure(PolylineT<float>& polyline, const Figure& figure) {
    // The join is tested first, so filled matters just for the remaining join: a filled open
    // figure is still "DrawPolyline".
    const char* name = figure.join == FigureJoin::Pairs  ? "DrawLineSegments"
                       : figure.join == FigureJoin::Open ? "DrawPolyline"
                       : figure.filled                   ? "FillPolygon"
                                                         : "DrawPolygon";
    Scope scope(*this, name);
    scope.op().object = &polyline;
    scope.op().color = figure.pen;
    scope.op().point = ToDouble(figure.offset);
    scope.op().point2 = ToDouble(figure.scale);
    scope.op().lineWidth = polyline.GetLineWidth();
    scope.op().flag = figure.keepCached;
    polyline.SetChanged(false);
}

void RecordingRenderer::DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectT<long>& destination,
                                   int32_t resizeType) {
    Scope scope(*this, "DrawBitmap");
    scope.op().object = bitmap.Get();
    scope.op().rect = ToDouble(destination);
    scope.op().value = resizeType;
}

HRESULT RecordingRenderer::CopyContextRect(const RCPtr<LRenderContextInfo>& source,
                                           const PointT<long>& destination, const RectT<long>& sourceRect) {
    Scope scope(*this, "CopyContextRect");
    scope.op().object = source.Get();
    scope.op().point = ToDouble(destination);
    scope.op().rect = ToDouble(sourceRect);
    // hasContext is the Scope's snapshot, so the copy succeeds when a context was current at the
    // call and a source was given. No pixels move.
    return scope.op().hasContext && source ? S_OK : E_FAIL;
}

HRESULT RecordingRenderer::CopyContext(const RCPtr<LRenderContextInfo>& source, const PointT<long>& offset) {
    Scope scope(*this, "CopyContext");
    scope.op().object = source.Get();
    scope.op().point = ToDouble(offset);
    return scope.op().hasContext && source ? S_OK : E_FAIL;
}

void RecordingRenderer::PushClipTranslate(const PointT<double>& offset) {
    Scope scope(*this, "PushClipTranslate");
    scope.op().point = offset;
    LRenderer::PushClipTranslate(offset);
}

// The clip argument has a field of its own because op.clip already holds the context's clip from
// before the push.
void RecordingRenderer::PushClipRect(const RectT<double>& frame, const RectT<double>& clip,
                                     const RCPtr<LStencil>& stencil, bool relative) {
    Scope scope(*this, "PushClipRect");
    scope.op().rect = frame;
    scope.op().clipArg = clip;
    scope.op().object = stencil.Get();
    scope.op().flag = relative;
    LRenderer::PushClipRect(frame, clip, stencil, relative);
}

void RecordingRenderer::PushState() {
    Scope scope(*this, "PushState");
    LRenderer::PushState();
}

void RecordingRenderer::PopState() {
    Scope scope(*this, "PopState");
    LRenderer::PopState();
}

void RecordingRenderer::SetClipRect(const RectT<double>& clip) {
    Scope scope(*this, "SetClipRect");
    scope.op().clipArg = clip;
    LRenderer::SetClipRect(clip);
}

void RecordingRenderer::Translate(const PointT<double>& delta) {
    Scope scope(*this, "Translate");
    scope.op().point = delta;
    LRenderer::Translate(delta);
}

} // namespace TQTest
