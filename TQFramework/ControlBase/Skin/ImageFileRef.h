// The image reference of a visual part: a file (or "::" resource) name and the
// rectangle taken from that image. A part holds two, its image and the mask
// of its tint. Plain value, copied by value; any thread that owns it.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LBitmap;

struct ImageFileRef {
    // Empty means no image.
    WString file;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    ImageFileRef() = default;
    ImageFileRef(const WString& file_, int32_t x_, int32_t y_, int32_t width_, int32_t height_)
        : file(file_), x(x_), y(y_), width(width_), height(height_) {}

    bool IsEmpty() const { return file.IsEmpty(); }

    // The same file name ignoring letter case and, for a non-empty name, the
    // same rectangle. Two references without a name are equal.
    bool IsEqual(const ImageFileRef& other) const;
    // File names ignoring case first; without a name nothing more counts.
    // Rectangles of one size by x, then y; others by area (32-bit product),
    // then width, then height. A strict weak order agreeing with IsEqual.
    bool IsLess(const ImageFileRef& other) const;
    // "name:top:left:bottom:right" with the bare file name (no folders).
    WString ToString() const;

    friend bool operator==(const ImageFileRef& a, const ImageFileRef& b) { return a.IsEqual(b); }
};

// The rectangle of the named image as a view of the shared bitmap (a width or
// height of 0 or less takes the whole image); null when the image cannot be
// read or the rectangle holds no pixel of it.
RCPtr<LBitmap> LoadImageArea(const ImageFileRef& area);

} // namespace TQ
