/*
 * Turns drags, wheel turns and arrow keys into a normalised value and shows it by selecting one of
 * a run of looks, the frames. Initialize reads the gesture settings from the skin and decides
 * between a radial and a linear knob; OnCreated then counts the frames and derives the pixel range
 * and the centre that the gestures need. A press starts a drag in OnConditionsChanged, and
 * OnMouseMove carries it on by angle or by distance. During a drag SetValue only sets values aside
 * until the release, so the gestures write through LControl::SetValue instead.
 */
#include "TQFramework/Controls/Values/Knob.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Controls/NumberText.h"
#include "TQFramework/Controls/Values/ValueSteps.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"

#include <algorithm>
#include <cmath>

namespace TQ {

namespace {

// Added to the result of atan2, which is 0 towards the right, to move the zero to the top.
constexpr double kQuarterTurn = 1.5707963267948966;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The create parameter id's text, the id compared in any case.
bool FindKnobParam(const LControlDescriptor& descriptor, const wchar_t* id, WString& text) {
    const LCreateParamTable* params = descriptor.GetCreateParams().Get();
    if (params == nullptr)
        return false;
    // The first match wins. Without one, text stays untouched and the caller keeps its default.
    for (const auto& [name, value] : params->GetParams()) {
        if (CompareNoCase(name.GetString(), id) == 0) {
            text = value.value;
            return true;
        }
    }
    return false;
}

// An angle brought into [0, 360) by whole turns. A skin's "inf" or "nan"
// would never get there: such an angle is 0.
double NormaliseAngle(double degrees) {
    if (!std::isfinite(degrees))
        return 0.0;
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0.0)
        angle += 360.0;
    // A tiny negative angle such as -1e-20 becomes exactly 360.0 when 360 is added, which lies
    // outside the range; this brings it to 0.
    if (angle >= 360.0)
        angle -= 360.0;
    return angle;
}

bool IsCtrlDown() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    bool down = false;
    bool toggled = false;
    // Without an application, or when the key state can't be read, the key counts as up.
    return app && SUCCEEDED(app->GetKeyState(LKnob::kFineAdjustKey, down, toggled)) && down;
}

} // namespace

LKnob::LKnob(const RCPtr<LControl>& parent, const WString& name) : LControl(parent, name) {}

LKnob::~LKnob() = default;

// --- LControl --------------------------------------------------------------------------------

double LKnob::SetValue(double normalised) {
    AssertUIThread();
    if (IsDragging()) {
        // The last value set during the drag replaces earlier ones, and the caller gets the
        // unchanged current value back. Wheel turns come through here too, so they also wait for
        // the release.
        m_pendingValue = normalised;
        return GetValue();
    }
    return LControl::SetValue(normalised);
}

HRESULT LKnob::OnValueChanged() {
    // Without frames there is no look to select, and m_frames - 1u would wrap round. With 128
    // frames, 0.5 gives 127 * 0.5 = 63.5 and so look 64.
    if (m_frames == 0)
        return S_FALSE;
    SelectLook(static_cast<uint32_t>(RoundHalfAwayFromZero((m_frames - 1u) * GetValue())));
    return S_OK;
}

HRESULT LKnob::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    LControl::OnConditionsChanged(param);
    if (!param)
        return S_OK;
    const RCPtr<LControl> keep(this);
    if (param->TurnedOn(kConditionLeftDragging)) {
        const RectT<double>& bounds = GetBounds();
        // Brought into the knob's own coordinates, in which OnMouseMove gets its points: with
        // bounds at (100, 50), a press at (110, 70) is kept as (10, 20).
        m_lastPoint = {RoundToInt32(param->point.x - bounds.x), RoundToInt32(param->point.y - bounds.y)};
        m_previousPoint = m_lastPoint;
        // A radial knob jumps to the pressed angle.
        if (m_radial)
            SetValueFromAngle(m_lastPoint.x, m_lastPoint.y);
        // Cleared after the jump, so that the release applies only what SetValue sets aside from
        // here on.
        m_pendingValue = ValueSteps::kNoPendingValue;
        ValueSteps::SendCapture(*this, true);
    } else if (param->TurnedOff(kConditionLeftDragging)) {
        // Written through the base, so the value can't be set aside once more.
        if (ValueSteps::IsApplicablePending(m_pendingValue))
            LControl::SetValue(m_pendingValue);
        m_pendingValue = ValueSteps::kNoPendingValue;
        ValueSteps::SendCapture(*this, false);
    } else if (param->TurnedOff(kConditionHasFocus)) {
        ValueSteps::EndKeyHold(*this, m_keyHold);
    }
    // The images change only when a state flips. The disabled state comes second, so it decides
    // when both flip in one call.
    const uint32_t changed = param->previous ^ param->current;
    if ((changed & kConditionHasFocus) != 0 && m_focusLookIndex > 0)
        SetFrameImages((param->current & kConditionHasFocus) != 0 ? LookImage(m_focusLookIndex) : nullptr);
    if ((changed & kConditionEnabled) != 0 && m_disabledLookIndex > 0)
        SetFrameImages((param->current & kConditionEnabled) == 0 ? LookImage(m_disabledLookIndex) : nullptr);
    return S_OK;
}

HRESULT LKnob::OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) {
    const RCPtr<LControl> keep(this);
    const HRESULT result = LControl::OnMouseMove(param);
    // The base has handled the move by now; its result is returned whether or not a drag goes on.
    if (FAILED(result) || !param || !IsDragging())
        return result;
    if (m_radial)
        SetValueFromAngle(param->x, param->y);
    else
        StepLinearGesture(param->x, param->y);
    return result;
}

HRESULT LKnob::OnMouseWheel(const RCPtr<LMouseWheelParam>& param) {
    if (param)
        SetValue(ValueSteps::WheelTarget(*this, *param, false));
    return S_OK;
}

HRESULT LKnob::OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param) {
    if (param)
        SetValue(ValueSteps::WheelTarget(*this, *param, true));
    return S_OK;
}

HRESULT LKnob::OnKeyDown(const RCPtr<LKeyParam>& key) {
    const RCPtr<LControl> keep(this);
    return ValueSteps::HandleArrowKey(*this, m_keyHold, key) ? S_OK : S_FALSE;
}

HRESULT LKnob::Initialize() {
    const HRESULT result = LControl::Initialize();
    if (FAILED(result))
        return result;
    if (const LControlDescriptor* descriptor = GetDescriptor().Get()) {
        WString text;
        if (FindKnobParam(*descriptor, L"LINEAR_GESTURE_FULL_RANGE", text))
            m_linearFullRange = NumberText::ReadInteger(text.View());
        if (FindKnobParam(*descriptor, L"RADIAL_GESTURE_START_ANGLE", text))
            m_startAngle = NumberText::ReadReal(text.View());
        if (FindKnobParam(*descriptor, L"RADIAL_GESTURE_END_ANGLE", text))
            m_endAngle = NumberText::ReadReal(text.View());
        if (FindKnobParam(*descriptor, L"FINE_ADJUST_MULTIPLIER", text))
            m_fineAdjustMultiplier = NumberText::ReadReal(text.View());
    }
    // Decided before the angles are normalised: a full circle from 0 to 360 becomes 0 and 0, which
    // would look like a linear knob. SetValueFromAngle widens such a pair to 360 degrees again.
    m_radial = m_startAngle != 0.0 || m_endAngle != 0.0;
    m_startAngle = NormaliseAngle(m_startAngle);
    m_endAngle = NormaliseAngle(m_endAngle);
    // StepLinearGesture divides by the multiplier, so zero can't be used.
    if (m_fineAdjustMultiplier == 0.0 || !std::isfinite(m_fineAdjustMultiplier))
        m_fineAdjustMultiplier = kDefaultFineAdjustMultiplier;
    LControl::SetValueRange(0.0, 127.0, 0);
    return result;
}

HRESULT LKnob::OnCreated() {
    LControl::OnCreated();
    const RCPtr<LControl> keep(this);
    m_frames = 0;
    // The first missing look ends the frames. The focus look comes after that gap and the disabled
    // look after it: with frames 0 to 127, look 128 is empty, 129 is for focus and 130 for
    // disabled. Without a gap the frames use up all looks, and both indices stay -1.
    while (m_frames < GetLookCount() && GetLook(static_cast<int32_t>(m_frames)))
        ++m_frames;
    m_focusLookIndex = -1;
    m_disabledLookIndex = -1;
    const uint32_t focusLook = m_frames + 1;
    const uint32_t disabledLook = m_frames + 2;
    if (focusLook < GetLookCount() && GetLook(static_cast<int32_t>(focusLook))) {
        m_focusLookIndex = static_cast<int32_t>(focusLook);
        // OnConditionsChanged reacts to changes only, so a state that already holds is shown here.
        if (HasFocus())
            SetFrameImages(LookImage(m_focusLookIndex));
    }
    if (disabledLook < GetLookCount() && GetLook(static_cast<int32_t>(disabledLook))) {
        m_disabledLookIndex = static_cast<int32_t>(disabledLook);
        if (!IsEnabled(true))
            SetFrameImages(LookImage(m_disabledLookIndex));
    }
    // A range given by the skin is kept. Otherwise 31 frames give 128 / 31, rounded to 4 pixels
    // per frame, and 124 pixels in all.
    if (!m_radial && m_linearFullRange == 0) {
        // Whole pixels per frame; a skin without frames takes 128 pixels.
        m_linearFullRange =
            m_frames == 0
                ? kFramelessFullRange
                : ClampToInt32(RoundHalfAwayFromZero(128.0 / m_frames) * static_cast<double>(m_frames));
    }
    const RectT<double> look = GetLookBounds(-1);
    m_centre = {TruncateToInt32(look.x + look.width * 0.5), TruncateToInt32(look.y + look.height * 0.5)};
    return S_OK;
}

// --- Knob ------------------------------------------------------------------------------------

HRESULT LKnob::SetValueFromAngle(double x, double y) {
    const double dx = x - m_centre.x;
    const double dy = y - m_centre.y;
    // The centre itself has no angle, so the value stays as it is.
    if (dx == 0.0 && dy == 0.0)
        return S_FALSE;
    // 0 at the top, growing clockwise (y grows downwards).
    double angle = NormaliseAngle((std::atan2(dy, dx) + kQuarterTurn) * kDegreesPerRadian);
    const double start = m_startAngle;
    double end = m_endAngle;
    // Lets the range run across the top: start 225 and end 135 become 225 to 495.
    if (end <= start)
        end += 360.0;
    // Puts the angle on the same scale. The top, 0, becomes 360, and its share is (360 - 225) /
    // 270 = 0.5.
    if (angle <= start)
        angle += 360.0;
    const RCPtr<LControl> keep(this);
    // With 225 to 495 the dead zone runs on to 585 and is split at 540: a pointer at 150 degrees
    // counts as 510 and gives 1, one at 200 counts as 560 and gives 0.
    if (start <= angle && angle <= end) {
        const double share = (angle - start) / (end - start);
        if (share >= 0.0 && share <= 1.0)
            LControl::SetValue(share);
        return S_OK;
    }
    // The dead zone between end and start, split at its middle.
    LControl::SetValue(angle <= end + (start + 360.0 - end) * 0.5 ? 1.0 : 0.0);
    return S_OK;
}

void LKnob::StepLinearGesture(int32_t x, int32_t y) {
    const bool fine = IsCtrlDown();
    double dx = static_cast<double>(x) - m_lastPoint.x;
    double dy = static_cast<double>(y) - m_lastPoint.y;
    // Net movement since the point before the last one, positive where it raises the value.
    const double s =
        (static_cast<double>(x) - m_previousPoint.x) - (static_cast<double>(y) - m_previousPoint.y);
    // Right raises and down lowers: when a step goes both ways, the part that
    // disagrees with the movement over the last two steps is dropped.
    if (dx > 0 && dy > 0) {
        // After a step of 10 to the right, a step of (2, 5) has s = 12 - 5 = 7. Dropping dy raises
        // the value by 2 pixels instead of lowering it by 3.
        if (s > 0 && dy > dx)
            dy = 0;
        else if (s < 0 && dx > dy)
            dx = 0;
    } else if (dx < 0 && dy < 0) {
        if (s > 0 && dy > dx)
            dx = 0;
        else if (s < 0 && dx > dy)
            dy = 0;
    }
    // A full range of 1 or less would divide by zero or turn the gesture round.
    const double range = std::max(m_linearFullRange, kMinimumFullRange);
    // A range of 128 gives 1/127 per pixel, and the value is rounded to the same 127 steps.
    double step = (dx - dy) / (range - 1.0);
    double steps = range - 1.0;
    if (fine) {
        step *= m_fineAdjustMultiplier;
        // The grid gets finer along with the step. At a multiplier of 0.25 and a range of 128 it
        // has 511 steps; on the coarse grid a quarter step would round back to the old value.
        steps = range / m_fineAdjustMultiplier - 1.0;
    }
    // Keeps the division below from using zero or a negative count, as a large or negative
    // multiplier would give. The negated test also catches NaN.
    if (!(steps >= 1.0))
        steps = 1.0;
    // Clamped before rounding, so the rounded result stays within 0 to 1 as well.
    const double value = std::clamp(GetValue() + step, 0.0, 1.0);
    LControl::SetValue(RoundHalfAwayFromZero(value * steps) / steps);
    // The order matters: the old last point has to move on before it is overwritten, as s spans
    // two steps.
    m_previousPoint = m_lastPoint;
    m_lastPoint = {x, y};
}

RCPtr<LBitmap> LKnob::LookImage(int32_t index) const {
    const RCPtr<LLook>& look = GetLook(index);
    if (!look || !look->GetClientPart())
        return nullptr;
    return look->GetClientPart()->GetBitmap();
}

void LKnob::SetFrameImages(const RCPtr<LBitmap>& bitmap) {
    // Testing before decrementing lets the unsigned index stop at 0, and no frames means no pass.
    // Only the frames are changed, so the focus and disabled looks keep the images that LookImage
    // reads from them.
    for (uint32_t i = m_frames; i-- > 0;)
        UpdateLookPart(bitmap, ResizeType::Stretch, static_cast<int32_t>(i), true);
}

} // namespace TQ
