// How the application shell turns a control's layout into a top-level window
// and where a window goes on the desktop: the fixed-size rule, the maximise
// box of the main window, the rectangle a layout or a control gives, the fit
// of a restored window to the desktop and a dialog held inside the work
// area. Pure functions of their arguments; any thread.
#pragma once

#include "TQFramework/Utilities/Graphics/Rect.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace TQ {

class LLayoutDescriptor;

class WindowRules {
public:
    // The window of this layout cannot be resized: its minimum sizes are not
    // both nothing (relative and absolute offsets 0) and equal their maximum
    // sizes on both axes (reference, relative and absolute offset), or all
    // four minimum and maximum sizes refer to other controls.
    static bool IsFixedSize(const LLayoutDescriptor& layout);
    // The main window may be maximised: it is not of a fixed size and
    // neither maximum size has an absolute offset or refers to a control.
    static bool MainWindowCanMaximize(const LLayoutDescriptor& layout);
    // The layout's absolute position and size offsets, each cut to a whole
    // number (and limited to the 32-bit range).
    static RectT<int32_t> LayoutRect(const LLayoutDescriptor& layout);
    // rect's edges rounded half away from zero and limited to the 32-bit
    // range (a value that is not a number counts as 0).
    static RectT<int32_t> RoundRect(const RectT<double>& rect);

    // The rectangle of a stored placement's edges, when it can be one: left
    // before right and top before bottom, its width and height within the
    // 32-bit range, and (when the screens are known, screens not empty) some
    // of it on the screens. Nothing otherwise: a placement stored by hand or
    // broken must not decide the window's size or put it where nobody sees
    // it.
    static std::optional<RectT<int32_t>> StoredRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                                    const std::optional<RectT<int32_t>>& screens);

    // Fits a restored window rectangle to the desktop: cut to the desktop's
    // width and height, then to the window's size limits (constrain) and
    // cut again where those made it larger than the desktop, then moved
    // right and down onto the desktop and, where it ends beyond the
    // desktop's right or bottom edge, back against that edge.
    static RectT<int32_t> FitToDesktop(RectT<int32_t> window, const RectT<int32_t>& desktop,
                                       const std::function<void(RectT<int32_t>&)>& constrain);
    // Moves rect inside area keeping its size: back from the right and
    // bottom edges, then onto the left and top edges, so that a rectangle
    // larger than the area keeps its top left corner in it.
    static RectT<int32_t> KeepInside(RectT<int32_t> rect, const RectT<int32_t>& area);
};

} // namespace TQ
