// One drawing target of a renderer (a window, or an offscreen surface a
// control keeps): its viewport, update region, current render state and the
// stack of saved states. Made only by a renderer's InitRenderContextInfo; the
// window and drawing target are opaque handles of the back end. Shared by
// counted references; user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Renderer/RenderState.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Graphics/RectList.h"

#include <cstdint>
#include <deque>

namespace TQ {

class LRenderContextInfo : public virtual LRefCountedObject {
public:
    // The largest usable viewport width and height of the back end.
    virtual void GetMaxViewportSize(int32_t& maxWidth, int32_t& maxHeight) const = 0;

    // Whether the update region is the viewport's one rectangle: the whole
    // picture is drawn anew, and the back ends start it from a cleared surface.
    bool UpdatesWholeViewport() const { return IsWholeViewport(updateRegion, viewport); }
    static bool IsWholeViewport(const RectListT<long>& update, const RectT<long>& viewport) {
        const RectListT<long>::Node* only = update.GetHead();
        return only && !only->next && only->left == viewport.x && only->top == viewport.y &&
               only->right - only->left == viewport.width && only->bottom - only->top == viewport.height;
    }

    // The native window; null for a context without one.
    void* window = nullptr;
    // Never presented to its window.
    bool offscreen = false;
    // The window's rectangles that presentation copies from the surface;
    // filled by the window side before drawing.
    RectListT<long> updateRegion;
    RectT<long> viewport;
    RenderState state;
    // Saved states, used as a stack at the back.
    std::deque<RenderState> savedStates;
    // The back end's drawing target for the window (null when none).
    void* drawingTarget = nullptr;

protected:
    LRenderContextInfo(const RectT<long>& viewport_, void* window_, bool offscreen_)
        : window(window_), offscreen(offscreen_), viewport(viewport_) {}
};

} // namespace TQ
