// What a control keeps of the pointer between events: the pressed, dragging,
// hover and capture flags, its place in the hit test, the last press, the
// drag in progress (its mode, flags, origin and drop target), the clock
// stamps a pan measures its speed by, and the cursor it shows. A base of LControl, which alone writes
// it (the drag modes and flags are named here as LControl's); user-interface
// thread only.
#pragma once

#include "TQFramework/ControlBase/Window/WindowOSServices.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"

#include <cstdint>

namespace TQ {

class LControl;
class LMouseButtonParam;

class LControlInputState {
public:
    // Drag modes: 1 drag and drop onto a control that accepts it, 2 move
    // within the drag limits, 3 the same with auto-scroll of the parent, 4
    // resize within the limits, 5 the same with auto-scroll, 6 and above pan
    // the control's own content (fling on a quick release). Flags: 0x1 x,
    // 0x2 y (pan: 1 x, 2 y, 3 both), 0x4 right, 0x8 left, 0x10 top, 0x20
    // bottom edge.
    static constexpr int32_t kDragDrop = 1;
    static constexpr int32_t kDragMove = 2;
    static constexpr int32_t kDragMoveAutoScroll = 3;
    static constexpr int32_t kDragResize = 4;
    static constexpr int32_t kDragResizeAutoScroll = 5;
    static constexpr int32_t kDragPan = 6;
    static constexpr uint32_t kDragX = 0x1;
    static constexpr uint32_t kDragY = 0x2;
    static constexpr uint32_t kDragRightEdge = 0x4;
    static constexpr uint32_t kDragLeftEdge = 0x8;
    static constexpr uint32_t kDragTopEdge = 0x10;
    static constexpr uint32_t kDragBottomEdge = 0x20;
    // Directions of GetDropScrollDirections.
    static constexpr int32_t kDropScrollRight = 0x4;
    static constexpr int32_t kDropScrollLeft = 0x8;
    static constexpr int32_t kDropScrollUp = 0x10;
    static constexpr int32_t kDropScrollDown = 0x20;

    bool HasCapture() const { return m_hasCapture; }
    // While set, the hit test never answers the control itself; its
    // children can still be hit.
    void SetPassThrough(bool passThrough) { m_passThrough = passThrough; }
    bool IsPassThrough() const { return m_passThrough; }
    // While set the hit test passes over the control (a dragged control,
    // the controls a drop-target search has visited).
    void SetExcludedFromHitTest(bool excluded) { m_excludedFromHitTest = excluded; }
    bool IsExcludedFromHitTest() const { return m_excludedFromHitTest; }
    int32_t GetDragThreshold() const { return m_dragThreshold; }
    int32_t GetDragMode() const { return m_dragMode; }
    uint32_t GetDragFlags() const { return m_dragFlags; }
    // How far the pointer has moved since the press, after the limits.
    const PointT<double>& GetDragOffset() const { return m_dragOffset; }
    const RCPtr<LControl>& GetDropTarget() const { return m_dropTarget; }

protected:
    // The millisecond clock of the previous and the current mouse move, which
    // a pan divides by.
    void SetMoveTimes(uint32_t previous, uint32_t current) {
        m_previousMoveTime = previous;
        m_lastMoveTime = current;
    }

private:
    friend class LControl;

    bool m_mouseOver = false;
    bool m_hasCapture = false;
    bool m_leftPressed = false;
    bool m_middlePressed = false;
    bool m_rightPressed = false;
    bool m_leftDragging = false;
    bool m_middleDragging = false;
    bool m_rightDragging = false;
    bool m_forcedHover = false;
    bool m_excludedFromHitTest = false;
    bool m_passThrough = false;
    RCPtr<LMouseButtonParam> m_lastPress;
    // Drag state.
    PointT<double> m_dragPressPoint;
    PointT<double> m_dragParentScroll;
    RectT<double> m_dragOriginBounds;
    int32_t m_dragMode = 0;
    uint32_t m_dragFlags = 0;
    RCPtr<LControl> m_dropTarget;
    PointT<double> m_dragOffset;
    // The absolute offsets of the x position, y position, x size and y size
    // specs when the drag began.
    double m_dragOriginOffsets[4] = {0.0, 0.0, 0.0, 0.0};
    // Drag and drop: the control did not clip before, and which axes were
    // docked at the start (the others are docked for the drag).
    bool m_dragClipWasOff = false;
    bool m_dragDockedAtStart[2] = {false, false};
    int32_t m_dragThreshold = 1;
    bool m_inDragStep = false;
    // Clock stamps of the pointer (the application's multimedia clock, ms).
    uint32_t m_captureTime = 0;
    uint32_t m_lastMoveTime = 0;
    uint32_t m_previousMoveTime = 0;
    // The control's cursor, and the one it replaced while the mouse is over
    // the control.
    CursorHandle m_cursor = nullptr;
    CursorHandle m_savedCursor = nullptr;
};

} // namespace TQ
