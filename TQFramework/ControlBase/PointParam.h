// A point in the receiving control's coordinates: the parameter of pointer
// notifications, and the base of the mouse records. Counted; made on the
// user-interface thread from the general heap.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LPointParam : public virtual LRefCountedObject {
public:
    static RCPtr<LPointParam>& Create(RCPtr<LPointParam>& out, const PointT<int32_t>& point);

    // "point(x, y)".
    WString ToString() const override;

    PointT<int32_t> GetPoint() const { return {x, y}; }

    int32_t x = 0;
    int32_t y = 0;

protected:
    explicit LPointParam(const PointT<int32_t>& point) : x(point.x), y(point.y) {}
};

} // namespace TQ
