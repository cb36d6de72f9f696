// A reference-counted object that carries a tag: a counted pointer to any other
// object, released with it. Base of the stringable pairs and values. Not
// synchronised: one owner thread at a time.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

namespace TQ {

class LTaggableObject : public virtual LRefCountedObject {
public:
    const RCPtr<LRefCountedObject> &GetTag() const { return m_tag; }
    void SetTag(const RCPtr<LRefCountedObject> &tag) { m_tag = tag; }

private:
    RCPtr<LRefCountedObject> m_tag;
};

} // namespace TQ
