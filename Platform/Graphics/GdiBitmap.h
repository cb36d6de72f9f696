// A 32-bit ARGB image over memory it owns, the drawing target and image source
// of the GDI+-style layer: pixels are premultiplied, one 0xAARRGGBB word each
// (bytes B, G, R, A). Owned by whoever made it (a render surface, a cached
// bitmap); used on one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct _cairo_surface;

namespace Platform {

class GdiBitmap {
public:
    // A transparent image; sizes are limited to 1 .. 32,767 (Cairo's limit).
    // A large one is fresh zeroed memory from the system: its pages cost
    // nothing until something is drawn on them.
    static std::unique_ptr<GdiBitmap> Create(int32_t width, int32_t height);
    // An image made from straight (not premultiplied) 0xAARRGGBB pixels,
    // rows pitch bytes apart; converted to premultiplied once here.
    static std::unique_ptr<GdiBitmap> FromStraightPixels(const void* pixels, int32_t width, int32_t height,
                                                         int32_t pitch);

    ~GdiBitmap();
    GdiBitmap(const GdiBitmap&) = delete;
    GdiBitmap& operator=(const GdiBitmap&) = delete;

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    // Sets every pixel of the rectangle, clamped to the image, to the straight
    // colour argb (alpha 0 included: the pixels become transparent), without
    // blending.
    void WritePixels(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb);
    // The pixel as straight 0xAARRGGBB; 0 outside the image.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    // The pixel as stored (premultiplied); 0 outside the image.
    uint32_t GetPremultipliedPixel(int32_t x, int32_t y) const;

    // Copies the rectangle (clamped to the image) onto a drawing target, the
    // cairo_t of a window being painted, at the same position.
    void PresentRect(void* target, int32_t x, int32_t y, int32_t width, int32_t height);

    // Writes the image as a PNG file (for looking at test frames); false on failure.
    bool WritePng(const std::string& path);

    _cairo_surface* GetSurface() const { return m_surface; }

private:
    struct FreePixels {
        void operator()(uint8_t* pixels) const;
    };

    // cleared false leaves the pixels as they come, for a maker that writes every one.
    GdiBitmap(int32_t width, int32_t height, bool cleared);

    int32_t m_width;
    int32_t m_height;
    int32_t m_stride;
    std::unique_ptr<uint8_t, FreePixels> m_pixels;
    _cairo_surface* m_surface = nullptr;
};

} // namespace Platform
