/*
 * Checks LLayoutDescriptor as a plain value holder: the values a new one starts with, the numbers
 * behind its reference enums, copying, equality and the reading of size limits per axis. Sample()
 * builds a descriptor with many values set away from their defaults; the copy and equality tests
 * duplicate it with Copy(), alter one side and compare through IsEqual(). Each test builds its own
 * descriptor, so nothing carries over from one to the next.
 */
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace TQ {
namespace {

TEST(LayoutDescriptor, ANewDescriptorSitsInTheClientAt16By40) {
    LLayoutDescriptor layout;
    EXPECT_EQ(layout.lOrder, 0);
    EXPECT_EQ(layout.tabStop, 0);
    EXPECT_EQ(layout.zOrder, 0);
    EXPECT_TRUE(layout.clip);
    EXPECT_TRUE(layout.visible);
    EXPECT_TRUE(layout.enabled);
    // Both axes start with the same position, so one loop covers them. The default sizes differ,
    // 16 across and 40 down, and are checked one by one below.
    for (const PositionSpec* position : {&layout.xPosition, &layout.yPosition}) {
        EXPECT_EQ(position->reference, PositionReference::Client);
        EXPECT_EQ(position->anchor, 0.0f);
        EXPECT_EQ(position->relOffset, 0.0f);
        EXPECT_EQ(position->absOffset, 0.0);
        EXPECT_TRUE(position->referenceName.IsEmpty());
        EXPECT_FALSE(position->docked);
    }
    EXPECT_EQ(layout.xSize.reference, SizeReference::Self);
    EXPECT_EQ(layout.ySize.reference, SizeReference::Self);
    EXPECT_EQ(layout.xSize.absOffset, 16.0);
    EXPECT_EQ(layout.ySize.absOffset, 40.0);
    for (const SizeLimitSpec* limit :
         {&layout.xMinSize, &layout.yMinSize, &layout.xMaxSize, &layout.yMaxSize}) {
        EXPECT_FALSE(limit->toControl);
        EXPECT_TRUE(limit->referenceName.IsEmpty());
        EXPECT_EQ(limit->relOffset, 0.0f);
        EXPECT_EQ(limit->absOffset, 0.0);
    }
}

// The reference kinds keep their numbers: parent, client, named sibling for
// positions; parent, client, self, named for sizes.
TEST(LayoutDescriptor, ReferenceKindsKeepTheirNumbers) {
    EXPECT_EQ(static_cast<int32_t>(PositionReference::Parent), 0);
    EXPECT_EQ(static_cast<int32_t>(PositionReference::Client), 1);
    // Named is 2 for positions but 3 for sizes, because Self takes 2 there. A number from one enum
    // therefore can't be cast to the other.
    EXPECT_EQ(static_cast<int32_t>(PositionReference::Named), 2);
    EXPECT_EQ(static_cast<int32_t>(SizeReference::Parent), 0);
    EXPECT_EQ(static_cast<int32_t>(SizeReference::Client), 1);
    EXPECT_EQ(static_cast<int32_t>(SizeReference::Self), 2);
    EXPECT_EQ(static_cast<int32_t>(SizeReference::Named), 3);
}

// Makes a new descriptor on each call, so a test may change the result freely. visible and enabled
// keep their default of true here.
RCPtr<LLayoutDescriptor> Sample() {
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    layout->lOrder = 3;
    layout->tabStop = -1;
    layout->zOrder = 2;
    layout->clip = false;
    // These braces fill the members by position. Swapping two members of the same type would still
    // compile and quietly change what the tests below start from.
    layout->xPosition = {0.5f, PositionReference::Named, WString(L"label"), 0.25f, -4.0, true};
    layout->ySize = {SizeReference::Named, WString(L"label"), 1.0f, 2.0};
    layout->xMinSize = {true, WString(L"Children"), 0.0f, 8.0};
    layout->yMaxSize = {true, WString(L"panel"), 0.5f, 100.0};
    return layout;
}

TEST(LayoutDescriptor, ACopyIsEqualAndIndependent) {
    RCPtr<LLayoutDescriptor> source = Sample();
    // Sample() leaves enabled at its default, so it is changed here; otherwise a Copy() that
    // forgot the flag would still pass.
    source->enabled = false;
    RCPtr<LLayoutDescriptor> copy = source->Copy();
    ASSERT_NE(copy.Get(), source.Get());
    // A count of one means that the returned pointer is the only owner of the copy.
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_TRUE(copy->IsEqual(*source));
    EXPECT_FALSE(copy->enabled);
    EXPECT_EQ(copy->xPosition.referenceName, WString(L"label"));

    copy->lOrder = 4;
    EXPECT_EQ(source->lOrder, 3);
    EXPECT_FALSE(copy->IsEqual(*source));
}

// Each row changes one field of a copy; every one makes the layouts differ.
TEST(LayoutDescriptor, EveryFieldTakesPartInEquality) {
    // Each edit must give a value that Sample() does not already hold: tabStop goes from -1 to 0,
    // and xMinSize.toControl is cleared because the sample sets it. The rows "Label" and "PANEL"
    // differ from the sample only in case, so names must compare case-sensitively. Add a row here
    // for a new field, and check the rows again after changing Sample().
    const std::vector<std::pair<const char*, std::function<void(LLayoutDescriptor&)>>> edits = {
        {"lOrder", [](LLayoutDescriptor& l) { l.lOrder++; }},
        {"tabStop", [](LLayoutDescriptor& l) { l.tabStop++; }},
        {"zOrder", [](LLayoutDescriptor& l) { l.zOrder++; }},
        {"clip", [](LLayoutDescriptor& l) { l.clip = !l.clip; }},
        {"visible", [](LLayoutDescriptor& l) { l.visible = !l.visible; }},
        {"enabled", [](LLayoutDescriptor& l) { l.enabled = !l.enabled; }},
        {"xDocked", [](LLayoutDescriptor& l) { l.xPosition.docked = !l.xPosition.docked; }},
        {"yDocked", [](LLayoutDescriptor& l) { l.yPosition.docked = !l.yPosition.docked; }},
        {"x anchor", [](LLayoutDescriptor& l) { l.xPosition.anchor = 1.0f; }},
        {"y reference", [](LLayoutDescriptor& l) { l.yPosition.reference = PositionReference::Parent; }},
        {"x name case", [](LLayoutDescriptor& l) { l.xPosition.referenceName = L"Label"; }},
        {"y relOffset", [](LLayoutDescriptor& l) { l.yPosition.relOffset = 0.1f; }},
        {"y absOffset", [](LLayoutDescriptor& l) { l.yPosition.absOffset = 0.5; }},
        {"x size", [](LLayoutDescriptor& l) { l.xSize.absOffset = 17.0; }},
        {"y size name", [](LLayoutDescriptor& l) { l.ySize.referenceName = L"other"; }},
        {"x min", [](LLayoutDescriptor& l) { l.xMinSize.toControl = false; }},
        {"y min", [](LLayoutDescriptor& l) { l.yMinSize.relOffset = 0.5f; }},
        {"x max", [](LLayoutDescriptor& l) { l.xMaxSize.absOffset = 1.0; }},
        {"y max", [](LLayoutDescriptor& l) { l.yMaxSize.referenceName = L"PANEL"; }},
    };
    RCPtr<LLayoutDescriptor> source = Sample();
    for (const auto& [field, edit] : edits) {
        // A new copy for each row keeps the edits from adding up, so a failure points at a single
        // field.
        RCPtr<LLayoutDescriptor> copy = source->Copy();
        edit(*copy);
        // Equality is asked from both sides, which would catch a comparison that reads a field on
        // one side only.
        EXPECT_FALSE(copy->IsEqual(*source)) << field;
        EXPECT_FALSE(source->IsEqual(*copy)) << field;
    }
}

TEST(LayoutDescriptor, ANaNMakesEvenACopyUnequal) {
    RCPtr<LLayoutDescriptor> source = Sample();
    // NaN is unequal to itself, so a descriptor that holds one never equals its own copy. A
    // bytewise comparison would fail this test.
    source->yPosition.absOffset = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(source->Copy()->IsEqual(*source));
}

// Axis 0 yields the x limits and axis 1 the y limits, the minimum first and then the maximum.
TEST(LayoutDescriptor, SizeLimitsPerAxis) {
    LLayoutDescriptor layout;
    layout.xMinSize.absOffset = 1.0;
    layout.xMaxSize.absOffset = 2.0;
    layout.yMinSize.referenceName = L"Children";
    layout.yMaxSize.relOffset = 0.5f;
    SizeLimitSpec minimum;
    SizeLimitSpec maximum;
    EXPECT_EQ(layout.GetSizeLimits(0, minimum, maximum), S_OK);
    EXPECT_EQ(minimum, layout.xMinSize);
    EXPECT_EQ(maximum, layout.xMaxSize);
    EXPECT_EQ(layout.GetSizeLimits(1, minimum, maximum), S_OK);
    EXPECT_EQ(minimum, layout.yMinSize);
    EXPECT_EQ(maximum, layout.yMaxSize);
    for (int32_t axis : {2, -1}) {
        SizeLimitSpec untouchedMin;
        // The outputs start at 7.0, a value the layout does not hold, to show that a refused axis
        // leaves both of them unwritten.
        untouchedMin.absOffset = 7.0;
        SizeLimitSpec untouchedMax = untouchedMin;
        EXPECT_EQ(layout.GetSizeLimits(axis, untouchedMin, untouchedMax), E_INVALIDARG);
        EXPECT_EQ(untouchedMin.absOffset, 7.0);
        EXPECT_EQ(untouchedMax.absOffset, 7.0);
    }
}

} // namespace
} // namespace TQ
