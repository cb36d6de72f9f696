/*
 * Keeps a thumb, a channel and two arrows in step with one normalised value from 0 to 1. Arrows,
 * sibling keys and presses in the channel change the value through SetValue, which then places the
 * thumb. Dragging runs the other way: the thumb is moved first and the value is derived from its
 * position, while values set meanwhile wait for the drag to end. Layout changes measure the track
 * anew, then size the thumb, then place it. Channel paging repeats from OnIdle between the press
 * and the loss of capture.
 */
#include "TQFramework/Controls/Basic/Scrollbar.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/SiblingKeyParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Notification/SentBy.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace TQ {

namespace {

constexpr const wchar_t* kChannelName = L"channel";
constexpr const wchar_t* kThumbName = L"thumb";
constexpr const wchar_t* kDecName = L"dec";
constexpr const wchar_t* kIncName = L"inc";

// The keys the bar takes from its siblings: which orientation each serves
// and where it moves the value.
enum class KeyAxis { Vertical, Horizontal, Both };
enum class KeyMove { LineBack, LineOn, PageBack, PageOn, ToStart, ToEnd };
struct ScrollKey {
    const wchar_t* shortcut;
    KeyAxis axis;
    KeyMove move;
};
constexpr ScrollKey kScrollKeys[] = {
    {L"VKEY_UP", KeyAxis::Vertical, KeyMove::LineBack},
    {L"VKEY_DOWN", KeyAxis::Vertical, KeyMove::LineOn},
    {L"VKEY_LEFT", KeyAxis::Horizontal, KeyMove::LineBack},
    {L"VKEY_RIGHT", KeyAxis::Horizontal, KeyMove::LineOn},
    {L"VKEY_PAGEUP", KeyAxis::Vertical, KeyMove::PageBack},
    {L"VKEY_PAGEDN", KeyAxis::Vertical, KeyMove::PageOn},
    {L"VKEY_HOME", KeyAxis::Both, KeyMove::ToStart},
    {L"VKEY_END", KeyAxis::Both, KeyMove::ToEnd},
};

// The key codes of kScrollKeys, read once.
const std::array<KeyCode, std::size(kScrollKeys)>& ScrollKeyCodes() {
    // The codes keep the row order of kScrollKeys, because OnSiblingKey uses one index for both
    // arrays.
    static const auto codes = [] {
        std::array<KeyCode, std::size(kScrollKeys)> read;
        for (size_t i = 0; i < read.size(); ++i)
            read[i] = KeyCode::FromString(WString(kScrollKeys[i].shortcut));
        return read;
    }();
    return codes;
}

// Without an application this is 0 at every call, so time differences are 0 and a count-down
// stands still.
double BarNowSeconds() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetElapsedSeconds() : 0.0;
}

// Null for a missing notification as well as for a parameter of another type, so handlers need a
// single test.
const LConditionsParam* ConditionsOf(const RCPtr<LNotification>& notification) {
    return notification ? dynamic_cast<const LConditionsParam*>(notification->GetParam().Get()) : nullptr;
}

} // namespace

LScrollbar::LScrollbar(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {
    // The base version is enough here: this class's own would also convert the value and try to
    // place a thumb that is not looked up until Initialize.
    LControl::SetValueRange(0.0, 100.0, 0);
}

LScrollbar::~LScrollbar() = default;

// --- LControl ------------------------------------------------------------------------------

double LScrollbar::SetValue(double normalised) {
    AssertUIThread();
    if (m_dragging) {
        // The user's drag goes first; the last value asked for meanwhile is
        // applied when it ends.
        m_deferredValue = normalised;
        return GetValue();
    }
    // The value change can run handlers that let go of the bar; this reference keeps it alive
    // until the thumb is placed.
    const RCPtr<LControl> keep(this);
    // Clamping here lets callers add or subtract a step without checking the ends: 0.98 plus a
    // step of 0.05 ends at 1.
    LControl::SetValue(std::clamp(normalised, 0.0, 1.0));
    PositionThumb();
    return GetValue();
}

HRESULT LScrollbar::SetValueRange(double minimum, double maximum, int32_t type) {
    AssertUIThread();
    // The value is kept in range units, not as a fraction, so it must be read before the range
    // changes. On a linear scale, 50 in 0 to 100 is 0.5 and becomes 0.25 once the range is 0 to
    // 200. A value outside the new range ends at its nearer limit, and during a drag the converted
    // value is deferred like any other.
    const double kept = NormalizedToValue(GetValue());
    const HRESULT result = LControl::SetValueRange(minimum, maximum, type);
    SetValue(ValueToNormalized(kept));
    PositionThumb();
    return result;
}

HRESULT LScrollbar::EndLayoutUpdate() {
    const LControl* channel = GetChannel();
    if (!m_thumb || !channel)
        return S_OK;
    // The track is as long as the channel's look, not its bounds, and starts at 0 because thumb
    // positions are counted from the look's origin.
    const RectT<double> look = channel->GetLookBounds(-1);
    m_trackStart = 0.0;
    m_trackEnd = m_vertical ? look.height : look.width;
    UpdateThumbSize();
    return S_OK;
}

HRESULT LScrollbar::OnIdle() {
    // Leaving early does not advance m_pageLastTick, which is why OnChannelHover sets it again
    // when the pointer returns; otherwise the time away would use up the count-down at once.
    LControl* channel = GetChannel();
    if (m_pageMode == kNoPage || !channel || (channel->GetConditions() & kConditionMouseOver) == 0)
        return S_OK;
    // Paging stops by itself once the thumb reaches the pointer.
    if (HitTestChannel(PointerInChannel()) != m_pageMode)
        return S_OK;
    const double now = BarNowSeconds();
    m_pageCountDown -= now - m_pageLastTick;
    m_pageLastTick = now;
    if (m_pageCountDown > LButton::kClockTolerance)
        return S_OK;
    // Set to the full interval instead of adding it to the remainder, so a late idle call makes
    // one step and not a burst of them.
    m_pageCountDown = kPageRepeatInterval;
    const RCPtr<LControl> keep(this);
    PageStep();
    UpdateChannelPageLook();
    return S_OK;
}

HRESULT LScrollbar::Initialize() {
    if (FAILED(LControl::Initialize()))
        return E_FAIL;
    MakeHandlerMap();
    // The channel's and the arrows' notices by one route each, for the
    // children they are; the thumb lies in the channel.
    RegisterChildHandler(&LScrollbar::OnChannelLeftDrag, L"NID_LEFT_DRAG_CONDITION_CHANGE");
    RegisterChildHandler(&LScrollbar::OnChannelHover, L"NID_HOVER_CONDITION_CHANGE");
    RegisterChildHandler(&LScrollbar::OnArrowRepeat, L"NID_BUTTON_AUTOREPEAT");
    if (LControl* channel = GetChannel()) {
        // Stays null when the channel has no such child or it is not an LButton. Code that reaches
        // the thumb has to test for that, as the geometry helpers ThumbPosition and ThumbExtent
        // dereference it unchecked.
        m_thumb = RCPtr<LButton>(dynamic_cast<LButton*>(channel->FindChildByName(WString(kThumbName)).Get()));
        if (m_thumb) {
            RegisterHandler(&LScrollbar::OnThumbMove, m_thumb.Get(), L"NID_MOUSE_MOVE");
            RegisterHandler(&LScrollbar::OnThumbLeftDrag, m_thumb.Get(), L"NID_LEFT_DRAG_CONDITION_CHANGE");
            // Keeps the thumb looking pressed when the pointer slips off it while the button is
            // held.
            m_thumb->SetKeepPressedLook(true);
        }
    }
    // Auto repeat is what makes an arrow send "NID_BUTTON_AUTOREPEAT", the notice that
    // OnArrowRepeat turns into line steps.
    LButton* arrows[2] = {nullptr, nullptr};
    const wchar_t* arrowNames[2] = {kDecName, kIncName};
    for (int i = 0; i < 2; ++i) {
        arrows[i] = dynamic_cast<LButton*>(FindChildByName(WString(arrowNames[i])).Get());
        if (arrows[i])
            arrows[i]->SetAutoRepeat(true);
    }
    // Vertical unless both arrows say otherwise: the increasing arrow lies
    // further along x than along y.
    m_vertical = true;
    if (arrows[0] && arrows[1]) {
        const RectT<double>& dec = arrows[0]->GetBounds();
        const RectT<double>& inc = arrows[1]->GetBounds();
        // With the decreasing arrow at (0, 0), an increasing one at (0, 180) compares 0 <= 180 and
        // gives a vertical bar; one at (180, 0) compares 180 <= 0 and gives a horizontal bar. A
        // tie counts as vertical.
        m_vertical = inc.x - dec.x <= inc.y - dec.y;
    }
    // Has to follow the thumb lookup and the choice of orientation, since it measures the track
    // along the chosen axis and does nothing without a thumb.
    EndLayoutUpdate();
    RegisterParentKeyHandler(&LScrollbar::OnSiblingKey);
    RegisterHandlerAnySender(&LScrollbar::OnSiblingKey, L"NID_SIBLING_KEY");
    return S_OK;
}

HRESULT LScrollbar::OnCreated() {
    SetNotFocusable(true);
    for (const wchar_t* name : {kDecName, kIncName, kChannelName}) {
        if (const RCPtr<LControl>& part = FindChildByName(WString(name)))
            part->SetNotFocusable(true);
    }
    if (m_thumb) {
        m_thumb->SetNotFocusable(true);
        // A thumb not laid out yet has no cross size to give.
        const double cross = m_vertical ? m_thumb->GetBounds().width : m_thumb->GetBounds().height;
        // The thumb's size across the bar becomes its least length: a vertical thumb 16 wide is
        // not made shorter than 16, however small its share of the track.
        if (cross > 0.0)
            m_minimumThumbLength = cross;
    }
    // Repeated after Initialize because the minimum length may have changed and the thumb's size
    // depends on it.
    EndLayoutUpdate();
    return S_OK;
}

// --- Geometry ------------------------------------------------------------------------------

LControl* LScrollbar::GetChannel() const {
    return FindChildByName(WString(kChannelName)).Get();
}

double LScrollbar::ThumbPosition() const {
    return m_vertical ? m_thumb->GetBounds().y : m_thumb->GetBounds().x;
}

double LScrollbar::ThumbExtent() const {
    return m_vertical ? m_thumb->GetBounds().height : m_thumb->GetBounds().width;
}

PointT<double> LScrollbar::ChannelLookOrigin() const {
    const LControl* channel = GetChannel();
    if (!channel)
        return {};
    const RectT<double> look = channel->GetLookBounds(-1);
    return {std::round(look.x), std::round(look.y)};
}

// Converts the cursor from window to channel coordinates, then takes off the look's origin and
// adds the scroll offset, which gives the same coordinates as ThumbPosition. A local y of 50 with
// an origin of 4 and a scroll offset of 10 becomes 56. Without a channel or window the result is
// (0, 0).
PointT<double> LScrollbar::PointerInChannel() const {
    const LControl* channel = GetChannel();
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (!channel || !window)
        return {};
    const PointT<int32_t> cursor = window->GetCursorPos();
    const PointT<double> local = channel->ConvertPointFrom(nullptr, PointT<double>(cursor.x, cursor.y));
    const PointT<double> origin = ChannelLookOrigin();
    const PointT<double>& scroll = channel->GetScrollOffset();
    return {local.x - origin.x + scroll.x, local.y - origin.y + scroll.y};
}

void LScrollbar::SizeThumbAlongAxis(double length) {
    const int32_t axis = m_vertical ? 1 : 0;
    PositionSpec position;
    SizeSpec size;
    m_thumb->GetPlacement(axis, position, size);
    const double current = m_vertical ? m_thumb->GetBounds().height : m_thumb->GetBounds().width;
    // Both the stored placement and the present bounds must match before the call is skipped, as
    // the bounds can differ from what the placement asks for. Skipping spares a placement change
    // when a layout pass brings the same length again.
    if (size.reference == SizeReference::Self && size.relOffset == 0.0f && size.absOffset == length &&
        current == length)
        return;
    size.reference = SizeReference::Self;
    size.referenceName = WString();
    size.relOffset = 0.0f;
    size.absOffset = length;
    m_thumb->SetPlacement(axis, position, size);
}

void LScrollbar::PlaceThumbAlongAxis(double at) {
    const int32_t axis = m_vertical ? 1 : 0;
    PositionSpec position;
    SizeSpec size;
    m_thumb->GetPlacement(axis, position, size);
    if (position.absOffset == at && ThumbPosition() == at)
        return;
    // The absolute offset alone is replaced; the rest of the position and the size go back as they
    // were read.
    position.absOffset = at;
    m_thumb->SetPlacement(axis, position, size);
}

void LScrollbar::UpdateThumbSize() {
    if (!m_thumb)
        return;
    // On a track of 200 with a minimum of 16, a proportion of 0.25 gives 50, while 0.05 gives 10
    // and is raised to 16.
    const double wanted = std::max(m_minimumThumbLength, (m_trackEnd - m_trackStart) * m_thumbProportion);
    m_thumbLength = std::trunc(wanted + 0.5);
    const RCPtr<LControl> keep(this);
    SizeThumbAlongAxis(m_thumbLength);
    // The travel depends on the thumb's length, so the position for the unchanged value has to be
    // worked out again.
    PositionThumb();
}

void LScrollbar::PositionThumb() {
    // During a drag the pointer decides where the thumb is; placing it by value here would pull it
    // away.
    if (!m_thumb || m_dragging)
        return;
    // The value covers the travel, which is the track less the thumb: with a track of 0 to 200, a
    // thumb of 50 and a value of 0.5, the thumb starts at 75.
    const double at = std::round(m_trackStart + (m_trackEnd - m_trackStart - m_thumbLength) * GetValue());
    PlaceThumbAlongAxis(at);
}

int32_t LScrollbar::HitTestChannel(const PointT<double>& point) const {
    if (!m_thumb)
        return kNoPage;
    // With a track of 0 to 200 and a thumb from 75 to 125, points 0 to 75 page towards the start,
    // 125 to 200 towards the end, and those between or off the track give kNoPage.
    const double a = m_vertical ? point.y : point.x;
    const double thumb = ThumbPosition();
    // Both ends inclusive: the thumb's first unit pages towards the start.
    if (m_trackStart <= a && a <= thumb)
        return kPageTowardsStart;
    if (thumb + ThumbExtent() <= a && a <= m_trackEnd)
        return kPageTowardsEnd;
    return kNoPage;
}

// --- Channel looks -------------------------------------------------------------------------

void LScrollbar::UpdateChannelPageLook() {
    LControl* channel = GetChannel();
    // A channel with a single look has no paging look to show.
    if (!channel || !m_thumb || channel->GetLookCount() < 2)
        return;
    const bool over = (channel->GetConditions() & kConditionMouseOver) != 0;
    if (m_pageMode == kNoPage || !over || HitTestChannel(PointerInChannel()) != m_pageMode) {
        ResetChannelLook();
        return;
    }
    const PointT<double> origin = ChannelLookOrigin();
    const RectT<double>& bounds = channel->GetBounds();
    const auto width = static_cast<long>(std::round(bounds.width));
    const auto height = static_cast<long>(std::round(bounds.height));
    // Clip rectangles are in channel coordinates, so the look's origin is added back to the
    // thumb's position: an origin of 4 and a thumb at 75 put the edge at 79.
    const double lookStart = m_vertical ? origin.y : origin.x;
    const auto thumbStart = static_cast<long>(std::round(lookStart + ThumbPosition()));
    const auto thumbEnd = static_cast<long>(std::round(lookStart + ThumbPosition() + ThumbExtent()));
    RectListT<long> paged;
    if (m_vertical) {
        if (m_pageMode == kPageTowardsStart)
            paged.AddRect(0, 0, width, thumbStart);
        else
            paged.AddRect(0, thumbEnd, width, height);
    } else {
        if (m_pageMode == kPageTowardsStart)
            paged.AddRect(0, 0, thumbStart, height);
        else
            paged.AddRect(thumbEnd, 0, width, height);
    }
    // Look 1 is shown in the paged rectangle and look 0 in the remainder. The old clip of look 1
    // is cleared first, because the thumb has moved since the last step.
    channel->SetLookWeight(1, 1.0f, false);
    channel->ClearLookClipRectsAt(1);
    channel->SetLookClipRects(1, paged);
    channel->SetLookClipToComplement(0, 1);
}

void LScrollbar::ResetChannelLook() {
    if (LControl* channel = GetChannel()) {
        channel->ClearLookClipRects();
        channel->SetLookWeight(0, 1.0f, true);
    }
}

// --- Paging, dragging, steps and keys --------------------------------------------------------

void LScrollbar::PageStep() {
    // The page step is a fraction of the whole range, like the value itself, and SetValue holds
    // the result within 0 to 1.
    if (m_pageMode == kPageTowardsStart)
        SetValue(GetValue() - m_pageStep);
    else if (m_pageMode == kPageTowardsEnd)
        SetValue(GetValue() + m_pageStep);
}

// Counterpart of the press in OnChannelLeftDrag: it drops the mode, restores the plain channel
// look and stops the idle calls that were started there.
void LScrollbar::EndPaging() {
    m_pageMode = kNoPage;
    ResetChannelLook();
    StopIdleProcessing();
}

HRESULT LScrollbar::OnChannelLeftDrag(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& notification) {
    const LConditionsParam* conditions = ConditionsOf(notification);
    const LControl* channel = GetChannel();
    // The route covers the notices of the bar's children, so those of the arrows arrive here too
    // and are passed over with S_OK.
    if (!IsSentBy(sender, channel))
        return S_OK;
    if (!conditions)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    if (conditions->TurnedOn(kConditionLeftPressed)) {
        // The press point, taken into the channel's content.
        const RectT<double>& bounds = channel->GetBounds();
        const PointT<double> origin = ChannelLookOrigin();
        const PointT<double>& scroll = channel->GetScrollOffset();
        const PointT<double> at(std::round(conditions->point.x - bounds.x) - origin.x + scroll.x,
                                std::round(conditions->point.y - bounds.y) - origin.y + scroll.y);
        const int32_t mode = HitTestChannel(at);
        // A press beside the track pages nowhere and starts no repeat.
        if (mode == kNoPage || m_pageMode != kNoPage)
            return S_FALSE;
        // PageStep reads the mode, so it is set first. The first step happens at once, and the
        // channel look is drawn afterwards from the thumb's new position.
        m_pageMode = mode;
        PageStep();
        UpdateChannelPageLook();
        // Read after the step, so time spent in value handlers is not taken off the delay before
        // the first repeat.
        m_pageLastTick = BarNowSeconds();
        m_pageCountDown = kPageRepeatDelay;
        StartIdleProcessing();
    } else if (conditions->TurnedOff(kConditionCapture) && m_pageMode != kNoPage) {
        // Losing the capture ends paging, wherever the pointer is by then.
        EndPaging();
    }
    return S_FALSE;
}

HRESULT LScrollbar::OnChannelHover(const RCPtr<LNotificationDistributor>& sender,
                                   const RCPtr<LNotification>& notification) {
    const LConditionsParam* conditions = ConditionsOf(notification);
    if (!IsSentBy(sender, GetChannel()))
        return S_OK;
    if (!conditions)
        return S_FALSE;
    if (conditions->TurnedOn(kConditionHover))
        m_pageLastTick = BarNowSeconds(); // time away does not count
    // The paged part lights up only while the pointer is over it.
    if (m_pageMode != kNoPage)
        UpdateChannelPageLook();
    return S_FALSE;
}

HRESULT LScrollbar::OnThumbMove(const RCPtr<LNotificationDistributor>&,
                                const RCPtr<LNotification>& notification) {
    const auto* move = notification
                           ? dynamic_cast<const LPointWithModifiersParam*>(notification->GetParam().Get())
                           : nullptr;
    if (!m_dragging || !move || !m_thumb)
        return S_OK;
    // The pointer in the channel's content, less where the thumb was taken.
    const double pointer = ThumbPosition() + static_cast<double>(m_vertical ? move->y : move->x);
    // The move arrives in the thumb's own coordinates, hence the thumb's position added above.
    // With the thumb at 75, taken 10 units in, a move to 30 means 75 + 30 - 10 = 95.
    const double grab = m_vertical ? m_grabOffset.y : m_grabOffset.x;
    const double highest = m_trackEnd - m_thumbLength;
    // The track's start is applied last, so it wins when the thumb is longer than the track and
    // the highest position falls below the start.
    const double at = std::max(m_trackStart, std::min(std::round(pointer - grab), highest));
    if (at == ThumbPosition())
        return S_OK;
    const RCPtr<LControl> keep(this);
    PlaceThumbAlongAxis(at);
    // On a track of 200 a thumb of 50 has a travel of 150, so a position of 95 gives a value of
    // about 0.63. The base SetValue is used below because this class's own would merely defer the
    // value during a drag.
    const double travel = m_trackEnd - m_trackStart - m_thumbLength;
    // A thumb as long as the track has nowhere to go.
    if (travel > 0.0)
        LControl::SetValue(std::clamp((at - m_trackStart) / travel, 0.0, 1.0));
    return S_OK;
}

HRESULT LScrollbar::OnThumbLeftDrag(const RCPtr<LNotificationDistributor>&,
                                    const RCPtr<LNotification>& notification) {
    const LConditionsParam* conditions = ConditionsOf(notification);
    if (!conditions || !m_thumb)
        return S_FALSE;
    if (conditions->TurnedOn(kConditionLeftDragging)) {
        m_dragging = true;
        const RectT<double>& thumb = m_thumb->GetBounds();
        m_grabOffset = PointT<int32_t>(static_cast<int32_t>(std::round(conditions->point.x - thumb.x)),
                                       static_cast<int32_t>(std::round(conditions->point.y - thumb.y)));
        // -1 stands for no value waiting; it lies outside the range accepted when the drag ends.
        m_deferredValue = -1.0;
    } else if (conditions->TurnedOff(kConditionLeftDragging) && m_dragging) {
        // Cleared before SetValue is called below, which would otherwise defer the value once more
        // instead of applying it.
        m_dragging = false;
        const double deferred = m_deferredValue;
        m_deferredValue = -1.0;
        if (deferred >= 0.0 && deferred <= 1.0) {
            const RCPtr<LControl> keep(this);
            SetValue(deferred);
        }
    }
    return S_FALSE;
}

HRESULT LScrollbar::OnArrowRepeat(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>&) {
    // The sender's name tells the two arrows apart; a button with another name changes nothing.
    const auto* arrow = dynamic_cast<const LButton*>(sender.Get());
    if (!arrow)
        return S_OK;
    const RCPtr<LControl> keep(this);
    if (arrow->GetName() == WString(kDecName))
        SetValue(GetValue() - m_lineStep);
    else if (arrow->GetName() == WString(kIncName))
        SetValue(GetValue() + m_lineStep);
    return S_FALSE;
}

HRESULT LScrollbar::OnSiblingKey(const RCPtr<LNotificationDistributor>&,
                                 const RCPtr<LNotification>& notification) {
    auto* offer = notification ? dynamic_cast<LSiblingKeyParam*>(notification->GetParam().Get()) : nullptr;
    if (!offer || !IsShowing(true))
        return S_OK;
    const auto& codes = ScrollKeyCodes();
    for (size_t i = 0; i < codes.size(); ++i) {
        const ScrollKey& row = kScrollKeys[i];
        // For a one-axis key the two comparisons must agree: VKEY_LEFT is not vertical, so it
        // serves a bar whose m_vertical is false. The page keys are listed as vertical, so a
        // horizontal bar leaves them alone.
        const bool serves = row.axis == KeyAxis::Both || (row.axis == KeyAxis::Vertical) == m_vertical;
        if (!serves || !HotKeyMap::Matches(codes[i], offer->key))
            continue;
        const RCPtr<LControl> keep(this);
        switch (row.move) {
        case KeyMove::LineBack:
            SetValue(GetValue() - m_lineStep);
            break;
        case KeyMove::LineOn:
            SetValue(GetValue() + m_lineStep);
            break;
        case KeyMove::PageBack:
            SetValue(GetValue() - m_pageStep);
            break;
        case KeyMove::PageOn:
            SetValue(GetValue() + m_pageStep);
            break;
        case KeyMove::ToStart:
            SetValue(0.0);
            break;
        case KeyMove::ToEnd:
            SetValue(1.0);
            break;
        }
        // Marks the offered key as taken, even when the value was already at its limit. For a key
        // that is not served the index stays untouched, and the result is S_OK either way.
        offer->targetIndex = 0;
        return S_OK;
    }
    return S_OK;
}

} // namespace TQ
