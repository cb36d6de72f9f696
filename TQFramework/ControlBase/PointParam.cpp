/*
 * Makes plain point records and gives them a short text, which the derived pointer records extend
 * with their own parts.
 */
#include "TQFramework/ControlBase/PointParam.h"

namespace TQ {

RCPtr<LPointParam>& LPointParam::Create(RCPtr<LPointParam>& out, const PointT<int32_t>& point) {
    out = RCPtr<LPointParam>(new LPointParam(point));
    return out;
}

WString LPointParam::ToString() const {
    return WString::Format(L"point(%d, %d)", x, y);
}

} // namespace TQ
