/*
 * Draws small pictures on an ImageCanvas and checks them by reading single pixels back and by
 * encoding them as PNG. All tests but the last share one sample drawing, in which each shape is
 * laid down as a path that the next Fill or Stroke paints. The encoded bytes also go through
 * PngDecoder, so the two classes are checked against each other.
 */
#include "Platform/Graphics/ImageCanvas.h"
#include "Platform/Graphics/PngDecoder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Platform::ImageCanvas;

constexpr ImageCanvas::Rgba kWhite{255, 255, 255, 255};
constexpr ImageCanvas::Rgba kTeal{0x38, 0xB6, 0xC6, 255};

// A disc, a stroked diagonal and a rounded frame: what the skin images are made of.
void DrawSample(ImageCanvas& canvas) {
    // The centre is the middle of pixel (8, 8), so the rim reaches x = 8.5 + 5 = 13.5.
    canvas.Circle(8.5, 8.5, 5);
    canvas.Fill(kTeal);
    canvas.MoveTo(2, 30);
    canvas.LineTo(30, 2);
    canvas.Stroke(kWhite, 1.5, ImageCanvas::LineCap::Round);
    // The half-pixel origin makes the one-pixel stroke cover whole pixels: the left side fills x
    // from 18 to 19, the right side from 30 to 31.
    canvas.RoundedRectangle(18.5, 18.5, 12, 12, 4);
    canvas.Stroke(kWhite, 1);
}

TEST(ImageCanvas, FilledShapesCoverTheirInsideAndLeaveTheRestTransparent) {
    ImageCanvas canvas(32, 32);
    ASSERT_TRUE(canvas.IsValid());
    DrawSample(canvas);
    const ImageCanvas::Rgba centre = canvas.GetPixel(8, 8);
    EXPECT_EQ(centre.r, kTeal.r);
    EXPECT_EQ(centre.g, kTeal.g);
    EXPECT_EQ(centre.b, kTeal.b);
    EXPECT_EQ(centre.a, 255);
    // The frame's corner arc is centred on (26.5, 26.5) and its stroke reaches 4.5 out; this pixel
    // starts about 4.95 away, so it stays empty.
    EXPECT_EQ(canvas.GetPixel(30, 30).a, 0);
    EXPECT_EQ(canvas.GetPixel(-1, 0).a, 0);
    EXPECT_EQ(canvas.GetPixel(32, 0).a, 0);
}

TEST(ImageCanvas, EdgesAreAntiAliased) {
    ImageCanvas canvas(32, 32);
    DrawSample(canvas);
    // The disc's rim crosses pixel 13 of its middle row at half its width.
    const uint8_t rim = canvas.GetPixel(13, 8).a;
    EXPECT_GT(rim, 0);
    EXPECT_LT(rim, 255);
}

TEST(ImageCanvas, TheSameDrawingGivesTheSameBytesAndTheBytesDecode) {
    ImageCanvas first(32, 32);
    ImageCanvas second(32, 32);
    DrawSample(first);
    DrawSample(second);
    const std::string bytes = first.EncodePng();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, second.EncodePng());
    const auto decoded = Platform::PngDecoder::Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 32);
    EXPECT_EQ(decoded->height, 32);
    // Straight blue, green, red, alpha of the disc's centre.
    const size_t at = (8 * 32 + 8) * 4;
    // The offset is (8 * 32 + 8) * 4 = 1056: rows follow each other without padding.
    EXPECT_EQ(decoded->pixels[at + 0], kTeal.b);
    EXPECT_EQ(decoded->pixels[at + 2], kTeal.r);
    EXPECT_EQ(decoded->pixels[at + 3], 255);
}

TEST(ImageCanvas, ASizeOutOfRangeMakesNoCanvasAndDrawingOnItIsHarmless) {
    for (const auto& [width, height] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{5000, 10}}) {
        ImageCanvas canvas(width, height);
        EXPECT_FALSE(canvas.IsValid()) << width << " x " << height;
        DrawSample(canvas);
        EXPECT_TRUE(canvas.EncodePng().empty());
        EXPECT_EQ(canvas.GetPixel(0, 0).a, 0);
    }
}

TEST(ImageCanvas, ClearReplacesEveryPixelAndDashesLeaveGaps) {
    ImageCanvas canvas(20, 4);
    canvas.Clear(ImageCanvas::Rgba{10, 20, 30, 128});
    EXPECT_EQ(canvas.GetPixel(19, 3).a, 128);
    // Blending a transparent colour would leave alpha 128 in place; the gap checked below reads 0
    // only if Clear overwrites.
    canvas.Clear(ImageCanvas::Rgba{0, 0, 0, 0});
    const double dashes[] = {4, 4};
    canvas.MoveTo(0, 2);
    canvas.LineTo(20, 2);
    // Dashes cover x 0 to 4, 8 to 12 and so on, so pixels 1 and 9 are painted and 5 is not. Width
    // 2 around y = 2 fills rows 1 and 2 completely, hence the full alpha.
    canvas.Stroke(kWhite, 2, ImageCanvas::LineCap::Butt, dashes, 2);
    EXPECT_EQ(canvas.GetPixel(1, 2).a, 255);
    EXPECT_EQ(canvas.GetPixel(5, 2).a, 0);
    EXPECT_EQ(canvas.GetPixel(9, 2).a, 255);
}

} // namespace
