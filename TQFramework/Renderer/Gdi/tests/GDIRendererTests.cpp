#include "Platform/Graphics/GdiBitmap.h"
#include "Platform/Graphics/GdiFont.h"
#include "Platform/Graphics/GdiGraphics.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/Gdi/GDIRenderer.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Graphics/PixelBuffer.h"
#include "testing/FakeClock.h"
#include "testing/PeakMemory.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/TestImages.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace TQ;

[[maybe_unused]] const bool kGraphicsEnvironment = TQTest::InstallGraphicsEnvironment();

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
const RGBAColor kRedColor(1, 0, 0, 1);
const RGBAColor kBlueColor(0, 0, 1, 1);

using TQTest::PatternBitmap;
using TQTest::PatternPixel;

// Ink bounds: pixels whose alpha is above half.
struct Ink {
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Any() const { return right >= 0; }
};

Ink InkOf(const Platform::GdiBitmap& bitmap) {
    Ink ink;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
            if ((bitmap.GetPixel(x, y) >> 24) > 0x80) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

class GDIRendererTest : public ::testing::Test {
protected:
    GDIRendererTest() {
        RCPtr<LRenderer> made;
        LRenderer::Create(made, LRenderer::kGdiPlus, RectT<long>(0, 0, 100, 100), nullptr);
        renderer = RCPtr<LGDIRenderer>(dynamic_cast<LGDIRenderer*>(made.Get()));
    }

    RCPtr<LGDIRenderContextInfo> MakeContext(long width, long height, bool offscreen = true,
                                             void* window = nullptr) {
        RCPtr<LRenderContextInfo> context;
        EXPECT_EQ(
            renderer->InitRenderContextInfo(RectT<long>(0, 0, width, height), window, offscreen, context),
            S_OK);
        return RCPtr<LGDIRenderContextInfo>(dynamic_cast<LGDIRenderContextInfo*>(context.Get()));
    }

    static Platform::GdiBitmap& Surface(const RCPtr<LGDIRenderContextInfo>& context) {
        return *context->GetCurrentSurface()->GetBitmap();
    }

    void Start(const RCPtr<LGDIRenderContextInfo>& context) { renderer->RenderStart(context); }
    void Finish(const RCPtr<LGDIRenderContextInfo>& context) { renderer->RenderFinish(context); }

    static RCPtr<LFont> Font(float size, const wchar_t* family = L"DejaVu Sans", int32_t style = 0) {
        RCPtr<LFont> font;
        LFont::Create(font, family, size, style);
        return font;
    }

    TQTest::FakeClock clock{1000};
    TQTest::FakeFrameworkApp app{clock};
    RCPtr<LGDIRenderer> renderer;
};

TEST_F(GDIRendererTest, CreateGivesTheGdiPlusType) {
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->GetRendererType(), 1);
}

TEST_F(GDIRendererTest, EmptyTextMeasuresAsZeroRectangle) {
    const RectT<float> r = renderer->MeasureText(L"", Font(9));
    EXPECT_EQ(r, RectT<float>(0, 0, 0, 0));
}

TEST_F(GDIRendererTest, FontMetricsRoundUpToWholePixels) {
    struct Row {
        float size;
        int32_t lineHeight, ascent, descent;
    };
    // DejaVu Sans: 2048 units per em, cell ascent 1901, descent 483, line spacing 2384.
    const Row rows[] = {{9, 14, -12, 3}, {12, 19, -15, 4}, {24, 38, -30, 8}};
    for (const Row& row : rows) {
        int32_t lineHeight = 0, ascent = 0, descent = 0;
        EXPECT_EQ(renderer->GetFontMetrics(Font(row.size), lineHeight, ascent, descent), S_OK);
        EXPECT_EQ(lineHeight, row.lineHeight) << row.size;
        EXPECT_EQ(ascent, row.ascent) << row.size;
        EXPECT_EQ(descent, row.descent) << row.size;
    }
}

TEST_F(GDIRendererTest, MeasuredWidthIsWholePlusThreeAndHeightTheLineHeight) {
    const RCPtr<LFont> font = Font(9);
    int32_t lineHeight = 0, ascent = 0, descent = 0;
    renderer->GetFontMetrics(font, lineHeight, ascent, descent);
    const RectT<float> r = renderer->MeasureText(L"Volume", font);
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, static_cast<float>(ascent));
    EXPECT_EQ(r.height, static_cast<float>(lineHeight));
    EXPECT_EQ(r.width, std::floor(r.width));
    // The run starts em/6 (2 px) into the box and "Volume" advances 3.797 em
    // (45.6 px) at 12 px per em: 47.6 rounded up, plus 3.
    EXPECT_NEAR(r.width, 51.0f, 1.0f);
    // Trailing spaces count.
    EXPECT_GT(renderer->MeasureText(L"Volume  ", font).width, r.width);
}

// A long text is measured in pieces whose advances add up; the width of the
// sum is what measuring the whole text gives.
TEST_F(GDIRendererTest, AdvancesOfPiecesAddUpToTheMeasuredWidth) {
    const RCPtr<LFont> font = Font(9);
    const WString pieces[] = {L"Arpeggio ", L"rate \u00e9", L"", L"\u266b 1/16T"};
    WString whole;
    double sum = 0.0;
    for (const WString& piece : pieces) {
        whole += piece;
        sum += renderer->MeasureAdvance(piece, font);
    }
    EXPECT_NEAR(sum, renderer->MeasureAdvance(whole, font), 1e-3);
    EXPECT_EQ(renderer->WidthOfAdvance(sum, font), renderer->MeasureText(whole, font).width);
    EXPECT_EQ(renderer->MeasureAdvance(L"", font), 0.0);
    const WString one(L"V");
    EXPECT_EQ(renderer->WidthOfAdvance(renderer->MeasureAdvance(one, font), font),
              renderer->MeasureText(one, font).width);
    // The pen starts where DrawText starts the text, a sixth of an em in.
    const RCPtr<LFont> large = Font(18);
    EXPECT_DOUBLE_EQ(renderer->PenOffsetOfAdvance(0.0, large), 4.0) << "a sixth of 24 px";
    EXPECT_DOUBLE_EQ(renderer->PenOffsetOfAdvance(sum, large), 4.0 + sum);
}

TEST_F(GDIRendererTest, TextInkStartsASixthOfAnEmRightAndOnePixelUp) {
    auto context = MakeContext(80, 60);
    Start(context);
    renderer->DrawText(L"H", Font(18), PointT<long>(10, 20), kRedColor);
    Finish(context);
    const Ink ink = InkOf(Surface(context));
    ASSERT_TRUE(ink.Any());
    const double em = 18.0 * 96.0 / 72.0; // 24 px
    const double runStart = 10.0 + em / 6.0;
    const double baseline = 19.0 + em * 1901.0 / 2048.0;
    // "H" has a small left side bearing and a cap height of about 0.73 em.
    EXPECT_GE(ink.left, runStart - 1);
    EXPECT_LE(ink.left, runStart + 0.15 * em + 1);
    EXPECT_NEAR(ink.bottom + 1, baseline, 1.5);
    EXPECT_NEAR(ink.top, baseline - 0.73 * em, 2.0);
}

TEST_F(GDIRendererTest, UnblendedFillWritesExactPixelsAndStaysInsideTheSurface) {
    auto context = MakeContext(16, 16);
    Start(context);
    renderer->FillRect(RectT<long>(0, 0, 16, 16), kRedColor, true);
    // Origin and clip do not apply to unblended fills.
    renderer->Translate(PointT<double>(5, 5));
    renderer->SetClipRect(RectT<double>(0, 0, 1, 1));
    renderer->FillRect(RectT<long>(-1000, -1000, 1004, 1004), RGBAColor(0, 0, 0, 0), false);
    renderer->FillRect(RectT<long>(12, 12, 1 << 30, 1 << 30), RGBAColor(0, 1, 0, 128 / 255.0f), false);
    renderer->Translate(PointT<double>(-5, -5));
    Finish(context);
    const Platform::GdiBitmap& s = Surface(context);
    EXPECT_EQ(s.GetPremultipliedPixel(0, 0), 0u);
    EXPECT_EQ(s.GetPremultipliedPixel(3, 3), 0u);
    EXPECT_EQ(s.GetPixel(4, 4), kRed);
    EXPECT_EQ(s.GetPixel(11, 11), kRed);
    EXPECT_EQ(s.GetPixel(12, 12), 0x8000FF00u);
    EXPECT_EQ(s.GetPixel(15, 15), 0x8000FF00u);
}

TEST_F(GDIRendererTest, ClipAndTranslationFollowTheRenderState) {
    auto context = MakeContext(40, 40);
    Start(context);
    renderer->PushState();
    renderer->PushClipRect(RectT<double>(10, 10, 20, 20), RectT<double>(10, 10, 5, 5), nullptr, true);
    renderer->FillRect(RectT<long>(-10, -10, 100, 100), kRedColor, true);
    renderer->PopState();
    renderer->PopState();
    renderer->FillRect(RectT<long>(0, 0, 2, 2), kBlueColor, true);
    Finish(context);
    const Platform::GdiBitmap& s = Surface(context);
    EXPECT_EQ(s.GetPixel(10, 10), kRed);
    EXPECT_EQ(s.GetPixel(14, 14), kRed);
    EXPECT_EQ(s.GetPixel(15, 15), 0u);
    EXPECT_EQ(s.GetPixel(9, 9), 0u);
    EXPECT_EQ(s.GetPixel(1, 1), kBlue);
}

TEST_F(GDIRendererTest, ColourRectListFillsScaledRectanglesAtTheOffset) {
    auto context = MakeContext(40, 40);
    ColorRectListT<float> list;
    list.Add(RectT<float>(0, 0, 2, 2), Color(kRed));
    list.Add(RectT<float>(1, 1, 2, 2), Color(kBlue));
    list.SetScale(2, 3);
    Start(context);
    renderer->FillColorRectList(list, PointT<double>(10, 10), false);
    Finish(context);
    const Platform::GdiBitmap& s = Surface(context);
    // Filled from the last to the first: the first lies on top.
    EXPECT_EQ(s.GetPixel(10, 10), kRed);
    EXPECT_EQ(s.GetPixel(13, 15), kRed);
    EXPECT_EQ(s.GetPixel(15, 17), kBlue);
    EXPECT_EQ(s.GetPixel(16, 19), 0u);
    EXPECT_EQ(s.GetPixel(9, 9), 0u);
}

TEST_F(GDIRendererTest, ChangedPolylineRebuildsItsPathAndClearsTheFlag) {
    auto context = MakeContext(30, 30);
    PolylineT<float> line;
    line.Points() = {{2, 5}, {20, 5}};
    Start(context);
    renderer->DrawPolyline(line, kRedColor, PointT<float>(0, 0), PointT<float>(1, 1), true);
    EXPECT_FALSE(line.IsChanged());
    // Unchanged points keep the cached path, even when the list moved on.
    line.Points() = {{2, 10}, {20, 10}};
    line.SetChanged(false);
    renderer->DrawPolyline(line, kBlueColor, PointT<float>(0, 0), PointT<float>(1, 1), true);
    line.SetChanged(true);
    renderer->DrawPolyline(line, kBlueColor, PointT<float>(0, 0), PointT<float>(1, 1), true);
    EXPECT_FALSE(line.IsChanged());
    Finish(context);
    const Platform::GdiBitmap& s = Surface(context);
    EXPECT_EQ(s.GetPixel(10, 5), kBlue);
    EXPECT_EQ(s.GetPixel(10, 10), kBlue);
}

TEST_F(GDIRendererTest, FivePointsAsSegmentsDrawTwoSegments) {
    auto context = MakeContext(40, 40);
    PolylineT<float> points;
    points.Points() = {{2, 2}, {30, 2}, {2, 10}, {30, 10}, {2, 30}};
    Start(context);
    renderer->DrawLineSegments(points, kRedColor, PointT<float>(0, 0), PointT<float>(1, 1), false);
    Finish(context);
    const Platform::GdiBitmap& s = Surface(context);
    EXPECT_EQ(s.GetPixel(15, 2), kRed);
    EXPECT_EQ(s.GetPixel(15, 10), kRed);
    // Nothing joins the segments, and the odd last point draws nothing.
    EXPECT_EQ(s.GetPixel(16, 6), 0u);
    EXPECT_EQ(s.GetPixel(2, 20), 0u);
    // Not kept: the cache holds no path for it any more.
    const auto* entry = renderer->GetPathCache().FindEntry(points.GetHandle());
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsEmpty());
}

TEST_F(GDIRendererTest, PolygonOutlineClosesTheFigureThePolylineLeavesOpen) {
    auto context = MakeContext(40, 50);
    PolylineT<float> frame;
    frame.Points() = {{2, 2}, {30, 2}, {30, 20}, {2, 20}};
    Start(context);
    renderer->DrawPolyline(frame, kRedColor, PointT<float>(0, 0), PointT<float>(1, 1), false);
    renderer->DrawPolygon(frame, kRedColor, PointT<float>(0, 25), PointT<float>(1, 1), false);
    Finish(context);
    const Platform::GdiBitmap& s = Surface(context);
    EXPECT_EQ(s.GetPixel(15, 2), kRed);
    EXPECT_EQ(s.GetPixel(30, 10), kRed);
    EXPECT_EQ(s.GetPixel(2, 10), 0u);
    EXPECT_EQ(s.GetPixel(15, 27), kRed);
    EXPECT_EQ(s.GetPixel(30, 35), kRed);
    EXPECT_EQ(s.GetPixel(2, 35), kRed);
    // An outline, not a fill.
    EXPECT_EQ(s.GetPixel(15, 35), 0u);
}

TEST_F(GDIRendererTest, PolygonOffsetAndScaleMoveThePointsNotThePen) {
    auto context = MakeContext(40, 40);
    PolylineT<float> square;
    square.Points() = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
    Start(context);
    renderer->FillPolygon(square, kRedColor, PointT<float>(10, 10), PointT<float>(2, 2), true);
    Finish(context);
    const Ink ink = InkOf(Surface(context));
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 19);
    EXPECT_EQ(ink.bottom, 19);
}

class GDIRendererTileTest : public GDIRendererTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(GDIRendererTileTest, TilesRepeatTheSourceFromTheDestinationCorner) {
    // 25 x 25 draws 3 x 3 tiles one by one; 40 x 40 fills with a texture.
    const int32_t size = GetParam();
    auto context = MakeContext(60, 60);
    const RCPtr<LBitmap> tile = PatternBitmap(10, 10);
    Start(context);
    renderer->DrawBitmap(tile, RectT<long>(3, 4, size, size), LRenderer::kResizeTile);
    Finish(context);
    const Platform::GdiBitmap& s = Surface(context);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
            ASSERT_EQ(s.GetPixel(3 + x, 4 + y), PatternPixel(x % 10, y % 10)) << x << "," << y;
    EXPECT_EQ(s.GetPixel(3 + size, 4), 0u);
    EXPECT_EQ(s.GetPixel(3, 4 + size), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GDIRendererTileTest, ::testing::Values(25, 40));

TEST_F(GDIRendererTest, FitAndCentrePlaceTheImage) {
    struct Row {
        int32_t srcW, srcH, dstW, dstH, type;
        Ink expected;
    };
    const Row rows[] = {
        // Fit 100 x 50 into 100 x 100: 100 x 50 at (0, 25).
        {100, 50, 100, 100, LRenderer::kResizeFit, {0, 25, 99, 74}},
        // Fit 50 x 100 into 100 x 100: 50 x 100 at (25, 0).
        {50, 100, 100, 100, LRenderer::kResizeFit, {25, 0, 74, 99}},
        // Centre 10 x 10 in 25 x 25: at (15 / 2, 15 / 2) = (7, 7).
        {10, 10, 25, 25, LRenderer::kResizeCenter, {7, 7, 16, 16}},
        // Stretch fills the destination.
        {10, 10, 30, 20, LRenderer::kResizeStretch, {0, 0, 29, 19}},
    };
    for (const Row& row : rows) {
        auto context = MakeContext(100, 100);
        const RCPtr<LBitmap> bitmap =
            LBitmap::CreateFilledBitmap(PointT<long>(row.srcW, row.srcH), RGBAColor(1, 0, 0, 1));
        Start(context);
        renderer->DrawBitmap(bitmap, RectT<long>(0, 0, row.dstW, row.dstH), row.type);
        Finish(context);
        const Ink ink = InkOf(Surface(context));
        EXPECT_EQ(ink.left, row.expected.left) << row.type << " " << row.srcW;
        EXPECT_EQ(ink.top, row.expected.top) << row.type << " " << row.srcW;
        EXPECT_EQ(ink.right, row.expected.right) << row.type << " " << row.srcW;
        EXPECT_EQ(ink.bottom, row.expected.bottom) << row.type << " " << row.srcW;
    }
}

TEST_F(GDIRendererTest, UnknownResizeTypeFailsUnlessTheSizeIsTheBitmapsOwn) {
    auto context = MakeContext(40, 40);
    const RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap(PointT<long>(10, 10), kRedColor);
    Start(context);
    try {
        renderer->DrawBitmap(bitmap, RectT<long>(0, 0, 20, 20), 4);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid ResizeType passed to DrawBitmap."), std::string::npos);
    }
    EXPECT_NO_THROW(renderer->DrawBitmap(bitmap, RectT<long>(0, 0, 10, 10), 4));
    Finish(context);
    EXPECT_EQ(Surface(context).GetPixel(5, 5), kRed);
    EXPECT_THROW(renderer->DrawBitmap(bitmap, RectT<long>(0, 0, 10, 10), 0), std::runtime_error);
}

// A bitmap drawn far larger than its target (a skin's part of 100,000
// pixels a side) shows what the target has room for, and no copy of its
// whole size is made or kept.
TEST_F(GDIRendererTest, ABitmapFarLargerThanTheTargetIsDrawnWithoutACopyOfItsSize) {
    constexpr long kHuge = 2147483647;
    const RCPtr<LBitmap> tile = PatternBitmap(10, 10);
    const RCPtr<LBitmap> red = LBitmap::CreateFilledBitmap(PointT<long>(10, 10), kRedColor);
    const struct {
        const char* what;
        RCPtr<LBitmap> bitmap;
        RectT<long> destination;
        int32_t type;
        std::function<uint32_t(int32_t x, int32_t y)> pixel;
    } rows[] = {
        // 64 MiB as a copy: first, so a renderer that makes one stops here.
        {"tiled, 4096 a side",
         tile,
         {3, 4, 4096, 4096},
         LRenderer::kResizeTile,
         [](int32_t x, int32_t y) { return x < 3 || y < 4 ? 0u : PatternPixel((x - 3) % 10, (y - 4) % 10); }},
        {"stretched, 4096 a side",
         red,
         {0, 0, 4096, 4096},
         LRenderer::kResizeStretch,
         [](int32_t, int32_t) { return kRed; }},
        {"tiled, the largest size",
         tile,
         {-7, -5, kHuge, kHuge},
         LRenderer::kResizeTile,
         [](int32_t x, int32_t y) { return PatternPixel((x + 7) % 10, (y + 5) % 10); }},
        {"stretched, the largest size",
         red,
         {0, 0, kHuge, kHuge},
         LRenderer::kResizeStretch,
         [](int32_t, int32_t) { return kRed; }},
        {"centred, 100,000 a side",
         red,
         {0, 0, 100000, 100000},
         LRenderer::kResizeCenter,
         [](int32_t, int32_t) { return 0u; }},
        // (Cairo samples the edge of an image scaled ten thousand times as
        // outside it; a skin's sizes stop at 16,384.)
        {"fitted, as large as a skin may say",
         red,
         {0, -8000, 16384, 16384},
         LRenderer::kResizeFit,
         [](int32_t, int32_t) { return kRed; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto context = MakeContext(60, 60);
        const int64_t before = Testing::PeakMemory::HeapInUseBytes();
        const int32_t cached = renderer->GetBitmapCache().GetListedCount();
        Start(context);
        renderer->DrawBitmap(row.bitmap, row.destination, row.type);
        ASSERT_LT(Testing::PeakMemory::HeapInUseBytes() - before, int64_t{4} << 20)
            << "bytes held after drawing";
        Finish(context);
        EXPECT_EQ(renderer->GetBitmapCache().GetListedCount(), cached) << "nothing cached";
        const Platform::GdiBitmap& s = Surface(context);
        for (int32_t y = 0; y < 60; ++y)
            for (int32_t x = 0; x < 60; ++x)
                ASSERT_EQ(s.GetPixel(x, y), row.pixel(x, y)) << x << "," << y;
    }
}

TEST_F(GDIRendererTest, BitmapCacheKeysOnSizeAndResizeType) {
    auto context = MakeContext(60, 60);
    const RCPtr<LBitmap> bitmap = PatternBitmap(10, 10);
    Start(context);
    renderer->DrawBitmap(bitmap, RectT<long>(0, 0, 20, 20), LRenderer::kResizeStretch);
    renderer->DrawBitmap(bitmap, RectT<long>(5, 5, 20, 20), LRenderer::kResizeStretch);
    EXPECT_EQ(renderer->GetBitmapCache().GetListedCount(), 1);
    renderer->DrawBitmap(bitmap, RectT<long>(0, 0, 30, 30), LRenderer::kResizeStretch);
    EXPECT_EQ(renderer->GetBitmapCache().GetListedCount(), 2);
    // The same size with another resize type is another picture.
    renderer->DrawBitmap(bitmap, RectT<long>(0, 0, 20, 20), LRenderer::kResizeTile);
    EXPECT_EQ(renderer->GetBitmapCache().GetListedCount(), 3);
    Finish(context);
    // Tiled, not stretched: pixel (12, 0) repeats the source's column 2.
    EXPECT_EQ(Surface(context).GetPixel(12, 0), PatternPixel(2, 0));
}

TEST_F(GDIRendererTest, PurgeEmptiesOnlyBitmapsUnusedSinceThePreviousPurge) {
    auto context = MakeContext(60, 60);
    const RCPtr<LBitmap> used = PatternBitmap(10, 10);
    const RCPtr<LBitmap> unused = PatternBitmap(8, 8);
    auto keyOf = [](const RCPtr<LBitmap>& b, int32_t size) {
        return LGDIRenderer::CashableBitmapDescriptor{b->GetHandle(), 0,    0,    b->GetWidth(),
                                                      b->GetHeight(), size, size, 0};
    };
    auto isEmpty = [&](const RCPtr<LBitmap>& b) {
        const auto* entry = renderer->GetBitmapCache().FindEntry(keyOf(b, 20));
        return !entry || entry->IsEmpty();
    };
    auto frame = [&](bool both) {
        Start(context);
        renderer->DrawBitmap(used, RectT<long>(0, 0, 20, 20), 0);
        if (both)
            renderer->DrawBitmap(unused, RectT<long>(0, 0, 20, 20), 0);
        Finish(context);
    };
    frame(true);
    // Exactly the interval is not enough; the first purge empties nothing.
    clock.Advance(LGDIRenderer::kPurgeIntervalMs);
    frame(false);
    EXPECT_FALSE(isEmpty(unused));
    clock.Advance(1);
    frame(false);
    EXPECT_FALSE(isEmpty(unused));
    clock.Advance(LGDIRenderer::kPurgeIntervalMs + 1);
    frame(false);
    EXPECT_TRUE(isEmpty(unused));
    EXPECT_FALSE(isEmpty(used));
    // A later draw renders it again.
    frame(true);
    EXPECT_FALSE(isEmpty(unused));
}

// A skin may ask for any font size. Past what a window can show, its text is
// drawn at a size whose letters stay under 300 pixels, far inside the smallest
// work area the main window is held to, and never smaller than a size below
// that bound is drawn at.
TEST_F(GDIRendererTest, HugeFontSizesDrawLettersNoTallerThanThreeHundredPixels) {
    constexpr int32_t kTallest = 300;
    const WString text(L"\u00c9g"); // an accent above the capitals, a descender below the line
    // As large as the text drawn at 1,000 points would be (1,333 pixels an em).
    constexpr int32_t kWidth = 800, kHeight = 1700;
    const struct {
        float size;
        bool cut;
    } rows[] = {{100, false}, {1000, true}, {1e5f, true}, {2147483647.0f, true}};
    int32_t legible = 0; // the ink height at the largest size drawn as asked
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        const RCPtr<LFont> font = Font(row.size);
        auto context = MakeContext(kWidth, kHeight);
        Start(context);
        renderer->DrawText(text, font, PointT<long>(0, 0), kRedColor);
        Finish(context);
        const Ink ink = InkOf(Surface(context));
        ASSERT_TRUE(ink.Any()) << "the text is drawn";
        const int32_t height = ink.bottom - ink.top + 1;
        EXPECT_LE(height, kTallest);
        EXPECT_LT(ink.bottom, kHeight - 1) << "the whole text is inside the surface";
        // What the layout makes room for follows what is drawn.
        int32_t lineHeight = 0, ascent = 0, descent = 0;
        ASSERT_EQ(renderer->GetFontMetrics(font, lineHeight, ascent, descent), S_OK);
        EXPECT_LE(lineHeight, kTallest);
        EXPECT_GE(lineHeight, height);
        EXPECT_EQ(renderer->MeasureText(text, font).height, static_cast<float>(lineHeight));
        if (!row.cut)
            legible = height;
        else
            EXPECT_GE(height, legible) << "a size past the bound is drawn at least as large";
    }
}

// Cairo keeps the image of each letter drawn, as large as the letter: at
// 1,000 points over a MiB a letter, so memory climbs with every new letter
// typed. At the size text is drawn at, the letters of a line hold a few MiB.
TEST_F(GDIRendererTest, TypingAtAHugeFontSizeHoldsLittleMemory) {
    const RCPtr<LFont> font = Font(1000);
    // Every letter meets it, a sixth of an em in: letters wholly outside are not drawn.
    auto context = MakeContext(1000, 1700);
    Start(context);
    // The font itself is made by the first text drawn.
    renderer->DrawText(L".", font, PointT<long>(0, 0), kRedColor);
    const int64_t before = Testing::PeakMemory::HeapInUseBytes();
    const std::wstring typed = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (const wchar_t letter : typed)
        renderer->DrawText(WString(std::wstring(1, letter)), font, PointT<long>(0, 0), kRedColor);
    const int64_t held = Testing::PeakMemory::HeapInUseBytes() - before;
    Finish(context);
    EXPECT_LT(held, int64_t{16} << 20) << "bytes held after typing " << typed.size() << " letters";
    EXPECT_TRUE(InkOf(Surface(context)).Any());
}

TEST_F(GDIRendererTest, FontCacheSeparatesUnitsAndLetterCase) {
    LGDIFontCache& fonts = renderer->GetFontCache();
    const size_t before = fonts.GetCount();
    const auto& pixel = fonts.Lookup(L"DejaVu Sans", 10, 0, LGDIFontCache::kUnitPixel);
    const auto& point = fonts.Lookup(L"DejaVu Sans", 10, 0, LGDIFontCache::kUnitPoint);
    EXPECT_NE(&pixel, &point);
    const auto& lower = fonts.Lookup(L"dejavu sans", 10, 0, LGDIFontCache::kUnitPixel);
    EXPECT_NE(&pixel, &lower);
    EXPECT_EQ(fonts.GetCount(), before + 3);
    EXPECT_EQ(&fonts.Lookup(L"DejaVu Sans", 10, 0, LGDIFontCache::kUnitPixel), &pixel);
    EXPECT_EQ(fonts.GetCount(), before + 3);
    // A point is 4/3 pixels: the point font is the larger one.
    ASSERT_TRUE(pixel.font && point.font);
    EXPECT_FLOAT_EQ(point.font->GetEmPixels(), pixel.font->GetEmPixels() * 4.0f / 3.0f);
}

TEST_F(GDIRendererTest, FontCacheFindsEveryEntryAgainWhateverTheInsertionOrder) {
    LGDIFontCache& fonts = renderer->GetFontCache();
    const wchar_t* faces[] = {L"DejaVu Sans", L"DejaVu Serif", L"dejavu sans", L"\U00010400x", L"\uE000x"};
    std::vector<const LGDIFontCache::Entry*> made;
    // Sizes, styles, units and faces mixed so that inserts land all over the array.
    for (int i = 0; i < 40; ++i)
        made.push_back(&fonts.Lookup(faces[(i * 3) % 5], static_cast<float>(8 + (i * 7) % 5), (i * 5) % 3,
                                     i % 2 ? LGDIFontCache::kUnitPoint : LGDIFontCache::kUnitPixel));
    const size_t count = fonts.GetCount();
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(&fonts.Lookup(faces[(i * 3) % 5], static_cast<float>(8 + (i * 7) % 5), (i * 5) % 3,
                                i % 2 ? LGDIFontCache::kUnitPoint : LGDIFontCache::kUnitPixel),
                  made[static_cast<size_t>(i)])
            << i;
    EXPECT_EQ(fonts.GetCount(), count);
}

TEST_F(GDIRendererTest, ZeroWidthViewportMakesOnePixelSurfaces) {
    auto context = MakeContext(0, 5);
    int32_t w = 0, h = 0;
    context->GetCurrentSurface()->GetSize(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 5);
    // A viewport beyond the largest gets surfaces of the largest size.
    auto huge = MakeContext(1L << 40, 5000);
    huge->GetCurrentSurface()->GetSize(w, h);
    EXPECT_EQ(w, 4096);
    EXPECT_EQ(h, 4096);
    int32_t maxW = 0, maxH = 0;
    context->GetMaxViewportSize(maxW, maxH);
    EXPECT_EQ(maxW, 4096);
    EXPECT_EQ(maxH, 4096);
}

TEST_F(GDIRendererTest, WholeViewportUpdateStartsFromFreshSurfaces) {
    auto context = MakeContext(20, 20);
    Start(context);
    renderer->FillRect(RectT<long>(0, 0, 20, 20), kRedColor, true);
    Finish(context);
    // A partial update keeps the picture.
    context->updateRegion.AddRect(0, 0, 10, 20);
    Start(context);
    Finish(context);
    EXPECT_EQ(Surface(context).GetPixel(15, 15), kRed);
    context->updateRegion.Clear();
    context->updateRegion.AddRect(0, 0, 20, 20);
    Start(context);
    Finish(context);
    EXPECT_EQ(Surface(context).GetPixel(15, 15), 0u);
    // A new viewport size remakes them too.
    context->updateRegion.Clear();
    context->viewport = RectT<long>(0, 0, 30, 10);
    Start(context);
    Finish(context);
    int32_t w = 0, h = 0;
    context->GetCurrentSurface()->GetSize(w, h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 10);
}

// A window's context gets its surface at the window's size when the renderer
// is attached: the first frame, a full repaint at that size, draws on that
// very bitmap instead of making another one, and so does a later full
// repaint, which clears it; another viewport size makes one of that size.
TEST_F(GDIRendererTest, SurfaceIsMadeOnceForItsSizeAndKeptThroughFullRepaints) {
    auto context = MakeContext(40, 30, false);
    const Platform::GdiBitmap* made = &Surface(context);
    const auto fullFrame = [&](long width, long height, const RGBAColor* fill, RectT<long> where) {
        context->viewport = RectT<long>(0, 0, width, height);
        context->updateRegion.Clear();
        context->updateRegion.AddRect(0, 0, width, height);
        Start(context);
        if (fill)
            renderer->FillRect(where, *fill, true);
        Finish(context);
    };
    fullFrame(40, 30, &kRedColor, RectT<long>(0, 0, 40, 30));
    EXPECT_EQ(&Surface(context), made) << "the first frame draws on the bitmap made with the context";
    EXPECT_EQ(Surface(context).GetPixel(39, 29), kRed);

    // A full repaint at the same size keeps the bitmap and starts transparent.
    fullFrame(40, 30, &kBlueColor, RectT<long>(0, 0, 10, 10));
    EXPECT_EQ(&Surface(context), made);
    EXPECT_EQ(Surface(context).GetPixel(5, 5), kBlue);
    EXPECT_EQ(Surface(context).GetPixel(20, 20), 0u) << "the red of the frame before is gone";

    // A resize: a surface of the new size, and the repaint shows what this frame drew only.
    struct Probe {
        int32_t x, y;
        uint32_t pixel;
    };
    fullFrame(70, 50, &kRedColor, RectT<long>(30, 20, 40, 30));
    int32_t w = 0, h = 0;
    context->GetCurrentSurface()->GetSize(w, h);
    EXPECT_EQ(w, 70);
    EXPECT_EQ(h, 50);
    for (const Probe& probe : {Probe{5, 5, 0u}, Probe{29, 19, 0u}, Probe{30, 20, kRed}, Probe{69, 49, kRed},
                               Probe{60, 10, 0u}, Probe{10, 45, 0u}})
        EXPECT_EQ(Surface(context).GetPixel(probe.x, probe.y), probe.pixel) << probe.x << "," << probe.y;
}

// The context holds one surface of the viewport's size; its picture is not
// copied into a second one that waits beside it.
TEST_F(GDIRendererTest, ContextHoldsOneSurfaceOfTheViewport) {
    const int64_t before = Testing::PeakMemory::HeapInUseBytes();
    auto context = MakeContext(1000, 1000, false);
    const int64_t held = Testing::PeakMemory::HeapInUseBytes() - before;
    EXPECT_GE(held, int64_t{4'000'000});
    EXPECT_LT(held, int64_t{5'000'000}) << "bytes held by a context of 1000 x 1000";
}

TEST_F(GDIRendererTest, PresentingCopiesOnlyTheUpdateRectangles) {
    int windowHandle = 0;
    auto window = MakeContext(20, 20, false, &windowHandle);
    auto target = Platform::GdiBitmap::Create(20, 20);
    Platform::GdiGraphics targetGraphics(*target);
    window->drawingTarget = targetGraphics.GetNativeContext();
    window->updateRegion.AddRect(0, 0, 5, 5);
    window->updateRegion.AddRect(10, 10, 20, 12);
    Start(window);
    renderer->FillRect(RectT<long>(0, 0, 20, 20), kRedColor, true);
    Finish(window);
    targetGraphics.Flush();
    EXPECT_EQ(target->GetPixel(4, 4), kRed);
    EXPECT_EQ(target->GetPixel(19, 11), kRed);
    EXPECT_EQ(target->GetPixel(7, 7), 0u);
    EXPECT_EQ(target->GetPixel(19, 12), 0u);

    // An offscreen context is never presented.
    auto offscreen = MakeContext(20, 20, true);
    offscreen->drawingTarget = targetGraphics.GetNativeContext();
    offscreen->updateRegion.AddRect(0, 0, 20, 20);
    Start(offscreen);
    renderer->FillRect(RectT<long>(0, 0, 20, 20), kBlueColor, true);
    Finish(offscreen);
    targetGraphics.Flush();
    EXPECT_EQ(target->GetPixel(7, 7), 0u);
}

TEST_F(GDIRendererTest, CopyContextScrollsAnOffscreenPictureOnly) {
    int windowHandle = 0;
    auto window = MakeContext(20, 20, false, &windowHandle);
    EXPECT_EQ(renderer->CopyContext(window, PointT<long>(1, 1)), E_INVALIDARG);
    EXPECT_EQ(renderer->CopyContextRect(window, PointT<long>(0, 0), RectT<long>(0, 0, 5, 5)), E_INVALIDARG);
    EXPECT_EQ(renderer->CopyContext(nullptr, PointT<long>(1, 1)), E_INVALIDARG);

    auto picture = MakeContext(20, 20);
    Start(picture);
    renderer->FillRect(RectT<long>(0, 0, 4, 4), kRedColor, true);
    Finish(picture);
    EXPECT_EQ(renderer->CopyContext(picture, PointT<long>(5, 6)), S_OK);
    const Platform::GdiBitmap& s = Surface(picture);
    EXPECT_EQ(s.GetPixel(0, 0), 0u);
    EXPECT_EQ(s.GetPixel(5, 6), kRed);
    EXPECT_EQ(s.GetPixel(8, 9), kRed);
    EXPECT_EQ(s.GetPixel(9, 10), 0u);
    // Scrolled inside a frame: drawing after it lands on the scrolled picture.
    Start(picture);
    EXPECT_EQ(renderer->CopyContext(picture, PointT<long>(-5, -6)), S_OK);
    renderer->FillRect(RectT<long>(10, 10, 2, 2), kBlueColor, true);
    Finish(picture);
    EXPECT_EQ(Surface(picture).GetPixel(0, 0), kRed);
    EXPECT_EQ(Surface(picture).GetPixel(5, 6), 0u);
    EXPECT_EQ(Surface(picture).GetPixel(11, 11), kBlue);
    EXPECT_EQ(renderer->CopyContext(picture, PointT<long>(5, 6)), S_OK);

    // Its rectangle copied into another context.
    auto other = MakeContext(20, 20);
    Start(other);
    EXPECT_EQ(renderer->CopyContextRect(picture, PointT<long>(0, 0), RectT<long>(5, 6, 2, 2)), S_OK);
    Finish(other);
    EXPECT_EQ(Surface(other).GetPixel(1, 1), kRed);
    EXPECT_EQ(Surface(other).GetPixel(2, 2), 0u);
}

TEST_F(GDIRendererTest, DrawingWithoutAContextDoesNothing) {
    renderer->FillRect(RectT<long>(0, 0, 5, 5), kRedColor, true);
    renderer->DrawText(L"x", Font(9), PointT<long>(0, 0), kRedColor);
    PolylineT<float> line;
    line.Points() = {{0, 0}, {5, 5}};
    renderer->DrawPolyline(line, kRedColor, PointT<float>(0, 0), PointT<float>(1, 1), true);
    EXPECT_TRUE(line.IsChanged());
    EXPECT_EQ(renderer->GetGDIContext(), nullptr);
}

TEST_F(GDIRendererTest, TestFrameLooksRight) {
    // Writes a frame of every kind of drawing for a person to look at.
    auto context = MakeContext(160, 100);
    const RCPtr<LBitmap> tile = PatternBitmap(10, 10);
    PolylineT<float> zigzag;
    zigzag.Points() = {{5, 90}, {25, 70}, {45, 90}, {65, 70}};
    zigzag.SetLineWidth(2);
    Start(context);
    renderer->FillRect(RectT<long>(0, 0, 160, 100), RGBAColor(1, 1, 1, 1), true);
    renderer->FillAndFrameRect(RectT<long>(4, 4, 60, 30), RGBAColor(0.8f, 0.9f, 1, 1), kBlueColor, 1);
    renderer->DrawText(L"Corda One", Font(9), PointT<long>(8, 10), RGBAColor(0, 0, 0, 1));
    renderer->DrawBitmap(tile, RectT<long>(80, 4, 40, 40), LRenderer::kResizeTile);
    renderer->DrawPolyline(zigzag, kRedColor, PointT<float>(0, 0), PointT<float>(1, 1), true);
    renderer->DrawLine(PointT<float>(80, 60), PointT<float>(150, 95), kBlueColor, 1);
    Finish(context);
    if (const char* dir = std::getenv("TQ_TEST_FRAME_DIR"))
        Surface(context).WritePng(std::string(dir) + "/gdi-frame.png");
    EXPECT_TRUE(InkOf(Surface(context)).Any());
}

} // namespace
