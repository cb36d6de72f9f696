// One offscreen picture of a GDI+ render context: a bitmap of the viewport's
// size and the graphics that draws on it. A render context keeps one, drawn
// and presented; scrolling it makes a second only for the copy. Owned by its
// render context; user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RefCountedObject.h"

#include <cstdint>
#include <memory>

namespace Platform {
class GdiBitmap;
class GdiGraphics;
} // namespace Platform

namespace TQ {

class LGDIRendererOffscreenSurface : public virtual LRefCountedObject {
public:
    LGDIRendererOffscreenSurface(void* window, int32_t width, int32_t height);
    ~LGDIRendererOffscreenSurface() override;

    // Replaces the picture by a transparent one of the size; a width or
    // height of 0 or less becomes 1. With a drawing target (the cairo_t of a
    // window being painted), the picture is made to be presented on it.
    void Remake(int32_t width, int32_t height, void* drawingTarget = nullptr);
    // Makes every pixel transparent again, keeping the bitmap.
    void Clear();
    // The bitmap's size; (0, 0) without one.
    void GetSize(int32_t& width, int32_t& height) const;

    void* GetWindow() const { return m_window; }
    Platform::GdiGraphics* GetGraphics() const { return m_graphics.get(); }
    Platform::GdiBitmap* GetBitmap() const { return m_bitmap.get(); }

private:
    void* m_window;
    // Declared after the bitmap it draws on, so it goes first.
    std::unique_ptr<Platform::GdiBitmap> m_bitmap;
    std::unique_ptr<Platform::GdiGraphics> m_graphics;
};

} // namespace TQ
