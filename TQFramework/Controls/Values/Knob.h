// The framework's rotary value control ("Framework.Knob"): a film strip of
// frame looks, one per rotation step, the knob showing the frame of its
// value. It turns by dragging, linearly (right or up raises, Ctrl for a
// finer step) or radially (the value follows the pointer's angle around the
// centre between a start and an end angle), and by the arrow keys and the
// wheel; values from outside wait until a drag ends. Optional looks after
// the frames give every frame a focus or a disabled image. Owned by its
// parent; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"

#include <cstdint>

namespace TQ {

class LBitmap;

class LKnob : public LControl {
public:
    // The linear full range of a knob whose skin has no frame looks.
    static constexpr int32_t kFramelessFullRange = 128;
    // The smallest linear full range: one pixel then covers the whole range.
    static constexpr int32_t kMinimumFullRange = 2;
    static constexpr double kDefaultFineAdjustMultiplier = 0.25;
    // The key whose state gives the fine adjustment (Ctrl).
    static constexpr int32_t kFineAdjustKey = 0x11;

    LKnob(const RCPtr<LControl>& parent, const WString& name);
    ~LKnob() override;

    // --- LControl ------------------------------------------------------------------
    // While a drag runs the value waits (the last one wins) and the value
    // unchanged is returned; otherwise LControl::SetValue.
    double SetValue(double normalised) override;
    // The frame of the value: round((frames - 1) x value).
    HRESULT OnValueChanged() override;
    // The gesture's start and end with their capture notices, the key hold
    // ended by the focus leaving, and the focus and disabled images.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // The drag, after the base (which starts it): the angle or the linear
    // movement.
    HRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) override;
    // One range unit per notch, through SetValue; 0.
    HRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& param) override;
    HRESULT OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param) override;
    // The arrow keys (ValueSteps::HandleArrowKey): 0 when taken, else 1.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // The create parameters "LINEAR_GESTURE_FULL_RANGE" (integer),
    // "RADIAL_GESTURE_START_ANGLE", "RADIAL_GESTURE_END_ANGLE",
    // "FINE_ADJUST_MULTIPLIER" (reals), their ids in any case; the range
    // 0..127. The base's failure is returned unchanged, with nothing read.
    HRESULT Initialize() override;
    // Counts the frames, finds the focus and disabled looks, the default
    // full range and the centre.
    HRESULT OnCreated() override;

    // --- Knob ----------------------------------------------------------------------
    // The value of the angle of (x, y) (knob coordinates) around the centre,
    // between the start and the end angle; in the dead zone between end and
    // start, 1 nearer the end and 0 nearer the start. S_FALSE at the centre.
    HRESULT SetValueFromAngle(double x, double y);

    bool IsRadial() const { return m_radial; }
    uint32_t GetFrameCount() const { return m_frames; }
    // The linear full range as given or computed (the gesture takes at
    // least kMinimumFullRange).
    int32_t GetLinearFullRange() const { return m_linearFullRange; }
    double GetStartAngle() const { return m_startAngle; }
    double GetEndAngle() const { return m_endAngle; }
    double GetFineAdjustMultiplier() const { return m_fineAdjustMultiplier; }
    const PointT<int32_t>& GetCentre() const { return m_centre; }
    int32_t GetFocusLookIndex() const { return m_focusLookIndex; }
    int32_t GetDisabledLookIndex() const { return m_disabledLookIndex; }
    double GetPendingValue() const { return m_pendingValue; }
    bool HasKeyHold() const { return m_keyHold; }
    bool IsDragging() const { return (GetConditions() & kConditionLeftDragging) != 0; }

private:
    // One step of the linear gesture to (x, y), knob coordinates.
    void StepLinearGesture(int32_t x, int32_t y);
    // The image of the look at index (its client part's bitmap), or null.
    RCPtr<LBitmap> LookImage(int32_t index) const;
    // Every frame shows bitmap instead of its own image (null: its own).
    void SetFrameImages(const RCPtr<LBitmap>& bitmap);

    bool m_radial = false;
    int32_t m_linearFullRange = 0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
    double m_fineAdjustMultiplier = 0.0;
    uint32_t m_frames = 0;
    PointT<int32_t> m_lastPoint;
    PointT<int32_t> m_previousPoint;
    PointT<int32_t> m_centre;
    double m_pendingValue = -1.0;
    int32_t m_focusLookIndex = -1;
    int32_t m_disabledLookIndex = -1;
    bool m_keyHold = false;
};

} // namespace TQ
