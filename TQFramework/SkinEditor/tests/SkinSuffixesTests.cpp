// The suffix text of the skin name dialog: split on ".", joined with ".".
#include "TQFramework/SkinEditor/AddEditAppSkinDlg.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The array starts with an entry of its own, so a split that appended instead of replacing would
// show "left over" in each result and fail every comparison.
std::vector<std::wstring> Split(const wchar_t* text) {
    TQ::StringArray out;
    out.Add(TQ::WString(L"left over"));
    TQ::SplitSkinSuffixes(TQ::WString(text), out);
    std::vector<std::wstring> pieces;
    for (uint32_t i = 0; i < out.GetCount(); ++i)
        pieces.push_back(out.GetAt(i)->ToStdWString());
    return pieces;
}

TQ::StringArray ArrayOf(const std::vector<std::wstring>& pieces) {
    TQ::StringArray out;
    for (const std::wstring& piece : pieces)
        out.Add(TQ::WString(piece));
    return out;
}

// One empty piece after the last dot is dropped, so "hd." gives only "hd" and "." gives a single
// empty piece. Empty pieces before that stay, as in ".hd" and "hd..dark".
TEST(SkinSuffixes, SplitAndJoinFollowTheDotsExactly) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> suffixes;
    };
    const Case cases[] = {
        {L"hd.dark", {L"hd", L"dark"}},
        {L"hd.", {L"hd"}},
        {L".hd", {L"", L"hd"}},
        {L"hd..dark", {L"hd", L"", L"dark"}},
        {L"", {}},
        {L"hd", {L"hd"}},
        {L".", {L""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.text), c.suffixes) << TQ::WString(c.text).ToStdString();

    EXPECT_EQ(TQ::JoinSkinSuffixes(ArrayOf({L"hd", L"dark"})), TQ::WString(L"hd.dark"));
    EXPECT_EQ(TQ::JoinSkinSuffixes(ArrayOf({L"hd"})), TQ::WString(L"hd"));
    EXPECT_EQ(TQ::JoinSkinSuffixes(ArrayOf({})), TQ::WString(L""));
}

// Join then split gives the list back whenever no suffix is empty.
TEST(SkinSuffixes, JoinThenSplitGivesTheListBack) {
    // No suffix here is empty or holds a dot, as neither would survive the round trip: "hd" and an
    // empty suffix join to "hd.", which splits to "hd" alone.
    const std::vector<std::wstring> pool = {L"hd", L"dark", L"x", L"Night Blue", L"2x", L"hd_dark", L"ü"};
    // A fixed seed makes the 500 lists the same on each run, so a failure repeats.
    uint32_t state = 12345;
    for (int round = 0; round < 500; ++round) {
        state = state * 1103515245u + 12345u;
        std::vector<std::wstring> list;
        // Lists have zero to four suffixes. The high bits are taken because the low bits of such a
        // generator repeat quickly.
        for (uint32_t n = (state >> 16) % 5; n > 0; --n) {
            state = state * 1103515245u + 12345u;
            list.push_back(pool[(state >> 16) % pool.size()]);
        }
        const TQ::WString joined = TQ::JoinSkinSuffixes(ArrayOf(list));
        EXPECT_EQ(Split(joined.GetString()), list) << joined.ToStdString();
    }
}

} // namespace
