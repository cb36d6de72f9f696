#include "TQFramework/Utilities/Storage/CompareNoCase.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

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

// Every pair of a set of texts: where their prefixes differ, the prefixes
// order as the texts; equal texts have equal prefixes; short texts that
// differ have different prefixes.
TEST(CompareNoCaseTest, PrefixesNeverOrderTextsOtherwiseThanTheComparison) {
    const wchar_t big[] = {L'a', static_cast<wchar_t>(0x7FFFFFFF), 0};
    const wchar_t huge[] = {L'a', static_cast<wchar_t>(0x80000000u), 0};
    const wchar_t top[] = {L'a', static_cast<wchar_t>(0xFFFFFFFFu), 0};
    const std::vector<std::wstring> texts = {
        L"", L"\x01", L"a", L"A", L"ab", L"aB", L"a_", L"a\x7f", L"a\x80", L"a\u00ff", L"a\u0100", L"a\u3fff",
        L"a\u4000", L"a\uffff", L"a\U0001F600", L"a\U0010FFFF", big, huge, top, L"Item 10", L"item 9",
        L"ITEM 100000", L"item 10000",
        // Alike in the first 16 bytes, different after them.
        L"abcdefghijklmnopX", L"ABCDEFGHIJKLMNOPy", L"abcdefghijklmnop",
        // A character of several bytes cut off at the end of the prefix.
        L"abcdefghijklmn\u3000", L"abcdefghijklmn\u3001", L"abcdefghijklmno\u00e9", L"abcdefghijklmno\u00ea",
        L"abcdefghijklm\U0001F600", L"abcdefghijklm\U0001F601"};
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = 0; j < texts.size(); ++j) {
            const std::wstring& a = texts[i];
            const std::wstring& b = texts[j];
            const int order = Sign(CompareNoCase(a.c_str(), b.c_str()));
            const NoCasePrefix pa = MakeNoCasePrefix(a.c_str());
            const NoCasePrefix pb = MakeNoCasePrefix(b.c_str());
            const int prefixOrder = pa < pb ? -1 : pb < pa ? 1 : 0;
            const std::string pair = "texts " + std::to_string(i) + " and " + std::to_string(j);
            if (prefixOrder != 0) {
                EXPECT_EQ(prefixOrder, order) << pair;
            }
            if (order == 0) {
                EXPECT_EQ(prefixOrder, 0) << pair;
            }
            // Three characters always fit.
            if (order != 0 && a.size() <= 3 && b.size() <= 3) {
                EXPECT_NE(prefixOrder, 0) << pair;
            }
        }
    }
    EXPECT_TRUE(MakeNoCasePrefix(nullptr) == MakeNoCasePrefix(L""));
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
