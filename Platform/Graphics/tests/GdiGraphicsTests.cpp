/*
 * Pins drawing, bitmaps and fonts to exact pixels and measures instead of comparing stored
 * pictures. Most tests draw on a small bitmap through a GdiGraphics, flush it, and let CoverageOf
 * scan for one exact colour; others read single pixels. Colours are 0xAARRGGBB: GetPixel gives
 * them straight, GetPremultipliedPixel with the colour multiplied by alpha. The font tests expect
 * DejaVu Sans to be installed and use Cairo's own text measure as the reference.
 */
#include "Platform/Graphics/GdiBitmap.h"
#include "Platform/Graphics/GdiFont.h"
#include "Platform/Graphics/GdiGraphics.h"
#include "Platform/Graphics/GdiPath.h"

#include <cairo.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using Platform::GdiBitmap;
using Platform::GdiFont;
using Platform::GdiGraphics;
using Platform::GdiPath;

constexpr uint32_t kRed = 0xFFFF0000u;

// The number of pixels of the bitmap that are exactly argb, and their bounds.
struct Coverage {
    int32_t count = 0;
    // The bounds start inverted, so the first matching pixel sets all four. Right and bottom are
    // inclusive; with no match, count stays 0 and right stays below left.
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Only an exact match counts, so an edge pixel blended by antialiasing is left out and shows up as
// a wrong count or bound.
Coverage CoverageOf(const GdiBitmap& bitmap, uint32_t argb) {
    Coverage c;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
            if (bitmap.GetPixel(x, y) == argb) {
                ++c.count;
                c.left = std::min(c.left, x);
                c.top = std::min(c.top, y);
                c.right = std::max(c.right, x);
                c.bottom = std::max(c.bottom, y);
            }
    return c;
}

TEST(GdiGraphics, IntegerRectangleFillsExactlyItsPixels) {
    auto bitmap = GdiBitmap::Create(20, 20);
    GdiGraphics g(*bitmap);
    g.FillRectangle(3, 4, 5, 6, kRed);
    g.Flush();
    const Coverage c = CoverageOf(*bitmap, kRed);
    // 5 x 6 pixels. The bounds are inclusive, so the last column is 3 + 5 - 1 = 7 and the last row
    // 4 + 6 - 1 = 9.
    EXPECT_EQ(c.count, 30);
    EXPECT_EQ(c.left, 3);
    EXPECT_EQ(c.top, 4);
    EXPECT_EQ(c.right, 7);
    EXPECT_EQ(c.bottom, 9);
}

TEST(GdiGraphics, OnePixelOutlineCoversBothEdgeLines) {
    // GDI+ puts the right and bottom lines on x + width and y + height.
    auto bitmap = GdiBitmap::Create(20, 20);
    GdiGraphics g(*bitmap);
    g.DrawRectangle(2, 2, 5, 5, kRed, 1.0f);
    g.Flush();
    const Coverage c = CoverageOf(*bitmap, kRed);
    EXPECT_EQ(c.left, 2);
    EXPECT_EQ(c.right, 7);
    EXPECT_EQ(c.top, 2);
    EXPECT_EQ(c.bottom, 7);
    // The inside of the outline must stay untouched.
    EXPECT_EQ(bitmap->GetPixel(4, 4), 0u);
}

TEST(GdiGraphics, TranslationAndClipMoveAndCutDrawing) {
    auto bitmap = GdiBitmap::Create(20, 20);
    GdiGraphics g(*bitmap);
    g.SetTranslation(5, 5);
    g.SetClip(0, 0, 3, 3);
    g.FillRectangle(0, 0, 10, 10, kRed);
    g.Flush();
    const Coverage c = CoverageOf(*bitmap, kRed);
    // The clip is translated along with the drawing and covers pixels 5 to 7 on both axes, so 9 of
    // the rectangle's 100 pixels remain.
    EXPECT_EQ(c.count, 9);
    EXPECT_EQ(c.left, 5);
    EXPECT_EQ(c.top, 5);
}

TEST(GdiGraphics, ClipFarBeyondTheSurfaceStillLetsDrawingThrough) {
    // A fresh render state clips to (-5e15, -5e15, 1e16, 1e16).
    auto bitmap = GdiBitmap::Create(10, 10);
    GdiGraphics g(*bitmap);
    g.SetTranslation(3, 3);
    // These values are far outside the range of a 32-bit integer. Were they to wrap on conversion,
    // the clip could end up empty or misplaced and the small square would vanish.
    g.SetClip(-5e15f, -5e15f, 1e16f, 1e16f);
    g.FillRectangle(0, 0, 2, 2, kRed);
    g.Flush();
    EXPECT_EQ(CoverageOf(*bitmap, kRed).count, 4);
    EXPECT_EQ(bitmap->GetPixel(3, 3), kRed);
}

TEST(GdiGraphics, ClipStaysWhereItWasSetWhenTheTranslationMovesBeforeTheDraw) {
    // The clip is given in the coordinates in force when it is set, even
    // though nothing is drawn under it until the translation has moved.
    auto bitmap = GdiBitmap::Create(20, 20);
    GdiGraphics g(*bitmap);
    g.SetTranslation(2, 2);
    g.SetClip(0, 0, 4, 4);
    g.SetTranslation(0, 0);
    g.FillRectangle(0, 0, 20, 20, kRed);
    g.Flush();
    const Coverage c = CoverageOf(*bitmap, kRed);
    // The clip was set at translation (2, 2) and so holds pixels 2 to 5 on both axes, 4 x 4 = 16.
    // Had it followed the later translation, left would be 0 and bottom 3.
    EXPECT_EQ(c.count, 16);
    EXPECT_EQ(c.left, 2);
    EXPECT_EQ(c.bottom, 5);

    // Clipped, reset, clipped again to the rectangle drawn under before:
    // each draw sees the clip set last.
    constexpr uint32_t kBlue = 0xFF0000FFu;
    g.ResetClip();
    g.FillRectangle(10, 10, 2, 2, kBlue);
    g.SetClip(2, 2, 4, 4);
    g.FillRectangle(0, 0, 20, 20, kBlue);
    g.Flush();
    // 4 pixels from the unclipped square at (10, 10) plus the 16 inside the new clip, where blue
    // replaces the red. Pixel (6, 6) lies just outside that clip.
    EXPECT_EQ(CoverageOf(*bitmap, kBlue).count, 20);
    EXPECT_EQ(bitmap->GetPixel(11, 11), kBlue);
    EXPECT_EQ(bitmap->GetPixel(6, 6), 0u);
}

TEST(GdiGraphics, AnOpaqueFillCoversThePixelsATranslucentOneCovers) {
    // Opaque fills on whole pixels are written straight into the image,
    // translucent ones go through Cairo: both cover the same pixels, with
    // translations and clips on and off whole pixels, partly or wholly
    // outside the image.
    struct Case {
        // dx and dy are the translation. The clip and the rectangle are both given in translated
        // coordinates, and empty says that no pixel may be touched.
        double dx, dy;
        bool clipped;
        float clipX, clipY, clipWidth, clipHeight;
        int32_t x, y, width, height;
        bool empty;
    };
    // In the second case the clip lands on columns 3 to 6 and rows 2 to 5, which leaves 16 pixels
    // of the 10 x 10 fill. The last three cases must draw nothing: a clip of zero width, a clip of
    // negative width, and a rectangle that starts at column 16 of a 16-pixel image.
    const Case cases[] = {
        {0, 0, false, 0, 0, 0, 0, 2, 3, 5, 4, false},
        {3, 2, true, 0, 0, 4, 4, 0, 0, 10, 10, false},
        {-4, -3, false, 0, 0, 0, 0, 0, 0, 8, 8, false},
        {5, 5, true, -5, -5, 30, 30, 10, 10, 20, 20, false},
        {1.5, 0.5, false, 0, 0, 0, 0, 2, 2, 4, 4, false},
        {0, 0, true, 1.5f, 2.25f, 6, 5, 0, 0, 12, 12, false},
        {2, 2, true, 1, 1, 0, 3, 0, 0, 10, 10, true},
        {0, 0, true, 4, 4, -3, 3, 0, 0, 10, 10, true},
        {0, 0, false, 0, 0, 0, 0, 16, 0, 4, 4, true},
    };
    for (const Case& c : cases) {
        // Draws the case on a fresh bitmap and returns one character per pixel, row by row. Any
        // nonzero pixel counts as covered, which makes the opaque and the translucent result
        // comparable although their colours differ.
        const auto covered = [&c](uint32_t argb) {
            auto bitmap = GdiBitmap::Create(16, 16);
            GdiGraphics g(*bitmap);
            g.SetTranslation(c.dx, c.dy);
            if (c.clipped)
                g.SetClip(c.clipX, c.clipY, c.clipWidth, c.clipHeight);
            g.FillRectangle(c.x, c.y, c.width, c.height, argb);
            g.Flush();
            std::string mask;
            for (int32_t y = 0; y < bitmap->GetHeight(); ++y)
                for (int32_t x = 0; x < bitmap->GetWidth(); ++x)
                    mask += bitmap->GetPremultipliedPixel(x, y) != 0 ? '#' : '.';
            return mask;
        };
        const std::string opaque = covered(kRed);
        EXPECT_EQ(opaque, covered(0x80FF0000u))
            << c.dx << "," << c.dy << " clip " << c.clipX << "," << c.clipY;
        // Comparing the two masks alone would also pass if both were wrongly blank, so the
        // expected emptiness is checked separately.
        EXPECT_EQ(opaque.find('#') == std::string::npos, c.empty) << c.dx << "," << c.dy;
    }
}

TEST(GdiGraphics, DrawingAnImageOntoItselfReadsThePictureBeforeTheDraw) {
    auto bitmap = GdiBitmap::Create(10, 1);
    GdiGraphics g(*bitmap);
    g.FillRectangle(0, 0, 4, 1, kRed);
    // Overlapping copy four pixels to the right.
    g.DrawImage(*bitmap, 2, 0, 8, 1, 0, 0, 8, 1);
    g.Flush();
    // Source columns 0 to 3 are red and land on columns 2 to 5, so red runs from 0 to 5. A copy in
    // place from left to right would read columns it had just written and carry the red on to the
    // right edge.
    const Coverage c = CoverageOf(*bitmap, kRed);
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.right, 5);
    EXPECT_EQ(c.count, 6);
}

TEST(GdiBitmap, WritePixelsStoresTransparentColourAndStaysInside) {
    auto bitmap = GdiBitmap::Create(8, 8);
    GdiGraphics g(*bitmap);
    g.FillRectangle(0, 0, 8, 8, kRed);
    // Covers only columns and rows 0 and 1, as -100 + 102 = 2. The pixels are replaced, not
    // blended: blending a colour with zero alpha would have left the red there.
    bitmap->WritePixels(-100, -100, 102, 102, 0x00123456u);
    // The huge size must be cut to the image. White at alpha 0x80 reads back premultiplied as 0x80
    // in every channel.
    bitmap->WritePixels(6, 6, 1 << 30, 1 << 30, 0x80FFFFFFu);
    EXPECT_EQ(bitmap->GetPremultipliedPixel(0, 0), 0u);
    EXPECT_EQ(bitmap->GetPremultipliedPixel(1, 1), 0u);
    EXPECT_EQ(bitmap->GetPixel(2, 2), kRed);
    EXPECT_EQ(bitmap->GetPremultipliedPixel(7, 7), 0x80808080u);
}

TEST(GdiBitmap, StraightPixelsArePremultipliedOnce) {
    // The second pixel is white with zero alpha, whose colour must vanish once multiplied. The
    // last argument below, 8, is the row length in bytes: 2 pixels of 4 bytes.
    const uint32_t pixels[2] = {0x80FF0000u, 0x00FFFFFFu};
    auto bitmap = GdiBitmap::FromStraightPixels(pixels, 2, 1, 8);
    EXPECT_EQ(bitmap->GetPremultipliedPixel(0, 0), 0x80800000u);
    EXPECT_EQ(bitmap->GetPremultipliedPixel(1, 0), 0u);
    // Going back to straight colour restores the full red: 0x80 * 255 / 0x80 = 255.
    EXPECT_EQ(bitmap->GetPixel(0, 0), 0x80FF0000u);
}

TEST(GdiGraphics, TextureFillMatchesDrawnTiles) {
    uint32_t pixels[10 * 10];
    // Gives each of the 100 pixels its own opaque colour, so a shifted or flipped tile cannot go
    // unnoticed. The largest value, 99 * 2411 = 238689, stays within the 24 colour bits and leaves
    // alpha alone.
    for (int i = 0; i < 100; ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2411);
    auto tile = GdiBitmap::FromStraightPixels(pixels, 10, 10, 40);
    auto byTexture = GdiBitmap::Create(40, 40);
    auto byTiles = GdiBitmap::Create(40, 40);
    // No Flush is called in this test. This temporary ends with its statement, and the block below
    // ends g, before the pixels are compared.
    GdiGraphics(*byTexture).FillTexture(*tile, 0, 0, 10, 10, 40, 40);
    {
        GdiGraphics g(*byTiles);
        for (int y = 0; y < 40; y += 10)
            for (int x = 0; x < 40; x += 10)
                g.DrawImage(*tile, x, y, 10, 10, 0, 0, 10, 10);
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(byTexture->GetPixel(x, y), byTiles->GetPixel(x, y)) << x << "," << y;
}

TEST(GdiGraphics, EvenOddFillLeavesTheInnerSquareEmpty) {
    GdiPath path;
    const GdiPath::Point outer[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const GdiPath::Point inner[] = {{3, 3}, {7, 3}, {7, 7}, {3, 7}};
    path.AddPolygon(outer, 4);
    // Both squares run in the same direction, so a winding fill would paint the inner one as well.
    // Under the even-odd rule (5, 5) lies in two squares and stays empty, while (1, 1) lies in one
    // and is filled.
    path.AddPolygon(inner, 4);
    auto bitmap = GdiBitmap::Create(12, 12);
    GdiGraphics(*bitmap).FillPath(path, kRed, 1, 1);
    EXPECT_EQ(bitmap->GetPixel(1, 1), kRed);
    EXPECT_EQ(bitmap->GetPixel(5, 5), 0u);
}

// GDI+'s high-speed pixel model: pixel centres lie on whole coordinates and
// a pixel is filled when its centre is inside (or on a top or left edge), so
// a polygon at half coordinates covers the pixels from the next whole one.
TEST(GdiGraphics, PolygonFillsCoverThePixelsWhoseCentresTheyHold) {
    struct Row {
        float left, top, right, bottom;
        int32_t pixelLeft, pixelTop, pixelRight, pixelBottom;
    };
    // In the last row the centres from 1.75 to 4.5 are columns 2 to 4, and those from 12.5 to
    // 14.25 are rows 13 and 14, giving 3 x 2 = 6 pixels. In the first row the right edge is at 8,
    // and a centre on a right edge is not filled, so column 7 is the last.
    const Row rows[] = {
        {3, 4, 8, 10, 3, 4, 7, 9},                    // whole numbers: exactly the pixels inside
        {10.5f, 10.5f, 15.5f, 15.5f, 11, 11, 15, 15}, // halves: centres 11 to 15
        {2.25f, 2.75f, 6.25f, 6.75f, 3, 3, 6, 6},     // quarters
        {1.75f, 12.5f, 4.5f, 14.25f, 2, 13, 4, 14},
    };
    for (const Row& row : rows) {
        GdiPath path;
        const GdiPath::Point corners[] = {
            {row.left, row.top}, {row.right, row.top}, {row.right, row.bottom}, {row.left, row.bottom}};
        path.AddPolygon(corners, 4);
        auto bitmap = GdiBitmap::Create(20, 20);
        GdiGraphics g(*bitmap);
        g.FillPath(path, kRed, 1, 1);
        g.Flush();
        const Coverage c = CoverageOf(*bitmap, kRed);
        const std::string at = std::to_string(row.left) + "," + std::to_string(row.top);
        EXPECT_EQ(c.left, row.pixelLeft) << at;
        EXPECT_EQ(c.top, row.pixelTop) << at;
        EXPECT_EQ(c.right, row.pixelRight) << at;
        EXPECT_EQ(c.bottom, row.pixelBottom) << at;
        // With the bounds already checked, the count shows that the rectangle has no holes.
        EXPECT_EQ(c.count, (row.pixelRight - row.pixelLeft + 1) * (row.pixelBottom - row.pixelTop + 1)) << at;
    }
    // A triangle at half coordinates: centre (11, 11) is its corner's pixel,
    // (10, 10) lies outside; the long side runs through x + y = 27.
    GdiPath triangle;
    const GdiPath::Point points[] = {{10.5f, 10.5f}, {16.5f, 10.5f}, {10.5f, 16.5f}};
    triangle.AddPolygon(points, 3);
    auto bitmap = GdiBitmap::Create(20, 20);
    GdiGraphics g(*bitmap);
    g.FillPath(triangle, kRed, 1, 1);
    g.Flush();
    EXPECT_EQ(bitmap->GetPixel(10, 10), 0u);
    EXPECT_EQ(bitmap->GetPixel(11, 11), kRed);
    // The centre (15, 11) adds up to 26, inside the long side, while (16, 12) and (12, 16) below
    // add up to 28 and lie beyond it.
    EXPECT_EQ(bitmap->GetPixel(15, 11), kRed);
    EXPECT_EQ(bitmap->GetPixel(11, 15), kRed);
    EXPECT_EQ(bitmap->GetPixel(16, 12), 0u);
    EXPECT_EQ(bitmap->GetPixel(12, 16), 0u);
}

TEST(GdiFont, DejaVuSansHasItsWindowsMetrics) {
    auto font = GdiFont::Create("DejaVu Sans", 16.0f, 0);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetFaceFamily(), "DejaVu Sans");
    // The metrics are in the font's design units, 2048 to the em, and so do not depend on the size
    // of 16 asked for.
    EXPECT_EQ(font->GetEmHeight(), 2048);
    EXPECT_EQ(font->GetCellAscent(), 1901);
    EXPECT_EQ(font->GetCellDescent(), 483);
    EXPECT_GE(font->GetLineSpacing(), 1901 + 483);
    // Trailing spaces count towards the advance.
    EXPECT_GT(font->MeasureAdvance("Hello  "), font->MeasureAdvance("Hello"));
}

TEST(GdiFont, RememberedCharacterAdvancesMeasureRunsAsCairoDoes) {
    // Exactly Cairo's own measure of the whole run, whatever was measured
    // before: control characters, spaces, punctuation, and text beyond ASCII
    // (measured whole) in between.
    const char* const runs[] = {
        "Hello  ",  "arpeggiator gate",           "W",      "WWW.iii", " ", "a\tb", "caf\xc3\xa9 au lait",
        "{[(|)]}~", "Lead 2 \xe2\x80\x94 bright", "Hello  "};
    for (const float size : {9.0f, 12.5f, 16.0f}) {
        for (const int32_t style : {0, GdiFont::kBold | GdiFont::kItalic}) {
            auto font = GdiFont::Create("DejaVu Sans", size, style);
            ASSERT_TRUE(font);
            // One font measures all the runs in turn, so the closing "Hello  " is measured after
            // its characters have been seen before and must still give the same number.
            for (const char* run : runs) {
                cairo_text_extents_t whole;
                cairo_scaled_font_text_extents(font->GetScaledFont(), run, &whole);
                // Compared exactly, without a tolerance: an advance built up from single
                // characters has to round to the same float as Cairo's measure of the whole run.
                EXPECT_EQ(font->MeasureAdvance(run), static_cast<float>(whole.x_advance))
                    << run << " at " << size << " style " << style;
            }
        }
    }
}

TEST(GdiFont, MissingFamilyFallsBackToAnInstalledFace) {
    auto font = GdiFont::Create("No Such Family 1234", 12.0f, 0);
    ASSERT_TRUE(font);
    // Which face steps in depends on the machine, so the test asks only that it has a name and can
    // measure text.
    EXPECT_FALSE(font->GetFaceFamily().empty());
    EXPECT_GT(font->MeasureAdvance("abc"), 0.0f);
}

TEST(GdiFont, SizesCairoCannotScaleMakeNoFont) {
    // NaN needs its own case because every ordered comparison with it is false, so a plain test
    // for size <= 0 would let it through.
    for (float size : {0.0f, -3.0f, std::nanf(""), INFINITY})
        EXPECT_FALSE(GdiFont::Create("DejaVu Sans", size, 0)) << size;
}

TEST(GdiBitmap, PresentCopiesOnlyTheRectangle) {
    auto source = GdiBitmap::Create(10, 10);
    GdiGraphics(*source).FillRectangle(0, 0, 10, 10, kRed);
    auto window = GdiBitmap::Create(10, 10);
    GdiGraphics target(*window);
    source->PresentRect(target.GetNativeContext(), 2, 3, 4, 5);
    target.Flush();
    const Coverage c = CoverageOf(*window, kRed);
    // 4 x 5 pixels. They stay at (2, 3) in the window, and the rest of the all-red source is not
    // copied.
    EXPECT_EQ(c.count, 20);
    EXPECT_EQ(c.left, 2);
    EXPECT_EQ(c.top, 3);
}

} // namespace
