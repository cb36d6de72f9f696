// A key a control received and offers to its siblings ("NID_SIBLING_KEY"):
// the key, the control it came to, and whether a sibling handled it
// (targetIndex 0; -1 while nobody did). Counted; general heap;
// user-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/System/KeyCode.h"

#include <cstdint>

namespace TQ {

class LControl;

class LSiblingKeyParam : public virtual LRefCountedObject {
public:
    static RCPtr<LSiblingKeyParam>& Create(RCPtr<LSiblingKeyParam>& out, const KeyCode& key,
                                           const RCPtr<LControl>& origin);
    ~LSiblingKeyParam() override;

    KeyCode key;
    RCPtr<LControl> origin;
    int32_t targetIndex = -1;

private:
    LSiblingKeyParam(const KeyCode& key, const RCPtr<LControl>& origin);
};

} // namespace TQ
