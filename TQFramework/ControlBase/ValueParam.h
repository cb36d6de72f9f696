// A control's new value, normalised (0..1) and mapped into the control's
// value range: the parameter of "NID_VALUE_CHANGE". Pooled; counted;
// user-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/ReuseAllocator.h"
#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

class LValueParam : public virtual LRefCountedObject,
                    public PooledObject<LValueParam, 4, PoolLocking::SingleThread> {
public:
    static RCPtr<LValueParam>& Create(RCPtr<LValueParam>& out, double normalised, double scaled);

    // "ValueParam = " and the normalised value with six decimals.
    WString ToString() const override;

    double normalised = 0.0;
    double scaled = 0.0;

private:
    LValueParam(double normalised_, double scaled_) : normalised(normalised_), scaled(scaled_) {}
};

} // namespace TQ
