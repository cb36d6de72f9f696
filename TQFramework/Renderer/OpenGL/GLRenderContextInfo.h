// The OpenGL render context of a window or an offscreen surface: the
// renderer's drawing target with the GL context and surface it draws
// through, the largest viewport the implementation allows and the buffer
// swap that presents a frame. Made by the OpenGL renderer; shared by counted
// references; user-interface thread.
#pragma once

#include "TQFramework/Renderer/RenderContextInfo.h"

#include <cstdint>
#include <memory>

namespace Platform {
class GLContext;
}

namespace TQ {

class LGLRenderContextInfo : public LRenderContextInfo {
public:
    // With a GL context, makes it current and reads the largest viewport
    // size from it (before any context is current there is none to read).
    LGLRenderContextInfo(const RectT<long>& viewport, void* window, bool offscreen,
                         std::unique_ptr<Platform::GLContext> context);
    ~LGLRenderContextInfo() override;

    // The largest viewport; (0, 0) until a context of this render context
    // has been current.
    void GetMaxViewportSize(int32_t& maxWidth, int32_t& maxHeight) const override;
    // Makes the GL context current on this thread: false when there is none
    // or EGL refuses. The first success reads the largest viewport size.
    bool MakeCurrent();
    // Presents the frame by a buffer swap; does nothing for an offscreen
    // render context.
    void SwapBuffers();
    // Whether the viewport's size differs from the last call's (at first,
    // from the size the context was made with); remembers the size.
    bool TakeViewportSizeChange();

    Platform::GLContext* GetGLContext() const { return m_context.get(); }

private:
    void ReadMaxViewportSize();

    int32_t m_maxViewportWidth = 0;
    int32_t m_maxViewportHeight = 0;
    long m_frameWidth = 0;
    long m_frameHeight = 0;
    std::unique_ptr<Platform::GLContext> m_context;
};

} // namespace TQ
