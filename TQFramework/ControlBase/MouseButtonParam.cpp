/*
 * Makes button records for the user-interface thread; the thread check has to come before the
 * allocation, because the class takes its operator new from a pool without a lock.
 */
#include "TQFramework/ControlBase/MouseButtonParam.h"

#include "TQFramework/Application/FrameworkApp.h"

namespace TQ {

RCPtr<LMouseButtonParam>& LMouseButtonParam::Create(RCPtr<LMouseButtonParam>& out, int32_t button,
                                                    const PointT<int32_t>& point, uint32_t modifiers,
                                                    bool isDoubleClick, uint32_t buttonsDown,
                                                    int32_t pointerIndex) {
    // The pool takes no lock.
    AssertUIThread();
    out = RCPtr<LMouseButtonParam>(
        new LMouseButtonParam(button, point, modifiers, isDoubleClick, buttonsDown, pointerIndex));
    return out;
}

} // namespace TQ
