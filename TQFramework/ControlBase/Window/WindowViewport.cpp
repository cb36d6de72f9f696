/*
 * Works out when content needs scroll bars, where the bars and thumbs lie, and how pointer and
 * wheel input move the scroll offset. Update comes first: it stores the client and content sizes
 * and decides which bars show, and the range, rectangles and hit tests are derived from that state
 * on each call. Wheel steps, drags and bringing a rectangle into view all end in ScrollTo, which
 * alone writes the offset and holds it in range. No control is moved and no repaint requested
 * here; the return values tell the caller when to do both.
 */
#include "TQFramework/ControlBase/Window/WindowViewport.h"

#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/Utilities/Graphics/Color.h"

#include <algorithm>

namespace TQ {

namespace {

constexpr int32_t kBarThickness = 12;
// Neutral greys that read on dark and light skins alike: the track, the
// thumb, and the thumb held by a drag.
constexpr RGBAColor kTrack(0.24f, 0.25f, 0.27f, 1.0f);
constexpr RGBAColor kThumb(0.52f, 0.53f, 0.55f, 1.0f);
constexpr RGBAColor kThumbDragged(0.68f, 0.69f, 0.71f, 1.0f);

RectT<long> ToLong(const RectT<int32_t>& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

// The component of a point along axis.
int32_t Along(const PointT<int32_t>& point, int32_t axis) {
    return axis == 0 ? point.x : point.y;
}

// The right and bottom edges are exclusive, and an empty rectangle contains nothing. A hidden bar,
// whose rectangle is empty, therefore never takes a point.
bool Contains(const RectT<int32_t>& rect, const PointT<int32_t>& point) {
    return rect.width > 0 && rect.height > 0 && point.x >= rect.x && point.y >= rect.y &&
           point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

} // namespace

// Gives 12 below a density of 144 and 24 from there on, with no steps between.
int32_t WindowViewport::BarThickness(int32_t density) {
    return density >= 144 ? 2 * kBarThickness : kBarThickness;
}

WindowViewport::WindowViewport(int32_t barThickness) : m_thickness(std::max(1, barThickness)) {}

bool WindowViewport::Update(const PointT<int32_t>& client, const PointT<int32_t>& content) {
    const PointT<int32_t> oldOffset = m_offset;
    const bool oldShown[2] = {m_barShown[0], m_barShown[1]};
    const PointT<int32_t> oldClient = m_client;
    const PointT<int32_t> oldContent = m_content;
    m_client = PointT<int32_t>(std::max(0, client.x), std::max(0, client.y));
    m_content = PointT<int32_t>(std::max(0, content.x), std::max(0, content.y));
    // A bar takes room from the other axis: the vertical one can make the
    // horizontal one needed, and the other way round.
    bool horizontal = m_content.x > m_client.x;
    bool vertical = m_content.y > m_client.y;
    // One check each way is enough, in this order: if neither bar was needed at first, neither
    // becomes needed, and a horizontal bar added by the next line finds the vertical one already
    // set. With a client of 400 x 300, content of 395 x 500 and thickness 12, only the vertical
    // bar is needed at first; it leaves 388 across, less than 395, so both are.
    vertical = vertical || (horizontal && m_content.y > m_client.y - m_thickness);
    horizontal = horizontal || (vertical && m_content.x > m_client.x - m_thickness);
    // A client area too small for a bar and some view shows none.
    m_barShown[0] = horizontal && m_client.y > 2 * m_thickness && m_client.x > 0;
    // With thickness 12 the vertical bar needs a client at least 25 wide.
    m_barShown[1] = vertical && m_client.x > 2 * m_thickness && m_client.y > 0;
    if (!m_barShown[0] && !m_barShown[1])
        m_dragAxis = -1;
    // Must follow the bar decisions, because the range depends on them. It pulls an offset left
    // over from a larger range back in, and to 0 on an axis whose bar has gone.
    ScrollTo(m_offset);
    // With a bar showing, a new size counts as a change even if the offset stayed, since the bars'
    // place and the thumb's length depend on it.
    return m_offset != oldOffset || m_barShown[0] != oldShown[0] || m_barShown[1] != oldShown[1] ||
           ((m_barShown[0] || m_barShown[1]) && (m_client != oldClient || m_content != oldContent));
}

int32_t WindowViewport::ViewLength(int32_t axis) const {
    // Along an axis the other axis's bar takes its thickness.
    const int32_t client = Along(m_client, axis);
    return std::max(0, client - (m_barShown[1 - axis] ? m_thickness : 0));
}

int32_t WindowViewport::ContentLength(int32_t axis) const {
    return Along(m_content, axis);
}

// An axis without a bar has range 0 even when its content is larger than the client, so the
// content cannot be scrolled where no bar shows it.
PointT<int32_t> WindowViewport::GetRange() const {
    PointT<int32_t> range;
    if (m_barShown[0])
        range.x = std::max(0, ContentLength(0) - ViewLength(0));
    if (m_barShown[1])
        range.y = std::max(0, ContentLength(1) - ViewLength(1));
    return range;
}

bool WindowViewport::SetGrowth(const PointT<int32_t>& growth) {
    const PointT<int32_t> kept(std::max(0, growth.x), std::max(0, growth.y));
    if (kept == m_growth)
        return false;
    m_growth = kept;
    return true;
}

RectT<int32_t> WindowViewport::GetViewRect() const {
    return {0, 0, ViewLength(0), ViewLength(1)};
}

RectT<int32_t> WindowViewport::GetBarRect(int32_t axis) const {
    if (axis < 0 || axis > 1 || !m_barShown[axis])
        return {};
    // Each bar is as long as the view, so where both show they stop short of the corner, which
    // belongs to neither.
    if (axis == 0)
        return {0, m_client.y - m_thickness, ViewLength(0), m_thickness};
    return {m_client.x - m_thickness, 0, m_thickness, ViewLength(1)};
}

RectT<int32_t> WindowViewport::GetCornerRect() const {
    if (!m_barShown[0] || !m_barShown[1])
        return {};
    return {m_client.x - m_thickness, m_client.y - m_thickness, m_thickness, m_thickness};
}

void WindowViewport::ThumbSpan(int32_t axis, int32_t& start, int32_t& length) const {
    const int32_t track = ViewLength(axis);
    const int32_t content = std::max(1, ContentLength(axis));
    const int32_t range = axis == 0 ? GetRange().x : GetRange().y;
    // As long against the track as the view against the content, never
    // shorter than twice the bar's thickness (nor longer than the track).
    length = static_cast<int32_t>(static_cast<int64_t>(track) * ViewLength(axis) / content);
    length = std::min(track, std::max(length, 2 * m_thickness));
    const int32_t free = track - length;
    start = range > 0 ? static_cast<int32_t>(static_cast<int64_t>(free) * Along(m_offset, axis) / range) : 0;
}

RectT<int32_t> WindowViewport::GetThumbRect(int32_t axis) const {
    const RectT<int32_t> bar = GetBarRect(axis);
    if (bar.width <= 0 || bar.height <= 0)
        return {};
    int32_t start = 0;
    int32_t length = 0;
    ThumbSpan(axis, start, length);
    // Inset by a pixel across, so the track shows around the thumb.
    const int32_t inset = std::max(1, m_thickness / 6);
    // Thickness 12 gives an inset of 2 on both sides, so the thumb is 8 across.
    if (axis == 0)
        return {bar.x + start, bar.y + inset, length, bar.height - 2 * inset};
    return {bar.x + inset, bar.y + start, bar.width - 2 * inset, length};
}

bool WindowViewport::IsOnBars(const PointT<int32_t>& point) const {
    return Contains(GetBarRect(0), point) || Contains(GetBarRect(1), point) ||
           Contains(GetCornerRect(), point);
}

// Returns false when the clamped offset equals the present one, so scrolling further at either end
// reports no movement.
bool WindowViewport::ScrollTo(const PointT<int32_t>& offset) {
    const PointT<int32_t> range = GetRange();
    const PointT<int32_t> kept(std::clamp(offset.x, 0, range.x), std::clamp(offset.y, 0, range.y));
    if (kept == m_offset)
        return false;
    m_offset = kept;
    return true;
}

bool WindowViewport::BringIntoView(const RectT<int32_t>& rect) {
    PointT<int32_t> offset = m_offset;
    for (int32_t axis = 0; axis < 2; ++axis) {
        if (!m_barShown[axis])
            continue;
        // In the content's coordinates.
        const int64_t viewStart = Along(m_offset, axis);
        const int64_t viewEnd = viewStart + ViewLength(axis);
        // rect comes in window coordinates, already shifted by the scrolling; adding the offset
        // undoes that shift.
        const int64_t start = (axis == 0 ? int64_t{rect.x} : int64_t{rect.y}) + viewStart;
        const int64_t end = start + (axis == 0 ? rect.width : rect.height);
        int64_t moved = viewStart;
        if (start >= viewStart && end <= viewEnd)
            continue;
        if (end - start > viewEnd - viewStart) {
            // Larger than the view: its start shows, unless it covers the view.
            if (start <= viewStart && end >= viewEnd)
                continue;
            // A rectangle starting past the view's start is moved to begin there. One starting
            // before it and ending inside the view is moved to end at the view's end, so that it
            // fills the view.
            moved = start > viewStart ? start : end - (viewEnd - viewStart);
        } else {
            // Moves only as far as the nearer edge needs. With a view of 400 at offset 100, a
            // rectangle at 380 in the window and 50 long spans 480 to 530 in the content, so the
            // offset becomes 530 - 400 = 130.
            moved = start < viewStart ? start : end - (viewEnd - viewStart);
        }
        const int32_t value = static_cast<int32_t>(std::clamp<int64_t>(moved, 0, INT32_MAX));
        (axis == 0 ? offset.x : offset.y) = value;
    }
    return ScrollTo(offset);
}

bool WindowViewport::Wheel(int32_t axis, bool onward, bool page) {
    if (axis < 0 || axis > 1 || !m_barShown[axis])
        return false;
    // A page is the view less one line step, so a strip of the old view stays visible; it is at
    // least 1, so a very small view still moves.
    const int32_t step = page ? std::max(1, ViewLength(axis) - GetLineStep()) : GetLineStep();
    PointT<int32_t> offset = m_offset;
    int32_t& value = axis == 0 ? offset.x : offset.y;
    value = static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + (onward ? step : -step), 0, INT32_MAX));
    return ScrollTo(offset);
}

WindowViewport::Pointer WindowViewport::OnPointer(int32_t action, int32_t button,
                                                  const PointT<int32_t>& point) {
    if (action == kMove) {
        // A running drag takes each move, even when the pointer has left the bars.
        if (IsDragging())
            return Drag(point) ? Pointer::Changed : Pointer::Taken;
        return IsOnBars(point) ? Pointer::Taken : Pointer::Passed;
    }
    if (action == 1) {
        if (!IsDragging())
            return Pointer::Passed;
        // The thumb's drag ends with its own button where the pointer is
        // let go (its look changes back).
        if (button != 1)
            return Pointer::Taken;
        // The release point is applied first, because Drag does nothing once EndDrag has cleared
        // the axis.
        Drag(point);
        EndDrag();
        return Pointer::Changed;
    }
    // A press while a drag runs: its release never came, and the drag ends.
    const bool ended = EndDrag();
    // Passed is returned even if a drag has just ended, so the press still reaches the controls.
    // The caller has to compare IsDragging before and after to know that the thumb needs
    // repainting.
    if (!IsOnBars(point))
        return Pointer::Passed;
    if (button != 1)
        return ended ? Pointer::Changed : Pointer::Taken;
    const PointT<int32_t> before = m_offset;
    Press(point);
    // Grabbing the thumb counts as a change although the offset stays, because the thumb takes its
    // dragged colour.
    return ended || m_offset != before || IsDragging() ? Pointer::Changed : Pointer::Taken;
}

bool WindowViewport::Press(const PointT<int32_t>& point) {
    if (Contains(GetCornerRect(), point))
        return true;
    for (int32_t axis = 0; axis < 2; ++axis) {
        if (!Contains(GetBarRect(axis), point))
            continue;
        const RectT<int32_t> thumb = GetThumbRect(axis);
        const int32_t at = Along(point, axis);
        const int32_t thumbStart = axis == 0 ? thumb.x : thumb.y;
        const int32_t thumbEnd = thumbStart + (axis == 0 ? thumb.width : thumb.height);
        if (at >= thumbStart && at < thumbEnd) {
            m_dragAxis = axis;
            // Pointer position and offset are both kept from the moment of the press; Drag
            // measures from them, so the thumb does not jump to the pointer.
            m_dragStart = at;
            m_dragStartOffset = Along(m_offset, axis);
        } else {
            // A press on the track beside the thumb moves one page towards the pointer and starts
            // no drag.
            Wheel(axis, at >= thumbEnd, true);
        }
        return true;
    }
    return false;
}

bool WindowViewport::Drag(const PointT<int32_t>& point) {
    if (m_dragAxis < 0)
        return false;
    const int32_t axis = m_dragAxis;
    int32_t start = 0;
    int32_t length = 0;
    ThumbSpan(axis, start, length);
    const int32_t free = ViewLength(axis) - length;
    const int32_t range = axis == 0 ? GetRange().x : GetRange().y;
    // Guards the division below: a thumb that fills its track has no free length to move in.
    if (free <= 0 || range <= 0)
        return false;
    // The thumb moves with the pointer; the content moves as many times
    // further as the range is to the track's free length.
    const int64_t moved = int64_t{Along(point, axis)} - m_dragStart;
    // Counting from the press, not from the last move, keeps rounding from adding up. With a range
    // of 400 and 200 free, moving the pointer by 30 scrolls the content by 60.
    const int64_t value = int64_t{m_dragStartOffset} + moved * range / free;
    PointT<int32_t> offset = m_offset;
    (axis == 0 ? offset.x : offset.y) = static_cast<int32_t>(std::clamp<int64_t>(value, 0, range));
    return ScrollTo(offset);
}

bool WindowViewport::EndDrag() {
    if (m_dragAxis < 0)
        return false;
    m_dragAxis = -1;
    return true;
}

void WindowViewport::Paint(LRenderer& renderer) const {
    for (int32_t axis = 0; axis < 2; ++axis) {
        if (!m_barShown[axis])
            continue;
        renderer.FillRect(ToLong(GetBarRect(axis)), kTrack, false);
        // Drawn after the track, which would otherwise cover it.
        renderer.FillRect(ToLong(GetThumbRect(axis)), m_dragAxis == axis ? kThumbDragged : kThumb, false);
    }
    if (m_barShown[0] && m_barShown[1])
        renderer.FillRect(ToLong(GetCornerRect()), kTrack, false);
}

} // namespace TQ
