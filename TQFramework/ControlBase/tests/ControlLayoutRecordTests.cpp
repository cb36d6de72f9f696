// What a control and its parent keep of the control's layout record (the
// flags a layout pass reads, the parent's orders, the focusable flag, the
// condition word) follows the record whatever way it changes: the next
// layout pass of the parent places the control as the record now says, and
// repaints it as the record's clip and visible flags now say.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/RecordingControl.h"
#include "testing/ui/SkinModelFixture.h"

#include <algorithm>
#include <exception>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace TQ {
namespace {

PositionSpec ToParent(float rel, double abs) {
    return PositionSpec{0.0f, PositionReference::Parent, {}, rel, abs, false};
}

SizeSpec Fixed(double extent) {
    return SizeSpec{SizeReference::Self, {}, 0.0f, extent};
}

SizeSpec ShareOfParent(float rel, double abs) {
    return SizeSpec{SizeReference::Parent, {}, rel, abs};
}

// A window whose root holds "top" (100 x 60 at the origin), which holds the
// child "placed", at a quarter of top's width and a fifth of its height.
// Resize gives top a new width: the pass that places top's children.
class LayoutRecordTest : public TQTest::SkinModelFixture {
protected:
    LayoutRecordTest() {
        TQTest::KeepTopControlAt(*root, 400.0, 300.0);
        window->root = root.Get();
        root->SetRootWindow(window);
        top->SetPlacements(ToParent(0, 0), Fixed(100), ToParent(0, 0), Fixed(60));
        placed->SetPlacements(ToParent(0.25f, 0), ShareOfParent(0.5f, 0), ToParent(0.2f, 0), Fixed(10));
    }
    ~LayoutRecordTest() override {
        root->Close();
        window->ReleaseReferences();
    }

public:
    void Resize(double width) { top->SetPlacement(0, ToParent(0, 0), Fixed(width)); }
    void ScrollTop(double x) { top->SetScrollOffset({x, 0}); }
    // A definition that places a control by layout.
    static RCPtr<LControlDescriptor> DescribedBy(const RCPtr<LLayoutDescriptor>& layout) {
        const RCPtr<LControlDescriptor> descriptor = Definition(L"Test.Placed", L"Default");
        descriptor->SetLayout(layout);
        return descriptor;
    }

protected:
    // A new child in place of the last, its sibling after it, and top 100
    // wide again. The child is focusable, its conditions up to date.
    void Renew() {
        placed->Close();
        after->Close();
        ScrollTop(0);
        placed = TQTest::Place(top, WString::Format(L"placed%d", ++m_made).GetString(), {0, 0, 10, 10}, {});
        after = TQTest::Place(top, L"after", {0, 30, 10, 10}, {});
        Resize(100);
        placed->SetNotFocusable(false);
        placed->UpdateConditions();
    }

    // Where the record puts the child in top as it is now.
    RectT<double> PlaceByRecord() const {
        RectT<double> rect;
        LControl::ComputePlacement(placed->GetLayout().Get(), top.Get(), {}, {}, {}, rect);
        return rect;
    }

    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    RCPtr<TQTest::FakeRootWindow> window = TQTest::FakeRootWindow::Create();
    RCPtr<TQTest::TreeControl> root = TQTest::Place(nullptr, L"root", {0, 0, 400, 300}, {});
    RCPtr<TQTest::TreeControl> top = TQTest::Place(root, L"top", {0, 0, 100, 60}, {});
    RCPtr<TQTest::TreeControl> placed = TQTest::Place(top, L"placed", {0, 0, 10, 10}, {});
    RCPtr<TQTest::TreeControl> after = TQTest::Place(top, L"after", {0, 30, 10, 10}, {});

private:
    int m_made = 0;
};

// Each way the record of a control can change, then the parent's next pass.
struct RecordChange {
    const char* what;
    void (*change)(LayoutRecordTest& test, LControl& placed);
};

const RecordChange kRecordChanges[] = {
    {"one axis set", [](LayoutRecordTest&, LControl& c) { c.SetPlacement(0, ToParent(0.5f, 7), Fixed(30)); }},
    {"both axes set",
     [](LayoutRecordTest&, LControl& c) {
         c.SetPlacements(ToParent(0.1f, 3), ShareOfParent(0.75f, -2), ToParent(0.5f, 1),
                         ShareOfParent(0.25f, 0));
     }},
    {"a size limit set",
     [](LayoutRecordTest&, LControl& c) {
         c.SetSizeLimits(0, SizeLimitSpec{false, {}, 0.0f, 70.0}, SizeLimitSpec{});
     }},
    {"written through EditLayout",
     [](LayoutRecordTest&, LControl& c) {
         const LControl::LayoutEdit layout = c.EditLayout();
         layout->xPosition.absOffset = 11;
         layout->ySize.absOffset = 17;
     }},
    {"written through EditLayout again after a pass",
     [](LayoutRecordTest& test, LControl& c) {
         const LControl::LayoutEdit layout = c.EditLayout();
         layout->xPosition.relOffset = 0.5f;
         test.Resize(150);
         layout->xPosition.relOffset = 0.125f;
         layout->xSize.relOffset = 0.25f;
     }},
    {"written through EditLayout on a record the control shares",
     [](LayoutRecordTest&, LControl& c) {
         RCPtr<LLayoutDescriptor> shared = c.GetLayout()->Copy();
         shared->yPosition.absOffset = 9;
         c.ApplyDescriptor(LayoutRecordTest::DescribedBy(shared));
         c.EditLayout()->yPosition.absOffset = 4;
     }},
    {"a minimum width set through EditLayout",
     [](LayoutRecordTest&, LControl& c) { c.EditLayout()->xMinSize.absOffset = 130; }},
    {"following a named sibling, then the parent again through EditLayout",
     [](LayoutRecordTest&, LControl& c) {
         const PositionSpec named{0.0f, PositionReference::Named, L"after", 0.0f, 3.0, false};
         c.SetPlacements(named, Fixed(20), named, Fixed(10));
         const LControl::LayoutEdit layout = c.EditLayout();
         layout->xPosition = ToParent(0.25f, 0);
         layout->xSize = ShareOfParent(0.75f, 0);
         layout->yPosition = ToParent(0.2f, 0);
     }},
    {"docked through EditLayout, its parent scrolled",
     [](LayoutRecordTest& test, LControl& c) {
         test.ScrollTop(7);
         c.EditLayout()->xPosition.docked = true;
     }},
    {"a descriptor's record applied",
     [](LayoutRecordTest&, LControl& c) {
         RCPtr<LLayoutDescriptor> layout = c.GetLayout()->Copy();
         layout->xPosition = ToParent(0.75f, -5);
         layout->xSize = Fixed(12);
         c.ApplyDescriptor(LayoutRecordTest::DescribedBy(layout));
     }},
    {"a collapse started at a size the layout did not give",
     [](LayoutRecordTest&, LControl& c) {
         c.SetPlacement(0, ToParent(0.25f, 0), Fixed(30));
         c.SetBounds({25, 12, 55, 10});
         c.StartCollapse(0);
         c.StopIdleProcessing();
     }},
};

TEST_F(LayoutRecordTest, TheNextPassPlacesAChildAsItsRecordNowSays) {
    for (const RecordChange& c : kRecordChanges) {
        SCOPED_TRACE(c.what);
        Renew();
        placed->SetPlacements(ToParent(0.25f, 0), ShareOfParent(0.5f, 0), ToParent(0.2f, 0), Fixed(10));
        c.change(*this, *placed);
        Resize(200);
        RectT<double> expected = PlaceByRecord();
        SizeLimitSpec minimum;
        SizeLimitSpec maximum;
        placed->GetSizeLimits(0, minimum, maximum);
        expected.width = std::max(expected.width, minimum.absOffset);
        EXPECT_EQ(placed->GetBounds(), expected);
        // Not what the pass would have made of the numbers before the change.
        EXPECT_NE(placed->GetBounds(), RectT<double>(50, 12, 50, 10));
    }
}

// A child that reaches past top's right edge: unclipped and shown, its
// repaint in a pass reaches past that edge too; clipped or hidden it does not.
struct RepaintChange {
    const char* what;
    void (*change)(LControl& placed);
    bool reachesPastTop;
};

const RepaintChange kRepaintChanges[] = {
    {"clipped", [](LControl&) {}, false},
    {"unclipped", [](LControl& c) { c.SetClip(false); }, true},
    {"unclipped, then hidden",
     [](LControl& c) {
         c.SetClip(false);
         c.SetVisible(false);
     },
     false},
    {"unclipped through EditLayout", [](LControl& c) { c.EditLayout()->clip = false; }, true},
    {"unclipped, then hidden through EditLayout",
     [](LControl& c) {
         c.SetClip(false);
         c.EditLayout()->visible = false;
     },
     false},
};

TEST_F(LayoutRecordTest, TheNextPassRepaintsAChildAsItsRecordNowClipsAndShowsIt) {
    for (const RepaintChange& c : kRepaintChanges) {
        SCOPED_TRACE(c.what);
        Renew();
        // From 10 left of top's right edge, 30 wide.
        placed->SetPlacements(ToParent(1.0f, -10), Fixed(30), ToParent(0, 5), Fixed(10));
        c.change(*placed);
        window->invalidated.clear();
        Resize(120);
        ASSERT_EQ(placed->GetBounds(), RectT<double>(110, 5, 30, 10));
        bool pastTop = false;
        for (const RectT<int32_t>& r : window->invalidated)
            pastTop = pastTop || r.x + r.width > 120;
        EXPECT_EQ(pastTop, c.reachesPastTop);
    }
}

// What the control and its ancestors keep of the record (the parent's draw
// and tab orders, the non-clipping count, the control's focusable flag and
// its condition word) follows each way the record changes.
struct StateChange {
    const char* what;
    void (*change)(LControl& placed);
};

const StateChange kStateChanges[] = {
    {"docked", [](LControl& c) { c.SetPlacement(0, PositionSpec{0.0f, PositionReference::Parent, {}, 0.0f, 5.0, true}, Fixed(20)); }},
    {"docked through EditLayout", [](LControl& c) { c.EditLayout()->xPosition.docked = true; }},
    {"unclipped through EditLayout", [](LControl& c) { c.EditLayout()->clip = false; }},
    {"z order raised", [](LControl& c) { c.SetZOrder(1); }},
    {"z order raised through EditLayout", [](LControl& c) { c.EditLayout()->zOrder = 1; }},
    {"tab stop raised through EditLayout", [](LControl& c) { c.EditLayout()->tabStop = 5; }},
    {"tab stop below 0 through EditLayout", [](LControl& c) { c.EditLayout()->tabStop = -3; }},
    {"not focusable", [](LControl& c) { c.SetNotFocusable(true); }},
    {"hidden", [](LControl& c) { c.SetVisible(false); }},
    {"hidden through EditLayout", [](LControl& c) { c.EditLayout()->visible = false; }},
    {"disabled through EditLayout", [](LControl& c) { c.EditLayout()->enabled = false; }},
};

TEST_F(LayoutRecordTest, WhatTheControlAndItsParentKeepOfTheRecordFollowsIt) {
    for (const StateChange& c : kStateChanges) {
        SCOPED_TRACE(c.what);
        Renew();
        // First in both orders before the change.
        ASSERT_EQ(top->GetChildIndex(placed.Get(), LControl::kDrawOrder), 0);
        ASSERT_EQ(top->GetChildIndex(placed.Get(), LControl::kTabOrder), 0);
        c.change(*placed);
        const int32_t drawnAfter = top->GetChildIndex(placed.Get(), LControl::kDrawOrder);
        const int32_t tabbedAfter = top->GetChildIndex(placed.Get(), LControl::kTabOrder);
        // Sorted again from the records.
        top->GetChildren().MarkChanged();
        EXPECT_EQ(drawnAfter, top->GetChildIndex(placed.Get(), LControl::kDrawOrder));
        EXPECT_EQ(tabbedAfter, top->GetChildIndex(placed.Get(), LControl::kTabOrder));
        EXPECT_EQ(top->GetNonClippingCount(), placed->GetLayout()->clip ? 0 : 1);
        EXPECT_EQ(placed->IsNotFocusable(), placed->GetLayout()->tabStop < 0);
        EXPECT_EQ(placed->GetConditionsParam()->current, placed->GetConditions());
    }
}

// --- The end of a layout edit ---------------------------------------------------------------

// A control whose visible flag's setter fails while asked to, as a class's
// own handler may.
class FailingSetterControl : public TQTest::RecordingControl {
public:
    explicit FailingSetterControl(const RCPtr<LControl>& parent) : RecordingControl(parent, L"failing") {}
    HRESULT SetVisible(bool visible) override {
        if (fails)
            TQ_THROW_RUNTIME("a broken handler");
        return RecordingControl::SetVisible(visible);
    }
    bool fails = false;
};

TEST_F(LayoutRecordTest, AnEditWhoseScopeThrowsIsNotApplied) {
    const RectT<double> before = placed->GetBounds();
    try {
        const LControl::LayoutEdit layout = placed->EditLayout();
        layout->xPosition.absOffset = 11;
        layout->visible = false;
        throw std::runtime_error("the rest of the edit failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(placed->GetLayout()->xPosition.absOffset, 0.0);
    EXPECT_TRUE(placed->GetLayout()->visible);
    EXPECT_TRUE(placed->IsShowing());
    Resize(100);
    EXPECT_EQ(placed->GetBounds(), before);
}

TEST_F(LayoutRecordTest, AControlClosedAndLetGoInsideAnEditLivesUntilTheEditEnds) {
    int destroyed = 0;
    RCPtr<TQTest::RecordingControl> gone(new TQTest::RecordingControl(top, L"gone", &destroyed));
    {
        const LControl::LayoutEdit layout = gone->EditLayout();
        layout->xPosition.absOffset = 11;
        gone->Close();
        gone = nullptr;
        EXPECT_EQ(destroyed, 0) << "the edit holds the control";
    }
    EXPECT_EQ(destroyed, 1) << "the edit let go of the control";
}

// A setter that throws while the control takes the edit is reported in the
// debug output; only the scope's own exception, if any, leaves it.
TEST_F(LayoutRecordTest, AHandlerThatThrowsWhileAnEditAppliesIsReportedAndEndsNothing) {
    struct Case {
        const char* what;
        bool scopeThrows;
    };
    for (const Case& c : {Case{"the scope ends", false}, Case{"the scope throws", true}}) {
        SCOPED_TRACE(c.what);
        RCPtr<FailingSetterControl> control(new FailingSetterControl(top));
        std::string arrived;
        testing::internal::CaptureStderr();
        try {
            const LControl::LayoutEdit layout = control->EditLayout();
            layout->visible = false;
            control->fails = true;
            if (c.scopeThrows)
                throw std::runtime_error("the scope's own failure");
        } catch (const std::exception& error) {
            arrived = error.what();
        }
        const std::string log = testing::internal::GetCapturedStderr();
        control->fails = false;
        EXPECT_EQ(arrived, c.scopeThrows ? "the scope's own failure" : "");
        EXPECT_EQ(log.find("Applying a layout edit failed") != std::string::npos, !c.scopeThrows) << log;
        control->Close();
    }
}

} // namespace
} // namespace TQ
