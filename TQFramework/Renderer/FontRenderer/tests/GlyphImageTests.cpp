/*
 * Runs tiny hand-written bitmaps, given as bytes, width, height and pitch, through the two
 * converters and compares the pixels, top row first, with the expected bytes.
 */
#include "TQFramework/Renderer/FontRenderer/GlyphImage.h"

#include <gtest/gtest.h>

namespace TQ {
namespace {

std::vector<uint8_t> Bytes(const LPixelBuffer<unsigned char>& image) {
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x)
            bytes.push_back(*image.GetPixelAddress(x, y));
    return bytes;
}

TEST(GlyphImageTest, MonochromeBitsExpandMostSignificantFirst) {
    const uint8_t source[] = {0xA0, 0xFF, 0x01, 0x80};
    // 0xA0 is 1010 0000, so the three pixels are on, off, on. The 0xFF is row padding and must not
    // show.
    SourceBitmap bitmap{source, 3, 1, 4};
    EXPECT_EQ(Bytes(*ExpandMonochrome(bitmap)), (std::vector<uint8_t>{255, 0, 255}));
    // Past the first byte of a row: bit 7 of the second byte is pixel 8.
    const uint8_t wide[] = {0x00, 0x80};
    EXPECT_EQ(Bytes(*ExpandMonochrome(SourceBitmap{wide, 9, 1, 2}))[8], 255);
}

TEST(GlyphImageTest, BottomUpBitmapsAreCopiedTopRowFirst) {
    // Memory holds the bottom row first when the pitch is negative.
    const uint8_t rows[] = {1, 2, 0, 0, 3, 4, 0, 0};
    EXPECT_EQ(Bytes(*CopyCoverage(SourceBitmap{rows, 2, 2, 4})), (std::vector<uint8_t>{1, 2, 3, 4}));
    // With pitch -4 the bytes 1, 2 are the bottom row, so 3, 4 come first.
    EXPECT_EQ(Bytes(*CopyCoverage(SourceBitmap{rows, 2, 2, -4})), (std::vector<uint8_t>{3, 4, 1, 2}));
    const uint8_t mono[] = {0x80, 0x40};
    EXPECT_EQ(Bytes(*ExpandMonochrome(SourceBitmap{mono, 2, 2, -1})), (std::vector<uint8_t>{0, 255, 255, 0}));
}

TEST(GlyphImageTest, EmptyBitmapGivesAnEmptyImage) {
    // Even without source bytes there is an image object, though it has no pixel to point at.
    const GlyphImagePtr image = CopyCoverage(SourceBitmap{nullptr, 0, 0, 0});
    EXPECT_EQ(image->GetWidth(), 0);
    EXPECT_EQ(image->GetPixelAddress(0, 0), nullptr);
}

} // namespace
} // namespace TQ
