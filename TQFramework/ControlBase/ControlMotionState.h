// What a control keeps of its idle requests and timed motions, per axis:
// expansion, collapse, scroll motion and fling (with the velocities a pan
// measured and the release that may fling them), then the move animation.
// A base of LControl, which alone writes it; user-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"

#include <cstdint>

namespace TQ {

class LControl;

class LControlMotionState {
public:
    int32_t GetIdleRequests() const { return m_idleRequests; }
    bool IsExpanding(int32_t axis) const { return (axis == 0 || axis == 1) && m_expanding[axis]; }
    bool IsCollapsing(int32_t axis) const { return (axis == 0 || axis == 1) && m_collapsing[axis]; }
    bool IsScrollMotionRunning(int32_t axis) const {
        return (axis == 0 || axis == 1) && m_scrollMotion[axis];
    }
    bool IsFlinging(int32_t axis) const { return (axis == 0 || axis == 1) && m_flinging[axis]; }
    // Units per second of the axis's scroll motion (0 for another axis).
    double GetScrollSpeed(int32_t axis) const { return axis == 0 || axis == 1 ? m_scrollSpeed[axis] : 0.0; }
    // Units per second the pan measured on axis.
    double GetFlingVelocity(int32_t axis) const {
        return axis == 0 || axis == 1 ? m_flingVelocity[axis] : 0.0;
    }

private:
    friend class LControl;

    int32_t m_idleRequests = 0;
    bool m_expanding[2] = {false, false};
    bool m_collapsing[2] = {false, false};
    // Millisecond clock of the last expand or collapse step.
    int32_t m_expandStart[2] = {0, 0};
    bool m_scrollMotion[2] = {false, false};
    bool m_flinging[2] = {false, false};
    double m_scrollSpeed[2] = {0.0, 0.0};
    double m_scrollFirstLimit[2] = {0.0, 0.0};
    double m_scrollSecondLimit[2] = {0.0, 0.0};
    // Seconds clock of the last scroll step, and the part of a unit the
    // motion still owes (each step moves whole units).
    double m_scrollStart[2] = {0.0, 0.0};
    double m_scrollCarry[2] = {0.0, 0.0};
    RCPtr<LControl> m_scrollRedrag[2];
    // Pan velocities (units per second) and the release that may fling them.
    double m_flingVelocity[2] = {0.0, 0.0};
    uint32_t m_releaseTime = 0;
    double m_flingDeceleration = 1000.0;
};

} // namespace TQ
