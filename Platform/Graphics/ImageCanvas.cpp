/*
 * Wraps a Cairo image surface and the context that draws on it. Path calls build up the context's
 * current path, and Fill or Stroke paints that path and empties it. The two handles are stored
 * only when both could be made, so a null check is enough to make drawing on a failed canvas do
 * nothing. Reading pixels or encoding a PNG first flushes the surface.
 */
#include "Platform/Graphics/ImageCanvas.h"

#include <cairo.h>
#include <cmath>
#include <cstring>

namespace Platform {

namespace {

constexpr int32_t kMaxCanvasSide = 4096;

// Cairo hands over the PNG in consecutive chunks, so each is appended to the string passed as
// closure.
cairo_status_t AppendPngBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

ImageCanvas::ImageCanvas(int32_t width, int32_t height) {
    if (width < 1 || height < 1 || width > kMaxCanvasSide || height > kMaxCanvasSide)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through an error object rather than null, so the status is what tells.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_t* context = cairo_create(surface);
    if (cairo_status(context) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(context);
        cairo_surface_destroy(surface);
        return;
    }
    cairo_set_antialias(context, CAIRO_ANTIALIAS_GRAY);
    m_surface = surface;
    m_context = context;
    m_width = width;
    m_height = height;
}

ImageCanvas::~ImageCanvas() {
    if (m_context)
        cairo_destroy(m_context);
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

void ImageCanvas::MoveTo(double x, double y) {
    if (m_context)
        cairo_move_to(m_context, x, y);
}

void ImageCanvas::LineTo(double x, double y) {
    if (m_context)
        cairo_line_to(m_context, x, y);
}

void ImageCanvas::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (m_context)
        cairo_curve_to(m_context, x1, y1, x2, y2, x3, y3);
}

// When a1 is below a0, Cairo adds full turns to it: from 0 to -pi/2 draws three quarters of a
// circle.
void ImageCanvas::Arc(double cx, double cy, double radius, double a0, double a1) {
    if (m_context && radius > 0)
        cairo_arc(m_context, cx, cy, radius, a0, a1);
}

void ImageCanvas::ClosePath() {
    if (m_context)
        cairo_close_path(m_context);
}

void ImageCanvas::Rectangle(double x, double y, double width, double height) {
    if (m_context)
        cairo_rectangle(m_context, x, y, width, height);
}

void ImageCanvas::Circle(double cx, double cy, double radius) {
    if (!m_context || !(radius > 0))
        return;
    // Without a new sub-path, a line would join the current point to the circle.
    cairo_new_sub_path(m_context);
    cairo_arc(m_context, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(m_context);
}

void ImageCanvas::RoundedRectangle(double x, double y, double width, double height, double radius) {
    if (!m_context)
        return;
    // A 10 x 4 rectangle with radius 3 gets r = 2; a negative side gives 0 and so the plain
    // rectangle.
    const double r = std::fmax(0.0, std::fmin(radius, std::fmin(width, height) / 2));
    if (r <= 0) {
        cairo_rectangle(m_context, x, y, width, height);
        return;
    }
    // Corners run clockwise from the top right; Cairo joins each arc to the next by a line, which
    // draws the sides.
    cairo_new_sub_path(m_context);
    cairo_arc(m_context, x + width - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(m_context, x + width - r, y + height - r, r, 0, M_PI / 2);
    cairo_arc(m_context, x + r, y + height - r, r, M_PI / 2, M_PI);
    cairo_arc(m_context, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(m_context);
}

// Callers check m_context first.
void ImageCanvas::SetSource(Rgba colour) {
    cairo_set_source_rgba(m_context, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, colour.a / 255.0);
}

void ImageCanvas::Fill(Rgba colour, bool evenOdd) {
    if (!m_context)
        return;
    SetSource(colour);
    cairo_set_fill_rule(m_context, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(m_context);
}

void ImageCanvas::Stroke(Rgba colour, double width, LineCap cap, const double* dashes, int dashCount) {
    if (!m_context)
        return;
    SetSource(colour);
    cairo_set_line_width(m_context, width);
    cairo_set_line_cap(m_context, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                  : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(m_context, cap == LineCap::Round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    // No dashes means a count of 0, a solid line. Negative lengths, or all zero, would put the
    // context into a lasting error state.
    cairo_set_dash(m_context, dashes, dashes ? dashCount : 0, 0);
    cairo_stroke(m_context);
    cairo_set_dash(m_context, nullptr, 0, 0);
}

void ImageCanvas::Clear(Rgba colour) {
    if (!m_context)
        return;
    // The restore brings back the operator and source; the path is not part of the saved state, so
    // one being built survives.
    cairo_save(m_context);
    cairo_set_operator(m_context, CAIRO_OPERATOR_SOURCE);
    SetSource(colour);
    cairo_paint(m_context);
    cairo_restore(m_context);
}

ImageCanvas::Rgba ImageCanvas::GetPixel(int32_t x, int32_t y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return Rgba{0, 0, 0, 0};
    cairo_surface_flush(m_surface);
    const unsigned char* row = cairo_image_surface_get_data(m_surface) +
                               static_cast<size_t>(y) * cairo_image_surface_get_stride(m_surface);
    // A native-endian 0xAARRGGBB word.
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, sizeof pixel);
    const uint32_t a = pixel >> 24;
    // Also keeps the division below from dividing by zero.
    if (a == 0)
        return Rgba{0, 0, 0, 0};
    // Cairo keeps premultiplied colour; give it back straight, rounded.
    const auto straight = [a](uint32_t c) { return static_cast<uint8_t>((c * 255 + a / 2) / a); };
    // With a = 128, a stored 64 becomes (64 * 255 + 64) / 128 = 128.
    return Rgba{straight((pixel >> 16) & 0xFF), straight((pixel >> 8) & 0xFF), straight(pixel & 0xFF),
                static_cast<uint8_t>(a)};
}

std::string ImageCanvas::EncodePng() const {
    std::string bytes;
    if (!m_surface)
        return bytes;
    cairo_surface_flush(m_surface);
    // A failure midway may leave some chunks appended; they are dropped.
    if (cairo_surface_write_to_png_stream(m_surface, &AppendPngBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        bytes.clear();
    return bytes;
}

} // namespace Platform
