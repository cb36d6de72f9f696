/*
 * Keeps a normalised value and a thumb's place on a straight track in step, in both directions. A
 * value set from outside goes from SetValue through SetValueAndThumbPos to PlaceThumb; a drag runs
 * the other way, from OnThumbMouseMove through ConstrainThumbPos and PlaceThumb to
 * SetValueFromThumbPos. m_dragging decides which side leads: while it is set, outside values are
 * parked in m_pendingValue and the thumb is not placed from the value. Presses on the track reach
 * StepTowardPos from a click or from idle ticks. The geometry reads the hidden markers, so they
 * have to be bound again before it is used after a skin change.
 */
#include "TQFramework/Controls/Values/Slider.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Values/PartPlacement.h"
#include "TQFramework/Controls/Values/ValueSteps.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <cmath>

namespace TQ {

namespace {

// The focus on the slider or inside it.
constexpr uint32_t kSliderFocus = LControl::kConditionHasFocus | LControl::kConditionContainsFocus;

// While there is no application every reading is 0, so the difference of two readings is 0 and a
// repeat's wait does not run down.
double SliderNowSeconds() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetElapsedSeconds() : 0.0;
}

// Null both for a missing notification and for a parameter of another type, so callers need one
// test. The pointer is borrowed from the notification and must not outlive it.
const LConditionsParam* SliderConditionsOf(const RCPtr<LNotification>& notification) {
    return notification ? dynamic_cast<const LConditionsParam*>(notification->GetParam().Get()) : nullptr;
}

// Rounds a single-precision coordinate as the diagonal track does: 0.5 added
// (subtracted below 0), then truncated, within the 32-bit range.
int32_t RoundTrackCoordinate(float v) {
    // The half is added in double, where the sum is not rounded to single precision first: 2.5
    // gives 3 and -2.5 gives -3.
    return TruncateToInt32(v >= 0.0f ? static_cast<double>(v) + 0.5 : static_cast<double>(v) - 0.5);
}

PointT<int32_t> RoundedPoint(const PointT<double>& point) {
    return {RoundToInt32(point.x), RoundToInt32(point.y)};
}

double DistanceBetween(double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

LSlider::LSlider(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LSlider::~LSlider() = default;

// --- Slider ----------------------------------------------------------------------------------

double LSlider::SetValueAndThumbPos(double normalised) {
    // Listeners told of the new value may drop the last outside reference; this one keeps the
    // slider alive until the value has been read back.
    const RCPtr<LControl> keep(this);
    LControl::SetValue(normalised);
    SetThumbPosFromValue();
    return GetValue();
}

HRESULT LSlider::SetValueFromThumbPos() {
    if (!HasTrack())
        return S_FALSE;
    const PointT<int32_t> at = GetThumbPosition();
    // The value is taken from whole coordinates, so it moves in steps of one pixel: with the
    // markers at x 10 and 110, a thumb at 35 gives 0.25. During a drag the thumb stays put here,
    // because SetThumbPosFromValue refuses.
    SetValueAndThumbPos(GetValueFromPos(at.x, at.y));
    return S_OK;
}

HRESULT LSlider::SetThumbPosFromValue() {
    // The drag test matters because SetValueFromThumbPos comes through here on every drag move;
    // placing the thumb from the value then would work against the pointer.
    if (m_dragging || !HasTrack())
        return S_FALSE;
    const PointT<double> start = TrackStart();
    const PointT<double> end = TrackEnd();
    const double value = GetValue();
    // The way from the start is rounded by itself, away from zero, so a track and its reverse
    // behave alike. At value 0.5, a track from 10 to 111 gives 50.5, rounded to 51, and places the
    // thumb at 61; from 111 to 10 it gives -51 and 60, again 51 from the start.
    const PointT<int32_t> at(RoundToInt32(start.x + RoundHalfAwayFromZero((end.x - start.x) * value)),
                             RoundToInt32(start.y + RoundHalfAwayFromZero((end.y - start.y) * value)));
    if (!(at == GetThumbPosition()))
        PlaceThumb(at);
    return S_OK;
}

PointT<int32_t> LSlider::ConstrainThumbPos(int32_t x, int32_t y) {
    if (!HasTrack())
        return {x, y};
    // Without the grab offset the thumb's origin would jump to the pointer: a pointer at 57 that
    // took hold 7 inside the thumb asks for 50. The subtraction is done in double so that it
    // cannot overflow 32 bits.
    const int32_t x0 = ClampToInt32(static_cast<double>(x) - m_grabOffset.x);
    const int32_t y0 = ClampToInt32(static_cast<double>(y) - m_grabOffset.y);
    // The exact positions choose between vertical, horizontal and diagonal; the rounded ones carry
    // the arithmetic and the limits.
    const PointT<double> exactStart(m_thumbStart->GetBounds().x, m_thumbStart->GetBounds().y);
    const PointT<double> exactEnd(m_thumbEnd->GetBounds().x, m_thumbEnd->GetBounds().y);
    const PointT<double> start = TrackStart();
    const PointT<double> end = TrackEnd();
    PointT<int32_t> at;
    if (exactEnd.x == exactStart.x) {
        // Only y follows the pointer on a vertical track. The thumb's own x is a starting value:
        // both rounded ends share one x, so the clamp below sets it to the track's.
        at = {TruncateToInt32(m_thumb->GetBounds().x), y0};
    } else if (exactEnd.y == exactStart.y) {
        at = {x0, TruncateToInt32(m_thumb->GetBounds().y)};
    } else {
        // The foot of the perpendicular from the pointer to the track's line,
        // in single precision.
        const float m = static_cast<float>(end.y - start.y) / static_cast<float>(end.x - start.x);
        const float k = static_cast<float>(start.y) - static_cast<float>(start.x) * m;
        // For a track from (0, 0) to (100, 50), m is 0.5 and k is 0. A pointer at (40, 40) gives
        // (40 + 80 - 0) / 2.5 = 48 for x. Then y comes from the rounded x, 48 * 0.5 = 24, which
        // keeps the thumb on the line to within rounding.
        at.x =
            RoundTrackCoordinate((static_cast<float>(y0) + static_cast<float>(x0) / m - k) / (m + 1.0f / m));
        at.y = RoundTrackCoordinate(static_cast<float>(at.x) * m + k);
    }
    // The end marker may lie left of or above the start, and std::clamp needs its lower limit
    // first, hence the min and max. A pointer beyond an end leaves the thumb at that marker.
    at.x = ClampToInt32(std::clamp<double>(at.x, std::min(start.x, end.x), std::max(start.x, end.x)));
    at.y = ClampToInt32(std::clamp<double>(at.y, std::min(start.y, end.y), std::max(start.y, end.y)));
    return at;
}

// Needs the markers but no thumb, and measures straight-line distance, so one formula serves every
// direction of track. With markers at (0, 0) and (30, 40) the length is 50, and the point (15, 20)
// gives 25 / 50 = 0.5. Results above 1 are left to the clamping in LControl::SetValue.
double LSlider::GetValueFromPos(int32_t x, int32_t y) {
    if (!m_thumbStart || !m_thumbEnd)
        return 0.0;
    const RectT<double>& start = m_thumbStart->GetBounds();
    const RectT<double>& end = m_thumbEnd->GetBounds();
    const double length = DistanceBetween(start.x, start.y, end.x, end.y);
    // Markers at one place make a track without length: every place is 0.
    if (!(length > 0.0))
        return 0.0;
    return DistanceBetween(start.x, start.y, x, y) / length;
}

HRESULT LSlider::StepTowardPos(const PointT<int32_t>& point) {
    if (!HasTrack())
        return S_FALSE;
    // The target is an origin for the thumb, not the pressed point: a press at 60 with a hot point
    // of 8 aims at 52, which brings the hot point under the pointer.
    const PointT<int32_t> target(ClampToInt32(static_cast<double>(point.x) - m_hotPoint.x),
                                 ClampToInt32(static_cast<double>(point.y) - m_hotPoint.y));
    const PointT<double> start = TrackStart();
    const PointT<int32_t> thumb = GetThumbPosition();
    // Comparing distances from the start, not coordinates, gives the direction of the step for any
    // orientation, also where the track runs left or up.
    const double toThumb = DistanceBetween(start.x, start.y, thumb.x, thumb.y);
    const double toTarget = DistanceBetween(start.x, start.y, target.x, target.y);
    const double underPointer = GetValueFromPos(target.x, target.y);
    const double current = GetValue();
    // With value 0.5 and page step 0.1, a pointer at 0.9 gives min(0.9, 0.6) = 0.6, one at 0.52
    // gives 0.52, and one at 0.2 gives max(0.2, 0.4) = 0.4. Repeated steps therefore settle under
    // the pointer instead of swinging around it.
    const double next = toThumb > toTarget ? std::max(underPointer, current - m_pageStep)
                                           : std::min(underPointer, current + m_pageStep);
    SetValueAndThumbPos(next);
    return S_OK;
}

// --- LControl --------------------------------------------------------------------------------

double LSlider::SetValue(double normalised) {
    AssertUIThread();
    // The drag handlers call SetValueAndThumbPos themselves, since their own values would only be
    // parked here.
    if (m_dragging) {
        // The user's drag goes first; the last value asked for meanwhile is
        // applied when it ends.
        m_pendingValue = normalised;
        return GetValue();
    }
    return SetValueAndThumbPos(normalised);
}

HRESULT LSlider::BeginLayoutUpdate() {
    return LControl::BeginLayoutUpdate();
}

// Also called by Initialize and OnCreated, as the common way to bring the thumb back to its value
// after the markers may have moved. During a drag it leaves the thumb where it is.
HRESULT LSlider::EndLayoutUpdate() {
    if (!m_thumb)
        m_thumb = FindChildByName(WString(kThumbName));
    if (m_thumb)
        SetThumbPosFromValue();
    return S_OK;
}

// The branches are tried in order and the first that fits returns: a change that starts or ends a
// drag is not examined for focus, and a change of focus is not examined for the enabled state.
HRESULT LSlider::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    LPanel::OnConditionsChanged(param);
    if (!param)
        return S_OK;
    const RCPtr<LControl> keep(this);
    // A drag on the slider's own area is a press on the track.
    if (param->TurnedOn(kConditionLeftDragging)) {
        // m_trackRepeat pairs the calls: idle processing is started once per press and stopped
        // once, however often the condition is reported.
        if (IsEnabled(true) && !m_trackRepeat) {
            m_trackRepeat = true;
            StartIdleProcessing();
            // OnIdle measures from this moment, so the clock and the wait have to be set together
            // at each press; a leftover clock would make the first step come too early.
            m_repeatClock = SliderNowSeconds();
            m_repeatWait = kRepeatDelay;
        }
        return S_OK;
    }
    if (param->TurnedOff(kConditionLeftDragging)) {
        // The enabled state is not asked here, so a slider disabled during the press still gives
        // its idle processing back.
        if (m_trackRepeat) {
            m_trackRepeat = false;
            StopIdleProcessing();
        }
        return S_OK;
    }
    // The focus is the thumb's; a slider without a thumb (or whose thumb
    // takes no focus) has it itself.
    const bool hadFocus = (param->previous & kSliderFocus) != 0;
    const bool hasFocus = (param->current & kSliderFocus) != 0;
    // Both focus bits count as one: when the focus passes between the slider and its thumb, some
    // bit stays set, neither branch runs, and a key hold goes on.
    if (!hadFocus && hasFocus) {
        SelectLook(kLookFocused);
        return S_OK;
    }
    if (hadFocus && !hasFocus) {
        // Once the focus has gone, the release of the key may be delivered elsewhere, so the hold
        // is closed now.
        ValueSteps::EndKeyHold(*this, m_keyHold);
        SelectLook(IsEnabled(true) ? kLookNormal : kLookDisabled);
        return S_OK;
    }
    // The exclusive or leaves only the bits that changed, so the look is chosen anew only when the
    // enabled bit flipped.
    if (((param->previous ^ param->current) & kConditionEnabled) != 0) {
        if ((param->current & kConditionEnabled) == 0)
            SelectLook(kLookDisabled);
        else
            SelectLook((GetConditions() & kSliderFocus) != 0 ? kLookFocused : kLookNormal);
    }
    return S_OK;
}

// Goes through SetValue, so a wheel turn during a drag waits like any other outside value. A turn
// at the end of the range still returns S_OK.
HRESULT LSlider::OnMouseWheel(const RCPtr<LMouseWheelParam>& param) {
    if (param)
        SetValue(ValueSteps::WheelTarget(*this, *param, false));
    return S_OK;
}

HRESULT LSlider::OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param) {
    if (param)
        SetValue(ValueSteps::WheelTarget(*this, *param, true));
    return S_OK;
}

HRESULT LSlider::HandleLeftClick(const RCPtr<LMouseButtonParam>& param) {
    if (!param)
        return E_INVALIDARG;
    return StepTowardPos(ContentPointOf(PointT<int32_t>(param->x, param->y)));
}

HRESULT LSlider::HandleHotKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    // HandleArrowKey sends notifications and writes to m_keyHold, a member of this object, so the
    // slider must outlive whatever its listeners do.
    const RCPtr<LControl> keep(this);
    if (ValueSteps::HandleArrowKey(*this, m_keyHold, key))
        return S_OK;
    return LPanel::HandleHotKey(key);
}

// Shares m_keyHold with HandleHotKey, so a hold opened by one route can be closed by the other.
HRESULT LSlider::OnKeyDown(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    if (ValueSteps::HandleArrowKey(*this, m_keyHold, key))
        return S_OK;
    return LPanel::OnKeyDown(key);
}

// Works as a countdown. A press at 10.0 s sets the wait to 0.3; a tick at 10.2 leaves 0.1, and one
// at 10.31 takes it below 0, steps, and sets it to the interval of 0.1.
HRESULT LSlider::OnIdle() {
    // The clock is not moved while the pointer is off the slider, so the time away counts at the
    // first tick after its return and a step may follow at once.
    if ((GetConditions() & (kConditionMouseOver | kConditionHover)) == 0 || !IsEnabled(true) ||
        !m_trackRepeat)
        return S_OK;
    const double now = SliderNowSeconds();
    m_repeatWait -= now - m_repeatClock;
    m_repeatClock = now;
    if (m_repeatWait > LButton::kClockTolerance)
        return S_OK;
    // Set afresh rather than added to, so a long gap between ticks yields one step and no burst of
    // late ones.
    m_repeatWait = kRepeatInterval;
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (!window)
        return S_OK;
    const RCPtr<LControl> keep(this);
    // The cursor is read anew for each step, so a pointer moved during the press changes the
    // target. Taking off the slider's window position turns a cursor at 150 over a slider at 100
    // into 50.
    const PointT<int32_t> cursor = window->GetCursorPos();
    const PointT<long> origin = PointT<double>::Round(GetWindowPosition());
    const PointT<int32_t> own(ClampToInt32(static_cast<double>(cursor.x) - origin.x),
                              ClampToInt32(static_cast<double>(cursor.y) - origin.y));
    StepTowardPos(ContentPointOf(own));
    return S_OK;
}

HRESULT LSlider::Initialize() {
    if (FAILED(LPanel::Initialize()))
        return E_FAIL;
    // The order matters: MakeThumb registers the drag handlers, so the handler map comes first,
    // and EndLayoutUpdate can place a thumb only once it and the markers are bound.
    MakeHandlerMap();
    MakeThumb();
    EndLayoutUpdate();
    // This range sets the size of a wheel notch and of an arrow key step, which both move by one
    // of its units.
    LControl::SetValueRange(0.0, 127.0, 0);
    // A press on the track (not on the thumb) drags at once: the repeat
    // starts with the press.
    SetDragThreshold(0);
    return S_OK;
}

HRESULT LSlider::AttachSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) {
    if (child == nullptr || descriptor)
        return LPanel::AttachSubControl(child, descriptor);
    if (child->GetName() != WString(kThumbName))
        return E_FAIL;
    // A skin change gives the markers back first; the new start marker
    // gives the thumb its form.
    BindMarkers();
    // Built from the marker just bound, so the thumb takes the new skin's form and not the one it
    // was created with.
    const RCPtr<LControlDescriptor> thumbDescriptor = MakeThumbDescriptor();
    if (!thumbDescriptor) {
        // Nothing to give the thumb its form: it goes with the skin change.
        if (m_thumb.Get() == child)
            m_thumb = nullptr;
        return E_FAIL;
    }
    // The thumb is shown whatever the panel answers, and the panel's result is still what the
    // caller gets.
    const HRESULT result = LPanel::AttachSubControl(child, thumbDescriptor);
    child->SetVisible(true);
    return result;
}

HRESULT LSlider::OnCreated() {
    LPanel::OnCreated();
    const RCPtr<LControl> keep(this);
    // Also after a skin change, which shows the markers again.
    BindMarkers();
    // Needs the markers bound above and comes before the thumb is placed. Hidden markers go on
    // serving as the ends of the track.
    HideMarkersAndTakeHotPoint();
    EndLayoutUpdate();
    if (!IsEnabled(true))
        SelectLook(kLookDisabled);
    else
        SelectLook((GetConditions() & kSliderFocus) != 0 ? kLookFocused : kLookNormal);
    return S_OK;
}

// --- Geometry and the thumb ------------------------------------------------------------------

PointT<int32_t> LSlider::GetThumbPosition() const {
    if (!m_thumb)
        return {};
    return RoundedPoint({m_thumb->GetBounds().x, m_thumb->GetBounds().y});
}

// Takes off the look's origin and adds the scroll offset: an own x of 50 with the look at 4 and a
// scroll of 10 becomes 56. Clicks and repeated steps both pass through here before they are
// compared with marker positions.
PointT<int32_t> LSlider::ContentPointOf(const PointT<int32_t>& own) const {
    const RectT<double> look = GetLookBounds(-1);
    const PointT<double>& scroll = GetScrollOffset();
    return {RoundToInt32(own.x - look.x + scroll.x), RoundToInt32(own.y - look.y + scroll.y)};
}

// Dereferences the marker without a test, as TrackEnd does, so callers check HasTrack first.
// Rounding lets the thumb, which sits on whole coordinates, reach the ends exactly.
PointT<double> LSlider::TrackStart() const {
    const RectT<double>& bounds = m_thumbStart->GetBounds();
    return {static_cast<double>(RoundToInt32(bounds.x)), static_cast<double>(RoundToInt32(bounds.y))};
}

PointT<double> LSlider::TrackEnd() const {
    const RectT<double>& bounds = m_thumbEnd->GetBounds();
    return {static_cast<double>(RoundToInt32(bounds.x)), static_cast<double>(RoundToInt32(bounds.y))};
}

void LSlider::PlaceThumb(const PointT<int32_t>& at) {
    // The local reference keeps the same thumb for both axes, even if m_thumb is changed while the
    // first offset is applied. Callers make sure that there is a thumb.
    const RCPtr<LControl> thumb = m_thumb;
    PartPlacement::SetPositionOffset(*thumb, 0, at.x);
    PartPlacement::SetPositionOffset(*thumb, 1, at.y);
}

RCPtr<LControlDescriptor> LSlider::MakeThumbDescriptor() const {
    if (!m_thumbStart || !m_thumbStart->GetDescriptor() || !m_thumbStart->GetLayout())
        return nullptr;
    // The changes go into a copy, so the marker's own layout stays as it is. With anchors,
    // relative offsets and docking cleared, the absolute offsets written by PlaceThumb alone
    // decide the thumb's position.
    RCPtr<LLayoutDescriptor> layout = m_thumbStart->GetLayout()->Copy();
    layout->tabStop = 0;
    layout->xPosition.anchor = 0.0f;
    layout->yPosition.anchor = 0.0f;
    layout->xPosition.relOffset = 0.0f;
    layout->yPosition.relOffset = 0.0f;
    layout->xPosition.docked = false;
    layout->yPosition.docked = false;
    return LControlFactory::CreateDescriptorFromTemplate(m_thumbStart->GetDescriptor(), layout,
                                                         WString(kThumbName));
}

// Replaces both references at once. If it were left out after a skin change, the track would still
// be measured on the former markers.
void LSlider::BindMarkers() {
    m_thumbStart = FindChildByName(WString(kThumbStartName));
    m_thumbEnd = FindChildByName(WString(kThumbEndName));
}

void LSlider::MakeThumb() {
    BindMarkers();
    // A skin without a start marker is accepted silently; one that has it but cannot give a thumb
    // is logged below.
    if (!m_thumbStart)
        return;
    const bool startIsButton = dynamic_cast<LButton*>(m_thumbStart.Get()) != nullptr;
    if (!m_thumbEnd || !startIsButton) {
        DebugLog(L"Slider \"" + GetName().ToStdWString() +
                 (m_thumbEnd ? L"\": \"thumbStart\" is no button" : L"\": no \"thumbEnd\"") +
                 L"; the slider has no thumb to drag");
        return;
    }
    const RCPtr<LControlDescriptor> descriptor = MakeThumbDescriptor();
    const RCPtr<LControl> thumb =
        descriptor ? LControlFactory::CreateWithCurrentFactory(descriptor, this) : RCPtr<LControl>();
    auto* button = dynamic_cast<LButton*>(thumb.Get());
    // The factory's result is used only if it is a button and a child of this slider; anything
    // else is closed, so no stray control stays behind. m_thumb is set after this test, which
    // keeps HasTrack false on failure.
    if (!button || thumb->GetParent().Get() != this) {
        DebugLog(L"Slider \"" + GetName().ToStdWString() + L"\": no thumb could be made from \"thumbStart\"");
        if (thumb)
            thumb->Close();
        return;
    }
    m_thumb = thumb;
    m_thumb->SetVisible(true);
    RegisterHandler(&LSlider::OnThumbMouseMove, m_thumb.Get(), L"NID_MOUSE_MOVE");
    RegisterHandler(&LSlider::OnThumbDragConditionChange, m_thumb.Get(), L"NID_LEFT_DRAG_CONDITION_CHANGE");
    // The thumb keeps its pressed look while held, with the pointer off it.
    button->SetKeepPressedLook(true);
}

void LSlider::HideMarkersAndTakeHotPoint() {
    if (m_thumbEnd)
        m_thumbEnd->SetVisible(false);
    if (!m_thumbStart)
        return;
    m_thumbStart->SetVisible(false);
    const RectT<double>& bounds = m_thumbStart->GetBounds();
    // The middle of the marker is the default, and each axis can replace it by its own anchor: a
    // width of 20 gives 10, or 5 with an anchor of 0.25. An anchor of 0 counts as none and leaves
    // the middle.
    m_hotPoint = {RoundToInt32(bounds.width * 0.5), RoundToInt32(bounds.height * 0.5)};
    PositionSpec position;
    SizeSpec size;
    if (SUCCEEDED(m_thumbStart->GetPlacement(0, position, size)) && position.anchor != 0.0f)
        m_hotPoint.x = RoundToInt32(position.anchor * bounds.width);
    if (SUCCEEDED(m_thumbStart->GetPlacement(1, position, size)) && position.anchor != 0.0f)
        m_hotPoint.y = RoundToInt32(position.anchor * bounds.height);
}

// --- The thumb's drag ------------------------------------------------------------------------

HRESULT LSlider::OnThumbDragConditionChange(const RCPtr<LNotificationDistributor>&,
                                            const RCPtr<LNotification>& notification) {
    const LConditionsParam* conditions = SliderConditionsOf(notification);
    if (!conditions || !m_thumb)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    if (conditions->TurnedOn(kConditionLeftDragging)) {
        // Set before the capture notice goes out, so a value that a listener sets in answer to it
        // is already parked.
        m_dragging = true;
        const RectT<double>& thumb = m_thumb->GetBounds();
        // Where inside the thumb it was taken: a point at 57 on a thumb at 50 gives 7, which
        // ConstrainThumbPos takes off again on every move.
        m_grabOffset = RoundedPoint({conditions->point.x - thumb.x, conditions->point.y - thumb.y});
        m_pendingValue = ValueSteps::kNoPendingValue;
        ValueSteps::SendCapture(*this, true);
    } else if (conditions->TurnedOff(kConditionLeftDragging)) {
        // Cleared before the waiting value is applied; otherwise SetThumbPosFromValue would refuse
        // and the thumb would not follow.
        m_dragging = false;
        // A waiting value outside 0 to 1 is dropped, not clamped: 1.2 changes nothing, and neither
        // does the -1 that stands for none.
        if (m_applyPendingAtDragEnd && ValueSteps::IsApplicablePending(m_pendingValue))
            SetValueAndThumbPos(m_pendingValue);
        m_pendingValue = ValueSteps::kNoPendingValue;
        ValueSteps::SendCapture(*this, false);
        // Comes after the waiting value has been applied, so the final notice carries the value
        // that holds from now on, normalised and in range units.
        if (m_notifyAtDragEnd) {
            RCPtr<LValueParam> value;
            LValueParam::Create(value, GetValue(), NormalizedToValue(GetValue()));
            SendNotification(L"NID_VALUE_CHANGE", RCPtr<LRefCountedObject>(value.Get()));
        }
    }
    return S_FALSE;
}

HRESULT LSlider::OnThumbMouseMove(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification) {
    const auto* move = notification
                           ? dynamic_cast<const LPointWithModifiersParam*>(notification->GetParam().Get())
                           : nullptr;
    if (!move || !m_dragging || !HasTrack() || sender.Get() != m_thumb.Get())
        return S_OK;
    // The pointer in the thumb's coordinates, taken into the slider's content
    // where the thumb and the markers are placed.
    const PointT<int32_t> thumb = GetThumbPosition();
    // A thumb at 50 with the pointer at 9 inside it gives 59; less a grab offset of 7, the thumb
    // is asked to go to 52.
    const PointT<int32_t> at = ConstrainThumbPos(ClampToInt32(static_cast<double>(move->x) + thumb.x),
                                                 ClampToInt32(static_cast<double>(move->y) + thumb.y));
    // A move that leaves the thumb on the same pixel, such as one across the track, sends no value
    // change.
    if (at == thumb)
        return S_OK;
    const RCPtr<LControl> keep(this);
    // The thumb is placed first because SetValueFromThumbPos reads the value off its position.
    PlaceThumb(at);
    SetValueFromThumbPos();
    return S_OK;
}

} // namespace TQ
