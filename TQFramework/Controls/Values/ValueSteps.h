// What the value controls share: the notices around a drag and around a held
// arrow key, one range unit per wheel notch, and the arrow keys with their
// key hold ("NID_VALUE_CHANGE_KEY_DOWN" at the first press, one
// "NID_VALUE_CHANGE_KEY_UP" at the release or when the focus leaves). Free
// functions over a control, used by the slider and the knob alike;
// user-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"

namespace TQ {

class LControl;
class LKeyParam;
class LMouseWheelParam;

namespace ValueSteps {

constexpr const wchar_t* kCaptureNotification = L"NID_VALUE_CHANGE_CAPTURE";
constexpr const wchar_t* kKeyDownNotification = L"NID_VALUE_CHANGE_KEY_DOWN";
constexpr const wchar_t* kKeyUpNotification = L"NID_VALUE_CHANGE_KEY_UP";
// A value that waits for the end of a drag: none.
constexpr double kNoPendingValue = -1.0;

// "NID_VALUE_CHANGE_CAPTURE" from control with a new LHolder<bool> of
// started: true when a drag begins, false when it ends.
void SendCapture(LControl& control, bool started);

// The normalised value one range unit away from control's value: up for the
// wheel turned away from the user (vertical direction 1) or tilted to the
// right (horizontal direction 3), down for any other direction of the kind.
double WheelTarget(const LControl& control, const LMouseWheelParam& wheel, bool horizontal);

// The arrow keys of the value controls, on control through its own
// SetValue; keyHold is the control's key-hold flag. A release of an arrow
// key (any modifiers) closes the hold and sends "NID_VALUE_CHANGE_KEY_UP"
// with the key. Right or up arrow pressed with no modifier raises the value
// by one range unit, left or down arrow with no modifier lowers it by one;
// the first of them in a hold sends "NID_VALUE_CHANGE_KEY_DOWN" with the
// key. Whether the key was taken (any other key is not).
bool HandleArrowKey(LControl& control, bool& keyHold, const RCPtr<LKeyParam>& key);

// The focus left during a hold: it closes with "NID_VALUE_CHANGE_KEY_UP"
// without a parameter. Nothing without an open hold.
void EndKeyHold(LControl& control, bool& keyHold);

// Whether value may be applied as a value that waited for a drag's end.
inline bool IsApplicablePending(double value) {
    return value >= 0.0 && value <= 1.0;
}

} // namespace ValueSteps

} // namespace TQ
