/*
 * Checks LFontDescriptor, a plain record of family, style, size, relative flag, decoration and two
 * overflow modes in which each field may be unset. Unset is an empty string, -1 for style and
 * overflow, and 0 for size. IsEqual, IsLess and ToString work on these fields, and ApplyOverride
 * merges one descriptor over another using the same notion of unset. The tests mostly compare the
 * text form, which shows the seven fields in order.
 */
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace TQ {
namespace {

// The decoration and both overflow modes stay unset, and tests that need them assign them
// afterwards.
RCPtr<LFontDescriptor> Font(const wchar_t* family, int32_t style, float size, bool relative = false) {
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    font->family = family;
    font->style = style;
    font->size = size;
    font->sizeIsRelative = relative;
    return font;
}

TEST(FontDescriptor, IdentityTexts) {
    struct Row {
        RCPtr<LFontDescriptor> font;
        const wchar_t* text;
    };
    // In the text below expand shows as 1 and clip as 0, so clip is a set value and differs from
    // the unset -1.
    RCPtr<LFontDescriptor> overflow = LFontDescriptor::Create();
    overflow->xOverflow = LFontDescriptor::kOverflowExpand;
    overflow->yOverflow = LFontDescriptor::kOverflowClip;
    RCPtr<LFontDescriptor> full = Font(L"Liberation Sans", 3, 0.75f, true);
    full->decoration = L"underline";
    full->xOverflow = 2;
    full->yOverflow = 1;
    // The order is family, style, size, relative flag, decoration, horizontal and vertical
    // overflow. Sizes such as 9 and 0.75 are exact in binary and print short, while 0.1 is not.
    const std::vector<Row> rows = {
        {LFontDescriptor::Create(), L":-1:0:0::-1:-1"},
        {Font(L"Arial", 1, 9.0f), L"Arial:1:9:0::-1:-1"},
        {overflow, L":-1:0:0::1:0"},
        {full, L"Liberation Sans:3:0.75:1:underline:2:1"},
        // Twenty significant digits show the float's exact value.
        {Font(L"", -1, 0.1f), L":-1:0.10000000149011611938:0::-1:-1"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.font->ToString(), WString(row.text)) << row.font->ToString();
}

TEST(FontDescriptor, TheRelativeFlagCountsOnlyForASetSize) {
    // A size of 0 means unset, so there is nothing the flag could apply to and it is left out of
    // the comparison.
    EXPECT_TRUE(Font(L"", -1, 0.0f, false)->IsEqual(Font(L"", -1, 0.0f, true).Get()));
    EXPECT_FALSE(Font(L"", -1, 9.0f, false)->IsEqual(Font(L"", -1, 9.0f, true).Get()));
    // Neither orders before the other when the size is not set.
    EXPECT_FALSE(Font(L"", -1, 0.0f, false)->IsLess(Font(L"", -1, 0.0f, true).Get()));
    EXPECT_FALSE(Font(L"", -1, 0.0f, true)->IsLess(Font(L"", -1, 0.0f, false).Get()));
    // With equal sizes the absolute one sorts before the relative one.
    EXPECT_TRUE(Font(L"", -1, 9.0f, false)->IsLess(Font(L"", -1, 9.0f, true).Get()));
}

TEST(FontDescriptor, FamiliesCompareByCodeUnits) {
    RCPtr<LFontDescriptor> upper = Font(L"Arial", 0, 9.0f);
    RCPtr<LFontDescriptor> lower = Font(L"arial", 0, 9.0f);
    EXPECT_FALSE(upper->IsEqual(lower.Get()));
    // Upper case letters have smaller code units than lower case ones, 0x41 for A against 0x61 for
    // a, so "Arial" comes first.
    EXPECT_TRUE(upper->IsLess(lower.Get()));
    EXPECT_FALSE(lower->IsLess(upper.Get()));
}

TEST(FontDescriptor, NullIsNeitherEqualNorOrdered) {
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    EXPECT_FALSE(font->IsEqual(nullptr));
    // Null is refused on the right-hand side without being dereferenced, and gives false rather
    // than some fixed place in the order.
    EXPECT_FALSE(font->IsLess(nullptr));
}

// Sorted fonts: each row is strictly less than the next, and the order is
// decided field by field in declaration order.
TEST(FontDescriptor, OrderGoesFieldByField) {
    auto with = [](const wchar_t* family, int32_t style, float size, bool relative, const wchar_t* decoration,
                   int32_t x, int32_t y) {
        RCPtr<LFontDescriptor> font = Font(family, style, size, relative);
        font->decoration = decoration;
        font->xOverflow = x;
        font->yOverflow = y;
        return font;
    };
    // Several rows carry later fields that would reverse the order if they were looked at too
    // early. The first has the empty family but the highest values elsewhere, and 8 relative
    // stands before 9 absolute because size is compared before the flag.
    const std::vector<RCPtr<LFontDescriptor>> ascending = {
        with(L"", 5, 20.0f, true, L"z", 2, 2),   with(L"A", -1, 0.0f, false, L"", -1, -1),
        with(L"A", 0, 0.0f, false, L"", -1, -1), with(L"A", 0, 8.0f, true, L"", -1, -1),
        with(L"A", 0, 9.0f, false, L"z", 2, 2),  with(L"A", 0, 9.0f, true, L"", -1, -1),
        with(L"A", 0, 9.0f, true, L"a", -1, -1), with(L"A", 0, 9.0f, true, L"a", 0, 2),
        with(L"A", 0, 9.0f, true, L"a", 1, -1),  with(L"A", 0, 9.0f, true, L"a", 1, 0),
    };
    for (size_t i = 0; i < ascending.size(); ++i) {
        EXPECT_FALSE(ascending[i]->IsLess(ascending[i].Get())) << i;
        EXPECT_TRUE(ascending[i]->IsEqual(ascending[i].Get())) << i;
        // Comparing each row with every later one, 45 pairs for 10 rows, also shows that the order
        // is transitive, which neighbours alone would not.
        for (size_t j = i + 1; j < ascending.size(); ++j) {
            EXPECT_TRUE(ascending[i]->IsLess(ascending[j].Get())) << i << " < " << j;
            EXPECT_FALSE(ascending[j]->IsLess(ascending[i].Get())) << j << " !< " << i;
            EXPECT_FALSE(ascending[i]->IsEqual(ascending[j].Get())) << i << " != " << j;
        }
    }
}

TEST(FontDescriptor, ANaNSizeIsNeitherEqualNorOrdered) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RCPtr<LFontDescriptor> a = Font(L"A", 0, nan);
    RCPtr<LFontDescriptor> b = Font(L"A", 0, 9.0f);
    // NaN compares unequal to itself, so a descriptor with such a size is not even equal to
    // itself. A lookup by equality cannot find it.
    EXPECT_FALSE(a->IsEqual(a.Get()));
    // Both directions answer false, as they would for equal descriptors, although these two are
    // not equal.
    EXPECT_FALSE(a->IsLess(b.Get()));
    EXPECT_FALSE(b->IsLess(a.Get()));
}

TEST(FontDescriptor, ACopyHasEveryFieldAndIsItsOwnObject) {
    RCPtr<LFontDescriptor> source = Font(L"Arial", 1, 0.8f, true);
    source->decoration = L"strike";
    source->xOverflow = 2;
    source->yOverflow = 1;
    RCPtr<LFontDescriptor> copy = source->Copy();
    EXPECT_NE(copy.Get(), source.Get());
    // A count of 1 means that the returned pointer is the sole holder, so the copy can be changed
    // without affecting anyone else.
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_TRUE(copy->IsEqual(source.Get()));
    EXPECT_EQ(copy->ToString(), source->ToString());
}

TEST(FontDescriptor, TheDefaultHasNothingSet) {
    EXPECT_EQ(LFontDescriptor::Default()->ToString(), WString(L":-1:0:0::-1:-1"));
    // Repeated calls give the same shared object, so a change to its fields would be seen by
    // everyone who uses the default.
    EXPECT_EQ(LFontDescriptor::Default().Get(), LFontDescriptor::Default().Get());
    EXPECT_TRUE(LFontDescriptor::Default()->IsEqual(LFontDescriptor::Create().Get()));
}

TEST(FontDescriptor, ApplyOverrideTakesWhatTheOverrideSets) {
    // The base sets each field, so any part that an override leaves alone stays visible in the
    // result.
    RCPtr<LFontDescriptor> base = Font(L"DejaVu Sans", 1, 10.0f);
    base->decoration = L"underline";
    base->xOverflow = LFontDescriptor::kOverflowClip;
    base->yOverflow = LFontDescriptor::kOverflowWrap;
    struct Row {
        const char* what;
        RCPtr<LFontDescriptor> fontOverride;
        const wchar_t* text; // of the result
    };
    RCPtr<LFontDescriptor> overflows = LFontDescriptor::Create();
    overflows->xOverflow = LFontDescriptor::kOverflowExpand;
    // A field of the override replaces the base's field when it is set. A relative size is instead
    // a factor on the base size: 2 over 10 gives 20, and the result stays absolute as the base
    // was. Style 0 replaces the base's 1, because only -1 means unset, whereas size 0 keeps the 10
    // even with the relative flag on.
    const std::vector<Row> rows = {
        {"nothing set", LFontDescriptor::Create(), L"DejaVu Sans:1:10:0:underline:0:2"},
        {"family", Font(L"Liberation Sans", -1, 0.0f), L"Liberation Sans:1:10:0:underline:0:2"},
        {"style", Font(L"", 2, 0.0f), L"DejaVu Sans:2:10:0:underline:0:2"},
        {"style 0 is set", Font(L"", 0, 0.0f), L"DejaVu Sans:0:10:0:underline:0:2"},
        {"absolute size", Font(L"", -1, 14.0f), L"DejaVu Sans:1:14:0:underline:0:2"},
        {"relative size doubles", Font(L"", -1, 2.0f, true), L"DejaVu Sans:1:20:0:underline:0:2"},
        {"size 0 keeps the base", Font(L"", -1, 0.0f, true), L"DejaVu Sans:1:10:0:underline:0:2"},
        {"overflows", overflows, L"DejaVu Sans:1:10:0:underline:1:2"},
        {"no override", nullptr, L"DejaVu Sans:1:10:0:underline:0:2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RCPtr<LFontDescriptor> font = LFontDescriptor::ApplyOverride(row.fontOverride.Get(), base.Get());
        // The result is a new object even when there is no override, so the caller may modify it
        // without touching the base.
        EXPECT_NE(font.Get(), base.Get());
        EXPECT_EQ(font->ToString(), WString(row.text));
    }
    EXPECT_EQ(base->ToString(), WString(L"DejaVu Sans:1:10:0:underline:0:2"));
    // Over no base: the override's own fields.
    EXPECT_EQ(LFontDescriptor::ApplyOverride(Font(L"A", 1, 9.0f).Get(), nullptr)->ToString(),
              WString(L"A:1:9:0::-1:-1"));
    // An absolute size over a relative base is absolute.
    RCPtr<LFontDescriptor> relativeBase = Font(L"", -1, 1.5f, true);
    // The flag of the result follows from both sizes: an absolute override discards the relative
    // base, while a relative one over a relative base has no absolute size to scale and stays
    // relative.
    EXPECT_FALSE(
        LFontDescriptor::ApplyOverride(Font(L"", -1, 12.0f).Get(), relativeBase.Get())->sizeIsRelative);
    EXPECT_TRUE(
        LFontDescriptor::ApplyOverride(Font(L"", -1, 2.0f, true).Get(), relativeBase.Get())->sizeIsRelative);
}

} // namespace
} // namespace TQ
