/*
 * Checks the renderer's stack of active contexts and the drawing state each context holds: origin,
 * clip, stencil, alpha and saved states. The tests drive a recording renderer that logs its
 * operations with their nesting depth, so they can compare both the final state and the order of
 * the inner calls. State is reached through the current context, so most tests open a frame or
 * start a context first and undo their pushes before closing it. Expected numbers follow two
 * separate rules, origins rounding to the nearest whole number and clip edges snapping down, which
 * is why the two can differ by one.
 */
#include "TQFramework/ControlBase/Skin/Stencil.h"
#include "TQFramework/Renderer/Renderer.h"
#include "testing/ErrorText.h"
#include "testing/ui/RecordingRenderer.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TQ::PointT;
using TQ::RCPtr;
using TQ::RectT;
using TQ::Testing::MessageOf;
using TQ::Testing::StartsWith;
using TQTest::RecordingRenderer;

using Contexts = std::vector<const TQ::LRenderContextInfo*>;

// Reduces the active list to raw pointers, so that comparing it with a braced list checks identity
// and order, outermost first. It holds no references, which leaves the reference counts the tests
// read undisturbed.
Contexts ActiveOf(const TQ::LRenderer& renderer) {
    Contexts active;
    for (const auto& context : renderer.GetActiveContexts())
        active.push_back(context.Get());
    return active;
}

class RendererTest : public ::testing::Test {
protected:
    // Uses EXPECT because GoogleTest's ASSERT macros need a function returning void. The pointer
    // handed back is the only reference to the context, as the count of 1 after a finished render
    // confirms later.
    RCPtr<TQ::LRenderContextInfo> NewContext() {
        RCPtr<TQ::LRenderContextInfo> context;
        EXPECT_EQ(renderer->InitRenderContextInfo({0, 0, 640, 480}, nullptr, false, context), S_OK);
        return context;
    }
    // Needs a current context: outside a frame GetCurrentState gives null and this would
    // dereference it. Each call asks again, so it follows whichever context is innermost.
    TQ::RenderState& State() { return *renderer->GetCurrentState(); }

    // GoogleTest builds a new fixture for each test, so no context, state or logged operation
    // carries over from one to the next.
    RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
};

TEST_F(RendererTest, StartingANullOrActiveContextFailsAndChangesNothing) {
    const auto a = NewContext();
    const auto b = NewContext();
    EXPECT_TRUE(StartsWith(MessageOf<std::runtime_error>([&] { renderer->RenderStart(nullptr); }),
                           "Runtime Error : Render context is NULL : TQ::LRenderer::RenderStart : "));
    // The null context is refused before anything joins the active list.
    EXPECT_TRUE(ActiveOf(*renderer).empty());
    EXPECT_EQ(renderer->RenderStart(a), S_OK);
    EXPECT_EQ(renderer->RenderStart(b), S_OK);
    // Tries the outer context as well as the innermost, so a check of the current context alone
    // would not pass. The braced list copies both pointers, but those copies are gone when the
    // loop ends and do not show in the count below.
    for (const auto& again : {a, b}) {
        EXPECT_TRUE(StartsWith(MessageOf<std::runtime_error>([&] { renderer->RenderStart(again); }),
                               "Runtime Error : Render context reentered. : TQ::LRenderer::RenderStart : "));
        EXPECT_EQ(ActiveOf(*renderer), (Contexts{a.Get(), b.Get()}));
    }
    EXPECT_EQ(renderer->GetCurrentContext(), b.Get());
    EXPECT_EQ(a->GetRefCount(), 2); // ours and the active list's
    renderer->RenderFinish(b);
    renderer->RenderFinish(a);
}

TEST_F(RendererTest, FinishingAnyContextButTheInnermostFailsAndChangesNothing) {
    const auto a = NewContext();
    const auto b = NewContext();
    const std::string mismatch = "Runtime Error : RenderFinish context does not match RenderStart context : "
                                 "TQ::LRenderer::RenderFinish : ";
    // With nothing active, a finish counts as a mismatch too and gives the same message.
    EXPECT_TRUE(StartsWith(MessageOf<std::runtime_error>([&] { renderer->RenderFinish(a); }), mismatch));
    renderer->RenderStart(a);
    renderer->RenderStart(b);
    // Here a is active but b was started after it, so b has to finish first.
    EXPECT_TRUE(StartsWith(MessageOf<std::runtime_error>([&] { renderer->RenderFinish(a); }), mismatch));
    EXPECT_TRUE(
        StartsWith(MessageOf<std::runtime_error>([&] { renderer->RenderFinish(nullptr); }), mismatch));
    EXPECT_EQ(ActiveOf(*renderer), (Contexts{a.Get(), b.Get()}));
    EXPECT_EQ(renderer->RenderFinish(b), S_OK);
    EXPECT_EQ(renderer->RenderFinish(a), S_OK);
    EXPECT_TRUE(ActiveOf(*renderer).empty());
    // Back to the test's own reference: finishing released the one the active list held.
    EXPECT_EQ(a->GetRefCount(), 1);
}

TEST_F(RendererTest, AFreshContextHasTheDefaultStateExactly) {
    const auto context = NewContext();
    const TQ::RenderState& state = context->state;
    EXPECT_EQ(state.origin, (PointT<double>{0.0, 0.0}));
    // The origin is minus half the extent, so the default clip is centred on zero. Both numbers
    // are whole and held exactly by a double, which allows an exact comparison.
    EXPECT_EQ(state.clip, (RectT<double>{-5000000136282112.0, -5000000136282112.0, 10000000272564224.0,
                                         10000000272564224.0}));
    EXPECT_EQ(state.alpha, 1.0f);
    EXPECT_FALSE(state.stencilSet);
    EXPECT_FALSE(state.stencil);
    EXPECT_TRUE(context->savedStates.empty());
    EXPECT_EQ(context->viewport, (RectT<long>{0, 0, 640, 480}));
}

TEST_F(RendererTest, RelativeClipPushMovesByTheRoundedFrameAndSnapsTheIntersection) {
    renderer->BeginFrame();
    // Drops what BeginFrame logged, so that only the operations of the push remain.
    renderer->ClearOps();
    renderer->PushClipRect({10.4, 20.6, 100, 50}, {0, 0, 1000, 1000}, nullptr, true);
    // The clip set (before it follows the origin) is the intersection 10.4 to
    // 110.4 by 20.6 to 70.6, each edge snapped down.
    const auto sets = renderer->Named("PushClipRect");
    ASSERT_EQ(sets.size(), 1u);
    std::vector<RecordingRenderer::Op> inner;
    // Depth 1 picks the calls made directly by the push, leaving out the push itself and anything
    // nested deeper.
    for (const auto& op : renderer->Ops())
        if (op.depth == 1)
            inner.push_back(op);
    // An assertion that stops the test, since the lines below index the three entries.
    ASSERT_EQ(inner.size(), 3u);
    EXPECT_EQ(inner[0].name, "PushState");
    // The state is saved first so that a pop can undo both later steps. The clip is set before the
    // translation, hence still in the old coordinates.
    EXPECT_EQ(inner[1].name, "SetClipRect");
    EXPECT_EQ(inner[1].clipArg, (RectT<double>{10, 20, 100, 50}));
    EXPECT_EQ(inner[2].name, "Translate");
    EXPECT_EQ(inner[2].point, (PointT<double>{10, 21}));
    EXPECT_EQ(State().origin, (PointT<double>{10, 21}));
    // The clip {10, 20, 100, 50} seen from the new origin (10, 21). The top is -1 because the edge
    // 20.6 snapped down to 20 while the origin rounded up to 21.
    EXPECT_EQ(State().clip, (RectT<double>{0, -1, 100, 50}));
    renderer->PopState();
    EXPECT_EQ(State().origin, (PointT<double>{0, 0}));
    EXPECT_EQ(State().clip.x, TQ::RenderState::kDefaultClipOrigin);
    renderer->EndFrame();
}

TEST_F(RendererTest, AbsoluteClipPushLandsTheOriginOnTheFrame) {
    renderer->BeginFrame();
    renderer->PushClipRect({10, 10, 50, 50}, {0, 0, 50, 50}, nullptr, true);
    // Now at (10, 10): a frame in surface coordinates moves the origin onto it,
    // and the clip is taken as given, in the new drawing coordinates.
    renderer->PushClipRect({30.5, 39.4, 20, 20}, {-2.5, 1.5, 5, 5}, nullptr, false);
    // 30.5 rounds to 31 and 39.4 to 39. The earlier origin of (10, 10) is not added, as it would
    // be for a relative push.
    EXPECT_EQ(State().origin, (PointT<double>{31, 39}));
    // The edges -2.5 to 2.5 and 1.5 to 6.5 snap down to -3 to 2 and 1 to 6, so the extent stays 5
    // by 5.
    EXPECT_EQ(State().clip, (RectT<double>{-3, 1, 5, 5}));
    // A negative extent is the same rectangle seen from its other corner.
    renderer->PushClipRect({0, 0, 1, 1}, {10, 10, -4, -6}, nullptr, false);
    EXPECT_EQ(State().clip, (RectT<double>{6, 4, 4, 6}));
    renderer->PopState();
    renderer->PopState();
    renderer->PopState();
    EXPECT_EQ(State().origin, (PointT<double>{0, 0}));
    EXPECT_TRUE(renderer->GetCurrentContext()->savedStates.empty());
    renderer->EndFrame();
}

// Snapping is a floor and not a truncation, as -2.5 going to -3 shows, but an edge just short of a
// whole number by floating-point error counts as that number: 2.9999999999999996 gives 3 and not
// 2.
TEST_F(RendererTest, ClipEdgesSnapDownToWholeNumbers) {
    struct Case {
        double edge;
        double snapped;
    } cases[] = {{2.9999999999999996, 3.0}, {2.5, 2.0}, {-2.5, -3.0}, {-3.0, -3.0}, {0.0, 0.0}, {7.0, 7.0}};
    renderer->BeginFrame();
    for (const Case& c : cases) {
        // The extent 20 - edge puts the far edge at 20 in every case, so only the near edge
        // varies. The frame has no extent, yet the clip comes out whole: an absolute push does not
        // cut the clip to the frame.
        renderer->PushClipRect({0, 0, 0, 0}, {c.edge, c.edge, 20 - c.edge, 20 - c.edge}, nullptr, false);
        EXPECT_EQ(State().clip.x, c.snapped) << c.edge;
        EXPECT_EQ(State().clip.y, c.snapped) << c.edge;
        EXPECT_EQ(State().clip.Right(), 20.0) << c.edge;
        renderer->PopState();
    }
    renderer->EndFrame();
}

TEST_F(RendererTest, ClipOfRectanglesThatDoNotOverlapIsEmpty) {
    renderer->BeginFrame();
    // The frame ends at 10 while the clip starts at 50 and 60. The extent must come out as 0 and
    // not as the negative difference of the edges.
    renderer->PushClipRect({0, 0, 10, 10}, {50, 60, 10, 10}, nullptr, true);
    EXPECT_EQ(State().clip.width, 0.0);
    EXPECT_EQ(State().clip.height, 0.0);
    // A clip inside it stays empty too.
    renderer->PushClipRect({0, 0, 10, 10}, {0, 0, 10, 10}, nullptr, true);
    EXPECT_LE(State().clip.width, 0.0);
    EXPECT_LE(State().clip.height, 0.0);
    renderer->PopState();
    renderer->PopState();
    renderer->EndFrame();
}

TEST_F(RendererTest, NestedStencilsInstallAFreshOneInsideAndPopsRestoreThem) {
    const auto outer = TQ::LStencil::Create(10, 20);
    const auto inner = TQ::LStencil::Create(30, 40);
    renderer->BeginFrame();
    renderer->PushClipRect({0, 0, 100, 100}, {0, 0, 100, 100}, outer, true);
    EXPECT_EQ(State().stencil.Get(), outer.Get());
    EXPECT_TRUE(State().stencilSet);
    renderer->PushClipRect({5, 5, 50, 50}, {0, 0, 50, 50}, inner, true);
    ASSERT_TRUE(State().stencil);
    // With a stencil already in force, the push installs neither the old nor the given one but a
    // third, sized like the given one (30 by 40). The outer push, with none in force, installed
    // the given object itself.
    EXPECT_NE(State().stencil.Get(), outer.Get());
    EXPECT_NE(State().stencil.Get(), inner.Get());
    EXPECT_EQ(State().stencil->GetWidth(), 30);
    EXPECT_EQ(State().stencil->GetHeight(), 40);
    EXPECT_TRUE(State().stencilSet);
    // A push without a stencil keeps the one in force.
    renderer->PushClipRect({1, 1, 5, 5}, {0, 0, 5, 5}, nullptr, true);
    EXPECT_EQ(State().stencil->GetWidth(), 30);
    renderer->PopState();
    renderer->PopState();
    EXPECT_EQ(State().stencil.Get(), outer.Get());
    EXPECT_TRUE(State().stencilSet);
    renderer->PopState();
    EXPECT_FALSE(State().stencil);
    EXPECT_FALSE(State().stencilSet);
    renderer->EndFrame();
    // Only the test's own references are left, so neither the popped states nor the context still
    // hold a stencil.
    EXPECT_EQ(outer->GetRefCount(), 1);
    EXPECT_EQ(inner->GetRefCount(), 1);
}

TEST_F(RendererTest, PopRestoresTheOriginThroughTranslateAndTheRestThroughTheVirtualSetters) {
    renderer->BeginFrame();
    renderer->PushClipRect({12, 7, 40, 40}, {0, 0, 40, 40}, nullptr, true);
    // Written straight into the state, so no setter is logged for it; the pop must bring alpha
    // back all the same.
    State().alpha = 0.25f;
    renderer->ClearOps();
    renderer->PopState();
    // The origin goes back before the clip is set, because a translation shifts the clip's
    // coordinates and would displace a clip already restored. The stencil is set even though this
    // push brought none.
    EXPECT_EQ(renderer->Names(false),
              (std::vector<std::string>{"PopState", "Translate", "SetClipRect", "SetStencil"}));
    EXPECT_EQ(renderer->Ops()[1].point, (PointT<double>{-12, -7}));
    EXPECT_EQ(State().alpha, 1.0f);
    // Nothing saved: nothing happens.
    renderer->ClearOps();
    renderer->PopState();
    EXPECT_EQ(renderer->Names(false), (std::vector<std::string>{"PopState"}));
    renderer->EndFrame();
}

TEST_F(RendererTest, TranslationPushActsOnlyInsideAnotherPush) {
    renderer->BeginFrame();
    // With no saved state the call saves nothing either, so it must not be matched by a pop.
    renderer->PushClipTranslate({5, 5});
    EXPECT_EQ(State().origin, (PointT<double>{0, 0}));
    EXPECT_TRUE(renderer->GetCurrentContext()->savedStates.empty());

    renderer->PushClipRect({0, 0, 100, 100}, {0, 0, 100, 100}, nullptr, true);
    renderer->PushClipTranslate({2.5, -2.5});
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    EXPECT_EQ(State().origin, (PointT<double>{3, -3}));
    // The clip stays where it was on the surface.
    EXPECT_EQ(State().clip, (RectT<double>{-3, 3, 100, 100}));
    renderer->PopState();
    EXPECT_EQ(State().origin, (PointT<double>{0, 0}));
    EXPECT_EQ(State().clip, (RectT<double>{0, 0, 100, 100}));
    renderer->PopState();
    renderer->EndFrame();
}

TEST_F(RendererTest, WithoutAContextStateOperationsFailOrDoNothing) {
    EXPECT_EQ(renderer->SetViewport({0, 0, 1, 1}), E_FAIL);
    EXPECT_EQ(renderer->SetStencil(TQ::LStencil::Create(1, 1)), E_FAIL);
    // These calls return nothing to report a failure with, so without a context they must simply
    // leave everything as it is.
    renderer->PushState();
    renderer->PushClipRect({0, 0, 1, 1}, {0, 0, 1, 1}, nullptr, true);
    renderer->PushClipTranslate({1, 1});
    renderer->SetClipRect({0, 0, 1, 1});
    renderer->Translate({1, 1});
    renderer->PopState();
    EXPECT_EQ(renderer->GetCurrentState(), nullptr);
    EXPECT_EQ(renderer->GetCurrentContext(), nullptr);
}

TEST_F(RendererTest, StateLivesInTheContextBetweenFrames) {
    const auto context = NewContext();
    renderer->RenderStart(context);
    EXPECT_EQ(renderer->SetViewport({1, 2, 3, 4}), S_OK);
    renderer->Translate({4, 5});
    renderer->RenderFinish(context);
    EXPECT_EQ(context->viewport, (RectT<long>{1, 2, 3, 4}));
    renderer->RenderStart(context);
    // Starting a context again does not reset it: the translation made in the first render is
    // still in force, and a further one would add to it.
    EXPECT_EQ(State().origin, (PointT<double>{4, 5}));
    renderer->RenderFinish(context);
}

// A plain TEST, since the static Create needs no recording renderer. A refused type throws and
// leaves the out pointer null.
TEST(RendererCreateTest, TypesWithoutABackEndAreADomainError) {
    for (int32_t type : {-1, 3}) {
        RCPtr<TQ::LRenderer> out;
        const std::string message = MessageOf<std::domain_error>([&] {
            TQ::LRenderer::Create(out, type, {0, 0, 100, 100}, nullptr);
        });
        EXPECT_TRUE(StartsWith(message, "Domain Error : TQ::LRenderer::Create : "))
            << type << ": " << message;
        EXPECT_FALSE(out) << type;
    }
}

} // namespace
