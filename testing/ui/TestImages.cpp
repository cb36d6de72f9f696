/*
 * Makes test images from a rule for each pixel: WriteTestPng fills an array of straight-alpha
 * pixels and saves it through GdiBitmap, while PatternBitmap writes its pattern into a pixel
 * buffer in memory and touches no file.
 */
#include "testing/ui/TestImages.h"

#include "Platform/Graphics/GdiBitmap.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Graphics/PixelBuffer.h"

#include <vector>

namespace TQTest {

bool WriteTestPng(const std::string& path, int32_t width, int32_t height,
                  const std::function<uint32_t(int32_t x, int32_t y)>& pixel) {
    if (width <= 0 || height <= 0)
        return false;
    // Filled row after row without padding, which is what the stride of width times four bytes
    // passed below relies on.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                pixel(x, y);
    const auto image = Platform::GdiBitmap::FromStraightPixels(pixels.data(), width, height,
                                                               width * int32_t(sizeof(uint32_t)));
    return image && image->WritePng(path);
}

namespace {

// A bitmap over pixels the test chooses.
class PixelBitmap : public TQ::LBitmap {
public:
    explicit PixelBitmap(const TQ::RCPtr<TQ::LPixelBuffer<long>>& pixels) : TQ::LBitmap(pixels) {}
};

} // namespace

// The pixel at (3, 5) is 0xFF030555, so a test can read a drawn pixel's source position from its
// bytes.
TQ::RCPtr<TQ::LBitmap> PatternBitmap(int32_t width, int32_t height) {
    TQ::RCPtr<TQ::LPixelBuffer<long>> pixels(new TQ::LPixelBuffer<long>(width, height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            *pixels->GetPixelAddress(x, y) = PatternPixel(x, y);
    return TQ::RCPtr<TQ::LBitmap>(new PixelBitmap(pixels));
}

} // namespace TQTest
