// One press or release of a mouse button: the button, the position and
// modifiers, whether it belongs to a double click and the buttons held when it
// was made. Pooled like the other pointer records; counted; user-interface
// thread only.
#pragma once

#include "TQFramework/ControlBase/PointWithModifiersParam.h"

#include <cstdint>

namespace TQ {

class LMouseButtonParam : public LPointWithModifiersParam,
                          public PooledObject<LMouseButtonParam, 32, PoolLocking::SingleThread> {
public:
    using Pooled = PooledObject<LMouseButtonParam, 32, PoolLocking::SingleThread>;
    using Pooled::operator new;
    using Pooled::operator delete;

    // Button and held-button bits: 1 left, 2 middle, 4 right.
    static constexpr int32_t kLeft = 1;
    static constexpr int32_t kMiddle = 2;
    static constexpr int32_t kRight = 4;
    // True for exactly one of the three buttons.
    static constexpr bool IsSingleButton(int32_t button) {
        return button == kLeft || button == kMiddle || button == kRight;
    }

    static RCPtr<LMouseButtonParam>& Create(RCPtr<LMouseButtonParam>& out, int32_t button,
                                            const PointT<int32_t>& point, uint32_t modifiers,
                                            bool isDoubleClick, uint32_t buttonsDown,
                                            int32_t pointerIndex = 0);

    // The text is the point's and the modifiers' (LPointWithModifiersParam's).

    int32_t button = 0;
    int32_t isDoubleClick = 0;
    uint32_t buttonsDown = 0;

private:
    LMouseButtonParam(int32_t button_, const PointT<int32_t>& point, uint32_t modifiers, bool isDoubleClick_,
                      uint32_t buttonsDown_, int32_t pointerIndex)
        : LPointWithModifiersParam(point, modifiers, pointerIndex), button(button_),
          isDoubleClick(isDoubleClick_ ? 1 : 0), buttonsDown(buttonsDown_) {}
};

} // namespace TQ
