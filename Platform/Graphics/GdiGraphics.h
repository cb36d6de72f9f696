// Drawing on a GdiBitmap the way the GDI+ renderer asks for it: a clip and a
// world transform, shapes without anti-aliasing on GDI+'s high-speed pixel
// grid (integer rectangles fill exactly; odd-width strokes and path fills
// are moved half a pixel so they cover the pixels GDI+ covers, a fill those
// whose centres it holds), nearest-neighbour images,
// source-over compositing, grey anti-aliased text laid out as GDI+'s default
// string format does. Colours are straight 0xAARRGGBB. Owned by the surface
// it draws on; one thread at a time.
#pragma once

#include <cstdint>
#include <string>

struct _cairo;
struct _cairo_surface;

namespace Platform {

class GdiBitmap;
class GdiFont;
class GdiPath;

class GdiGraphics {
public:
    explicit GdiGraphics(GdiBitmap& target);
    ~GdiGraphics();
    GdiGraphics(const GdiGraphics&) = delete;
    GdiGraphics& operator=(const GdiGraphics&) = delete;

    GdiBitmap& GetTarget() const { return m_target; }
    // The surface resolution: surfaces are drawn in device pixels at 96 DPI.
    float GetDpiX() const { return 96.0f; }

    // Replaces the clip by the rectangle, given in world coordinates.
    void SetClip(float x, float y, float width, float height);
    void ResetClip();
    // The world transform becomes a translation by (x, y).
    void SetTranslation(double x, double y);
    // Moves the world transform by (x, y) in device units.
    void TranslateAppend(double x, double y);

    // Every pixel (clip and transform ignored) becomes argb.
    void Clear(uint32_t argb);
    void FillRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb);
    // The outline of the rectangle; its right and bottom lines lie on x + width and y + height.
    void DrawRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb, float penWidth);
    void DrawLine(float x0, float y0, float x1, float y1, uint32_t argb, float penWidth);
    // The path with its points scaled by (scaleX, scaleY); the pen keeps its width.
    void DrawPath(const GdiPath& path, uint32_t argb, float penWidth, float scaleX, float scaleY);
    void FillPath(const GdiPath& path, uint32_t argb, float scaleX, float scaleY);
    // The source rectangle of image drawn into the destination rectangle.
    void DrawImage(const GdiBitmap& image, float dstX, float dstY, float dstWidth, float dstHeight,
                   float srcX, float srcY, float srcWidth, float srcHeight);
    // The whole image at its own size at (x, y).
    void DrawImageAt(const GdiBitmap& image, int32_t x, int32_t y);
    // Fills (0, 0, width, height) with copies of the source rectangle of
    // image repeated from (0, 0).
    void FillTexture(const GdiBitmap& image, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                     float width, float height);
    // Draws one line of text whose layout box starts at (x, y): the glyph run
    // starts a sixth of an em right of the box and the baseline lies the
    // face's cell ascent below its top.
    void DrawString(const GdiFont& font, const std::string& utf8, float x, float y, uint32_t argb);
    // Finishes pending drawing so the target's pixels can be read.
    void Flush();

    // The cairo_t, as the opaque drawing target a window paint hands over.
    // The clip last set is in force on it.
    void* GetNativeContext();

private:
    // A device-space clip rectangle, or none.
    struct DeviceClip {
        bool active = false;
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
        bool operator==(const DeviceClip&) const = default;
    };

    void ApplyClip();
    // Cuts the device rectangle [left, right) x [top, bottom) to the clip in
    // force and to the target; false when nothing is left of it.
    bool CutToClipAndTarget(double& left, double& top, double& right, double& bottom) const;
    // FillRectangle of an opaque colour on whole pixels under a whole-pixel
    // clip, written straight into the target's pixels; false (nothing drawn)
    // for any other fill.
    bool FillOpaqueRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb);
    void SetColor(uint32_t argb);
    void DrawSurface(_cairo_surface* surface, float dstX, float dstY, float dstWidth, float dstHeight,
                     float srcX, float srcY, float srcWidth, float srcHeight);
    void AddPath(const GdiPath& path, float scaleX, float scaleY, double offset);

    GdiBitmap& m_target;
    _cairo* m_cr;
    DeviceClip m_wantedClip;
    DeviceClip m_appliedClip;
};

} // namespace Platform
