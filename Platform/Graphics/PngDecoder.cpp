#include "Platform/Graphics/PngDecoder.h"

#include "Platform/Console.h"

#include <cairo.h>
#include <cstring>
#include <memory>
#include <string>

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

// The width and height the header chunk gives, which PNG requires first
// after the signature: false when there is none to read (Cairo then refuses
// the bytes with its own checks).
bool ReadHeaderSize(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, chunk length, "IHDR", width, height.
    if (size < 24 || std::memcmp(bytes, kSignature, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    auto bigEndian = [bytes](size_t at) {
        return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
               uint32_t{bytes[at + 3]};
    };
    width = bigEndian(16);
    height = bigEndian(20);
    return true;
}

bool FitsTheLimits(uint32_t width, uint32_t height) {
    return width <= PngDecoder::kMaxSide && height <= PngDecoder::kMaxSide &&
           uint64_t{width} * height <= PngDecoder::kMaxPixels;
}

// Cairo hands out ARGB32, or RGB24 for opaque images (both native-endian
// 32-bit words, RGB24 with the top byte unused), and for other depths may
// hand out other formats: those are painted onto an ARGB32 surface so one
// loop below reads every image.
SurfacePtr AsWords(SurfacePtr surface) {
    const cairo_format_t format = cairo_image_surface_get_format(surface.get());
    if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)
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
    surface.reset();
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

std::optional<PngDecoder::Size> PngDecoder::HeaderSize(const void* data, size_t size) {
    Size header;
    if (!data || !ReadHeaderSize(static_cast<const uint8_t*>(data), size, header.width, header.height))
        return std::nullopt;
    return header;
}

std::optional<StraightImage> PngDecoder::Decode(const void* data, size_t size) {
    if (!data || size == 0)
        return std::nullopt;
    uint32_t headerWidth = 0;
    uint32_t headerHeight = 0;
    if (ReadHeaderSize(static_cast<const uint8_t*>(data), size, headerWidth, headerHeight) &&
        !FitsTheLimits(headerWidth, headerHeight)) {
        Console::DebugLine("PNG image of " + std::to_string(headerWidth) + " x " +
                           std::to_string(headerHeight) + " pixels refused: over " +
                           std::to_string(kMaxSide) + " pixels a side or " + std::to_string(kMaxPixels) +
                           " pixels in all");
        return std::nullopt;
    }
    ByteSource source{static_cast<const uint8_t*>(data), size};
    SurfacePtr surface(cairo_image_surface_create_from_png_stream(&ReadBytes, &source));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    surface = AsWords(std::move(surface));
    if (!surface)
        return std::nullopt;
    cairo_surface_flush(surface.get());
    const bool opaque = cairo_image_surface_get_format(surface.get()) == CAIRO_FORMAT_RGB24;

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
            const uint32_t a = opaque ? 255 : word >> 24;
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
