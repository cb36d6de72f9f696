#include "TQFramework/Utilities/Storage/StringArray.h"

#include <gtest/gtest.h>

namespace TQ {
namespace {

StringArray Names(std::initializer_list<const wchar_t*> texts) {
    StringArray array;
    for (const wchar_t* text : texts)
        array.Add(WString(text));
    return array;
}

TEST(StringArrayTest, FindMatchesByCaseUnlessExact) {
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
    EXPECT_EQ(names.FindByBuffer(interned.GetString()), 2);
    // A copy of the array shares every string's buffer.
    const StringArray copy(names);
    EXPECT_EQ(copy.FindByBuffer(names.GetAt(0)->GetString()), 0);
}

} // namespace
} // namespace TQ
