/*
 * Makes desktop OpenGL contexts through EGL, either on a pbuffer or on an X11 window, and makes
 * them current, swaps them and destroys them. Creation runs in a fixed order: get an initialised
 * display, choose a configuration, create the surface, create the context. A failure at any step
 * fills the error text and, if asked for, a GLFailure naming the step. Displays are shared through
 * a locked process-wide list, while the current context, the bound API and the last EGL error
 * belong to the calling thread. A replaceable resolver turns the program's window pointers into an
 * X display and window id.
 */
#include "Platform/Graphics/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstdio>
#include <mutex>
#include <vector>

namespace Platform {
namespace {

// One initialised EGL display per (platform, native display), kept for the
// life of the process (see ShutdownGL).
struct DisplayEntry {
    EGLenum platform;
    void* native;
    EGLDisplay display;
};

std::mutex& DisplaysLock() {
    static std::mutex lock;
    return lock;
}

// To be touched only with DisplaysLock held. An entry is added once eglInitialize has succeeded,
// so a display found here is ready for use.
std::vector<DisplayEntry>& Displays() {
    static std::vector<DisplayEntry> displays;
    return displays;
}

// eglGetError returns the calling thread's last error and clears it, so this must run right after
// the failing call, before another EGL call replaces the code. A result reads like "eglInitialize
// failed (EGL error 0x3001)".
std::string EglErrorText(const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04X)", what,
                  static_cast<unsigned>(eglGetError()));
    return text;
}

EGLDisplay GetDisplay(EGLenum platform, void* native, std::string& error) {
    // Held through the initialisation as well, so two threads asking for the same pair cannot both
    // add an entry. A display that fails is not recorded, and the next call tries it again.
    std::lock_guard<std::mutex> guard(DisplaysLock());
    for (const DisplayEntry& entry : Displays())
        if (entry.platform == platform && entry.native == native)
            return entry.display;
    EGLDisplay display = eglGetPlatformDisplay(platform, native, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = EglErrorText("eglGetPlatformDisplay");
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = EglErrorText("eglInitialize");
        return EGL_NO_DISPLAY;
    }
    Displays().push_back({platform, native, display});
    return display;
}

// The first configuration of the attributes that can render desktop OpenGL,
// or null.
EGLConfig ChooseConfig(EGLDisplay display, EGLint surfaceType, EGLint alphaSize) {
    // The sizes are minimums and every bit of surfaceType must be supported. An alphaSize of 0
    // therefore accepts configurations with or without alpha. The list is pairs of name and value,
    // closed by EGL_NONE.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,     8,           EGL_GREEN_SIZE,      8,
                                 EGL_BLUE_SIZE,    8,           EGL_ALPHA_SIZE,      alphaSize,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches and then reports a count of 0, so both
    // are tested.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        return nullptr;
    return config;
}

// The compatibility context (no version asked for: the driver's newest
// compatibility profile, which keeps every 1.x entry point).
EGLContext MakeContext(EGLDisplay display, EGLConfig config, EGLContext share, std::string& error) {
    // The bound API is per thread and starts as OpenGL ES; without this call eglCreateContext
    // would not make a desktop OpenGL context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = EglErrorText("eglBindAPI(EGL_OPENGL_API)");
        return EGL_NO_CONTEXT;
    }
    const EGLint attributes[] = {EGL_NONE};
    EGLContext context = eglCreateContext(display, config, share, attributes);
    if (context == EGL_NO_CONTEXT)
        error = EglErrorText("eglCreateContext");
    return context;
}

} // namespace

// Comparing handles is enough, because GetDisplay returns the same EGLDisplay for the same X
// connection. Without a context to share with, there is nothing to check.
bool GLContext::CanShare(void* display, const GLContext* shareWith, std::string& error) {
    if (shareWith && shareWith->m_display != display) {
        error = "a GL context shares objects only with one of its own display";
        return false;
    }
    return true;
}

namespace {

void Report(GLFailure* failure, GLFailure step) {
    if (failure)
        *failure = step;
}

// Holds the one resolver of the process; it is null until SetNativeGLWindowResolver is called, and
// until then no window resolves.
NativeGLWindowResolver& InstalledResolver() {
    static NativeGLWindowResolver resolver = nullptr;
    return resolver;
}

} // namespace

void SetNativeGLWindowResolver(NativeGLWindowResolver resolver) {
    InstalledResolver() = resolver;
}

bool ResolveNativeGLWindow(void* window, void*& xDisplay, unsigned long& xid) {
    NativeGLWindowResolver resolver = InstalledResolver();
    if (!window || !resolver)
        return false;
    // Cleared first, so a resolver that returns true without filling both values still counts as a
    // failure. When the window or the resolver is null, the caller's variables are left as they
    // were.
    xDisplay = nullptr;
    xid = 0;
    return resolver(window, xDisplay, xid) && xDisplay && xid != 0;
}

// The shared end of both offscreen creators, which have already checked that the size is at least
// 1 by 1 and that the display is initialised.
std::unique_ptr<GLContext> GLContext::MakeOffscreen(void* display, int32_t width, int32_t height,
                                                    const GLContext* shareWith, std::string& error,
                                                    GLFailure* failure) {
    EGLConfig config = ChooseConfig(display, EGL_PBUFFER_BIT, 8);
    if (!config) {
        error = "no EGL configuration for an OpenGL pbuffer";
        Report(failure, GLFailure::Configuration);
        return nullptr;
    }
    std::unique_ptr<GLContext> result(new GLContext);
    // Set before anything else is made: the destructor does nothing without a display, and on the
    // early returns below it is what frees the surface.
    result->m_display = display;
    result->m_config = config;
    result->m_offscreen = true;
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    result->m_surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (result->m_surface == EGL_NO_SURFACE) {
        error = EglErrorText("eglCreatePbufferSurface");
        Report(failure, GLFailure::Surface);
        return nullptr;
    }
    result->m_context =
        MakeContext(display, config, shareWith ? shareWith->m_context : EGL_NO_CONTEXT, error);
    if (result->m_context == EGL_NO_CONTEXT) {
        // MakeContext has already written the error text, so only the step is added here.
        Report(failure, GLFailure::Context);
        return nullptr;
    }
    // A pbuffer is never swapped: one buffer, always kept.
    result->m_doubleBuffered = false;
    result->m_swapKeepsBackBuffer = true;
    Report(failure, GLFailure::NoFailure);
    return result;
}

std::unique_ptr<GLContext> GLContext::CreateOffscreen(int32_t width, int32_t height, std::string& error,
                                                      const GLContext* shareWith, GLFailure* failure) {
    if (width < 1 || height < 1) {
        error = "offscreen GL surface of an empty size";
        Report(failure, GLFailure::Surface);
        return nullptr;
    }
    // When sharing, the display comes from the other context, so the two match without a CanShare
    // check. An offscreen context that shares with a window's context thus lands on that window's
    // X11 display instead of the surfaceless one.
    EGLDisplay display = shareWith ? shareWith->m_display
                                   : GetDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, error);
    if (display == EGL_NO_DISPLAY) {
        Report(failure, GLFailure::Display);
        return nullptr;
    }
    return MakeOffscreen(display, width, height, shareWith, error, failure);
}

std::unique_ptr<GLContext> GLContext::CreateOffscreenOnX11(void* xDisplay, int32_t width, int32_t height,
                                                           std::string& error, GLFailure* failure) {
    if (!xDisplay) {
        error = "no X11 display for a GL surface";
        Report(failure, GLFailure::Display);
        return nullptr;
    }
    if (width < 1 || height < 1) {
        error = "offscreen GL surface of an empty size";
        Report(failure, GLFailure::Surface);
        return nullptr;
    }
    // Gives the same EGLDisplay that CreateForWindow uses for this X connection.
    EGLDisplay display = GetDisplay(EGL_PLATFORM_X11_KHR, xDisplay, error);
    if (display == EGL_NO_DISPLAY) {
        Report(failure, GLFailure::Display);
        return nullptr;
    }
    return MakeOffscreen(display, width, height, nullptr, error, failure);
}

std::unique_ptr<GLContext> GLContext::CreateForWindow(void* xDisplay, unsigned long window,
                                                      std::string& error, const GLContext* shareWith,
                                                      GLFailure* failure) {
    if (!xDisplay || window == 0) {
        error = "no X11 display or window for a GL surface";
        Report(failure, GLFailure::Display);
        return nullptr;
    }
    // Fetched even when sharing, because the window belongs to xDisplay; CanShare then refuses a
    // context from another display.
    EGLDisplay display = GetDisplay(EGL_PLATFORM_X11_KHR, xDisplay, error);
    if (display == EGL_NO_DISPLAY) {
        Report(failure, GLFailure::Display);
        return nullptr;
    }
    if (!CanShare(display, shareWith, error)) {
        Report(failure, GLFailure::Context);
        return nullptr;
    }
    // A window's visual has no alpha; prefer a configuration whose swap can
    // keep the back buffer, so a frame may redraw only what changed.
    bool canPreserve = true;
    // Both bits must be present, so this first try can fail on a driver that draws to windows
    // perfectly well. The second try asks for the window bit alone and gives up only the preserved
    // back buffer.
    EGLConfig config = ChooseConfig(display, EGL_WINDOW_BIT | EGL_SWAP_BEHAVIOR_PRESERVED_BIT, 0);
    if (!config) {
        canPreserve = false;
        config = ChooseConfig(display, EGL_WINDOW_BIT, 0);
    }
    if (!config) {
        error = "no EGL configuration for an OpenGL window";
        Report(failure, GLFailure::Configuration);
        return nullptr;
    }
    std::unique_ptr<GLContext> result(new GLContext);
    result->m_display = display;
    result->m_config = config;
    // The X11 platform takes the address of the window's XID.
    unsigned long nativeWindow = window;
    // The back buffer is a request that EGL may not meet, so the code below asks which buffer the
    // surface really got.
    const EGLAttrib surfaceAttributes[] = {EGL_RENDER_BUFFER, EGL_BACK_BUFFER, EGL_NONE};
    result->m_surface = eglCreatePlatformWindowSurface(display, config, &nativeWindow, surfaceAttributes);
    if (result->m_surface == EGL_NO_SURFACE) {
        error = EglErrorText("eglCreatePlatformWindowSurface");
        Report(failure, GLFailure::Surface);
        return nullptr;
    }
    result->m_context =
        MakeContext(display, config, shareWith ? shareWith->m_context : EGL_NO_CONTEXT, error);
    if (result->m_context == EGL_NO_CONTEXT) {
        Report(failure, GLFailure::Context);
        return nullptr;
    }
    if (canPreserve)
        eglSurfaceAttrib(display, result->m_surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
    // The starting value stands if the query fails; the surface then counts as single-buffered.
    EGLint renderBuffer = EGL_SINGLE_BUFFER;
    eglQuerySurface(display, result->m_surface, EGL_RENDER_BUFFER, &renderBuffer);
    result->m_doubleBuffered = renderBuffer == EGL_BACK_BUFFER;
    EGLint behavior = EGL_BUFFER_DESTROYED;
    // Asked after eglSurfaceAttrib, whose own result is not looked at: this query shows whether
    // preserving took effect.
    eglQuerySurface(display, result->m_surface, EGL_SWAP_BEHAVIOR, &behavior);
    // A single-buffered surface has no swap that could lose its content, so it gives true. With a
    // back buffer, EGL_BUFFER_PRESERVED gives true and EGL_BUFFER_DESTROYED gives false, and then
    // each frame must be drawn in full.
    result->m_swapKeepsBackBuffer = !result->m_doubleBuffered || behavior == EGL_BUFFER_PRESERVED;
    Report(failure, GLFailure::NoFailure);
    return result;
}

GLContext::~GLContext() {
    if (!m_display)
        return;
    // EGL puts off destroying a context or surface while it is current, so it is released first.
    // IsCurrent sees only the calling thread; a context still current in another thread lives on
    // until it is released there.
    if (IsCurrent())
        ReleaseCurrent();
    if (m_context)
        eglDestroyContext(m_display, m_context);
    if (m_surface)
        eglDestroySurface(m_display, m_surface);
}

bool GLContext::MakeCurrent() {
    // Bound again because this may be a different thread from the one that created the context,
    // and the binding is per thread.
    eglBindAPI(EGL_OPENGL_API);
    return eglMakeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE;
}

// Reading clears the code, so a second call in a row gives EGL_SUCCESS. It concerns the calling
// thread's last EGL call, and a creation error already turned into text by EglErrorText is gone by
// now.
int32_t GLContext::TakeLastErrorCode() {
    return static_cast<int32_t>(eglGetError());
}

std::string GLContext::ErrorCodeName(int32_t code) {
    struct Name {
        EGLint code;
        const char* name;
    };
    static constexpr Name kNames[] = {
        {EGL_SUCCESS, "EGL_SUCCESS"},
        {EGL_NOT_INITIALIZED, "EGL_NOT_INITIALIZED"},
        {EGL_BAD_ACCESS, "EGL_BAD_ACCESS"},
        {EGL_BAD_ALLOC, "EGL_BAD_ALLOC"},
        {EGL_BAD_ATTRIBUTE, "EGL_BAD_ATTRIBUTE"},
        {EGL_BAD_CONFIG, "EGL_BAD_CONFIG"},
        {EGL_BAD_CONTEXT, "EGL_BAD_CONTEXT"},
        {EGL_BAD_CURRENT_SURFACE, "EGL_BAD_CURRENT_SURFACE"},
        {EGL_BAD_DISPLAY, "EGL_BAD_DISPLAY"},
        {EGL_BAD_MATCH, "EGL_BAD_MATCH"},
        {EGL_BAD_NATIVE_PIXMAP, "EGL_BAD_NATIVE_PIXMAP"},
        {EGL_BAD_NATIVE_WINDOW, "EGL_BAD_NATIVE_WINDOW"},
        {EGL_BAD_PARAMETER, "EGL_BAD_PARAMETER"},
        {EGL_BAD_SURFACE, "EGL_BAD_SURFACE"},
        {EGL_CONTEXT_LOST, "EGL_CONTEXT_LOST"},
    };
    for (const Name& entry : kNames)
        if (entry.code == code)
            return entry.name;
    char text[32];
    // A code outside the table is shown in hexadecimal, padded to four digits: 0x3100 gives "EGL
    // error 0x3100".
    std::snprintf(text, sizeof text, "EGL error 0x%04X", static_cast<unsigned>(code));
    return text;
}

// Releases whichever context the calling thread has current, not one particular object's. Without
// one there is no current display, and nothing is done.
void GLContext::ReleaseCurrent() {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool GLContext::IsCurrent() const {
    // The null test matters: with no context current, eglGetCurrentContext returns EGL_NO_CONTEXT,
    // which would equal a null m_context.
    return m_context && eglGetCurrentContext() == m_context;
}

bool GLContext::SwapBuffers() {
    // With nothing to swap the call counts as done, so callers can treat all surfaces alike and
    // read false as a real EGL failure.
    if (m_offscreen || !m_doubleBuffered)
        return true;
    return eglSwapBuffers(m_display, m_surface) == EGL_TRUE;
}

// Asks EGL on each call instead of remembering a size, because a window can be resized after
// creation. The result is 0 when the query fails.
int32_t GLContext::GetWidth() const {
    EGLint width = 0;
    eglQuerySurface(m_display, m_surface, EGL_WIDTH, &width);
    return width;
}

int32_t GLContext::GetHeight() const {
    EGLint height = 0;
    eglQuerySurface(m_display, m_surface, EGL_HEIGHT, &height);
    return height;
}

bool IsOffscreenGLAvailable(std::string& reason) {
    // Goes through the whole creation with a 1 by 1 surface, so reason names the step that really
    // failed. The context is destroyed at once, but its display stays in the list for later
    // contexts to reuse.
    return GLContext::CreateOffscreen(1, 1, reason) != nullptr;
}

void ShutdownGL() {
    // Comes before eglReleaseThread, which drops EGL's state for the calling thread only. Contexts
    // current in other threads are not touched, and the listed displays can still serve new
    // contexts.
    GLContext::ReleaseCurrent();
    // The displays stay initialised: eglTerminate unloads Mesa's driver while
    // it still holds allocations made for display lists, which then show up
    // as leaks of a module that is gone. Kept, they stay reachable.
    eglReleaseThread();
}

} // namespace Platform
