/*
 * Checks visual parts by the colour they report at a point and by the calls they hand to a
 * renderer. The tests write small PNG files to a temporary folder, get the part from its
 * descriptor and query it. Most pixels encode their own coordinates, so a scaling mistake shows up
 * as the wrong pixel. The recording renderer keeps its calls between draws, so it is cleared
 * before they are checked.
 */
#include "TQFramework/ControlBase/Skin/VisualPart.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/ErrorText.h"
#include "testing/TempFolder.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/InternRegistryFixture.h"
#include "testing/ui/RecordingRenderer.h"
#include "testing/ui/TestImages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace TQ {
namespace {

// The initializer does the work, during static initialization and so ahead of the tests; the value
// itself is never read.
[[maybe_unused]] const bool kVisualPartTestGraphics = TQTest::InstallGraphicsEnvironment();

constexpr uint32_t kNone = LVisualPart::kTransparent;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

RCPtr<LColorizer> Solid(uint32_t argb) {
    return LColorizer::FindOrCreate(RGBAColor().FromARGB(argb), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
}

class VisualPartTest : public TQTest::InternRegistryFixture<LVisualPartDescriptor> {
protected:
    // A part of a width x height image file whose pixels pixel gives.
    RCPtr<LVisualPartDescriptor> ImagePart(const std::string& file, int32_t width, int32_t height,
                                           ResizeType resize,
                                           const std::function<uint32_t(int32_t, int32_t)>& pixel) {
        const std::string path = m_folder.Path() + "/" + file;
        // An EXPECT, because ASSERT_TRUE can only stand in a function that returns void.
        EXPECT_TRUE(TQTest::WriteTestPng(path, width, height, pixel));
        return LVisualPartDescriptor::FindOrCreateFromImage({WString(path.c_str()), 0, 0, width, height},
                                                            resize, nullptr, 1.0f, {});
    }
    RCPtr<LVisualPart> Part(const RCPtr<LVisualPartDescriptor>& descriptor) {
        return LVisualPartDescriptor::GetVisualPart(descriptor);
    }

    TQ::Testing::TempFolder m_folder;
    RCPtr<TQTest::RecordingRenderer> m_renderer = TQTest::RecordingRenderer::Create();
};

// A 10 x 10 image whose pixel (x, y) is 0xFF00xxyy, so every answer names
// the pixel it came from.
uint32_t Coded(int32_t x, int32_t y) {
    // Coordinates must stay below 256 to keep a byte each: (3, 5) gives 0xFF000305, but x = 256
    // would spill into the red byte.
    return 0xFF000000u | (uint32_t(x) << 8) | uint32_t(y);
}

TEST_F(VisualPartTest, ColourLookupsByResizeRule) {
    // Stretch scales the point to the image and drops the fraction: 19.9 * 10 / 20 = 9.95 gives
    // column 9, and 5 * 10 / 20 = 2.5 gives row 2.
    const auto stretch = ImagePart("s.png", 10, 10, ResizeType::Stretch, Coded);
    // Tile wraps the point: 25.2 lies 5.2 into the third copy, hence column 5.
    const auto tile = ImagePart("t.png", 10, 10, ResizeType::Tile, Coded);
    // Center leaves a margin of (30 - 10) / 2 = 10: point 15 falls on pixel 5, point 2 before the
    // image.
    const auto center = ImagePart("c.png", 10, 10, ResizeType::Center, Coded);
    const auto fit = ImagePart("f.png", 10, 10, ResizeType::Fit, Coded);
    // Fit halves this to 10 x 5 in the 10 x 10 box, with bands of 2.5 above and below. Point (5,
    // 5) maps to column 5 * 2 = 10 and row (5 - 2.5) * 2 = 5.
    const auto wideFit = ImagePart("w.png", 20, 10, ResizeType::Fit, Coded);
    // Fit doubles this to 20 x 10, with bands of 5, so y = 4 is still outside. Point (10, 10) maps
    // to column 5 and row (10 - 5) / 2 = 2.5, cut to 2.
    const auto smallFit = ImagePart("m.png", 10, 5, ResizeType::Fit, Coded);
    // Transparent but for (4, 7) red and (6, 2) blue.
    const auto sparse = ImagePart("r.png", 100, 100, ResizeType::Stretch, [](int32_t x, int32_t y) {
        // At 10 x 10, point (0, 0) stands for columns and rows 0 to 9, which hold both marks. A
        // scan row by row would meet blue first. Point (5, 5) stands for 50 to 59, where nothing
        // is opaque.
        return x == 4 && y == 7 ? kRed : (x == 6 && y == 2 ? kBlue : 0u);
    });
    struct Row {
        const char* what;
        RCPtr<LVisualPartDescriptor> part;
        PointT<float> point;
        PointT<float> size;
        uint32_t expected;
    };
    // The first row tells two paths apart: rounding (3.4, 2.6) gives pixel (3, 3), while scaling
    // and cutting would give (3, 2). For the width of 0.3, 0.1 * 10 / 0.3 = 3.3 gives column 3.
    const Row rows[] = {
        // Below 1.1920929e-6 off the part's size: rounded, undistorted.
        {"near-equal size", stretch, {3.4f, 2.6f}, {10.000001f, 10.0f}, Coded(3, 3)},
        {"stretch up", stretch, {19.9f, 5.0f}, {20.0f, 20.0f}, Coded(9, 2)},
        {"outside the box", stretch, {20.0f, 5.0f}, {20.0f, 20.0f}, kNone},
        {"tile", tile, {25.2f, 3.0f}, {40.0f, 40.0f}, Coded(5, 3)},
        {"center inside", center, {15.0f, 15.0f}, {30.0f, 30.0f}, Coded(5, 5)},
        {"center margin", center, {2.0f, 2.0f}, {30.0f, 30.0f}, kNone},
        {"fit of the same shape is a stretch", fit, {19.0f, 0.0f}, {20.0f, 20.0f}, Coded(9, 0)},
        {"fit, band above a wide image", wideFit, {5.0f, 1.0f}, {10.0f, 10.0f}, kNone},
        {"fit, inside a wide image", wideFit, {5.0f, 5.0f}, {10.0f, 10.0f}, Coded(10, 5)},
        {"fit enlarged, band just above", smallFit, {10.0f, 4.0f}, {20.0f, 20.0f}, kNone},
        {"fit enlarged, inside", smallFit, {10.0f, 10.0f}, {20.0f, 20.0f}, Coded(5, 2)},
        // A reduced image answers the first opaque pixel of the block, column
        // by column: (4, 7) comes before (6, 2).
        {"stretch reduction", sparse, {0.0f, 0.0f}, {10.0f, 10.0f}, kRed},
        {"stretch reduction, empty block", sparse, {5.0f, 5.0f}, {10.0f, 10.0f}, 0u},
        // Boxes far smaller than a pixel stay bounded by the image.
        {"width 0.3", stretch, {0.1f, 5.0f}, {0.3f, 10.0f}, Coded(3, 5)},
        {"width 1e-30", stretch, {0.0f, 5.0f}, {1e-30f, 10.0f}, Coded(0, 5)},
        {"NaN point", stretch, {NAN, 1.0f}, {20.0f, 20.0f}, kNone},
    };
    for (const Row& row : rows) {
        const RCPtr<LVisualPart> part = Part(row.part);
        EXPECT_EQ(part->GetColorAtPoint(row.point, row.size), row.expected) << row.what;
    }
}

TEST_F(VisualPartTest, PixelLookups) {
    // The integer overload takes no box size and addresses the part's own pixels, so column 9 is
    // the last one inside.
    const RCPtr<LVisualPart> image = Part(ImagePart("p.png", 10, 10, ResizeType::Stretch, Coded));
    EXPECT_EQ(image->GetColorAtPoint(PointT<int32_t>(9, 3)), Coded(9, 3));
    EXPECT_EQ(image->GetColorAtPoint(PointT<int32_t>(10, 3)), kNone);
    EXPECT_EQ(image->GetColorAtPoint(PointT<int32_t>(-1, 3)), kNone);
    // The modulation scales alpha: 255 * 0.5 = 127.5 becomes 0x80. This lookup does not repeat the
    // part although its rule is Tile, so column 4 is outside.
    const RCPtr<LVisualPart> colour =
        Part(LVisualPartDescriptor::FindOrCreate(Solid(0xFF00FF00u), {4, 4}, ResizeType::Tile, 0.5f, {}));
    EXPECT_EQ(colour->GetColorAtPoint(PointT<int32_t>(3, 3)), 0x8000FF00u);
    EXPECT_EQ(colour->GetColorAtPoint(PointT<int32_t>(4, 3)), kNone);
}

TEST_F(VisualPartTest, DrawingByResizeRule) {
    struct Row {
        const char* what;
        RCPtr<LVisualPartDescriptor> part;
        PointT<float> size;
        // The one expected call, or none.
        const char* op;
        // Left, top, width and height, not right and bottom.
        RectT<double> rect;
    };
    const RCPtr<LColorizer> green = Solid(0xFF00FF00u);
    const RCPtr<LColorizer> clear = Solid(0x0000FF00u);
    // A centred colour keeps its own size: (15 - 10) / 2 = 2.5 is cut to 2, and in the smaller box
    // the fill overhangs on the left. Stretched sizes round to the nearest whole number: 15.4 to
    // 15, 29.5 to 30. A width of 0.3 becomes 0, yet the bitmap call is still made.
    const Row rows[] = {
        {"colour, center",
         LVisualPartDescriptor::FindOrCreate(green, {10, 26}, ResizeType::Center, 1.0f, {}),
         {15.0f, 30.0f},
         "FillRect",
         {2, 2, 10, 26}},
        // (7 - 10) / 2 rounds toward zero.
        {"colour, center, smaller box",
         LVisualPartDescriptor::FindOrCreate(green, {10, 26}, ResizeType::Center, 1.0f, {}),
         {7.0f, 26.0f},
         "FillRect",
         {-1, 0, 10, 26}},
        {"colour, stretch",
         LVisualPartDescriptor::FindOrCreate(green, {10, 26}, ResizeType::Stretch, 1.0f, {}),
         {15.4f, 29.5f},
         "FillRect",
         {0, 0, 15, 30}},
        {"alpha 0",
         LVisualPartDescriptor::FindOrCreate(clear, {10, 26}, ResizeType::Stretch, 1.0f, {}),
         {15.0f, 30.0f},
         nullptr,
         {}},
        {"alpha modulation 0",
         LVisualPartDescriptor::FindOrCreate(green, {10, 26}, ResizeType::Tile, 0.0f, {}),
         {15.0f, 30.0f},
         nullptr,
         {}},
        {"image, fit",
         ImagePart("i.png", 64, 64, ResizeType::Fit, Coded),
         {100.0f, 50.5f},
         "DrawBitmap",
         {0, 0, 100, 51}},
        {"image, width 0.3",
         ImagePart("j.png", 4, 4, ResizeType::Tile, Coded),
         {0.3f, 4.0f},
         "DrawBitmap",
         {0, 0, 0, 4}},
    };
    for (const Row& row : rows) {
        // One renderer serves all rows, so the calls of the row before must go.
        m_renderer->ClearOps();
        const RCPtr<LVisualPart> part = Part(row.part);
        EXPECT_EQ(part->Draw(*m_renderer, row.size), S_OK) << row.what;
        const auto names = m_renderer->Names();
        if (!row.op) {
            EXPECT_TRUE(names.empty()) << row.what;
            continue;
        }
        // Ends the test on a mismatch, since front() below needs at least one call.
        ASSERT_EQ(names, std::vector<std::string>{row.op}) << row.what;
        const auto& op = m_renderer->Ops().front();
        EXPECT_EQ(op.rect, row.rect) << row.what;
        if (std::string(row.op) == "FillRect") {
            EXPECT_TRUE(op.flag) << row.what << ": blended";
        } else {
            // The part hands over its bitmap, the whole box and the resize rule, and leaves
            // placing the image to the renderer.
            EXPECT_EQ(op.object, part->GetBitmap().Get()) << row.what;
            EXPECT_EQ(op.value, static_cast<int32_t>(row.part->GetResize())) << row.what;
        }
    }
}

TEST_F(VisualPartTest, AnImageIsTintedOnceWhenBuilt) {
    const std::string path = m_folder.Path() + "/grey.png";
    ASSERT_TRUE(TQTest::WriteTestPng(path, 2, 2, [](int32_t, int32_t) { return 0xFF000000u; }));
    // White at 0.5 over black gives 255 * 0.5 = 127.5 per channel, stored as 0x80. The tint must
    // go into the part's own pixels: were the descriptor's bitmap changed, a part built from it
    // later would be tinted twice.
    const RCPtr<LVisualPartDescriptor> descriptor = LVisualPartDescriptor::FindOrCreateFromImage(
        {WString(path.c_str()), 0, 0, 2, 2}, ResizeType::Stretch, Solid(0xFFFFFFFFu), 0.5f, {});
    const RCPtr<LVisualPart> part = Part(descriptor);
    // Halfway from black toward white.
    EXPECT_EQ(part->GetColorAtPoint(PointT<int32_t>(1, 1)), 0xFF808080u);
    // The descriptor keeps the image as loaded.
    EXPECT_EQ(descriptor->GetCachedBitmap()->GetPixelARGB(1, 1), 0xFF000000u);
}

TEST_F(VisualPartTest, PartsTheRendererCannotProduceRaiseTheirErrorWhenBuilt) {
    const RCPtr<LColorizer> gradient = LColorizer::FindOrCreate(
        RGBAColor(1, 0, 0, 1), LColorizer::LinearGradient, RGBAColor(0, 0, 1, 1), 0, 0, 1, 1);
    const RCPtr<LVisualPartDescriptor> gradientPart =
        LVisualPartDescriptor::FindOrCreate(gradient, {4, 4}, ResizeType::Stretch, 1.0f, {});
    // Creating the descriptor succeeds; the error comes only when the part is requested, and its
    // text must name the failing operation.
    EXPECT_TRUE(
        TQ::Testing::StartsWith(TQ::Testing::MessageOf<std::domain_error>([&] { Part(gradientPart); }),
                                "Domain Error : TQ::LBitmap::CreateGradientFilledBitmap"));
    EXPECT_EQ(gradientPart->GetCachedVisualPart(), nullptr) << "no half-made part is cached";

    const std::string image = m_folder.Path() + "/img.png";
    const std::string mask = m_folder.Path() + "/mask.png";
    ASSERT_TRUE(TQTest::WriteTestPng(image, 2, 2, Coded));
    ASSERT_TRUE(TQTest::WriteTestPng(mask, 2, 2, Coded));
    const RCPtr<LVisualPartDescriptor> masked = LVisualPartDescriptor::FindOrCreateFromImage(
        {WString(image.c_str()), 0, 0, 2, 2}, ResizeType::Stretch, Solid(kRed), 1.0f,
        {WString(mask.c_str()), 0, 0, 2, 2});
    EXPECT_THROW(Part(masked), std::domain_error);
}

TEST_F(VisualPartTest, AMissingImageDrawsNothingAndIsLoggedOnce) {
    for (const wchar_t* file : {L"/no/such/folder/Missing.png", L"::NO_SUCH_RESOURCE.PNG"}) {
        // The red colorizer shows that a missing image is not replaced by a plain fill. The name
        // is what the log line has to quote.
        const RCPtr<LVisualPartDescriptor> descriptor = LVisualPartDescriptor::CreateNamedFromImage(
            L"Lost", {file, 0, 0, 8, 8}, ResizeType::Stretch, Solid(kRed), 1.0f, {});
        // Checked before the capture starts: a failed ASSERT returns at once and would leave
        // stderr captured.
        ASSERT_TRUE(descriptor);
        ::testing::internal::CaptureStderr();
        const RCPtr<LVisualPart> part = Part(descriptor);
        m_renderer->ClearOps();
        EXPECT_EQ(part->Draw(*m_renderer, {8.0f, 8.0f}), S_OK);
        EXPECT_EQ(part->Draw(*m_renderer, {16.0f, 16.0f}), S_OK);
        // The capture spans the build and both draws, so the single newline counted below proves
        // that drawing again does not log again.
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(part->IsImageMissing());
        EXPECT_TRUE(m_renderer->Ops().empty());
        EXPECT_EQ(part->GetColorAtPoint(PointT<int32_t>(1, 1)), kNone);
        EXPECT_EQ(part->GetColorAtPoint(PointT<float>(1, 1), PointT<float>(16, 16)), kNone);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("\"Lost\""), std::string::npos) << log;
    }
}

TEST_F(VisualPartTest, ReleasingTheLastUserEmptiesTheCacheAndTheImageIsNotReadAgain) {
    const std::string path = m_folder.Path() + "/once.png";
    const RCPtr<LVisualPartDescriptor> descriptor = ImagePart("once.png", 3, 3, ResizeType::Stretch, Coded);
    // The descriptor's cache does not count as a user: only these two references keep the part
    // alive.
    RCPtr<LVisualPart> first = Part(descriptor);
    ASSERT_TRUE(first);
    RCPtr<LVisualPart> second = Part(descriptor);
    EXPECT_EQ(second.Get(), first.Get()) << "one part for every user";
    EXPECT_EQ(descriptor->GetCachedVisualPart(), first.Get());
    second = nullptr;
    EXPECT_EQ(descriptor->GetCachedVisualPart(), first.Get());
    first = nullptr;
    EXPECT_EQ(descriptor->GetCachedVisualPart(), nullptr);

    // With the file gone, the pixel read below can only come from the bitmap the descriptor kept,
    // so the removal itself must succeed.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    const RCPtr<LVisualPart> again = Part(descriptor);
    EXPECT_FALSE(again->IsImageMissing());
    EXPECT_EQ(again->GetColorAtPoint(PointT<int32_t>(2, 1)), Coded(2, 1));
}

TEST_F(VisualPartTest, AColourPartWithoutAColorizerCannotDraw) {
    LVisualPart part(L"bare", nullptr, ResizeType::Stretch, nullptr, {4, 4}, 1.0f, nullptr);
    EXPECT_THROW(part.Draw(*m_renderer, {4.0f, 4.0f}), std::runtime_error);
    EXPECT_THROW(part.GetColorAtPoint(PointT<int32_t>(1, 1)), std::runtime_error);
    // Column 5 lies outside the 4 x 4 part, which is decided before a colorizer is needed, so
    // nothing is thrown.
    EXPECT_EQ(part.GetColorAtPoint(PointT<int32_t>(5, 1)), kNone);
}

} // namespace
} // namespace TQ
