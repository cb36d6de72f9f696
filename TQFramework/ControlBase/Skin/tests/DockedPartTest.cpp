/*
 * Checks LDockedPart, which ties a visual part to a set of docked edges, four offsets and an
 * optional fixed size, and computes its rectangle in a box. Create returns the existing object
 * when the same part and geometry are already registered, so the tests compare addresses to tell
 * docked parts apart. The registry keeps them sorted and drops each one at its last release. The
 * final test covers the reference counting and range handling of the pointer array that holds
 * docked parts.
 */
#include "TQFramework/ControlBase/Skin/DockedPart.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "testing/ErrorText.h"
#include "testing/ui/InternRegistryFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace TQ {
namespace {

using Geometry = LDockedPart::Geometry;
// The edges are bits that combine with "or". The texts below show left as 1, top as 2, right as 4
// and bottom as 8, so left, top and bottom give 11.
constexpr int32_t L = LDockedPart::EdgeLeft;
constexpr int32_t T = LDockedPart::EdgeTop;
constexpr int32_t R = LDockedPart::EdgeRight;
constexpr int32_t B = LDockedPart::EdgeBottom;

Geometry Dock(int32_t edges, int32_t left = 0, int32_t top = 0, int32_t right = 0, int32_t bottom = 0) {
    Geometry g;
    g.edges = edges;
    g.offsetLeft = left;
    g.offsetTop = top;
    g.offsetRight = right;
    g.offsetBottom = bottom;
    return g;
}
// Passing false for given stores a width but marks it as not set, which lets the tests show that
// such a leftover number is ignored.
Geometry WithWidth(Geometry g, int32_t width, bool given = true) {
    g.hasWidth = given;
    g.width = width;
    return g;
}
Geometry WithHeight(Geometry g, int32_t height, bool given = true) {
    g.hasHeight = given;
    g.height = height;
    return g;
}

RCPtr<LVisualPartDescriptor> Square(const wchar_t* name = L"Square") {
    // The part measures 10 by 10, which is the size used in the rows below wherever neither a
    // fixed size nor two opposite edges decide it.
    const RCPtr<LColorizer> grey =
        LColorizer::FindOrCreate(RGBAColor(0.5f, 0.5f, 0.5f, 1), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    return LVisualPartDescriptor::CreateNamed(name, grey, {10, 10}, ResizeType::Stretch, 1.0f, {});
}

class DockedPartTest : public TQTest::InternRegistryFixture<LDockedPart> {};

TEST_F(DockedPartTest, PlacementInABox) {
    struct Row {
        const char* what;
        Geometry geometry;
        PointT<int32_t> box;
        RectT<int32_t> expected;
    };
    // Rectangles read left, top, width, height. Two opposite edges stretch the part: in the inset
    // row the width is 50 - 2 - 2 = 46. One edge keeps the size and aligns it: right with offset
    // -4 gives 100 - 10 - 4 = 86. No edge on an axis centres it: (100 - 10) / 2 = 45. Offsets are
    // added to their edge, so a negative right offset moves inward. Edges that cross are not
    // clamped, and 100 - 2 - 100 leaves a width of -2.
    const Row rows[] = {
        {"left, top and bottom", Dock(L | T | B), {100, 40}, {0, 0, 10, 40}},
        {"top, right and bottom", Dock(T | R | B), {100, 40}, {90, 0, 10, 40}},
        {"all four, inset", Dock(L | T | R | B, 2, 2, -2, -2), {50, 20}, {2, 2, 46, 16}},
        {"left and right past each other",
         WithHeight(Dock(L | R, 100, 0, -2, 0), 1),
         {100, 40},
         {100, 19, -2, 1}},
        {"centred at a fixed size", WithHeight(WithWidth(Dock(0), 18), 17), {100, 40}, {41, 11, 18, 17}},
        // (7 - 18) / 2 truncates toward zero.
        {"centred, wider than the box", WithWidth(Dock(0), 18), {7, 40}, {-5, 15, 18, 10}},
        {"a width not given does not count", WithWidth(Dock(L | T), 50, false), {100, 40}, {0, 0, 10, 10}},
        {"opposite edges stretch over a fixed width",
         WithWidth(Dock(L | R, 3, 0, -3, 0), 50),
         {100, 40},
         {3, 15, 94, 10}},
        {"right only, with an offset", Dock(R | B, 0, 0, -4, -1), {100, 40}, {86, 29, 10, 10}},
        {"undocked offsets do not move the part", Dock(T, 7, 0, 9, 9), {100, 40}, {45, 0, 10, 10}},
    };
    const RCPtr<LVisualPartDescriptor> square = Square();
    for (const Row& row : rows)
        EXPECT_EQ(LDockedPart::Create(square, row.geometry)->ComputeRect(row.box.x, row.box.y), row.expected)
            << row.what;
}

TEST_F(DockedPartTest, IdentityTexts) {
    const RCPtr<LVisualPartDescriptor> square = Square();
    // The text is the edge bits, the left, top, right and bottom offsets, then W and H when given,
    // and the part's name last.
    EXPECT_EQ(LDockedPart::Create(square, Dock(L | T | B))->ToString(), WString(L"11:0:0:0:0:Square"));
    EXPECT_EQ(LDockedPart::Create(square, WithHeight(Dock(L | R | B), 14))->ToString(),
              WString(L"13:0:0:0:0:H14:Square"));
    EXPECT_EQ(LDockedPart::Create(square, WithHeight(Dock(L | R, 100, 0, -2, 0), 1))->ToString(),
              WString(L"5:100:0:-2:0:H1:Square"));
    EXPECT_EQ(LDockedPart::Create(square, WithHeight(WithWidth(Dock(0), 18), 17))->GetGeometryText(),
              WString(L"0:0:0:0:0:W18:H17"));
}

TEST_F(DockedPartTest, OneObjectPerPartAndGeometry) {
    const RCPtr<LVisualPartDescriptor> square = Square();
    const RCPtr<LDockedPart> first = LDockedPart::Create(square, Dock(L | T));
    EXPECT_EQ(LDockedPart::Create(square, Dock(L | T)).Get(), first.Get());
    // A size that is not given is not compared and not shown.
    const RCPtr<LDockedPart> ignoredWidth = LDockedPart::Create(square, WithWidth(Dock(L | T), 5, false));
    EXPECT_EQ(ignoredWidth.Get(), first.Get());
    EXPECT_EQ(Registry().GetCount(), 1u);
    // Offsets of undocked edges tell docked parts apart though they place
    // the part alike.
    const RCPtr<LDockedPart> other = LDockedPart::Create(square, Dock(L | T, 0, 0, 7, 0));
    EXPECT_NE(other.Get(), first.Get());
    EXPECT_NE(other->ToString(), first->ToString());
    EXPECT_EQ(other->ComputeRect(50, 50), first->ComputeRect(50, 50));
    // Another descriptor object with the same values is another docked part.
    const RCPtr<LVisualPartDescriptor> twin = Square(L"Twin");
    ASSERT_NE(twin.Get(), square.Get());
    EXPECT_NE(LDockedPart::Create(twin, Dock(L | T)).Get(), first.Get());
    ExpectSorted();
}

TEST_F(DockedPartTest, Order) {
    const RCPtr<LVisualPartDescriptor> square = Square();
    // Each entry is less than the next. The null part comes first although its edge bits are the
    // highest, so the part is compared before the edges. Then follow the edges, the offsets, and
    // the fixed sizes.
    const RCPtr<LDockedPart> sorted[] = {
        LDockedPart::Create(nullptr, Dock(L | T | R | B)),
        LDockedPart::Create(square, Dock(L)),
        LDockedPart::Create(square, Dock(L, 1)),
        LDockedPart::Create(square, Dock(L, 1, 0, 0, 5)),
        LDockedPart::Create(square, WithWidth(Dock(L, 1, 0, 0, 5), 2)),
        LDockedPart::Create(square, WithHeight(Dock(T), 3)),
        LDockedPart::Create(square, WithHeight(Dock(T), 5)),
    };
    for (size_t i = 0; i + 1 < std::size(sorted); ++i) {
        EXPECT_TRUE(sorted[i]->IsLess(sorted[i + 1].Get())) << i;
        EXPECT_FALSE(sorted[i + 1]->IsLess(sorted[i].Get())) << i;
    }
    // Nothing is less than null, although a docked part with a null visual part sorts first.
    EXPECT_FALSE(sorted[1]->IsLess(nullptr));
    ExpectSorted();
}

TEST_F(DockedPartTest, WithoutAPartTheRectangleIsEmpty) {
    const RCPtr<LDockedPart> none =
        LDockedPart::Create(nullptr, WithWidth(Dock(L | T | R | B, 1, 2, 3, 4), 9));
    EXPECT_EQ(none->ComputeRect(100, 40), RectT<int32_t>());
    EXPECT_EQ(none->ToString(), WString(L"15:1:2:3:4:W9:"));
}

TEST_F(DockedPartTest, TheLastReleaseLeavesTheRegistry) {
    // The square is a temporary, so after this line the docked part is what keeps it alive.
    RCPtr<LDockedPart> docked = LDockedPart::Create(Square(), Dock(L));
    // The bare address adds no reference, which leaves the local pointer as the last outside
    // holder.
    const LDockedPart* address = docked.Get();
    EXPECT_EQ(Registry().IndexOf(address), 0);
    docked = nullptr;
    EXPECT_EQ(Registry().GetCount(), 0u);
    EXPECT_EQ(LVisualPartDescriptor::Registry().GetCount(), 0u) << "the part went with it";
}

TEST_F(DockedPartTest, DockedPartArrays) {
    const RCPtr<LVisualPartDescriptor> square = Square();
    RCPtrArray<LDockedPart, 1, 0> parts;
    for (int32_t edges : {L, T, R})
        parts.Add(LDockedPart::Create(square, Dock(edges)));
    // Takes a snapshot of the reference counts, so the checks can be relative and need not know
    // how many references the registry holds.
    const auto counts = [&] {
        std::vector<int32_t> c;
        for (const RCPtr<LDockedPart>& part : parts)
            c.push_back(part->GetRefCount());
        return c;
    };
    const std::vector<int32_t> before = counts();
    {
        // The copy points at the same objects and adds one reference to each. The inner scope ends
        // its life, and the counts must then return to the snapshot.
        const RCPtrArray<LDockedPart, 1, 0> copy(parts);
        ASSERT_EQ(copy.GetCount(), 3u);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(copy.GetAt(i)->Get(), parts.GetAt(i)->Get());
            EXPECT_EQ(counts()[i], before[i] + 1);
        }
    }
    EXPECT_EQ(counts(), before);

    LDockedPart* run[3] = {};
    // Five are asked for from index 1, but only two remain, so the count is cut to 2. Each pointer
    // written carries a reference that the caller must release, as the loop below does.
    EXPECT_EQ(parts.CopyTo(1, 5, run), 2u);
    EXPECT_EQ(run[0], parts.GetAt(1)->Get());
    EXPECT_EQ(counts()[1], before[1] + 1);
    for (LDockedPart* copied : {run[0], run[1]})
        copied->Release();
    // Starting at the end copies nothing and takes no references.
    EXPECT_EQ(parts.CopyTo(3, 1, run), 0u);
    EXPECT_EQ(counts(), before);

    // Index 3 is one past the last element. Swap reports it through its return code, while
    // RemoveItem throws.
    EXPECT_EQ(parts.Swap(0, 3), E_INVALIDARG);
    RCPtr<LDockedPart> removed;
    // A find result of 0 means that the message starts with this text; whatever follows is left
    // open.
    EXPECT_EQ(Testing::MessageOf<std::out_of_range>([&] {
                  parts.RemoveItem(3, removed);
              }).find("Out of Range : TQ::RCPtrArray<class TQ::LDockedPart,1,0>::RemoveItem"),
              0u);
    EXPECT_EQ(parts.GetCount(), 3u);
    // The result is the number of elements left, 2 of 3, and the removed pointer is handed to the
    // caller.
    EXPECT_EQ(parts.RemoveItem(0, removed), 2);
    EXPECT_EQ(removed->GetGeometry().edges, L);
}

} // namespace
} // namespace TQ
