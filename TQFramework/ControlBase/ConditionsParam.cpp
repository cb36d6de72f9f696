/*
 * Makes the parameter object that carries a previous and a current value with a point, and gives
 * its text form.
 */
#include "TQFramework/ControlBase/ConditionsParam.h"

#include "TQFramework/Application/FrameworkApp.h"

namespace TQ {

RCPtr<LConditionsParam>& LConditionsParam::Create(RCPtr<LConditionsParam>& out, uint32_t previous,
                                                  uint32_t current, const PointT<double>& point) {
    // The pool takes no lock.
    AssertUIThread();
    out = RCPtr<LConditionsParam>(new LConditionsParam(previous, current, point));
    return out;
}

WString LConditionsParam::ToString() const {
    // Only the point is shown, for example (1.5, 20).
    return WString::Format(L"(%g, %g)", point.x, point.y);
}

} // namespace TQ
