// The OpenGL renderer on offscreen pbuffer contexts: its state, clip, caches,
// bitmaps, text, frames and error boxes, read back with glReadPixels.
#include "Platform/Graphics/GLContext.h"
#include "Platform/Graphics/GdiBitmap.h"
#include "Platform/MessageBoxes.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"
#include "TQFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "TQFramework/Renderer/Gdi/GDIRenderer.h"
#include "TQFramework/Renderer/Gdi/GDIRendererOffscreenSurface.h"
#include "TQFramework/Renderer/OpenGL/GLGlyphRenderer.h"
#include "TQFramework/Renderer/OpenGL/GLRenderContextInfo.h"
#include "TQFramework/Renderer/OpenGL/GLRenderer.h"
#include "TQFramework/Renderer/OpenGL/tests/GLTestFixture.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Graphics/PixelBuffer.h"
#include "testing/ErrorText.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/OffscreenGL.h"
#include "testing/ui/TestImages.h"

#include <GL/gl.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace TQ {
namespace {

using Testing::MessageOf;

// Static objects of one file are initialised in the order they are written, so the graphics
// environment is installed before the OpenGL one.
[[maybe_unused]] const bool g_graphics = TQTest::InstallGraphicsEnvironment();
[[maybe_unused]] const bool g_gl = TQTest::InstallOffscreenGLEnvironment();

// Colours as Pixel returns them, 0xAARRGGBB; the RGBAColor constants below are the same colours as
// the drawing calls take them. kClear is what a frame starts from.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kClear = 0x00000000u;
const RGBAColor kRedColor(1, 0, 0, 1);
const RGBAColor kGreenColor(0, 1, 0, 1);
const RGBAColor kBlueColor(0, 0, 1, 1);

using TQTest::PatternBitmap;
using TQTest::PatternPixel;

// Four corners in order around the square, without repeating the first: a fill closes the figure
// itself, an outline does not.
PolylineT<float> Square(float left, float top, float size, float lineWidth) {
    PolylineT<float> square;
    square.Points() = {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
    square.SetLineWidth(lineWidth);
    return square;
}

// Ends the test when no offscreen OpenGL can be made (fails in CI).
#define TQ_REQUIRE_OFFSCREEN_GL()                                                                            \
    do {                                                                                                     \
        std::string reason_;                                                                                 \
        if (!Platform::IsOffscreenGLAvailable(reason_)) {                                                    \
            if (TQTest::IsCI())                                                                              \
                FAIL() << "no offscreen OpenGL: " << reason_;                                                \
            GTEST_SKIP() << "no offscreen OpenGL: " << reason_;                                              \
        }                                                                                                    \
    } while (false)

// Gives each test a fresh OpenGL renderer with one offscreen context of 120 x 80. Begin and End
// bracket a frame on it, and Pixel and CountPixels read the result back. The Cairo helpers draw
// the same picture through the other back end for comparison.
class GLRendererTest : public ::testing::Test {
protected:
    // Width and height differ, so exchanged axes or a wrong vertical flip show up in the pixels.
    static constexpr int32_t kWidth = 120;
    static constexpr int32_t kHeight = 80;

    void SetUp() override {
        // Fails or skips by returning from SetUp. The test body is then not run, but TearDown
        // still is, with both pointers null.
        TQ_REQUIRE_OFFSCREEN_GL();
        RCPtr<LRenderer> made;
        LRenderer::Create(made, LRenderer::kOpenGL, RectT<long>(0, 0, kWidth, kHeight), nullptr);
        // Create hands out the base class; should it make another kind of renderer, the cast gives
        // null and the assertion stops the test.
        renderer = RCPtr<LGLRenderer>(dynamic_cast<LGLRenderer*>(made.Get()));
        ASSERT_TRUE(renderer);
        context = MakeContext(true);
        ASSERT_TRUE(context);
    }

    void TearDown() override {
        // The context goes before the renderer that made it.
        context = nullptr;
        renderer = nullptr;
    }

    RCPtr<LRenderContextInfo> MakeContext(bool offscreen) {
        RCPtr<LRenderContextInfo> made;
        EXPECT_EQ(
            renderer->InitRenderContextInfo(RectT<long>(0, 0, kWidth, kHeight), nullptr, offscreen, made),
            S_OK);
        return made;
    }

    // Starts a frame on the context cleared to transparent black.
    void Begin() {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(renderer->RenderStart(context), S_OK);
        // With blend false the rectangle is cleared to transparent whatever the colour, so the red
        // given here must not appear in any picture.
        renderer->FillRect(RectT<long>(0, 0, kWidth, kHeight), kRedColor, false);
    }
    void End() { renderer->RenderFinish(context); }

    // Pixel (x, y), y counted from the top, as 0xAARRGGBB; the offscreen
    // context stays current after its frame.
    static uint32_t Pixel(int32_t x, int32_t y) { return TQTest::ReadPixelARGB(x, y, kHeight); }

    // The Cairo back end, for drawing the same picture on an offscreen
    // context of the same size.
    static RCPtr<LGDIRenderer> MakeCairoRenderer() {
        RCPtr<LRenderer> made;
        LRenderer::Create(made, LRenderer::kGdiPlus, RectT<long>(0, 0, kWidth, kHeight), nullptr);
        return RCPtr<LGDIRenderer>(dynamic_cast<LGDIRenderer*>(made.Get()));
    }
    static RCPtr<LRenderContextInfo> MakeCairoContext(LGDIRenderer& cairo) {
        RCPtr<LRenderContextInfo> made;
        EXPECT_EQ(cairo.InitRenderContextInfo(RectT<long>(0, 0, kWidth, kHeight), nullptr, true, made), S_OK);
        return made;
    }
    static const Platform::GdiBitmap& CairoPicture(const RCPtr<LRenderContextInfo>& cairoContext) {
        // The casts are not checked, so the context must come from MakeCairoContext. The result
        // belongs to the context's current surface, so the context has to be kept while it is
        // used.
        return *dynamic_cast<LGDIRenderContextInfo*>(cairoContext.Get())->GetCurrentSurface()->GetBitmap();
    }
    // One frame on target drawn by draw(r).
    template <typename Draw>
    static void Frame(LRenderer& r, const RCPtr<LRenderContextInfo>& target, const Draw& draw) {
        r.RenderStart(target);
        draw(r);
        r.RenderFinish(target);
    }

    // The number of pixels of the Cairo picture of exactly that colour (0xAARRGGBB).
    static int32_t CountPixels(const Platform::GdiBitmap& picture, uint32_t argb) {
        // Only exact matches count; a blended or smoothed pixel at an edge is not included.
        int32_t count = 0;
        for (int32_t y = 0; y < picture.GetHeight(); ++y)
            for (int32_t x = 0; x < picture.GetWidth(); ++x)
                count += picture.GetPixel(x, y) == argb ? 1 : 0;
        return count;
    }
    // The same for the current OpenGL surface.
    static int32_t CountPixels(uint32_t argb) {
        std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
        // The drawing must be finished before the pixels are read, and the surface to count must
        // be the one of the current context.
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int32_t count = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            // The bytes arrive as red, green, blue, alpha and are put together as 0xAARRGGBB: FF
            // 00 00 FF becomes 0xFFFF0000.
            const uint32_t pixel = uint32_t{rgba[i + 3]} << 24 | uint32_t{rgba[i]} << 16 |
                                   uint32_t{rgba[i + 1]} << 8 | rgba[i + 2];
            count += pixel == argb ? 1 : 0;
        }
        return count;
    }

    static std::vector<GLint> Integers(GLenum name, size_t count) {
        // count must match what OpenGL returns for the name, such as 4 for GL_VIEWPORT or
        // GL_SCISSOR_BOX; with a smaller one glGetIntegerv would write past the vector.
        std::vector<GLint> values(count);
        glGetIntegerv(name, values.data());
        return values;
    }

    static std::vector<GLfloat> ModelView() {
        // OpenGL stores the matrix by columns, so elements 12 and 13 are the x and y translation.
        std::vector<GLfloat> matrix(16);
        glGetFloatv(GL_MODELVIEW_MATRIX, matrix.data());
        return matrix;
    }

    const LGLDisplayList* CachedList(LGLRenderer::FigureCache& cache, const PolylineT<float>& polyline) {
        // Null when the figure has no entry. The pointer is borrowed from the cache; tests compare
        // it to tell a replayed list from a rebuilt one.
        const auto* entry = cache.FindEntry(polyline.GetHandle());
        return entry ? entry->object.Get() : nullptr;
    }

    // The clock and the application are declared before the renderer and the context, so they are
    // built earlier and destroyed later than these.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    RCPtr<LGLRenderer> renderer;
    RCPtr<LRenderContextInfo> context;
};

// --- Set-up ---------------------------------------------------------------------------

TEST_F(GLRendererTest, TypeZeroDrawsTextThroughTheFreetypeRendererAndTheGlyphAtlas) {
    EXPECT_EQ(renderer->GetRendererType(), 0);
    auto* fonts = dynamic_cast<LFreetypeFontRenderer*>(renderer->GetFontRenderer().Get());
    ASSERT_TRUE(fonts);
    EXPECT_TRUE(dynamic_cast<LGLGlyphRenderer*>(fonts->GetGlyphProcessor().Get()));
    EXPECT_TRUE(dynamic_cast<LGLRenderContextInfo*>(context.Get()));
}

// The search itself needs no context, so this is a plain test without the fixture.
TEST(GLRendererExtensions, AWholeWordOfTheListOnly) {
    struct Case {
        const char* list;
        const char* name;
        bool found;
    };
    // A match counts only between blanks or the ends of the list. In the fifth case the first hit
    // is the start of a longer word, so the search has to go on to the second.
    const Case cases[] = {
        {"GL_ARB_pixel_format_float GL_EXT_b", "GL_ARB_pixel_format", false}, // a prefix of a longer name
        {"GL_X_GL_ARB_pixel_format GL_Y", "GL_ARB_pixel_format", false},      // the end of a longer name
        {"GL_A GL_ARB_pixel_format", "GL_ARB_pixel_format", true},            // the last word
        {"GL_ARB_pixel_format GL_A", "GL_ARB_pixel_format", true},            // the first word
        {"GL_ARB_pixel_format_x GL_ARB_pixel_format", "GL_ARB_pixel_format", true},
        {"GL_A GL_B", "GL_A GL_B", false}, // a name with a blank
        {"GL_A", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LGLRenderer::IsWordInList(c.list, c.name), c.found) << c.list << " / " << c.name;
}

TEST_F(GLRendererTest, ExtensionsAreTheCurrentContextsWholeWords) {
    const std::string list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_FALSE(list.empty());
    // Without a blank in the list, find gives npos and the whole string is the first word.
    const std::string first = list.substr(0, list.find(' '));
    EXPECT_TRUE(LGLRenderer::IsExtensionSupported(first.c_str())) << first;
    // The first name without its last letter is a mere prefix, and two names joined by a blank are
    // no single word; both must be refused.
    EXPECT_FALSE(LGLRenderer::IsExtensionSupported(first.substr(0, first.size() - 1).c_str()));
    EXPECT_FALSE(LGLRenderer::IsExtensionSupported((first + " " + first).c_str()));
    EXPECT_FALSE(LGLRenderer::IsExtensionSupported(nullptr));
}

TEST_F(GLRendererTest, InitialisingAContextSetsTheDefaultState) {
    struct Capability {
        GLenum name;
        bool enabled;
    };
    const Capability capabilities[] = {
        {GL_TEXTURE_2D, true},   {GL_BLEND, true},       {GL_ALPHA_TEST, true},      {GL_SCISSOR_TEST, true},
        {GL_POINT_SMOOTH, true}, {GL_LINE_SMOOTH, true}, {GL_POLYGON_SMOOTH, false}, {GL_LIGHTING, false},
        {GL_DITHER, false},      {GL_DEPTH_TEST, false}, {GL_CULL_FACE, false},
    };
    for (const Capability& c : capabilities)
        EXPECT_EQ(glIsEnabled(c.name) == GL_TRUE, c.enabled) << std::hex << c.name;
    EXPECT_EQ(Integers(GL_BLEND_SRC, 1)[0], GL_SRC_ALPHA);
    EXPECT_EQ(Integers(GL_BLEND_DST, 1)[0], GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(Integers(GL_ALPHA_TEST_FUNC, 1)[0], GL_GREATER);
    GLfloat reference = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    // With GL_GREATER, a fragment whose alpha is 1/255 or less is dropped, so nearly transparent
    // texels write nothing.
    EXPECT_NEAR(reference, 1.0f / 255.0f, 1e-6f);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
    // Rows of single bytes follow each other without padding. With the OpenGL default of 4, a row
    // of 3 bytes would be read as 4 and each further row would shift.
    EXPECT_EQ(Integers(GL_UNPACK_ALIGNMENT, 1)[0], 1);
    EXPECT_EQ(Integers(GL_SHADE_MODEL, 1)[0], GL_SMOOTH);
    EXPECT_EQ(Integers(GL_LINE_SMOOTH_HINT, 1)[0], GL_NICEST);
    EXPECT_EQ(Integers(GL_POLYGON_SMOOTH_HINT, 1)[0], GL_NICEST);
    EXPECT_EQ(Integers(GL_MATRIX_MODE, 1)[0], GL_MODELVIEW);
    // Starts at 1, the opposite of the expected zeros, so a query that wrote nothing would fail;
    // the current colour below does the same the other way round.
    GLfloat clear[4] = {1, 1, 1, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), std::vector<GLfloat>(4, 0.0f));
    GLfloat color[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(std::vector<GLfloat>(color, color + 4), std::vector<GLfloat>(4, 1.0f));
    const std::vector<GLfloat> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(ModelView(), identity);
}

// --- Frames, origin and clip -------------------------------------------------------------

TEST_F(GLRendererTest, TranslateMovesTheMatrixUnlessTheOffsetIsZero) {
    Begin();
    // The matrix of a running frame is the reference, so the test does not depend on what
    // RenderStart puts there.
    const std::vector<GLfloat> before = ModelView();
    renderer->Translate(PointT<double>(0, 0));
    EXPECT_EQ(ModelView(), before);
    renderer->Translate(PointT<double>(7, 3));
    const std::vector<GLfloat> moved = ModelView();
    EXPECT_EQ(moved[12], before[12] + 7);
    EXPECT_EQ(moved[13], before[13] + 3);
    renderer->FillRect(RectT<long>(0, 0, 2, 2), kRedColor, true);
    // Moving back by the same amount must restore the matrix exactly; small whole numbers leave no
    // rounding error.
    renderer->Translate(PointT<double>(-7, -3));
    EXPECT_EQ(ModelView(), before);
    End();
    // The 2 x 2 rectangle drawn at the origin now covers columns 7 and 8 and rows 3 and 4.
    EXPECT_EQ(Pixel(7, 3), kRed);
    EXPECT_EQ(Pixel(8, 4), kRed);
    EXPECT_EQ(Pixel(6, 3), kClear);
    EXPECT_EQ(Pixel(9, 5), kClear);
}

TEST_F(GLRendererTest, TheScissorBoxOfAClip) {
    struct Case {
        const char* what;
        RectT<double> clip;
        std::vector<GLint> box;
    };
    // One pixel just right of the viewport. A clip that shows nothing becomes this box, so all
    // drawing is cut away while the box keeps a positive size.
    const std::vector<GLint> nothing = {kWidth, 0, 1, 1};
    // OpenGL counts the box from the bottom, so its y is kHeight - (y + height). For the clip
    // inside, that is 80 - (20 + 40) = 20. From a negative x, the part left of 0 is cut off: -5 to
    // 15 becomes x 0, width 15. The clip wholly above keeps its size at y = 80 + 20 = 100, past
    // the top of the surface.
    const Case cases[] = {
        {"empty", {10, 10, 0, 5}, nothing},
        {"wholly left", {-30, 10, 20, 10}, nothing},
        {"wholly below", {10, 90, 20, 10}, nothing},
        {"wholly above", {10, -30, 20, 10}, {10, kHeight + 20, 20, 10}},
        {"from a negative x", {-5, 10, 20, 10}, {0, kHeight - 20, 15, 10}},
        {"inside", {10, 20, 30, 40}, {10, kHeight - 60, 30, 40}},
    };
    Begin();
    for (const Case& c : cases) {
        renderer->SetClipRect(c.clip);
        EXPECT_EQ(Integers(GL_SCISSOR_BOX, 4), c.box) << c.what;
    }
    End();
}

TEST_F(GLRendererTest, TheDefaultClipDrawsEverywhere) {
    // A fresh state's clip reaches far past the 32-bit range on both sides;
    // its box must still cover the viewport.
    Begin();
    // A default-constructed state supplies the clip; converting its edges without limiting them
    // first would overflow the integers of the box.
    renderer->SetClipRect(RenderState().clip);
    const std::vector<GLint> box = Integers(GL_SCISSOR_BOX, 4);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    EXPECT_GE(box[2], kWidth);
    EXPECT_GE(box[3], kHeight);
    renderer->FillRect(RectT<long>(0, 0, kWidth, kHeight), kRedColor, true);
    End();
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), kRed);
}

TEST_F(GLRendererTest, ClipPushesFollowTheOriginIntoTheScissorBox) {
    Begin();
    renderer->PushClipRect(RectT<double>(20, 10, 30, 30), RectT<double>(20, 10, 10, 10), nullptr, true);
    // The fill is far larger than the clip, so the edges read back are those of the clip: columns
    // 20 to 29 and rows 10 to 19.
    renderer->FillRect(RectT<long>(-5, -5, 100, 100), kGreenColor, true);
    renderer->PopState();
    End();
    EXPECT_EQ(Pixel(20, 10), kGreen);
    EXPECT_EQ(Pixel(29, 19), kGreen);
    EXPECT_EQ(Pixel(30, 19), kClear);
    EXPECT_EQ(Pixel(19, 10), kClear);
}

// A clip given with the frame in surface coordinates is in the new drawing
// coordinates: both back ends clip the surface there, and a state pushed and
// popped inside puts the same clip back.
TEST_F(GLRendererTest, AnAbsoluteClipLandsInTheNewDrawingCoordinatesInBothBackEnds) {
    const RCPtr<LGDIRenderer> cairo = MakeCairoRenderer();
    const RCPtr<LRenderContextInfo> cairoContext = MakeCairoContext(*cairo);
    const auto draw = [](LRenderer& r) {
        // The frame's corner (40, 20) becomes the origin and the clip is 30 x 20 from there, so
        // surface columns 40 to 69 and rows 20 to 39 may be painted.
        r.PushClipRect(RectT<double>(40, 20, 30, 20), RectT<double>(0, 0, 30, 20), nullptr, false);
        r.FillRect(RectT<long>(-100, -100, 300, 300), kRedColor, true);
        r.PushState();
        r.PopState();
        // Repeats the red fill in blue after the push and pop. If the restored clip were smaller
        // or elsewhere, red would remain; if it were larger, there would be more than 600 blue
        // pixels.
        r.FillRect(RectT<long>(-100, -100, 300, 300), kBlueColor, true);
        r.PopState();
    };
    Frame(*cairo, cairoContext, draw);
    // The Cairo frame is complete by now, and the OpenGL context stays current after End, which
    // Pixel and CountPixels need.
    Begin();
    draw(*renderer);
    End();
    const Platform::GdiBitmap& picture = CairoPicture(cairoContext);
    EXPECT_EQ(CountPixels(picture, kRed), 0) << "Cairo: the first fill landed elsewhere";
    EXPECT_EQ(CountPixels(picture, kBlue), 30 * 20) << "Cairo";
    EXPECT_EQ(picture.GetPixel(40, 20), kBlue);
    EXPECT_EQ(picture.GetPixel(69, 39), kBlue);
    EXPECT_EQ(CountPixels(kRed), 0) << "OpenGL: the first fill landed elsewhere";
    EXPECT_EQ(CountPixels(kBlue), 30 * 20) << "OpenGL";
    EXPECT_EQ(Pixel(40, 20), kBlue);
    EXPECT_EQ(Pixel(69, 39), kBlue);
}

TEST_F(GLRendererTest, ABlendFalseFillClearsToTransparentOutsideTheClipToo) {
    Begin();
    renderer->FillRect(RectT<long>(0, 0, kWidth, kHeight), kRedColor, true);
    renderer->SetClipRect(RectT<double>(0, 0, 5, 5));
    // Lies wholly outside the clip of 5 x 5. The clearing fill has to lift the scissor for its own
    // rectangle, and the green it is given is not used.
    renderer->FillRect(RectT<long>(10, 10, 20, 20), kGreenColor, false);
    // The clip is back in force afterwards.
    renderer->FillRect(RectT<long>(0, 0, kWidth, kHeight), kBlueColor, true);
    End();
    EXPECT_EQ(Pixel(15, 15), kClear);
    EXPECT_EQ(Pixel(29, 29), kClear);
    EXPECT_EQ(Pixel(30, 30), kRed);
    // The last fill covers the surface but reaches only the clip: (2, 2) turns blue and (6, 6)
    // keeps the first red.
    EXPECT_EQ(Pixel(2, 2), kBlue);
    EXPECT_EQ(Pixel(6, 6), kRed);
}

TEST_F(GLRendererTest, AMismatchedFinishRaisesBeforePresenting) {
    RCPtr<LRenderContextInfo> windowed = MakeContext(false);
    ASSERT_EQ(renderer->RenderStart(windowed), S_OK);
    auto* gl = dynamic_cast<LGLRenderContextInfo*>(windowed.Get());
    // The depth of the matrix stack is noted, so that a refused finish which had already popped
    // the frame's matrix would be noticed.
    const GLint depth = Integers(GL_MODELVIEW_STACK_DEPTH, 1)[0];
    // The frame was started on windowed but is finished with the fixture's context, so the call
    // must raise before it changes anything.
    const std::string message = MessageOf<std::runtime_error>([&] { renderer->RenderFinish(context); });
    EXPECT_NE(message.find("RenderFinish context does not match RenderStart context"), std::string::npos)
        << message;
    // Nothing was presented or let go: the frame goes on.
    EXPECT_TRUE(gl->GetGLContext()->IsCurrent());
    EXPECT_EQ(Integers(GL_MODELVIEW_STACK_DEPTH, 1)[0], depth);
    EXPECT_EQ(renderer->GetActiveContextCount(), 1u);
    // The right context still ends the frame normally, which shows that the failed call did no
    // harm to it.
    EXPECT_EQ(renderer->RenderFinish(windowed), S_OK);
    // A context that is not offscreen is let go after its frame.
    EXPECT_FALSE(gl->GetGLContext()->IsCurrent());
    EXPECT_EQ(renderer->GetActiveContextCount(), 0u);
}

TEST_F(GLRendererTest, AnInnerFrameGivesTheOuterContextBackWithItsViewport) {
    RCPtr<LRenderContextInfo> inner;
    ASSERT_EQ(renderer->InitRenderContextInfo(RectT<long>(0, 0, 30, 20), nullptr, true, inner), S_OK);
    Begin();
    // A frame inside a frame: the renderer switches to the inner context with its own viewport and
    // has to remember the outer one.
    ASSERT_EQ(renderer->RenderStart(inner), S_OK);
    EXPECT_EQ(Integers(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, 30, 20}));
    renderer->RenderFinish(inner);
    EXPECT_TRUE(dynamic_cast<LGLRenderContextInfo*>(context.Get())->GetGLContext()->IsCurrent());
    EXPECT_EQ(Integers(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, kWidth, kHeight}));
    // Draws after the inner frame to prove that the outer context takes drawing again, beyond
    // reporting the right viewport.
    renderer->FillRect(RectT<long>(0, 0, 4, 4), kBlueColor, true);
    End();
    EXPECT_EQ(Pixel(3, 3), kBlue);
}

// --- Figures -----------------------------------------------------------------------------------

TEST_F(GLRendererTest, ACachedFigureCompilesOnceReplaysAndRebuildsWhenChanged) {
    PolylineT<float> square = Square(0, 0, 10, 1);
    Begin();
    // The points are compiled at the origin; offset, scale and colour are applied outside the
    // list, so one list serves each placement.
    renderer->FillPolygon(square, kRedColor, PointT<float>(10, 10), PointT<float>(1, 1), true);
    const LGLDisplayList* compiled = CachedList(renderer->GetFilledPolygonCache(), square);
    ASSERT_TRUE(compiled);
    // Replayed at another offset, scale and colour: only the matrix and the
    // colour differ.
    renderer->FillPolygon(square, kBlueColor, PointT<float>(40, 10), PointT<float>(2, 2), true);
    EXPECT_EQ(CachedList(renderer->GetFilledPolygonCache(), square), compiled);
    End();
    EXPECT_EQ(Pixel(15, 15), kRed);
    // At scale 2 the side of 10 becomes 20, so the copy covers 40 to 59 across and 10 to 29 down;
    // (59, 29) is its last pixel.
    EXPECT_EQ(Pixel(59, 29), kBlue);
    EXPECT_EQ(Pixel(61, 31), kClear);

    // Moved points with the flag set: built anew.
    square.Points()[2] = {20, 20};
    square.SetChanged(true);
    Begin();
    renderer->FillPolygon(square, kRedColor, PointT<float>(10, 10), PointT<float>(1, 1), true);
    End();
    // Drawing takes the flag back once the new list is built, or the figure would be compiled anew
    // at each call.
    EXPECT_FALSE(square.IsChanged());
    EXPECT_NE(CachedList(renderer->GetFilledPolygonCache(), square), compiled);
    // Lies at (14, 14) in the figure's own coordinates, inside the moved corner but outside the
    // old square.
    EXPECT_EQ(Pixel(24, 24), kRed);
}

TEST_F(GLRendererTest, AnOutlineThatConsumesTheChangeMakesTheFillRebuild) {
    PolylineT<float> square = Square(0, 0, 10, 1);
    Begin();
    renderer->FillPolygon(square, kRedColor, PointT<float>(10, 10), PointT<float>(1, 1), true);
    End();
    ASSERT_TRUE(CachedList(renderer->GetFilledPolygonCache(), square));

    // Replaces the points behind the compiled fill; the flag set next is the only sign of the
    // change that the renderer gets.
    square.Points() = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
    square.SetChanged(true);
    Begin();
    renderer->DrawPolygon(square, kGreenColor, PointT<float>(10, 10), PointT<float>(1, 1), true);
    // Drawing the outline clears the flag that all caches share, so it must drop the fill's list
    // as well. Otherwise the fill below would find no change and replay the old square of 10.
    EXPECT_FALSE(CachedList(renderer->GetFilledPolygonCache(), square));
    renderer->FillPolygon(square, kRedColor, PointT<float>(10, 10), PointT<float>(1, 1), true);
    End();
    // Inside the new square, which reaches from 10 to 39, but beyond the old one, which ended at
    // 19.
    EXPECT_EQ(Pixel(30, 30), kRed) << "the fill shows the new points";
}

TEST_F(GLRendererTest, AnUncachedFigureLeavesNoList) {
    PolylineT<float> line;
    line.Points() = {{0, 0}, {50, 0}};
    line.SetLineWidth(3);
    Begin();
    // A width of 3 around y = 10.5 spans 9 to 12, so row 10 is fully covered and its colour is
    // exact.
    renderer->DrawPolyline(line, kRedColor, PointT<float>(5, 10.5f), PointT<float>(1, 1), true);
    ASSERT_TRUE(CachedList(renderer->GetPolylineCache(), line));
    // With caching off, the figure is drawn directly and the list left by the call before is
    // removed too.
    renderer->DrawPolyline(line, kRedColor, PointT<float>(5, 20.5f), PointT<float>(1, 1), false);
    EXPECT_FALSE(CachedList(renderer->GetPolylineCache(), line));
    End();
    EXPECT_EQ(Pixel(30, 10), kRed);
    EXPECT_EQ(Pixel(30, 20), kRed);
}

TEST_F(GLRendererTest, ASquareOutlineStaysOpenBetweenItsLastAndFirstPoints) {
    PolylineT<float> square = Square(10.5f, 10.5f, 40, 3);
    Begin();
    renderer->DrawPolygon(square, kRedColor, PointT<float>(0, 0), PointT<float>(1, 1), true);
    End();
    EXPECT_EQ(Pixel(30, 10), kRed) << "top";
    EXPECT_EQ(Pixel(50, 30), kRed) << "right";
    EXPECT_EQ(Pixel(30, 50), kRed) << "bottom";
    // The points are joined in order and the last is not linked to the first, so three sides are
    // drawn. FillPolygon, in contrast, closes its figure.
    EXPECT_EQ(Pixel(10, 30), kClear) << "left, from the last point back to the first";
}

TEST_F(GLRendererTest, LineSegmentsArePairsOfPoints) {
    PolylineT<float> segments;
    // Points 0 and 1 make the first segment, 2 and 3 the second.
    segments.Points() = {{10, 10.5f}, {40, 10.5f}, {10, 30.5f}, {40, 30.5f}};
    segments.SetLineWidth(3);
    Begin();
    renderer->DrawLineSegments(segments, kGreenColor, PointT<float>(0, 0), PointT<float>(1, 1), true);
    End();
    EXPECT_EQ(Pixel(25, 10), kGreen);
    EXPECT_EQ(Pixel(25, 30), kGreen);
    EXPECT_EQ(Pixel(40, 20), kClear) << "no line joins the two segments";
}

TEST_F(GLRendererTest, AColorRectListIsCompiledWithItsColours) {
    ColorRectListT<float> list;
    list.Add(RectT<float>(0, 0, 5, 5), Color(kRed));
    list.Add(RectT<float>(2, 2, 5, 5), Color(kGreen));
    // Doubled, the rectangles span 0 to 10 and 4 to 14, and with the offset 10 to 19 and 14 to 23
    // in both directions. They overlap from 14 to 19.
    list.SetScale(2, 2);
    Begin();
    renderer->FillColorRectList(list, PointT<double>(10, 10), true);
    const auto* entry = renderer->GetColorRectListCache().FindEntry(list.GetHandle());
    ASSERT_TRUE(entry && entry->object);
    // Borrowed from the cache entry, and compared after the second drawing to show that the same
    // list was replayed.
    const LGLDisplayList* compiled = entry->object.Get();
    renderer->FillColorRectList(list, PointT<double>(50, 10), true);
    EXPECT_EQ(renderer->GetColorRectListCache().FindEntry(list.GetHandle())->object.Get(), compiled);
    End();
    // The last rectangle is drawn first, so the first one lies on top.
    EXPECT_EQ(Pixel(15, 15), kRed);
    // Past the first rectangle's edge, so only the second can have painted it; (62, 22) is the
    // same place in the replayed copy.
    EXPECT_EQ(Pixel(22, 22), kGreen);
    EXPECT_EQ(Pixel(55, 15), kRed);
    EXPECT_EQ(Pixel(62, 22), kGreen);
}

// --- Bitmaps ------------------------------------------------------------------------------------

TEST_F(GLRendererTest, ABitmapOfTheRectanglesSizeIsOneQuadForEveryResizeType) {
    const RCPtr<LBitmap> bitmap = PatternBitmap(10, 10);
    // Type 3 is not a valid resize type, but with equal sizes the type does not matter, so it must
    // draw here and not raise as it does in the next test.
    for (int32_t type : {0, 1, 2, 3}) {
        Begin();
        renderer->DrawBitmap(bitmap, RectT<long>(20, 20, 10, 10), type);
        End();
        EXPECT_EQ(Pixel(20, 20), PatternPixel(0, 0)) << type;
        EXPECT_EQ(Pixel(29, 29), PatternPixel(9, 9)) << type;
        EXPECT_EQ(Pixel(24, 27), PatternPixel(4, 7)) << type;
        EXPECT_EQ(Pixel(30, 30), kClear) << type;
    }
}

TEST_F(GLRendererTest, AnUnknownResizeTypeRaisesAndANullBitmapFails) {
    const RCPtr<LBitmap> bitmap = PatternBitmap(10, 10);
    Begin();
    const std::string message =
        MessageOf<std::logic_error>([&] { renderer->DrawBitmap(bitmap, RectT<long>(0, 0, 20, 20), 3); });
    EXPECT_TRUE(Testing::StartsWith(
        message, "Logic Error : Invalid ResizeType passed to DrawBitmap! : TQ::LGLRenderer::DrawBitmap"))
        << message;
    const std::string failed = MessageOf<FailedResultException>(
        [&] { renderer->DrawBitmap(nullptr, RectT<long>(0, 0, 20, 20), 0); });
    // 80070057 is the code of E_INVALIDARG in hexadecimal.
    EXPECT_TRUE(
        Testing::StartsWith(failed, "Failed Result : TQRESULT = 80070057 : TQ::LGLRenderer::DrawBitmap"))
        << failed;
    // Neither exception ended the frame, so it is still finished in the normal way.
    End();
}

TEST_F(GLRendererTest, TilingDrawsWholeTilesReachingPastTheRectangle) {
    const RCPtr<LBitmap> bitmap = PatternBitmap(10, 10);
    Begin();
    // 25 / 10 rounds up to 3 tiles each way. They cover 20 to 49, so 50 is the first clear column
    // and row.
    renderer->DrawBitmap(bitmap, RectT<long>(20, 20, 25, 25), LRenderer::kResizeTile);
    End();
    // Three columns and three rows, the last ones 5 pixels past the rectangle.
    for (int32_t column = 0; column < 3; ++column)
        for (int32_t row = 0; row < 3; ++row) {
            EXPECT_EQ(Pixel(20 + 10 * column, 20 + 10 * row), PatternPixel(0, 0)) << column << "," << row;
            EXPECT_EQ(Pixel(29 + 10 * column, 29 + 10 * row), PatternPixel(9, 9)) << column << "," << row;
        }
    EXPECT_EQ(Pixel(50, 20), kClear);
    EXPECT_EQ(Pixel(20, 50), kClear);
}

TEST_F(GLRendererTest, TilingAHugeRectangleDrawsOnlyTheVisibleTiles) {
    // A 1 x 1 bitmap over two billion pixels would be two billion quads.
    const RCPtr<LBitmap> dot = PatternBitmap(1, 1);
    Begin();
    // The shift of the origin must enter the choice of visible tiles; leaving it out would miss
    // the edge by 3 columns.
    renderer->Translate(PointT<double>(3, 0));
    // The rectangle reaches from x = -2,000,000,000 to 100,000,000, so the tiles must start near
    // the viewport's left edge and not at the rectangle's own.
    renderer->DrawBitmap(dot, RectT<long>(-2000000000, 5, 2100000000, 2), LRenderer::kResizeTile);
    renderer->Translate(PointT<double>(-3, 0));
    End();
    // The first and the last visible column are both painted, and a height of 2 fills rows 5 and 6
    // but not 7.
    EXPECT_EQ(Pixel(0, 5), PatternPixel(0, 0));
    EXPECT_EQ(Pixel(kWidth - 1, 6), PatternPixel(0, 0));
    EXPECT_EQ(Pixel(kWidth / 2, 7), kClear);
}

TEST_F(GLRendererTest, StretchAndCenterPlaceTheBitmap) {
    const RCPtr<LBitmap> bitmap = PatternBitmap(10, 10);
    Begin();
    renderer->DrawBitmap(bitmap, RectT<long>(0, 0, 20, 20), LRenderer::kResizeStretch);
    renderer->DrawBitmap(bitmap, RectT<long>(40, 0, 25, 25), LRenderer::kResizeCenter);
    End();
    // Only the alpha is checked in the stretched copy, not a colour of the pattern.
    EXPECT_EQ(Pixel(17, 17) >> 24, 0xFFu);
    EXPECT_EQ(Pixel(20, 5), kClear);
    EXPECT_EQ(Pixel(5, 20), kClear);
    EXPECT_EQ(Pixel(47, 7), PatternPixel(0, 0)) << "(25 - 10) / 2 = 7";
    EXPECT_EQ(Pixel(56, 16), PatternPixel(9, 9));
    EXPECT_EQ(Pixel(46, 7), kClear);
}

TEST_F(GLRendererTest, ViewsOfOneImageShareOneTexture) {
    const RCPtr<LBitmap> sheet = PatternBitmap(20, 10);
    // Both views refer to the pixels of the sheet, each with its own source rectangle, so one
    // upload of the sheet can serve both.
    const RCPtr<LBitmap> left = sheet->GetSubBitmap(RectT<long>(0, 0, 10, 10));
    const RCPtr<LBitmap> right = sheet->GetSubBitmap(RectT<long>(10, 0, 10, 10));
    ASSERT_TRUE(left && right);
    Begin();
    renderer->DrawBitmap(left, RectT<long>(0, 0, 10, 10), 0);
    renderer->DrawBitmap(right, RectT<long>(30, 0, 10, 10), 0);
    End();
    // The count is by image: two entries here would mean the same pixels were uploaded twice.
    EXPECT_EQ(renderer->GetBitmapTextureCache().GetListedCount(), 1);
    EXPECT_EQ(Pixel(0, 0), PatternPixel(0, 0));
    // The right view starts at column 10 of the sheet; drawing it without that offset would show
    // column 0 again.
    EXPECT_EQ(Pixel(30, 0), PatternPixel(10, 0));
    EXPECT_EQ(Pixel(39, 9), PatternPixel(19, 9));
}

// --- Text ---------------------------------------------------------------------------------------

TEST_F(GLRendererTest, TextInkLiesInsideItsMeasuredRectangle) {
    // Fonts take their metrics from the application's measuring renderer,
    // which is this one in a program drawing through OpenGL.
    app.SetMeasurementRenderer(RCPtr<LMeasurementRenderer>(renderer.Get()));
    RCPtr<LFont> font;
    LFont::Create(font, L"DejaVu Sans", 20.0f, 0);
    const WString text(L"Hg");
    // Measured after the application was given its measuring renderer, so the font's metrics and
    // the drawing come from the same source.
    const RectT<float> measured = renderer->MeasureText(text, font);
    ASSERT_GT(measured.width, 0.0f);
    ASSERT_GT(measured.height, 0.0f);
    const PointT<long> at(30, 30);
    Begin();
    renderer->DrawText(text, font, at, RGBAColor(1, 1, 1, 1));
    End();
    int32_t ink = 0;
    // The minima start at the far edges and the maxima at -1, so the first inked pixel sets all
    // four.
    int32_t left = kWidth, top = kHeight, right = -1, bottom = -1;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if ((Pixel(x, y) >> 24) != 0) {
                ++ink;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(ink, 40);
    const std::string where = "measured " + std::to_string(measured.x) + "," + std::to_string(measured.y) +
                              " " + std::to_string(measured.width) + "x" + std::to_string(measured.height) +
                              ", ink " + std::to_string(left) + ".." + std::to_string(right) + " x " +
                              std::to_string(top) + ".." + std::to_string(bottom);
    // The measure counts from the baseline, which lies the font's ascent
    // (negative) below the position.
    const float baseline = static_cast<float>(at.y - font->GetAscent());
    // Taken back before TearDown drops the renderer, so the application is not left measuring
    // through it.
    app.SetMeasurementRenderer(nullptr);
    // The far edges are exclusive: a rectangle from 30 with a width of 10 may have ink in columns
    // 30 to 39, hence less-than for right and bottom.
    EXPECT_GE(left, at.x + measured.x) << where;
    EXPECT_LT(right, at.x + measured.x + measured.width) << where;
    EXPECT_GE(top, baseline + measured.y) << where;
    EXPECT_LT(bottom, baseline + measured.y + measured.height) << where;
}

TEST_F(GLRendererTest, ALineAfterTextOrABitmapIsNotTinted) {
    RCPtr<LFont> font;
    LFont::Create(font, L"DejaVu Sans", 20.0f, 0);
    Begin();
    // Text and bitmaps leave texturing on and their texture bound. A line drawn in that state
    // would have its colour multiplied by a texel, so the line calls must turn texturing off
    // first.
    renderer->DrawText(WString(L"Hg"), font, PointT<long>(5, 5), kRedColor);
    renderer->DrawLine(PointT<float>(0, 60.5f), PointT<float>(100, 60.5f), kBlueColor, 3);
    renderer->DrawBitmap(PatternBitmap(4, 4), RectT<long>(100, 0, 4, 4), 0);
    renderer->DrawRect(RectT<long>(80, 20, 30, 30), kGreenColor, 3);
    End();
    // The exact colour is required; any tint from the atlas or the pattern would change it.
    EXPECT_EQ(Pixel(50, 60), kBlue);
    EXPECT_EQ(Pixel(95, 20), kGreen);
}

// --- Copies and the purge -------------------------------------------------------------------------

TEST_F(GLRendererTest, CopiesAreNotImplementedAndCheckTheirSource) {
    RCPtr<LRenderContextInfo> windowed = MakeContext(false);
    Begin();
    // The source passes the checks, being an offscreen context of this renderer, so the answer is
    // that copying is not implemented. A windowed or null source is refused earlier with
    // E_INVALIDARG.
    EXPECT_EQ(renderer->CopyContextRect(context, PointT<long>(0, 0), RectT<long>(0, 0, 5, 5)), E_NOTIMPL);
    EXPECT_EQ(renderer->CopyContext(context, PointT<long>(1, 1)), E_NOTIMPL);
    EXPECT_EQ(renderer->CopyContextRect(windowed, PointT<long>(0, 0), RectT<long>(0, 0, 5, 5)), E_INVALIDARG);
    EXPECT_EQ(renderer->CopyContext(nullptr, PointT<long>(1, 1)), E_INVALIDARG);
    End();
    // The refused copies must not leave a context on the stack of active ones.
    EXPECT_EQ(renderer->GetActiveContextCount(), 0u);
}

TEST_F(GLRendererTest, TheCachesArePurgedAtTheEndOfTheFirstOutermostFrameAfterFiveMinutes) {
    PolylineT<float> square = Square(0, 0, 10, 1);
    // Looking an entry up does not count as a use: the last check expects the figure to be gone
    // although listed() was called within the period.
    const auto listed = [&] { return CachedList(renderer->GetFilledPolygonCache(), square) != nullptr; };
    Begin();
    renderer->FillPolygon(square, kRedColor, PointT<float>(0, 0), PointT<float>(1, 1), true);
    End();
    // Exactly the interval: the purge needs more than that, so the time of the last purge stays at
    // 0 and the next millisecond makes it due.
    clock.Advance(LGLRenderer::kPurgeIntervalMs);
    Begin();
    End();
    EXPECT_EQ(renderer->GetLastPurgeTime(), 0u) << "exactly five minutes is not past them";

    // Due now, but an inner frame's end does not purge.
    clock.Advance(1);
    RCPtr<LRenderContextInfo> inner;
    renderer->InitRenderContextInfo(RectT<long>(0, 0, 10, 10), nullptr, true, inner);
    PolylineT<float> other = Square(20, 20, 10, 1);
    Begin();
    renderer->FillPolygon(other, kRedColor, PointT<float>(0, 0), PointT<float>(1, 1), true);
    // The purge waits for the outermost frame, so lists and textures the outer frame is still
    // using are not removed halfway through it.
    renderer->RenderStart(inner);
    renderer->RenderFinish(inner);
    EXPECT_EQ(renderer->GetLastPurgeTime(), 0u);
    End();
    // The purge time is the clock's value, the interval plus 1, and the next period counts from
    // there.
    EXPECT_EQ(renderer->GetLastPurgeTime(), LGLRenderer::kPurgeIntervalMs + 1);
    // The figure was drawn before this purge, which therefore keeps it and starts a new period of
    // use.
    EXPECT_TRUE(listed()) << "used since the previous purge";

    // The square is not drawn in this period, so the second purge removes its list.
    clock.Advance(LGLRenderer::kPurgeIntervalMs + 1);
    Begin();
    End();
    EXPECT_FALSE(listed()) << "unused for a whole period";
}

// --- Error boxes -----------------------------------------------------------------------------------

// A context maker failing at a chosen step: for every context, or only for
// render contexts (the renderer's own succeeds).
Platform::GLFailure g_failAt = Platform::GLFailure::NoFailure;
// When false, the renderer's own context is really made and only the contexts sharing with it
// fail.
bool g_failOwnContext = true;

std::unique_ptr<Platform::GLContext> FailingMaker(const LGLRenderer::ContextRequest& request,
                                                  Platform::GLFailure& failure, std::string& error) {
    // A request without shareWith is the renderer's own context; render contexts name that one to
    // share its textures and lists.
    if (!request.shareWith && !g_failOwnContext)
        return LGLRenderer::MakePlatformContext(request, failure, error);
    // A failure is reported by all three: the step, the text that ends up in the exception, and
    // the null result.
    failure = g_failAt;
    error = "refused by the test";
    return nullptr;
}

class GLRendererErrorTest : public ::testing::Test {
protected:
    void TearDown() override {
        // These are globals, so they are put back here; otherwise a later test would start with
        // the failure chosen by this one.
        g_failAt = Platform::GLFailure::NoFailure;
        g_failOwnContext = true;
    }

    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
};

TEST_F(GLRendererErrorTest, AFailedStepShowsItsBoxAndRaises) {
    const WString advice(
        L"Updating your video card driver, with the latest driver from the manufacturer of your "
        L"video card, may solve this issue.");
    struct Case {
        Platform::GLFailure step;
        const wchar_t* message;
    };
    // Failing at the display or at the configuration shows the same text, since both count as
    // finding no pixel format.
    const Case cases[] = {
        {Platform::GLFailure::Display, L"ChoosePixelFormat failed."},
        {Platform::GLFailure::Configuration, L"ChoosePixelFormat failed."},
        {Platform::GLFailure::Surface, L"SetPixelFormat failed."},
        {Platform::GLFailure::Context, L"wglCreateContext failed."},
    };
    for (const Case& c : cases) {
        g_failAt = c.step;
        // One application collects the boxes of all four cases, so each case checks that exactly
        // one was added.
        const size_t before = app.GetMessageBoxes().size();
        const std::string message = MessageOf<std::runtime_error>(
            [&] { RCPtr<LGLRenderer> made(new LGLRenderer(nullptr, nullptr, &FailingMaker)); });
        EXPECT_TRUE(Testing::StartsWith(message,
                                        "Runtime Error : refused by the test : TQ::LGLRenderer::LGLRenderer"))
            << message;
        ASSERT_EQ(app.GetMessageBoxes().size(), before + 1);
        const auto& box = app.GetMessageBoxes().back();
        // The advice follows the message directly, without a blank between them, because the
        // message text ends at its full stop.
        EXPECT_EQ(box.text, WString(c.message) + advice);
        EXPECT_EQ(box.caption, WString(L"OpenGL Error"));
        EXPECT_EQ(box.flags, Platform::MessageBoxes::kIconWarning);
    }
}

TEST_F(GLRendererErrorTest, AContextThatCannotBeMadeRaisesFromInit) {
    // The renderer's own context is real in this test, so it needs a working OpenGL, unlike the
    // cases above.
    TQ_REQUIRE_OFFSCREEN_GL();
    g_failOwnContext = false;
    g_failAt = Platform::GLFailure::Surface;
    RCPtr<LGLRenderer> renderer(new LGLRenderer(nullptr, nullptr, &FailingMaker));
    // Making the renderer succeeded without a box; the single box counted below then belongs to
    // the render context.
    EXPECT_TRUE(app.GetMessageBoxes().empty());
    RCPtr<LRenderContextInfo> out;
    const std::string message = MessageOf<std::runtime_error>(
        [&] { renderer->InitRenderContextInfo(RectT<long>(0, 0, 10, 10), nullptr, true, out); });
    EXPECT_NE(message.find("TQ::LGLRenderer::InitRenderContextInfo"), std::string::npos) << message;
    // A failed call leaves the result empty, so a caller that catches the exception holds no
    // half-made context.
    EXPECT_FALSE(out);
    ASSERT_EQ(app.GetMessageBoxes().size(), 1u);
    EXPECT_TRUE(app.GetMessageBoxes()[0].text.StartsWith(WString(L"SetPixelFormat failed.Updating")));
}

TEST_F(GLRendererErrorTest, AStringTableTextIsShownLiterally) {
    RCPtr<LStringTable> framework;
    GetFrameworkStringTable(framework);
    // A copy is changed and installed, so the framework's own table stays as it is for other
    // tests.
    RCPtr<LStringTable> table = framework->CreateCopy();
    StringTableEntry entry;
    // Full of conversions without arguments. If the text were used as a format, %s would read an
    // argument that does not exist and %n would write through one; it must come out unchanged.
    entry.texts[kLanguageEnglish] = WString(L"Choose %s%d%n%ls %99999s failed. ");
    table->SetEntry(L"GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT", entry);
    app.SetStringTable(table);
    g_failAt = Platform::GLFailure::Display;
    EXPECT_THROW(RCPtr<LGLRenderer>(new LGLRenderer(nullptr, nullptr, &FailingMaker)), std::runtime_error);
    ASSERT_EQ(app.GetMessageBoxes().size(), 1u);
    EXPECT_TRUE(
        app.GetMessageBoxes()[0].text.StartsWith(WString(L"Choose %s%d%n%ls %99999s failed. Updating")))
        << app.GetMessageBoxes()[0].text;
}

TEST(GLRendererErrorText, OnlyTheFirstCodeAndTextAreFilledIn) {
    struct Case {
        const wchar_t* format;
        const wchar_t* expected;
    };
    // The code goes into the first %d and the text into the first %s, whichever comes first.
    // Further ones, other conversions and a lone % at the end stay as they are.
    const Case cases[] = {
        {L"wglMakeCurrent failed with error %d: %s.",
         L"wglMakeCurrent failed with error 12297: EGL_BAD_MATCH."},
        {L"%s %s %d %d %n %x %", L"EGL_BAD_MATCH %s 12297 %d %n %x %"},
        {L"no conversions", L"no conversions"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LGLRenderer::FormatErrorText(WString(c.format), 12297, WString(L"EGL_BAD_MATCH")),
                  WString(c.expected))
            << WString(c.format);
}

// --- The same drawing through Cairo ------------------------------------------------------------------

TEST_F(GLRendererTest, FillsAndBitmapsMatchTheCairoRenderer) {
    const RCPtr<LGDIRenderer> cairo = MakeCairoRenderer();
    const RCPtr<LRenderContextInfo> cairoContext = MakeCairoContext(*cairo);
    const RCPtr<LBitmap> bitmap = PatternBitmap(12, 8);
    // One function draws for both renderers, so the pictures can differ only through the back
    // ends.
    const auto draw = [&](LRenderer& r) {
        r.FillRect(RectT<long>(0, 0, kWidth, kHeight), RGBAColor(0.2f, 0.3f, 0.4f, 1), true);
        r.FillRect(RectT<long>(5, 5, 40, 20), kRedColor, true);
        // Half-transparent green over red and over the background, which tests the blending of
        // straight alpha.
        r.FillRect(RectT<long>(20, 10, 40, 30), RGBAColor(0, 1, 0, 0.5f), true);
        r.PushClipRect(RectT<double>(60, 0, 50, 50), RectT<double>(0, 0, 45, 45), nullptr, true);
        r.DrawBitmap(bitmap, RectT<long>(0, 0, 12, 8), LRenderer::kResizeStretch);
        r.DrawBitmap(bitmap, RectT<long>(0, 10, 50, 30), LRenderer::kResizeTile);
        r.PopState();
        // The frame colour has an alpha of 0, so only the blue fill may be seen.
        r.FillAndFrameRect(RectT<long>(10, 50, 30, 20), kBlueColor, RGBAColor(0, 0, 0, 0), 1);
    };
    Frame(*cairo, cairoContext, draw);
    Begin();
    draw(*renderer);
    End();
    const Platform::GdiBitmap& picture = CairoPicture(cairoContext);
    int32_t differing = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t gl = Pixel(x, y);
            const uint32_t gdi = picture.GetPixel(x, y);
            // Colours only: blending also scales the surface's alpha here,
            // where Cairo's over leaves an opaque surface opaque.
            for (int shift = 0; shift < 24; shift += 8) {
                // Shifts of 0, 8 and 16 take blue, green and red out of both values.
                const int a = static_cast<int>((gl >> shift) & 0xFF);
                const int b = static_cast<int>((gdi >> shift) & 0xFF);
                // A difference of 2 of 255 is allowed, since the back ends may round a blend
                // differently.
                if (std::abs(a - b) > 2) {
                    // Each differing pixel is counted, but only the first five are reported, so a
                    // wholly wrong picture does not flood the output.
                    if (++differing <= 5)
                        ADD_FAILURE()
                            << "at " << x << "," << y << std::hex << ": " << gl << " against " << gdi;
                    // One differing channel is enough; leaving the channel loop counts the pixel
                    // once.
                    break;
                }
            }
        }
    EXPECT_EQ(differing, 0);
}

// A frame at a new size, or one that paints the whole viewport, starts from a
// cleared surface in both back ends: no strip of the old picture stays where
// nothing draws now. A frame that paints a part keeps the rest.
TEST_F(GLRendererTest, AResizedOrWholeFrameStartsClearedAsWithCairo) {
    const RCPtr<LGDIRenderer> cairo = MakeCairoRenderer();
    const RectT<long> whole(0, 0, kWidth, kHeight);
    struct Case {
        const char* name;
        RectT<long> viewport;
        RectT<long> update;
        // Red pixels still expected after the second frame: none where it started cleared,
        // otherwise 120 x 80 - 100 = 9,500, the surface without the green square.
        int32_t redLeft;
    };
    const Case cases[] = {
        {"a new size", RectT<long>(0, 0, kWidth, kHeight - 10), RectT<long>(), 0},
        {"the whole viewport", whole, whole, 0},
        {"a part", whole, RectT<long>(0, 0, 20, 20), kWidth * kHeight - 100},
    };
    for (const Case& c : cases) {
        // New contexts for each case, so neither the size nor the picture of the case before
        // carries over.
        const RCPtr<LRenderContextInfo> gl = MakeContext(true);
        const RCPtr<LRenderContextInfo> gdi = MakeCairoContext(*cairo);
        const std::pair<LRenderer*, RCPtr<LRenderContextInfo>> targets[] = {{renderer.Get(), gl},
                                                                            {cairo.Get(), gdi}};
        for (const auto& [r, target] : targets) {
            // The first frame paints the surface red, which makes anything kept from it visible in
            // the count.
            Frame(*r, target, [&](LRenderer& on) { on.FillRect(whole, kRedColor, true); });
            // The viewport and the update region are changed between the frames, as a window would
            // on a resize or a partial repaint; the renderer reads them when the second frame
            // starts.
            target->viewport = c.viewport;
            // A case without an update rectangle leaves the region empty, so only the new size can
            // cause the clearing.
            target->updateRegion.Clear();
            if (c.update.width > 0)
                target->updateRegion.AddRect(c.update.x, c.update.y, c.update.Right(), c.update.Bottom());
            Frame(*r, target,
                  [](LRenderer& on) { on.FillRect(RectT<long>(0, 0, 10, 10), kGreenColor, true); });
        }
        // The Cairo frames came last but do not touch OpenGL, so the offscreen context of this
        // case is still current and the counts read its surface.
        EXPECT_EQ(CountPixels(kRed), c.redLeft) << "OpenGL, " << c.name;
        EXPECT_EQ(CountPixels(kGreen), 100) << "OpenGL, " << c.name;
        EXPECT_EQ(CountPixels(CairoPicture(gdi), kRed), c.redLeft) << "Cairo, " << c.name;
        EXPECT_EQ(CountPixels(CairoPicture(gdi), kGreen), 100) << "Cairo, " << c.name;
    }
}

} // namespace
} // namespace TQ
