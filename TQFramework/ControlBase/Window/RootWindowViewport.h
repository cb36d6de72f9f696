// The root window's viewport: a root control larger than the client area
// (a window held to the work area, or made smaller than its skin) is laid
// out at its skin's size and scrolls inside the window, with scroll bars
// (WindowViewport has their geometry). It keeps what the root window does
// with them, one entry a concern: the pointer and the wheel on the bars, a
// lost capture, the layout after a size change, the hit test, the root
// control's placement and the client sizes it allows, the focused control
// and a key's target brought into view, and the bars' paint. Made and held
// by its root window, which it never outlives. User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Window/WindowViewport.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"

#include <cstdint>
#include <optional>

namespace TQ {

class LControl;
class LKeyParam;
class LMouseWheelParam;
class LRenderer;
class LRootWindow;

class RootWindowViewport {
public:
    // The bars' thickness follows the program's screen density.
    explicit RootWindowViewport(LRootWindow& window);
    RootWindowViewport(const RootWindowViewport&) = delete;
    RootWindowViewport& operator=(const RootWindowViewport&) = delete;

    const WindowViewport& GetBars() const { return m_bars; }

    // --- Pointer, wheel and capture ----------------------------------------
    // A thumb's drag runs to its release, whatever the window's activity.
    bool HoldsPointer() const { return m_bars.IsDragging(); }
    // A pointer event (action as WindowViewport::OnPointer's) for the bars:
    // true when they took it, and it goes to no control. A press on them is
    // a press outside an open menu or list as any other: it closes them.
    bool OnPointer(int32_t action, int32_t button, const PointT<int32_t>& point);
    // A wheel notch no control under the pointer took scrolls the window
    // (Alt: across; Shift: a page); true when the view moved.
    bool Wheel(const LMouseWheelParam& wheel, uint32_t modifiers, int32_t direction);
    // The capture is lost: a thumb's drag ends.
    void CancelCapture();

    // --- Layout, hit test and placement ------------------------------------
    // Lays the bars out for the window's client size and the root control's
    // size: a root control larger than the client area (a window held to the
    // work area) scrolls within it, the offset kept in range.
    void Layout();
    // Whether point (window coordinates) lies on the bars, which cover the
    // controls beneath them.
    bool HitTest(const PointT<int32_t>& point) const { return m_bars.IsOnBars(point); }
    // Lays control, the root control, over the whole client area, grown to
    // its skin's size and moved by the offset where it scrolls.
    void Place(LControl& control) const;
    // Fits a client size the user asks for to the root control's layout
    // (at least 1 x 1); 1 when size was changed, else 0.
    int32_t ClientSize(PointT<int32_t>& size) const;
    // The window rectangle rect asks for, less what the root control was
    // grown by when it asked.
    RectT<int32_t> WindowRectFor(const RectT<int32_t>& rect) const;

    // --- Focus and keys ----------------------------------------------------
    // Scrolls the least that shows control whole (inside an open drop-down,
    // with the drop-down's own control); false when nothing moved.
    bool ScrollIntoView(LControl& control);
    // A key press for focus, the outermost one dispatched: focus is scrolled
    // into view before it sees the key, to stay there when it takes it.
    void BeginKeyView(LControl& focus, const LKeyParam& key);
    void EndKeyView(HRESULT taken);
    // No control took the key being dispatched: the view its focus control
    // was scrolled into for it goes back first.
    void KeyPassedTheControls();

    // --- Paint -------------------------------------------------------------
    // Paints the bars, where they show, into the renderer's current frame.
    void Paint(LRenderer& renderer) const;

private:
    // The root control placed at the offset, the window repainted.
    void ApplyOffset();

    LRootWindow& m_window;
    WindowViewport m_bars;
    // What the root control is laid out larger than the client area: the
    // skin's own size less the window's, where the window is smaller.
    PointT<int32_t> m_rootGrowth;
    bool m_laying = false;
    // The offsets before and after the key dispatched now scrolled its focus
    // control into view.
    struct KeyView {
        PointT<int32_t> from;
        PointT<int32_t> to;
    };
    std::optional<KeyView> m_keyView;
};

} // namespace TQ
