#include "TQFramework/ControlBase/ValueParam.h"

namespace TQ {

RCPtr<LValueParam>& LValueParam::Create(RCPtr<LValueParam>& out, double normalised, double scaled) {
    out = RCPtr<LValueParam>(new LValueParam(normalised, scaled));
    return out;
}

WString LValueParam::ToString() const {
    return WString::Format(L"ValueParam = %lf", normalised);
}

} // namespace TQ
