// Test images: writes a PNG file whose straight 0xAARRGGBB pixels a
// function gives, for tests of code that loads skin images by file name, and
// makes bitmaps whose every pixel tells where it lies, for tests of drawing.
// Test thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"

#include <cstdint>
#include <functional>
#include <string>

namespace TQ {
class LBitmap;
}

namespace TQTest {

// An opaque colour unique to (x, y) for x and y below 256.
constexpr uint32_t PatternPixel(int32_t x, int32_t y) {
    return 0xFF000000u | (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8) | 0x55u;
}

// A root bitmap of width x height whose pixel (x, y) is PatternPixel(x, y).
TQ::RCPtr<TQ::LBitmap> PatternBitmap(int32_t width, int32_t height);

// Writes a width x height PNG at path; false when it cannot be written.
// Pixels with alpha 0 or 255 read back exactly.
bool WriteTestPng(const std::string& path, int32_t width, int32_t height,
                  const std::function<uint32_t(int32_t x, int32_t y)>& pixel);

} // namespace TQTest
