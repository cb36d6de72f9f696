// One notch of the mouse wheel: the pointer position in window (client)
// coordinates, the modifiers, pointer index 0 and the direction. Pooled like
// the other pointer records; counted; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/PointWithModifiersParam.h"

#include <cstdint>

namespace TQ {

class LMouseWheelParam : public LPointWithModifiersParam,
                         public PooledObject<LMouseWheelParam, 4, PoolLocking::SingleThread> {
public:
    using Pooled = PooledObject<LMouseWheelParam, 4, PoolLocking::SingleThread>;
    using Pooled::operator new;
    using Pooled::operator delete;

    // Directions: towards the user or down the page, away from the user or up
    // the page, left, right.
    static constexpr int32_t kVerticalNegative = 0;
    static constexpr int32_t kVerticalPositive = 1;
    static constexpr int32_t kHorizontalNegative = 2;
    static constexpr int32_t kHorizontalPositive = 3;

    static RCPtr<LMouseWheelParam>& Create(RCPtr<LMouseWheelParam>& out, const PointT<int32_t>& point,
                                           uint32_t modifiers, int32_t direction);

    // Every direction but the two vertical ones counts as horizontal.
    bool IsHorizontal() const { return direction != kVerticalNegative && direction != kVerticalPositive; }

    // The point's and the modifiers' text, then "  direction: down" for
    // direction 0 and "  direction: up" for every other.
    WString ToString() const override;

    int32_t direction = 0;

private:
    LMouseWheelParam(const PointT<int32_t>& point, uint32_t modifiers, int32_t direction_)
        : LPointWithModifiersParam(point, modifiers, 0), direction(direction_) {}
};

} // namespace TQ
