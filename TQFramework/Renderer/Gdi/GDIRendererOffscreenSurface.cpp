/*
 * Pairs a bitmap with the graphics that draws on it and replaces both together. The constructor
 * goes through Remake, so a finished surface has both, and pointers obtained earlier end with the
 * next Remake.
 */
#include "TQFramework/Renderer/Gdi/GDIRendererOffscreenSurface.h"

#include "Platform/Graphics/GdiBitmap.h"
#include "Platform/Graphics/GdiGraphics.h"

namespace TQ {

LGDIRendererOffscreenSurface::LGDIRendererOffscreenSurface(void* window, int32_t width, int32_t height)
    : m_window(window) {
    Remake(width, height);
}

LGDIRendererOffscreenSurface::~LGDIRendererOffscreenSurface() = default;

void LGDIRendererOffscreenSurface::Remake(int32_t width, int32_t height, void* drawingTarget) {
    // The graphics is released before the bitmap it draws on, and the new pair is built in the
    // opposite order.
    m_graphics.reset();
    m_bitmap.reset();
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    m_bitmap = drawingTarget ? Platform::GdiBitmap::CreateFor(drawingTarget, width, height)
                             : Platform::GdiBitmap::Create(width, height);
    m_graphics = std::make_unique<Platform::GdiGraphics>(*m_bitmap);
}

void LGDIRendererOffscreenSurface::Clear() {
    if (m_bitmap)
        m_bitmap->WritePixels(0, 0, m_bitmap->GetWidth(), m_bitmap->GetHeight(), 0);
}

void LGDIRendererOffscreenSurface::GetSize(int32_t& width, int32_t& height) const {
    width = m_bitmap ? m_bitmap->GetWidth() : 0;
    height = m_bitmap ? m_bitmap->GetHeight() : 0;
}

} // namespace TQ
