/*
 * Makes wheel records from a small pool without a lock, after checking the thread, and describes
 * them by adding the direction to the text of the base class.
 */
#include "TQFramework/ControlBase/MouseWheelParam.h"

#include "TQFramework/Application/FrameworkApp.h"

namespace TQ {

RCPtr<LMouseWheelParam>& LMouseWheelParam::Create(RCPtr<LMouseWheelParam>& out, const PointT<int32_t>& point,
                                                  uint32_t modifiers, int32_t direction) {
    // The pool takes no lock.
    AssertUIThread();
    out = RCPtr<LMouseWheelParam>(new LMouseWheelParam(point, modifiers, direction));
    return out;
}

WString LMouseWheelParam::ToString() const {
    return LPointWithModifiersParam::ToString() +
           WString::Format(L"  direction: %ls", direction == kVerticalNegative ? L"down" : L"up");
}

} // namespace TQ
