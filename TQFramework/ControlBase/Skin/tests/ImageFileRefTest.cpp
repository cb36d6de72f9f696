#include "TQFramework/ControlBase/Skin/ImageFileRef.h"

#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"

#include <gtest/gtest.h>

namespace TQ {
namespace {

TEST(ImageFileRef, DefaultIsNoImage) {
    const ImageFileRef none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.file.GetString(), WString::GetEmptyString().GetString()) << "the shared empty string";
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(none.ToString(), WString(L":0:0:0:0"));
}

TEST(ImageFileRef, Equality) {
    struct Row {
        ImageFileRef a;
        ImageFileRef b;
        bool equal;
    };
    const Row rows[] = {
        {{L"Knob.png", 1, 2, 3, 4}, {L"KNOB.PNG", 1, 2, 3, 4}, true},
        {{L"Knob.png", 1, 2, 3, 4}, {L"Knob.png", 1, 2, 3, 5}, false},
        {{L"Knob.png", 1, 2, 3, 4}, {L"Knob.png", 0, 2, 3, 4}, false},
        {{L"Knob.png", 1, 2, 3, 4}, {L"Knob2.png", 1, 2, 3, 4}, false},
        // Without a name the rectangle does not count.
        {{L"", 1, 2, 3, 4}, {L"", 5, 6, 7, 8}, true},
        {{L"", 0, 0, 0, 0}, {L"a.png", 0, 0, 0, 0}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.a.IsEqual(row.b), row.equal) << row.a.ToString().ToStdString();
        EXPECT_EQ(row.b.IsEqual(row.a), row.equal) << row.a.ToString().ToStdString();
        // Equal references are never ordered; others are, one way.
        EXPECT_FALSE(row.equal && (row.a.IsLess(row.b) || row.b.IsLess(row.a)));
        EXPECT_TRUE(row.equal || row.a.IsLess(row.b) != row.b.IsLess(row.a));
    }
}

TEST(ImageFileRef, OrderByNameThenSizeThenPlace) {
    // Names ignoring case first; then one size by x and y, other sizes by
    // area, width and height.
    const ImageFileRef sorted[] = {
        {L"a.png", 9, 9, 1, 1}, {L"B.png", 5, 0, 2, 2},  {L"b.png", 0, 1, 3, 3},
        {L"b.png", 1, 0, 3, 3}, {L"b.png", 0, 0, 1, 12}, {L"b.png", 0, 0, 12, 1},
    };
    for (size_t i = 0; i + 1 < std::size(sorted); ++i) {
        EXPECT_TRUE(sorted[i].IsLess(sorted[i + 1])) << i;
        EXPECT_FALSE(sorted[i + 1].IsLess(sorted[i])) << i;
    }
}

TEST(ImageFileRef, TextIsBareNameTopLeftBottomRight) {
    EXPECT_EQ(ImageFileRef(L"Skins/Big/Arp_Off_Focused.png", 3, 5, 10, 26).ToString(),
              WString(L"Arp_Off_Focused.png:5:3:31:13"));
    // Stored skin data may separate folders with "\".
    EXPECT_EQ(ImageFileRef(L"Images\\Knob.png", 0, 0, 4, 2).ToString(), WString(L"Knob.png:0:0:2:4"));
    // Sums past the 32-bit range show as the 32-bit value.
    EXPECT_EQ(ImageFileRef(L"k.png", INT32_MAX, 0, 1, 1).ToString(),
              WString(L"k.png:0:2147483647:1:-2147483648"));
}

TEST(ImageFileRef, ABitmapsPixelSize) {
    const RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap({26, 142}, RGBAColor(1, 0, 0, 1));
    EXPECT_EQ(bitmap->GetPixelSize(), PointT<int32_t>(26, 142));
}

TEST(ImageFileRef, AssigningADescriptorPointerToItselfKeepsTheCount) {
    RCPtr<LVisualPartDescriptor> part = LVisualPartDescriptor::FindOrCreateFromImage(
        {L"self.png", 0, 0, 2, 2}, ResizeType::Stretch, nullptr, 1.0f, {});
    ASSERT_TRUE(part);
    const int32_t count = part->GetRefCount();
    RCPtr<LVisualPartDescriptor>& same = part;
    part = same;
    EXPECT_EQ(part->GetRefCount(), count);
    // Another holder shares the object: descriptors are never copied.
    RCPtr<LVisualPartDescriptor> other;
    other = part;
    EXPECT_EQ(other.Get(), part.Get());
    EXPECT_EQ(part->GetRefCount(), count + 1);
}

} // namespace
} // namespace TQ
