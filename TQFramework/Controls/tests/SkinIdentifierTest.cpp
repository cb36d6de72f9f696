/*
 * Checks that a pair of names maps to one shared, reference-counted identifier for as long as a
 * caller holds it. FindOrCreate returns the existing object or adds one to the registry, and the
 * last outside release takes the entry out again. The tests therefore keep their RCPtr results in
 * locals or containers while they look at the registry. Expected counts are absolute, so each test
 * needs a registry with no entries left from elsewhere. Order is checked apart from identity,
 * through Texts and ExpectSorted.
 */
#include "TQFramework/Controls/SkinIdentifier.h"

#include "testing/ui/InternRegistryFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace TQ {
namespace {

class SkinIdentifierTest : public TQTest::InternRegistryFixture<LSkinIdentifier> {
protected:
    // Gives the joined texts in registry order. This overload hides the inherited one that takes a
    // converter, so the call has to name the base class.
    static std::vector<std::wstring> Texts() {
        return InternRegistryFixture::Texts([](const LSkinIdentifier& id) { return id.ToString(); });
    }
};

TEST_F(SkinIdentifierTest, EqualNamesGiveOneObject) {
    RCPtr<LSkinIdentifier> a = LSkinIdentifier::FindOrCreate(L"Framework.Button", L"Default");
    // Freshly built strings show that names are matched by content, not by the address of the
    // text.
    RCPtr<LSkinIdentifier> b =
        LSkinIdentifier::FindOrCreate(WString(L"Framework.Button"), WString(L"Default"));
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(Registry().GetCount(), 1u);
    EXPECT_EQ(a->ToString(), WString(L"Framework.Button:Default"));
    EXPECT_TRUE(a->IsEqual(b));
    EXPECT_FALSE(a->IsEqual(nullptr));
    // Two callers and the registry.
    EXPECT_EQ(a->GetRefCount(), 3);
    // Of the three references, this one is the registry's own.
    EXPECT_EQ(a->GetSelfHeldCount(), 1);
}

// Skin names hold ":" ("ColorSelectorComboView:parameterControl"): pairs that
// join to one text are still different identifiers, each with its own names.
TEST_F(SkinIdentifierTest, PairsThatJoinToOneTextStayTwoIdentifiers) {
    // Both pairs join to "a:b:c", so a lookup by joined text alone would return the wrong object
    // for one of them.
    RCPtr<LSkinIdentifier> left = LSkinIdentifier::FindOrCreate(L"a:b", L"c");
    RCPtr<LSkinIdentifier> right = LSkinIdentifier::FindOrCreate(L"a", L"b:c");
    EXPECT_NE(left.Get(), right.Get());
    EXPECT_EQ(left->ToString(), right->ToString());
    EXPECT_EQ(right->GetFirstName(), WString(L"a"));
    EXPECT_EQ(right->GetSecondName(), WString(L"b:c"));
    EXPECT_FALSE(left->IsEqual(right));
    EXPECT_EQ(Registry().GetCount(), 2u);
    ExpectSorted();
    // Each one is still found again.
    EXPECT_EQ(LSkinIdentifier::FindOrCreate(L"a:b", L"c").Get(), left.Get());
    EXPECT_EQ(LSkinIdentifier::FindOrCreate(L"a", L"b:c").Get(), right.Get());
}

TEST_F(SkinIdentifierTest, LetterCaseMattersAndUpperCaseSortsFirst) {
    RCPtr<LSkinIdentifier> lower = LSkinIdentifier::FindOrCreate(L"a", L"x");
    RCPtr<LSkinIdentifier> upper = LSkinIdentifier::FindOrCreate(L"B", L"x");
    RCPtr<LSkinIdentifier> lowerB = LSkinIdentifier::FindOrCreate(L"b", L"x");
    EXPECT_NE(upper.Get(), lowerB.Get());
    // Order follows character codes: B is 0x42, a is 0x61 and b is 0x62.
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"B:x", L"a:x", L"b:x"}));
    // The comparison takes addresses of the smart pointers, not of the identifiers themselves.
    EXPECT_TRUE(LSkinIdentifier::LessOrEqual(&upper, &lower));
    EXPECT_FALSE(LSkinIdentifier::LessOrEqual(&lower, &upper));
    EXPECT_TRUE(LSkinIdentifier::LessOrEqual(&lower, &lower));
}

TEST_F(SkinIdentifierTest, TheLastReleaseRemovesTheEntryAndANewOneIsMadeAfterwards) {
    RCPtr<LSkinIdentifier> keep = LSkinIdentifier::FindOrCreate(L"", L"Main");
    RCPtr<LSkinIdentifier> first = LSkinIdentifier::FindOrCreate(L"Framework.Label", L"Title");
    // Copying the pointer adds a holder, not a registry entry; the two entries counted next are
    // keep and this shared one.
    RCPtr<LSkinIdentifier> second = first;
    EXPECT_EQ(Registry().GetCount(), 2u);

    first = nullptr;
    EXPECT_EQ(Registry().GetCount(), 2u) << "another holder is left";
    // The registry's own reference is still there at this point, but it must not keep the entry
    // alive once no caller holds it.
    second = nullptr;
    EXPECT_EQ(Registry().GetCount(), 1u);
    EXPECT_EQ(Registry().IndexOf(keep.Get()), 0);

    RCPtr<LSkinIdentifier> again = LSkinIdentifier::FindOrCreate(L"Framework.Label", L"Title");
    EXPECT_EQ(Registry().GetCount(), 2u);
    // The counts start over for the new entry: one caller and the registry.
    EXPECT_EQ(again->GetRefCount(), 2);
    EXPECT_EQ(again->GetSelfHeldCount(), 1);
}

TEST_F(SkinIdentifierTest, InsertingInAnyOrderKeepsTheRegistrySorted) {
    const std::vector<const wchar_t*> descending = {L"z", L"y", L"m", L"k", L"c", L"b", L"a", L"A", L""};
    std::vector<RCPtr<LSkinIdentifier>> held;
    for (const wchar_t* name : descending)
        held.push_back(LSkinIdentifier::FindOrCreate(L"Class", name));
    // Around a single entry: smaller before, greater after.
    held.push_back(LSkinIdentifier::FindOrCreate(L"Class", L"n"));
    // "Clas" is a prefix of "Class", so this entry goes ahead of the whole "Class" group, even of
    // the one with an empty second name.
    held.push_back(LSkinIdentifier::FindOrCreate(L"Clas", L"s"));
    held.push_back(LSkinIdentifier::FindOrCreate(L"Class", L"zz"));
    EXPECT_EQ(Registry().GetCount(), held.size());
    ExpectSorted();
    EXPECT_EQ(Texts().front(), L"Clas:s");
    EXPECT_EQ(Texts().back(), L"Class:zz");

    // Releasing from the middle keeps the order too.
    held[3] = nullptr;
    // Slots 3 and 5 held "k" and "b". Setting them to null leaves the vector at 12 elements, hence
    // the 10 entries expected next.
    held[5] = nullptr;
    EXPECT_EQ(Registry().GetCount(), held.size() - 2);
    ExpectSorted();
}

TEST_F(SkinIdentifierTest, ATextThatIsAPrefixSortsFirst) {
    // The longer name is made first, so plain insertion order would fail the check. Both variables
    // must stay although only the registry is read, since releasing them would remove the entries.
    RCPtr<LSkinIdentifier> longer = LSkinIdentifier::FindOrCreate(L"Main", L"Panel");
    RCPtr<LSkinIdentifier> shorter = LSkinIdentifier::FindOrCreate(L"Main", L"Pane");
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"Main:Pane", L"Main:Panel"}));
}

// Identifiers are looked up by a hash of their names and new ones wait
// beside the order until it is read: every pair of awkward names (joining to
// one text, prefixes, ":" alone, units above 0x7FFFFFFF, which sort last) is
// found again in any order as one object, also after others were dropped
// before the order was read, and the registry reads sorted while entries
// come and go.
TEST_F(SkinIdentifierTest, EveryPairIsFoundAgainWithoutBeingMade) {
    // Eleven names give 121 ordered pairs. Some join alike: an empty name with ":" and ":" with an
    // empty name both give "::".
    const std::vector<std::wstring> names = {L"",
                                             L"a",
                                             L"a:b",
                                             L"b",
                                             L"b:c",
                                             L":",
                                             L"Class",
                                             L"Clas",
                                             L"s",
                                             L"\u00e9",
                                             std::wstring(1, static_cast<wchar_t>(0x80000001u))};
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (const std::wstring& first : names)
        for (const std::wstring& second : names)
            pairs.emplace_back(first, second);
    // A fixed seed repeats the same order on each run with a given standard library, so a failure
    // can be reproduced.
    std::mt19937 random(5);
    std::shuffle(pairs.begin(), pairs.end(), random);
    // Keyed by the pair and not by the joined text, which would merge different identifiers. The
    // map is the only lasting outside holder, so erasing an element also drops its registry entry.
    std::map<std::pair<std::wstring, std::wstring>, RCPtr<LSkinIdentifier>> held;
    for (const auto& [first, second] : pairs)
        held[{first, second}] = LSkinIdentifier::FindOrCreate(WString(first), WString(second));
    EXPECT_EQ(Registry().GetCount(), pairs.size());
    // Dropped before anything read the order.
    const auto dropped = pairs[7];
    held.erase(pairs[3]);
    held.erase(pairs[7]);
    held.erase(pairs.back());
    EXPECT_EQ(Registry().GetCount(), pairs.size() - 3);
    // This pair returns before the order is first read, giving 119 entries; the other two return
    // after ExpectSorted has read it, so both ways of adding are covered.
    held[dropped] = LSkinIdentifier::FindOrCreate(WString(dropped.first), WString(dropped.second));
    EXPECT_EQ(Registry().GetCount(), pairs.size() - 2);
    ExpectSorted();
    held[pairs[3]] = LSkinIdentifier::FindOrCreate(WString(pairs[3].first), WString(pairs[3].second));
    held[pairs.back()] =
        LSkinIdentifier::FindOrCreate(WString(pairs.back().first), WString(pairs.back().second));
    ExpectSorted();
    // Where wchar_t is a signed 32-bit type this unit is negative, and a signed comparison would
    // put it first instead of last.
    EXPECT_EQ(Texts().back(), std::wstring(1, static_cast<wchar_t>(0x80000001u)) + L":" +
                                  std::wstring(1, static_cast<wchar_t>(0x80000001u)));

    // Looking up in a new order keeps the result from depending on the order of creation.
    std::shuffle(pairs.begin(), pairs.end(), random);
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto& [first, second] = pairs[i];
        // This local holds the object through the erase below, so an even-numbered entry leaves
        // the registry only when the iteration ends.
        const RCPtr<LSkinIdentifier> again = LSkinIdentifier::FindOrCreate(WString(first), WString(second));
        ASSERT_EQ(again.Get(), held.at(pairs[i]).Get()) << i;
        EXPECT_EQ(again->GetFirstName(), WString(first));
        EXPECT_EQ(again->GetSecondName(), WString(second));
        if (i % 2 == 0)
            held.erase(pairs[i]);
    }
    // Indices 0 to 120 contain 61 even ones, so 60 entries remain, and each must still be found as
    // the same object after those removals.
    EXPECT_EQ(Registry().GetCount(), held.size());
    ExpectSorted();
    for (const auto& [pair, identifier] : held)
        EXPECT_EQ(LSkinIdentifier::FindOrCreate(WString(pair.first), WString(pair.second)).Get(),
                  identifier.Get());
}

} // namespace
} // namespace TQ
