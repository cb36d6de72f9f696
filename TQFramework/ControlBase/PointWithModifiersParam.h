// A pointer position with the modifier keys held at the event and the index
// of the input pointer (0 when the window tells none). Made for every mouse
// move, so records come from a pool that reuses released slots. Counted;
// user-interface thread only (the pool takes no lock).
#pragma once

#include "TQFramework/ControlBase/PointParam.h"
#include "TQFramework/Utilities/Storage/ReuseAllocator.h"

#include <cstdint>

namespace TQ {

class LPointWithModifiersParam
    : public LPointParam,
      public PooledObject<LPointWithModifiersParam, 32, PoolLocking::SingleThread> {
public:
    using Pooled = PooledObject<LPointWithModifiersParam, 32, PoolLocking::SingleThread>;
    using Pooled::operator new;
    using Pooled::operator delete;

    static RCPtr<LPointWithModifiersParam>& Create(RCPtr<LPointWithModifiersParam>& out,
                                                   const PointT<int32_t>& point, uint32_t modifiers,
                                                   int32_t pointerIndex = 0);

    // The point's text, then "  modifiers: 0x" and eight hexadecimal digits.
    WString ToString() const override;

    // Modifier bits: 1 Control, 8 Shift, 0x40 Alt.
    uint32_t modifiers = 0;
    int32_t pointerIndex = 0;

protected:
    LPointWithModifiersParam(const PointT<int32_t>& point, uint32_t modifiers_, int32_t pointerIndex_)
        : LPointParam(point), modifiers(modifiers_), pointerIndex(pointerIndex_) {}
};

} // namespace TQ
