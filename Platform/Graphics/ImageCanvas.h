// A small anti-aliased drawing surface for the images the build generates
// (skin atlases, icons, cursors): paths of lines, arcs and curves, filled or
// stroked in straight RGBA colours, written out as PNG bytes. The same
// drawing calls give the same bytes on every run. Owned by its user; one
// thread at a time. Nothing here throws: a canvas that could not be made
// draws nothing and writes no bytes.
#pragma once

#include <cstdint>
#include <string>

struct _cairo;
struct _cairo_surface;

namespace Platform {

class ImageCanvas {
public:
    // A straight (not premultiplied) colour, each channel 0 to 255.
    struct Rgba {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 255;
    };
    enum class LineCap : uint8_t { Butt, Round, Square };

    // A transparent canvas of width x height pixels (each side 1 to 4096).
    ImageCanvas(int32_t width, int32_t height);
    ~ImageCanvas();
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    bool IsValid() const { return m_surface != nullptr; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    // ---- The current path (in pixels; (0, 0) is the top-left corner) ----
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    // An arc around (cx, cy) from angle a0 to a1 (radians, clockwise on the
    // screen), joined to the path by a line.
    void Arc(double cx, double cy, double radius, double a0, double a1);
    void ClosePath();
    // Closed figures added as a whole.
    void Rectangle(double x, double y, double width, double height);
    void Circle(double cx, double cy, double radius);
    void RoundedRectangle(double x, double y, double width, double height, double radius);

    // Fill (non-zero winding, or even-odd) or stroke the path, then clear it.
    void Fill(Rgba colour, bool evenOdd = false);
    void Stroke(Rgba colour, double width, LineCap cap = LineCap::Butt, const double* dashes = nullptr,
                int dashCount = 0);
    // Every pixel of the rectangle replaced by colour (no blending).
    void Clear(Rgba colour);

    // The straight colour of one pixel (transparent outside the canvas).
    Rgba GetPixel(int32_t x, int32_t y) const;
    // The image as PNG bytes; empty when it cannot be encoded.
    std::string EncodePng() const;

private:
    void SetSource(Rgba colour);

    int32_t m_width = 0;
    int32_t m_height = 0;
    _cairo_surface* m_surface = nullptr;
    _cairo* m_context = nullptr;
};

} // namespace Platform
