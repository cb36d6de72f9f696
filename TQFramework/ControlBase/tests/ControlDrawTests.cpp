// Drawing a control tree through the recording renderer: order, clips, the
// deferred non-clipping controls, look weights, the fills opaque children
// spare their parent, and invalidation.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/InvalidationHold.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/ErrorText.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/RecordingRenderer.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace TQ {
namespace {

// The tests draw a control tree into a renderer that records its operations, then check the
// recorded fills, clips and pushes along with the content and overlay calls that the controls
// write to a shared log. DrawRoot clears the recorded operations before each drawing, so the
// helpers that read them see the latest one; the log is not cleared there, and a test that draws
// twice clears it itself. ControlInvalidate puts the same root into a fake window and checks the
// rectangles that reach it. The constant installs the graphics environment as a side effect of its
// initialisation.
[[maybe_unused]] const bool kControlDrawGraphics = TQTest::InstallGraphicsEnvironment();

using TQTest::Place;
using TQTest::SolidLook;
using TQTest::TreeControl;
using Log = std::vector<std::wstring>;

using TQTest::kTreeRed;
using TQTest::kTreeBlue;

RectListT<long> Region(long left, long top, long right, long bottom) {
    RectListT<long> region;
    region.AddRect(left, top, right, bottom);
    return region;
}

class ControlDraw : public testing::Test {
protected:
    // The frame stays open for the whole test, so tests may call Draw directly as well as through
    // DrawRoot.
    ControlDraw() { renderer->BeginFrame(); }
    ~ControlDraw() override { renderer->EndFrame(); }

    // Draws root in place over dirty; the deferred controls it left.
    std::vector<LControl*> DrawRoot(const RectListT<long>& dirty = Region(0, 0, 800, 600)) {
        renderer->ClearOps();
        RCPtrArray<LControl> deferred;
        EXPECT_EQ(root->Draw(renderer.Get(), dirty, deferred, false), S_OK);
        return Controls(deferred);
    }
    // The result holds plain pointers, which stay usable because the tests keep their own
    // references to the controls.
    static std::vector<LControl*> Controls(const RCPtrArray<LControl>& list) {
        std::vector<LControl*> controls;
        for (uint32_t i = 0; i < list.GetCount(); ++i)
            controls.push_back(list.GetAt(i)->Get());
        return controls;
    }
    // The colours and alphas of the fills, in order.
    std::vector<std::pair<uint32_t, float>> Fills() const {
        // Fills are taken at whatever depth they were recorded, unlike in Balance and FilledArea,
        // which pass over operations with a depth other than 0.
        std::vector<std::pair<uint32_t, float>> fills;
        for (const auto& op : renderer->Ops())
            if (op.name == "FillRect")
                fills.push_back({op.color.ToARGB(), op.alpha});
        return fills;
    }
    // Outside pushes minus pops.
    int Balance() const {
        // Three operations push and a single one pops them all, so they share one counter. A
        // positive result means a state left on the stack, a negative one a pop too many.
        int balance = 0;
        for (const auto& op : renderer->Ops()) {
            if (op.depth != 0)
                continue;
            if (op.name == "PushState" || op.name == "PushClipRect" || op.name == "PushClipTranslate")
                ++balance;
            if (op.name == "PopState")
                --balance;
        }
        return balance;
    }

    // The order of declaration counts: app is built from clock, and root is given the address of
    // log, which must exist before it and outlive it.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    RCPtr<TQTest::RecordingRenderer> renderer = TQTest::RecordingRenderer::Create();
    Log log;
    RCPtr<TreeControl> root = Place(nullptr, L"root", {0, 0, 200, 100}, {SolidLook(kTreeBlue)}, &log);
};

TEST_F(ControlDraw, LooksContentChildrenAndOverlayInOrder) {
    auto child = Place(root, L"child", {10.4, 10, 50, 20}, {SolidLook(kTreeRed)}, &log);
    EXPECT_TRUE(DrawRoot().empty());
    // A control's content comes before its children and its overlay after them, so the child's two
    // entries are nested between the root's.
    EXPECT_EQ(log, (Log{L"root:content", L"child:content", L"child:overlay", L"root:overlay"}));
    EXPECT_EQ(Fills(), (std::vector<std::pair<uint32_t, float>>{{kTreeBlue, 1.0f}, {kTreeRed, 1.0f}}));
    const auto clips = renderer->Named("PushClipRect");
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips[0].rect, RectT<double>(0, 0, 200, 100)) << "the control's rounded bounds";
    // The child is drawn with its origin at its rounded position.
    for (const auto& op : renderer->Ops()) {
        // The loop by itself would pass if there were no red fill; the check of Fills above has
        // made sure there is exactly one. The child's left edge of 10.4 rounds to 10.
        if (op.name == "FillRect" && op.color.ToARGB() == kTreeRed) {
            EXPECT_EQ(op.origin, PointT<double>(10, 10));
        }
    }
    EXPECT_EQ(Balance(), 0);
}

TEST_F(ControlDraw, ANonClippingChildIsDeferredOnceAndNotDrawnInPlace) {
    auto popup = Place(root, L"popup", {150, 50, 100, 100}, {SolidLook(kTreeRed)}, &log);
    auto other = Place(root, L"other", {10, 10, 20, 20}, {SolidLook(kTreeRed)}, &log);
    popup->SetClip(false);
    // The pop-up comes before its sibling in the tree but appears only in the returned list; the
    // log below has no entry for it.
    EXPECT_EQ(DrawRoot(), (std::vector<LControl*>{popup.Get()}));
    EXPECT_EQ(log, (Log{L"root:content", L"other:content", L"other:overlay", L"root:overlay"}));

    // The window draws it afterwards, in the deferred pass only.
    RCPtrArray<LControl> deferred;
    // The last argument names the pass, and it has to fit the control: a non-clipping control is
    // refused in place, and a clipping one, like the root, is refused in the deferred pass.
    EXPECT_EQ(popup->Draw(renderer.Get(), Region(0, 0, 800, 600), deferred, false), E_INVALIDARG);
    EXPECT_EQ(root->Draw(renderer.Get(), Region(0, 0, 800, 600), deferred, true), E_INVALIDARG);
    log.clear();
    EXPECT_EQ(popup->Draw(renderer.Get(), Region(0, 0, 800, 600), deferred, true), S_OK);
    EXPECT_EQ(log, (Log{L"popup:content", L"popup:overlay"}));
    // The same list went through all three calls, so this also shows that the two refused ones
    // added nothing.
    EXPECT_EQ(deferred.GetCount(), 0u);
}

TEST_F(ControlDraw, AHiddenParentHidesItsNonClippingDescendants) {
    auto panel = Place(root, L"panel", {10, 10, 50, 50}, {SolidLook(kTreeRed)}, &log);
    auto popup = Place(panel, L"popup", {10, 10, 100, 100}, {SolidLook(kTreeRed)}, &log);
    popup->SetClip(false);
    panel->SetVisible(false);
    // The pop-up itself was not hidden; being below a hidden panel is enough to keep it out of the
    // list.
    EXPECT_TRUE(DrawRoot().empty());
    RCPtrArray<LControl> list;
    // With true as the second argument the pop-up under the hidden panel is passed over, with
    // false it is collected. The first call adds nothing, so the list can be used again for the
    // second.
    EXPECT_EQ(root->CollectDeferred(list, true, true), 0u);
    EXPECT_EQ(root->CollectDeferred(list, false, true), 1u);
    EXPECT_EQ(Controls(list), (std::vector<LControl*>{popup.Get()}));
}

TEST_F(ControlDraw, AControlOutOfSightStillCollectsItsDeferredDescendants) {
    // Outside the root's content, and away from the dirty region.
    auto far = Place(root, L"far", {250, 10, 40, 40}, {SolidLook(kTreeRed)}, &log);
    auto farPopup = Place(far, L"farPopup", {0, 0, 20, 20}, {SolidLook(kTreeRed)}, &log);
    auto clean = Place(root, L"clean", {100, 50, 40, 40}, {SolidLook(kTreeRed)}, &log);
    auto cleanPopup = Place(clean, L"cleanPopup", {0, 0, 20, 20}, {SolidLook(kTreeRed)}, &log);
    farPopup->SetClip(false);
    cleanPopup->SetClip(false);
    // The root is 200 wide, so far, at 250, lies outside its content; clean starts at (100, 50),
    // beyond the dirty region. Skipping either subtree altogether would lose its pop-up, which may
    // reach into view even where its parent does not.
    const std::vector<LControl*> deferred = DrawRoot(Region(0, 0, 50, 50));
    EXPECT_EQ(deferred, (std::vector<LControl*>{farPopup.Get(), cleanPopup.Get()}));
    EXPECT_EQ(log, (Log{L"root:content", L"root:overlay"})) << "neither draws anything of its own";
}

TEST_F(ControlDraw, LookWeightsDecideWhichLooksAndHowOftenTheChildrenAreDrawn) {
    auto panel = Place(root, L"panel", {0, 0, 100, 100}, {SolidLook(kTreeRed), SolidLook(kTreeBlue)}, &log);
    auto child = Place(panel, L"child", {10, 10, 10, 10}, {SolidLook(kTreeRed)}, &log);
    panel->SelectLook(1);
    DrawRoot();
    // Only the look with weight is drawn: the root's blue, then the panel's second look, also
    // blue, then the child's red. The panel's first look, which is red, leaves no fill.
    EXPECT_EQ(Fills(), (std::vector<std::pair<uint32_t, float>>{{kTreeBlue, 1.0f}, {kTreeBlue, 1.0f}, {kTreeRed, 1.0f}}));

    panel->SetLookWeight(0, 0.5f, false);
    panel->SetLookWeight(1, 0.5f, false);
    log.clear();
    DrawRoot();
    // With two looks at half weight, both are filled first at alpha 0.5, and then the children are
    // drawn once for each look, again at 0.5. That is why the child's red comes twice at the end.
    EXPECT_EQ(Fills(), (std::vector<std::pair<uint32_t, float>>{
                           {kTreeBlue, 1.0f}, {kTreeRed, 0.5f}, {kTreeBlue, 0.5f}, {kTreeRed, 0.5f}, {kTreeRed, 0.5f}}));
    // Only the children are repeated; the panel's own content and overlay run once each, around
    // both rounds.
    EXPECT_EQ(log, (Log{L"root:content", L"panel:content", L"child:content", L"child:overlay",
                        L"child:content", L"child:overlay", L"panel:overlay", L"root:overlay"}));
    EXPECT_EQ(Balance(), 0);
}

// The pixels the fills of one colour reach: each fill's rectangle within
// the clip it was drawn under.
long FilledArea(const TQTest::RecordingRenderer& renderer, uint32_t argb) {
    // This is a sum over fills, so a pixel filled twice counts twice. A root that fills all of
    // itself once gives 200 x 100 = 20000.
    long area = 0;
    for (const auto& op : renderer.Ops()) {
        if (op.depth != 0 || op.name != "FillRect" || op.color.ToARGB() != argb)
            continue;
        const RectT<double> reached = IntersectRects(op.rect, op.clip);
        // Both sides are tested before multiplying, because two negative sizes would give a
        // positive area.
        if (reached.width > 0.0 && reached.height > 0.0)
            area += static_cast<long>(reached.width * reached.height);
    }
    return area;
}

TEST_F(ControlDraw, AParentsFillLeavesOutWhatOpaqueChildrenPaintOver) {
    // The root (200 x 100, blue) and what it still fills under children of
    // each kind; without the walk it fills all of itself. (ControlPixels
    // compares the pictures painted both ways.)
    for (const TQTest::CoverArrangement& arrangement : TQTest::OpaqueCoverArrangements()) {
        for (const bool walk : {true, false}) {
            // A new root for each round, so that children from the previous arrangement or from
            // the other setting of the walk do not carry over.
            root = Place(nullptr, L"root", {0, 0, 200, 100}, {SolidLook(kTreeBlue)});
            arrangement.build(root);
            // Keeps the switch for the walk within this round. DrawRoot clears the recorded
            // operations after this push, so the area comes from the one drawing.
            renderer->PushState();
            if (!walk)
                TQTest::LeaveOutOpaqueCoverWalk(*renderer);
            DrawRoot();
            renderer->PopState();
            EXPECT_EQ(FilledArea(*renderer, kTreeBlue), walk ? arrangement.rootFill : 20000)
                << arrangement.what << (walk ? "" : ", without the walk");
        }
    }
}

TEST_F(ControlDraw, PushesAndPopsBalanceWhenALookRaises) {
    using namespace LookTestItems;
    const RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap(PointT<long>(4, 4), RGBAColor(0, 1, 0, 1));
    // The text's foreground is given a bitmap fill, which raises a domain_error when the label is
    // drawn, in the middle of the root's drawing with states already pushed.
    const RCPtr<LLookDescriptorBase> base = LLookDescriptorBase::FindOrCreate(
        Docked(ColourPart(kTreeRed)), nullptr,
        LLookTextDescriptor::Create(LabelPlacement(), LVisualPartDescriptor::CreateForControl(
                                                          bitmap, ResizeType::Stretch, 1.0f, {})));
    auto label =
        Place(root, L"label", {10, 10, 100, 20}, {LLook::Create(LLookDescriptor::Create(base), false)}, &log);
    label->SetText(L"Volume");
    // Taken just before the drawing, so the check after the exception compares with the real depth
    // and not with an assumed zero.
    const size_t depth = renderer->GetCurrentContext()->savedStates.size();
    const std::string message = Testing::MessageOf<std::domain_error>([&] { DrawRoot(); });
    EXPECT_TRUE(Testing::StartsWith(message, "Domain Error : Bitmap fill for text foreground part"))
        << message;
    EXPECT_EQ(renderer->GetCurrentContext()->savedStates.size(), depth);
    // The operations recorded up to the exception are still there, since DrawRoot clears them only
    // at its start; they must show a pop for each push.
    EXPECT_EQ(Balance(), 0);
}

class ControlInvalidate : public ControlDraw {
protected:
    ControlInvalidate() {
        // The window is attached before the bounds change. Tests clear window->invalidated after
        // their set-up, so that only the calls under test are compared.
        EXPECT_EQ(root->SetRootWindow(window), S_OK);
        window->root = root.Get();
        root->SetBounds({0, 0, 300, 200});
    }
    ~ControlInvalidate() override {
        // The root is closed here, while the window pointer is still held: window belongs to this
        // class and is destroyed before the base's root. The base destructor ends the frame after
        // that.
        root->Close();
        window->ReleaseReferences();
    }

    RCPtr<TQTest::FakeRootWindow> window = TQTest::FakeRootWindow::Create();
};

TEST_F(ControlInvalidate, AClippingParentCutsTheRectangleANonClippingChildDoesNot) {
    auto panel = Place(root, L"panel", {10, 10, 50, 50}, {SolidLook(kTreeRed)});
    auto child = Place(panel, L"child", {40, 40, 30, 30}, {SolidLook(kTreeBlue)});
    window->invalidated.clear();
    // The panel covers 10 to 60 in the window and the child starts at 50, so this rectangle lies
    // at 70 to 80, wholly outside the panel. Nothing is passed on, and S_FALSE says so.
    EXPECT_EQ(child->Invalidate({20, 20, 10, 10}, true), S_FALSE);
    EXPECT_TRUE(window->invalidated.empty()) << "outside the clipping parent";
    EXPECT_EQ(child->Invalidate({0, 0, 30, 30}, true), S_OK);
    // The child's 50 to 80 is cut at the panel's edge of 60, which leaves 10 x 10.
    EXPECT_EQ(window->invalidated, (std::vector<RectT<int32_t>>{{50, 50, 10, 10}}));

    child->SetClip(false);
    // Cleared after SetClip, because switching the clip repaints the control by itself, as the
    // next test shows.
    window->invalidated.clear();
    EXPECT_EQ(child->Invalidate({20, 20, 10, 10}, false), S_OK);
    EXPECT_EQ(window->invalidated, (std::vector<RectT<int32_t>>{{70, 70, 10, 10}}));

    panel->SetVisible(false);
    window->invalidated.clear();
    EXPECT_EQ(panel->Invalidate({0, 0, 5, 5}, true), S_FALSE) << "not showing";
    EXPECT_TRUE(window->invalidated.empty());
}

TEST_F(ControlInvalidate, SwitchingTheClipOffAndOnKeepsTheCountsAndRepaintsTwice) {
    auto panel = Place(root, L"panel", {10, 10, 50, 50}, {SolidLook(kTreeRed)});
    auto child = Place(panel, L"child", {5, 5, 100, 10}, {SolidLook(kTreeBlue)});
    window->invalidated.clear();
    // SetClip returns the setting now in force, not the previous one: the child was clipping until
    // this call, and the result is false.
    EXPECT_FALSE(child->SetClip(false));
    // Turning the clip off raises the count in the parent and also in the root above it, and
    // turning it on again must lower both.
    EXPECT_EQ(panel->GetNonClippingCount(), 1);
    EXPECT_EQ(root->GetNonClippingCount(), 1);
    EXPECT_TRUE(child->SetClip(true));
    // Setting the same value again changes no count and adds no rectangle, so there are two
    // repaints for three calls.
    EXPECT_TRUE(child->SetClip(true));
    EXPECT_EQ(panel->GetNonClippingCount(), 0);
    EXPECT_EQ(root->GetNonClippingCount(), 0);
    // The child starts at 10 + 5 = 15 and keeps its width of 100, although the panel ends at 60.
    EXPECT_EQ(window->invalidated, (std::vector<RectT<int32_t>>{{15, 15, 100, 10}, {15, 15, 100, 10}}))
        << "the whole control, unclipped, each time";
}

TEST_F(ControlInvalidate, UnclippedInvalidationReachesEveryNonClippingDescendant) {
    auto panel = Place(root, L"panel", {10, 10, 50, 50}, {SolidLook(kTreeRed)});
    auto popup = Place(panel, L"popup", {40, 0, 30, 20}, {SolidLook(kTreeBlue)});
    auto inner = Place(popup, L"inner", {25, 0, 20, 10}, {SolidLook(kTreeBlue)});
    popup->SetClip(false);
    inner->SetClip(false);
    auto clipped = Place(panel, L"clipped", {0, 0, 10, 10}, {SolidLook(kTreeBlue)});
    window->invalidated.clear();
    panel->InvalidateUnclipped();
    // The pop-up starts at 10 + 40 = 50 and inner at 50 + 25 = 75, ending at 95, past the pop-up's
    // edge at 80. Neither the panel nor its clipping child adds a rectangle of its own.
    EXPECT_EQ(window->invalidated, (std::vector<RectT<int32_t>>{{75, 10, 20, 10}, {50, 10, 30, 20}}))
        << "last collected first, none clipped by the panel";
    window->invalidated.clear();
    clipped->InvalidateUnclipped();
    EXPECT_TRUE(window->invalidated.empty()) << "a clipping control without non-clipping descendants";
}

TEST_F(ControlInvalidate, AHeldParentDropsWhatItsChildrenInvalidateAndRepaintsOnceAtTheLastRelease) {
    auto row = Place(root, L"row", {10, 10, 200, 20}, {SolidLook(kTreeRed)});
    auto cell = Place(row, L"cell", {5, 0, 10, 20}, {SolidLook(kTreeBlue)});
    auto other = Place(root, L"other", {10, 50, 20, 20}, {SolidLook(kTreeBlue)});
    window->invalidated.clear();
    {
        // A hold lasts as long as its object, so the braces decide when each one is released; it
        // has to be a named variable to live to the end of its block.
        const LInvalidationHold outer(row.Get());
        {
            const LInvalidationHold inner(row.Get());
            EXPECT_EQ(cell->Invalidate({0, 0, 10, 20}, true), S_FALSE);
            EXPECT_EQ(row->Invalidate({0, 0, 5, 5}, true), S_FALSE);
            // Adding a child to the held row must be silent too: the check after the inner block
            // finds only the rectangle of other.
            auto made = Place(row, L"made", {20, 0, 10, 20}, {SolidLook(kTreeBlue)});
            EXPECT_EQ(other->Invalidate({0, 0, 20, 20}, true), S_OK) << "outside the held row";
        }
        EXPECT_EQ(window->invalidated, (std::vector<RectT<int32_t>>{{10, 50, 20, 20}}))
            << "an inner release while the outer hold lives repaints nothing";
        window->invalidated.clear();
    }
    // One rectangle for the row stands in for the dropped ones, so what cell, row and made would
    // have repainted is covered by it.
    EXPECT_EQ(window->invalidated, (std::vector<RectT<int32_t>>{{10, 10, 200, 20}})) << "the whole row, once";
    window->invalidated.clear();
    EXPECT_EQ(cell->Invalidate({0, 0, 10, 20}, true), S_OK);
    EXPECT_EQ(window->invalidated, (std::vector<RectT<int32_t>>{{15, 10, 10, 20}})) << "no hold left";
    const LInvalidationHold none(nullptr);
    // A hold on a null control does not count as one, and since none is still alive here, this
    // also shows that the two earlier holds are gone.
    EXPECT_FALSE(LInvalidationHold::Any());
}

} // namespace
} // namespace TQ
