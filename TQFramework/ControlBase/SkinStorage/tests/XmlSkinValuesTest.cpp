/*
 * Pins down how the XmlSkinValues readers turn attribute text into integers, locale ids, floats,
 * flags and colours, malformed text included. The integer tests run IntCase tables through one
 * reader each and stream the failing text into the message. The process-wide numeric locale is the
 * one state touched; its test puts it back.
 */
#include "TQFramework/ControlBase/SkinStorage/XmlSkinValues.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace TQ {
namespace {

struct IntCase {
    const wchar_t* text;
    int32_t value;
};

TEST(XmlSkinValuesTest, IntegersTakeFourHexDigitsAfterALowerCaseXElseDecimal) {
    // 0x12345 gives 4660, which is 0x1234: the fifth digit is dropped. Decimals out of range clamp
    // to the int32_t limits.
    const IntCase cases[] = {
        {L"0x10", 16},
        {L"0X10", 0},
        {L"0x12345", 4660},
        {L"0xfF", 255},
        {L"0x", 0},
        {L"0x1g", 1},
        {L"42", 42},
        {L"-7", -7},
        {L"+7", 7},
        {L"  12", 12},
        {L"12abc", 12},
        {L"abc", 0},
        {L"", 0},
        {L"0x-1", 0},
        {L"99999999999", 2147483647},
        {L"-99999999999", -2147483647 - 1},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(XmlSkinValues::ReadInteger(c.text), c.value) << c.text;
}

TEST(XmlSkinValuesTest, DecimalIntegersStopAtTheFirstStrayCharacter) {
    const IntCase cases[] = {
        {L"12.7", 12}, {L"0x10", 0}, {L" -3", -3}, {L"--3", 0}, {L"", 0}, {L"7e2", 7},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(XmlSkinValues::ReadDecimal(c.text), c.value) << c.text;
}

TEST(XmlSkinValuesTest, LocaleIdsReadHexAfterEitherPrefixAndZeroForAnythingElse) {
    // Out of range gives 0 here, where ReadInteger clamps: 0x80000000 is one past the int32_t
    // maximum. A leading blank also gives 0.
    const IntCase cases[] = {
        {L"0x409", 1033},
        {L"0X409", 1033},
        {L"1033", 1033},
        {L"x409", 0},
        {L"0x", 0},
        {L"-5", -5},
        {L"0x-10", -16},
        {L"12ab", 12},
        {L"", 0},
        {L" 12", 0},
        {L"4294967296", 0},
        {L"0x80000000", 0},
        {L"0x7FFFFFFF", 2147483647},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(XmlSkinValues::ReadLocaleId(c.text), c.value) << c.text;
}

TEST(XmlSkinValuesTest, NumbersReadInTheCLocaleWhateverTheProcessLocale) {
    // A locale with a decimal comma, where the machine has one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the returned string.
    const std::string saved = previous ? previous : "C";
    // Without this locale the call returns null and changes nothing, so the cases still run.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct Case {
        const wchar_t* text;
        float value;
    } const cases[] = {
        {L"0.5", 0.5f}, {L" -2.25", -2.25f}, {L"+1e2", 100.0f}, {L"3,5", 3.0f}, {L"abc", 0.0f},
        {L"", 0.0f},    {L".5", 0.5f},       {L"1.5px", 1.5f},  {L"--1", 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(XmlSkinValues::ReadNumber(c.text), c.value) << c.text;
    // 1e300 fits a double but not a float; 1e999 overflows both and must give 0.
    EXPECT_EQ(XmlSkinValues::ReadNumber(L"1e300"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(XmlSkinValues::ReadNumber(L"1e999"), 0.0f);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(XmlSkinValuesTest, OnlyTheWordTrueIsAFlag) {
    EXPECT_TRUE(XmlSkinValues::ReadFlag(L"True"));
    for (const wchar_t* text : {L"true", L"TRUE", L"1", L"", L"True "})
        EXPECT_FALSE(XmlSkinValues::ReadFlag(text)) << text;
}

TEST(XmlSkinValuesTest, ColoursPutAlphaFirstOverAllZeroChannels) {
    const RGBAColor red = XmlSkinValues::ReadColor(L"80FF0000");
    EXPECT_FLOAT_EQ(red.red, 1.0f);
    EXPECT_FLOAT_EQ(red.green, 0.0f);
    // 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(red.alpha, 0.502f, 0.001f);
    const RGBAColor green = XmlSkinValues::ReadColor(L"0xFF00FF00");
    EXPECT_EQ(green, RGBAColor(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(XmlSkinValues::ReadColor(L"FF0000"), RGBAColor(1.0f, 0.0f, 0.0f, 0.0f));
    // Not padded like a number: 0000FF12 would have full green.
    EXPECT_EQ(XmlSkinValues::ReadColor(L"FF12"), RGBAColor(0.0f, 0.0f, 0.0f, 0.0f));
}

} // namespace
} // namespace TQ
