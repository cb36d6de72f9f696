#include "TQFramework/ControlBase/Skin/Colorizer.h"

#include "testing/ui/InternRegistryFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

RGBAColor FromARGB(uint32_t argb) {
    return RGBAColor().FromARGB(argb);
}

const RGBAColor kGrey = FromARGB(0xFF2B2B2Bu);
const RGBAColor kBlack = FromARGB(0xFF000000u);

RCPtr<LColorizer> Solid(const RGBAColor& color) {
    return LColorizer::FindOrCreate(color, LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
}
RCPtr<LColorizer> NamedColorizer(const wchar_t* name, const RGBAColor& color) {
    return LColorizer::CreateNamed(name, color, LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
}

class ColorizerTest : public TQTest::InternRegistryFixture<LColorizer> {
protected:
    static std::vector<std::wstring> Names() {
        return Texts([](const LColorizer& c) { return c.GetName(); });
    }
};

TEST_F(ColorizerTest, IdentityTexts) {
    struct Row {
        RCPtr<LColorizer> colorizer;
        const wchar_t* text;
    };
    const std::vector<Row> rows = {
        {Solid(kGrey), L"0:0xff2b2b2b"},
        // A channel read from a byte gives the byte back.
        {Solid(FromARGB(0x01000000u)), L"0:0x01000000"},
        {LColorizer::FindOrCreate(FromARGB(0xFFFF0000u), LColorizer::LinearGradient, FromARGB(0xFF0000FFu), 0,
                                  0, 1, 1),
         L"1:0xffff0000:0xff0000ff:0.000000:0.000000:1.000000:1.000000"},
        {LColorizer::FindOrCreate(kBlack, LColorizer::RadialGradient, kGrey, 0.5f, 0.25f, -1, 2),
         L"2:0xff000000:0xff2b2b2b:0.500000:0.250000:-1.000000:2.000000"},
        // A solid colorizer drops its end colour and points.
        {LColorizer::FindOrCreate(FromARGB(0x80FFFFFFu), LColorizer::Solid, kGrey, 1, 2, 3, 4),
         L"0:0x80ffffff"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.colorizer->ToString(), WString(row.text));
        EXPECT_EQ(row.colorizer->GetName(), WString(L"*") + WString(row.text));
    }
    const RCPtr<LColorizer>& solid = rows.back().colorizer;
    EXPECT_EQ(solid->GetGradientEndColor(), RGBAColor());
    EXPECT_EQ(solid->GetGradientStartX(), 0.0f);
    EXPECT_EQ(solid->GetGradientEndY(), 0.0f);
    ExpectSorted();
}

TEST_F(ColorizerTest, OneNameOneValue) {
    RCPtr<LColorizer> red = NamedColorizer(L"Red", FromARGB(0xFFFF0000u));
    ASSERT_TRUE(red);
    EXPECT_EQ(NamedColorizer(L"Red", FromARGB(0xFFFF0000u)).Get(), red.Get());
    EXPECT_FALSE(NamedColorizer(L"Red", FromARGB(0xFF00FF00u)));
    EXPECT_EQ(red->GetColor(), FromARGB(0xFFFF0000u));
    // Letter case makes another name.
    RCPtr<LColorizer> lower = NamedColorizer(L"red", FromARGB(0xFF00FF00u));
    ASSERT_TRUE(lower);
    EXPECT_NE(lower.Get(), red.Get());
    EXPECT_EQ(Registry().GetCount(), 2u);
}

TEST_F(ColorizerTest, NamesThatCannotBeUserNamesAreRefused) {
    EXPECT_FALSE(NamedColorizer(L"", kGrey));
    EXPECT_FALSE(NamedColorizer(L"*0:0xff2b2b2b", kGrey));
    EXPECT_FALSE(NamedColorizer(L"*Mine", kGrey));
    EXPECT_EQ(Registry().GetCount(), 0u);
}

TEST_F(ColorizerTest, ANamedCreateAdoptsTheAutomaticallyNamedEntry) {
    RCPtr<LColorizer> automatic = Solid(kGrey);
    EXPECT_EQ(automatic->GetName(), WString(L"*0:0xff2b2b2b"));
    RCPtr<LColorizer> named = NamedColorizer(L"CE.Grouper.c", kGrey);
    EXPECT_EQ(named.Get(), automatic.Get());
    EXPECT_EQ(named->GetName(), WString(L"CE.Grouper.c"));
    EXPECT_EQ(Registry().GetCount(), 1u);
    // No automatically named one is left: asking by value gives the user name.
    EXPECT_EQ(Solid(kGrey).Get(), named.Get());
}

// A name sorting before "*" adopts the entry after its insert position.
TEST_F(ColorizerTest, ANameSortingBeforeTheStarAlsoAdopts) {
    RCPtr<LColorizer> automatic = Solid(kGrey);
    EXPECT_EQ(NamedColorizer(L"#Grey", kGrey).Get(), automatic.Get());
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"#Grey"}));
}

TEST_F(ColorizerTest, AnEntryWithAUserNameIsNeverAdoptedAgain) {
    RCPtr<LColorizer> automatic = Solid(kGrey);
    RCPtr<LColorizer> grey = NamedColorizer(L"Grey", kGrey);
    ASSERT_EQ(grey.Get(), automatic.Get());
    EXPECT_EQ(Solid(kGrey).Get(), grey.Get());

    RCPtr<LColorizer> slate = NamedColorizer(L"Slate", kGrey);
    ASSERT_TRUE(slate);
    EXPECT_NE(slate.Get(), grey.Get());
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Grey", L"Slate"}));
    // Among equal values the name that sorts first wins.
    EXPECT_EQ(Solid(kGrey).Get(), grey.Get());
    ExpectSorted();
}

// Only an equal-valued entry is adopted, not one whose automatic name merely
// reads the same (an off-grid colour).
TEST_F(ColorizerTest, AnAutomaticEntryWithOtherValuesIsNotAdopted) {
    const RGBAColor nearlyGrey(kGrey.red + 0.0001f, kGrey.green, kGrey.blue, kGrey.alpha);
    RCPtr<LColorizer> automatic = Solid(nearlyGrey);
    ASSERT_EQ(automatic->GetName(), WString(L"*0:0xff2b2b2b"));
    RCPtr<LColorizer> grey = NamedColorizer(L"Grey", kGrey);
    ASSERT_TRUE(grey);
    EXPECT_NE(grey.Get(), automatic.Get());
    EXPECT_EQ(automatic->GetName(), WString(L"*0:0xff2b2b2b"));
    EXPECT_EQ(Registry().GetCount(), 2u);
    ExpectSorted();
}

TEST_F(ColorizerTest, FourNamesForBlackThenTheFirstNameAnswersByValue) {
    std::vector<RCPtr<LColorizer>> held;
    for (const wchar_t* name : {L"Black", L"DefaultTextColor", L"TransparentBlack", L"WindowText"})
        held.push_back(NamedColorizer(name, kBlack));
    EXPECT_EQ(Registry().GetCount(), 4u);
    EXPECT_EQ(Solid(kBlack)->GetName(), WString(L"Black"));
    EXPECT_EQ(Registry().GetCount(), 4u);
    ExpectSorted();
}

TEST_F(ColorizerTest, AUserNamedColorizerAnswersByValueWhenNoAutomaticOneExists) {
    RCPtr<LColorizer> white = NamedColorizer(L"White", FromARGB(0xFFFFFFFFu));
    EXPECT_EQ(Solid(FromARGB(0xFFFFFFFFu)).Get(), white.Get());
    EXPECT_EQ(Registry().GetCount(), 1u);
}

// Packed colours compare as signed words: alpha 0x80 and above comes first.
TEST_F(ColorizerTest, OpaqueColoursSortBeforeTranslucentOnes) {
    RCPtr<LColorizer> translucent = Solid(FromARGB(0x7FFFFFFFu));
    RCPtr<LColorizer> clear = Solid(FromARGB(0x00000000u));
    RCPtr<LColorizer> half = Solid(FromARGB(0x80000000u));
    RCPtr<LColorizer> opaque = Solid(FromARGB(0xFF000000u));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"*0:0x80000000", L"*0:0xff000000", L"*0:0x00000000",
                                                  L"*0:0x7fffffff"}));
    EXPECT_TRUE(half->IsLess(clear.Get()));
    EXPECT_FALSE(clear->IsLess(half.Get()));
    // The fill type decides before the colour.
    RCPtr<LColorizer> gradient =
        LColorizer::FindOrCreate(FromARGB(0x80000000u), LColorizer::LinearGradient, kBlack, 0, 0, 1, 1);
    EXPECT_TRUE(translucent->IsLess(gradient.Get()));
    EXPECT_EQ(Registry().GetAt(Registry().GetCount() - 1).Get(), gradient.Get());
}

// Two colours off the 1/255 grid that pack to one word are still two values:
// each is found again, and the registry stays ordered.
TEST_F(ColorizerTest, OffGridColoursThatPackAlikeAreTwoOrderedEntries) {
    const RGBAColor a(0.5f, 0.0f, 0.0f, 1.0f);
    const RGBAColor b(0.501f, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(a.ToARGB(), b.ToARGB());
    RCPtr<LColorizer> first = Solid(a);
    RCPtr<LColorizer> second = Solid(b);
    RCPtr<LColorizer> grey = Solid(kGrey);
    RCPtr<LColorizer> third = Solid(RGBAColor(0.499f, 0.0f, 0.0f, 1.0f));
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(Registry().GetCount(), 4u);
    ExpectSorted();
    EXPECT_EQ(Solid(a).Get(), first.Get());
    EXPECT_EQ(Solid(b).Get(), second.Get());
    EXPECT_EQ(Registry().GetCount(), 4u);
    // Their identity texts (and so their automatic names) coincide.
    EXPECT_EQ(first->GetName(), second->GetName());
}

TEST_F(ColorizerTest, GradientsCompareEndColourAndPoints) {
    auto linear = [](float endX) {
        return LColorizer::FindOrCreate(kBlack, LColorizer::LinearGradient, kGrey, 0, 0, endX, 1);
    };
    RCPtr<LColorizer> a = linear(1.0f);
    RCPtr<LColorizer> b = linear(2.0f);
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(linear(1.0f).Get(), a.Get());
    EXPECT_TRUE(a->IsLess(b.Get()));
    EXPECT_FALSE(a->HasEqualValues(b.Get()));
    EXPECT_FALSE(a->HasEqualValues(nullptr));
    EXPECT_FALSE(a->IsLess(nullptr));
    EXPECT_TRUE(a->IsLessOrIdentical(a.Get()));
    EXPECT_FALSE(a->IsDrawnSolid());
    RCPtr<LColorizer> flat = LColorizer::FindOrCreate(kGrey, LColorizer::LinearGradient, kGrey, 0, 0, 1, 1);
    EXPECT_TRUE(flat->IsDrawnSolid());
    ExpectSorted();
}

TEST_F(ColorizerTest, TheLastReleaseTakesTheColorizerOutOfTheRegistry) {
    RCPtr<LColorizer> red = NamedColorizer(L"Red", FromARGB(0xFFFF0000u));
    RCPtr<LColorizer> also = red;
    RCPtr<LColorizer> grey = Solid(kGrey);
    EXPECT_EQ(red->GetSelfHeldCount(), 1);
    red = nullptr;
    EXPECT_EQ(Registry().GetCount(), 2u);
    also = nullptr;
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"*0:0xff2b2b2b"}));
    // A later request makes a new one.
    RCPtr<LColorizer> again = NamedColorizer(L"Red", FromARGB(0xFF00FF00u));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetColor(), FromARGB(0xFF00FF00u));
}

} // namespace
} // namespace TQ
