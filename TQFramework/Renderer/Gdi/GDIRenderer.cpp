/*
 * Draws text, shapes, paths and pictures onto the offscreen surface of the innermost render
 * context and presents that surface when its frame ends. RenderStart makes a context current and
 * fits its surface, the drawing methods reach that surface through Graphics(), and RenderFinish
 * presents it and goes back to the outer context. Origin and clip live in the context's state and
 * are copied to the graphics, so a remade surface can take them up again. Fonts, polyline paths
 * and resized bitmaps come from caches that outlive the frame. Measuring needs the font cache
 * alone and works outside a frame too.
 */
#include "TQFramework/Renderer/Gdi/GDIRenderer.h"

#include "Platform/Graphics/GdiBitmap.h"
#include "Platform/Graphics/GdiFont.h"
#include "Platform/Graphics/GdiGraphics.h"
#include "Platform/Graphics/GdiPath.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Graphics/PixelBuffer.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace TQ {

namespace {

constexpr const char* kDrawBitmapFunction = "TQ::LGDIRenderer::DrawBitmap";

// Window coordinates are 32-bit: wider values are limited, never cut.
int32_t Int32Of(long v) {
    // With a 64-bit long, 3,000,000,000 becomes 2,147,483,647, where a plain cast would wrap to a
    // negative number. With a 32-bit long the clamp changes nothing.
    return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

// DrawFigure translates by the result and afterwards by its negation. An infinite offset becomes
// 2^52 here, so the undo subtracts a finite number instead of producing NaN.
double ClampToPath(double v) {
    constexpr double kLimit = 4503599627370496.0; // 2^52
    return std::clamp(v, -kLimit, kLimit);
}

// The text up to its first zero, as UTF-8.
std::string TextForDrawing(const WString& text) {
    // L"ab\0cd" gives "ab", and a text that starts with a zero gives an empty string, which the
    // callers treat like no text.
    std::wstring_view view = text.View();
    const size_t zero = view.find(L'\0');
    if (zero != std::wstring_view::npos)
        view = view.substr(0, zero);
    return UTF8FromWide(view);
}

} // namespace

LGDIRenderer::LCachedBitmap::LCachedBitmap(std::unique_ptr<Platform::GdiBitmap> bitmap)
    : m_bitmap(std::move(bitmap)) {}
// Defined here because the header only forward-declares the Platform classes, and a unique_ptr
// needs the complete type to delete its object. The same holds for the other destructors below.
LGDIRenderer::LCachedBitmap::~LCachedBitmap() = default;

LGDIRenderer::LGraphicsPath::LGraphicsPath() : m_path(std::make_unique<Platform::GdiPath>()) {}
LGDIRenderer::LGraphicsPath::~LGraphicsPath() = default;

LGDIRenderer::LGDIRenderer() {
    // The purge interval counts from the renderer's creation. Without a current application the
    // mark stays 0.
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        m_lastPurge = app->GetMultimediaTime();
}

LGDIRenderer::~LGDIRenderer() = default;

// Both arguments are ignored: viewport and window arrive with each context through
// InitRenderContextInfo.
RCPtr<LRenderer> LGDIRenderer::Create(const RectT<long>& /*clientRect*/, void* /*window*/) {
    return RCPtr<LRenderer>(new LGDIRenderer());
}

// Null outside a frame, which is why the drawing methods test it first. Do not keep the pointer
// across a surface change: remaking a surface destroys its graphics, and CopyContext puts another
// surface in place.
Platform::GdiGraphics* LGDIRenderer::Graphics() const {
    return m_current ? m_current->GetCurrentSurface()->GetGraphics() : nullptr;
}

void LGDIRenderer::TakeInnermostContext() {
    // The cast gives null when no context is active or the innermost one is of another type.
    // Graphics() is then null as well and the state is left alone.
    m_current = dynamic_cast<LGDIRenderContextInfo*>(GetCurrentContext());
    if (Platform::GdiGraphics* g = Graphics()) {
        // The surface's graphics follows the context's state, also when the
        // surfaces were just remade.
        const RenderState& state = m_current->state;
        g->SetTranslation(state.origin.x, state.origin.y);
        g->SetClip(static_cast<float>(state.clip.x), static_cast<float>(state.clip.y),
                   static_cast<float>(state.clip.width), static_cast<float>(state.clip.height));
    }
}

// --- Measuring ---------------------------------------------------------------

HRESULT LGDIRenderer::GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                                     int32_t& descent) {
    // The three outputs keep their old values when the font is null.
    if (!font)
        return E_INVALIDARG;
    // Metrics come from the kUnitPixel entry, while the text methods look up the same font with
    // kUnitPoint, so one font can take two places in the cache.
    const LGDIFontCache::Entry& entry =
        m_fontCache.Lookup(font->GetFamily(), font->GetSize(), font->GetStyle(), LGDIFontCache::kUnitPixel);
    lineHeight = entry.lineHeight;
    ascent = entry.ascent;
    descent = entry.descent;
    return S_OK;
}

RectT<float> LGDIRenderer::MeasureText(const WString& text, const RCPtr<LFont>& font) {
    const std::string utf8 = TextForDrawing(text);
    if (utf8.empty() || !font)
        return {};
    const LGDIFontCache::Entry& entry =
        m_fontCache.Lookup(font->GetFamily(), font->GetSize(), font->GetStyle(), LGDIFontCache::kUnitPoint);
    int32_t lineHeight = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    GetFontMetrics(font, lineHeight, ascent, descent);
    // When the cache has no usable font the width is 0, but the ascent and line height are still
    // reported.
    if (!entry.font)
        return {0.0f, static_cast<float>(ascent), 0.0f, static_cast<float>(lineHeight)};
    return {0.0f, static_cast<float>(ascent), PaddedWidth(*entry.font, entry.font->MeasureAdvance(utf8)),
            static_cast<float>(lineHeight)};
}

// The sum is neither rounded nor padded, so a caller can add the advances of several pieces and
// turn the total into a width once, with WidthOfAdvance.
double LGDIRenderer::MeasureAdvance(const WString& text, const RCPtr<LFont>& font) {
    const std::string utf8 = TextForDrawing(text);
    if (utf8.empty() || !font)
        return 0.0;
    const LGDIFontCache::Entry& entry =
        m_fontCache.Lookup(font->GetFamily(), font->GetSize(), font->GetStyle(), LGDIFontCache::kUnitPoint);
    return entry.font ? entry.font->MeasureAdvance(utf8) : 0.0;
}

// Convert the total, not each piece. With an em of 12 pixels at 96 dpi, an advance of 10.2 gives
// 16, but two pieces of 5.1 give 11 each, 22 together. An advance of 0 still gives 5 here,
// although MeasureText returns 0 for an empty text.
float LGDIRenderer::WidthOfAdvance(double advance, const RCPtr<LFont>& font) {
    if (!font)
        return 0.0f;
    const LGDIFontCache::Entry& entry =
        m_fontCache.Lookup(font->GetFamily(), font->GetSize(), font->GetStyle(), LGDIFontCache::kUnitPoint);
    return entry.font ? PaddedWidth(*entry.font, advance) : 0.0f;
}

// Without a font the advance comes back unchanged, with no sixth of an em added.
double LGDIRenderer::PenOffsetOfAdvance(double advance, const RCPtr<LFont>& font) {
    if (!font)
        return advance;
    const LGDIFontCache::Entry& entry =
        m_fontCache.Lookup(font->GetFamily(), font->GetSize(), font->GetStyle(), LGDIFontCache::kUnitPoint);
    return entry.font ? PenOffset(*entry.font, advance) : advance;
}

double LGDIRenderer::PenOffset(const Platform::GdiFont& font, double advance) const {
    // An em of 12 pixels and an advance of 10 give 12. At a density other than 96 the sum is
    // brought back to 96 dpi units: 30 at 144 dpi becomes 20.
    const double right = font.GetEmPixels() / 6.0 + advance;
    return m_screenDpi == 96 ? right : right * 96.0 / m_screenDpi;
}

float LGDIRenderer::PaddedWidth(const Platform::GdiFont& font, double advance) const {
    // The measured range ends after the run, which starts a sixth of an em
    // into the layout box; trailing spaces count.
    const double t = PenOffset(font, advance);
    // Adding 0.9999 before truncating rounds up, but lets an excess below 0.0001 pass: 12.2
    // becomes 13, while 12.00005 stays 12. The 3 extra pixels go to positive widths alone, so 0
    // stays 0.
    float width = static_cast<float>(TruncateToWhole(t + 0.9999));
    if (width > 0.0f)
        width += 3.0f;
    return width;
}

// --- Contexts and frames -------------------------------------------------------

HRESULT LGDIRenderer::InitRenderContextInfo(const RectT<long>& viewport, void* window, bool offscreen,
                                            RCPtr<LRenderContextInfo>& out) {
    // This is the context type that the dynamic casts in this class look for; any other type is
    // treated as no context, or refused as a copy source.
    out = RCPtr<LRenderContextInfo>(new LGDIRenderContextInfo(viewport, window, offscreen));
    return out ? S_OK : E_FAIL;
}

HRESULT LGDIRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context) {
    // The base goes first, since GetCurrentContext() has to return the new context below.
    LRenderer::RenderStart(context);
    m_current = dynamic_cast<LGDIRenderContextInfo*>(GetCurrentContext());
    if (m_current) {
        // Fitting may remake the surface, so it comes before the graphics is asked for its
        // density.
        m_current->FitSurfacesToViewport();
        // DrawText multiplies font sizes by this factor: at 120 dpi it is 0.8, and a size of 10 is
        // looked up as 8.
        m_scale = 96.0f / Graphics()->GetDpiX();
    }
    // Taken again after the fit, so that the graphics now in place receives the context's origin
    // and clip.
    TakeInnermostContext();
    return S_OK;
}

HRESULT LGDIRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context) {
    // A context that is not the current one is refused by the base with
    // nothing changed, so it is neither presented nor let go.
    if (m_current && GetCurrentContext() == context.Get())
        m_current->Present();
    // Presenting had to come before this call, while the context was still current. Dropping
    // m_current afterwards is harmless for a refused context: its frame is still active, so
    // TakeInnermostContext picks the same one again. For a nested frame it picks the outer context
    // and restates its origin and clip.
    LRenderer::RenderFinish(context);
    m_current = nullptr;
    if (GetActiveContextCount() > 0)
        TakeInnermostContext();
    PurgeWhenDue();
    return S_OK;
}

// Runs at the end of a frame, so a renderer that draws nothing keeps its bitmaps past the interval
// of five minutes. The path cache is not purged here.
void LGDIRenderer::PurgeWhenDue() {
    if (TakePurgeTurn(m_lastPurge, kPurgeIntervalMs))
        m_bitmapCache.Purge();
}

void LGDIRenderer::SetClipRect(const RectT<double>& clip) {
    LRenderer::SetClipRect(clip);
    if (Platform::GdiGraphics* g = Graphics()) {
        // The clip is read back from the state rather than taken from the argument, so the
        // graphics holds exactly what TakeInnermostContext would restore later.
        const RectT<double>& now = m_current->state.clip;
        g->SetClip(static_cast<float>(now.x), static_cast<float>(now.y), static_cast<float>(now.width),
                   static_cast<float>(now.height));
    }
}

// The base updates the origin in double precision, and the graphics receives that whole origin,
// not the delta. Rounding to float therefore does not build up over many moves.
void LGDIRenderer::Translate(const PointT<double>& delta) {
    LRenderer::Translate(delta);
    if (Platform::GdiGraphics* g = Graphics())
        g->SetTranslation(static_cast<float>(m_current->state.origin.x),
                          static_cast<float>(m_current->state.origin.y));
}

// --- Text and shapes -------------------------------------------------------------

void LGDIRenderer::DrawText(const WString& text, const RCPtr<LFont>& font, const PointT<long>& position,
                            const RGBAColor& color) {
    Platform::GdiGraphics* g = Graphics();
    if (!g || !font)
        return;
    const std::string utf8 = TextForDrawing(text);
    if (utf8.empty())
        return;
    // Drawing scales the size by m_scale and measuring does not. At 96 dpi both share one cache
    // entry; at another density drawing gets its own.
    const LGDIFontCache::Entry& entry = m_fontCache.Lookup(font->GetFamily(), font->GetSize() * m_scale,
                                                           font->GetStyle(), LGDIFontCache::kUnitPoint);
    if (entry.font)
        g->DrawString(*entry.font, utf8, static_cast<float>(position.x), static_cast<float>(position.y - 1),
                      color.ToARGB());
}

void LGDIRenderer::DrawRect(const RectT<long>& rect, const RGBAColor& color, float lineWidth) {
    if (Platform::GdiGraphics* g = Graphics())
        g->DrawRectangle(Int32Of(rect.x), Int32Of(rect.y), Int32Of(rect.width), Int32Of(rect.height),
                         color.ToARGB(), lineWidth);
}

void LGDIRenderer::FillRect(const RectT<long>& rect, const RGBAColor& color, bool blend) {
    Platform::GdiGraphics* g = Graphics();
    if (!g)
        return;
    const auto x = Int32Of(rect.x);
    const auto y = Int32Of(rect.y);
    const auto width = Int32Of(rect.width);
    const auto height = Int32Of(rect.height);
    // Blending goes through the graphics and so obeys origin and clip. The other branch replaces
    // the pixels, alpha included, so a transparent colour erases what was there.
    if (blend)
        g->FillRectangle(x, y, width, height, color.ToARGB());
    else
        m_current->GetCurrentSurface()->GetBitmap()->WritePixels(x, y, width, height, color.ToARGB());
}

// The fill is drawn before the frame so that the frame stays visible on top. A colour with zero
// alpha skips its step.
void LGDIRenderer::FillAndFrameRect(const RectT<long>& rect, const RGBAColor& fill, const RGBAColor& frame,
                                    float lineWidth) {
    if (fill.alpha > 0.0f)
        FillRect(rect, fill, true);
    if (frame.alpha > 0.0f)
        DrawRect(rect, frame, lineWidth);
}

void LGDIRenderer::FillColorRectList(ColorRectListT<float>& list, const PointT<double>& offset,
                                     bool /*cache*/) {
    // Returning before the translation keeps the origin balanced with the reverse move at the end.
    if (!Graphics())
        return;
    Translate(offset);
    const std::vector<RectT<float>>& rects = list.Rects();
    const std::vector<Color>& colors = list.Colors();
    const double sx = list.GetScaleX();
    const double sy = list.GetScaleY();
    // Runs from the last entry to the first, so where rectangles overlap the first one ends on
    // top. The shorter of the two lists sets the count, and testing before the decrement ends the
    // loop at 0 without wrapping the unsigned index.
    for (size_t i = std::min(rects.size(), colors.size()); i-- > 0;) {
        const RectT<float>& r = rects[i];
        RGBAColor color;
        color.FromARGB(colors[i].argb);
        // Position and size are rounded separately. At scale 1, x 10.4 and width 5.4 become 10 and
        // 5.
        const RectT<long> scaled(RoundToInt32(r.x * sx), RoundToInt32(r.y * sy), RoundToInt32(r.width * sx),
                                 RoundToInt32(r.height * sy));
        FillRect(scaled, color, true);
    }
    Translate(PointT<double>(-offset.x, -offset.y));
}

void LGDIRenderer::DrawLine(const PointT<float>& from, const PointT<float>& to, const RGBAColor& color,
                            float lineWidth) {
    if (Platform::GdiGraphics* g = Graphics())
        g->DrawLine(from.x, from.y, to.x, to.y, color.ToARGB(), lineWidth);
}

// --- Cached paths -------------------------------------------------------------------

void LGDIRenderer::DrawFigure(PolylineT<float>& polyline, const Figure& figure) {
    // Leaving before the changed flag is read keeps it set, so a change made outside a frame still
    // reaches the path cache later.
    if (!Graphics())
        return;
    // The flag is read before it is cleared, because the cache needs it to tell that the path kept
    // under this handle is out of date.
    const bool changed = polyline.IsChanged();
    polyline.SetChanged(false);
    RCPtr<LGraphicsPath>& slot = m_pathCache.Acquire(polyline, changed);
    // The path is built from the raw points, without offset or scale, so one cached path serves
    // the figure wherever and however large it is drawn.
    if (!slot) {
        slot = RCPtr<LGraphicsPath>(new LGraphicsPath());
        Platform::GdiPath& path = slot->GetPath();
        std::vector<Platform::GdiPath::Point> points;
        points.reserve(polyline.Points().size());
        for (const PointT<float>& p : polyline.Points())
            points.push_back({p.x, p.y});
        switch (figure.join) {
        case FigureJoin::Pairs:
            for (size_t i = 0; i + 1 < points.size(); i += 2) {
                path.StartFigure();
                path.AddLine(points[i], points[i + 1]);
            }
            break;
        case FigureJoin::Open:
            path.AddLines(points.data(), points.size());
            break;
        case FigureJoin::Closed:
            path.AddPolygon(points.data(), points.size());
            break;
        }
    }
    // A reference of its own keeps the path alive during drawing, independent of the cache slot.
    const RCPtr<LGraphicsPath> held = slot;

    const PointT<float>& offset = figure.offset;
    const PointT<float>& scale = figure.scale;
    const PointT<double> move(ClampToPath(offset.x), ClampToPath(offset.y));
    Translate(move);
    // Ten times the float epsilon: a scale of 1.000001 counts as 1, and both factors are then
    // passed as exactly 1.
    constexpr float kScaleTolerance = 1.1920929e-6f;
    const bool scaled =
        std::fabs(scale.x - 1.0f) > kScaleTolerance || std::fabs(scale.y - 1.0f) > kScaleTolerance;
    const float sx = scaled ? scale.x : 1.0f;
    const float sy = scaled ? scale.y : 1.0f;
    Platform::GdiGraphics* g = Graphics();
    if (figure.filled)
        g->FillPath(held->GetPath(), figure.pen.ToARGB(), sx, sy);
    else
        g->DrawPath(held->GetPath(), figure.pen.ToARGB(), polyline.GetLineWidth(), sx, sy);
    // The undo uses the clamped move, not the raw offset, so it cancels the first translation.
    Translate(PointT<double>(-move.x, -move.y));

    if (!figure.keepCached)
        m_pathCache.Discard(polyline.GetHandle());
}

// --- Cached bitmaps ------------------------------------------------------------------

std::unique_ptr<Platform::GdiBitmap> LGDIRenderer::RenderBitmap(const LBitmap& bitmap, int32_t W, int32_t H,
                                                                int32_t resizeType) const {
    std::unique_ptr<Platform::GdiBitmap> out = Platform::GdiBitmap::Create(W, H);
    Platform::GdiGraphics g(*out);
    // Flushed so that the drawing has reached the bitmap before it is cached and used as a source.
    // When there is nothing to draw, the bitmap is returned as it was created.
    if (DrawResized(g, bitmap, W, H, resizeType))
        g.Flush();
    return out;
}

bool LGDIRenderer::DrawResized(Platform::GdiGraphics& g, const LBitmap& bitmap, int32_t W, int32_t H,
                               int32_t resizeType) {
    const LPixelBuffer<long>* image = bitmap.GetImage();
    if (!image)
        return false;
    // The bitmap's rectangle, kept inside its image.
    const int32_t left = std::clamp(bitmap.GetX(), 0, image->GetWidth());
    const int32_t top = std::clamp(bitmap.GetY(), 0, image->GetHeight());
    const int32_t w = std::clamp(bitmap.GetWidth(), 0, image->GetWidth() - left);
    const int32_t h = std::clamp(bitmap.GetHeight(), 0, image->GetHeight() - top);
    if (w <= 0 || h <= 0)
        return false;
    // Premultiplied once, for this entry.
    const std::unique_ptr<Platform::GdiBitmap> source =
        Platform::GdiBitmap::FromStraightPixels(image->GetPixelAddress(left, top), w, h, image->GetPitch());

    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    if ((W == w && H == h) || resizeType == kResizeStretch) {
        g.DrawImage(*source, 0, 0, static_cast<float>(W), static_cast<float>(H), 0, 0, fw, fh);
    } else if (resizeType == kResizeTile) {
        // Integer division picks the method. A tile 10 wide in a width of 29 gives 2 and is drawn
        // at 0, 10 and 20; a width of 30 gives 3 and uses the texture fill. The loops thus make
        // nine draws at most.
        if (W / w < 3 && H / h < 3) {
            for (int32_t y = 0; y < H; y += h)
                for (int32_t x = 0; x < W; x += w)
                    g.DrawImage(*source, static_cast<float>(x), static_cast<float>(y), fw, fh, 0, 0, fw, fh);
        } else {
            g.FillTexture(*source, 0, 0, w, h, static_cast<float>(W), static_cast<float>(H));
        }
    } else if (resizeType == kResizeCenter) {
        // A source larger than the destination gets a negative corner: 20 in 10 starts at -5, so
        // its middle is shown.
        g.DrawImage(*source, static_cast<float>((W - w) / 2), static_cast<float>((H - h) / 2), fw, fh, 0, 0,
                    fw, fh);
    } else {
        const float fW = static_cast<float>(W);
        const float fH = static_cast<float>(H);
        // The smaller ratio decides, which keeps the proportions. A 50 x 50 source in 200 x 100
        // has ratios 4 and 2, so height rules: the width becomes 100 and the picture starts at x
        // 50.
        if (fW / fw < fH / fh) {
            const float height = fh * fW / fw;
            g.DrawImage(*source, 0, (fH - height) / 2, fW, height, 0, 0, fw, fh);
        } else {
            const float width = fw * fH / fh;
            g.DrawImage(*source, (fW - width) / 2, 0, width, fH, 0, 0, fw, fh);
        }
    }
    return true;
}

void LGDIRenderer::DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectT<long>& destination,
                              int32_t resizeType) {
    Platform::GdiGraphics* g = Graphics();
    if (!g)
        TQ_THROW_AT(std::runtime_error, "", kDrawBitmapFunction);
    if (!bitmap)
        return;
    const auto W = Int32Of(destination.width);
    const auto H = Int32Of(destination.height);
    const bool sameSize = W == bitmap->GetWidth() && H == bitmap->GetHeight();
    // Checked before the empty-size return, so a bad resize type throws even when the destination
    // is empty.
    if (!sameSize && (resizeType < kResizeStretch || resizeType > kResizeFit))
        TQ_THROW_AT(std::invalid_argument, "Invalid ResizeType passed to DrawBitmap.", kDrawBitmapFunction);
    if (W <= 0 || H <= 0)
        return;

    const CashableBitmapDescriptor key{bitmap->GetHandle(),
                                       bitmap->GetX(),
                                       bitmap->GetY(),
                                       bitmap->GetWidth(),
                                       bitmap->GetHeight(),
                                       W,
                                       H,
                                       sameSize ? 0 : resizeType};
    // A resized copy is kept only while it is no larger than what it is
    // drawn into: a part stretched far past the window (a skin's size of
    // 100,000 pixels) is drawn straight onto the target, which shows only
    // what it has room for, instead of being made whole first.
    const Platform::GdiBitmap& target = g->GetTarget();
    // The product is taken in 64 bits, since 100,000 x 100,000 does not fit into 32.
    if (int64_t{W} * H > int64_t{target.GetWidth()} * target.GetHeight()) {
        // Cairo's coordinates hold about +-2^23: beyond a quarter of that
        // nothing of the picture changes on any screen but its far edges.
        constexpr int32_t kMaxDrawnExtent = 1 << 21;
        const double x = static_cast<double>(Int32Of(destination.x));
        const double y = static_cast<double>(Int32Of(destination.y));
        // Moves the graphics directly and leaves the context's origin alone, so the reverse move
        // below has to follow before anything else is drawn.
        g->TranslateAppend(x, y);
        DrawResized(*g, *bitmap, std::min(W, kMaxDrawnExtent), std::min(H, kMaxDrawnExtent), resizeType);
        g->TranslateAppend(-x, -y);
        return;
    }
    // Bitmaps are not reported as changed here; the picture is rendered when the slot for its key
    // is empty.
    RCPtr<LCachedBitmap>& slot = m_bitmapCache.Acquire(key, false);
    if (!slot)
        slot = RCPtr<LCachedBitmap>(new LCachedBitmap(RenderBitmap(*bitmap, W, H, resizeType)));
    g->DrawImageAt(slot->GetBitmap(), Int32Of(destination.x), Int32Of(destination.y));
}

// --- Copies between contexts ------------------------------------------------------------

HRESULT LGDIRenderer::CopyContextRect(const RCPtr<LRenderContextInfo>& source,
                                      const PointT<long>& destination, const RectT<long>& sourceRect) {
    // The cast also turns a null source into null, so one test covers a missing source and one of
    // another type.
    auto* from = dynamic_cast<LGDIRenderContextInfo*>(source.Get());
    if (!from || !from->offscreen)
        return E_INVALIDARG;
    Platform::GdiGraphics* g = Graphics();
    if (!g)
        return E_FAIL;
    const auto w = static_cast<float>(sourceRect.width);
    const auto h = static_cast<float>(sourceRect.height);
    // Equal source and destination sizes make this an unscaled copy. It reads the source in
    // surface pixels and draws through the current context's origin and clip.
    g->DrawImage(*from->GetCurrentSurface()->GetBitmap(), static_cast<float>(destination.x),
                 static_cast<float>(destination.y), w, h, static_cast<float>(sourceRect.x),
                 static_cast<float>(sourceRect.y), w, h);
    return S_OK;
}

HRESULT LGDIRenderer::CopyContext(const RCPtr<LRenderContextInfo>& source, const PointT<long>& offset) {
    auto* context = dynamic_cast<LGDIRenderContextInfo*>(source.Get());
    if (!context || !context->offscreen)
        return E_INVALIDARG;
    // The scrolled picture goes onto a fresh surface that takes the current
    // one's place; the context holds a second surface only for the copy.
    Platform::GdiBitmap& previous = *context->GetCurrentSurface()->GetBitmap();
    const RCPtr<LGDIRendererOffscreenSurface> scrolled(new LGDIRendererOffscreenSurface(
        context->GetCurrentSurface()->GetWindow(), previous.GetWidth(), previous.GetHeight()));
    {
        // In surface pixels, whatever transform and clip the surface's own graphics holds.
        Platform::GdiGraphics scroll(*scrolled->GetBitmap());
        const auto w = static_cast<float>(previous.GetWidth());
        const auto h = static_cast<float>(previous.GetHeight());
        // With an offset of (0, -20) on a surface 100 high, rows 20 to 99 move to 0 to 79, and the
        // last 20 rows keep the fresh surface's content.
        scroll.DrawImage(previous, static_cast<float>(offset.x), static_cast<float>(offset.y), w, h, 0, 0, w,
                         h);
        scroll.Flush();
    }
    // Replaced after the copy, because previous refers to a bitmap owned by the old surface.
    context->ReplaceSurface(scrolled);
    // The new surface's graphics does not have the context's origin and clip yet. A context that
    // is not current gets them when it next becomes the innermost.
    if (context == m_current.Get())
        TakeInnermostContext();
    return S_OK;
}

} // namespace TQ
