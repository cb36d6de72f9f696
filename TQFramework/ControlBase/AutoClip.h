// The clip scope of the control base: pushes a state, a clip rectangle or a
// translation on a renderer when made and pops it (PopState) when it ends.
// ClipRecord says which push and with what. A local object of the drawing
// code; user-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/Stencil.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"

#include <cstdint>

namespace TQ {

class LRenderer;

struct ClipRecord {
    static constexpr int32_t kPushState = 0;
    static constexpr int32_t kPushClipRect = 1;
    static constexpr int32_t kPushClipTranslate = 2;

    int32_t flavor = kPushState;
    // kPushClipRect: the origin of the new drawing coordinates and its extent,
    // the clip, an optional stencil, and whether the rectangles are in the
    // current drawing coordinates.
    RectT<double> frame;
    RectT<double> clip;
    RCPtr<LStencil> stencil;
    bool relative = false;
    // kPushClipTranslate: the translation.
    PointT<double> offset;

    static ClipRecord State() { return ClipRecord{}; }
    static ClipRecord Rect(const RectT<double>& frame, const RectT<double>& clip,
                           const RCPtr<LStencil>& stencil, bool relative) {
        ClipRecord record;
        record.flavor = kPushClipRect;
        record.frame = frame;
        record.clip = clip;
        record.stencil = stencil;
        record.relative = relative;
        return record;
    }
    static ClipRecord Translation(const PointT<double>& offset) {
        ClipRecord record;
        record.flavor = kPushClipTranslate;
        record.offset = offset;
        return record;
    }
};

class CAutoClip {
public:
    // Holds the renderer while the scope lasts. Throws "Runtime Error :
    // Unknown PushClip flavor" for any other flavour, having pushed nothing.
    CAutoClip(const RCPtr<LRenderer>& renderer, const ClipRecord& record);
    // The same without a hold of its own, for drawing code that holds the
    // renderer for longer than the scope (a paint makes several scopes for
    // every control, and each hold is an atomic count).
    CAutoClip(LRenderer& renderer, const ClipRecord& record);
    ~CAutoClip();
    CAutoClip(const CAutoClip&) = delete;
    CAutoClip& operator=(const CAutoClip&) = delete;

private:
    void Push(const ClipRecord& record);

    RCPtr<LRenderer> m_hold; // null when the caller holds the renderer
    LRenderer* m_renderer;
};

} // namespace TQ
