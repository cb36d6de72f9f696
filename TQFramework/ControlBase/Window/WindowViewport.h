// What part of its root control a window shows when the control is larger
// than the window's client area (a window held to the work area while its
// skin asks for more): the scroll offset, the scroll bars along the right and
// bottom edges with their thumbs and the corner between them, and what a
// press, a drag, the wheel or a control to be shown does to the offset.
// Bars show only on an axis the content does not fit; a window as large as
// its content shows none and keeps offset 0, so it looks as it always did.
// Geometry only, knowing no window: held by its root window, which lays the
// root control out at minus the offset, grown by the growth, and hands the
// bars the pointer and the paint. User-interface thread.
#pragma once

#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"

#include <cstdint>

namespace TQ {

class LRenderer;

class WindowViewport {
public:
    // The bars' thickness at a screen density (pixels per logical inch):
    // 12 pixels at 96, twice that from 144 on, as the skins' sizes grow.
    static int32_t BarThickness(int32_t density);

    explicit WindowViewport(int32_t barThickness);

    // Lays the bars out for a client area of client over content of
    // content (both at least 0), the offset kept within the new range.
    // Answers whether anything shown changed (the bars, their thumbs or the
    // offset).
    bool Update(const PointT<int32_t>& client, const PointT<int32_t>& content);
    const PointT<int32_t>& GetOffset() const { return m_offset; }
    // The largest offset on each axis (0 where the content fits).
    PointT<int32_t> GetRange() const;
    // What the content is laid out larger than the client area (at least 0
    // each): a window smaller than its content's own size keeps that size
    // for the content, and a size the content asks for is the window's
    // plus this. Answers whether it changed.
    bool SetGrowth(const PointT<int32_t>& growth);
    const PointT<int32_t>& GetGrowth() const { return m_growth; }
    bool IsScrollable() const { return m_barShown[0] || m_barShown[1]; }
    // Axis 0 the horizontal bar (along the bottom), 1 the vertical one.
    bool IsBarShown(int32_t axis) const { return m_barShown[axis]; }
    int32_t GetBarThickness() const { return m_thickness; }
    // The part of the client area the content shows in (client coordinates).
    RectT<int32_t> GetViewRect() const;
    // A shown bar's track, its thumb and the corner between two bars (client
    // coordinates; empty when not shown).
    RectT<int32_t> GetBarRect(int32_t axis) const;
    RectT<int32_t> GetThumbRect(int32_t axis) const;
    RectT<int32_t> GetCornerRect() const;
    // Whether point (client coordinates) lies on a shown bar or the corner.
    bool IsOnBars(const PointT<int32_t>& point) const;

    // Moves the offset, kept within the range; answers whether it moved.
    bool ScrollTo(const PointT<int32_t>& offset);
    // Scrolls the least that shows rect (client coordinates, where it lies
    // at the present offset) whole; a rect larger than the view on an axis
    // shows its start, unless it covers the view there already. Answers
    // whether the offset moved.
    bool BringIntoView(const RectT<int32_t>& rect);
    // One notch of the wheel on axis (0 across, 1 up and down), onward
    // (down, or right) or back; page: a view's length instead of a line.
    // False when nothing moved (no bar on that axis, or at its end).
    bool Wheel(int32_t axis, bool onward, bool page);
    // A line of the wheel: 48 pixels at 96 per inch, scaled as the bars.
    int32_t GetLineStep() const { return m_thickness * 4; }

    // The root window's pointer events (action: 0 a press, 2 a double
    // click, 1 a release, kMove a move; button 1 left) for the bars: a press
    // on the bars, a move over them and all of a thumb's drag are theirs.
    static constexpr int32_t kMove = -1;
    enum class Pointer { Passed, Taken, Changed };
    Pointer OnPointer(int32_t action, int32_t button, const PointT<int32_t>& point);

    // A left press at point: on a thumb it starts a drag; on a track it
    // moves a view's length towards the point. True when the press was on
    // the bars (it goes to no control); the offset may have moved.
    bool Press(const PointT<int32_t>& point);
    // The pointer moved to point while a thumb is dragged: the offset
    // follows. False when no drag runs.
    bool Drag(const PointT<int32_t>& point);
    // The drag ends (the release, or the capture lost); false when none ran.
    bool EndDrag();
    bool IsDragging() const { return m_dragAxis >= 0; }
    // The axis of the thumb dragged now, -1 for none.
    int32_t GetDraggedAxis() const { return m_dragAxis; }

    // Paints the shown bars, their thumbs (darker while dragged) and the
    // corner into the renderer's current frame, whose origin is the client
    // area's.
    void Paint(LRenderer& renderer) const;

private:
    // The length of the view and of the content along axis.
    int32_t ViewLength(int32_t axis) const;
    int32_t ContentLength(int32_t axis) const;
    // The thumb's start and length along the track of axis.
    void ThumbSpan(int32_t axis, int32_t& start, int32_t& length) const;

    int32_t m_thickness;
    PointT<int32_t> m_client;
    PointT<int32_t> m_content;
    PointT<int32_t> m_offset;
    PointT<int32_t> m_growth;
    bool m_barShown[2] = {false, false};
    int32_t m_dragAxis = -1;
    // Where a thumb drag took the thumb, along its track, and the offset then.
    int32_t m_dragStart = 0;
    int32_t m_dragStartOffset = 0;
};

} // namespace TQ
