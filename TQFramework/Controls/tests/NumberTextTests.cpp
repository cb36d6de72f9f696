// Numbers read from descriptor and string-table texts as the C run time's
// _wtoi and _wtof read them, whatever the user's locale.
#include "TQFramework/Controls/NumberText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace TQ::NumberText {
namespace {

// Reading skips leading white space, takes at most one sign directly before the digits and stops
// at the first character that is not an ASCII digit, so "0x10" gives the 0 before the x. With no
// digit in that place the result is 0, and a value outside 32 bits becomes the nearer limit
// instead of wrapping.
TEST(NumberText, IntegersReadAsWtoiReadsThem) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const struct {
        const wchar_t* text;
        int32_t value;
    } rows[] = {
        {L"2", 2},
        {L"02", 2},
        {L"X", 0},
        {L"", 0},
        {L"  -17abc", -17},
        {L"+5", 5},
        {L"\t\n\v\f\r 42", 42},
        {L"-", 0},
        {L"- 5", 0},
        {L"+-5", 0},
        {L"12 34", 12},
        {L"0x10", 0},
        {L"1.9", 1},
        {L"2147483647", kMax},
        {L"2147483648", kMax},
        {L"-2147483648", kMin},
        {L"-2147483649", kMin},
        {L"99999999999999999999999999", kMax},
        {L"-99999999999999999999999999", kMin},
        // Unicode spaces are white space; the no-break space is not, nor
        // are digits other than ASCII ones.
        {L"\u30007", 7},
        {L"\u20097", 7},
        {L"\u00A07", 0},
        {L"\uFF11\uFF12", 0},
    };
    // The row must be bound by reference: its address minus the array start is the index printed
    // on failure.
    for (const auto& row : rows)
        EXPECT_EQ(ReadInteger(row.text), row.value) << "row " << &row - rows;
}

// An exponent counts only when digits follow it, so "1e+" reads as 1. In hexadecimal, p scales by
// powers of two: 0x1.8p1 is 1.5 * 2 = 3. Overflow gives infinity, underflow 0.
TEST(NumberText, RealsReadAsWtofReadsThem) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const struct {
        const wchar_t* text;
        double value;
    } rows[] = {
        {L"1.5", 1.5},
        {L" -2.5e2x", -250.0},
        {L".5", 0.5},
        {L"5.", 5.0},
        {L"1e", 1.0},
        {L"1e+", 1.0},
        {L"abc", 0.0},
        {L"", 0.0},
        {L"+-1", 0.0},
        // Never the user's decimal comma.
        {L"1,5", 1.0},
        {L"\u20081.25", 1.25},
        {L"inf", kInfinity},
        {L"-Infinity", -kInfinity},
        {L"0x1.8p1", 3.0},
        {L"0X10", 16.0},
        {L"0x", 0.0},
        {L"0xg", 0.0},
        {L"1e999", kInfinity},
        {L"-1e999", -kInfinity},
        {L"1e-999", 0.0},
        {L"0x1ep-99999", 0.0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ReadReal(row.text), row.value) << "row " << &row - rows;
    // NaN is unequal to itself, so the table's EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(ReadReal(L" nan")));
}

// Exact ties go to the even digit: 24.5 gives 24 and 25.5 gives 26. A negative number of places
// works as 0, and 40 yields 30 decimals.
TEST(NumberText, FixedDecimalsAsPrintfWritesThemInTheCLocale) {
    const struct {
        double value;
        int32_t places;
        const char* text;
    } rows[] = {
        {25.0, 0, "25"},       {25.0, 2, "25.00"},
        {24.5, 0, "24"},       {25.5, 0, "26"},
        {0.125, 2, "0.12"},    {-0.4, 0, "-0"},
        {12.3456, 2, "12.35"}, {1e21, 0, "1000000000000000000000"},
        {1.5, -3, "2"},        {0.1, 40, "0.100000000000000005551115123126"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FormatFixed(row.value, row.places), row.text) << "row " << &row - rows;
    EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 2), "-inf");
}

} // namespace
} // namespace TQ::NumberText
