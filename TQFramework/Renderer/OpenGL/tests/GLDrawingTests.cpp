/*
 * Draws display lists and polygon fills on an offscreen OpenGL context and reads the pixels back,
 * then checks what a render context reports about its viewport, its currency and its swaps. The
 * fixture aliases share one base, so those tests get a current context, while the plain tests need
 * none. A list is begun, filled and ended before it is called, and what is drawn in between must
 * stay invisible until the call.
 */
#include "Platform/Graphics/GLContext.h"
#include "TQFramework/Renderer/OpenGL/GLDisplayList.h"
#include "TQFramework/Renderer/OpenGL/GLPolygon.h"
#include "TQFramework/Renderer/OpenGL/GLRenderContextInfo.h"
#include "TQFramework/Renderer/OpenGL/tests/GLTestFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace TQ {
namespace {

// The initialiser runs with the file's static objects, before the tests start; the value itself is
// not used.
[[maybe_unused]] const bool kGLDrawingTestsGL = TQTest::InstallOffscreenGLEnvironment();

using GLDisplayListTest = TQTest::GLTest;
using GLPolygonTest = TQTest::GLTest;
using GLRenderContextInfoTest = TQTest::GLTest;

// Sets the colour along with the corners, so a list compiled around it replays red whatever colour
// is current at the call.
void RedQuad(float x0, float y0, float x1, float y1) {
    glColor4f(1, 0, 0, 1);
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

// An empty list gives a polyline without points, which the test of too few points relies on.
PolylineT<float> Outline(std::initializer_list<PointT<float>> points) {
    PolylineT<float> polyline;
    polyline.Points().assign(points);
    return polyline;
}

TEST(GLDisplayList, NoListsMakeNoObject) {
    EXPECT_FALSE(LGLDisplayList::Create(0));
    EXPECT_FALSE(LGLDisplayList::Create(-1));
}

TEST_F(GLDisplayListTest, CallAnswersByTheStateOfTheNames) {
    // No BeginCompile follows for this object, so its names stay ungenerated and both Call and
    // EndCompile must fail.
    RCPtr<LGLDisplayList> never = LGLDisplayList::Create(1);
    ASSERT_TRUE(never);
    RCPtr<LGLDisplayList> one = LGLDisplayList::Create(1);
    ASSERT_EQ(one->BeginCompile(0), S_OK);
    RedQuad(0, 0, 10, 10);
    ASSERT_EQ(one->EndCompile(), S_OK);
    // Only index 0 gets a list; index 1 is a generated name without content. Calling both must
    // still succeed, because OpenGL ignores a name that has no list.
    RCPtr<LGLDisplayList> two = LGLDisplayList::Create(2);
    ASSERT_EQ(two->BeginCompile(0), S_OK);
    ASSERT_EQ(two->EndCompile(), S_OK);

    struct Case {
        const char* what;
        // Borrowed pointers: the RCPtr locals above keep the lists alive while the table is used.
        LGLDisplayList* list;
        int32_t first;
        int32_t count;
        HRESULT result;
    };
    // A range is valid when first is not negative and first + count does not pass the number of
    // lists: for two lists, 1 + 2 = 3 is refused and 0 + 2 = 2 is accepted. A count of 0 is
    // accepted as well.
    const Case cases[] = {
        {"names never generated", never.Get(), 0, 1, E_FAIL},
        {"first past the only list", one.Get(), 1, 1, E_INVALIDARG},
        {"range past the end", two.Get(), 1, 2, E_INVALIDARG},
        {"negative first", two.Get(), -1, 1, E_INVALIDARG},
        {"the compiled list", one.Get(), 0, 1, S_OK},
        {"no list at all", one.Get(), 0, 0, S_OK},
        {"both lists (the second generated, empty)", two.Get(), 0, 2, S_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.list->Call(c.first, c.count), c.result) << c.what;
    EXPECT_EQ(never->EndCompile(), E_FAIL);
    EXPECT_EQ(one->BeginCompile(1), E_FAIL) << "an index past the range names another object's list";
    // GL_LIST_INDEX is 0 when no list is being compiled; starting at -1 shows that the query
    // really wrote the value.
    GLint compiling = -1;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    EXPECT_EQ(compiling, 0) << "and no list was begun";
}

TEST_F(GLDisplayListTest, CompiledListDrawsWhenCalledAndIsDeletedWithTheObject) {
    RCPtr<LGLDisplayList> list = LGLDisplayList::Create(1);
    ASSERT_EQ(list->BeginCompile(0), S_OK);
    RedQuad(10, 10, 30, 30);
    ASSERT_EQ(list->EndCompile(), S_OK);
    EXPECT_EQ(Pixel(20, 20), 0xFF000000u) << "compiling draws nothing";
    EXPECT_EQ(list->Call(0, 1), S_OK);
    EXPECT_EQ(Pixel(20, 20), 0xFFFF0000u);
    // The name is copied out first, since the object is gone when it is checked again after the
    // last reference is dropped.
    const GLuint name = list->GetFirstName();
    EXPECT_TRUE(glIsList(name));
    list = nullptr;
    EXPECT_FALSE(glIsList(name));
}

TEST_F(GLPolygonTest, SquareOfFourPointsFillsWholly) {
    CGLPolygon polygon;
    glColor4f(1, 0, 0, 1);
    polygon.Fill(Outline({{10, 10}, {50, 10}, {50, 50}, {10, 50}}));
    // Pixel centres from 10.5 to 49.5 lie inside, so 40 columns by 40 rows are filled and column
    // 50 stays black.
    EXPECT_EQ(CountRed(255), 40 * 40) << "no repeated first point needed";
    EXPECT_EQ(Pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(49, 49), 0xFFFF0000u);
    EXPECT_EQ(Pixel(50, 30), 0xFF000000u);
}

TEST_F(GLPolygonTest, SelfIntersectingBowTieFillsBothLobes) {
    CGLPolygon polygon;
    glColor4f(1, 0, 0, 1);
    // Crossing at (40, 30): the tessellator must make that vertex.
    polygon.Fill(Outline({{0, 0}, {80, 60}, {80, 0}, {0, 60}}));
    Dump("bow_tie");
    // The left lobe is the triangle (0, 0), (40, 30), (0, 60), with an area of 60 x 40 / 2 = 1,200
    // pixels; the right one mirrors it.
    EXPECT_EQ(Pixel(10, 30), 0xFFFF0000u) << "left lobe";
    EXPECT_EQ(Pixel(70, 30), 0xFFFF0000u) << "right lobe";
    EXPECT_EQ(Pixel(40, 5), 0xFF000000u) << "between the lobes above the crossing";
    EXPECT_EQ(Pixel(40, 55), 0xFF000000u) << "and below it";
    // Two triangles of 80 x 60 / 4 each.
    EXPECT_NEAR(CountRed(255), 2 * 40 * 60 / 2, 80);
}

TEST_F(GLPolygonTest, FillGoesIntoTheListBeingCompiledAndLargerOutlinesGrowTheVertexStore) {
    CGLPolygon polygon;
    RCPtr<LGLDisplayList> list = LGLDisplayList::Create(1);
    ASSERT_EQ(list->BeginCompile(0), S_OK);
    // Issued between begin and end, so the colour becomes part of the list too.
    glColor4f(1, 0, 0, 1);
    polygon.Fill(Outline({{0, 0}, {20, 0}, {20, 20}}));
    // Many points: the shared coordinates are sized before any is handed out.
    PolylineT<float> circle;
    // The 400 steps stop one short of the full turn, so the first point is not repeated; the fill
    // closes the outline itself.
    for (int i = 0; i < 400; ++i) {
        const float angle = static_cast<float>(i) * 6.2831853f / 400.0f;
        circle.Points().push_back({100 + 20 * std::cos(angle), 30 + 20 * std::sin(angle)});
    }
    polygon.Fill(circle);
    ASSERT_EQ(list->EndCompile(), S_OK);
    EXPECT_EQ(CountRed(1), 0);
    ASSERT_EQ(list->Call(0, 1), S_OK);
    EXPECT_EQ(Pixel(15, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(100, 30), 0xFFFF0000u);
    // The triangle covers 20 x 20 / 2 = 200 pixels and the circle about 3.1416 x 20 x 20 = 1,257;
    // the margin allows for the pixels along the edges.
    EXPECT_NEAR(CountRed(255), 200 + 1257, 100);
}

TEST_F(GLPolygonTest, FewerThanThreePointsFillNothing) {
    CGLPolygon polygon;
    glColor4f(1, 0, 0, 1);
    polygon.Fill(Outline({}));
    polygon.Fill(Outline({{0, 0}, {50, 50}}));
    EXPECT_EQ(CountRed(1), 0);
}

TEST_F(GLRenderContextInfoTest, OffscreenContextKnowsItsLargestViewportAndNeverSwaps) {
    std::string error;
    std::unique_ptr<Platform::GLContext> gl = Platform::GLContext::CreateOffscreen(32, 16, error);
    ASSERT_TRUE(gl) << error;
    // The context moves into the info, which owns it from here on; gl is null afterwards.
    RCPtr<LGLRenderContextInfo> info(
        new LGLRenderContextInfo(RectT<long>(0, 0, 32, 16), nullptr, true, std::move(gl)));
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    info->GetMaxViewportSize(maxWidth, maxHeight);
    EXPECT_GE(maxWidth, 4096) << "read from the context made current at creation";
    EXPECT_GE(maxHeight, 4096);
    EXPECT_TRUE(info->GetGLContext()->IsCurrent());
    EXPECT_EQ(info->drawingTarget, info->GetGLContext());

    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // A real exchange of buffers could leave the back buffer undefined, so the red pixel read
    // afterwards shows that the picture was left alone.
    info->SwapBuffers();
    uint8_t rgba[4] = {};
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(rgba[0], 255) << "an offscreen swap does nothing";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Back to the fixture's context: the info's is no longer current.
    ASSERT_TRUE(m_gl->MakeCurrent());
    EXPECT_FALSE(info->GetGLContext()->IsCurrent());
    // Made current once more, so the info is released while its own context is the current one.
    EXPECT_TRUE(info->MakeCurrent());
    info = nullptr;
}

TEST(GLRenderContextInfo, WithoutAContextTheLargestViewportIsUnknown) {
    RCPtr<LGLRenderContextInfo> info(
        new LGLRenderContextInfo(RectT<long>(0, 0, 10, 10), nullptr, false, nullptr));
    // Starting at -1 proves that the call writes zeros instead of leaving its arguments untouched.
    int32_t maxWidth = -1;
    int32_t maxHeight = -1;
    info->GetMaxViewportSize(maxWidth, maxHeight);
    EXPECT_EQ(maxWidth, 0);
    EXPECT_EQ(maxHeight, 0);
    EXPECT_FALSE(info->MakeCurrent());
    info->SwapBuffers(); // nothing to present, and no crash
}

} // namespace
} // namespace TQ
