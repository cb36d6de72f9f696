/*
 * Checks that control identifiers are interned: an owner class, an owner skin and a name lead to
 * one shared object for as long as somebody outside holds it. The tests look triples up through
 * FindOrCreate, compare the returned pointers and watch the registry's count and order. Identity
 * goes by the three parts, not by the joined text, which can be the same for different triples.
 * The registry changes with the references a test holds, so identifiers must be kept in variables
 * while they are counted and be released by the end of the test, when the fixture checks what is
 * left.
 */
#include "TQFramework/Controls/ControlIdentifier.h"

#include "testing/ui/InternRegistryFixture.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace TQ {
namespace {

class ControlIdentifierTest : public TQTest::InternRegistryFixture<LControlIdentifier> {
protected:
    // Runs after the test body's own references are gone. The base's part comes first; then a skin
    // identifier still registered would mean that something kept an owner alive.
    void TearDown() override {
        InternRegistryFixture::TearDown();
        // The owners go with the identifiers that held them.
        EXPECT_EQ(LSkinIdentifier::Registry().GetCount(), 0u);
    }
    // Hides the base's Texts and supplies it with the way to turn an identifier into text, so that
    // tests can compare the registry's content in its own order.
    static std::vector<std::wstring> Texts() {
        return InternRegistryFixture::Texts([](const LControlIdentifier& id) { return id.ToString(); });
    }
};

TEST_F(ControlIdentifierTest, EqualTriplesGiveOneObject) {
    RCPtr<LControlIdentifier> a = LControlIdentifier::FindOrCreate(L"Framework.Knob", L"HighDPI", L"label");
    // The same triple as WString objects instead of literals; it has to lead to the same object.
    RCPtr<LControlIdentifier> b =
        LControlIdentifier::FindOrCreate(WString(L"Framework.Knob"), WString(L"HighDPI"), WString(L"label"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(Registry().GetCount(), 1u);
    EXPECT_EQ(a->ToString(), WString(L"Framework.Knob:HighDPI:label"));
    EXPECT_EQ(a->GetName(), WString(L"label"));
    EXPECT_EQ(a->GetOwnerClass(), WString(L"Framework.Knob"));
    EXPECT_EQ(a->GetOwnerSkin(), WString(L"HighDPI"));
    // The owner is the interned skin identifier of the pair.
    EXPECT_EQ(a->GetSkinIdentifier().Get(),
              LSkinIdentifier::FindOrCreate(L"Framework.Knob", L"HighDPI").Get());
    // The variables a and b hold two of the three references; the third is the one counted as
    // self-held, which does not keep the identifier registered once the outside holders let go.
    EXPECT_EQ(a->GetRefCount(), 3);
    EXPECT_EQ(a->GetSelfHeldCount(), 1);
}

// Only the name is tested as empty here; an empty owner class is accepted, as the sorting test
// shows with ":CO1--HighDPI:main".
TEST_F(ControlIdentifierTest, AnEmptyNameGivesNoIdentifier) {
    EXPECT_FALSE(LControlIdentifier::FindOrCreate(L"Framework.Knob", L"HighDPI", L""));
    EXPECT_EQ(Registry().GetCount(), 0u);
}

// Skin names hold ":" ("ColorSelectorComboView:parameterControl"), so two
// triples can join to one text; they are still two identities.
TEST_F(ControlIdentifierTest, TriplesThatJoinToOneTextStayTwoIdentities) {
    // All three join to "a:b:c:d", cut at different places.
    RCPtr<LControlIdentifier> left = LControlIdentifier::FindOrCreate(L"a", L"b:c", L"d");
    RCPtr<LControlIdentifier> right = LControlIdentifier::FindOrCreate(L"a", L"b", L"c:d");
    RCPtr<LControlIdentifier> other = LControlIdentifier::FindOrCreate(L"a:b", L"c", L"d");
    EXPECT_NE(left.Get(), right.Get());
    EXPECT_NE(left.Get(), other.Get());
    EXPECT_NE(right.Get(), other.Get());
    EXPECT_EQ(left->ToString(), right->ToString());
    EXPECT_EQ(left->ToString(), other->ToString());
    // The name is the part that was passed in: cutting the joined text at its last colon would
    // give "d".
    EXPECT_EQ(right->GetName(), WString(L"c:d"));
    EXPECT_EQ(Registry().GetCount(), 3u);
    ExpectSorted();
    // With three entries of equal text, a lookup that stopped at the first matching text would
    // return the wrong object for two of these triples.
    EXPECT_EQ(LControlIdentifier::FindOrCreate(L"a", L"b:c", L"d").Get(), left.Get());
    EXPECT_EQ(LControlIdentifier::FindOrCreate(L"a", L"b", L"c:d").Get(), right.Get());
    EXPECT_EQ(LControlIdentifier::FindOrCreate(L"a:b", L"c", L"d").Get(), other.Get());
}

TEST_F(ControlIdentifierTest, RegistryIsSortedByCodeUnits) {
    // Keeps each identifier referenced; without it they would leave the registry before the order
    // is checked.
    std::vector<RCPtr<LControlIdentifier>> held;
    for (const wchar_t* name : {L"z", L"a", L"B", L"m", L"A", L"b"})
        held.push_back(LControlIdentifier::FindOrCreate(L"Panel", L"S", name));
    held.push_back(LControlIdentifier::FindOrCreate(L"", L"CO1--HighDPI", L"main"));
    // Capitals come before small letters, so A and B precede a. The entry without a class starts
    // with ":" (0x3A), which is below "P" (0x50), and comes first although it was added last.
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L":CO1--HighDPI:main", L"Panel:S:A", L"Panel:S:B",
                                                  L"Panel:S:a", L"Panel:S:b", L"Panel:S:m", L"Panel:S:z"}));
    ExpectSorted();
}

TEST_F(ControlIdentifierTest, ReleasedByEveryHolderItLeavesTheRegistry) {
    // Stays held throughout, so the count falls from 2 to 1 and shows that only the released
    // identifier left.
    RCPtr<LControlIdentifier> kept = LControlIdentifier::FindOrCreate(L"Panel", L"S", L"kept");
    RCPtr<LControlIdentifier> a = LControlIdentifier::FindOrCreate(L"Panel", L"S", L"knob1");
    RCPtr<LControlIdentifier> b = a;
    // b still refers to the object, so the entry must survive this first release.
    a = nullptr;
    EXPECT_EQ(Registry().GetCount(), 2u);
    b = nullptr;
    EXPECT_EQ(Registry().GetCount(), 1u);
    // A new lookup makes and registers a new object, with one outside holder.
    RCPtr<LControlIdentifier> again = LControlIdentifier::FindOrCreate(L"Panel", L"S", L"knob1");
    EXPECT_EQ(Registry().GetCount(), 2u);
    // One reference is again's, the other the self-held one.
    EXPECT_EQ(again->GetRefCount(), 2);
    kept = nullptr;
    again = nullptr;
}

// A lookup compares the triple with each entry's text piece by piece: every
// triple of awkward names is found again in another order, as one object,
// and the registry stays sorted while half of them go.
TEST_F(ControlIdentifierTest, EveryTripleIsFoundAgainWithoutBeingMade) {
    // Six classes, six skins and four names make 144 different triples, some with equal texts:
    // ("a", "b", "b:c") and ("a:b", "b", "c") both join to "a:b:b:c".
    const std::vector<std::wstring> owners = {L"", L"a", L"a:b", L"b", L"b:c", L":"};
    const std::vector<std::wstring> names = {L"a", L"b:c", L":", L"c"};
    std::vector<std::array<std::wstring, 3>> triples;
    for (const std::wstring& item : owners)
        for (const std::wstring& skin : owners)
            for (const std::wstring& name : names)
                triples.push_back({item, skin, name});
    // The fixed seed repeats the same order from run to run, so a failure can be reproduced.
    std::mt19937 random(9);
    std::shuffle(triples.begin(), triples.end(), random);
    std::map<std::array<std::wstring, 3>, RCPtr<LControlIdentifier>> held;
    const auto find = [](const std::array<std::wstring, 3>& t) {
        return LControlIdentifier::FindOrCreate(WString(t[0]), WString(t[1]), WString(t[2]));
    };
    for (const auto& triple : triples)
        held[triple] = find(triple);
    // A smaller count would mean that two triples were merged into one identifier.
    EXPECT_EQ(Registry().GetCount(), triples.size());
    ExpectSorted();
    std::shuffle(triples.begin(), triples.end(), random);
    // Each triple is looked up while the map still holds it, and every second one is then dropped,
    // its last outside reference with it. Later lookups therefore search a registry that keeps
    // shrinking, from 144 entries to 72.
    for (size_t i = 0; i < triples.size(); ++i) {
        ASSERT_EQ(find(triples[i]).Get(), held.at(triples[i]).Get()) << i;
        if (i % 2 == 0)
            held.erase(triples[i]);
    }
    EXPECT_EQ(Registry().GetCount(), held.size());
    ExpectSorted();
    // The 72 survivors must still be found as the same objects after the removals around them.
    for (const auto& [triple, identifier] : held)
        EXPECT_EQ(find(triple).Get(), identifier.Get());
}

} // namespace
} // namespace TQ
