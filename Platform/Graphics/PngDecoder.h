// Decodes PNG images held in memory into straight (not premultiplied) 32-bit
// pixels, the form the framework's bitmaps keep. Stateless; any thread.
// Nothing here throws: an image that does not decode gives nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Platform {

// A decoded image: rows of width x 4 bytes, top row first, each pixel the
// bytes blue, green, red, alpha with the colour not multiplied by alpha.
struct StraightImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

class PngDecoder {
public:
    // The largest image decoded, far above any skin image: a few kilobytes
    // of PNG can describe gigabytes of pixels.
    static constexpr uint32_t kMaxSide = 16384;
    static constexpr uint64_t kMaxPixels = uint64_t{64} * 1024 * 1024;

    // The image the bytes hold, or nothing when they are not a complete PNG
    // image (truncated, corrupt, another format, empty) or when its header
    // gives a size over the limits (refused before decoding, with one debug
    // line).
    static std::optional<StraightImage> Decode(const void* data, size_t size);
    // The width and height the bytes' header gives, read without decoding;
    // nothing when they do not start like a PNG image.
    struct Size {
        uint32_t width = 0;
        uint32_t height = 0;
    };
    static std::optional<Size> HeaderSize(const void* data, size_t size);
};

} // namespace Platform
