// An OpenGL 1.x rendering context with the surface it draws on, made through
// EGL: a compatibility context (immediate mode, display lists, GL_ALPHA
// textures and GLU all work) on either a native X11 window or an offscreen
// pbuffer (on Mesa's surfaceless platform, so no display server is needed).
// The EGL displays are process-wide and live until the process ends. Owned by its
// maker (a render context); used on one thread at a time, the thread it is
// made current on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

// The step at which making a context failed.
enum class GLFailure {
    NoFailure,
    // No EGL display (or no native display or window to make one on).
    Display,
    // No configuration of the display fits.
    Configuration,
    // The surface (pbuffer or window surface) cannot be made.
    Surface,
    // The rendering context cannot be made.
    Context,
};

// Turns a host's native window handle into the X11 display (a Display*) and
// window id its GL surface is made on; false when the handle has none. The
// host's windowing layer installs one.
using NativeGLWindowResolver = bool (*)(void* window, void*& xDisplay, unsigned long& xid);
void SetNativeGLWindowResolver(NativeGLWindowResolver resolver);
// The installed resolver's answer; false without a resolver or a window.
bool ResolveNativeGLWindow(void* window, void*& xDisplay, unsigned long& xid);

class GLContext {
public:
    // A context drawing into an offscreen pbuffer of width x height pixels
    // (each at least 1), on shareWith's display when given (so the two share
    // their objects), else on Mesa's surfaceless platform. Null, with the
    // reason in error and the failing step in failure, when no EGL display,
    // configuration, surface or context can be made.
    static std::unique_ptr<GLContext> CreateOffscreen(int32_t width, int32_t height, std::string& error,
                                                      const GLContext* shareWith = nullptr,
                                                      GLFailure* failure = nullptr);
    // An offscreen context on the X display xDisplay (a Display*): a pbuffer
    // that the display's window contexts can share objects with.
    static std::unique_ptr<GLContext> CreateOffscreenOnX11(void* xDisplay, int32_t width, int32_t height,
                                                           std::string& error, GLFailure* failure = nullptr);
    // A context drawing into the X11 window (an XID) of the X display
    // xDisplay (a Display*). Asks for a double-buffered surface whose buffer
    // swap keeps the back buffer when the configuration allows it. Null, with
    // the reason in error and the failing step in failure, on failure.
    static std::unique_ptr<GLContext> CreateForWindow(void* xDisplay, unsigned long window,
                                                      std::string& error,
                                                      const GLContext* shareWith = nullptr,
                                                      GLFailure* failure = nullptr);

    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes the context and its surface current on the calling thread.
    bool MakeCurrent();
    // The EGL error code of the last failed call on this thread (clearing it),
    // and the name of a code ("EGL_BAD_MATCH").
    static int32_t TakeLastErrorCode();
    static std::string ErrorCodeName(int32_t code);
    // Leaves the calling thread with no current context.
    static void ReleaseCurrent();
    // Whether this context is current on the calling thread.
    bool IsCurrent() const;
    // Presents the back buffer of a double-buffered window surface; does
    // nothing (true) for an offscreen one.
    bool SwapBuffers();

    bool IsOffscreen() const { return m_offscreen; }
    // The surface has a back buffer that a swap presents.
    bool IsDoubleBuffered() const { return m_doubleBuffered; }
    // After a swap the back buffer still holds what was drawn (always true
    // for a surface that is never swapped).
    bool SwapKeepsBackBuffer() const { return m_swapKeepsBackBuffer; }
    // The surface's size in pixels.
    int32_t GetWidth() const;
    int32_t GetHeight() const;

private:
    GLContext() = default;
    // False, with the reason, when shareWith is of another display.
    static bool CanShare(void* display, const GLContext* shareWith, std::string& error);
    // A pbuffer context on an initialised display.
    static std::unique_ptr<GLContext> MakeOffscreen(void* display, int32_t width, int32_t height,
                                                    const GLContext* shareWith, std::string& error,
                                                    GLFailure* failure);

    void* m_display = nullptr;
    void* m_config = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
    bool m_offscreen = false;
    bool m_doubleBuffered = false;
    bool m_swapKeepsBackBuffer = true;
};

// Whether an offscreen context can be made on this machine (tests skip or
// fail on it); the reason when not.
bool IsOffscreenGLAvailable(std::string& reason);

// Releases the calling thread's EGL state (its current context included),
// once at process end after every context is gone, so that leak checks see
// only what stays reachable. The displays stay initialised.
void ShutdownGL();

} // namespace Platform
