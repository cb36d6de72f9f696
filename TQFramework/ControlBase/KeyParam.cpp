/*
 * Builds key records and lets controls add themselves to a record's target list, where a counted
 * pointer holds each one for as long as the record lives.
 */
#include "TQFramework/ControlBase/KeyParam.h"

namespace TQ {

RCPtr<LKeyParam>& LKeyParam::Create(RCPtr<LKeyParam>& out, const KeyCode& key, uint8_t flag) {
    out = RCPtr<LKeyParam>(new LKeyParam(key, flag));
    return out;
}

LKeyParam::LKeyParam(const KeyCode& key, uint8_t flag) : m_key(key), m_flag(flag) {}

LKeyParam::~LKeyParam() = default;

void LKeyParam::AppendTarget(const RCPtr<LControl>& control) {
    m_targets.Add(control);
}

WString LKeyParam::ToString() const {
    return KeyCode::ToString(m_key);
}

} // namespace TQ
