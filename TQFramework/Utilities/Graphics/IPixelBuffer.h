// Access to a block of pixels by row and column: the framework's own pixel
// memory (LPixelBuffer) and the pixels of a bitmap (LBitmapData). P names the
// kind: long for 32-bit pixels (bytes blue, green, red, alpha; colour not
// multiplied by alpha), unsigned char for 8-bit coverage (glyphs). Used on
// the thread of whoever owns the pixels.
#pragma once

#include <cstdint>

namespace TQ {

template <class P>
struct PixelTraits;
// 32-bit pixels: one 0xAARRGGBB word, stored little-endian as B, G, R, A.
template <>
struct PixelTraits<long> {
    using Pixel = uint32_t;
};
// 8-bit pixels.
template <>
struct PixelTraits<unsigned char> {
    using Pixel = uint8_t;
};

template <class P>
class IPixelBuffer {
public:
    using Pixel = typename PixelTraits<P>::Pixel;
    static constexpr int32_t kBytesPerPixel = static_cast<int32_t>(sizeof(Pixel));

    virtual ~IPixelBuffer() = default;

    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // Bytes from the start of one row to the start of the next.
    virtual int32_t GetPitch() const = 0;
    // The address of pixel (x, y) for reading, or null outside the memory.
    const Pixel* GetPixelAddress(int32_t x, int32_t y) const {
        return const_cast<IPixelBuffer*>(this)->GetPixelAddress(x, y);
    }
    // The address of pixel (x, y) for writing, or null outside the memory.
    virtual Pixel* GetPixelAddress(int32_t x, int32_t y) = 0;
};

} // namespace TQ
