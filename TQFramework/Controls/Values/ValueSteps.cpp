/*
 * Turns wheel notches and arrow keys into moves of one range unit and reports when a drag or a key
 * hold begins and ends. The functions keep no state: the hold lives in a flag of the caller, which
 * HandleArrowKey opens at the first press and closes at the release, and which EndKeyHold closes
 * when the focus leaves.
 */
#include "TQFramework/Controls/Values/ValueSteps.h"

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ObjectBase/Holder.h"

namespace TQ::ValueSteps {

namespace {

// Virtual keys of the arrows.
constexpr uint32_t kLeftArrow = 0x25;
// The four arrows have consecutive virtual keys, 0x25 to 0x28, so one range test covers them all.
constexpr uint32_t kDownArrow = 0x28;

// The arrows pressed without a modifier: the whole key word, so Ctrl+Right
// and the others with a modifier are left to the control's parents.
constexpr uint32_t kRaisingKeys[] = {0x20270000u, 0x20260000u};  // right, up
constexpr uint32_t kLoweringKeys[] = {0x20250000u, 0x20280000u}; // left, down

bool MatchesAny(const KeyCode& key, const uint32_t (&words)[2]) {
    for (const uint32_t word : words) {
        KeyCode bound;
        bound.code = word;
        if (HotKeyMap::Matches(bound, key))
            return true;
    }
    return false;
}

} // namespace

void SendCapture(LControl& control, bool started) {
    control.SendNotification(kCaptureNotification,
                             RCPtr<LRefCountedObject>(LHolder<bool>::Create(started).Get()));
}

double WheelTarget(const LControl& control, const LMouseWheelParam& wheel, bool horizontal) {
    const int32_t raising =
        horizontal ? LMouseWheelParam::kHorizontalPositive : LMouseWheelParam::kVerticalPositive;
    const double step = wheel.direction == raising ? 1.0 : -1.0;
    // The step is added in range units and converted back, so its normalised size depends on the
    // control's range.
    return control.ValueToNormalized(control.NormalizedToValue(control.GetValue()) + step);
}

bool HandleArrowKey(LControl& control, bool& keyHold, const RCPtr<LKeyParam>& key) {
    if (!key)
        return false;
    const KeyCode& code = key->GetKey();
    const uint32_t virtualKey = code.GetVirtualKey();
    // Releases are tested first and by virtual key alone, so letting go of an arrow while Ctrl is
    // down still closes the hold.
    if (!code.IsEmpty() && !code.IsPressed() && virtualKey >= kLeftArrow && virtualKey <= kDownArrow) {
        keyHold = false;
        control.SendNotification(kKeyUpNotification, RCPtr<LRefCountedObject>(key.Get()));
        return true;
    }
    const bool raising = MatchesAny(code, kRaisingKeys);
    if (!raising && !MatchesAny(code, kLoweringKeys))
        return false;
    const RCPtr<LControl> keep(&control);
    // Further presses in the same hold skip the notice but still move the value.
    if (!keyHold) {
        keyHold = true;
        control.SendNotification(kKeyDownNotification, RCPtr<LRefCountedObject>(key.Get()));
    }
    // Read after the notice, so a value changed by a listener is the one the step starts from.
    const double scaled = control.NormalizedToValue(control.GetValue());
    if (raising)
        control.SetValue(control.ValueToNormalized(scaled + 1.0));
    else
        control.SetScaledValue(scaled - 1.0);
    return true;
}

void EndKeyHold(LControl& control, bool& keyHold) {
    if (!keyHold)
        return;
    // Cleared before the notice, so a listener that calls back into the control cannot close the
    // same hold twice.
    keyHold = false;
    control.SendNotification(kKeyUpNotification);
}

} // namespace TQ::ValueSteps
