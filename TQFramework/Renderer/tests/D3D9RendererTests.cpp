/*
 * Holds the Direct3D 9 back end to its role as a placeholder: it can be created and hands out
 * contexts, but draws nothing, measures everything as zero and makes no context current. Every
 * test gets its renderer from LRenderer::Create, so the type table is tested along with the class.
 */
#include "TQFramework/Renderer/D3D9Renderer.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using TQ::LRenderContextInfo;
using TQ::LRenderer;
using TQ::PointT;
using TQ::RCPtr;
using TQ::RectT;
using TQ::RGBAColor;

// No window is passed, since none of these tests needs the renderer to have one.
RCPtr<LRenderer> MakePlaceholder() {
    RCPtr<LRenderer> renderer;
    LRenderer::Create(renderer, LRenderer::kDirect3D9, {0, 0, 640, 480}, nullptr);
    return renderer;
}

TEST(D3D9Renderer, CreateMakesThePlaceholderForTypeTwo) {
    RCPtr<LRenderer> renderer = MakePlaceholder();
    ASSERT_TRUE(renderer);
    EXPECT_NE(dynamic_cast<TQ::LD3D9Renderer*>(renderer.Get()), nullptr);
    // Compared with the literal instead of kDirect3D9, so the test fixes the number itself.
    EXPECT_EQ(renderer->GetRendererType(), 2);
}

TEST(D3D9Renderer, EveryOperationAnswersAsAPlaceholder) {
    RCPtr<LRenderer> renderer = MakePlaceholder();
    RCPtr<LRenderContextInfo> context;
    ASSERT_EQ(renderer->InitRenderContextInfo({1, 2, 30, 40}, nullptr, true, context), S_OK);
    TQ::PolylineT<float> polyline;
    TQ::ColorRectListT<float> rects;
    const RGBAColor red(1, 0, 0, 1);

    // The rows run from top to bottom on one renderer and one context, so SetViewport is tried
    // while a context would be active had RenderStart pushed it. The base class would throw for
    // both RenderFinish rows, as its stack is empty; the placeholder answers S_OK.
    struct Row {
        const char* operation;
        std::function<HRESULT()> call;
        HRESULT expected;
    } rows[] = {
        {"RenderStart", [&] { return renderer->RenderStart(context); }, S_OK},
        {"CopyContextRect",
         [&] {
             return renderer->CopyContextRect(context, {0, 0}, {0, 0, 5, 5});
         },
         E_NOTIMPL},
        {"CopyContext",
         [&] {
             return renderer->CopyContext(context, {0, 0});
         },
         E_NOTIMPL},
        // RenderStart made nothing current, so the inherited state operations find no context.
        {"SetViewport",
         [&] {
             return renderer->SetViewport({0, 0, 1, 1});
         },
         E_FAIL},
        {"RenderFinish", [&] { return renderer->RenderFinish(context); }, S_OK},
        {"RenderFinish of a context never started", [&] { return renderer->RenderFinish(nullptr); }, S_OK},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.call(), row.expected) << row.operation;
    // A matched start and finish would also leave 0 here; it is the E_FAIL from SetViewport that
    // shows nothing was current in between.
    EXPECT_EQ(renderer->GetActiveContextCount(), 0u);

    // The drawing operations draw nothing and leave everything as it was.
    renderer->DrawText(L"Corda", nullptr, {1, 1}, red);
    renderer->DrawRect({0, 0, 5, 5}, red, 1);
    renderer->FillRect({0, 0, 5, 5}, red, true);
    renderer->FillAndFrameRect({0, 0, 5, 5}, red, red, 1);
    renderer->FillColorRectList(rects, {0, 0}, true);
    renderer->DrawLine({0, 0}, {5, 5}, red, 1);
    renderer->DrawLineSegments(polyline, red, {0, 0}, {1, 1}, true);
    renderer->DrawPolyline(polyline, red, {0, 0}, {1, 1}, true);
    renderer->DrawPolygon(polyline, red, {0, 0}, {1, 1}, true);
    renderer->FillPolygon(polyline, red, {0, 0}, {1, 1}, true);
    // The null bitmap, like the null font given to DrawText, has to be accepted.
    renderer->DrawBitmap(nullptr, {0, 0, 5, 5}, LRenderer::kResizeTile);
    // With no current context PushState saves nothing and PopState returns at once.
    renderer->PushState();
    renderer->PopState();
    EXPECT_EQ(renderer->GetActiveContextCount(), 0u);
}

TEST(D3D9Renderer, MeasuresEverythingAsEmpty) {
    RCPtr<LRenderer> renderer = MakePlaceholder();
    for (const wchar_t* text : {L"", L"Program 1", L"\u00e9t\u00e9"})
        EXPECT_EQ(renderer->MeasureText(text, nullptr), (RectT<float>(0, 0, 0, 0)));
    // The values start at 99 so that the zeros below prove the call wrote all three.
    int32_t lineHeight = 99, ascent = 99, descent = 99;
    EXPECT_EQ(renderer->GetFontMetrics(nullptr, lineHeight, ascent, descent), S_OK);
    EXPECT_EQ(lineHeight, 0);
    EXPECT_EQ(ascent, 0);
    EXPECT_EQ(descent, 0);
}

TEST(D3D9Renderer, ContextsKeepTheirBaseFieldsAndHaveNoViewportRoom) {
    RCPtr<LRenderer> renderer = MakePlaceholder();
    // Only the address of this variable matters: it serves as a window handle that the context
    // must hand back unchanged.
    int window = 0;
    RCPtr<LRenderContextInfo> context;
    ASSERT_EQ(renderer->InitRenderContextInfo({1, 2, 30, 40}, &window, false, context), S_OK);
    ASSERT_NE(dynamic_cast<TQ::LD3D9RenderContextInfo*>(context.Get()), nullptr);
    EXPECT_EQ(context->viewport, (RectT<long>(1, 2, 30, 40)));
    EXPECT_EQ(context->window, &window);
    EXPECT_FALSE(context->offscreen);
    EXPECT_EQ(context->state.origin, (PointT<double>(0, 0)));
    // Starting from -1 shows that GetMaxViewportSize really sets both to 0.
    int32_t width = -1, height = -1;
    context->GetMaxViewportSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

} // namespace
