/*
 * Makes sibling-key records; each holds its origin through a counted pointer, so that control
 * stays alive as long as the record does, whoever else lets go of it.
 */
#include "TQFramework/ControlBase/SiblingKeyParam.h"

#include "TQFramework/ControlBase/Control.h"

namespace TQ {

LSiblingKeyParam::LSiblingKeyParam(const KeyCode& key_, const RCPtr<LControl>& origin_)
    : key(key_), origin(origin_) {}

LSiblingKeyParam::~LSiblingKeyParam() = default;

RCPtr<LSiblingKeyParam>& LSiblingKeyParam::Create(RCPtr<LSiblingKeyParam>& out, const KeyCode& key,
                                                  const RCPtr<LControl>& origin) {
    out = RCPtr<LSiblingKeyParam>(new LSiblingKeyParam(key, origin));
    return out;
}

} // namespace TQ
