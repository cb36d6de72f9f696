// Control geometry and the hit test: positions in the window, containment,
// transparency, exclusion, pass-through, non-clipping controls and z-levels.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>

namespace TQ {
namespace {

// Runs for its effect while the program starts, before the tests build any looks. The value itself
// is not read.
[[maybe_unused]] const bool kControlHitTestGraphics = TQTest::InstallGraphicsEnvironment();

using TQTest::Place;
using TQTest::SolidLook;
using TQTest::TreeControl;

using TQTest::kTreeRed;
using TQTest::kTreeBlue;
// The top byte, the alpha, is 0, which makes a look of this colour fully transparent.
constexpr uint32_t kClear = 0x00FFFFFFu;

class ControlHitTest : public testing::Test {
protected:
    // The control under point (root coordinates), as the root window asks.
    LControl* Hit(const RCPtr<LControl>& root, PointT<double> point, PointT<double>* local = nullptr) {
        // Receives the point in the coordinates of the control found, measured from its outer
        // corner.
        PointT<double> at;
        int32_t level = LControl::kLowestZLevel;
        // Starts at the lowest level, so that controls without a z-order can be found as well.
        LControl* found = root->FindControlAt(point, true, at, level);
        if (local)
            *local = at;
        return found;
    }

    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    // Has a solid look over its whole area, so a point that passes through everything else still
    // hits the root. It is declared after the app because controls are created with the app in
    // place.
    RCPtr<TreeControl> root = Place(nullptr, L"root", {0, 0, 200, 100}, {SolidLook(kTreeBlue)});
};

TEST_F(ControlHitTest, ContainsPointIncludesTheLeftAndTopEdgesOnly) {
    auto control = Place(root, L"c", {10, 20, 30, 40}, {});
    // The point is in the control's own coordinates: its place at (10, 20) plays no part, and the
    // 30 x 40 area runs from 0 up to but not including 30 and 40.
    EXPECT_TRUE(control->ContainsPoint({0, 0}));
    EXPECT_TRUE(control->ContainsPoint({29.9, 39.9}));
    EXPECT_FALSE(control->ContainsPoint({30, 0}));
    EXPECT_FALSE(control->ContainsPoint({0, 40}));
    EXPECT_FALSE(control->ContainsPoint({-0.1, 0}));
}

TEST_F(ControlHitTest, PositionsAddTheParentsContentOrigins) {
    auto panel = Place(root, L"panel", {10, 20, 100, 60}, {SolidLook(kTreeRed, 3)});
    auto button = Place(panel, L"button", {5, 6, 20, 10}, {SolidLook(kTreeRed)});
    // The root moves after its children were placed, and their window positions must follow.
    // Conversions between controls of the tree leave this offset out: button lies at 10 + 3 + 5 =
    // 18 and 20 + 3 + 6 = 29 within the root, so (30, 40) becomes (12, 11).
    root->SetBounds({1, 2, 200, 100});
    EXPECT_EQ(button->GetWindowPosition(), PointT<double>(1 + 10 + 5 + 3, 2 + 20 + 6 + 3));
    EXPECT_EQ(button->ConvertPointFrom(root.Get(), {30, 40}), PointT<double>(30 - 18, 40 - 29));
    EXPECT_EQ(root->ConvertPointFrom(button.Get(), {0, 0}), PointT<double>(18, 29));
    // The look's inset of 3 is taken off on both sides: 100 - 6 = 94 and 60 - 6 = 54.
    EXPECT_EQ(panel->GetViewportRect(), RectT<double>(0, 0, 94, 54));
    EXPECT_EQ(panel->GetClientExtent(), RectT<double>(0, 0, 94, 54));
    EXPECT_EQ(button->GetTopLevelControl(), root.Get());
}

TEST_F(ControlHitTest, TheDeepestControlUnderThePointIsHit) {
    auto panel = Place(root, L"panel", {10, 10, 100, 60}, {SolidLook(kTreeRed, 5)});
    auto button = Place(panel, L"button", {5, 5, 20, 10}, {SolidLook(kTreeRed)});
    PointT<double> local;
    EXPECT_EQ(Hit(root, {10 + 5 + 5 + 2, 10 + 5 + 5 + 3}, &local), button.Get());
    EXPECT_EQ(local, PointT<double>(2, 3));
    // Lies on the panel's inset of 5, outside its content, so the panel itself is hit.
    EXPECT_EQ(Hit(root, {12, 12}, &local), panel.Get());
    EXPECT_EQ(local, PointT<double>(2, 2));
    EXPECT_EQ(Hit(root, {150, 90}), root.Get());
    EXPECT_EQ(Hit(root, {250, 90}), nullptr);
}

TEST_F(ControlHitTest, AControlWithoutLooksIsNeverHitItself) {
    auto bare = Place(root, L"bare", {10, 10, 50, 50}, {});
    EXPECT_EQ(Hit(root, {20, 20}), root.Get());
}

TEST_F(ControlHitTest, TheSecondOfWeightsZeroAndOneDecidesTheContentArea) {
    auto panel = Place(root, L"panel", {0, 0, 100, 100}, {SolidLook(kTreeRed, 0), SolidLook(kTreeRed, 10)});
    // Look 1 moves the content to (10, 10), so child covers 10 to 15 and is hit at (12, 12). With
    // look 0's content it would lie at 0 to 5 and take the point (2, 2) instead.
    panel->SelectLook(1);
    auto child = Place(panel, L"child", {0, 0, 5, 5}, {SolidLook(kTreeRed)});
    EXPECT_EQ(Hit(root, {12, 12}), child.Get());
    EXPECT_EQ(Hit(root, {2, 2}), panel.Get()) << "outside look 1's content";
}

TEST_F(ControlHitTest, TransparentExcludedAndPassThroughControlsLetThePointThrough) {
    auto glass = Place(root, L"glass", {10, 10, 50, 50}, {SolidLook(kClear)});
    EXPECT_EQ(Hit(root, {20, 20}), root.Get()) << "a fully transparent look";

    auto card = Place(root, L"card", {100, 10, 50, 50}, {SolidLook(kTreeRed)});
    card->SetExcludedFromHitTest(true);
    EXPECT_EQ(Hit(root, {110, 20}), root.Get());
    card->SetExcludedFromHitTest(false);
    EXPECT_EQ(Hit(root, {110, 20}), card.Get());

    // Unlike exclusion, this leaves the children reachable: knob covers 110 to 120 across and 20
    // to 30 down, so (112, 22) finds it.
    card->SetPassThrough(true);
    auto knob = Place(card, L"knob", {10, 10, 10, 10}, {SolidLook(kTreeRed)});
    EXPECT_EQ(Hit(root, {105, 15}), root.Get()) << "never the pass-through control itself";
    EXPECT_EQ(Hit(root, {112, 22}), knob.Get()) << "but its children";
}

TEST_F(ControlHitTest, AClippingChildCannotBeHitOutsideItsParentsContent) {
    auto panel = Place(root, L"panel", {0, 0, 50, 50}, {SolidLook(kTreeRed, 2)});
    // The panel's content ends at 48, while child would reach from 32 to 72. The part beyond 48 is
    // cut off for hits too: x = 49 goes to the panel and x = 60 to the root.
    auto child = Place(panel, L"child", {30, 30, 40, 40}, {SolidLook(kTreeBlue)});
    EXPECT_EQ(Hit(root, {40, 40}), child.Get());
    EXPECT_EQ(Hit(root, {60, 40}), root.Get()) << "outside the panel";
    EXPECT_EQ(Hit(root, {49, 40}), panel.Get()) << "inside the panel, outside its content";
}

TEST_F(ControlHitTest, TheHigherZOrderWinsAmongNonClippingControls) {
    auto low = Place(root, L"low", {10, 10, 50, 50}, {SolidLook(kTreeRed)});
    auto high = Place(root, L"high", {30, 30, 50, 50}, {SolidLook(kTreeRed)});
    low->SetClip(false);
    high->SetClip(false);
    // Both cover (40, 40), so only the level decides between them.
    low->SetZOrder(5);
    high->SetZOrder(7);
    EXPECT_EQ(Hit(root, {40, 40}), high.Get());
    EXPECT_EQ(high->GetZLevel(), 7);
    EXPECT_EQ(root->GetZLevel(), LControl::kLowestZLevel);
    high->SetZOrder(5);
    EXPECT_EQ(Hit(root, {40, 40}), high.Get()) << "equal levels: the later in draw order";

    // Pop-ups of two panels: the one of the earlier panel wins by its level,
    // and is found outside its panel.
    auto first = Place(root, L"first", {100, 0, 40, 40}, {SolidLook(kTreeBlue)});
    auto second = Place(root, L"second", {140, 0, 40, 40}, {SolidLook(kTreeBlue)});
    // Covers 130 to 160 across, and popup5 covers 125 to 160, both 10 to 30 down. They overlap at
    // (135, 15), where level 7 beats 5 although second is drawn later. At (127, 15) only popup5 is
    // left.
    auto popup7 = Place(first, L"popup7", {30, 10, 30, 20}, {SolidLook(kTreeRed)});
    auto popup5 = Place(second, L"popup5", {-15, 10, 35, 20}, {SolidLook(kTreeRed)});
    popup7->SetClip(false);
    popup5->SetClip(false);
    popup7->SetZOrder(7);
    popup5->SetZOrder(5);
    EXPECT_EQ(Hit(root, {135, 15}), popup7.Get());
    EXPECT_EQ(Hit(root, {127, 15}), popup5.Get()) << "over the first panel, outside its own";
    EXPECT_EQ(Hit(root, {165, 35}), second.Get());
}

// A panel that takes any dropped control.
class DropPanel : public TreeControl {
public:
    using TreeControl::TreeControl;
    bool CanDropControl(LControl*) override { return true; }
};

TEST_F(ControlHitTest, ADropTargetIsLookedForUnderANonClippingControl) {
    auto window = TQTest::FakeRootWindow::Create();
    ASSERT_EQ(root->SetRootWindow(window), S_OK);
    // Gives the fake window the tree in which it looks for the drop target.
    window->root = root.Get();
    RCPtr<DropPanel> target(new DropPanel(root, L"target", nullptr));
    target->SetBounds({0, 0, 100, 100});
    target->AddLook(SolidLook(kTreeRed));
    target->SelectLook(0);
    auto dragged = Place(root, L"dragged", {10, 10, 20, 20}, {SolidLook(kTreeBlue)});
    auto popup = Place(root, L"popup", {0, 0, 60, 60}, {SolidLook(kTreeBlue)});
    auto inner = Place(popup, L"inner", {0, 0, 30, 30}, {SolidLook(kTreeBlue)});
    popup->SetClip(false);

    // dragged, popup and inner all lie over (15, 15) and above target. They are excluded from the
    // hit test during the search, otherwise one of them would be found first.
    EXPECT_EQ(popup->FindDropTarget(dragged.Get(), {15.4, 14.6}).Get(), target.Get());
    ASSERT_EQ(window->lookups.size(), 1u);
    // The point is rounded, not cut off: 15.4 becomes 15 and 14.6 becomes 15 too.
    EXPECT_EQ(window->lookups[0].point, PointT<int32_t>(15, 15));
    EXPECT_FALSE(window->lookups[0].hover);
    for (LControl* control : {static_cast<LControl*>(dragged.Get()), static_cast<LControl*>(popup.Get()),
                              static_cast<LControl*>(inner.Get())})
        EXPECT_FALSE(control->IsExcludedFromHitTest()) << "the marks are cleared again";
    EXPECT_EQ(inner->FindDropTarget(dragged.Get(), {15, 15}).Get(), target.Get()) << "through the parents";
    // The fixture has no teardown of its own, so the test closes the tree and then has the window
    // give up its references.
    root->Close();
    window->ReleaseReferences();
}

} // namespace
} // namespace TQ
