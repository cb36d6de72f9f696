// The splitters: a drag without a target, the limits towards the target and
// towards a dependant, following the target after the drag, coming back
// inside a smaller parent, and the cursor and looks of both orientations.
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Decor/tests/DecorTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Decor {
namespace {

// A pane of 200 x 300 at (0, 0) of a window of 400 x 300 holding, from top
// to bottom: "top" (100 high, wanting the 60 of its content), the splitter
// "split" (6 high, placed at the bottom of "top") and "bottom" (from the
// splitter to the pane's bottom, wanting the 80 of its content); and beside
// the pane the vertical splitter "free" at x 300, placed against the ground.
struct SplitWindow {
    // Builds the window from records and extra skins, then looks up the controls by path. It can't
    // stop a test itself, because fatal assertions don't work in a constructor, so each test first
    // asserts "opened" and the pointers it uses.
    SplitWindow() {
        const std::string skins =
            ", " + SplitPaneSkin("Pane", "Top", "Bottom", 100, true) + ", " +
            ControlSkin("Test.Ground", "Top", {"Panel"},
                        {Record("content", "Test.Ground", "Panel", LayoutJson(0, 0, 200, 60))}) +
            ", " +
            ControlSkin("Test.Ground", "Bottom", {"Panel"},
                        {Record("content", "Test.Ground", "Panel", LayoutJson(0, 0, 200, 80))});
        opened = OpenWindow(harness, 400, 300,
                            {Record("pane", "Test.Ground", "Pane", LayoutJson(0, 0, 200, 300)),
                             Record("free", "Framework.SplitterV", "Bar", LayoutJson(300, 0, 6, 300))},
                            {}, skins);
        pane = harness.Find(L"pane");
        topPanel = harness.Find(L"pane/top");
        bottomPanel = harness.Find(L"pane/bottom");
        split = harness.FindAs<TQ::LSplitterH>(L"pane/split");
        free = harness.FindAs<TQ::LSplitterV>(L"free");
    }
    // Top's height, the splitter's top and bottom's top and height.
    std::vector<double> Heights() const {
        // The pane and "top" both start at y 0, so a sound layout keeps the first two values
        // equal, the third 6 above the second, and the third plus the fourth equal to the pane's
        // height: 100, 100, 106, 194 in a pane of 300.
        return {topPanel->GetBounds().height, split->GetBounds().y, bottomPanel->GetBounds().y,
                bottomPanel->GetBounds().height};
    }
    // Leaves the button down, so a test can look at the target and limits while the drag is still
    // on; the caller releases. The move to "from" comes first so the pointer already rests on the
    // bar when it is pressed.
    void Drag(TQ::PointT<int32_t> from, const std::vector<TQ::PointT<int32_t>>& path) {
        harness.Move(from);
        harness.Press(from);
        for (const TQ::PointT<int32_t>& at : path)
            harness.Move(at);
    }

    // Declared first and so destroyed last: the control references below are let go while the
    // harness still exists.
    ControlHarness harness;
    bool opened = false;
    TQ::RCPtr<TQ::LControl> pane;
    TQ::RCPtr<TQ::LControl> topPanel;
    TQ::RCPtr<TQ::LControl> bottomPanel;
    TQ::RCPtr<TQ::LSplitterH> split;
    TQ::RCPtr<TQ::LSplitterV> free;
};

using Heights = std::vector<double>;

TEST(Splitter, WithoutATargetItMovesFreelyAndChangesNothingElse) {
    SplitWindow window;
    ASSERT_TRUE(window.opened && window.free && window.split);
    EXPECT_FALSE(window.free->FindTarget());
    const Heights before = window.Heights();
    // The press lands 3 to the right of the bar's edge at 300, and that distance is kept
    // throughout: the pointer at 353 puts the bar at 350.
    window.Drag({303, 150}, {{353, 150}});
    EXPECT_EQ(window.free->GetBounds().x, 350.0);
    EXPECT_FALSE(window.free->GetTarget());
    EXPECT_EQ(window.free->GetDragMinimum(), 3.0) << "0 for the bar, pressed 3 into it";
    // The upper limit carries the same 3. A double still holds whole numbers exactly at this size,
    // so comparing for equality works.
    EXPECT_EQ(window.free->GetDragMaximum(), TQ::LSplitterBase::kNoLimit + 3.0);
    // The same drag goes on without a new press. The pointer is held to the minimum of 3, which
    // leaves the bar at 0; the next move shows that hitting the limit did not end the drag.
    window.harness.Move({-100, 150});
    EXPECT_EQ(window.free->GetBounds().x, 0.0) << "not below 0";
    window.harness.Move({2003, 150});
    EXPECT_EQ(window.free->GetBounds().x, 2000.0) << "no limit but 2^52";
    window.harness.Release({2003, 150});
    EXPECT_EQ(window.free->GetBounds().x, 2000.0);
    // The release keeps the bar placed against its parent and does not tie it to a neighbour.
    EXPECT_EQ(window.free->GetLayout()->xPosition.reference, TQ::PositionReference::Parent);
    EXPECT_EQ(window.Heights(), before);
    EXPECT_EQ(window.pane->GetBounds(), TQ::RectT<double>(0, 0, 200, 300));
}

TEST(Splitter, ItStopsWhereTheTargetOrADependantHasOnlyWhatItWants) {
    const struct {
        const char* what;
        int32_t to;
        Heights expected;
    } rows[] = {
        {"down a little: the target grows, the dependant shrinks", 153, {150, 150, 156, 144}},
        {"far down: the dependant keeps the 80 of its content", 400, {214, 214, 220, 80}},
        {"far up: the target keeps the 60 of its content", -50, {60, 60, 66, 234}},
    };
    for (const auto& row : rows) {
        // A new window for each row, since a drag changes the heights the next row would start
        // from.
        SplitWindow window;
        ASSERT_TRUE(window.opened && window.split);
        ASSERT_EQ(window.Heights(), (Heights{100, 100, 106, 194}));
        // These wanted heights, not the current 100 and 194, set how far the drag may go.
        EXPECT_EQ(window.topPanel->GetDesiredExtent(1), 60.0);
        EXPECT_EQ(window.bottomPanel->GetDesiredExtent(1), 80.0);
        // The stop at 120 puts the bar at 117 first; the result must depend only on the last
        // point. For 400 the pointer is held to 217, so the bar stops at 214 and "bottom" starts
        // at 220, keeping 80.
        window.Drag({100, 103}, {{100, 120}, {100, row.to}});
        EXPECT_EQ(window.split->GetTarget().Get(), window.topPanel.Get()) << row.what;
        EXPECT_EQ(window.split->GetDragMinimum(), 63.0) << "60 for the bar, pressed 3 into it";
        // The pane's 300 less the 80 "bottom" wants and the splitter's own 6 gives 214, plus the 3
        // of the press.
        EXPECT_EQ(window.split->GetDragMaximum(), 217.0) << "214 for the bar";
        EXPECT_EQ(window.Heights(), row.expected) << row.what;
        window.harness.Release({100, row.to});
        EXPECT_EQ(window.Heights(), row.expected) << row.what << ", released";
        // The target is held only while the drag lasts; the release drops it.
        EXPECT_FALSE(window.split->GetTarget());
        // The drag resized "top" and left the splitter's own placement as it was: still the full
        // height of "top" down, which is its bottom edge. That is why the splitter can follow
        // later changes of "top".
        EXPECT_EQ(window.split->GetLayout()->yPosition.reference, TQ::PositionReference::Named);
        EXPECT_EQ(window.split->GetLayout()->yPosition.referenceName, TQ::WString(L"top"));
        EXPECT_EQ(window.split->GetLayout()->yPosition.relOffset, 1.0f);
    }
}

TEST(Splitter, AfterTheDragItFollowsItsTarget) {
    SplitWindow window;
    ASSERT_TRUE(window.opened && window.split);
    window.Drag({100, 103}, {{100, 140}});
    window.harness.Release({100, 140});
    // The pointer at 140 less the 3 of the press gives 137, and "bottom" keeps 300 - 143 = 157.
    ASSERT_EQ(window.Heights(), (Heights{137, 137, 143, 157}));
    TQ::PositionSpec position;
    TQ::SizeSpec size;
    // Axis 1 is the vertical one. The placement is read first because position and size are set
    // together, and only the height is to change.
    window.topPanel->GetPlacement(1, position, size);
    size.absOffset = 120;
    window.topPanel->SetPlacement(1, position, size);
    EXPECT_EQ(window.Heights(), (Heights{120, 120, 126, 174}));
}

TEST(Splitter, ASmallerParentBringsItBackInside) {
    const struct {
        const char* what;
        double paneHeight;
        Heights expected;
    } rows[] = {
        {"room enough: nothing moves", 250, {100, 100, 106, 144}},
        {"the dependant would get less than it wants: the target gives way", 150, {64, 64, 70, 80}},
    };
    for (const auto& row : rows) {
        SplitWindow window;
        ASSERT_TRUE(window.opened && window.split);
        TQ::PositionSpec position;
        TQ::SizeSpec size;
        window.pane->GetPlacement(1, position, size);
        size.absOffset = row.paneHeight;
        // No drag takes place here; the new layout alone must bring the splitter back. At 150 the
        // pane has room for 150 - 80 - 6 = 64 above the splitter, so "top" shrinks from 100 to 64,
        // still over the 60 it wants.
        window.pane->SetPlacement(1, position, size);
        EXPECT_EQ(window.Heights(), row.expected) << row.what;
    }
}

TEST(Splitter, TheCursorAndTheLooksOfBothOrientations) {
    SplitWindow window;
    ASSERT_TRUE(window.opened && window.split && window.free);
    EXPECT_EQ(window.harness.App().CursorName(window.split->GetCursor()), L"UI_CURSOR_SIZE_NS");
    EXPECT_EQ(window.harness.App().CursorName(window.free->GetCursor()), L"UI_CURSOR_SIZE_WE");
    // A plain move without a press is enough to hand the splitter's cursor to the host.
    window.harness.Move({100, 103});
    EXPECT_EQ(window.harness.Host().cursor, window.split->GetCursor()) << "shown over the bar";

    using C = TQ::LControl;
    // Every row but "disabled" builds on these two; that one leaves out the enabled bit and must
    // look disabled even with the pointer over it.
    constexpr uint32_t kOn = C::kConditionEnabled | C::kConditionShowing;
    const struct {
        const char* what;
        uint32_t conditions;
        uint32_t look;
    } rows[] = {
        {"normal", kOn, TQ::LSplitterBase::kNormal},
        {"pointer over it", kOn | C::kConditionMouseOver, TQ::LSplitterBase::kHover},
        {"pressed", kOn | C::kConditionMouseOver | C::kConditionCapture | C::kConditionLeftPressed,
         TQ::LSplitterBase::kPressed},
        {"dragged with the pointer off it", kOn | C::kConditionCapture | C::kConditionLeftDragging,
         TQ::LSplitterBase::kHover},
        {"captured without a left press", kOn | C::kConditionMouseOver | C::kConditionCapture,
         TQ::LSplitterBase::kNormal},
        {"focused", kOn | C::kConditionHasFocus, TQ::LSplitterBase::kFocused},
        {"focused, pointer over it", kOn | C::kConditionHasFocus | C::kConditionMouseOver,
         TQ::LSplitterBase::kFocusedHover},
        {"focused and pressed",
         kOn | C::kConditionHasFocus | C::kConditionMouseOver | C::kConditionCapture |
             C::kConditionLeftPressed,
         TQ::LSplitterBase::kFocusedPressed},
        {"disabled", C::kConditionShowing | C::kConditionMouseOver, TQ::LSplitterBase::kDisabled},
    };
    // The casts give both pointers one type, which the braced list needs.
    for (TQ::LSplitterBase* splitter : {static_cast<TQ::LSplitterBase*>(window.split.Get()),
                                        static_cast<TQ::LSplitterBase*>(window.free.Get())}) {
        for (const auto& row : rows) {
            TQ::RCPtr<TQ::LConditionsParam> param;
            TQ::LConditionsParam::Create(param, kOn, row.conditions, {});
            // Called directly, so no real pointer or focus is involved. The splitter is reused
            // from row to row, so a row expecting the normal look also proves that the look before
            // it is cleared.
            splitter->OnConditionsChanged(param);
            EXPECT_EQ(splitter->GetActiveLookIndex(), row.look) << row.what;
        }
        // A left drag arms the move along the splitter's own axis.
        TQ::RCPtr<TQ::LConditionsParam> param;
        TQ::LConditionsParam::Create(param, kOn, kOn | C::kConditionLeftDragging, {});
        splitter->OnConditionsChanged(param);
        EXPECT_EQ(splitter->GetDragMode(), C::kDragMoveAutoScroll);
        // The horizontal bar moves only up and down, the vertical one only sideways.
        EXPECT_EQ(splitter->GetDragFlags(),
                  splitter->GetOrientation() == TQ::LSplitterBase::kHorizontal ? C::kDragY : C::kDragX);
    }
}

} // namespace
} // namespace TQTest::Decor
