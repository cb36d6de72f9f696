/*
 * Drives drags of a small control inside a fake window and checks where it lands, which drop
 * targets hear of it, when the parent scrolls and when a release flings. The fixture's helpers
 * press at (5, 5) of the control, move the pointer in parent coordinates, release, and let idle
 * time pass on a fake clock. Because of that press point, a drag that meets no limit puts the
 * control 5 units left of and above the pointer. The drag has to be started before the moves and
 * ended after them. Drop callbacks write into one shared vector, which shows their order across
 * controls.
 */
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "TQFramework/Notification/Notification.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ControlDragTestsNs {

using TQ::LControl;
using TQ::RCPtr;
using TQTest::TreeControl;

// A control that logs what a drag tells it, as a drop target ("enter:",
// "over:", "leave:", "drop:" and its name) and as the dragged control
// ("moved").
class DragControl : public TreeControl {
public:
    DragControl(const RCPtr<LControl>& parent, const wchar_t* name, std::vector<std::wstring>* log)
        : TreeControl(parent, name, nullptr), m_log(log) {}
    using LControl::SetMoveTimes;

    // Refuses by default, so the root and the dragged control do not become drop targets; Site
    // turns it on.
    bool CanDropControl(LControl*) override { return accepts; }
    int32_t GetDropScrollDirections(LControl*) override { return scrollDirections; }
    HRESULT DragEnter(LControl*) override { return Log(L"enter:"); }
    HRESULT DragOver(LControl*, const TQ::PointT<double>& point) override {
        lastOver = point;
        return Log(L"over:");
    }
    HRESULT DragLeave(LControl*) override { return Log(L"leave:"); }
    HRESULT DropControl(LControl*) override { return Log(L"drop:"); }
    HRESULT OnDragMoved(const RCPtr<TQ::LPointWithModifiersParam>&) override {
        ++moves;
        return S_OK;
    }

    bool accepts = false;
    int32_t scrollDirections = 0;
    TQ::PointT<double> lastOver;
    // Also rises when auto scrolling moves the dragged control, without a pointer move.
    int moves = 0;

private:
    // The root is built with a null log, so its callbacks answer S_OK without recording.
    HRESULT Log(const wchar_t* what) {
        if (m_log)
            m_log->push_back(what + std::wstring(GetName().GetString()));
        return S_OK;
    }
    std::vector<std::wstring>* m_log;
};

// A parent of 300 x 100 in a window (the whole window), drop sites made
// before the dragged control, and a 20 x 20 control placed at the parent's
// origin by its layout.
class ControlDrag : public testing::Test {
protected:
    ControlDrag() {
        // The left button is held for the presses the tests make.
        services.active = true;
        services.buttons = TQ::LMouseButtonParam::kLeft;
        TQTest::KeepTopControlAt(*root, 300.0, 100.0);
        root->AddLook(TQTest::SolidLook(TQTest::kTreeBlue));
        root->SelectLook(0);
        root->Create();
        // Window and root refer to each other from here on. The destructor undoes this by closing
        // the root and then having the window release its references.
        window->root = root.Get();
        root->SetRootWindow(window);
    }
    ~ControlDrag() override {
        root->Close();
        window->ReleaseReferences();
    }

    RCPtr<DragControl> Site(const wchar_t* name, const TQ::RectT<double>& rect) {
        RCPtr<DragControl> site(new DragControl(root, name, &log));
        site->SetBounds(rect);
        site->AddLook(TQTest::SolidLook(TQTest::kTreeRed));
        site->SelectLook(0);
        site->Create();
        site->accepts = true;
        return site;
    }

    // The dragged control at (0, 0, 20, 20) of the parent's content.
    RCPtr<DragControl> Dragged() {
        RCPtr<DragControl> control(new DragControl(root, L"dragged", &log));
        {
            // The inner block ends the edit before Create runs, so the control is created with its
            // final layout.
            const TQ::LControl::LayoutEdit layout = control->EditLayout();
            layout->xPosition = TQ::PositionSpec{};
            layout->yPosition = TQ::PositionSpec{};
            layout->xSize = TQ::SizeSpec{TQ::SizeReference::Self, {}, 0.0f, 20.0};
            layout->ySize = TQ::SizeSpec{TQ::SizeReference::Self, {}, 0.0f, 20.0};
        }
        control->Create();
        return control;
    }

    // Presses the left button at (5, 5) of the control and turns the press
    // into a drag in mode with flags.
    static void StartDrag(DragControl& control, int32_t mode, uint32_t flags) {
        // A left press takes the capture and starts without a drag mode.
        control.BeginMouseCapture(TQ::LMouseButtonParam::kLeft, 5, 5);
        control.SetDragMode(mode, flags);
        control.SetButtonState(TQ::LMouseButtonParam::kLeft, false, true);
    }
    static void EndDrag(DragControl& control) {
        control.SetButtonState(TQ::LMouseButtonParam::kLeft, false, false);
    }

    // Moves the pointer to (x, y) of the parent's content.
    void MoveTo(DragControl& control, int32_t x, int32_t y) {
        // The cursor position is in window coordinates, while the parameter is relative to the
        // control's present bounds: with the control at x 40, a move to 55 passes 15. The two name
        // the same place as long as the root has not scrolled, so the tests make their moves
        // before they let idle time pass.
        services.cursorPos = {x, y};
        RCPtr<TQ::LPointWithModifiersParam> param;
        const TQ::RectT<double>& at = control.GetBounds();
        control.DragTo(TQ::LPointWithModifiersParam::Create(
            param, {x - static_cast<int32_t>(at.x), y - static_cast<int32_t>(at.y)}, 0));
    }

    void Idle(uint64_t ms) {
        // The clock has to move first, because a scroll step covers the time that has passed by
        // the moment the idle notification arrives.
        clock.Advance(ms);
        window->Distribute(TQ::LNotification::Create(L"NID_IDLE"));
    }

    std::wstring Cursor() const { return app.CursorName(services.cursor); }

    // Declaration order matters here: app is built from clock and window from services. Members
    // are destroyed in reverse, so log outlives this reference to the root, whose children write
    // to it.
    TQTest::FakeClock clock{1000};
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeWindowOSServices services;
    RCPtr<TQTest::FakeRootWindow> window = TQTest::FakeRootWindow::Create(&services);
    std::vector<std::wstring> log;
    RCPtr<DragControl> root{new DragControl(nullptr, L"root", nullptr)};
};

TEST_F(ControlDrag, DragAndDropHasNoOffsetLimit) {
    RCPtr<DragControl> dragged = Dragged();
    StartDrag(*dragged, LControl::kDragDrop, LControl::kDragX | LControl::kDragY);
    EXPECT_FALSE(dragged->GetLayout()->clip) << "drawn over the others while dragged";
    // The press was at 5, so 900 gives 895 and -400 gives -405, both far outside the 300 x 100
    // parent.
    MoveTo(*dragged, 900, -400);
    EXPECT_EQ(dragged->GetBounds().x, 895.0);
    EXPECT_EQ(dragged->GetBounds().y, -405.0);
    EXPECT_EQ(dragged->GetDragOffset().x, 0.0) << "the drag offset is left alone";
    EXPECT_EQ(dragged->moves, 1);
    EndDrag(*dragged);
    EXPECT_TRUE(dragged->GetLayout()->clip);
    EXPECT_FALSE(dragged->GetLayout()->xPosition.docked) << "undocked again";
    EXPECT_FALSE(dragged->GetLayout()->yPosition.docked);
    EXPECT_EQ(Cursor(), L"UI_CURSOR_ARROW");
}

TEST_F(ControlDrag, ATargetIsLeftBeforeTheNextIsEntered) {
    // The sites cover x from 0 to 100 and from 150 to 250, which leaves a gap between 100 and 150
    // with no target.
    RCPtr<DragControl> first = Site(L"first", {0, 0, 100, 100});
    RCPtr<DragControl> second = Site(L"second", {150, 0, 100, 100});
    second->scrollDirections = LControl::kDropScrollRight;
    RCPtr<DragControl> dragged = Dragged();
    StartDrag(*dragged, LControl::kDragDrop, LControl::kDragX | LControl::kDragY);

    MoveTo(*dragged, 50, 50);
    EXPECT_EQ(dragged->GetDropTarget().Get(), first.Get());
    EXPECT_EQ(Cursor(), L"UI_CURSOR_DROP_MOVE");
    MoveTo(*dragged, 60, 50);
    EXPECT_EQ(first->lastOver.x, 60.0) << "the point in the target's coordinates";
    // One move carries the whole change: first is left, then second is entered and told the point,
    // 200 - 150 = 50. That is 50 units from its right edge, too far away to scroll.
    MoveTo(*dragged, 200, 50);
    EXPECT_EQ(second->lastOver.x, 50.0);
    EXPECT_FALSE(second->IsScrollMotionRunning(0));
    // At 240 the pointer is 10 units from the right edge at 250, so it lies 20 deep in a band of
    // 30, which gives (20 + 1) x 15 = 315 units per second.
    MoveTo(*dragged, 240, 50);
    EXPECT_TRUE(second->IsScrollMotionRunning(0)) << "near the edge it allows";
    EXPECT_DOUBLE_EQ(second->GetScrollSpeed(0), (20.0 + 1.0) * 15.0);
    MoveTo(*dragged, 120, 50);
    EXPECT_FALSE(dragged->GetDropTarget());
    EXPECT_FALSE(second->IsScrollMotionRunning(0)) << "a target left stops scrolling";
    EXPECT_EQ(Cursor(), L"UI_CURSOR_NO_DROP");
    // Back onto second, so that the release finds a target. The target gets the drop first and the
    // leave after it.
    MoveTo(*dragged, 210, 50);
    EndDrag(*dragged);
    EXPECT_FALSE(dragged->GetDropTarget());
    const std::vector<std::wstring> expected = {
        L"enter:first", L"over:first",   L"over:first",   L"leave:first", L"enter:second", L"over:second",
        L"over:second", L"leave:second", L"enter:second", L"over:second", L"drop:second",  L"leave:second"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Cursor(), L"UI_CURSOR_ARROW");
}

TEST_F(ControlDrag, LimitsClampAndSuppressAutoScroll) {
    RCPtr<DragControl> dragged = Dragged();
    StartDrag(*dragged, LControl::kDragMoveAutoScroll, LControl::kDragX);
    // The pointer is held at the parent's edge, 300, and 300 - 5 gives 295. While the limit holds
    // the control, the parent does not scroll.
    MoveTo(*dragged, 400, 50);
    EXPECT_EQ(dragged->GetBounds().x, 295.0) << "the pressed point stays inside the parent";
    EXPECT_EQ(dragged->GetBounds().y, 0.0) << "y is not dragged";
    EXPECT_EQ(dragged->GetDragOffset().x, 295.0);
    EXPECT_FALSE(root->IsScrollMotionRunning(0)) << "held by the limit";

    MoveTo(*dragged, 290, 50);
    EXPECT_EQ(dragged->GetBounds().x, 285.0);
    EXPECT_TRUE(root->IsScrollMotionRunning(0)) << "inside the 30-unit band";
    EXPECT_DOUBLE_EQ(root->GetScrollSpeed(0), (20.0 + 1.0) * 15.0);
    MoveTo(*dragged, 10, 50);
    EXPECT_TRUE(root->IsScrollMotionRunning(0));
    EXPECT_LT(root->GetScrollSpeed(0), 0.0) << "towards lower offsets near the low edge";
    // More than 30 units from both edges, which stops the motion.
    MoveTo(*dragged, 150, 50);
    EXPECT_FALSE(root->IsScrollMotionRunning(0));
    // On the low side the pointer is held at 0, so the control ends at 0 - 5 = -5.
    MoveTo(*dragged, -50, 50);
    EXPECT_EQ(dragged->GetBounds().x, -5.0);
    EXPECT_FALSE(root->IsScrollMotionRunning(0));
    EndDrag(*dragged);
    EXPECT_EQ(root->GetIdleRequests(), 0);
}

TEST_F(ControlDrag, AMoveWithoutAutoScrollNeverScrolls) {
    RCPtr<DragControl> dragged = Dragged();
    StartDrag(*dragged, LControl::kDragMove, LControl::kDragX | LControl::kDragY);
    // The pointer is within 30 units of the far edge on both axes, 10 in x and 5 in y, so it is
    // the drag mode that keeps the parent still.
    MoveTo(*dragged, 290, 95);
    EXPECT_EQ(dragged->GetBounds().x, 285.0);
    EXPECT_EQ(dragged->GetBounds().y, 90.0);
    EXPECT_FALSE(root->IsScrollMotionRunning(0));
    EXPECT_FALSE(root->IsScrollMotionRunning(1));
    EndDrag(*dragged);
}

// Docked or not, the moved control stays under the pointer while the
// parent scrolls beneath it.
class ControlDragAutoScroll : public ControlDrag, public testing::WithParamInterface<bool> {};

TEST_P(ControlDragAutoScroll, AutoScrollRedragsTheControlUnderThePointer) {
    RCPtr<DragControl> dragged = Dragged();
    dragged->EditLayout()->xPosition.docked = GetParam();
    StartDrag(*dragged, LControl::kDragMoveAutoScroll, LControl::kDragX);
    MoveTo(*dragged, 290, 50);
    ASSERT_TRUE(root->IsScrollMotionRunning(0));
    // Taken after the pointer move, so the difference counts the idle steps alone.
    const int moves = dragged->moves;
    for (int i = 0; i < 10; ++i)
        Idle(100);
    EXPECT_NEAR(root->GetScrollOffset().x, 315.0, 1.0) << "(20 + 1) x 15 units per second for a second";
    EXPECT_EQ(dragged->moves, moves + 10) << "every step moved the content";
    // In content coordinates the control travels with the scroll, to about 285 + 315 = 600, while
    // its window position below stays at 285.
    EXPECT_NEAR(dragged->GetBounds().x, 285.0 + root->GetScrollOffset().x, 1.0)
        << "the control stays under the pointer in the moving content";
    EXPECT_NEAR(dragged->GetWindowPosition().x, 285.0, 1.0);
    EndDrag(*dragged);
    EXPECT_FALSE(root->IsScrollMotionRunning(0));
}

INSTANTIATE_TEST_SUITE_P(Docking, ControlDragAutoScroll, testing::Bool());

// Resizing from the left or the top edge moves the position by what the
// size loses, and never below a size of 1.
struct EdgeCase {
    uint32_t flag;
    // 0 checks x and width, 1 checks y and height.
    int32_t axis;
};

class ControlDragEdge : public ControlDrag, public testing::WithParamInterface<EdgeCase> {};

TEST_P(ControlDragEdge, ResizingFromTheNearEdgeKeepsTheSizeAtOneOrMore) {
    const EdgeCase edge = GetParam();
    RCPtr<DragControl> dragged = Dragged();
    StartDrag(*dragged, LControl::kDragResize, edge.flag);
    const auto position = [&] { return edge.axis == 0 ? dragged->GetBounds().x : dragged->GetBounds().y; };
    const auto size = [&] {
        return edge.axis == 0 ? dragged->GetBounds().width : dragged->GetBounds().height;
    };
    // The other axis stays at 5, the pressed coordinate, so nothing is dragged along it.
    const auto move = [&](int32_t along) {
        MoveTo(*dragged, edge.axis == 0 ? along : 5, edge.axis == 0 ? 5 : along);
    };
    // The far edge stays at 20 throughout, so position and size add up to 20 after each move. Here
    // the near edge moves by 15 - 5 = 10.
    move(15);
    EXPECT_EQ(position(), 10.0);
    EXPECT_EQ(size(), 10.0);
    // A move by 75 would leave a size of -55. The size stops at 1 instead, and the position
    // therefore at 19.
    move(80);
    EXPECT_EQ(position(), 19.0);
    EXPECT_EQ(size(), 1.0);
    // The pointer is held at 0, which is 5 units before the press, so the size grows from 20 to
    // 25.
    move(-30);
    EXPECT_EQ(position(), -5.0) << "held by the parent's visible area";
    EXPECT_EQ(size(), 25.0);
    EndDrag(*dragged);
}

INSTANTIATE_TEST_SUITE_P(Edges, ControlDragEdge,
                         testing::Values(EdgeCase{LControl::kDragLeftEdge, 0},
                                         EdgeCase{LControl::kDragTopEdge, 1}));

TEST_F(ControlDrag, ResizingFromTheFarEdgeKeepsThePosition) {
    RCPtr<DragControl> dragged = Dragged();
    StartDrag(*dragged, LControl::kDragResize, LControl::kDragRightEdge | LControl::kDragBottomEdge);
    // The pointer is 40 right of and 30 below the press, which makes 20 + 40 = 60 by 20 + 30 = 50.
    MoveTo(*dragged, 45, 35);
    EXPECT_EQ(dragged->GetBounds(), (TQ::RectT<double>{0, 0, 60, 50}));
    // The change is measured from the size at the press and not from the last one: 20 - 5 = 15,
    // although the control was 60 x 50 before this move.
    MoveTo(*dragged, -100, -100);
    EXPECT_EQ(dragged->GetBounds(), (TQ::RectT<double>{0, 0, 15, 15}))
        << "the pointer is held at the parent's edge, 5 units left of the press";
    EndDrag(*dragged);
}

// A pan release that is too late or too slow flings nothing.
struct ReleaseCase {
    int32_t moveTo;     // x of the move, 10 ms after the previous one
    uint32_t releaseMs; // after the move
    bool flings;
};

class ControlDragRelease : public ControlDrag, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(ControlDragRelease, OnlyAQuickFastReleaseFlings) {
    const ReleaseCase release = GetParam();
    RCPtr<DragControl> dragged = Dragged();
    StartDrag(*dragged, LControl::kDragPan, 3);
    // The move times are set by hand and the release time is passed in, so the intervals come from
    // the table row without advancing the fake clock.
    dragged->SetMoveTimes(1000, 1010);
    MoveTo(*dragged, release.moveTo, 5);
    dragged->SetMoveTimes(1010, 1010);
    // S_FALSE reports that nothing was flung; it is not a failure code.
    EXPECT_EQ(dragged->FlingOnRelease(1010 + release.releaseMs), release.flings ? S_OK : S_FALSE);
    EXPECT_EQ(dragged->IsFlinging(0), release.flings);
    EXPECT_FALSE(dragged->IsFlinging(1)) << "no motion on y";
    EndDrag(*dragged);
}

// The rows sit on both limits. From the press at 5, a move to -5 covers 10 units in 10 ms and
// flings, while one to -4 covers 9 and does not. A release after 99 ms still flings, one after 100
// ms does not.
INSTANTIATE_TEST_SUITE_P(Releases, ControlDragRelease,
                         testing::Values(ReleaseCase{-5, 20, true}, ReleaseCase{-5, 99, true},
                                         ReleaseCase{-5, 100, false}, ReleaseCase{-4, 20, false}));

TEST_F(ControlDrag, SaveDragOriginRebasesARunningDrag) {
    RCPtr<DragControl> dragged = Dragged();
    StartDrag(*dragged, LControl::kDragMove, LControl::kDragX);
    MoveTo(*dragged, 45, 5);
    ASSERT_EQ(dragged->GetBounds().x, 40.0);
    // Takes the present place, 40, as the new origin. The next move still puts the control at 55 -
    // 5 = 50, but the offset becomes 50 - 40 = 10 instead of 50.
    EXPECT_EQ(dragged->SaveDragOrigin(), S_OK);
    MoveTo(*dragged, 55, 5);
    EXPECT_EQ(dragged->GetBounds().x, 50.0);
    EXPECT_EQ(dragged->GetDragOffset().x, 10.0) << "measured from the new origin";
    EndDrag(*dragged);
}

} // namespace ControlDragTestsNs
