#include "Platform/Graphics/GdiGraphics.h"

#include "Platform/Graphics/GdiBitmap.h"
#include "Platform/Graphics/GdiFont.h"
#include "Platform/Graphics/GdiPath.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace Platform {

namespace {

// A pen narrower than a pixel still draws one pixel wide without anti-aliasing.
double EffectivePenWidth(float width) {
    return std::max(1.0, static_cast<double>(width));
}

// Pixel centres lie on whole coordinates in GDI+'s high-speed mode and on
// halves in Cairo: strokes of an odd whole width move by half a pixel.
double StrokeOffset(double width) {
    const double rounded = std::round(width);
    return std::fmod(rounded, 2.0) == 1.0 ? 0.5 : 0.0;
}

// For the same reason a fill moves by half a pixel: Cairo then fills the
// pixels whose GDI+ centres the shape holds. Whole-number edges fall on
// Cairo's centres and keep exactly the pixels inside.
constexpr double kFillOffset = 0.5;

} // namespace

GdiGraphics::GdiGraphics(GdiBitmap& target) : m_target(target), m_cr(cairo_create(target.GetSurface())) {
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
}

GdiGraphics::~GdiGraphics() {
    cairo_destroy(m_cr);
}

void GdiGraphics::SetColor(uint32_t argb) {
    cairo_set_source_rgba(m_cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

void GdiGraphics::SetClip(float x, float y, float width, float height) {
    // Cairo keeps coordinates in 24.8 fixed point: edges beyond any surface
    // (the "no clip" rectangle of a fresh state) are limited first.
    constexpr double kLimit = 4194304.0;
    // Only translations reach the world transform, so the device rectangle
    // is the world one moved by the current offset.
    cairo_matrix_t matrix;
    cairo_get_matrix(m_cr, &matrix);
    const double left = std::clamp(static_cast<double>(x) + matrix.x0, -kLimit, kLimit);
    const double top = std::clamp(static_cast<double>(y) + matrix.y0, -kLimit, kLimit);
    const double right = std::clamp(static_cast<double>(x) + width + matrix.x0, -kLimit, kLimit);
    const double bottom = std::clamp(static_cast<double>(y) + height + matrix.y0, -kLimit, kLimit);
    // An inverted rectangle clips everything away, as an empty one does.
    m_wantedClip = DeviceClip{true, left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

void GdiGraphics::ResetClip() {
    m_wantedClip = DeviceClip();
}

// Renderers set and restore a clip for every control they visit, most of
// which draw nothing or draw under the clip already in force: Cairo's clip
// is only rebuilt when something is drawn under a different one.
void GdiGraphics::ApplyClip() {
    if (m_wantedClip == m_appliedClip)
        return;
    cairo_reset_clip(m_cr);
    if (m_wantedClip.active) {
        cairo_matrix_t matrix;
        cairo_get_matrix(m_cr, &matrix);
        cairo_identity_matrix(m_cr);
        cairo_new_path(m_cr);
        cairo_rectangle(m_cr, m_wantedClip.x, m_wantedClip.y, m_wantedClip.width, m_wantedClip.height);
        cairo_clip(m_cr);
        cairo_set_matrix(m_cr, &matrix);
    }
    m_appliedClip = m_wantedClip;
}

bool GdiGraphics::CutToClipAndTarget(double& left, double& top, double& right, double& bottom) const {
    if (m_wantedClip.active) {
        left = std::max(left, m_wantedClip.x);
        top = std::max(top, m_wantedClip.y);
        right = std::min(right, m_wantedClip.x + m_wantedClip.width);
        bottom = std::min(bottom, m_wantedClip.y + m_wantedClip.height);
    }
    left = std::max(left, 0.0);
    top = std::max(top, 0.0);
    right = std::min(right, static_cast<double>(m_target.GetWidth()));
    bottom = std::min(bottom, static_cast<double>(m_target.GetHeight()));
    return left < right && top < bottom;
}

void* GdiGraphics::GetNativeContext() {
    ApplyClip();
    return m_cr;
}

void GdiGraphics::SetTranslation(double x, double y) {
    cairo_identity_matrix(m_cr);
    cairo_translate(m_cr, x, y);
}

void GdiGraphics::TranslateAppend(double x, double y) {
    cairo_matrix_t matrix;
    cairo_get_matrix(m_cr, &matrix);
    matrix.x0 += x;
    matrix.y0 += y;
    cairo_set_matrix(m_cr, &matrix);
}

void GdiGraphics::Clear(uint32_t argb) {
    cairo_save(m_cr);
    cairo_reset_clip(m_cr);
    cairo_identity_matrix(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    SetColor(argb);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

void GdiGraphics::FillRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb) {
    if (width <= 0 || height <= 0 || FillOpaqueRectangle(x, y, width, height, argb))
        return;
    ApplyClip();
    SetColor(argb);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, width, height);
    cairo_fill(m_cr);
}

// A window paint fills thousands of rectangles (backgrounds, grid cells),
// nearly all of them opaque, on whole pixels and under a whole-pixel clip:
// those replace the pixels they cover, and are written straight into the
// target instead of going through a path. Anything else is Cairo's.
bool GdiGraphics::FillOpaqueRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb) {
    if ((argb >> 24) != 0xFFu)
        return false;
    cairo_matrix_t matrix;
    cairo_get_matrix(m_cr, &matrix);
    const auto whole = [](double value) { return value == std::floor(value); };
    if (matrix.xx != 1.0 || matrix.yy != 1.0 || matrix.xy != 0.0 || matrix.yx != 0.0 || !whole(matrix.x0) ||
        !whole(matrix.y0))
        return false;
    const DeviceClip& clip = m_wantedClip;
    if (clip.active && (!whole(clip.x) || !whole(clip.y) || !whole(clip.width) || !whole(clip.height)))
        return false;
    double left = static_cast<double>(x) + matrix.x0;
    double top = static_cast<double>(y) + matrix.y0;
    double right = left + width;
    double bottom = top + height;
    if (CutToClipAndTarget(left, top, right, bottom))
        m_target.WritePixels(static_cast<int32_t>(left), static_cast<int32_t>(top),
                             static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top), argb);
    return true;
}

void GdiGraphics::DrawRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb,
                                float penWidth) {
    ApplyClip();
    const double pen = EffectivePenWidth(penWidth);
    const double offset = StrokeOffset(pen);
    SetColor(argb);
    cairo_set_line_width(m_cr, pen);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x + offset, y + offset, width, height);
    cairo_stroke(m_cr);
}

void GdiGraphics::DrawLine(float x0, float y0, float x1, float y1, uint32_t argb, float penWidth) {
    ApplyClip();
    const double pen = EffectivePenWidth(penWidth);
    const double offset = StrokeOffset(pen);
    SetColor(argb);
    cairo_set_line_width(m_cr, pen);
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, x0 + offset, y0 + offset);
    cairo_line_to(m_cr, x1 + offset, y1 + offset);
    cairo_stroke(m_cr);
}

void GdiGraphics::AddPath(const GdiPath& path, float scaleX, float scaleY, double offset) {
    cairo_new_path(m_cr);
    for (const GdiPath::Figure& figure : path.GetFigures()) {
        bool first = true;
        for (const GdiPath::Point& p : figure.points) {
            const double px = static_cast<double>(p.x) * scaleX + offset;
            const double py = static_cast<double>(p.y) * scaleY + offset;
            if (first)
                cairo_move_to(m_cr, px, py);
            else
                cairo_line_to(m_cr, px, py);
            first = false;
        }
        if (figure.closed && !figure.points.empty())
            cairo_close_path(m_cr);
    }
}

void GdiGraphics::DrawPath(const GdiPath& path, uint32_t argb, float penWidth, float scaleX, float scaleY) {
    ApplyClip();
    const double pen = EffectivePenWidth(penWidth);
    AddPath(path, scaleX, scaleY, StrokeOffset(pen));
    cairo_set_line_width(m_cr, pen);
    SetColor(argb);
    cairo_stroke(m_cr);
}

void GdiGraphics::FillPath(const GdiPath& path, uint32_t argb, float scaleX, float scaleY) {
    ApplyClip();
    AddPath(path, scaleX, scaleY, kFillOffset);
    SetColor(argb);
    cairo_fill(m_cr);
}

void GdiGraphics::DrawImage(const GdiBitmap& image, float dstX, float dstY, float dstWidth, float dstHeight,
                            float srcX, float srcY, float srcWidth, float srcHeight) {
    ApplyClip();
    if (dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return;
    if (&image == &m_target) {
        // Reading and writing one image: draw from a copy.
        cairo_surface_flush(image.GetSurface());
        cairo_surface_t* copy = cairo_surface_create_similar_image(image.GetSurface(), CAIRO_FORMAT_ARGB32,
                                                                   image.GetWidth(), image.GetHeight());
        cairo_t* cr = cairo_create(copy);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, image.GetSurface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        DrawSurface(copy, dstX, dstY, dstWidth, dstHeight, srcX, srcY, srcWidth, srcHeight);
        cairo_surface_destroy(copy);
        return;
    }
    DrawSurface(image.GetSurface(), dstX, dstY, dstWidth, dstHeight, srcX, srcY, srcWidth, srcHeight);
}

void GdiGraphics::DrawSurface(_cairo_surface* surface, float dstX, float dstY, float dstWidth,
                              float dstHeight, float srcX, float srcY, float srcWidth, float srcHeight) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    // Pattern space: the source rectangle maps onto the destination rectangle.
    cairo_matrix_t matrix;
    cairo_matrix_init_translate(&matrix, srcX, srcY);
    cairo_matrix_scale(&matrix, static_cast<double>(srcWidth) / dstWidth,
                       static_cast<double>(srcHeight) / dstHeight);
    cairo_matrix_translate(&matrix, -dstX, -dstY);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(m_cr, pattern);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, dstX, dstY, dstWidth, dstHeight);
    cairo_fill(m_cr);
    cairo_pattern_destroy(pattern);
}

void GdiGraphics::DrawImageAt(const GdiBitmap& image, int32_t x, int32_t y) {
    ApplyClip();
    cairo_set_source_surface(m_cr, image.GetSurface(), x, y);
    cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_NEAREST);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, image.GetWidth(), image.GetHeight());
    cairo_fill(m_cr);
}

void GdiGraphics::FillTexture(const GdiBitmap& image, int32_t srcX, int32_t srcY, int32_t srcWidth,
                              int32_t srcHeight, float width, float height) {
    ApplyClip();
    if (srcWidth <= 0 || srcHeight <= 0 || width <= 0 || height <= 0)
        return;
    // The tile as an image of its own, so that repeating wraps at its edges.
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, srcWidth, srcHeight);
    cairo_t* copy = cairo_create(tile);
    cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(copy, image.GetSurface(), -srcX, -srcY);
    cairo_paint(copy);
    cairo_destroy(copy);

    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_set_source(m_cr, pattern);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, 0, 0, width, height);
    cairo_fill(m_cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(tile);
}

void GdiGraphics::DrawString(const GdiFont& font, const std::string& utf8, float x, float y, uint32_t argb) {
    ApplyClip();
    if (utf8.empty() || !font.GetScaledFont())
        return;
    const double em = font.GetEmPixels();
    const double unit = em / font.GetEmHeight();
    const double left = x + em / 6.0;
    const double baseline = y + font.GetCellAscent() * unit;
    SetColor(argb);
    cairo_set_scaled_font(m_cr, font.GetScaledFont());
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, left, baseline);
    cairo_show_text(m_cr, utf8.c_str());
    if (font.GetStyle() & (GdiFont::kUnderline | GdiFont::kStrikeout)) {
        const double advance = font.MeasureAdvance(utf8);
        auto bar = [&](int32_t position, int32_t thickness) {
            const double height = std::max(1.0, std::round(thickness * unit));
            cairo_rectangle(m_cr, std::round(left), std::round(baseline + position * unit),
                            std::round(advance), height);
            cairo_fill(m_cr);
        };
        if (font.GetStyle() & GdiFont::kUnderline)
            bar(font.GetUnderlinePosition(), font.GetUnderlineThickness());
        if (font.GetStyle() & GdiFont::kStrikeout)
            bar(font.GetStrikeoutPosition(), font.GetStrikeoutThickness());
    }
}

void GdiGraphics::Flush() {
    cairo_surface_flush(m_target.GetSurface());
}

} // namespace Platform
