// A 32-bit ARGB image over memory it owns, the drawing target and image source
// of the GDI+-style layer: pixels are premultiplied, one 0xAARRGGBB word each
// (bytes B, G, R, A). A window's back surface may instead lie in memory the
// display server shares (CreateFor), so that presenting it copies nothing in
// the program. Owned by whoever made it (a render surface, a cached bitmap);
// used on one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct _cairo_surface;
struct _cairo_device;

namespace Platform {

class GdiBitmap {
public:
    // A transparent image; sizes are limited to 1 .. 32,767 (Cairo's limit).
    // A large one is fresh zeroed memory from the system: its pages cost
    // nothing until something is drawn on them.
    static std::unique_ptr<GdiBitmap> Create(int32_t width, int32_t height);
    // A transparent image to be presented on target, the cairo_t of a window
    // being painted. Where the display shares memory with the program (X with
    // MIT-SHM), the pixels lie in that memory and PresentRect hands them to
    // the server without copying a window-sized picture first; elsewhere it
    // is Create's image.
    static std::unique_ptr<GdiBitmap> CreateFor(void* target, int32_t width, int32_t height);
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

    // Whether CreateFor made this image for targets on the same display as
    // target, or for image targets when target is one (false for every image
    // Create made, and for a null target).
    bool IsMadeFor(void* target) const;

    // Writes the image as a PNG file (for looking at test frames); false on failure.
    bool WritePng(const std::string& path);

    // The picture's surface, for drawing on it or from it.
    _cairo_surface* GetSurface() const { return m_surface; }

private:
    struct FreePixels {
        void operator()(uint8_t* pixels) const;
    };

    // cleared false leaves the pixels as they come, for a maker that writes every one.
    GdiBitmap(int32_t width, int32_t height, bool cleared);
    // Over an image surface that holds its own pixels, made for presenting
    // on device; takes the surface's reference.
    GdiBitmap(_cairo_surface* surface, _cairo_device* device);

    uint8_t* Row(int64_t y) const { return m_data + y * m_stride; }

    int32_t m_width;
    int32_t m_height;
    int32_t m_stride;
    std::unique_ptr<uint8_t, FreePixels> m_pixels;
    // The pixels: m_pixels, or the memory of the surface CreateFor made.
    uint8_t* m_data = nullptr;
    _cairo_surface* m_surface = nullptr;
    // Made by CreateFor, for the display m_device (null for an image target).
    bool m_forWindow = false;
    _cairo_device* m_device = nullptr;
};

} // namespace Platform
