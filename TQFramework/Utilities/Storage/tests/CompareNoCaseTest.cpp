#include "TQFramework/Utilities/Storage/CompareNoCase.h"

#include <gtest/gtest.h>

namespace TQ {
namespace {

int Sign(int32_t value) {
    return (value > 0) - (value < 0);
}

TEST(CompareNoCaseTest, FoldsOnlyAsciiLettersAndOrdersTheRestByCodePoint) {
    struct Row {
        const wchar_t* a;
        const wchar_t* b;
        int order; // -1, 0 or 1
    } rows[] = {
        {L"Arial", L"ARIAL", 0},
        {L"arial", L"Arial", 0},
        {L"VKEY_c", L"vkey_C", 0},
        {L"", L"", 0},
        {L"", L"a", -1},
        {L"ab", L"a", 1},
        // Only A-Z and a-z fold: accented letters keep their own code points.
        {L"\u00e9", L"\u00c9", 1},
        {L"\u00c9t\u00e9", L"\u00e9t\u00e9", -1},
        {L"\u0410", L"\u0430", -1},
        // Letters fold to lower case, so "_" (0x5F) orders before both "A" and "a".
        {L"_", L"A", -1},
        {L"_", L"a", -1},
        {L"[", L"a", -1},
        {L"{", L"Z", 1},
        // Beyond the 16-bit range characters still order by code point.
        {L"\U0001F600", L"\uFFFD", 1},
        {L"\uE000", L"\U00010000", -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Sign(CompareNoCase(row.a, row.b)), row.order)
            << "'" << WString(row.a) << "' vs '" << WString(row.b) << "'";
        EXPECT_EQ(Sign(CompareNoCase(row.b, row.a)), -row.order)
            << "'" << WString(row.b) << "' vs '" << WString(row.a) << "'";
        EXPECT_EQ(IsEqualNoCase(row.a, row.b), row.order == 0)
            << "'" << WString(row.a) << "' vs '" << WString(row.b) << "'";
        EXPECT_EQ(IsEqualNoCase(WString(row.a), WString(row.b)), row.order == 0)
            << "'" << WString(row.a) << "' vs '" << WString(row.b) << "'";
    }
}

TEST(CompareNoCaseTest, NullTextCountsAsEmpty) {
    EXPECT_EQ(CompareNoCase(nullptr, L""), 0);
    EXPECT_TRUE(IsEqualNoCase(L"", nullptr));
    EXPECT_LT(CompareNoCase(nullptr, L"a"), 0);
}

TEST(CompareNoCaseTest, NarrowTextsFoldAsciiLettersAndOrderOtherBytesUnsigned) {
    struct Row {
        const char* a;
        const char* b;
        int order;
    } rows[] = {
        {"PresetEditor.Dialog", "preseteditor.DIALOG", 0},
        {"", "", 0},
        {"", "a", -1},
        {"ab", "a", 1},
        {"_", "A", -1},
        {"{", "Z", 1},
        // UTF-8 bytes are never folded and order above every ASCII byte.
        {"\xc3\xa9", "\xc3\x89", 1},
        {"\xc3\xa9", "z", 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Sign(CompareNoCase(row.a, row.b)), row.order) << "'" << row.a << "' vs '" << row.b << "'";
        EXPECT_EQ(Sign(CompareNoCase(row.b, row.a)), -row.order) << "'" << row.b << "' vs '" << row.a << "'";
        EXPECT_EQ(IsEqualNoCase(NString(row.a), NString(row.b)), row.order == 0)
            << "'" << row.a << "' vs '" << row.b << "'";
    }
    EXPECT_EQ(CompareNoCase(static_cast<const char*>(nullptr), ""), 0);
    EXPECT_FALSE(IsEqualNoCase(NString("ab"), NString("a")));
}

} // namespace
} // namespace TQ
