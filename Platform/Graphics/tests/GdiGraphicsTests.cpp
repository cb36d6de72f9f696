#include "Platform/Graphics/GdiBitmap.h"
#include "Platform/Graphics/GdiFont.h"
#include "Platform/Graphics/GdiGraphics.h"
#include "Platform/Graphics/GdiPath.h"

#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Platform::GdiBitmap;
using Platform::GdiFont;
using Platform::GdiGraphics;
using Platform::GdiPath;

constexpr uint32_t kRed = 0xFFFF0000u;

// The number of pixels of the bitmap that are exactly argb, and their bounds.
struct Coverage {
    int32_t count = 0;
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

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
    EXPECT_EQ(c.count, 9);
    EXPECT_EQ(c.left, 5);
    EXPECT_EQ(c.top, 5);
}

TEST(GdiGraphics, ClipFarBeyondTheSurfaceStillLetsDrawingThrough) {
    // A fresh render state clips to (-5e15, -5e15, 1e16, 1e16).
    auto bitmap = GdiBitmap::Create(10, 10);
    GdiGraphics g(*bitmap);
    g.SetTranslation(3, 3);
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
        double dx, dy;
        bool clipped;
        float clipX, clipY, clipWidth, clipHeight;
        int32_t x, y, width, height;
        bool empty;
    };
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
    const Coverage c = CoverageOf(*bitmap, kRed);
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.right, 5);
    EXPECT_EQ(c.count, 6);
}

TEST(GdiBitmap, WritePixelsStoresTransparentColourAndStaysInside) {
    auto bitmap = GdiBitmap::Create(8, 8);
    GdiGraphics g(*bitmap);
    g.FillRectangle(0, 0, 8, 8, kRed);
    bitmap->WritePixels(-100, -100, 102, 102, 0x00123456u);
    bitmap->WritePixels(6, 6, 1 << 30, 1 << 30, 0x80FFFFFFu);
    EXPECT_EQ(bitmap->GetPremultipliedPixel(0, 0), 0u);
    EXPECT_EQ(bitmap->GetPremultipliedPixel(1, 1), 0u);
    EXPECT_EQ(bitmap->GetPixel(2, 2), kRed);
    EXPECT_EQ(bitmap->GetPremultipliedPixel(7, 7), 0x80808080u);
}

// A scene drawn twice: once with the opaque fills left to wait, once with
// every fill written at once (a flush after each step). Each scene puts other
// drawing over waiting fills, or reads them, and the pictures must be equal.
TEST(GdiGraphics, FillsThatWaitGiveThePictureOfFillsWrittenAtOnce) {
    auto font = GdiFont::Create("DejaVu Sans", 13.0f, 0);
    ASSERT_TRUE(font);
    auto image = GdiBitmap::Create(6, 5);
    image->WritePixels(0, 0, 6, 5, 0x8000FF00u);
    image->WritePixels(2, 1, 2, 2, 0xFF0000FFu);
    GdiPath triangle;
    const GdiPath::Point corners[] = {{16.0f, 16.0f}, {240.0f, 32.0f}, {80.0f, 208.0f}};
    triangle.AddPolygon(corners, 3);
    using Step = std::function<void(GdiGraphics&, const GdiFont&, const GdiBitmap&, const GdiPath&)>;
    struct Scene {
        std::string name;
        std::vector<Step> steps;
    };
    std::vector<Scene> scenes = {
        {"nested grounds",
         {[](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(0, 0, 320, 240, 0xFF102030u);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(32, 24, 240, 160, 0xFF405060u);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(160, 80, 240, 240, 0xFF708090u);
          },
          // Cells cut the grounds into more parts than may wait.
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              for (int32_t y = 4; y < 240; y += 24)
                  for (int32_t x = 4; x < 320; x += 24)
                      g.FillRectangle(x, y, 12, 12, 0xFF000000u | static_cast<uint32_t>(x * 256 + y));
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(100, 50, 150, 150, 0xFFC0C0C0u);
          }}},
        {"outline, path and line over grounds",
         {[](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(0, 0, 320, 240, 0xFF102030u);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.DrawRectangle(24, 24, 160, 120, 0x80FFFFFFu, 3.0f);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(40, 40, 80, 80, 0xFF203040u);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath& p) {
              g.FillPath(p, 0x80FF00FFu, 1.0f, 1.0f);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(208, 48, 80, 160, 0xFF304050u);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath& p) {
              g.DrawPath(p, 0xFF00FFFFu, 1.0f, 1.2f, 1.0f);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(0, 160, 320, 80, 0xFF506070u);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.DrawLine(0, 232, 312, 0, 0xC0FF8000u, 2.0f);
          }}},
        {"images, a translucent fill and text over grounds, moved and clipped",
         {[](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(0, 0, 320, 240, 0xFF102030u);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) { g.SetTranslation(56, 72); },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap& i, const GdiPath&) {
              g.DrawImageAt(i, 24, 16);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap& i, const GdiPath&) {
              g.DrawImage(i, 80, 0, 96, 80, 0, 0, 6, 5);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(8, 8, 72, 72, 0x60FF0000u);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap& i, const GdiPath&) {
              g.FillTexture(i, 1, 1, 3, 3, 64, 56);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) { g.SetTranslation(0, 0); },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.SetClip(208, 128, 112, 112);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(0, 0, 320, 240, 0xFF405060u);
          },
          [](GdiGraphics& g, const GdiFont& f, const GdiBitmap&, const GdiPath&) {
              g.DrawString(f, "Ag", 212, 150, 0xFFFFFFFFu);
          }}},
        {"a picture drawn onto itself and written pixels",
         {[](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(0, 0, 160, 240, 0xFF102030u);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(160, 0, 160, 240, 0xFF805020u);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.DrawImage(g.GetTarget(), 40, 40, 160, 160, 120, 0, 160, 160);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(0, 80, 320, 40, 0xFF00FF00u);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.GetTarget().WritePixels(16, 16, 240, 160, 0x40000000u);
          },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) { g.Clear(0xFF333333u); },
          [](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
              g.FillRectangle(64, 64, 64, 64, 0xFFABCDEFu);
          }}},
    };
    // Sharp corners of open strokes over a waiting ground: a mitred join
    // reaches far past its corner (about 4.6 pens at 12.6 degrees), beyond
    // the box of the path's points.
    for (const float pen : {1.0f, 2.0f, 4.0f}) {
        for (const double degrees : {12.6, 40.0}) {
            GdiPath wedges;
            const double half = degrees * M_PI / 360.0;
            const auto arm = [half](double x, double y, double direction, int side) {
                const double angle = direction + side * half;
                return GdiPath::Point{static_cast<float>(x - 150.0 * std::cos(angle)),
                                      static_cast<float>(y - 150.0 * std::sin(angle))};
            };
            // One pointing right, one pointing down and to the left.
            for (const auto& [x, y, direction] :
                 {std::tuple{250.0, 60.0, 0.0}, std::tuple{70.0, 200.0, 0.75 * M_PI}}) {
                const GdiPath::Point points[] = {arm(x, y, direction, -1),
                                                 {static_cast<float>(x), static_cast<float>(y)},
                                                 arm(x, y, direction, 1)};
                wedges.StartFigure();
                wedges.AddLines(points, 3);
            }
            char name[64];
            std::snprintf(name, sizeof name, "sharp corners of %g degrees, pen %g", degrees, pen);
            scenes.push_back(
                {name,
                 {[](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
                      g.FillRectangle(0, 0, 320, 240, 0xFF102030u);
                  },
                  [wedges, pen](GdiGraphics& g, const GdiFont&, const GdiBitmap&, const GdiPath&) {
                      g.DrawPath(wedges, 0xFFFFFF00u, pen, 1.0f, 1.0f);
                  }}});
        }
    }
    for (const auto& scene : scenes) {
        auto waited = GdiBitmap::Create(320, 240);
        auto direct = GdiBitmap::Create(320, 240);
        {
            GdiGraphics g(*waited);
            GdiGraphics d(*direct);
            for (const Step& step : scene.steps) {
                step(g, *font, *image, triangle);
                step(d, *font, *image, triangle);
                d.Flush();
            }
            g.Flush();
        }
        int32_t different = 0;
        for (int32_t y = 0; y < 240; ++y)
            for (int32_t x = 0; x < 320; ++x)
                different += waited->GetPremultipliedPixel(x, y) != direct->GetPremultipliedPixel(x, y);
        EXPECT_EQ(different, 0) << scene.name;
    }
}

// A picture whose fills still wait is complete for anyone who reads it: as
// an image drawn elsewhere, pixel by pixel, or presented.
TEST(GdiGraphics, APictureWithWaitingFillsIsCompleteWhenRead) {
    auto picture = GdiBitmap::Create(100, 100);
    GdiGraphics g(*picture);
    g.FillRectangle(0, 0, 100, 100, 0xFF112233u);
    g.FillRectangle(20, 20, 40, 40, 0xFF445566u);
    auto copy = GdiBitmap::Create(100, 100);
    {
        GdiGraphics c(*copy);
        c.DrawImageAt(*picture, 0, 0);
        c.Flush();
    }
    EXPECT_EQ(copy->GetPixel(0, 0), 0xFF112233u);
    EXPECT_EQ(copy->GetPixel(30, 30), 0xFF445566u);
    g.FillRectangle(0, 0, 100, 10, 0xFF778899u);
    EXPECT_EQ(picture->GetPixel(50, 0), 0xFF778899u);
    g.FillRectangle(0, 90, 100, 10, 0xFFAABBCCu);
    auto shown = GdiBitmap::Create(100, 100);
    {
        GdiGraphics s(*shown);
        picture->PresentRect(s.GetNativeContext(), 0, 0, 100, 100);
        s.Flush();
    }
    EXPECT_EQ(shown->GetPixel(50, 95), 0xFFAABBCCu);
}

TEST(GdiBitmap, StraightPixelsArePremultipliedOnce) {
    const uint32_t pixels[2] = {0x80FF0000u, 0x00FFFFFFu};
    auto bitmap = GdiBitmap::FromStraightPixels(pixels, 2, 1, 8);
    EXPECT_EQ(bitmap->GetPremultipliedPixel(0, 0), 0x80800000u);
    EXPECT_EQ(bitmap->GetPremultipliedPixel(1, 0), 0u);
    EXPECT_EQ(bitmap->GetPixel(0, 0), 0x80FF0000u);
}

TEST(GdiGraphics, TextureFillMatchesDrawnTiles) {
    uint32_t pixels[10 * 10];
    for (int i = 0; i < 100; ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2411);
    auto tile = GdiBitmap::FromStraightPixels(pixels, 10, 10, 40);
    auto byTexture = GdiBitmap::Create(40, 40);
    auto byTiles = GdiBitmap::Create(40, 40);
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
    EXPECT_EQ(bitmap->GetPixel(15, 11), kRed);
    EXPECT_EQ(bitmap->GetPixel(11, 15), kRed);
    EXPECT_EQ(bitmap->GetPixel(16, 12), 0u);
    EXPECT_EQ(bitmap->GetPixel(12, 16), 0u);
}

TEST(GdiFont, DejaVuSansHasItsWindowsMetrics) {
    auto font = GdiFont::Create("DejaVu Sans", 16.0f, 0);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetFaceFamily(), "DejaVu Sans");
    EXPECT_EQ(font->GetEmHeight(), 2048);
    EXPECT_EQ(font->GetCellAscent(), 1901);
    EXPECT_EQ(font->GetCellDescent(), 483);
    EXPECT_GE(font->GetLineSpacing(), 1901 + 483);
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
            for (const char* run : runs) {
                cairo_text_extents_t whole;
                cairo_scaled_font_text_extents(font->GetScaledFont(), run, &whole);
                EXPECT_EQ(font->MeasureAdvance(run), static_cast<float>(whole.x_advance))
                    << run << " at " << size << " style " << style;
            }
        }
    }
}

TEST(GdiFont, MissingFamilyFallsBackToAnInstalledFace) {
    auto font = GdiFont::Create("No Such Family 1234", 12.0f, 0);
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->GetFaceFamily().empty());
    EXPECT_GT(font->MeasureAdvance("abc"), 0.0f);
}

TEST(GdiFont, SizesCairoCannotScaleMakeNoFont) {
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
    EXPECT_EQ(c.count, 20);
    EXPECT_EQ(c.left, 2);
    EXPECT_EQ(c.top, 3);
}

} // namespace
