// Control layout: placement from the layout record, size limits against
// children and text, the children extent, applying a rectangle, run-time spec
// changes and the scroll offset.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/Renderer.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

// Places controls in a small fake tree and compares their bounds with values worked out by hand,
// for the layout record's references, size limits, scrolling, sibling relays and text fit.
// Changing a spec on a control runs its layout at once, so a test sets specs and then reads
// GetBounds, or counts passes through probes that override BeginLayoutUpdate. Each fixture shares
// one 200 x 100 root whose look insets the content by 3, which is why client coordinates start at
// -3. The text tests add a measuring renderer and a font, both of which need the graphics
// environment installed here.
[[maybe_unused]] const bool kControlLayoutGraphics = TQTest::InstallGraphicsEnvironment();

using TQTest::kTreeBlue;
using TQTest::kTreeRed;
using TQTest::Place;
using TQTest::SolidLook;
using TQTest::TreeControl;

// The point is the reference's start plus rel times its extent plus abs, and anchor says which
// part of the control lies on it: 0 the near edge, 1 the far edge. With Client on the 200 wide
// root, rel 0.5 gives -3 + 100 = 97, and a 20 wide control with anchor 0.5 starts at 97 - 10 = 87.
PositionSpec LayPos(PositionReference reference, float anchor, float rel, double abs,
                    const wchar_t* name = L"", bool docked = false) {
    PositionSpec spec;
    spec.reference = reference;
    spec.anchor = anchor;
    spec.relOffset = rel;
    spec.absOffset = abs;
    spec.referenceName = name;
    spec.docked = docked;
    return spec;
}

// With Self, abs is the extent. With another reference, rel and abs name the place of an edge,
// measured like a position, and the extent follows from its distance to the anchor point. From x =
// 10, a Parent size of rel 0 and abs 110 would end at 110 and so be 100 wide.
SizeSpec LaySize(SizeReference reference, float rel, double abs, const wchar_t* name = L"") {
    SizeSpec spec;
    spec.reference = reference;
    spec.relOffset = rel;
    spec.absOffset = abs;
    spec.referenceName = name;
    return spec;
}

// A null children makes a fixed limit of abs, where 0 sets no limit. A name makes the limit depend
// on a control: "Children" stands for the children together, another name for that one child.
SizeLimitSpec LayLimit(const wchar_t* children, float rel, double abs) {
    SizeLimitSpec spec;
    spec.toControl = children != nullptr;
    spec.referenceName = children ? children : L"";
    spec.relOffset = rel;
    spec.absOffset = abs;
    return spec;
}

// Counts the rectangles it was given (each BeginLayoutUpdate starts one).
class LayoutProbe : public TreeControl {
public:
    // The null last argument is the base's destruction counter, which these tests leave out.
    LayoutProbe(const RCPtr<LControl>& parent, const WString& name) : TreeControl(parent, name, nullptr) {}
    // Does not call the base, so the count is the one effect. Building a tree also lays it out, so
    // tests that count a single pass set applied back to 0 first.
    HRESULT BeginLayoutUpdate() override {
        ++applied;
        return S_OK;
    }
    // Keeps the old offsets in order, so a test sees both how often the offset changed and from
    // which value.
    HRESULT OnScrollOffsetChanged(const PointT<double>& old) override {
        scrolledFrom.push_back(old);
        return S_OK;
    }
    using LControl::SetCreated;
    int applied = 0;
    std::vector<PointT<double>> scrolledFrom;
};

// The parent holds the new child, so a caller may drop the returned pointer and the child stays in
// the tree. Positions count from the parent's content origin, and both extents are fixed, so a
// resize of the parent leaves the child's numbers as they are.
RCPtr<LayoutProbe> LayChild(const RCPtr<LControl>& parent, const wchar_t* name, double x, double y, double w,
                            double h) {
    RCPtr<LayoutProbe> child(new LayoutProbe(parent, name));
    child->SetPlacements(LayPos(PositionReference::Parent, 0, 0, x), LaySize(SizeReference::Self, 0, w),
                         LayPos(PositionReference::Parent, 0, 0, y), LaySize(SizeReference::Self, 0, h));
    return child;
}

class ControlLayoutTest : public testing::Test {
protected:
    // Declared before app, which is built on it; members are constructed in this order and
    // destroyed in reverse.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    // 200 x 100 with a content rectangle inset by 3: (3, 3, 194, 94).
    RCPtr<TreeControl> root = Place(nullptr, L"root", {0, 0, 200, 100}, {SolidLook(kTreeBlue, 3)});
};

// One case for the x axis: position and size go into the record, x and width are the expected
// result in the parent's child units.
struct LayoutPlacementCase {
    const char* what;
    PositionSpec position;
    SizeSpec size;
    double x;
    double width;
};

TEST_F(ControlLayoutTest, ComputePlacementFollowsTheReferencesAndRoundsEdgesAwayFromZero) {
    // Ends at 10 + 30 = 40, the edge the named cases measure from: "after a named sibling" gives
    // 40 + 4 = 44.
    auto sibling = Place(root, L"left", {10, 5, 30, 20}, {});
    const LayoutPlacementCase cases[] = {
        // "client" spans the parent's whole rectangle, from -3 in child units.
        {"centred in the client area", LayPos(PositionReference::Client, 0.5f, 0.5f, 0),
         LaySize(SizeReference::Self, 0, 20), 87, 20},
        {"reaches the client area's right edge", LayPos(PositionReference::Client, 0, 0, 10),
         LaySize(SizeReference::Client, 1, 0), 7, 190},
        {"size edge on the anchor point", LayPos(PositionReference::Client, 0, 0, 10),
         LaySize(SizeReference::Client, 0, 10), 7, 0},
        {"anchor 1 with the edge after the point", LayPos(PositionReference::Client, 1, 0, 10),
         LaySize(SizeReference::Client, 1, 0), 7, 0},
        {"anchor 1 with the edge before the point", LayPos(PositionReference::Client, 1, 1, 0),
         LaySize(SizeReference::Client, 0, 50), 47, 150},
        {"anchor 0.5 with the edge after the point", LayPos(PositionReference::Parent, 0.5f, 0, 100),
         LaySize(SizeReference::Parent, 0, 110), 90, 20},
        {"negative self size", LayPos(PositionReference::Parent, 0, 0, 4),
         LaySize(SizeReference::Self, 0, -5), 4, 0},
        // "parent" is the content rectangle: from 0, 194 wide.
        {"fills the parent's look", LayPos(PositionReference::Parent, 0, 0, 0),
         LaySize(SizeReference::Parent, 1, 0), 0, 194},
        {"relative offset rounded (48.5)", LayPos(PositionReference::Parent, 0, 0.25f, 0),
         LaySize(SizeReference::Self, 0, 10), 49, 10},
        {"half-unit edges", LayPos(PositionReference::Parent, 0, 0, 2.5), LaySize(SizeReference::Self, 0, 2),
         3, 2},
        {"negative half-unit edges", LayPos(PositionReference::Parent, 0, 0, -2.5),
         LaySize(SizeReference::Self, 0, 2), -3, 2},
        {"width is a difference of rounded edges", LayPos(PositionReference::Parent, 0, 0, 2.5),
         LaySize(SizeReference::Self, 0, 2.2), 3, 2},
        {"after a named sibling", LayPos(PositionReference::Named, 0, 1, 4, L"left"),
         LaySize(SizeReference::Self, 0, 10), 44, 10},
        {"as wide as a named sibling", LayPos(PositionReference::Parent, 0, 0, 0),
         LaySize(SizeReference::Named, 1, 0, L"left"), 0, 40},
        {"an unknown sibling is the origin", LayPos(PositionReference::Named, 0, 1, 4, L"nobody"),
         LaySize(SizeReference::Self, 0, 10), 4, 10},
    };
    // Edges are rounded first and the width is taken from them, halves going away from zero: 2.5
    // and 2.5 + 2.2 = 4.7 become 3 and 5, so the width is 2. An edge on the wrong side of the
    // anchor point gives width 0, as with anchor 1 at 7 and the edge at 197.
    for (const LayoutPlacementCase& c : cases) {
        // A fresh record for each case, so that the y axis is known to hold its defaults.
        LLayoutDescriptor layout;
        layout.xPosition = c.position;
        layout.xSize = c.size;
        RectT<double> out;
        ASSERT_EQ(LControl::ComputePlacement(&layout, root.Get(), {}, {}, {}, out), S_OK) << c.what;
        EXPECT_EQ(out.x, c.x) << c.what;
        EXPECT_EQ(out.width, c.width) << c.what;
        // The y axis keeps its defaults: client top, 40 high.
        EXPECT_EQ(out.y, -3) << c.what;
        EXPECT_EQ(out.height, 40) << c.what;
    }
    RectT<double> out;
    // A null record is refused with an error code instead of being read.
    EXPECT_EQ(LControl::ComputePlacement(nullptr, root.Get(), {}, {}, {}, out), E_INVALIDARG);
}

// The three values passed in take the roles of client rectangle, parent size and named reference.
// For x, -100 + 0.5 * 1000 = 400 is the start and the parent's far edge at 800 is the end, so the
// width is 400. For y, 40 + 5 = 45.
TEST_F(ControlLayoutTest, WithoutAParentTheCallersReferenceValuesStandIn) {
    LLayoutDescriptor layout;
    layout.xPosition = LayPos(PositionReference::Client, 0, 0.5f, 0);
    layout.xSize = LaySize(SizeReference::Parent, 1, 0);
    layout.yPosition = LayPos(PositionReference::Named, 0, 0, 5);
    layout.ySize = LaySize(SizeReference::Self, 0, 10);
    RectT<double> out;
    ASSERT_EQ(LControl::ComputePlacement(&layout, nullptr, {-100, -50, 1000, 700}, {800, 600}, {30, 40}, out),
              S_OK);
    EXPECT_EQ(out, RectT<double>(400, 45, 400, 10));
}

TEST_F(ControlLayoutTest, ADockedChildStaysInTheVisibleAreaWhenTheParentScrolls) {
    auto docked = RCPtr<LayoutProbe>(new LayoutProbe(root, L"docked"));
    // Docked on both axes, so each axis takes the scroll offset into the control's own position.
    docked->SetPlacements(
        LayPos(PositionReference::Parent, 0, 0, 10, L"", true), LaySize(SizeReference::Self, 0, 20),
        LayPos(PositionReference::Parent, 0, 0, 5, L"", true), LaySize(SizeReference::Self, 0, 8));
    auto content = LayChild(root, L"content", 10, 5, 20, 8);
    // The offset is rounded like an edge, halves away from zero: 30.4 becomes 30 and -12.5 becomes
    // -13. The docked child then lies at 10 + 30 = 40 and 5 - 13 = -8, while the content child
    // keeps its bounds.
    EXPECT_EQ(root->SetScrollOffset({30.4, -12.5}), S_OK);
    EXPECT_EQ(root->GetScrollOffset(), PointT<double>(30, -13));
    EXPECT_EQ(docked->GetBounds(), RectT<double>(40, -8, 20, 8));
    EXPECT_EQ(content->GetBounds(), RectT<double>(10, 5, 20, 8));
    // Where they show: the docked one where it was, the other moved with the content.
    EXPECT_EQ(docked->GetWindowPosition(), PointT<double>(13, 8));
    // A window position is the bounds less the scroll offset plus the content origin at 3. For the
    // docked child the offset cancels out: 40 - 30 + 3 = 13.
    EXPECT_EQ(content->GetWindowPosition(), PointT<double>(10 - 30 + 3, 5 + 13 + 3));
    // Both count as one place in the extent of the content.
    EXPECT_EQ(root->GetChildrenExtent(0, 1, false), 40 - 30 + 3 - 30 + 20 + 3);
}

// The comparison is made after rounding: (0.4, 6.5) becomes (0, 7), which the panel already has,
// so the answer is S_FALSE and neither the listener nor the override hears of it.
TEST_F(ControlLayoutTest, TheSameScrollOffsetAgainSendsNothing) {
    RCPtr<LayoutProbe> panel(new LayoutProbe(root, L"panel"));
    auto listener = TQTest::MakeRecordingControl(nullptr, L"listener");
    listener->Create();
    panel->SetCreated();
    ASSERT_EQ(listener->Register(TQTest::RecordingControl::RecordHandler(), panel.Get(),
                                 L"NID_SCROLL_OFFSET_CHANGE"),
              S_OK);
    EXPECT_EQ(panel->SetScrollOffset({0, 7}), S_OK);
    EXPECT_EQ(panel->SetScrollOffset({0.4, 6.5}), S_FALSE);
    EXPECT_EQ(listener->seen, std::vector<std::wstring>{L"NID_SCROLL_OFFSET_CHANGE"});
    // One entry, holding the offset before the first call; the second call added none.
    EXPECT_EQ(panel->scrolledFrom, std::vector<PointT<double>>{PointT<double>(0, 0)});
    listener->Close();
}

TEST_F(ControlLayoutTest, AChildrenMinimumGrowsAwayFromTheAnchor) {
    RCPtr<LayoutProbe> box(new LayoutProbe(root, L"box"));
    box->SetPlacements(LayPos(PositionReference::Parent, 0, 0, 10), LaySize(SizeReference::Self, 0, 20),
                       LayPos(PositionReference::Parent, 0, 0, 0), LaySize(SizeReference::Self, 0, 20));
    // The limit is set while the box is still empty, so the children added next must make it grow
    // by themselves, without a further call on the box.
    box->SetSizeLimits(0, LayLimit(L"Children", 1, 0), LayLimit(nullptr, 0, 0));
    EXPECT_EQ(box->GetBounds(), RectT<double>(10, 0, 20, 20)) << "no children, nothing to reach";
    LayChild(box, L"a", 0, 0, 50, 10);
    // Ends at 60 + 70 = 130, past the end of a at 50, so b decides the box's width. The box has no
    // look and thus adds no margin.
    auto b = LayChild(box, L"b", 60, 0, 70, 10);
    EXPECT_EQ(box->GetBounds(), RectT<double>(10, 0, 130, 20));
    // A child that grows takes its parent along.
    b->SetPlacement(0, LayPos(PositionReference::Parent, 0, 0, 60), LaySize(SizeReference::Self, 0, 90));
    // The far end of b is now 60 + 90 = 150. The call was made on b alone, so the new width shows
    // that a child's layout reaches a parent that depends on it.
    EXPECT_EQ(box->GetBounds().width, 150);

    // Right-anchored, the far edge stays and the box grows to the left to
    // reach the children's near side.
    box->SetSizeLimits(0, LayLimit(L"Children", 0, 0), LayLimit(nullptr, 0, 0));
    // Without the limit the box would lie from 300 to 320. The far edge stays at 320 and the
    // children need 150, so the near edge goes to 320 - 150 = 170.
    box->SetPlacement(0, LayPos(PositionReference::Parent, 1, 0, 320), LaySize(SizeReference::Self, 0, 20));
    EXPECT_EQ(box->GetBounds(), RectT<double>(170, 0, 150, 20));
    // Equal extent: nothing to do.
    PointT<double> position(170, 0);
    PointT<double> size(150, 20);
    // S_OK with both values as they were: position and size are in and out arguments, and a size
    // that already meets the limit passes through.
    EXPECT_EQ(box->ComputeSize(position, size), S_OK);
    EXPECT_EQ(size.x, 150);
}

TEST_F(ControlLayoutTest, AChildrenMinimumThatTheAnchorCannotReachFailsAndKeepsTheAxis) {
    RCPtr<LayoutProbe> box(new LayoutProbe(root, L"box"));
    LayChild(box, L"a", 0, 0, 50, 10);
    box->SetPlacements(LayPos(PositionReference::Parent, 0, 0, 10), LaySize(SizeReference::Self, 0, 20),
                       LayPos(PositionReference::Parent, 0, 0, 0), LaySize(SizeReference::Self, 0, 20));
    // The target is the children's near side less 10, which lies to the left of the box. Anchored
    // at its near edge, the box can move its far edge only, so no growth gets it there.
    box->SetSizeLimits(0, LayLimit(L"Children", 0, -10), LayLimit(nullptr, 0, 0));
    PointT<double> position(10, 0);
    PointT<double> size(20, 20);
    // On failure neither argument is written, so a caller can go on with the values it passed in.
    EXPECT_EQ(box->ComputeSize(position, size), E_FAIL);
    EXPECT_EQ(position, PointT<double>(10, 0));
    EXPECT_EQ(size, PointT<double>(20, 20));
    // The layout goes on with the unchanged axis.
    EXPECT_EQ(box->GetBounds(), RectT<double>(10, 0, 20, 20));
}

TEST_F(ControlLayoutTest, AChildrenMaximumShrinksTowardsTheAnchor) {
    RCPtr<LayoutProbe> box(new LayoutProbe(root, L"box"));
    LayChild(box, L"a", 0, 0, 30, 10);
    box->SetSizeLimits(0, LayLimit(nullptr, 0, 0), LayLimit(L"Children", 0, 0));
    // The plain placement would be 50 to 150. The child needs 30, so with the far edge held at 150
    // the box starts at 120. The limits were set before the placement and apply to it all the
    // same.
    box->SetPlacements(LayPos(PositionReference::Parent, 1, 0, 150), LaySize(SizeReference::Self, 0, 100),
                       LayPos(PositionReference::Parent, 0, 0, 0), LaySize(SizeReference::Self, 0, 20));
    EXPECT_EQ(box->GetBounds(), RectT<double>(120, 0, 30, 20));
    // A named child alone, even when it does not clip.
    box->SetSizeLimits(0, LayLimit(nullptr, 0, 0), LayLimit(L"a", 0, 0));
    EXPECT_EQ(box->GetBounds(), RectT<double>(120, 0, 30, 20));
    // A fixed maximum of 0 is none; another one caps around the anchor.
    PointT<double> position(0, 0);
    PointT<double> size(500, 20);
    // The limits are cleared on the box, but the computation runs on the local position and size,
    // so the box's own bounds do not enter the expected numbers.
    box->SetSizeLimits(0, LayLimit(nullptr, 0, 0), LayLimit(nullptr, 0, 0));
    EXPECT_EQ(box->ComputeSizeLimits(position, size), S_OK);
    EXPECT_EQ(size.x, 500);
    box->SetSizeLimits(0, LayLimit(nullptr, 0, 0), LayLimit(nullptr, 0, 40));
    // S_FALSE tells that the limit changed the values. The anchor is still 1, so the far edge at 0
    // + 500 stays put and the position becomes 500 - 40 = 460.
    EXPECT_EQ(box->ComputeSizeLimits(position, size), S_FALSE);
    EXPECT_EQ(position.x, 460);
    EXPECT_EQ(size.x, 40);
    // A negative maximum would turn the control inside out: it is none.
    box->SetSizeLimits(0, LayLimit(nullptr, 0, 0), LayLimit(nullptr, 0, -5));
    // Set anew because the call before wrote 40 into it; otherwise the negative maximum would be
    // tried on a size already cut.
    size = {500, 20};
    EXPECT_EQ(box->ComputeSizeLimits(position, size), S_OK);
    EXPECT_EQ(size.x, 500);
}

// The first two arguments of GetChildrenExtent are the first and last child of a range, both
// included, and the third chooses the vertical axis. In a range of several, a child that does not
// clip is left out; in a range of one it counts.
TEST_F(ControlLayoutTest, ChildrenExtentCountsClippingChildrenAndTheLookMargin) {
    auto a = Place(root, L"a", {0, 0, 50, 20}, {});
    auto b = Place(root, L"b", {10, 10, 120, 30}, {});
    b->SetClip(false);
    // 3 for the content origin, 3 for the look's margin on the far side.
    EXPECT_EQ(root->GetChildrenExtent(0, 1, false), 3 + 50 + 3);
    EXPECT_EQ(root->GetChildrenExtent(1, 1, false), 3 + 130 + 3)
        << "one child counts even when it does not clip";
    // Vertically a alone counts, 20 high, since b does not clip; b would otherwise reach to 40.
    EXPECT_EQ(root->GetChildrenExtent(0, 1, true), 3 + 20 + 3);
    // A range that ends before it begins, or begins below 0, gives 0 without the margins.
    EXPECT_EQ(root->GetChildrenExtent(1, 0, false), 0);
    EXPECT_EQ(root->GetChildrenExtent(-1, 1, false), 0);
    b->SetClip(true);
    // The union of both children, from (0, 0) to (130, 40), now that b clips again. Unlike the
    // extent, it includes neither the content origin nor the look's margin.
    EXPECT_EQ(root->GetChildrenBounds(), RectT<int32_t>(0, 0, 130, 40));
}

TEST_F(ControlLayoutTest, ChildrenLeftOfOrAboveTheOriginGiveNoExtentAndNoMargin) {
    // Ends at -70 across and -40 down, so the far edges are still below 0 after the content origin
    // is added, and the extent stops at 0.
    Place(root, L"a", {-100, -60, 30, 20}, {});
    EXPECT_EQ(root->GetChildrenExtent(0, 0, false), 0);
    EXPECT_EQ(root->GetChildrenExtent(0, 0, true), 0);
}

// Axis 0 is x and 1 is y. Any other index is answered with S_FALSE, not an error, and leaves the
// record as it was.
TEST_F(ControlLayoutTest, SettingSpecsAnswersWhetherTheRecordHoldsThem) {
    RCPtr<LayoutProbe> c(new LayoutProbe(root, L"c"));
    const PositionSpec position = LayPos(PositionReference::Parent, 0, 0, 12, L"", true);
    const SizeSpec size = LaySize(SizeReference::Self, 0, 30);
    EXPECT_EQ(c->SetPlacement(0, position, size), S_OK);
    EXPECT_EQ(c->SetPlacement(2, position, size), S_FALSE);
    EXPECT_EQ(c->SetSizeLimits(-1, LayLimit(nullptr, 0, 0), LayLimit(nullptr, 0, 0)), S_FALSE);
    PositionSpec nowPosition;
    SizeSpec nowSize;
    // Reads y to show that the call with axis 2 did not spill into a real axis.
    c->GetPlacement(1, nowPosition, nowSize);
    EXPECT_EQ(nowPosition, PositionSpec());
    // The x numbers come from the spec, the y numbers from the defaults: client top at -3 and 40
    // high.
    EXPECT_EQ(c->GetBounds(), RectT<double>(12, -3, 30, 40));
    EXPECT_TRUE(c->DependsOnParent());
    // Puts the limit on y while x has none: one axis that refers to the children is enough for
    // DependsOnChildren.
    c->SetSizeLimits(1, LayLimit(L"Children", 1, 0), LayLimit(nullptr, 0, 0));
    EXPECT_TRUE(c->DependsOnChildren());
}

// With neither parent nor window there is nothing to measure against, before creation or after it.
// The update fails before BeginLayoutUpdate, so applied stays 0.
TEST_F(ControlLayoutTest, UpdateLayoutNeedsAWindowForAControlWithoutParent) {
    RCPtr<LayoutProbe> lone(new LayoutProbe(nullptr, L"lone"));
    EXPECT_EQ(lone->UpdateLayout(), E_FAIL);
    lone->SetCreated();
    EXPECT_EQ(lone->UpdateLayout(), E_FAIL);
    EXPECT_EQ(lone->applied, 0);
}

TEST_F(ControlLayoutTest, BeforeCreationAControlWithoutParentMeasuresAgainstTheApplicationsWindow) {
    TQTest::FakeWindowOSServices services;
    services.client = {100, 50, 640, 480};
    services.cursorPos = {30, 40};
    services.active = true;
    const RCPtr<TQTest::FakeRootWindow> window = TQTest::FakeRootWindow::Create(&services);
    // The window must be known to the application before lone is placed, because lone has no
    // window of its own yet and finds its references through the application.
    ASSERT_EQ(app.AddRootWindow(window), S_OK);
    RCPtr<LayoutProbe> lone(new LayoutProbe(nullptr, L"lone"));
    // x from the client origin (the screen origin negated) across the
    // window; y at the pointer.
    lone->SetPlacements(LayPos(PositionReference::Client, 0, 0, 0), LaySize(SizeReference::Parent, 1, 0),
                        LayPos(PositionReference::Named, 0, 0, 0), LaySize(SizeReference::Self, 0, 10));
    // The size is read from the window instead of repeated from the services. The far edge lies at
    // size.x and the near edge at -100, hence the width size.x + 100.
    const PointT<int32_t> size = window->GetWindowSize();
    EXPECT_EQ(lone->GetBounds(), RectT<double>(-100, 40, size.x + 100, 10));
    // The text is set while lone has no window, so the title can reach the window only when
    // SetRootWindow joins the two.
    lone->UpdateText(L"Editor", false);
    EXPECT_EQ(lone->SetRootWindow(window), S_OK);
    EXPECT_EQ(services.title, WString(L"Editor")) << "a root control titles its window";
    lone->Close();
    app.RemoveRootWindow(window.Get());
    window->ReleaseReferences();
}

// A tree of columns of rows: a resize of the top lays each control out once.
TEST_F(ControlLayoutTest, ALayoutPassOverATreePlacesEachControlOnce) {
    RCPtr<LayoutProbe> top(new LayoutProbe(root, L"top"));
    top->SetPlacements(LayPos(PositionReference::Parent, 0, 0, 0), LaySize(SizeReference::Self, 0, 100),
                       LayPos(PositionReference::Parent, 0, 0, 0), LaySize(SizeReference::Self, 0, 60));
    std::vector<RCPtr<LayoutProbe>> all;
    for (int column = 0; column < 4; ++column) {
        const std::wstring name = L"column" + std::to_wstring(column);
        RCPtr<LayoutProbe> c(new LayoutProbe(top, name.c_str()));
        // Each column after the previous one up to the next quarter of the
        // width, full height.
        const PositionSpec x = column == 0 ? LayPos(PositionReference::Parent, 0, 0, 0)
                                           : LayPos(PositionReference::Named, 0, 1, 0,
                                                    (L"column" + std::to_wstring(column - 1)).c_str());
        // The size is the edge at (column + 1) / 4 of the parent, not a width. Each column thus
        // depends on the parent and, after the first, on the column before it, which gives a pass
        // two reasons to place it; the test wants it placed once.
        c->SetPlacements(x, LaySize(SizeReference::Parent, (column + 1) / 4.0f, 0),
                         LayPos(PositionReference::Parent, 0, 0, 0), LaySize(SizeReference::Parent, 1, 0));
        all.push_back(c);
        for (int row = 0; row < 3; ++row) {
            RCPtr<LayoutProbe> r(new LayoutProbe(c, (L"row" + std::to_wstring(row)).c_str()));
            r->SetPlacements(LayPos(PositionReference::Parent, 0, 0, 0), LaySize(SizeReference::Parent, 1, 0),
                             LayPos(PositionReference::Parent, 0, row / 3.0f, 0),
                             LaySize(SizeReference::Self, 0, 10));
            all.push_back(r);
        }
    }
    // Building the tree already laid the controls out, some more than once, so the counts start
    // again here.
    for (const auto& c : all)
        c->applied = 0;
    top->applied = 0;
    top->SetPlacement(0, LayPos(PositionReference::Parent, 0, 0, 0), LaySize(SizeReference::Self, 0, 200));
    EXPECT_EQ(top->applied, 1);
    for (const auto& c : all)
        EXPECT_EQ(c->applied, 1) << c->GetName().ToStdString();
    // all holds each column followed by its three rows, so 4 is the second column and 5 its first
    // row. At width 200 the column runs from 50 to 2/4 * 200 = 100, and the row fills its 50.
    EXPECT_EQ(all[4]->GetBounds(), RectT<double>(50, 0, 50, 60));
    EXPECT_EQ(all[5]->GetBounds(), RectT<double>(0, 0, 50, 10));
}

// A child that follows a sibling and not the parent is placed in a resize
// only by the relay from that sibling. However the parent came to have it
// (made later, turned to follow, moved in from elsewhere) and whatever left
// the parent since, a resize moves it with the sibling.
struct SiblingFollowerCase {
    const char* what;
    // Builds the children of top; a is there already (half top's width).
    void (*build)(const RCPtr<LControl>& top, const RCPtr<LControl>& elsewhere);
};

// Neither axis refers to the parent, so a change of the parent's width reaches this control
// through a alone. It sits at a's right edge, level with a's top.
void FollowA(LControl& control) {
    control.SetPlacements(
        LayPos(PositionReference::Named, 0, 1, 0, L"a"), LaySize(SizeReference::Self, 0, 10),
        LayPos(PositionReference::Named, 0, 0, 0, L"a"), LaySize(SizeReference::Self, 0, 10));
}

// The counterpart of FollowA: a fixed place in the parent that names no sibling.
void FollowTop(LControl& control) {
    control.SetPlacements(LayPos(PositionReference::Parent, 0, 0, 0), LaySize(SizeReference::Self, 0, 10),
                          LayPos(PositionReference::Parent, 0, 0, 20), LaySize(SizeReference::Self, 0, 10));
}

// Each builder must leave in top a child named b that was last set by FollowA; the test finds it
// by that name and checks its place against a.
const SiblingFollowerCase kSiblingFollowerCases[] = {
    {"made after plain siblings",
     [](const RCPtr<LControl>& top, const RCPtr<LControl>&) {
         FollowTop(*LayChild(top, L"plain", 0, 20, 10, 10));
         FollowA(*LayChild(top, L"b", 0, 0, 10, 10));
     }},
    {"turned from the parent to the sibling",
     [](const RCPtr<LControl>& top, const RCPtr<LControl>&) { FollowA(*LayChild(top, L"b", 0, 0, 10, 10)); }},
    {"turned to the parent and back",
     [](const RCPtr<LControl>& top, const RCPtr<LControl>&) {
         const RCPtr<LayoutProbe> b = LayChild(top, L"b", 0, 0, 10, 10);
         FollowA(*b);
         // Gives up the link to a for a moment. The link has to be made again by the next call for
         // the later resize to reach b.
         FollowTop(*b);
         FollowA(*b);
     }},
    {"plain siblings closed and moved away after it",
     [](const RCPtr<LControl>& top, const RCPtr<LControl>& elsewhere) {
         const RCPtr<LayoutProbe> closed = LayChild(top, L"closed", 0, 20, 10, 10);
         const RCPtr<LayoutProbe> moved = LayChild(top, L"moved", 0, 20, 10, 10);
         FollowA(*LayChild(top, L"b", 0, 0, 10, 10));
         closed->Close();
         // One sibling leaves by closing, the other by changing parent; b must keep following a
         // after either kind of departure.
         moved->SetParent(elsewhere);
     }},
    {"another follower closed",
     [](const RCPtr<LControl>& top, const RCPtr<LControl>&) {
         FollowA(*LayChild(top, L"b", 0, 0, 10, 10));
         const RCPtr<LayoutProbe> other = LayChild(top, L"other", 0, 0, 10, 10);
         // Follows b across but the parent down, so closing it takes away a second follower while
         // the link from a to b has to stay.
         other->SetPlacements(
             LayPos(PositionReference::Named, 0, 1, 0, L"b"), LaySize(SizeReference::Self, 0, 10),
             LayPos(PositionReference::Parent, 0, 0, 40), LaySize(SizeReference::Self, 0, 10));
         other->Close();
     }},
    {"moved in from another parent",
     [](const RCPtr<LControl>& top, const RCPtr<LControl>& elsewhere) {
         // There is no a in elsewhere, so the named reference counts as the origin until b is laid
         // out again under top.
         const RCPtr<LayoutProbe> b = LayChild(elsewhere, L"b", 0, 0, 10, 10);
         FollowA(*b);
         b->SetParent(top);
         b->UpdateLayout();
     }},
};

TEST_F(ControlLayoutTest, AChildThatFollowsASiblingMovesWithItInAResize) {
    for (const SiblingFollowerCase& c : kSiblingFollowerCases) {
        SCOPED_TRACE(c.what);
        const RCPtr<LayoutProbe> top = LayChild(root, L"top", 0, 0, 100, 60);
        const RCPtr<LayoutProbe> elsewhere = LayChild(root, L"elsewhere", 0, 70, 20, 20);
        const RCPtr<LayoutProbe> a(new LayoutProbe(top, L"a"));
        // Ends at half of top's width, so its right edge moves with each resize and b has
        // something to follow.
        a->SetPlacements(LayPos(PositionReference::Parent, 0, 0, 0), LaySize(SizeReference::Parent, 0.5f, 0),
                         LayPos(PositionReference::Parent, 0, 0, 5), LaySize(SizeReference::Self, 0, 10));
        c.build(top, elsewhere);
        const RCPtr<LControl>& b = top->FindChildByName(L"b");
        ASSERT_TRUE(b);
        // Checked before any resize: half of 100 is 50, and a's top is 5. A builder that set up b
        // wrongly stops here and is not mistaken for a failed relay.
        ASSERT_EQ(b->GetBounds(), RectT<double>(50, 5, 10, 10));
        // Once wider and once narrower than the starting 100, so b has to move both ways: to 80,
        // then to 35.
        for (const double width : {160.0, 70.0}) {
            top->SetPlacement(0, LayPos(PositionReference::Parent, 0, 0, 0),
                              LaySize(SizeReference::Self, 0, width));
            EXPECT_EQ(b->GetBounds(), RectT<double>(width / 2, 5, 10, 10)) << width;
        }
        // Both go before the next case, which adds children with the same names to the same root.
        top->Close();
        elsewhere->Close();
    }
}

// Closes a sibling (or itself) when it is placed, and counts the controls
// of its kind that went.
class ClosingProbe : public LayoutProbe {
public:
    ClosingProbe(const RCPtr<LControl>& parent, const WString& name, int* gone)
        : LayoutProbe(parent, name), m_gone(gone) {}
    // Counts destruction, not closing, so the test can tell a control that was let go from one
    // that was merely closed.
    ~ClosingProbe() override { ++*m_gone; }
    HRESULT BeginLayoutUpdate() override {
        if (!closes.IsEmpty()) {
            const RCPtr<LControl> target = GetParent() ? GetParent()->FindChildByName(closes) : nullptr;
            // Cleared before the close, so a layout started by closing does not close again.
            closes = WString();
            if (target)
                target->Close();
        }
        // When the control closed itself, target has been released by now, so this line relies on
        // the layout pass still holding the control.
        return LayoutProbe::BeginLayoutUpdate();
    }
    WString closes;

private:
    int* m_gone;
};

// Children that the parent's resize places may close themselves or their
// siblings on the way, and nobody else may hold them: the one closed goes,
// and not while the pass may still be placing it.
TEST_F(ControlLayoutTest, AChildClosedWhileTheParentPlacesItsChildrenGoesAfterwards) {
    // closer is the index of the child that does the closing, closed the name of the one that
    // goes. Together they cover the child being placed, one still to come, one already placed, and
    // the end of the list.
    const struct {
        const char* what;
        int closer;
        const wchar_t* closed;
    } cases[] = {
        {"itself", 1, L"c1"},
        {"a later sibling", 1, L"c2"},
        {"an earlier sibling", 2, L"c0"},
        {"the last child", 3, L"c3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int gone = 0;
        const RCPtr<LayoutProbe> top = LayChild(root, L"top", 0, 0, 100, 60);
        for (int i = 0; i < 4; ++i) {
            // The local pointer goes at the end of each turn, which leaves top as the holder of
            // the child. Keeping it would hide a control destroyed too early.
            RCPtr<ClosingProbe> child(new ClosingProbe(top, (L"c" + std::to_wstring(i)).c_str(), &gone));
            child->SetPlacements(
                LayPos(PositionReference::Parent, 0, i / 4.0f, 0), LaySize(SizeReference::Parent, 0.25f, 0),
                LayPos(PositionReference::Parent, 0, 0, 0), LaySize(SizeReference::Self, 0, 10));
            // Set after SetPlacements, which already lays the child out; set earlier, the close
            // would happen while the tree is being built and not in the resize.
            if (i == c.closer)
                child->closes = c.closed;
        }
        top->SetPlacement(0, LayPos(PositionReference::Parent, 0, 0, 0),
                          LaySize(SizeReference::Self, 0, 200));
        // Read right after the resize: the closed child must be gone once the pass is over, not
        // merely detached until top closes.
        EXPECT_EQ(gone, 1);
        EXPECT_FALSE(top->FindChildByName(c.closed));
        EXPECT_EQ(top->GetChildren().GetCount(), 3u);
        top->Close();
    }
}

// Text fit with a real font: DejaVu Sans measured by the Cairo renderer.
class ControlTextFitTest : public ControlLayoutTest {
protected:
    void SetUp() override {
        LRenderer::Create(renderer, LRenderer::kGdiPlus, RectT<long>(0, 0, 400, 200), nullptr);
        app.SetMeasurementRenderer(renderer);
        LFont::Create(font, L"DejaVu Sans", 11, 0);
        // The tests divide by this value to count lines. A fatal failure in SetUp also keeps the
        // test body from running.
        ASSERT_GT(font->QueryMetrics(), 0);
    }

    // A control whose one look puts its text in the whole box.
    // fixedBox: the text box is 40 wide whatever the control's width.
    RCPtr<LayoutProbe> Label(const wchar_t* text, double width, double maxWidth, bool fixedBox = false) {
        using namespace LookTestItems;
        // The right edge of the text box is rightRelative times the control's width plus
        // rightAbsolute: the full width by default, or 40 at any width when fixedBox is set.
        LLookTextDescriptor::Placement p;
        p.rightRelative = fixedBox ? 0.0f : 1.0f;
        p.rightAbsolute = fixedBox ? 40 : 0;
        p.bottomRelative = 1.0f;
        const RCPtr<LLookDescriptorBase> base = LLookDescriptorBase::FindOrCreate(
            Docked(ColourPart(kTreeRed)), nullptr, LLookTextDescriptor::Create(p, ColourPart(kTreeBlue)));
        RCPtr<LayoutProbe> label(new LayoutProbe(root, L"label"));
        label->AddLook(LLook::Create(LLookDescriptor::Create(base), false));
        label->SelectLook(0);
        label->GetLook(0)->SetFont(font);
        // False leaves out the relayout; the placement set further down lays the label out with
        // the look, the font and the text in place.
        label->UpdateText(text, false);
        // Set before the placement, so the label's first size already respects the maximum. A
        // maxWidth of 0 means no maximum.
        label->SetSizeLimits(0, LayLimit(nullptr, 0, 0), LayLimit(nullptr, 0, maxWidth));
        label->SetPlacements(LayPos(PositionReference::Parent, 0, 0, 0),
                             LaySize(SizeReference::Self, 0, width),
                             LayPos(PositionReference::Parent, 0, 0, 0), LaySize(SizeReference::Self, 0, 14));
        return label;
    }

    RCPtr<LRenderer> renderer;
    RCPtr<LFont> font;
};

TEST_F(ControlTextFitTest, ExpandWidensToTheTextThenWrapsAtTheMaximum) {
    auto label = Label(L"Arpeggiator gate length", 20, 0);
    label->SetTextFit(LFontDescriptor::kOverflowExpand, LFontDescriptor::kOverflowClip);
    label->UpdateLayout();
    const int32_t natural = label->GetLook(0)->GetFontText()->GetTextWidth();
    // The text must be wider than the maximum of 60 used below, or that limit would never come
    // into play and nothing would wrap.
    ASSERT_GT(natural, 60);
    EXPECT_EQ(label->GetBounds().width, natural);
    EXPECT_FALSE(label->GetLook(0)->GetFontText()->GetWordWrap());

    // A maximum stops the growth and turns the text to wrapping; the height
    // then follows the wrapped lines.
    label->SetTextFit(LFontDescriptor::kOverflowExpand, LFontDescriptor::kOverflowWrap);
    // Setting the limit runs the layout, which also takes up the fit changed just before, so no
    // UpdateLayout call is needed.
    label->SetSizeLimits(0, LayLimit(nullptr, 0, 0), LayLimit(nullptr, 0, 60));
    EXPECT_EQ(label->GetBounds().width, 60);
    EXPECT_TRUE(label->GetLook(0)->GetFontText()->GetWordWrap());
    // QueryMetrics serves as the height of one line, so the text's height at width 60 divided by
    // it gives the number of lines.
    const int32_t lines = label->GetLook(0)->GetFontText()->GetTextHeight(60) / font->QueryMetrics();
    EXPECT_GE(lines, 2);
    EXPECT_EQ(label->GetBounds().height, lines * font->QueryMetrics());
}

// A new text lays the control out again when asked; a text set without the
// relayout (as descriptors apply it) leaves the size to the next layout.
TEST_F(ControlTextFitTest, ANewTextRelaysOutAControlThatFitsItsText) {
    auto label = Label(L"Gate", 20, 0);
    label->SetTextFit(LFontDescriptor::kOverflowExpand, LFontDescriptor::kOverflowClip);
    label->UpdateLayout();
    const double shortWidth = label->GetBounds().width;

    label->UpdateText(L"Arpeggiator gate length", false);
    EXPECT_EQ(label->GetBounds().width, shortWidth);
    // Puts the short text back, so that the SetText below is a real change of text and not a
    // repeat.
    label->UpdateText(L"Gate", false);

    label->applied = 0;
    ASSERT_EQ(label->SetText(L"Arpeggiator gate length"), S_OK);
    // One pass is enough: the width is measured from the new text within the same layout that
    // SetText starts.
    EXPECT_EQ(label->applied, 1);
    EXPECT_EQ(label->GetBounds().width, label->GetLook(0)->GetFontText()->GetTextWidth());
    EXPECT_GT(label->GetBounds().width, shortWidth);
}

// Widening the control would not widen a box fixed at 40, so growth could never make the text fit;
// the control keeps its 20 although the fit says expand.
TEST_F(ControlTextFitTest, ATextBoxThatDoesNotGrowWithTheControlLeavesItsSize) {
    auto label = Label(L"Arpeggiator gate length", 20, 0, true);
    label->SetTextFit(LFontDescriptor::kOverflowExpand, LFontDescriptor::kOverflowClip);
    label->UpdateLayout();
    EXPECT_EQ(label->GetBounds(), RectT<double>(0, 0, 20, 14));
}

TEST_F(ControlTextFitTest, ClipKeepsTheSize) {
    auto label = Label(L"Arpeggiator gate length", 20, 0);
    label->UpdateLayout();
    EXPECT_EQ(label->GetBounds(), RectT<double>(0, 0, 20, 14));
    // Nor does a new text move it.
    label->applied = 0;
    ASSERT_EQ(label->SetText(L"Arpeggiator gate length and swing"), S_OK);
    // The text is accepted with S_OK, but under the default fit the size does not depend on it, so
    // no layout is run.
    EXPECT_EQ(label->applied, 0);
    EXPECT_EQ(label->GetBounds(), RectT<double>(0, 0, 20, 14));
}

} // namespace
} // namespace TQ
