/*
 * Owns the GL context of one drawing surface and forwards making it current and swapping its
 * buffers. The first successful MakeCurrent, tried already in the constructor, also stores the
 * viewport limit.
 */
#include "TQFramework/Renderer/OpenGL/GLRenderContextInfo.h"

#include "Platform/Graphics/GLContext.h"

#include <GL/gl.h>

namespace TQ {

LGLRenderContextInfo::LGLRenderContextInfo(const RectT<long>& viewport_, void* window_, bool offscreen_,
                                           std::unique_ptr<Platform::GLContext> context)
    : LRenderContextInfo(viewport_, window_, offscreen_), m_frameWidth(viewport_.width),
      m_frameHeight(viewport_.height), m_context(std::move(context)) {
    // drawingTarget gets a plain pointer; m_context remains the owner.
    drawingTarget = m_context.get();
    MakeCurrent();
}

// Defined here because deleting through the unique_ptr needs the complete Platform::GLContext,
// which the header merely declares.
LGLRenderContextInfo::~LGLRenderContextInfo() = default;

void LGLRenderContextInfo::GetMaxViewportSize(int32_t& maxWidth, int32_t& maxHeight) const {
    maxWidth = m_maxViewportWidth;
    maxHeight = m_maxViewportHeight;
}

bool LGLRenderContextInfo::MakeCurrent() {
    if (!m_context || !m_context->MakeCurrent())
        return false;
    // Both at 0 means not read yet; the query needs the context that has just become current.
    if (m_maxViewportWidth == 0 && m_maxViewportHeight == 0)
        ReadMaxViewportSize();
    return true;
}

void LGLRenderContextInfo::ReadMaxViewportSize() {
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    m_maxViewportWidth = dims[0];
    m_maxViewportHeight = dims[1];
}

void LGLRenderContextInfo::SwapBuffers() {
    if (offscreen || !m_context)
        return;
    m_context->SwapBuffers();
}

// Reports a change once, as the new size is stored in the same call.
bool LGLRenderContextInfo::TakeViewportSizeChange() {
    const bool changed = viewport.width != m_frameWidth || viewport.height != m_frameHeight;
    m_frameWidth = viewport.width;
    m_frameHeight = viewport.height;
    return changed;
}

} // namespace TQ
