/*
 * Makes a control's value-change record and turns it into text, which shows the normalised value
 * and leaves out the scaled one.
 */
#include "TQFramework/ControlBase/ValueParam.h"

#include "TQFramework/Application/FrameworkApp.h"

namespace TQ {

RCPtr<LValueParam>& LValueParam::Create(RCPtr<LValueParam>& out, double normalised, double scaled) {
    // The pool takes no lock.
    AssertUIThread();
    out = RCPtr<LValueParam>(new LValueParam(normalised, scaled));
    return out;
}

WString LValueParam::ToString() const {
    return WString::Format(L"ValueParam = %lf", normalised);
}

} // namespace TQ
