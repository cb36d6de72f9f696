#include "Platform/Graphics/PngDecoder.h"

#include <cairo.h>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A PNG made by Cairo from a surface whose premultiplied words are given row by row.
std::vector<uint8_t> EncodePng(cairo_format_t format, int width, int height,
                               const std::vector<uint32_t>& words) {
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(data + y * stride, &words[static_cast<size_t>(y * width)],
                    static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(surface);
    std::vector<uint8_t> png;
    EXPECT_EQ(cairo_surface_write_to_png_stream(surface, &AppendBytes, &png), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    return png;
}

std::vector<uint8_t> PixelBytes(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    return {b, g, r, a};
}

std::vector<uint8_t> PixelAt(const Platform::StraightImage& image, int x, int y) {
    const uint8_t* p = image.pixels.data() + (static_cast<size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(PngDecoder, GivesStraightBgraPixelsRowByRow) {
    // Premultiplied words: half-transparent full red, opaque green, transparent, opaque blue-ish.
    const std::vector<uint32_t> words = {0x80800000u, 0xFF00FF00u, 0x00000000u, 0xFF102030u};
    const auto png = EncodePng(CAIRO_FORMAT_ARGB32, 2, 2, words);
    const auto image = Platform::PngDecoder::Decode(png.data(), png.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    ASSERT_EQ(image->pixels.size(), 16u);
    EXPECT_EQ(PixelAt(*image, 0, 0), PixelBytes(0, 0, 0xFF, 0x80));
    EXPECT_EQ(PixelAt(*image, 1, 0), PixelBytes(0, 0xFF, 0, 0xFF));
    EXPECT_EQ(PixelAt(*image, 0, 1), PixelBytes(0, 0, 0, 0));
    EXPECT_EQ(PixelAt(*image, 1, 1), PixelBytes(0x30, 0x20, 0x10, 0xFF));
}

TEST(PngDecoder, OpaqueImagesGetFullAlpha) {
    const auto png = EncodePng(CAIRO_FORMAT_RGB24, 3, 1, {0x00112233u, 0x00FFFFFFu, 0x00000000u});
    const auto image = Platform::PngDecoder::Decode(png.data(), png.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(PixelAt(*image, 0, 0), PixelBytes(0x33, 0x22, 0x11, 0xFF));
    EXPECT_EQ(PixelAt(*image, 1, 0), PixelBytes(0xFF, 0xFF, 0xFF, 0xFF));
    EXPECT_EQ(PixelAt(*image, 2, 0), PixelBytes(0, 0, 0, 0xFF));
}

TEST(PngDecoder, EveryTruncationGivesNothing) {
    std::vector<uint32_t> words(16 * 16);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFF);
    const auto png = EncodePng(CAIRO_FORMAT_ARGB32, 16, 16, words);
    ASSERT_TRUE(Platform::PngDecoder::Decode(png.data(), png.size()));
    for (size_t cut = 0; cut < png.size(); ++cut)
        EXPECT_FALSE(Platform::PngDecoder::Decode(png.data(), cut)) << "cut at " << cut;
}

TEST(PngDecoder, BytesThatAreNoPngGiveNothing) {
    const char text[] = "<?xml version=\"1.0\"?><skin/>";
    EXPECT_FALSE(Platform::PngDecoder::Decode(text, sizeof text));
    EXPECT_FALSE(Platform::PngDecoder::Decode(nullptr, 0));

    const auto png = EncodePng(CAIRO_FORMAT_ARGB32, 4, 4, std::vector<uint32_t>(16, 0xFF808080u));
    auto badSignature = png;
    badSignature[1] ^= 0x20;
    EXPECT_FALSE(Platform::PngDecoder::Decode(badSignature.data(), badSignature.size()));
    auto badHeader = png;
    badHeader[29] ^= 0x5A; // the header chunk fails its check sum
    EXPECT_FALSE(Platform::PngDecoder::Decode(badHeader.data(), badHeader.size()));
}

} // namespace
