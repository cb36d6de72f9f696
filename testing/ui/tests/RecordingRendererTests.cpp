/*
 * Checks the renderer that records drawing calls: first its text measuring rule, then the
 * operations of one frame with the clip, origin and alpha each one ran under.
 */
#include "testing/ui/RecordingRenderer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using TQ::RGBAColor;
using TQTest::RecordingRenderer;
using Names = std::vector<std::string>;

TEST(RecordingRendererTest, MeasuresTextByTheFixedWidthRule) {
    int32_t lineHeight = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    RecordingRenderer::MetricsForSize(10.0f, lineHeight, ascent, descent);
    EXPECT_EQ(ascent, -10);
    EXPECT_EQ(descent, 3);
    EXPECT_EQ(lineHeight, 13);
    EXPECT_EQ(RecordingRenderer::MeasureForSize(L"Hello", 10.0f), (TQ::RectT<float>{0, 0, 50, 13}));
    EXPECT_EQ(RecordingRenderer::MeasureForSize(L"ab\nlonger", 10.0f), (TQ::RectT<float>{0, 0, 60, 26}));
    EXPECT_EQ(RecordingRenderer::MeasureForSize(L"", 10.0f), (TQ::RectT<float>{0, 0, 0, 13}));
}

TEST(RecordingRendererTest, RecordsOperationsWithTheStateInForce) {
    const auto renderer = RecordingRenderer::Create();
    renderer->BeginFrame();
    // Forgets whatever BeginFrame recorded, so the indices below count from PushClipRect.
    renderer->ClearOps();
    renderer->PushClipRect({5, 6, 20, 20}, {0, 0, 20, 20}, nullptr, true);
    renderer->GetCurrentState()->alpha = 0.5f;
    renderer->FillAndFrameRect({1, 2, 3, 4}, RGBAColor(1, 0, 0, 1), RGBAColor(0, 0, 0, 0), 2.0f);
    renderer->PopState();
    EXPECT_EQ(renderer->Names(), (Names{"PushClipRect", "FillAndFrameRect", "PopState"}));
    // The fill of an invisible frame is drawn, the frame is not.
    EXPECT_EQ(renderer->Names(false),
              (Names{"PushClipRect", "PushState", "SetClipRect", "Translate", "FillAndFrameRect", "FillRect",
                     "PopState", "Translate", "SetClipRect", "SetStencil"}));
    // Index 5 is the FillRect issued inside FillAndFrameRect, hence depth 1.
    const auto fill = renderer->Ops()[5];
    EXPECT_EQ(fill.depth, 1);
    EXPECT_TRUE(fill.flag);
    EXPECT_TRUE(fill.hasContext);
    EXPECT_EQ(fill.origin, (TQ::PointT<double>{5, 6}));
    // The pushed area runs from (5, 6) to (25, 26) and is cut at 20, which leaves 15 by 14,
    // measured from the new origin.
    EXPECT_EQ(fill.clip, (TQ::RectT<double>{0, 0, 15, 14}));
    EXPECT_EQ(fill.alpha, 0.5f);
    EXPECT_EQ(fill.savedStates, 1u);
    EXPECT_EQ(fill.rect, (TQ::RectT<double>{1, 2, 3, 4}));
    renderer->EndFrame();
    EXPECT_EQ(renderer->GetActiveContextCount(), 0u);
}

} // namespace
