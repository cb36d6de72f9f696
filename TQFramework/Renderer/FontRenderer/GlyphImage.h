// The 8-bit coverage image of one glyph (0 transparent to 255 opaque), rows
// width bytes apart, and its making from FreeType's bitmaps. Shared by
// counted references; one thread at a time.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

#include <cstdint>
#include <vector>

namespace TQ {

class LGlyphImage : public virtual LRefCountedObject {
public:
    // width x height zero bytes.
    LGlyphImage(int32_t width, int32_t height);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetPitch() const { return m_width; }
    // Null outside the image.
    const uint8_t* GetPixelAddress(int32_t x, int32_t y) const;
    uint8_t* GetPixelAddress(int32_t x, int32_t y);

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<uint8_t> m_bytes;
};

using GlyphImagePtr = RCPtr<LGlyphImage>;

// A bitmap as FreeType hands it out: rows pitch bytes apart, a negative pitch
// meaning the rows are stored bottom row first from buffer on.
struct SourceBitmap {
    const uint8_t* buffer = nullptr;
    int32_t width = 0;
    int32_t rows = 0;
    int32_t pitch = 0;

    // The first byte of row y, counted from the top.
    const uint8_t* Row(int32_t y) const;
};

// A new image of the bitmap's size: one bit per pixel, most significant bit
// first, becomes 255 where set and 0 elsewhere.
GlyphImagePtr ExpandMonochrome(const SourceBitmap& bitmap);
// A new image of the bitmap's size with its coverage bytes.
GlyphImagePtr CopyCoverage(const SourceBitmap& bitmap);

} // namespace TQ
