// Control trees painted for real by the Cairo back end into an offscreen
// surface, as the window paints them: in place, then the deferred
// non-clipping controls on top in z-order; checked by pixel probes.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/OffscreenCairoSurface.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace TQ {
namespace {

// Each test builds a small control tree, has it drawn through the renderer into a memory surface,
// and compares single pixels with the colours expected there. Paint hands the fixture's surface to
// PaintOn, which does a whole pass: a white ground, the tree in place, then the controls that Draw
// left in the deferred list. The last test calls PaintOn directly with surfaces of its own,
// because it needs two pictures of each arrangement. The constant here is initialised for its side
// effect, so that the graphics environment is installed before a fixture is built.
[[maybe_unused]] const bool kControlDrawPixelGraphics = TQTest::InstallGraphicsEnvironment();

using TQTest::Place;
using TQTest::SolidLook;

using TQTest::kTreeRed;
using TQTest::kTreeBlue;
// Colours are ARGB with alpha in the top byte, so 0xFF00FF00 is opaque green; the blend checks
// below take the channels apart by the same layout.
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr long kSize = 100;

class ControlPixels : public testing::Test {
protected:
    // Paints the tree of root over the whole surface.
    void Paint(const RCPtr<LControl>& root) { PaintOn(surface, kSize, kSize, root, true); }
    // Paints the tree of root over the whole of target (width x height), with
    // or without the opaque-cover walk.
    static void PaintOn(TQTest::OffscreenCairoSurface& target, long width, long height,
                        const RCPtr<LControl>& root, bool walk) {
        const RCPtr<LRenderer>& renderer = target.renderer;
        renderer->RenderStart(target.context);
        // White is the ground under the tree, so a white pixel left at the end is one that no
        // control painted.
        renderer->FillRect(RectT<long>(0, 0, width, height), RGBAColor().FromARGB(kWhite), false);
        RectListT<long> dirty;
        dirty.AddRect(0, 0, width, height);
        RCPtrArray<LControl> deferred;
        // The pair of PushState and the last PopState encloses the whole drawing. The walk is
        // switched off inside it, before the root is drawn, because the choice has to be made
        // before the root fills itself.
        renderer->PushState();
        if (!walk)
            TQTest::LeaveOutOpaqueCoverWalk(*renderer);
        root->Draw(renderer.Get(), dirty, deferred, false);
        std::vector<LControl*> onTop;
        for (uint32_t i = 0; i < deferred.GetCount(); ++i)
            onTop.push_back(deferred.GetAt(i)->Get());
        // Stable, so that controls with the same z-level keep the order in which the tree walk
        // collected them.
        std::stable_sort(onTop.begin(), onTop.end(),
                         [](LControl* a, LControl* b) { return a->GetZLevel() < b->GetZLevel(); });
        for (LControl* control : onTop) {
            // The origin of the coordinates its bounds are given in.
            const PointT<double> origin =
                control->GetWindowPosition() - PointT<double>(control->GetBounds().x, control->GetBounds().y);
            // A deferred control is drawn without its ancestors' translations, so they are made up
            // for here. With a window position of (30, 30) and bounds at (20, 20) the origin is
            // (10, 10); the second rectangle then starts at (-10, -10), which is the surface's
            // corner again, so the clip does not cut at the parent.
            renderer->PushClipRect({origin.x, origin.y, static_cast<double>(width), static_cast<double>(height)},
                                   {-origin.x, -origin.y, static_cast<double>(width), static_cast<double>(height)},
                                   nullptr, false);
            // Draw needs a list to add to, but the loop runs over onTop, which was filled before;
            // what lands in nested is not drawn here.
            RCPtrArray<LControl> nested;
            control->Draw(renderer.Get(), dirty, nested, true);
            renderer->PopState();
        }
        renderer->PopState();
        renderer->RenderFinish(target.context);
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return surface.Pixel(x, y); }

    // Order matters: app is built from clock, and the two references below are bound to members of
    // surface. Members are constructed in this order and destroyed in reverse.
    TQTest::FakeClock clock{1000};
    TQTest::FakeFrameworkApp app{clock};
    TQTest::OffscreenCairoSurface surface{kSize};
    const RCPtr<LRenderer>& renderer = surface.renderer;
    const RCPtr<LGDIRenderContextInfo>& context = surface.context;
};

TEST_F(ControlPixels, AClippingGroupCutsItsChildrenAtItsContent) {
    auto root = Place(nullptr, L"root", {0, 0, kSize, kSize}, {SolidLook(kGreen)});
    auto panel = Place(root, L"panel", {10, 10, 40, 40}, {SolidLook(kTreeRed, 5)});
    // The child starts at 10 + 5 + 20 = 35 and would reach 75, but the panel's content ends at 50
    // - 5 = 45. Hence blue at 44, the panel's red at 46 and the root's green at 55.
    auto child = Place(panel, L"child", {20, 20, 40, 40}, {SolidLook(kTreeBlue)});
    Paint(root);
    EXPECT_EQ(Pixel(5, 5), kGreen);
    EXPECT_EQ(Pixel(12, 12), kTreeRed) << "the panel's frame";
    EXPECT_EQ(Pixel(36, 36), kTreeBlue) << "the child, inside the panel's content";
    EXPECT_EQ(Pixel(44, 44), kTreeBlue);
    EXPECT_EQ(Pixel(46, 46), kTreeRed) << "the child is cut at the content's edge";
    EXPECT_EQ(Pixel(55, 55), kGreen) << "and nothing of it shows outside the panel";
}

TEST_F(ControlPixels, ADeferredChildIsDrawnOnTopOfLaterSiblings) {
    auto root = Place(nullptr, L"root", {0, 0, kSize, kSize}, {SolidLook(kGreen)});
    auto panel = Place(root, L"panel", {10, 10, 30, 30}, {SolidLook(kTreeRed)});
    // On the surface the panel covers 10 to 40, the pop-up 30 to 70 and the later sibling 45 to
    // 85, so 60 lies in both of the last two and shows which was painted last.
    auto popup = Place(panel, L"popup", {20, 20, 40, 40}, {SolidLook(kTreeBlue)});
    auto later = Place(root, L"later", {45, 45, 40, 40}, {SolidLook(kTreeRed)});
    popup->SetClip(false);
    Paint(root);
    EXPECT_EQ(Pixel(35, 35), kTreeBlue) << "over its own panel";
    EXPECT_EQ(Pixel(60, 60), kTreeBlue) << "outside its panel, over the later sibling";
    EXPECT_EQ(Pixel(80, 80), kTreeRed) << "the later sibling where the pop-up is not";
    EXPECT_EQ(Pixel(15, 15), kTreeRed);
}

TEST_F(ControlPixels, ATransparentLookShowsItsParent) {
    auto root = Place(nullptr, L"root", {0, 0, kSize, kSize}, {SolidLook(kGreen)});
    auto panel = Place(root, L"panel", {10, 10, 60, 60}, {SolidLook(kTreeRed)});
    auto glass = Place(panel, L"glass", {10, 10, 30, 30}, {SolidLook(0x00FFFFFFu)});
    auto tinted = Place(panel, L"tinted", {40, 40, 10, 10}, {SolidLook(0x800000FFu)});
    Paint(root);
    EXPECT_EQ(Pixel(30, 30), kTreeRed) << "through the glass";
    // Alpha 0x80 is 128 of 255: blue becomes 128 (0x80) and the red below keeps 255 - 128 = 127
    // (0x7F). The tolerance of 2 allows for rounding in the blend.
    const uint32_t blend = Pixel(55, 55);
    EXPECT_EQ(blend >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((blend >> 16) & 0xFF), 0x7F, 2) << "half red";
    EXPECT_NEAR(static_cast<int>(blend & 0xFF), 0x80, 2) << "half blue";
}

TEST_F(ControlPixels, AParentStillShowsThroughAndBesideChildrenThatDoNotCoverIt) {
    auto root = Place(nullptr, L"root", {0, 0, kSize, kSize}, {SolidLook(kGreen)});
    // A large tinted child, and a large opaque one off the pixel grid: drawn
    // from the rounded position, inside the clip its bounds snap to.
    auto tinted = Place(root, L"tinted", {0, 0, 100, 45}, {SolidLook(0x800000FFu)});
    auto shifted = Place(root, L"shifted", {5.5, 48, 90, 52}, {SolidLook(kTreeRed)});
    Paint(root);
    const uint32_t blend = Pixel(50, 20);
    EXPECT_NEAR(static_cast<int>((blend >> 8) & 0xFF), 0x7F, 2) << "half green under the tint";
    EXPECT_NEAR(static_cast<int>(blend & 0xFF), 0x80, 2) << "half blue";
    // The position 5.5 rounds to 6, so column 5 is left to the root. A fill 90 wide from 6 would
    // reach 96, but the clip ends at 95, so column 95 stays green too.
    EXPECT_EQ(Pixel(5, 70), kGreen) << "left of the shifted child's fill, inside its clip";
    EXPECT_EQ(Pixel(6, 70), kTreeRed);
    EXPECT_EQ(Pixel(94, 70), kTreeRed);
    EXPECT_EQ(Pixel(95, 70), kGreen) << "right of its clip";
}

// The walk only spares the root fills that children paint over again: each
// arrangement paints the same picture with it and without it.
TEST_F(ControlPixels, TheOpaqueCoverWalkLeavesThePictureAsItWas) {
    constexpr long kWidth = 200;
    constexpr long kHeight = 100;
    for (const TQTest::CoverArrangement& arrangement : TQTest::OpaqueCoverArrangements()) {
        // Indexed by walk: pictures[0] is painted without the walk, pictures[1] with it. Pixels
        // are stored row by row, so with a width of 200 index 450 is the pixel (50, 2).
        std::vector<uint32_t> pictures[2];
        for (const bool walk : {true, false}) {
            TQTest::OffscreenCairoSurface target(kWidth, kHeight);
            auto root = Place(nullptr, L"root", {0, 0, kWidth, kHeight}, {SolidLook(kTreeBlue)});
            arrangement.build(root);
            PaintOn(target, kWidth, kHeight, root, walk);
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x)
                    pictures[walk].push_back(target.Pixel(x, y));
        }
        long different = 0;
        long first = -1;
        for (size_t i = 0; i < pictures[0].size(); ++i)
            if (pictures[0][i] != pictures[1][i]) {
                first = first < 0 ? static_cast<long>(i) : first;
                ++different;
            }
        // When the pictures agree, first is still -1 and would be no valid index; the streamed
        // message is evaluated only if the check fails, and then first has been set.
        EXPECT_EQ(different, 0) << arrangement.what << "; the first at (" << first % kWidth << ", "
                                << first / kWidth << "): " << std::hex << pictures[1][first] << " with the walk, "
                                << pictures[0][first] << " without";
        // Comparing the two pictures would not notice a gap that both of them have; the white
        // ground showing through does.
        EXPECT_EQ(std::count(pictures[1].begin(), pictures[1].end(), kWhite), 0)
            << arrangement.what << ": the root paints all of itself";
    }
}

} // namespace
} // namespace TQ
