/*
 * Covers arrays of strings: looking up an entry by its text or by the address of its characters,
 * and filling an array by splitting a text at separators. Lookups return the index or -1. The
 * address lookup depends on copies of a string sharing one buffer, so equal text alone is no match
 * there.
 */
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

StringArray Names(std::initializer_list<const wchar_t*> texts) {
    StringArray array;
    for (const wchar_t* text : texts)
        array.Add(WString(text));
    return array;
}

TEST(StringArrayTest, FindMatchesByCaseUnlessExact) {
    // "beta" and "BETA" differ only in case, and the empty text occurs twice, so that the flag and
    // the start index each change the result. Searching for "" exactly gives 1 from the start and
    // 4 from index 2. A start of 5, the array's length, finds nothing.
    const StringArray names = Names({L"Alpha", L"", L"beta", L"BETA", L""});
    struct Row {
        const wchar_t* text;
        bool exact;
        uint32_t start;
        int32_t expected;
    } rows[] = {
        {L"BETA", false, 0, 2},  {L"BETA", true, 0, 3},   {L"alpha", true, 0, -1},
        {L"alpha", false, 0, 0}, {L"", true, 0, 1},       {L"", true, 2, 4},
        {L"beta", false, 3, 3},  {L"beta", false, 5, -1}, {L"gamma", false, 0, -1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(names.Find(WString(row.text), row.exact, row.start), row.expected)
            << "text '" << WString(row.text) << "' exact " << row.exact << " start " << row.start;
    }
    EXPECT_EQ(StringArray().Find(WString(L"x")), -1);
}

TEST(StringArrayTest, FindByBufferKnowsStringsByAddress) {
    StringArray names = Names({L"one", L"two"});
    const WString interned = *names.GetAt(1);
    names.Add(interned);
    // Equal text in another buffer is a different name.
    EXPECT_EQ(names.FindByBuffer(WString(L"two").GetString()), -1);
    // Entries 1 and 2 share one buffer, because the local copy shares it with entry 1 and was then
    // added. The expected 2 shows that the later entry is the one reported.
    EXPECT_EQ(names.FindByBuffer(interned.GetString()), 2);
    // A copy of the array shares every string's buffer.
    const StringArray copy(names);
    EXPECT_EQ(copy.FindByBuffer(names.GetAt(0)->GetString()), 0);
}

// Converts to standard strings so that whole lists can be compared at once and are readable when a
// test fails.
std::vector<std::wstring> Texts(const StringArray& array) {
    std::vector<std::wstring> texts;
    for (const WString& text : array.Items())
        texts.push_back(text.ToStdWString());
    return texts;
}

TEST(StringSplitTest, PartsBetweenSeparators) {
    // The number of parts is the number of separators plus one, less one when the text ends in a
    // separator: "a\n\n" gives 2 + 1 - 1 = 2. An empty text still gives one empty part, and a null
    // or empty set separates nothing.
    struct Row {
        const wchar_t* text;
        const wchar_t* separators;
        std::vector<std::wstring> parts;
    } rows[] = {
        {L"", L"\n", {L""}},
        {L"one", L"\n", {L"one"}},
        {L"one\ntwo", L"\n", {L"one", L"two"}},
        // A trailing separator adds no part; a leading one gives an empty first part.
        {L"one\n", L"\n", {L"one"}},
        {L"\none", L"\n", {L"", L"one"}},
        {L"\n", L"\n", {L""}},
        {L"a\n\nb", L"\n", {L"a", L"", L"b"}},
        {L"a\n\n", L"\n", {L"a", L""}},
        // Any character of the set separates; others stay in the parts.
        {L"a b\tc\r", L" \t", {L"a", L"b", L"c\r"}},
        {L"a,b", L"", {L"a,b"}},
        {L"a\nb", nullptr, {L"a\nb"}},
    };
    for (const Row& row : rows) {
        StringArray parts;
        // An entry from before the call, which Split must remove rather than append to.
        parts.Add(WString(L"left over"));
        const int32_t count = WString(row.text).Split(row.separators, parts);
        EXPECT_EQ(Texts(parts), row.parts) << "text '" << WString(row.text) << "'";
        EXPECT_EQ(count, static_cast<int32_t>(row.parts.size()));
        // The form that returns the array has to give the same parts as the one that fills the
        // caller's.
        EXPECT_EQ(Texts(WString(row.text).Split(row.separators)), row.parts);
    }
    StringArrayT<char, wchar_t> narrow;
    EXPECT_EQ(NString("x;y").Split(";", narrow), 2);
    EXPECT_EQ(*narrow.GetAt(1), NString("y"));
}

} // namespace
} // namespace TQ
