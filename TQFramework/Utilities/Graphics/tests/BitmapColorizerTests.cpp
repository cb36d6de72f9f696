/*
 * Checks how LBitmap tints an image or a mask with a colorizer, how it makes a filled bitmap when
 * given neither, and which errors it raises. The fixture loads one embedded image and keeps a
 * reference bitmap beside it; after each test TearDown compares the two, so a tint that wrote into
 * its source would show there. Expected pixels are ARGB values, with alpha in the top byte.
 */
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/ErrorText.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

using TQ::LBitmap;
using TQ::LColorizer;
using TQ::PointT;
using TQ::RCPtr;
using TQ::RGBAColor;
using TQ::Testing::MessageOf;
using TQ::Testing::StartsWith;
using TQ::WString;

RCPtr<LColorizer> Solid(const RGBAColor& color) {
    return LColorizer::FindOrCreate(color, LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
}

// With equal colours this is expected to act like Solid; with different ones the tinting calls are
// expected to throw.
RCPtr<LColorizer> Gradient(const RGBAColor& from, const RGBAColor& to) {
    return LColorizer::FindOrCreate(from, LColorizer::LinearGradient, to, 0, 0, 10, 10);
}

// Every pixel of two bitmaps of one size.
void ExpectSamePixels(const LBitmap& a, const LBitmap& b) {
    // The loops run over a's size, so a smaller b would be read outside its bounds. The fatal
    // assertion leaves only this helper, and the calling test goes on.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x)
            EXPECT_EQ(a.GetPixelARGB(x, y), b.GetPixelARGB(x, y)) << x << "," << y;
}

class BitmapColorizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        image = LBitmap::Load(L"::a.b.png");
        // When this fails, GoogleTest skips the test body, so the tests use image without checking
        // it.
        ASSERT_TRUE(image);
        original = image->GetWriteable();
    }
    void TearDown() override { ExpectSamePixels(*image, *original); } // the source never changes

    RCPtr<LBitmap> image;
    RCPtr<LBitmap> original;
};

TEST_F(BitmapColorizerTest, FullWeightReplacesTheColourAndKeepsAlpha) {
    RCPtr<LColorizer> blue = Solid(RGBAColor(0, 0, 1, 1));
    RCPtr<LBitmap> tinted = LBitmap::ApplyColorizer(blue, 1.0f, {0, 0}, image, nullptr);
    // The tint must come back as another bitmap, not as the source changed in place.
    EXPECT_NE(tinted.Get(), image.Get());
    EXPECT_EQ(tinted->GetColorizer().Get(), blue.Get());
    // The weight is the colour's alpha times the modulation, here 1 x 1, so nothing of the source
    // colour is left; the top byte still comes from the source.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(tinted->GetPixelARGB(x, y), (image->GetPixelARGB(x, y) & 0xFF000000u) | 0x0000FFu)
                << x << "," << y;
}

TEST_F(BitmapColorizerTest, ModulationIsLimitedToZeroToOne) {
    RCPtr<LColorizer> blue = Solid(RGBAColor(0, 0, 1, 1));
    // 1.7 must act as 1.0 and -0.5 as 0.0, and a weight of 0 gives back the source pixels.
    ExpectSamePixels(*LBitmap::ApplyColorizer(blue, 1.7f, {0, 0}, image, nullptr),
                     *LBitmap::ApplyColorizer(blue, 1.0f, {0, 0}, image, nullptr));
    ExpectSamePixels(*LBitmap::ApplyColorizer(blue, 0.0f, {0, 0}, image, nullptr), *image);
    ExpectSamePixels(*LBitmap::ApplyColorizer(blue, -0.5f, {0, 0}, image, nullptr), *image);
    // The fill has the same limit: unlimited, an alpha of 1.7 would be 433.5, which does not fit a
    // byte.
    EXPECT_EQ(LBitmap::CreateColorizedBitmap(blue, 1.7f, {1, 1})->GetPixelARGB(0, 0), 0xFF0000FFu);
}

TEST_F(BitmapColorizerTest, HalfWeightBlendsHalfWayTowardTheColour) {
    // Black at alpha 0.5 with modulation 1: each byte c becomes
    // (c / 255 x 0.5) x 255 + 0.5 truncated, that is c / 2 for even bytes.
    RCPtr<LBitmap> tinted =
        LBitmap::ApplyColorizer(Solid(RGBAColor(0, 0, 0, 0.5f)), 1.0f, {0, 0}, image, nullptr);
    // A byte of 60 gives 30 + 0.5, truncated to 30. The tint's alpha of 0.5 goes into the weight
    // only, so the pixel stays opaque.
    EXPECT_EQ(tinted->GetPixelARGB(1, 1), 0xFF000000u | 30u << 16 | 40u << 8 | 17u);
    // A byte of 0 gives 0.5, which truncates to 0, so black stays black.
    EXPECT_EQ(tinted->GetPixelARGB(0, 0), 0xFF000000u);
}

TEST_F(BitmapColorizerTest, AMaskIsTintedWhenNoImageIsGiven) {
    // Two by two pixels from (2, 1) on, so the mask's pixel (1, 1) is the image's (3, 2).
    RCPtr<LBitmap> mask = image->GetSubBitmap({2, 1, 2, 2});
    RCPtr<LBitmap> tinted =
        LBitmap::ApplyColorizer(Solid(RGBAColor(1, 1, 1, 1)), 1.0f, {0, 0}, nullptr, mask);
    // The size comes from the mask; the {0, 0} passed in plays no part here.
    EXPECT_EQ(tinted->GetSize(), (PointT<long>(2, 2)));
    // White at full weight replaces the colour, while the mask's own alpha, 0x80 here and 0xFF at
    // (0, 0), is kept.
    EXPECT_EQ(tinted->GetPixelARGB(1, 1), 0x80FFFFFFu);
    EXPECT_EQ(tinted->GetPixelARGB(0, 0), 0xFFFFFFFFu);
}

TEST_F(BitmapColorizerTest, NeitherImageNorMaskGivesAFilledBitmapNamedByItsColorizer) {
    RCPtr<LColorizer> named = LColorizer::CreateNamed(L"BitmapTestRed", RGBAColor(1, 0, 0, 0.5f),
                                                      LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    ASSERT_TRUE(named);
    // With no pixels to blend with, the weight 0.5 x 0.5 becomes the alpha of the fill, and the
    // colour stays full red. The size argument now decides the size.
    RCPtr<LBitmap> filled = LBitmap::ApplyColorizer(named, 0.5f, {10, 20}, nullptr, nullptr);
    EXPECT_EQ(filled->GetSize(), (PointT<long>(10, 20)));
    // The last pixel of a 10 by 20 bitmap, so the fill must reach the far corner.
    EXPECT_EQ(filled->GetPixelARGB(9, 19),
              0x40FF0000u); // alpha 0.25 x 255 = 63.75, rounded
    EXPECT_EQ(filled->GetColorizer().Get(), named.Get());
    EXPECT_EQ(filled->ToString(), WString(L"BitmapTestRed"));
}

TEST_F(BitmapColorizerTest, AGradientOfOneColourIsSolid) {
    const RGBAColor green(0, 1, 0, 1);
    RCPtr<LBitmap> viaGradient =
        LBitmap::ApplyColorizer(Gradient(green, green), 1.0f, {0, 0}, image, nullptr);
    // Two equal ends must take the solid path; a gradient between different colours over an image
    // is an error, as the rows of the next test show.
    ExpectSamePixels(*viaGradient, *LBitmap::ApplyColorizer(Solid(green), 1.0f, {0, 0}, image, nullptr));
    EXPECT_EQ(LBitmap::CreateColorizedBitmap(Gradient(green, green), 1.0f, {2, 2})->GetPixelARGB(1, 1),
              0xFF00FF00u);
}

TEST_F(BitmapColorizerTest, FailuresNameTheirOperation) {
    const RCPtr<LColorizer> solid = Solid(RGBAColor(1, 1, 0, 1));
    const RCPtr<LColorizer> gradient = Gradient(RGBAColor(1, 0, 0, 1), RGBAColor(0, 0, 1, 1));
    struct Row {
        const char* what;
        std::function<void()> call;
        // Chooses the expected exception type. Neither std::domain_error nor std::runtime_error
        // derives from the other, so a row tells the two kinds apart.
        bool domain;
        const char* prefix;
    } rows[] = {
        {"image and mask",
         [&] {
             LBitmap::ApplyColorizer(solid, 1, {1, 1}, image, image);
         },
         true, "Domain Error : TQ::LBitmap::ApplyColorizer"},
        {"image and mask without colorizer",
         [&] {
             // Giving both image and mask is reported even without a colorizer, so that check has
             // to come before the one for a null colorizer.
             LBitmap::ApplyColorizer(nullptr, 1, {1, 1}, image, image);
         },
         true, "Domain Error : TQ::LBitmap::ApplyColorizer"},
        {"gradient over an image",
         [&] {
             // The prefix names the operation that fails, not the one called: a real gradient
             // gives the same message here as in the plain fill below.
             LBitmap::ApplyColorizer(gradient, 1, {1, 1}, image, nullptr);
         },
         true, "Domain Error : TQ::LBitmap::CreateGradientFilledBitmap"},
        {"gradient fill",
         [&] {
             LBitmap::CreateColorizedBitmap(gradient, 1, {1, 1});
         },
         true, "Domain Error : TQ::LBitmap::CreateGradientFilledBitmap"},
        {"no colorizer over an image",
         [&] {
             LBitmap::ApplyColorizer(nullptr, 1, {1, 1}, image, nullptr);
         },
         false, "Runtime Error : TQ::LBitmap::ApplyColorizer"},
        {"no colorizer, nothing given",
         [&] {
             // With neither image nor mask the missing colorizer is reported under
             // CreateColorizedBitmap, unlike the row above, where an image is given.
             LBitmap::ApplyColorizer(nullptr, 1, {1, 1}, nullptr, nullptr);
         },
         false, "Runtime Error : TQ::LBitmap::CreateColorizedBitmap"},
        {"empty size",
         [&] {
             // One side of 0 is enough to make the size empty, even with a valid colorizer.
             LBitmap::CreateColorizedBitmap(solid, 1, {0, 5});
         },
         false, "Runtime Error : TQ::LBitmap::CreateColorizedBitmap"},
    };
    for (const Row& row : rows) {
        const std::string message =
            row.domain ? MessageOf<std::domain_error>(row.call) : MessageOf<std::runtime_error>(row.call);
        // Only the start of the message is compared, so the text after the operation's name may
        // change freely.
        EXPECT_TRUE(StartsWith(message, row.prefix)) << row.what << ": " << message;
    }
}

} // namespace
