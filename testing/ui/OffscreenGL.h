// Offscreen OpenGL for tests: makes a pbuffer context current, or ends the
// test when the machine has no EGL display: skipped on a developer's machine,
// failed in CI (CI=true), where a missing display is a broken set-up. Header
// only, so the platform's own tests use it too. Test thread.
#pragma once

#include "Platform/Graphics/GLContext.h"
#include "testing/CIRun.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace TQTest {

// A current offscreen context of the size, or null with the reason.
inline std::unique_ptr<Platform::GLContext> MakeCurrentOffscreenGL(int32_t width, int32_t height,
                                                                   std::string& reason) {
    std::unique_ptr<Platform::GLContext> context =
        Platform::GLContext::CreateOffscreen(width, height, reason);
    if (context && !context->MakeCurrent()) {
        reason = "eglMakeCurrent failed";
        context.reset();
    }
    return context;
}

// Shuts EGL down after the last test (releasing the thread's state and the
// displays), so the leak check at exit sees a clean process. Install from a
// namespace-scope initializer; installing twice adds it once.
inline bool InstallOffscreenGLEnvironment() {
    class Environment : public ::testing::Environment {
    public:
        void TearDown() override { Platform::ShutdownGL(); }
    };
    // GoogleTest owns and deletes the environment.
    static const bool installed = (::testing::AddGlobalTestEnvironment(new Environment), true);
    return installed;
}

} // namespace TQTest

// In a test body (or a fixture's SetUp): var becomes a current offscreen
// context of width x height, or the test ends (skipped outside CI, failed in it).
#define TQ_OFFSCREEN_GL_OR_SKIP(var, width, height)                                                          \
    std::string var##Reason;                                                                                 \
    var = TQTest::MakeCurrentOffscreenGL(width, height, var##Reason);                                        \
    if (!var) {                                                                                              \
        if (TQTest::IsCI())                                                                                  \
            FAIL() << "no offscreen OpenGL: " << var##Reason;                                                \
        GTEST_SKIP() << "no offscreen OpenGL: " << var##Reason;                                              \
    }
