#include "TQFramework/Renderer/FontRenderer/GlyphImage.h"

#include <cstring>

namespace TQ {

LGlyphImage::LGlyphImage(int32_t width, int32_t height)
    : m_width(width < 0 ? 0 : width), m_height(height < 0 ? 0 : height),
      m_bytes(static_cast<size_t>(m_width) * static_cast<size_t>(m_height)) {}

const uint8_t* LGlyphImage::GetPixelAddress(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return nullptr;
    return m_bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
}

uint8_t* LGlyphImage::GetPixelAddress(int32_t x, int32_t y) {
    return const_cast<uint8_t*>(static_cast<const LGlyphImage*>(this)->GetPixelAddress(x, y));
}

const uint8_t* SourceBitmap::Row(int32_t y) const {
    const int64_t step = pitch < 0 ? -int64_t{pitch} : int64_t{pitch};
    const int64_t index = pitch < 0 ? int64_t{rows} - 1 - y : y;
    return buffer + index * step;
}

GlyphImagePtr ExpandMonochrome(const SourceBitmap& bitmap) {
    GlyphImagePtr image(new LGlyphImage(bitmap.width, bitmap.rows));
    for (int32_t y = 0; y < image->GetHeight(); ++y) {
        const uint8_t* source = bitmap.Row(y);
        uint8_t* target = image->GetPixelAddress(0, y);
        for (int32_t x = 0; x < image->GetWidth(); ++x)
            target[x] = (source[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
    return image;
}

GlyphImagePtr CopyCoverage(const SourceBitmap& bitmap) {
    GlyphImagePtr image(new LGlyphImage(bitmap.width, bitmap.rows));
    for (int32_t y = 0; y < image->GetHeight(); ++y) {
        if (image->GetWidth() != 0)
            std::memcpy(image->GetPixelAddress(0, y), bitmap.Row(y), static_cast<size_t>(image->GetWidth()));
    }
    return image;
}

} // namespace TQ
