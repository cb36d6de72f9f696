/*
 * Checks the conversions between four float channels, packed 32-bit values and hex text. Packing
 * rounds to the nearest byte while writing text cuts the fraction off, so the same colour can
 * differ by one between the two; values that came from bytes survive both ways unchanged. Channels
 * outside 0 to 1 are limited on output.
 */
#include "TQFramework/Utilities/Graphics/Color.h"
#include "TQFramework/Utilities/Storage/Array.h"

#include <cstring>
#include <cwchar>
#include <gtest/gtest.h>
#include <string>

using TQ::RGBAColor;

namespace {

constexpr float k = RGBAColor::kByteStep;

TEST(ColorTest, ByteStepIsTheSinglePrecisionReciprocalOf255) {
    uint32_t bits = 0;
    // Copies the bits out, so the constant is compared exactly and not within a tolerance.
    std::memcpy(&bits, &k, sizeof bits);
    EXPECT_EQ(bits, 0x3B808081u);
}

TEST(ColorTest, FromARGBSetsEveryChannel) {
    RGBAColor c;
    c.FromARGB(0x80FF0000u);
    EXPECT_EQ(c, RGBAColor(1.0f, 0.0f, 0.0f, 128.0f * k));
    EXPECT_NEAR(c.alpha, 0.50196f, 1e-5f);
}

TEST(ColorTest, HexTextSetsTheChannelsItsLengthNames) {
    // Four different values, so a channel that should have been left alone shows up if it is
    // touched.
    const RGBAColor start(0.25f, 0.5f, 0.75f, 0.125f);
    // Not counting "0x", two digits set alpha, six set red, green and blue, and eight set all
    // four; other lengths change nothing. "12ZZ56" has six characters but reads as 0x12, which
    // lands in blue and leaves red and green at 0.
    struct Case {
        const char* text;
        RGBAColor expected;
    } cases[] = {
        {"0x7f", {0.25f, 0.5f, 0.75f, 127.0f * k}},
        {"0X7F", {0.25f, 0.5f, 0.75f, 127.0f * k}},
        {"FF8000", {1.0f, 128.0f * k, 0.0f, 0.125f}},
        {"0x80ff0000", {1.0f, 0.0f, 0.0f, 128.0f * k}},
        {"12345", start},
        {"", start},
        {"0x", start},
        {"123456789", start},
        // The digits read stop at the first other character; the length
        // still decides which channels are set.
        {"ZZ", {0.25f, 0.5f, 0.75f, 0.0f}},
        {"12ZZ56", {0.0f, 0.0f, 18.0f * k, 0.125f}},
        {" 1", {0.25f, 0.5f, 0.75f, 0.0f}},
    };
    for (const Case& c : cases) {
        RGBAColor color = start;
        color.FromHexText(c.text);
        EXPECT_EQ(color, c.expected) << "text \"" << c.text << "\"";
    }
    RGBAColor color = start;
    color.FromHexText(nullptr);
    EXPECT_EQ(color, start);
}

TEST(ColorTest, ToARGBRoundsHalfAwayAndLimitsEachChannel) {
    // 0.5 * 255 is 127.5, which rounds up to 0x80.
    EXPECT_EQ(RGBAColor(1.0f, 0.5f, 0.0f, 1.0f).ToARGB(), 0xFFFF8000u);
    EXPECT_EQ(RGBAColor(1.2f, -0.1f, 0.0f, 1.0f).ToARGB(), 0xFFFF0000u);
    EXPECT_EQ(RGBAColor(0.0f, 0.0f, 0.0f, 0.0f).ToARGB(), 0x00000000u);
}

// The counter has 64 bits, so it can pass 0xFFFFFFFF and end the loop; a 32-bit one would wrap
// around.
TEST(ColorTest, ToARGBGivesBackEveryPackedValue) {
    // A prime stride samples every byte in every channel.
    for (uint64_t v = 0; v <= 0xFFFFFFFFull; v += 65521) {
        RGBAColor c;
        c.FromARGB(static_cast<uint32_t>(v));
        ASSERT_EQ(c.ToARGB(), static_cast<uint32_t>(v)) << std::hex << v;
    }
    for (uint32_t byte = 0; byte < 256; ++byte) {
        const uint32_t v = byte * 0x01010101u;
        RGBAColor c;
        c.FromARGB(v);
        ASSERT_EQ(c.ToARGB(), v) << std::hex << v;
    }
}

TEST(ColorTest, TextTruncatesEachChannel) {
    // The same 127.5 that packs to 0x80 is cut to 7f here.
    EXPECT_EQ(RGBAColor(1.0f, 0.5f, 0.0f, 1.0f).ToText().ToStdWString(), L"0xffff7f00");
    // A channel read from a byte gives that byte back.
    for (uint32_t byte = 0; byte < 256; ++byte) {
        // Red runs against the other channels, so a swap with red shows: byte 1 gives 0x01fe0101.
        const uint32_t v = (byte * 0x01000000u) | ((255 - byte) * 0x00010000u) | (byte * 0x101u);
        RGBAColor c;
        c.FromARGB(v);
        wchar_t expected[16];
        swprintf(expected, 16, L"0x%08x", v);
        EXPECT_EQ(c.ToText().ToStdWString(), expected);
    }
}

TEST(ColorTest, TextOfOutOfRangeChannelsReadsBackLimited) {
    const RGBAColor wild(1.2f, -0.1f, 0.5f, 7.0f);
    EXPECT_EQ(wild.ToText().ToStdWString(), L"0xffff007f");
    RGBAColor back(0.3f, 0.3f, 0.3f, 0.3f);
    back.FromHexText(wild.ToText().ToNarrowString().GetString());
    // Green comes back as 127 steps, not as 0.5, because the text had already dropped the
    // fraction.
    EXPECT_EQ(back, RGBAColor(1.0f, 0.0f, 127.0f * k, 1.0f));
}

TEST(ColorTest, ColorMadeWithoutValueIsOpaqueBlackAlsoInAGrowingArray) {
    EXPECT_EQ(TQ::Color().argb, 0xFF000000u);
    TQ::Array<TQ::Color> colors;
    // Elements added by growing the array must be constructed like a single Color, not just
    // zeroed, or their alpha would be 0.
    colors.SetCount(3);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(colors.GetAt(i)->argb, 0xFF000000u);
    const TQ::Color c(0x80402010u);
    EXPECT_EQ(c.GetAlpha(), 0x80u);
    EXPECT_EQ(c.GetRed(), 0x40u);
    EXPECT_EQ(c.GetGreen(), 0x20u);
    EXPECT_EQ(c.GetBlue(), 0x10u);
}

} // namespace
