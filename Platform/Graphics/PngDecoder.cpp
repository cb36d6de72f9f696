#include "Platform/Graphics/PngDecoder.h"

#include <cairo.h>
#include <cstring>
#include <memory>

namespace Platform {

namespace {

struct ByteSource {
    const uint8_t* next;
    size_t left;
};

cairo_status_t ReadBytes(void* closure, unsigned char* out, unsigned int length) {
    auto* source = static_cast<ByteSource*>(closure);
    if (length > source->left)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, source->next, length);
    source->next += length;
    source->left -= length;
    return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Cairo hands out RGB24 for opaque images; anything that is not ARGB32 is
// painted onto an ARGB32 surface so one loop below reads every image.
SurfacePtr AsArgb32(SurfacePtr surface) {
    if (cairo_image_surface_get_format(surface.get()) == CAIRO_FORMAT_ARGB32)
        return surface;
    SurfacePtr argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                               cairo_image_surface_get_width(surface.get()),
                                               cairo_image_surface_get_height(surface.get())));
    if (cairo_surface_status(argb.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_t* cr = cairo_create(argb.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_paint(cr);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(argb.get());
    return argb;
}

// Cairo keeps colour multiplied by alpha; the bitmaps keep it straight.
uint8_t Unpremultiply(uint32_t channel, uint32_t alpha) {
    const uint32_t straight = (channel * 255 + alpha / 2) / alpha;
    return static_cast<uint8_t>(straight > 255 ? 255 : straight);
}

} // namespace

std::optional<StraightImage> PngDecoder::Decode(const void* data, size_t size) {
    if (!data || size == 0)
        return std::nullopt;
    ByteSource source{static_cast<const uint8_t*>(data), size};
    SurfacePtr surface(cairo_image_surface_create_from_png_stream(&ReadBytes, &source));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    surface = AsArgb32(std::move(surface));
    if (!surface)
        return std::nullopt;
    cairo_surface_flush(surface.get());

    StraightImage image;
    image.width = cairo_image_surface_get_width(surface.get());
    image.height = cairo_image_surface_get_height(surface.get());
    if (image.width <= 0 || image.height <= 0)
        return std::nullopt;
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* rows = cairo_image_surface_get_data(surface.get());
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    image.pixels.resize(rowBytes * static_cast<size_t>(image.height));
    for (int32_t y = 0; y < image.height; ++y) {
        // ARGB32 pixels are native-endian 32-bit words: read them as words so
        // the byte order written below is B, G, R, A on any machine.
        const unsigned char* row = rows + static_cast<size_t>(y) * static_cast<size_t>(stride);
        uint8_t* out = image.pixels.data() + static_cast<size_t>(y) * rowBytes;
        for (int32_t x = 0; x < image.width; ++x, out += 4) {
            uint32_t word;
            std::memcpy(&word, row + static_cast<size_t>(x) * 4, 4);
            const uint32_t a = word >> 24;
            const uint32_t r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
            if (a == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
            } else if (a == 255) {
                out[0] = static_cast<uint8_t>(b);
                out[1] = static_cast<uint8_t>(g);
                out[2] = static_cast<uint8_t>(r);
                out[3] = 255;
            } else {
                out[0] = Unpremultiply(b, a);
                out[1] = Unpremultiply(g, a);
                out[2] = Unpremultiply(r, a);
                out[3] = static_cast<uint8_t>(a);
            }
        }
    }
    return image;
}

} // namespace Platform
