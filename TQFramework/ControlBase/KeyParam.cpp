#include "TQFramework/ControlBase/KeyParam.h"

namespace TQ {

RCPtr<LKeyParam>& LKeyParam::Create(RCPtr<LKeyParam>& out, const KeyCode& key, uint8_t flag) {
    out = RCPtr<LKeyParam>(new LKeyParam(key, flag));
    return out;
}

WString LKeyParam::ToString() const {
    return KeyCode::ToString(m_key);
}

} // namespace TQ
