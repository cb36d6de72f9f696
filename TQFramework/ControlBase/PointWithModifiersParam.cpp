/*
 * Makes pooled records of a pointer position with its modifiers, after checking the thread; the
 * text follows the base class's, so point (3, 4) with Control held reads "point(3, 4)  modifiers:
 * 0x00000001".
 */
#include "TQFramework/ControlBase/PointWithModifiersParam.h"

#include "TQFramework/Application/FrameworkApp.h"

namespace TQ {

RCPtr<LPointWithModifiersParam>& LPointWithModifiersParam::Create(RCPtr<LPointWithModifiersParam>& out,
                                                                  const PointT<int32_t>& point,
                                                                  uint32_t modifiers, int32_t pointerIndex) {
    // The pool takes no lock.
    AssertUIThread();
    out = RCPtr<LPointWithModifiersParam>(new LPointWithModifiersParam(point, modifiers, pointerIndex));
    return out;
}

WString LPointWithModifiersParam::ToString() const {
    return LPointParam::ToString() + WString::Format(L"  modifiers: 0x%08x", modifiers);
}

} // namespace TQ
