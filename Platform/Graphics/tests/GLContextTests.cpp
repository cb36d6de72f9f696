/*
 * Exercises real offscreen GL contexts by drawing, reading pixels back and sharing objects, and
 * checks the error reports of contexts that cannot be made. GL calls act on whichever context is
 * current, so the order of creation, MakeCurrent and reset matters in each sharing test. The
 * window resolver is tested with a fake function and needs no GL at all.
 */
#include "Platform/Graphics/GLContext.h"
#include "testing/ui/OffscreenGL.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Platform::GLContext;

[[maybe_unused]] const bool g_gl = TQTest::InstallOffscreenGLEnvironment();

// Packs the bytes as 0xRRGGBBAA whatever the machine's byte order, so opaque red reads 0xFF0000FF
// and opaque blue 0x0000FFFF. The current context is the one read.
uint32_t ReadPixelRGBA(int32_t x, int32_t y) {
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return static_cast<uint32_t>(rgba[0]) << 24 | static_cast<uint32_t>(rgba[1]) << 16 |
           static_cast<uint32_t>(rgba[2]) << 8 | rgba[3];
}

TEST(GLContext, OffscreenContextIsACompatibilityContextThatDraws) {
    std::unique_ptr<GLContext> context;
    // The lines below use the context without checking it, so the macro has to leave the test when
    // it cannot supply one.
    TQ_OFFSCREEN_GL_OR_SKIP(context, 64, 32);
    EXPECT_TRUE(context->IsCurrent());
    EXPECT_TRUE(context->IsOffscreen());
    EXPECT_FALSE(context->IsDoubleBuffered());
    EXPECT_TRUE(context->SwapKeepsBackBuffer());
    EXPECT_EQ(context->GetWidth(), 64);
    EXPECT_EQ(context->GetHeight(), 32);

    // Immediate mode inside a display list: the 1.x path the renderer uses.
    glViewport(0, 0, 64, 32);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel and y grows downwards, because bottom is given as 32 and top as 0.
    glOrtho(0, 64, 32, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLuint list = glGenLists(1);
    ASSERT_NE(list, 0u);
    // GL_COMPILE only records the commands; nothing is drawn until glCallList.
    glNewList(list, GL_COMPILE);
    glColor4f(1, 0, 0, 1);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(32, 0);
    glVertex2f(32, 32);
    glVertex2f(0, 32);
    glEnd();
    glEndList();
    glCallList(list);
    glDeleteLists(list, 1);
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // glReadPixels counts y from the bottom, opposite to the projection above. That does not
    // matter here, as the red quad spans the full height: column 5 is inside its 32 columns and
    // column 40 still shows the blue clear.
    EXPECT_EQ(ReadPixelRGBA(5, 5), 0xFF0000FFu);
    EXPECT_EQ(ReadPixelRGBA(40, 5), 0x0000FFFFu);

    // The swap of an offscreen surface does nothing and keeps the picture.
    EXPECT_TRUE(context->SwapBuffers());
    EXPECT_EQ(ReadPixelRGBA(5, 5), 0xFF0000FFu);

    // Starts at 0 because a context older than OpenGL 3.2 does not know this query and leaves the
    // variable unwritten. The check therefore asks only that the core bit is clear.
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0) << "a core profile has no display lists";
}

TEST(GLContext, SharedContextSeesTheOtherContextsTextures) {
    std::unique_ptr<GLContext> first;
    TQ_OFFSCREEN_GL_OR_SKIP(first, 8, 8);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures merely reserves a name; the first bind makes the texture object, without which
    // glIsTexture would answer false.
    glBindTexture(GL_TEXTURE_2D, texture);
    std::string error;
    std::unique_ptr<GLContext> second = GLContext::CreateOffscreen(8, 8, error, first.get());
    ASSERT_TRUE(second) << error;
    ASSERT_TRUE(second->MakeCurrent());
    EXPECT_FALSE(first->IsCurrent());
    EXPECT_TRUE(glIsTexture(texture));
    glDeleteTextures(1, &texture);
    // The second context is current at this point, and the first one is not made current again in
    // its place.
    second.reset();
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT) << "destroying the current context leaves none current";
}

TEST(GLContext, BadSurfacesGiveAReasonAndNoContext) {
    std::string error;
    // A width of zero is enough to be refused; the height is valid.
    EXPECT_FALSE(GLContext::CreateOffscreen(0, 10, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(GLContext::CreateForWindow(nullptr, 0, error));
    EXPECT_FALSE(error.empty());
}

TEST(GLContext, AFailedContextNamesTheStepThatFailed) {
    std::string error;
    // Starts as NoFailure, so a call that left it unwritten would fail the comparison. The two
    // Display results in a row are told apart from the Surface one, but not from each other.
    Platform::GLFailure failure = Platform::GLFailure::NoFailure;
    EXPECT_FALSE(GLContext::CreateOffscreen(0, 5, error, nullptr, &failure));
    EXPECT_EQ(failure, Platform::GLFailure::Surface);
    EXPECT_FALSE(GLContext::CreateForWindow(nullptr, 7, error, nullptr, &failure));
    EXPECT_EQ(failure, Platform::GLFailure::Display);
    EXPECT_FALSE(GLContext::CreateOffscreenOnX11(nullptr, 1, 1, error, &failure));
    EXPECT_EQ(failure, Platform::GLFailure::Display);
    EXPECT_FALSE(error.empty());
}

TEST(GLContext, AnOffscreenContextSharingWithAnotherIsMadeOnItsDisplay) {
    std::unique_ptr<GLContext> first;
    TQ_OFFSCREEN_GL_OR_SKIP(first, 4, 4);
    std::string error;
    // Starts as a failure on purpose: only a successful call that writes NoFailure passes the
    // check below.
    Platform::GLFailure failure = Platform::GLFailure::Context;
    std::unique_ptr<GLContext> second = GLContext::CreateOffscreen(8, 8, error, first.get(), &failure);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(failure, Platform::GLFailure::NoFailure);
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glEndList();
    ASSERT_TRUE(second->MakeCurrent());
    // Display lists belong to the share group, as textures do, so the second context must know a
    // list compiled before it was made current.
    EXPECT_TRUE(glIsList(list));
    glDeleteLists(list, 1);
}

// Hands the window pointer back as the display, so the test can recognise its own pointer in the
// result.
bool ResolveToFixedWindow(void* window, void*& xDisplay, unsigned long& xid) {
    xDisplay = window;
    xid = 42;
    return true;
}

TEST(GLContext, NativeWindowsResolveThroughTheInstalledResolver) {
    void* display = nullptr;
    unsigned long xid = 0;
    int native = 0;
    EXPECT_FALSE(Platform::ResolveNativeGLWindow(&native, display, xid)) << "no resolver yet";
    Platform::SetNativeGLWindowResolver(&ResolveToFixedWindow);
    EXPECT_TRUE(Platform::ResolveNativeGLWindow(&native, display, xid));
    EXPECT_EQ(display, &native);
    EXPECT_EQ(xid, 42u);
    // The fake resolver accepts everything, so this refusal of null comes from
    // ResolveNativeGLWindow itself.
    EXPECT_FALSE(Platform::ResolveNativeGLWindow(nullptr, display, xid));
    // The resolver is process-wide. Left installed, it would break the "no resolver yet" check
    // when the test is repeated in one run.
    Platform::SetNativeGLWindowResolver(nullptr);
    EXPECT_FALSE(Platform::ResolveNativeGLWindow(&native, display, xid));
}

TEST(GLContext, ErrorCodesHaveTheirNames) {
    EXPECT_EQ(GLContext::ErrorCodeName(EGL_BAD_MATCH), "EGL_BAD_MATCH");
    // A code without a known name is printed in hexadecimal.
    EXPECT_EQ(GLContext::ErrorCodeName(0x1234), "EGL error 0x1234");
}

} // namespace
