#include "testing/ui/TestImages.h"

#include "Platform/Graphics/GdiBitmap.h"

#include <vector>

namespace TQTest {

bool WriteTestPng(const std::string& path, int32_t width, int32_t height,
                  const std::function<uint32_t(int32_t x, int32_t y)>& pixel) {
    if (width <= 0 || height <= 0)
        return false;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                pixel(x, y);
    const auto image = Platform::GdiBitmap::FromStraightPixels(pixels.data(), width, height,
                                                               width * int32_t(sizeof(uint32_t)));
    return image && image->WritePng(path);
}

} // namespace TQTest
