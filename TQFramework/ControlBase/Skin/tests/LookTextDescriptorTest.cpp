/*
 * Checks how a look text descriptor turns its placement, part and font into an identity text, and
 * how two descriptors compare by value. The fixture builds one descriptor over a blue part before
 * each test, and the tests vary one ingredient at a time against it. Parts are interned, so giving
 * a name to an equal part can change the very object the fixture's descriptor already holds; the
 * equality test builds on that.
 */
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/Skin/tests/LookTestItems.h"

#include <gtest/gtest.h>

namespace TQ {
namespace {

using namespace LookTestItems;

class LookTextDescriptorTest : public testing::Test {
protected:
    // Must stay declared before text: members are initialised in declaration order, and text is
    // created from this part.
    RCPtr<LVisualPartDescriptor> blue = ColourPart(0xFF0000FFu);
    RCPtr<LLookTextDescriptor> text = LLookTextDescriptor::Create(LabelPlacement(), blue);
};

TEST_F(LookTextDescriptorTest, TextIdentityEncodesThePlacement) {
    const RCPtr<LLookTextDescriptor> noPart = LLookTextDescriptor::Create(LabelPlacement(), nullptr);
    EXPECT_EQ(noPart->ToString(), WString(L"AAAAAAYAAAAAAIA/AAAAAAAAAACamRk+AAAAAJqZWT8AAAAAAAAAPw==:"));
    // Two fields with the default font, three with any override.
    EXPECT_EQ(text->ToString(),
              WString(L"AAAAAAYAAAAAAIA/AAAAAAAAAACamRk+AAAAAJqZWT8AAAAAAAAAPw==:") + blue->GetName());
    // A font that differs from the default adds a third field after the part's name; style 1 shows
    // up as the 1 in it.
    const RCPtr<LFontDescriptor> bold = LFontDescriptor::Create();
    bold->style = 1;
    const RCPtr<LLookTextDescriptor> boldText =
        LLookTextDescriptor::Create(LabelPlacement(), blue, bold.Get());
    EXPECT_EQ(boldText->ToString(), WString(L"AAAAAAYAAAAAAIA/AAAAAAAAAACamRk+AAAAAJqZWT8AAAAAAAAAPw==:") +
                                        blue->GetName() + WString(L"::1:0:0::-1:-1"));
    // The descriptor keeps a copy of the font.
    EXPECT_NE(boldText->GetFont().Get(), bold.Get());
    // Changing the caller's font after creation must not reach the descriptor, whose style stays
    // 1.
    bold->style = 2;
    EXPECT_EQ(boldText->GetFont()->style, 1);
    // Negative integers and every float bit go into the bytes little-endian.
    LLookTextDescriptor::Placement p;
    // -1 is FF FF FF FF in two's complement, so both ends of the field, bytes 4 and 7, read 0xFF.
    p.leftAbsolute = -1;
    // Negative zero equals 0.0f in a comparison but has its sign bit set. Little-endian order puts
    // that bit in the field's last byte, 39, and leaves byte 36 zero.
    p.yAlignment = -0.0f;
    const auto bytes = p.ToBytes();
    EXPECT_EQ(bytes[4], 0xFF);
    EXPECT_EQ(bytes[7], 0xFF);
    EXPECT_EQ(bytes[39], 0x80);
    EXPECT_EQ(bytes[36], 0x00);
}

TEST_F(LookTextDescriptorTest, DefaultTextDescriptorIsOneSharedObject) {
    const RCPtr<LLookTextDescriptor>& none = LLookTextDescriptor::Default();
    EXPECT_EQ(none.Get(), LLookTextDescriptor::Default().Get());
    EXPECT_FALSE(none->GetPart());
    EXPECT_TRUE(none->GetFont()->IsEqual(LFontDescriptor::Default().Get()));
    // An equal descriptor is not the marker.
    const RCPtr<LLookTextDescriptor> zero = LLookTextDescriptor::Create({}, nullptr);
    EXPECT_TRUE(zero->IsEqual(none.Get()));
    EXPECT_EQ(none->ToString(), WString(L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==:"));
}

TEST_F(LookTextDescriptorTest, TextEqualityAndOrder) {
    LLookTextDescriptor::Placement wider = LabelPlacement();
    // One pixel against the fixture's 0 is enough to sort this descriptor after text.
    wider.rightAbsolute = 1;
    const RCPtr<LLookTextDescriptor> same = LLookTextDescriptor::Create(LabelPlacement(), blue);
    const RCPtr<LLookTextDescriptor> noPart = LLookTextDescriptor::Create(LabelPlacement(), nullptr);
    const RCPtr<LLookTextDescriptor> right = LLookTextDescriptor::Create(wider, blue);
    EXPECT_TRUE(text->IsEqual(same.Get()));
    EXPECT_FALSE(text->IsLess(same.Get()));
    EXPECT_FALSE(text->IsEqual(noPart.Get()));
    EXPECT_FALSE(noPart->IsEqual(text.Get()));
    // With equal placements, a missing part sorts before a present one.
    EXPECT_TRUE(noPart->IsLess(text.Get()));
    EXPECT_FALSE(text->IsLess(noPart.Get()));
    EXPECT_TRUE(text->IsLess(right.Get()));
    EXPECT_FALSE(right->IsLess(text.Get()));
    EXPECT_FALSE(text->IsLess(nullptr));
    EXPECT_FALSE(text->IsEqual(nullptr));

    // Parts count with their names (letter case aside), fonts by value.
    const RCPtr<LVisualPartDescriptor> named = LVisualPartDescriptor::CreateNamed(
        L"Label.Blue", blue->GetColorizer(), {10, 10}, ResizeType::Stretch, 1.0f, {});
    // The unnamed blue part takes the name instead of a second object being made, so text now
    // refers to a part called Label.Blue.
    ASSERT_EQ(named.Get(), blue.Get());
    const RCPtr<LVisualPartDescriptor> other = LVisualPartDescriptor::CreateNamed(
        L"label.blue", blue->GetColorizer(), {10, 10}, ResizeType::Stretch, 1.0f, {});
    ASSERT_TRUE(other);
    ASSERT_NE(other.Get(), blue.Get());
    // Two distinct part objects whose names differ just in letter case still make the descriptors
    // equal.
    EXPECT_TRUE(text->IsEqual(LLookTextDescriptor::Create(LabelPlacement(), other).Get()));
    const RCPtr<LFontDescriptor> bold = LFontDescriptor::Create();
    bold->style = 1;
    const RCPtr<LLookTextDescriptor> boldText =
        LLookTextDescriptor::Create(LabelPlacement(), blue, bold.Get());
    EXPECT_FALSE(text->IsEqual(boldText.Get()));
    EXPECT_TRUE(text->IsLess(boldText.Get()));
    EXPECT_FALSE(boldText->IsLess(text.Get()));
    // Both descriptors hold their own copy of the font, so this passes by value and not by
    // pointer.
    EXPECT_TRUE(boldText->IsEqual(LLookTextDescriptor::Create(LabelPlacement(), blue, bold.Get()).Get()));
}

} // namespace
} // namespace TQ
