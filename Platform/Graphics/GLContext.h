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

class GLContext {
public:
    // A context drawing into an offscreen pbuffer of width x height pixels
    // (each at least 1). Null, with the reason in error, when no EGL display,
    // configuration, surface or context can be made.
    static std::unique_ptr<GLContext> CreateOffscreen(int32_t width, int32_t height, std::string& error,
                                                      const GLContext* shareWith = nullptr);
    // A context drawing into the X11 window (an XID) of the X display
    // xDisplay (a Display*). Asks for a double-buffered surface whose buffer
    // swap keeps the back buffer when the configuration allows it. Null, with
    // the reason in error, on failure.
    static std::unique_ptr<GLContext> CreateForWindow(void* xDisplay, unsigned long window,
                                                      std::string& error,
                                                      const GLContext* shareWith = nullptr);

    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes the context and its surface current on the calling thread.
    bool MakeCurrent();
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
