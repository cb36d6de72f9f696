/*
 * Checks that a CAutoClip pushes one state on a renderer according to its ClipRecord and pops it
 * at the end of the scope. The tests read the result from a recording renderer in two ways: the
 * log of operations by name, and the depth and origin of its state stack. The fixture keeps a
 * frame and one outer push open around each test, so a balanced test ends at depth 1.
 */
#include "TQFramework/ControlBase/AutoClip.h"
#include "TQFramework/ControlBase/Skin/Stencil.h"
#include "testing/ui/RecordingRenderer.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TQ::CAutoClip;
using TQ::ClipRecord;
using TQTest::RecordingRenderer;
using Names = std::vector<std::string>;

class AutoClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer->BeginFrame();
        // Inside an outer push, so that a translation push acts.
        renderer->PushState();
        // Drops the outer push from the log, so tests see their own operations only; the saved
        // state itself stays.
        renderer->ClearOps();
    }
    void TearDown() override {
        // Takes back the push of SetUp, before the frame closes.
        renderer->PopState();
        renderer->EndFrame();
    }
    size_t Saved() const { return renderer->GetCurrentContext()->savedStates.size(); }

    TQ::RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
};

TEST_F(AutoClipTest, EachFlavourPushesItsWayAndTheScopePops) {
    const auto stencil = TQ::LStencil::Create(4, 4);
    struct Case {
        ClipRecord record;
        std::string push;
    } cases[] = {
        {ClipRecord::State(), "PushState"},
        {ClipRecord::Rect({1, 2, 30, 40}, {0, 0, 30, 40}, stencil, true), "PushClipRect"},
        {ClipRecord::Translation({3, 4}), "PushClipTranslate"},
    };
    for (const Case& c : cases) {
        renderer->ClearOps();
        {
            // The depth goes from the fixture's 1 to 2 while clip lives.
            CAutoClip clip(renderer, c.record);
            EXPECT_EQ(Saved(), 2u) << c.push;
        }
        EXPECT_EQ(renderer->Names(), (Names{c.push, "PopState"}));
        EXPECT_EQ(Saved(), 1u) << c.push;
    }
    // The loop compared names only; a fresh rectangle push now shows that both rectangles, the
    // stencil and the flag arrive unchanged and in their places.
    renderer->ClearOps();
    { CAutoClip clip(renderer, ClipRecord::Rect({1, 2, 30, 40}, {0, 0, 30, 40}, stencil, true)); }
    const auto push = renderer->Named("PushClipRect");
    ASSERT_EQ(push.size(), 1u);
    EXPECT_EQ(push[0].rect, (TQ::RectT<double>{1, 2, 30, 40}));
    EXPECT_EQ(push[0].clipArg, (TQ::RectT<double>{0, 0, 30, 40}));
    EXPECT_EQ(push[0].object, stencil.Get());
    EXPECT_TRUE(push[0].flag);
    renderer->ClearOps();
    {
        CAutoClip clip(renderer, ClipRecord::Translation({3, 4}));
        EXPECT_EQ(renderer->GetCurrentState()->origin, (TQ::PointT<double>{3, 4}));
    }
    EXPECT_EQ(renderer->GetCurrentState()->origin, (TQ::PointT<double>{0, 0}));
}

TEST_F(AutoClipTest, AScopeOverARendererHeldElsewhereTakesNoHold) {
    // A baseline rather than a fixed number, since the fixture holds a reference too.
    const int32_t count = renderer->GetRefCount();
    {
        CAutoClip clip(*renderer, ClipRecord::Translation({3, 4}));
        EXPECT_EQ(renderer->GetCurrentState()->origin, (TQ::PointT<double>{3, 4}));
        EXPECT_EQ(renderer->GetRefCount(), count);
        // Given the RCPtr instead of the reference, the scope does hold the renderer, hence one
        // count more. It is destroyed first, so its state is popped before the translation.
        CAutoClip held(renderer, ClipRecord::State());
        EXPECT_EQ(renderer->GetRefCount(), count + 1);
    }
    EXPECT_EQ(renderer->Names(), (Names{"PushClipTranslate", "PushState", "PopState", "PopState"}));
    EXPECT_EQ(renderer->GetCurrentState()->origin, (TQ::PointT<double>{0, 0}));
    EXPECT_EQ(renderer->GetRefCount(), count);
}

TEST_F(AutoClipTest, AnUnknownFlavourFailsWithoutPushing) {
    ClipRecord record;
    // A value set by hand that the constructor rejects.
    record.flavor = 3;
    std::string message;
    try {
        // A constructor that throws gets no destructor call, so a push made before the throw would
        // never be popped.
        CAutoClip clip(renderer, record);
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    // Only the start of the message is compared. Without a throw it stays empty and this fails
    // too.
    EXPECT_EQ(message.rfind("Runtime Error : Unknown PushClip flavor : TQ::CAutoClip::CAutoClip : ", 0), 0u)
        << message;
    EXPECT_TRUE(renderer->Ops().empty());
    EXPECT_EQ(Saved(), 1u);
}

} // namespace
