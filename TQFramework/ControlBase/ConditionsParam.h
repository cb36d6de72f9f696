// A control's condition word before and after its last change, with the press
// point of that change. Each control keeps one and sends it with
// "NID_CONDITION_CHANGE". Pooled; counted; user-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Storage/ReuseAllocator.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

// Every control holds one for its life, so the pool's tables grow in large
// steps: building thousands of controls does not copy them over and over.
class LConditionsParam : public virtual LRefCountedObject,
                         public PooledObject<LConditionsParam, 256, PoolLocking::SingleThread> {
public:
    static RCPtr<LConditionsParam>& Create(RCPtr<LConditionsParam>& out, uint32_t previous, uint32_t current,
                                           const PointT<double>& point);

    // The point only, each coordinate in its shortest general form: "(2.5, 0)".
    WString ToString() const override;

    // Whether the condition bit was off before and is on now (TurnedOff: on
    // before, off now).
    bool TurnedOn(uint32_t bit) const { return (current & bit) != 0 && (previous & bit) == 0; }
    bool TurnedOff(uint32_t bit) const { return (current & bit) == 0 && (previous & bit) != 0; }

    uint32_t previous = 0;
    uint32_t current = 0;
    PointT<double> point;

protected:
    // Derived records (a list's item conditions) are made by their own Create.
    LConditionsParam(uint32_t previous_, uint32_t current_, const PointT<double>& point_)
        : previous(previous_), current(current_), point(point_) {}
};

} // namespace TQ
