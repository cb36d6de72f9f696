// A renderer for tests that draws nothing and records every operation with its
// arguments and the current origin, clip and alpha at the call, pushes and pops
// included. Calls that the base makes inside another operation (a push's
// SetClipRect and Translate, a pop's restore) are recorded one level deeper.
// Text is measured by a fixed-width rule, so layout tests are exact: each
// character is the font size wide; ascent -size, descent size/4 and line
// height their sum, rounded half away from zero. Test thread only.
#pragma once

#include "TQFramework/Renderer/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TQTest {

class RecordingRenderer : public TQ::LRenderer {
public:
    struct Op {
        std::string name;
        // 0 for a call from outside the renderer, 1 and more for calls the
        // base makes while carrying out another operation.
        int32_t depth = 0;

        // Arguments, as the operation has them (unused ones stay default):
        std::wstring text;
        // The font, bitmap, list, stencil or context passed.
        const void* object = nullptr;
        // Rectangle, frame, viewport or source rectangle.
        TQ::RectT<double> rect;
        // The clip argument of PushClipRect and SetClipRect.
        TQ::RectT<double> clipArg;
        // Position, offset, start point, translation or destination.
        TQ::PointT<double> point;
        // End point or scale.
        TQ::PointT<double> point2;
        TQ::RGBAColor color;
        // Frame colour of FillAndFrameRect.
        TQ::RGBAColor color2;
        float lineWidth = 0.0f;
        // blend, cache, relative, keep cached or offscreen.
        bool flag = false;
        // Resize type or renderer type.
        int32_t value = 0;

        // The current context's state when the call came (before it acted).
        bool hasContext = false;
        TQ::PointT<double> origin;
        TQ::RectT<double> clip;
        float alpha = 1.0f;
        const TQ::LStencil* stencil = nullptr;
        size_t savedStates = 0;
    };

    static TQ::RCPtr<RecordingRenderer> Create() {
        return TQ::RCPtr<RecordingRenderer>(new RecordingRenderer());
    }

    const std::vector<Op>& Ops() const { return m_ops; }
    // The names of the recorded operations, of the outside calls only or of all.
    std::vector<std::string> Names(bool outsideCallsOnly = true) const;
    // The outside calls named name, in order.
    std::vector<Op> Named(const std::string& name) const;
    void ClearOps() { m_ops.clear(); }
    // Room for count operations, for a paint known to record that many.
    void ReserveOps(size_t count) { m_ops.reserve(count); }

    // A context of the given viewport, started; for tests that just draw.
    TQ::RCPtr<TQ::LRenderContextInfo> BeginFrame(const TQ::RectT<long>& viewport = {0, 0, 800, 600});
    // Finishes the context BeginFrame started.
    void EndFrame();

    // The size the fixed-width rule uses for a font: the font's own size, or
    // the one set here for a null font.
    void SetFontSize(float size) { m_fontSize = size; }
    virtual float FontSizeOf(const TQ::RCPtr<TQ::LFont>& font) const;
    // The fixed-width rule for a font size.
    static void MetricsForSize(float size, int32_t& lineHeight, int32_t& ascent, int32_t& descent);
    static TQ::RectT<float> MeasureForSize(const TQ::WString& text, float size);

    HRESULT GetFontMetrics(const TQ::RCPtr<TQ::LFont>& font, int32_t& lineHeight, int32_t& ascent,
                           int32_t& descent) override;
    TQ::RectT<float> MeasureText(const TQ::WString& text, const TQ::RCPtr<TQ::LFont>& font) override;
    // The fixed-width rule's pen advance (the font size a character but a
    // line feed), which adds up; the width of an advance is the advance.
    double MeasureAdvance(const TQ::WString& text, const TQ::RCPtr<TQ::LFont>& font) override;
    int32_t GetRendererType() const override { return m_rendererType; }
    void SetRendererType(int32_t type) { m_rendererType = type; }
    HRESULT InitRenderContextInfo(const TQ::RectT<long>& viewport, void* window, bool offscreen,
                                  TQ::RCPtr<TQ::LRenderContextInfo>& out) override;
    HRESULT SetViewport(const TQ::RectT<long>& viewport) override;
    HRESULT SetStencil(const TQ::RCPtr<TQ::LStencil>& stencil) override;
    HRESULT RenderStart(const TQ::RCPtr<TQ::LRenderContextInfo>& context) override;
    HRESULT RenderFinish(const TQ::RCPtr<TQ::LRenderContextInfo>& context) override;
    void DrawText(const TQ::WString& text, const TQ::RCPtr<TQ::LFont>& font, const TQ::PointT<long>& position,
                  const TQ::RGBAColor& color) override;
    void DrawRect(const TQ::RectT<long>& rect, const TQ::RGBAColor& color, float lineWidth) override;
    void FillRect(const TQ::RectT<long>& rect, const TQ::RGBAColor& color, bool blend) override;
    void FillAndFrameRect(const TQ::RectT<long>& rect, const TQ::RGBAColor& fill, const TQ::RGBAColor& frame,
                          float lineWidth) override;
    void FillColorRectList(TQ::ColorRectListT<float>& list, const TQ::PointT<double>& offset,
                           bool cache) override;
    void DrawLine(const TQ::PointT<float>& from, const TQ::PointT<float>& to, const TQ::RGBAColor& color,
                  float lineWidth) override;
    void DrawBitmap(const TQ::RCPtr<TQ::LBitmap>& bitmap, const TQ::RectT<long>& destination,
                    int32_t resizeType) override;
    HRESULT CopyContextRect(const TQ::RCPtr<TQ::LRenderContextInfo>& source,
                            const TQ::PointT<long>& destination, const TQ::RectT<long>& sourceRect) override;
    HRESULT CopyContext(const TQ::RCPtr<TQ::LRenderContextInfo>& source,
                        const TQ::PointT<long>& offset) override;
    void PushClipTranslate(const TQ::PointT<double>& offset) override;
    void PushClipRect(const TQ::RectT<double>& frame, const TQ::RectT<double>& clip,
                      const TQ::RCPtr<TQ::LStencil>& stencil, bool relative) override;
    void PushState() override;
    void PopState() override;
    void SetClipRect(const TQ::RectT<double>& clip) override;
    void Translate(const TQ::PointT<double>& delta) override;

protected:
    RecordingRenderer() = default;

    // Recorded under the public operation that asks for the figure
    // ("DrawLineSegments", "DrawPolyline", "DrawPolygon", "FillPolygon").
    void DrawFigure(TQ::PolylineT<float>& polyline, const Figure& figure) override;

private:
    // Records one operation and keeps calls made while it acts one level deeper.
    class Scope {
    public:
        Scope(RecordingRenderer& renderer, const char* name);
        ~Scope() { --m_renderer.m_depth; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Op& op() { return m_renderer.m_ops[m_index]; }

    private:
        RecordingRenderer& m_renderer;
        size_t m_index;
    };

    std::vector<Op> m_ops;
    int32_t m_depth = 0;
    float m_fontSize = 10.0f;
    int32_t m_rendererType = kGdiPlus;
    TQ::RCPtr<TQ::LRenderContextInfo> m_frame;
};

} // namespace TQTest
