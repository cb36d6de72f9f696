// The 8-bit coverage image of one glyph and its making from FreeType's
// bitmaps. Images are shared by counted references; one thread at a time.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Graphics/PixelBuffer.h"

#include <cstdint>

namespace TQ {

// A glyph image is an 8-bit pixel buffer: 0 transparent to 255 opaque.
using GlyphImagePtr = RCPtr<LPixelBuffer<unsigned char>>;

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
