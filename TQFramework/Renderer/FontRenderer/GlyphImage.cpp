/*
 * Turns a FreeType bitmap into a coverage image of the same size row by row, with
 * SourceBitmap::Row hiding the direction in which the rows are stored.
 */
#include "TQFramework/Renderer/FontRenderer/GlyphImage.h"

#include <cstring>

namespace TQ {

const uint8_t* SourceBitmap::Row(int32_t y) const {
    const int64_t step = pitch < 0 ? -int64_t{pitch} : int64_t{pitch};
    // With 4 rows and pitch -8, row 0 is the last one stored: index 3, at byte 24.
    const int64_t index = pitch < 0 ? int64_t{rows} - 1 - y : y;
    return buffer + index * step;
}

GlyphImagePtr ExpandMonochrome(const SourceBitmap& bitmap) {
    GlyphImagePtr image(new LPixelBuffer<unsigned char>(bitmap.width, bitmap.rows));
    for (int32_t y = 0; y < image->GetHeight(); ++y) {
        const uint8_t* source = bitmap.Row(y);
        uint8_t* target = image->GetPixelAddress(0, y);
        // Pixel 10 is in byte 1, under the mask 0x80 >> 2.
        for (int32_t x = 0; x < image->GetWidth(); ++x)
            target[x] = (source[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
    return image;
}

GlyphImagePtr CopyCoverage(const SourceBitmap& bitmap) {
    GlyphImagePtr image(new LPixelBuffer<unsigned char>(bitmap.width, bitmap.rows));
    for (int32_t y = 0; y < image->GetHeight(); ++y) {
        // An empty bitmap may have a null buffer, which memcpy must not get.
        if (image->GetWidth() != 0)
            std::memcpy(image->GetPixelAddress(0, y), bitmap.Row(y), static_cast<size_t>(image->GetWidth()));
    }
    return image;
}

} // namespace TQ
