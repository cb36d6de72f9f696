// A bar the user drags along one axis to share space between its neighbours:
// the sibling its position names (its target) changes its size as the bar
// moves, and the later siblings placed or sized against the bar keep their
// wanted extents. Between drags the bar follows its target; a drag holds it
// where the pointer puts it, within the limits its target and those
// dependants allow. LSplitterH moves up and down, LSplitterV left and right.
// Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"

#include <cstdint>

namespace TQ {

class LSplitterBase : public LControl {
public:
    enum Orientation : int32_t {
        kHorizontal = 0, // a horizontal bar: the drag axis is y
        kVertical = 1,   // a vertical bar: the drag axis is x
    };
    // The looks, by index.
    enum Look : uint32_t {
        kNormal = 0,
        kHover = 1,
        kPressed = 2,
        kFocused = 3,
        kFocusedHover = 4,
        kFocusedPressed = 5,
        kDisabled = 6,
    };
    // The limit of a drag nothing else limits: 2^52.
    static constexpr double kNoLimit = 4503599627370496.0;

    LSplitterBase(const RCPtr<LControl>& parent, const WString& name, Orientation orientation);

    // --- LControl ------------------------------------------------------------------
    // The base, then the sizing cursor of the orientation.
    HRESULT Initialize() override;
    // Takes the target and the limits, holds the bar where it is for the
    // drag, then the base.
    HRESULT BeginDrag() override;
    // The target's size follows the bar.
    HRESULT OnDragMoved(const RCPtr<LPointWithModifiersParam>& param) override;
    // The bar follows its target again, then the base.
    HRESULT EndDrag() override;
    // The drag axis of rect becomes the limits (in the pointer's terms).
    HRESULT GetDragLimits(RectT<double>& rect) override;
    // A left drag arms the move along the axis; the look follows.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // After the base: a bar pushed outside its limits (a smaller window)
    // changes its target's size to come back inside.
    HRESULT OnLayoutChanged(const PointT<double>& size) override;

    Orientation GetOrientation() const { return m_orientation; }
    // 1 (y) for a horizontal bar, 0 (x) for a vertical one.
    int32_t GetAxis() const { return m_orientation == kHorizontal ? 1 : 0; }
    // The limits of the running (or last) drag, in the pointer's terms.
    double GetDragMinimum() const { return m_minimum; }
    double GetDragMaximum() const { return m_maximum; }
    // The sibling the running drag resizes (null: none).
    const RCPtr<LControl>& GetTarget() const { return m_target; }
    // The sibling the bar's position names, or null.
    RCPtr<LControl> FindTarget() const;
    // The limits of the bar's coordinate on the axis that target (null:
    // none, with targetSizeOffset unused) and the dependants allow; minimum
    // from 0, maximum from kNoLimit.
    void ComputeLimits(LControl* target, double targetSizeOffset, double& minimum, double& maximum);

private:
    Orientation m_orientation;
    double m_minimum = 0.0;
    double m_maximum = kNoLimit;
    // The bar's own position against its target when the drag began.
    double m_savedAbsOffset = 0.0;
    float m_savedRelOffset = 0.0f;
    RCPtr<LControl> m_target;
    double m_targetPositionOffset = 0.0;
    double m_targetSizeOffset = 0.0;
};

} // namespace TQ
