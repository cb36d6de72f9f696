// Test images on disk: writes a PNG file whose straight 0xAARRGGBB pixels a
// function gives, for tests of code that loads skin images by file name.
// Test thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace TQTest {

// Writes a width x height PNG at path; false when it cannot be written.
// Pixels with alpha 0 or 255 read back exactly.
bool WriteTestPng(const std::string& path, int32_t width, int32_t height,
                  const std::function<uint32_t(int32_t x, int32_t y)>& pixel);

} // namespace TQTest
